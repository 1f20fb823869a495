// The output rule of LP files: text is written as items, and an item that would reach the
// line limit starts a new line first, so no name or number is ever split.
#pragma once

#include <string>
#include <string_view>

#include "formats/common/text_output.hpp"

namespace velorium {

class LpItemWriter {
 public:
  // An item that would reach this column starts a new line first.
  static constexpr int kLineLimit = 560;

 protected:
  // Starts writing into `out` at the beginning of a line.
  void startLpItems(TextOutput& out) {
    out_ = &out;
    column_ = 0;
  }
  void finishLpItems() { out_ = nullptr; }

  void writeLpText(std::string_view item);
  void writeLpNumber(double value);        // the item " " and appendLpNumber's text
  void writeLpSignedNumber(double value);  // the same with the sign always shown
  void writeLpLineBreak();
  // A linear coefficient before the `term_number`-th term (from 1): nothing or " +" for 1,
  // " -" for -1, otherwise the sign item and the number item.
  void writeLpCoefficient(double coefficient, int term_number);

  TextOutput* out_ = nullptr;

 private:
  int column_ = 0;  // characters on the current line, as the line-limit rule counts them
  std::string number_;  // a number item being composed
};

// The text of `value` as "%.15g" writes it, or as "%.17g" for a finite number beyond the
// largest of 15 digits (1.79769313486231e308), which 15 digits would round to
// 1.79769313486232e308, past the largest double: that text reads as infinity.
void appendLpNumber(std::string& text, double value);
// The same with the sign always shown ("%+.15g").
void appendSignedLpNumber(std::string& text, double value);

}  // namespace velorium
