/*
 * Reads int and double values from text and writes doubles and unsigned integers into strings. The
 * double reading takes the sign itself, then hands the rest to a hexadecimal, decimal or named
 * reading, each of which tells how far it read. The append functions write through std::to_chars,
 * and the format functions build new strings with them.
 */
#include "core/text/number_text.hpp"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "core/text/decimal_reader.hpp"

namespace velorium {

namespace {

using decimal_reading::isDecimalDigit;
using decimal_reading::isHexDigit;

// "0x" or "0X" followed by what can start a hexadecimal significand.
bool startsHexNumber(const char* p, const char* end) {
  // Needs "0x" and a hex digit (three characters), or "0x." and a hex digit (four).
  if (end - p < 3 || p[0] != '0' || (p[1] != 'x' && p[1] != 'X')) return false;
  if (isHexDigit(p[2])) return true;
  return p[2] == '.' && end - p >= 4 && isHexDigit(p[3]);
}

void appendDouble(std::string& out, double value, std::chars_format format, int precision) {
  if (precision < 0) precision = 6;
  // The widest fixed form of a double has 309 integer digits; sign, point and fraction come on top.
  constexpr int kStackPrecision = 60;
  // 400 bytes hold any fixed form with up to 60 fraction digits: a sign, 309 integer digits, a
  // point and 60 digits make 371.
  char stack_buffer[400];
  std::string heap_buffer;
  char* first = stack_buffer;
  char* last = stack_buffer + sizeof stack_buffer;
  if (precision > kStackPrecision) {
    heap_buffer.resize(static_cast<std::size_t>(precision) + 330);
    first = heap_buffer.data();
    last = first + heap_buffer.size();
  }
  auto result = std::to_chars(first, last, value, format, precision);
  // When to_chars fails, nothing is appended.
  if (result.ec == std::errc()) out.append(first, result.ptr);
}

}  // namespace

bool parseInt32Text(std::string_view text, int& value) {
  // An empty text reads as 0 and succeeds; a lone sign fails.
  if (text.empty()) {
    value = 0;
    return true;
  }
  std::size_t i = 0;
  bool negative = false;
  if (text[0] == '+' || text[0] == '-') {
    negative = text[0] == '-';
    i = 1;
  }
  if (i == text.size()) return false;
  const long long limit = negative ? 2147483648LL : 2147483647LL;
  long long magnitude = 0;
  for (; i < text.size(); ++i) {
    if (!isDecimalDigit(text[i])) return false;
    // The magnitude saturates at the limit while later characters are still checked: "99999999999"
    // gives 2147483647, "-99999999999" gives -2147483648.
    if (magnitude < limit) magnitude = std::min(limit, magnitude * 10 + (text[i] - '0'));
  }
  value = static_cast<int>(negative ? -magnitude : magnitude);
  return true;
}

std::size_t parseDoublePrefix(std::string_view text, double& value) {
  // value stays 0 when nothing is read; the returned count includes the sign.
  value = 0.0;
  const char* begin = text.data();
  const char* end = begin + text.size();
  const char* p = begin;
  bool negative = false;
  // std::from_chars takes no "+" and would take a second "-", so the sign is read here and another
  // sign is refused.
  if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  // A second sign is no number.
  if (p == end || *p == '+' || *p == '-') return 0;

  double magnitude = 0.0;
  const char* stop = nullptr;
  if (startsHexNumber(p, end)) {
    // std::from_chars takes no "0x"; when out of range, each digit counts 4 bits against the
    // binary "p" exponent.
    auto result = std::from_chars(p + 2, end, magnitude, std::chars_format::hex);
    stop = result.ptr;
    if (result.ec == std::errc::result_out_of_range) {
      magnitude = decimal_reading::magnitudeOutOfRange(p + 2, stop, 4, 'p');
    }
  } else if (isDecimalDigit(*p) || *p == '.') {
    const std::size_t used = readDecimal(p, end, magnitude);
    // A lone "." reads nothing.
    if (used == 0) return 0;
    stop = p + used;
  } else {
    // Only the words are left: "inf", "infinity", "nan" and "nan(...)".
    auto result = std::from_chars(p, end, magnitude, std::chars_format::general);
    if (result.ec == std::errc::invalid_argument) return 0;
    stop = result.ptr;
  }
  value = negative ? -magnitude : magnitude;
  return static_cast<std::size_t>(stop - begin);
}

void appendDoubleFixed(std::string& out, double value, int precision) {
  appendDouble(out, value, std::chars_format::fixed, precision);
}

void appendDoubleGeneral(std::string& out, double value, int precision) {
  appendDouble(out, value, std::chars_format::general, precision);
}

void appendDecimal(std::string& out, std::uint64_t value) {
  // 18446744073709551615, the largest 64-bit value, has 20 digits.
  char digits[20];  // the most a 64-bit value has
  out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

std::string formatDoubleFixed(double value, int precision) {
  std::string text;
  appendDoubleFixed(text, value, precision);
  return text;
}

std::string formatDoubleGeneral(double value, int precision) {
  std::string text;
  appendDoubleGeneral(text, value, precision);
  return text;
}

}  // namespace velorium
