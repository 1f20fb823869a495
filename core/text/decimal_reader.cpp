/*
 * Works out what a number that std::from_chars could not hold should read as (infinity or zero)
 * from where its lead digit stands and from its exponent. It also gives the full conversion that
 * the fast decimal reading falls back on.
 */
#include "core/text/decimal_reader.hpp"

#include <charconv>
#include <system_error>

namespace velorium {

namespace decimal_reading {

double magnitudeOutOfRange(const char* first, const char* last, int digit_exponent, char exponent_char) {
  long long lead_exponent = 0;
  bool have_lead = false;
  bool after_point = false;
  long long integer_digits_after_lead = 0;
  long long fraction_position = 0;
  const char* p = first;
  for (; p != last; ++p) {
    char c = *p;
    if (c == '.') {
      after_point = true;
      continue;
    }
    if (!isHexDigit(c) || (digit_exponent == 1 && !isDecimalDigit(c))) break;
    if (after_point) ++fraction_position;
    if (!have_lead && c != '0') {
      have_lead = true;
      lead_exponent = after_point ? -fraction_position : 0;
    } else if (have_lead && !after_point) {
      ++integer_digits_after_lead;
    }
  }
  if (!have_lead) return 0.0;
  // The lead digit's place plus the whole digits behind it: "123" gives 2 and "0.005" gives -3. A
  // hexadecimal digit counts 4 bits.
  long long exponent = (lead_exponent + integer_digits_after_lead) * digit_exponent;
  if (p != last && (*p == exponent_char || *p == exponent_char - 'a' + 'A')) {
    ++p;
    bool negative = false;
    if (p != last && (*p == '+' || *p == '-')) negative = *p++ == '-';
    long long explicit_exponent = 0;
    for (; p != last && isDecimalDigit(*p); ++p) {
      // The cap keeps the sum from overflowing; past it only the sign matters.
      if (explicit_exponent < 1000000000LL) explicit_exponent = explicit_exponent * 10 + (*p - '0');
    }
    exponent += negative ? -explicit_exponent : explicit_exponent;
  }
  // "1e400" gives 400 and so infinity; "1e-400" gives -400 and so zero.
  return exponent >= 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

double readByFullConversion(const char* begin, const char* end) {
  double value = 0.0;
  const auto result = std::from_chars(begin, end, value, std::chars_format::general);
  // std::from_chars leaves value as it was when out of range, so the text decides the direction.
  if (result.ec == std::errc::result_out_of_range) return magnitudeOutOfRange(begin, end, 1, 'e');
  return value;
}

}  // namespace decimal_reading

}  // namespace velorium
