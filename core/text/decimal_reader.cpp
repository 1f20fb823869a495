#include "core/text/decimal_reader.hpp"

#include <charconv>
#include <cstring>
#include <system_error>

namespace velorium {

namespace decimal_reading {

namespace {
bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Reads the run of digits at `p`, adding them to `mantissa` while it has room for them, and
// counting them in `digits`; returns the end of the run. kReadable: 8 bytes may be read from
// any position before `end`.
template <bool kReadable>
[[gnu::always_inline]] inline const char* readDigits(const char* p, const char* end, std::uint64_t& mantissa,
                                                     std::size_t& digits) {
  if constexpr (kReadable) {
    while (p < end) {
      std::uint64_t word;
      std::memcpy(&word, p, sizeof word);
      unsigned count = leadingDigits(word);
      if (count > static_cast<std::size_t>(end - p)) count = static_cast<unsigned>(end - p);
      if (count == 0) break;
      if (digits + count <= kMostExactDigits) mantissa = mantissa * kIntegerPowersOfTen[count] + valueOfDigits(word, count);
      digits += count;
      p += count;
      if (count < 8) break;
    }
  } else {
    for (unsigned digit; p < end && (digit = static_cast<unsigned char>(*p) - 48u) < 10u; ++p) {
      if (digits < kMostExactDigits) mantissa = mantissa * 10 + digit;
      ++digits;
    }
  }
  return p;
}

}  // namespace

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
  long long exponent = (lead_exponent + integer_digits_after_lead) * digit_exponent;
  if (p != last && (*p == exponent_char || *p == exponent_char - 'a' + 'A')) {
    ++p;
    bool negative = false;
    if (p != last && (*p == '+' || *p == '-')) negative = *p++ == '-';
    long long explicit_exponent = 0;
    for (; p != last && isDecimalDigit(*p); ++p) {
      if (explicit_exponent < 1000000000LL) explicit_exponent = explicit_exponent * 10 + (*p - '0');
    }
    exponent += negative ? -explicit_exponent : explicit_exponent;
  }
  return exponent >= 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

namespace {

// The correctly rounded value of the decimal number that is the whole of [begin, end), for
// what the exact ways cannot round; beyond the double range infinity, below it zero.
double readByFullConversion(const char* begin, const char* end) {
  double value = 0.0;
  const auto result = std::from_chars(begin, end, value, std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) return magnitudeOutOfRange(begin, end, 1, 'e');
  return value;
}

}  // namespace

template <bool kReadableBehind>
DecimalReading readDecimalInGeneral(const char* begin, const char* end) {
  const char* p = begin;
  std::uint64_t mantissa = 0;
  std::size_t digits = 0;
  p = readDigits<kReadableBehind>(p, end, mantissa, digits);
  // The common whole number: nothing more to read.
  if (digits > 0 && digits <= 15 && (p == end || !(*p == '.' || *p == 'e' || *p == 'E'))) {
    return {static_cast<std::size_t>(p - begin), static_cast<double>(mantissa)};
  }
  std::size_t fraction_digits = 0;
  if (p < end && *p == '.') {
    const std::size_t integer_digits = digits;
    p = readDigits<kReadableBehind>(p + 1, end, mantissa, digits);
    fraction_digits = digits - integer_digits;
  }
  if (digits == 0) return {};  // nothing, or a lone "."
  long long exponent = 0;
  if (p < end && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    const bool negative = q < end && *q == '-';
    if (q < end && (*q == '-' || *q == '+')) ++q;
    if (q < end && static_cast<unsigned char>(*q) - 48u < 10u) {
      // Past 10^5 the exponent no longer matters how far: the full conversion reads it.
      for (; q < end && static_cast<unsigned char>(*q) - 48u < 10u; ++q) {
        if (exponent < 100000) exponent = exponent * 10 + (*q - '0');
      }
      if (negative) exponent = -exponent;
      p = q;
    }
  }
  // Up to 19 digits, a mantissa up to 2^53 and a power of ten up to 22: one exact operation,
  // rounded once as the full conversion rounds.
  const long long scale = exponent - static_cast<long long>(fraction_digits);
  const auto used = static_cast<std::size_t>(p - begin);
  if (digits <= kMostExactDigits && scale >= -22 && scale <= 22) {
    if (mantissa <= (std::uint64_t{1} << 53)) {
      const auto result = static_cast<double>(mantissa);
      return {used, scale < 0 ? result / kExactPowersOfTen[-scale] : result * kExactPowersOfTen[scale]};
    }
    double value;
    if (readByExtendedPrecision(mantissa, scale, value)) return {used, value};
  }
  return {used, readByFullConversion(begin, p)};
}


template DecimalReading readDecimalInGeneral<false>(const char* begin, const char* end);
template DecimalReading readDecimalInGeneral<true>(const char* begin, const char* end);

}  // namespace decimal_reading

}  // namespace velorium
