#include "formats/common/general_number_text.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace velorium {

namespace {

using u128 = unsigned __int128;

constexpr int kMaxScale = 22;  // 10^22 * 2^53 still fits 128 bits

constexpr std::uint64_t kPowersOfTen[] = {1ULL,
                                          10ULL,
                                          100ULL,
                                          1000ULL,
                                          10000ULL,
                                          100000ULL,
                                          1000000ULL,
                                          10000000ULL,
                                          100000000ULL,
                                          1000000000ULL,
                                          10000000000ULL,
                                          100000000000ULL,
                                          1000000000000ULL,
                                          10000000000000ULL,
                                          100000000000000ULL,
                                          1000000000000000ULL,
                                          10000000000000000ULL,
                                          100000000000000000ULL,
                                          1000000000000000000ULL,
                                          10000000000000000000ULL};

u128 powerOfTen(int k) {
  return k <= 19 ? u128(kPowersOfTen[k]) : u128(kPowersOfTen[19]) * kPowersOfTen[k - 19];
}

// The eight decimal digits of `n` (below 10^8), leading zeros included, as byte values 0 to
// 9, the first digit in the lowest byte: the halves, quarters and eighths are split off in
// parallel lanes of one 64-bit word by multiplications.
std::uint64_t eightDigits(std::uint32_t n) {
  std::uint64_t v = (n / 10000) | (std::uint64_t(n % 10000) << 32);
  std::uint64_t high = ((v * 10486) >> 20) & 0x0000007F0000007FULL;  // /100 in each 32-bit lane
  v = high | ((v - high * 100) << 16);
  high = ((v * 103) >> 10) & 0x000F000F000F000FULL;  // /10 in each 16-bit lane
  return high | ((v - high * 10) << 8);
}

void store16(char* out, u128 characters) { std::memcpy(out, &characters, 16); }

constexpr std::uint64_t kZeroCharacters = 0x3030303030303030ULL;

// The count of zero digits that end a word of eightDigits, which is not 0.
int trailingZeroDigits(std::uint64_t digits) { return std::countl_zero(digits) / 8; }

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// "e-05", "e+15": printf's two digits at least (the magnitudes here stay below 100).
char* writeExponent(char* out, int exponent) {
  out[0] = 'e';
  out[1] = exponent < 0 ? '-' : '+';
  const unsigned magnitude = static_cast<unsigned>(exponent < 0 ? -exponent : exponent);
  std::memcpy(out + 2, kDigitPairs + 2 * magnitude, 2);
  return out + 4;
}

// The conversion, for the precision `kFixed` or, when that is 0, for `given_precision`: the
// precisions the writers use (17 and 15) get code of their own, with the constants folded.
template <int kFixed>
char* writeExactly(char* out, double value, int given_precision) {
  const int precision = kFixed != 0 ? kFixed : given_precision;
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  if (biased == 0 || biased == 0x7FF) return nullptr;  // zero, subnormal, infinity, NaN
  // |value| = m / 2^shift exactly.
  const std::uint64_t m = (bits & ((std::uint64_t(1) << 52) - 1)) | (std::uint64_t(1) << 52);
  const int shift = 1075 - biased;
  if (shift <= 0 || shift >= 128) return nullptr;

  // |value| lies in [2^(52-shift), 2^(53-shift)), so the decimal exponent of its first digit
  // is floor((52 - shift) * log10(2)) or one more. Scaled by 10^k for the first, the value has
  // precision + 1 digits for the second, and one division by 10 gives them.
  int exponent = ((52 - shift) * 78913) >> 18;
  const int k = precision - 1 - exponent;
  if (k < 0 || k > kMaxScale) return nullptr;
  const u128 scaled = u128(m) * powerOfTen(k);
  // The digits and the rest below them, compared with one half. Values from 2^-11 up, most of
  // a model's, shift by less than 64, and their rest fits one word.
  std::uint64_t digits;
  std::uint64_t above_half;  // 1 when the rest is above one half, else 0
  std::uint64_t at_half;
  std::uint64_t rest_not_zero;
  if (shift < 64) {
    const auto low_word = static_cast<std::uint64_t>(scaled);
    digits = static_cast<std::uint64_t>(scaled >> shift);
    const std::uint64_t rest = low_word & ((std::uint64_t(1) << shift) - 1);
    const std::uint64_t half = std::uint64_t(1) << (shift - 1);
    above_half = rest > half;
    at_half = rest == half;
    rest_not_zero = rest != 0;
  } else {
    digits = static_cast<std::uint64_t>(scaled >> shift);
    const u128 rest = scaled & ((u128(1) << shift) - 1);
    const u128 half = u128(1) << (shift - 1);
    above_half = rest > half;
    at_half = rest == half;
    rest_not_zero = rest != 0;
  }
  // Rounded to nearest, ties to even, as printf rounds the exact value. Both cases are worked
  // out, without branches, and one is chosen: which applies follows the data, and a branch
  // would often be mispredicted.
  const bool longer = digits >= kPowersOfTen[precision];
  const std::uint64_t last = digits % 10;
  const std::uint64_t shorter = digits / 10;
  const std::uint64_t up_longer =
      static_cast<std::uint64_t>(last > 5) | (static_cast<std::uint64_t>(last == 5) & (rest_not_zero | (shorter & 1)));
  const std::uint64_t up_exact = above_half | (at_half & digits & 1);
  digits = longer ? shorter : digits;
  exponent += longer ? 1 : 0;
  digits += longer ? up_longer : up_exact;
  if (digits == kPowersOfTen[precision]) {
    digits = kPowersOfTen[precision - 1];
    ++exponent;
  }

  // The digits as 17 characters, zeros in front, the value's own the last `precision`: the
  // first apart, the other sixteen in one 128-bit word (the first in its lowest byte). Parts
  // of the word reach the output by shifts: copied through memory in other pieces than they
  // were stored, they would wait for the stores.
  const std::uint64_t upper = digits / 100000000;
  const std::uint64_t low = eightDigits(static_cast<std::uint32_t>(digits % 100000000));
  const std::uint64_t middle = eightDigits(static_cast<std::uint32_t>(upper % 100000000));
  const char top = static_cast<char>('0' + upper / 100000000);
  const u128 sixteen = (u128(low + kZeroCharacters) << 64) | (middle + kZeroCharacters);
  // %g drops trailing zeros; the first digit is never 0.
  const int zeros = low != 0 ? trailingZeroDigits(low) : 8 + (middle != 0 ? trailingZeroDigits(middle) : 8);
  const int used = precision - zeros;

  *out = '-';
  out += bits >> 63;
  if (exponent < -4 || exponent >= precision) {
    out[0] = precision == 17 ? top : static_cast<char>(sixteen >> (8 * (16 - precision)));
    out[1] = '.';
    store16(out + 2, precision > 1 ? sixteen >> (8 * (17 - precision)) : 0);
    return writeExponent(out + (used > 1 ? used + 1 : 1), exponent);
  }
  // Fixed notation, worked out without branches (the data decide them): "0.000" first, kept
  // before the digits for a negative exponent, covered by them otherwise.
  const bool fraction_only = exponent < 0;
  std::memcpy(out, "0.000", 5);
  char* start = fraction_only ? out + 1 - exponent : out;  // behind "0." and -exponent - 1 zeros
  // Digit j of the value's own is byte j + offset of the 128-bit word (the first digit of 17
  // stands apart).
  constexpr int kOffsetOf17 = -1;
  const int offset = precision == 17 ? kOffsetOf17 : 16 - precision;
  if (precision == 17) {
    *start = top;
    store16(start + 1, sixteen);
  } else {
    store16(start, sixteen >> (8 * offset));
  }
  // The point and the digits behind it: for a fraction only, the point stands already and the
  // copy repeats one made above.
  const int whole = exponent + 1;  // below 17: the value is below 2^53
  const int behind = fraction_only ? (precision == 17 ? 1 : 0) : whole;
  char* behind_at = fraction_only ? start + behind : out + whole + 1;
  out[fraction_only ? 1 : whole] = '.';
  // (With nothing behind the point, as for one digit, the copy only needs a shift in range.)
  store16(behind_at, sixteen >> (8 * std::min(offset + behind, 15)));
  // The zeros of the whole part up to the point stay; a point with nothing behind it goes.
  return fraction_only ? start + used : out + (used <= whole ? whole : used + 1);
}

}  // namespace

char* writeGeneralExactly(char* out, double value, int precision) {
  switch (precision) {
    case 17:
      return writeExactly<17>(out, value, precision);
    case 15:
      return writeExactly<15>(out, value, precision);
    default:
      return precision >= 1 && precision <= 17 ? writeExactly<0>(out, value, precision) : nullptr;
  }
}

}  // namespace velorium
