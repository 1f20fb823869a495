// A block of memory in which a writer composes its text, handed to the output whole
// (straight to the file, see TextOutput::write): composing many short pieces in place costs
// less than appending each to the output's text.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "formats/common/text_output.hpp"

namespace velorium {

class TextBlock {
 public:
  TextBlock(TextOutput& out, std::size_t size)
      : out_(out), block_(size), cursor_(block_.data()), limit_(block_.data() + block_.size()) {}

  // Room for `size` more characters; what is written there counts from end() on.
  char* room(std::size_t size) {
    if (static_cast<std::size_t>(limit_ - cursor_) < size) [[unlikely]] makeRoom(size);
    return cursor_;
  }
  void end(char* end) { cursor_ = end; }
  void append(const std::string& text) { end(copyTo(room(text.size()), text)); }
  // Hands the text composed so far to the output.
  void flush() {
    if (cursor_ != block_.data()) out_.write(block_.data(), static_cast<std::size_t>(cursor_ - block_.data()));
    cursor_ = block_.data();
  }

  static char* copyTo(char* out, const std::string& text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
  }

 private:
  void makeRoom(std::size_t size) {
    flush();
    if (block_.size() < size) {
      block_.resize(size);
      cursor_ = block_.data();
      limit_ = block_.data() + block_.size();
    }
  }

  TextOutput& out_;
  std::vector<char> block_;
  char* cursor_;  // where the next character goes
  char* limit_;   // the block's end
};

}  // namespace velorium
