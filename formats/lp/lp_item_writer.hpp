// The output rule of LP files: text is written as items, and an item that would reach the
// line limit starts a new line first, so no name or number is ever split.
#pragma once

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "formats/common/text_block.hpp"
#include "formats/common/text_output.hpp"

namespace velorium {

// Copies `item`: a short one in two overlapping pieces of a fixed size, which costs less than
// a copy of any size.
inline void copyLpItem(char* out, std::string_view item) {
  const char* from = item.data();
  const std::size_t size = item.size();
  if (size >= 8 && size <= 16) {
    std::memcpy(out, from, 8);
    std::memcpy(out + size - 8, from + size - 8, 8);
  } else if (size >= 4 && size < 8) {
    std::memcpy(out, from, 4);
    std::memcpy(out + size - 4, from + size - 4, 4);
  } else if (size > 0 && size < 4) {
    out[0] = from[0];
    out[size / 2] = from[size / 2];
    out[size - 1] = from[size - 1];
  } else if (size > 16) {
    std::memcpy(out, from, size);
  }
}

class LpItemWriter {
 public:
  // An item that would reach this column starts a new line first.
  static constexpr int kLineLimit = 560;

 protected:
  // Starts writing into `out` at the beginning of a line.
  void startLpItems(TextOutput& out) {
    out_ = &out;
    column_ = 0;
    pending_.emplace(out, kPendingSize);
  }
  // Hands the rest of the text to `out`; every writing ends with it.
  void finishLpItems() {
    pending_->flush();
    pending_.reset();
    out_ = nullptr;
  }

  void writeLpText(std::string_view item) {
    const auto length = static_cast<long long>(item.size());
    if (column_ + length >= kLineLimit) writeLpLineBreak();
    char* at = pending_->room(item.size());
    copyLpItem(at, item);
    pending_->end(at + item.size());
    column_ = static_cast<int>(std::min<long long>(column_ + length, kLineLimit));
  }
  void writeLpNumber(double value);        // the item " " and appendLpNumber's text
  void writeLpSignedNumber(double value);  // the same with the sign always shown
  void writeLpLineBreak();
  // A linear coefficient before the `term_number`-th term (from 1): nothing or " +" for 1,
  // " -" for -1, otherwise the sign item and the number item.
  void writeLpCoefficient(double coefficient, int term_number);

  TextOutput* out_ = nullptr;

 private:
  // The items are gathered in a block that goes to the output whole: most items are a few
  // characters, and appending each to the output's text cost more than composing it.
  static constexpr std::size_t kPendingSize = std::size_t{1} << 16;

  int column_ = 0;  // characters on the current line, as the line-limit rule counts them
  std::optional<TextBlock> pending_;
  std::string number_;  // a number item being composed
};

// The text of `value` as "%.15g" writes it, or as "%.17g" for a finite number beyond the
// largest of 15 digits (1.79769313486231e308), which 15 digits would round to
// 1.79769313486232e308, past the largest double: that text reads as infinity.
void appendLpNumber(std::string& text, double value);
// The same with the sign always shown ("%+.15g").
void appendSignedLpNumber(std::string& text, double value);

}  // namespace velorium
