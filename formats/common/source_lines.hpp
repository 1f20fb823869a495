// The lines of a TextSource for the readers of small line formats (solution files, name maps),
// through a LineReader, ending before the first line that holds a zero byte, which no text
// file has.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "formats/common/line_reader.hpp"
#include "formats/common/text_source.hpp"

namespace velorium {

// How the lines of a source ended.
struct SourceLinesEnd {
  std::size_t zero_line = 0;  // the line (1 for the first) that holds the first zero byte; 0 for none
  bool read_failed = false;   // the system reported an error while the file was read

  // Why the text is refused when it holds a zero byte: "a zero byte in line 3".
  std::string zeroByteReason() const { return "a zero byte in line " + std::to_string(zero_line); }
};

// Hands `read` the lines of `source` as an object with nextLine(std::string_view&), up to the
// first line that holds a zero byte; the file is read through a buffer of `buffer_size` bytes.
// Throws std::invalid_argument for a source that did not open (its opener said why).
template <class Read>
SourceLinesEnd readSourceLines(const TextSource& source, std::size_t buffer_size, Read&& read) {
  source.requireOpen();
  LineReader reader(source.file(), buffer_size);
  LinesWithoutZeroBytes lines(reader);
  read(lines);
  SourceLinesEnd end;
  end.zero_line = lines.zeroLine();
  end.read_failed = reader.readFailed();
  return end;
}

}  // namespace velorium
