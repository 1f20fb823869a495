// The lines of a TextSource for the readers of small line formats (solution files, name maps):
// a file's through a LineReader, a text's in memory, split alike, and both ending before the
// first line that holds a zero byte, which no text file has.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "formats/common/line_reader.hpp"
#include "formats/common/text_lines.hpp"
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
// first line that holds a zero byte; a file is read through a buffer of `buffer_size` bytes.
// Throws std::invalid_argument for a source that did not open (its opener said why).
template <class Read>
SourceLinesEnd readSourceLines(const TextSource& source, std::size_t buffer_size, Read&& read) {
  source.requireOpen();
  SourceLinesEnd end;
  if (source.file() == nullptr) {
    std::string_view text = source.text();
    const std::size_t zero = text.find('\0');
    if (zero != std::string_view::npos) {
      const std::size_t line_feed = text.rfind('\n', zero);
      text = text.substr(0, line_feed == std::string_view::npos ? 0 : line_feed + 1);
      end.zero_line = countLineFeeds(text.data(), text.size()) + 1;
    }
    TextLines lines(text);
    read(lines);
    return end;
  }
  LineReader reader(source.file(), buffer_size);
  LinesWithoutZeroBytes lines(reader);
  read(lines);
  end.zero_line = lines.zeroLine();
  end.read_failed = reader.readFailed();
  return end;
}

}  // namespace velorium
