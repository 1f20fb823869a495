// The reader's side: one line of an MPS file cut into its fields, and the format's strict
// number readers (the writer's line pieces are in mps_writer_lines.hpp).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "formats/common/decimal_number.hpp"

namespace velorium {

// A line as the MPS reader sees it: up to kMaxFields fields (views into the line's own
// bytes), how many fields the line really has, and whether it starts with a blank or a tab
// (an indented line is data, never a section keyword).
struct MpsLine {
  static constexpr std::size_t kMaxFields = 8;

  std::string_view text;
  std::array<std::string_view, kMaxFields> fields{};
  std::size_t field_count = 0;  // may exceed kMaxFields; only the first kMaxFields are kept
  bool indented = false;
  bool has_nul = false;  // a NUL byte is not part of the format; the reader rejects such a line

  bool empty() const { return field_count == 0; }
  bool isComment() const { return !text.empty() && text.front() == '*'; }
  std::string_view field(std::size_t i) const { return i < kMaxFields && i < field_count ? fields[i] : std::string_view(); }
};

// Cuts `text` into fields at ASCII white space (tab, line feed, vertical tab, form feed,
// carriage return, blank); every other byte belongs to a field. Behind the end of `text` at
// least 63 more bytes may be read (as LineReader gives its lines out): the line is scanned in
// whole pieces, without copying its last bytes.
void splitReadableMpsLine(std::string_view text, MpsLine& line);

// Reads a whole field of a line that LineReader gave out (bytes behind it may be read) as a
// decimal number, independent of the process locale, as readDecimalNumber reads a field: an
// optional sign, digits with an optional "." and exponent, or "inf", "infinity", "nan" in any
// case; a field with anything else in it gives false. Magnitudes beyond the double range read
// as infinity, those below it as zero, with their sign.
inline bool parseMpsLineNumber(std::string_view field, double& value) {
  // A lone digit (the "1" of most 0-1 models) without a call: on a set-partitioning file,
  // whose entries are all "1", the call to the whole-field reader costs 9 % more
  // instructions and about 4 % more time.
  if (field.size() == 1 && static_cast<unsigned>(static_cast<unsigned char>(field[0])) - 48u < 10u) {
    value = static_cast<double>(field[0] - '0');
    return true;
  }
  return readDecimalNumberOfLine(field, value);
}

// Reads a whole field as a decimal integer with an optional sign; false when the field is not
// entirely such an integer or does not fit in 64 bits.
bool parseMpsInteger(std::string_view field, std::int64_t& value);

}  // namespace velorium
