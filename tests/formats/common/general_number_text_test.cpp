// The exact fast path of "%.<p>g" must print what printf prints, digit for digit.
#include "formats/common/general_number_text.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "formats/common/number_text.hpp"

namespace velorium {
namespace {

// The reference text against which both conversions are checked.
std::string printed(double value, int precision) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
  return buffer;
}

// Checks the fast path where it applies, and the whole conversion in any case.
void expectPrintfText(double value, int precision) {
  char buffer[64];
  // writeGeneralExactly returns nullptr when it declines a value, so its text is compared only
  // when it returns an end. appendGeneral is always compared.
  char* end = writeGeneralExactly(buffer, value, precision);
  if (end) EXPECT_EQ(std::string(buffer, end), printed(value, precision)) << "fast path, precision " << precision;
  std::string general;
  appendGeneral(general, value, precision);
  EXPECT_EQ(general, printed(value, precision)) << "precision " << precision;
}

TEST(GeneralNumberText, TiesRoundToEvenAsPrintfDoes) {
  // Exact binary halves such as 2.5 and 0.125 must round to even: "2" at precision 1 and "0.12" at
  // precision 2, as printf gives.
  const double ties[] = {0.5, 1.5, 2.5, 3.5, 0.125, 0.375, 0.625, 123456789012345.625, 123456789012345.375,
                         1.25, 1.75, 1e-5 + 0.5, 9.5, 99.5, 999.5, 0.25, 0.75};
  for (double value : ties) {
    for (int precision = 1; precision <= 17; ++precision) {
      // At 25 digits the trace shows the double's exact value.
      SCOPED_TRACE(printed(value, 25));
      expectPrintfText(value, precision);
      expectPrintfText(-value, precision);
    }
  }
}

TEST(GeneralNumberText, ValuesAroundPowersOfTen) {
  // Next to 10^e, rounding can carry into the next power: 9.999999999999999 at precision 6 prints
  // "10", which changes the exponent.
  for (int e = -8; e <= 17; ++e) {
    double power = std::pow(10.0, e);
    const double near[] = {power, std::nextafter(power, 0.0), std::nextafter(power, INFINITY), power * 0.9999999999999999,
                           power * 1.0000000000000002, power * 9.999999999999999, power * 0.5};
    for (double value : near) {
      for (int precision : {1, 2, 6, 15, 16, 17}) {
        SCOPED_TRACE(printed(value, 25));
        expectPrintfText(value, precision);
      }
    }
  }
}

TEST(GeneralNumberText, RandomValuesOverTheCoveredRange) {
  // A fixed seed makes any failing value reproducible.
  std::mt19937_64 random(12345);
  std::uniform_real_distribution<double> exponent(-8.0, 17.0);
  std::uniform_int_distribution<int> precision_of(1, 17);
  std::uniform_int_distribution<int> thousandths(-1000000, 1000000);
  int covered = 0;
  for (int i = 0; i < 200000; ++i) {
    // Even steps spread magnitudes evenly in log from 1e-8 to 1e17; odd steps take thousandths
    // within plus or minus 1000.
    double value = i % 2 == 0 ? std::pow(10.0, exponent(random)) : thousandths(random) / 1000.0;
    if (i % 3 == 0) value = -value;
    // One step in four draws a random precision; the others use 15 or 17.
    int precision = i % 4 == 0 ? precision_of(random) : (i % 4 == 1 ? 15 : 17);
    char buffer[64];
    char* end = writeGeneralExactly(buffer, value, precision);
    if (end) {
      ++covered;
      ASSERT_EQ(std::string(buffer, end), printed(value, precision)) << printed(value, 25) << " precision " << precision;
    }
  }
  // At least 150000 of the 200000 values must take the fast path.
  EXPECT_GT(covered, 150000);  // the path covers the usual magnitudes
}

// Every bit pattern of the magnitudes the path covers, and the neighbours of short decimals
// (whose 17-digit text runs to the rounding limit), at every precision.
TEST(GeneralNumberText, RandomBitPatternsAtEveryPrecision) {
  std::mt19937_64 random(52);
  // Biased exponents 995 to 1074 give magnitudes from 2^-28 up to just below 2^52.
  std::uniform_int_distribution<int> biased_exponent(1075 - 80, 1075 - 1);
  std::uniform_int_distribution<std::int64_t> hundredths(-100000, 100000);
  std::uniform_int_distribution<int> step(-2, 2);
  for (int i = 0; i < 60000; ++i) {
    double value;
    if (i % 2 == 0) {
      const std::uint64_t fraction = random() & ((std::uint64_t(1) << 52) - 1);
      const auto sign = static_cast<std::uint64_t>(i % 4 == 0) << 63;
      value = std::bit_cast<double>(sign | (std::uint64_t(biased_exponent(random)) << 52) | fraction);
    } else {
      value = static_cast<double>(hundredths(random)) / 100.0;
      // Adding -2 to 2 to the bit pattern moves the value by up to two units in the last place.
      value = std::bit_cast<double>(std::bit_cast<std::uint64_t>(value) + static_cast<std::uint64_t>(step(random)));
    }
    for (int precision = 1; precision <= 17; ++precision) {
      char buffer[64];
      char* end = writeGeneralExactly(buffer, value, precision);
      if (end) ASSERT_EQ(std::string(buffer, end), printed(value, precision)) << printed(value, 25) << " precision " << precision;
    }
  }
}

TEST(GeneralNumberText, LeavesOtherValuesToTheGeneralConversion) {
  char buffer[64];
  // Zeros, infinities, NaN, a subnormal, extreme magnitudes, 2^53 and 1e20 are all declined.
  const double outside[] = {0.0, -0.0, INFINITY, -INFINITY, NAN, 5e-324, 1e300, 1e-300, 9007199254740992.0, 1e20};
  for (double value : outside) {
    EXPECT_EQ(writeGeneralExactly(buffer, value, 17), nullptr) << printed(value, 17);
  }
  // Precisions 0 and 18 are declined, so the path covers precisions 1 to 17 only.
  EXPECT_EQ(writeGeneralExactly(buffer, 0.5, 0), nullptr);
  EXPECT_EQ(writeGeneralExactly(buffer, 0.5, 18), nullptr);
}

}  // namespace
}  // namespace velorium
