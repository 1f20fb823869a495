// Reading solution files and solution texts into a SolutionData.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/records/solution_data.hpp"
#include "formats/common/text_source.hpp"

namespace velorium {

// Replaces the values, duals and reduced costs of `data` and its two section flags with what
// the source (a file its caller opened) holds and drops its source; the objective value, the
// bound and write_zeros stay as they were.
// False (with the maps left empty) when reading the file failed or a line holds a zero byte
// (no text file does; reading stops there); `failure`, when given, then says why ("a zero
// byte in line 3"). Throws std::invalid_argument for a source that did not open: its opener
// reports that.
bool readSolutionFile(SolutionData& data, const TextSource& source, std::string* failure = nullptr);
// A calculation's result text, read into `data`'s source instead of its maps: names and
// numbers in the text's order, the maps by name built only when first asked for
// (ensure_solution_index), the first number of a name winning as in the maps; several times
// faster for a large result read by position. Read by name instead when the reduced costs do
// not list the columns of the values in the same order. It is checked on the way:
// it must begin with the line "# Velorium Solution File Version 1.1" (blanks after it aside),
// hold one "# Columns N" line whose N is at least the number of value lines (a writer may leave
// out zero values), and every line of data must be a name (not empty), a blank and a finite
// number (a whole field). Values read by name (no source) must not name a column twice; read
// in order, the result object checks them (and N) against its model. Empty when the text was
// read, N then in `counted_columns` when given; otherwise why it was refused (beginning "the
// calculation's result text "), and `data` then holds nothing.
std::string readResultText(SolutionData& data, const char* text, std::size_t length,
                           std::uint64_t* counted_columns = nullptr);

}  // namespace velorium
