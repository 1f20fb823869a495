/*
 * Turns numbers and linear coefficients into items for the line-limited LP writer. A number is
 * printed with 15 significant digits, or with 17 for a finite magnitude above the largest 15-digit
 * value.
 */
#include "formats/lp/lp_item_writer.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "formats/common/number_text.hpp"

namespace velorium {

namespace {

constexpr int kLpPrecision = 15;
constexpr double kLargestOf15Digits = 1.79769313486231e308;

int lpPrecisionOf(double value) {
  // The largest double, about 1.7976931348623157e308, exceeds the bound and gets 17 digits;
  // infinity fails isfinite and keeps 15.
  return std::fabs(value) > kLargestOf15Digits && std::isfinite(value) ? 17 : kLpPrecision;
}

}  // namespace

void appendLpNumber(std::string& text, double value) {
  appendGeneral(text, withoutMinusZero(value), lpPrecisionOf(value));
}

void appendSignedLpNumber(std::string& text, double value) {
  appendSignedGeneral(text, withoutMinusZero(value), lpPrecisionOf(value));
}

void LpItemWriter::writeLpNumber(double value) {
  // One byte for the leading blank, plus the capacity that writeGeneral may fill; the text is
  // composed on the stack rather than in number_.
  char text[1 + kGeneralTextCapacity];
  text[0] = ' ';
  const char* end = writeGeneral(text + 1, withoutMinusZero(value), lpPrecisionOf(value));
  writeLpText({text, static_cast<std::size_t>(end - text)});
}

void LpItemWriter::writeLpSignedNumber(double value) {
  number_.assign(1, ' ');
  appendSignedLpNumber(number_, value);
  writeLpText(number_);
}

void LpItemWriter::writeLpLineBreak() {
  char* at = pending_->room(1);
  *at = '\n';
  pending_->end(at + 1);
  // Reset so that the next item's line-limit check counts from the start of the new line.
  column_ = 0;
}

void LpItemWriter::writeLpCoefficient(double coefficient, int term_number) {
  // A coefficient of exactly 1 or -1 prints only a sign. The first term leaves out a plus but
  // always shows a minus: -2.5 on term 3 writes " -" then " 2.5".
  if (coefficient == 1.0) {
    if (term_number > 1) writeLpText(" +");
  } else if (coefficient == -1.0) {
    writeLpText(" -");
  } else if (coefficient < 0.0) {
    writeLpText(" -");
    writeLpNumber(-coefficient);
  } else {
    if (term_number > 1) writeLpText(" +");
    writeLpNumber(coefficient);
  }
}

}  // namespace velorium
