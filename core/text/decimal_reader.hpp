// The one reader of decimal digits. The LP and MPS readers, the solution files and the options
// all read their numbers here: exactly (the double nearest to the decimal, as a correct
// conversion gives it) and without the process locale. What text a format takes around the
// digits (signs, names of infinity, hexadecimal, what may end a number) stays with the format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace velorium {

namespace decimal_reading {

inline bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }
inline bool isHexDigit(char c) { return isDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Powers of ten that a double holds exactly.
inline constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                               1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
inline constexpr std::uint64_t kIntegerPowersOfTen[] = {1,      10,      100,      1000,     10000,
                                                        100000, 1000000, 10000000, 100000000};
inline constexpr std::size_t kMostExactDigits = 19;  // a mantissa of 19 digits fits 64 bits

// How many of the 8 bytes of `word` (the first in the lowest byte) are decimal digits before
// the first other byte. Carries and borrows only reach bytes behind that first one.
[[gnu::always_inline]] inline unsigned leadingDigits(std::uint64_t word) {
  const std::uint64_t other = ((word + 0x4646464646464646ull) | (word - 0x3030303030303030ull)) & 0x8080808080808080ull;
  return other == 0 ? 8 : static_cast<unsigned>(__builtin_ctzll(other)) / 8;
}

// The value of the first `count` (1 to 8) bytes of `word`, decimal digits with the first in
// the lowest byte; the bytes behind them do not count. The digits move to the top behind
// zeros and are combined in pairs, fours and eights, each step by multiplications.
[[gnu::always_inline]] inline std::uint64_t valueOfDigits(std::uint64_t word, unsigned count) {
  std::uint64_t value = (word - 0x3030303030303030ull) << (8 * (8 - count));
  value = (value * 10) + (value >> 8);
  // Now the pairs p1 to p4 (two-digit values, p1 the first) stand in bytes 0, 2, 4 and 6, and
  // the words masked below are p1 + p3 * 2^32 and p2 + p4 * 2^32. Each product's top half adds
  // up two weighed pairs; its other parts fall below 2^32 or beyond 2^64.
  constexpr std::uint64_t kFirstAndThirdPairWeights = (std::uint64_t{1000000} << 32) | 100;  // top half p1 * 10^6 + p3 * 100
  constexpr std::uint64_t kSecondAndFourthPairWeights = (std::uint64_t{10000} << 32) | 1;    // top half p2 * 10^4 + p4
  value = (((value & 0x000000FF000000FFull) * kFirstAndThirdPairWeights) +
           (((value >> 16) & 0x000000FF000000FFull) * kSecondAndFourthPairWeights)) >> 32;
  return value;
}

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

// A mantissa of up to 19 digits times 10^scale (|scale| <= 22) as a double, exactly rounded,
// for the full-precision numbers (17 digits) that most writers give. In the 64 bits of an
// x87 long double the mantissa and the power are exact, so one operation rounds the value
// once to 64 bits; rounding that to the double's 53 bits is the exact rounding unless it lies
// on a midpoint between two doubles (its 11 lowest bits 10000000000), where the value's side
// of the midpoint is lost. False then, and where long double is no x87 one.
[[gnu::always_inline]] inline bool readByExtendedPrecision(std::uint64_t mantissa, long long scale, double& value) {
  if constexpr (std::numeric_limits<long double>::digits == 64 && sizeof(long double) >= 10) {
    static constexpr long double kPowers[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,
                                              1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L,
                                              1e16L, 1e17L, 1e18L, 1e19L, 1e20L, 1e21L, 1e22L};
    const auto whole = static_cast<long double>(mantissa);
    const long double result = scale < 0 ? whole / kPowers[-scale] : whole * kPowers[scale];
    std::uint64_t bits;
    std::memcpy(&bits, &result, sizeof bits);  // the 64-bit significand comes first
    if ((bits & 0x7FF) == 0x400) return false;
    value = static_cast<double>(result);
    return true;
  } else {
    return false;
  }
}

// The numbers most writers give, "123.45678901234567" and "679": 1 to 7 digits, optionally a
// point and 1 to 15 digits, no exponent, read a word at a time without a loop; 8 bytes may be
// read from any position before `end`, and `begin` is before it. False, having read nothing,
// for any other number and where the value needs the full conversion.
[[gnu::always_inline]] inline bool readCommonDecimal(const char* begin, const char* end, double& value, std::size_t& used) {
  const auto size = static_cast<std::size_t>(end - begin);
  std::uint64_t word;
  std::memcpy(&word, begin, sizeof word);
  unsigned whole = leadingDigits(word);
  if (whole > size) whole = static_cast<unsigned>(size);
  if (whole == 0 || whole >= 8) return false;
  std::uint64_t mantissa = valueOfDigits(word, whole);
  if (whole == size || (begin[whole] != '.' && begin[whole] != 'e' && begin[whole] != 'E')) {
    value = static_cast<double>(mantissa);
    used = whole;
    return true;
  }
  if (whole + 1 >= size || begin[whole] != '.') return false;
  const char* fraction = begin + whole + 1;
  std::size_t left = size - whole - 1;
  std::memcpy(&word, fraction, sizeof word);
  unsigned digits = leadingDigits(word);
  if (digits > left) digits = static_cast<unsigned>(left);
  if (digits == 0) return false;
  mantissa = mantissa * kIntegerPowersOfTen[digits] + valueOfDigits(word, digits);
  unsigned fraction_digits = digits;
  if (digits == 8 && left > 8) {
    left -= 8;
    std::memcpy(&word, fraction + 8, sizeof word);
    digits = leadingDigits(word);
    if (digits > left) digits = static_cast<unsigned>(left);
    if (digits == 8) return false;
    if (digits > 0) mantissa = mantissa * kIntegerPowersOfTen[digits] + valueOfDigits(word, digits);
    fraction_digits += digits;
  }
  const char* const p = fraction + fraction_digits;
  if (whole + fraction_digits > kMostExactDigits || (p < end && (*p == 'e' || *p == 'E'))) return false;
  if (mantissa <= (std::uint64_t{1} << 53)) {
    value = static_cast<double>(mantissa) / kExactPowersOfTen[fraction_digits];
  } else if (!readByExtendedPrecision(mantissa, -static_cast<long long>(fraction_digits), value)) {
    return false;
  }
  used = static_cast<std::size_t>(p - begin);
  return true;
}

// The correctly rounded value of the decimal number that is the whole of [begin, end), for
// what the exact ways above cannot round; beyond the double range infinity, below it zero.
double readByFullConversion(const char* begin, const char* end);

// For a number that std::from_chars found out of range: infinity when its magnitude is above
// one (an overflow), zero otherwise (an underflow). Each significand digit is worth
// `digit_exponent` units of the exponent (1 for decimal, 4 bits for hexadecimal).
double magnitudeOutOfRange(const char* first, const char* last, int digit_exponent, char exponent_char);

}  // namespace decimal_reading

// Reads the longest decimal number that [begin, end) begins with: digits with an optional "."
// and more digits, at least one digit in all, then an optional exponent ("e" or "E", an
// optional sign, digits; without digits the "e" is not read). No sign, no names of infinity,
// no hexadecimal: a format reads those itself. Returns the count of characters read, 0
// (leaving `value` as it was) when no number begins there. A magnitude beyond the double
// range reads as infinity, one below it as zero.
// kReadableBehind: 8 bytes may be read from any position before `end` (a line of a file
// read with room behind it); the common numbers are then read a word at a time.
template <bool kReadableBehind = false>
[[gnu::always_inline]] inline std::size_t readDecimal(const char* begin, const char* end, double& value) {
  using namespace decimal_reading;
  if constexpr (kReadableBehind) {
    std::size_t used;
    if (begin < end && readCommonDecimal(begin, end, value, used)) return used;
  }
  const char* p = begin;
  std::uint64_t mantissa = 0;
  std::size_t digits = 0;
  p = readDigits<kReadableBehind>(p, end, mantissa, digits);
  // The common whole number: nothing more to read.
  if (digits > 0 && digits <= 15 && (p == end || !(*p == '.' || *p == 'e' || *p == 'E'))) {
    value = static_cast<double>(mantissa);
    return static_cast<std::size_t>(p - begin);
  }
  std::size_t fraction_digits = 0;
  if (p < end && *p == '.') {
    const std::size_t integer_digits = digits;
    p = readDigits<kReadableBehind>(p + 1, end, mantissa, digits);
    fraction_digits = digits - integer_digits;
  }
  if (digits == 0) return 0;  // nothing, or a lone "."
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
  if (digits <= kMostExactDigits && scale >= -22 && scale <= 22) {
    if (mantissa <= (std::uint64_t{1} << 53)) {
      const auto result = static_cast<double>(mantissa);
      value = scale < 0 ? result / kExactPowersOfTen[-scale] : result * kExactPowersOfTen[scale];
      return static_cast<std::size_t>(p - begin);
    }
    if (readByExtendedPrecision(mantissa, scale, value)) return static_cast<std::size_t>(p - begin);
  }
  value = readByFullConversion(begin, p);
  return static_cast<std::size_t>(p - begin);
}

}  // namespace velorium
