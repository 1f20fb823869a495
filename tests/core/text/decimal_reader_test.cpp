// The one decimal reader must read every number as a correct conversion reads it, to the bit,
// and the same characters; its word-at-a-time way for lines must give what the plain way gives.
#include "core/text/decimal_reader.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <random>
#include <string>
#include <vector>

namespace velorium {
namespace {

struct Reading {
  std::size_t used = 0;
  double value = -7;
};

// strtod in the "C" locale, whatever the process locale: the reference, a correctly rounded
// conversion. It also reads signs, words and hexadecimal, which the reader leaves to formats.
Reading referenceReading(const std::string& text) {
  static locale_t c_locale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  char* end = nullptr;
  Reading reading;
  reading.value = ::strtod_l(text.c_str(), &end, c_locale);
  reading.used = static_cast<std::size_t>(end - text.c_str());
  return reading;
}

Reading plainReading(const std::string& text) {
  Reading reading;
  reading.used = readDecimal(text.data(), text.data() + text.size(), reading.value);
  return reading;
}

// The text in a line with bytes behind it that would change the number if they were read.
Reading lineReading(const std::string& text, const std::string& behind) {
  const std::string line = text + behind;
  Reading reading;
  reading.used = readDecimal<true>(line.data(), line.data() + text.size(), reading.value);
  return reading;
}

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Both ways against the reference: a text that begins with a digit or a point is read as
// strtod reads it up to an "x" (hexadecimal is no decimal); any other is no number here.
// Where nothing is read, the value is left as it was.
void expectReadAsReference(const std::string& text) {
  const bool decimal = !text.empty() && ((text[0] >= '0' && text[0] <= '9') || text[0] == '.');
  Reading expected = decimal ? referenceReading(text.substr(0, text.find_first_of("xX"))) : Reading{};
  if (expected.used == 0) expected.value = Reading{}.value;
  for (const Reading& got : {plainReading(text), lineReading(text, "99999999"), lineReading(text, "5e5.5e55"),
                             lineReading(text, std::string(8, '\0'))}) {
    ASSERT_EQ(got.used, expected.used) << '"' << text << '"';
    ASSERT_TRUE(sameBits(got.value, expected.value)) << '"' << text << "\": " << got.value << " against " << expected.value;
  }
}

TEST(DecimalReader, HardCasesReadAsACorrectConversionReadsThem) {
  const std::vector<std::string> texts = {
      // Halfway between two doubles, and a hair either side of it.
      "9007199254740993", "9007199254740993.0", "9007199254740992.5", "9007199254740993.0000001",
      "9007199254740992.9999999", "18014398509481986", "18014398509481987", "9223372036854776832",
      "9223372036854776833", "9223372036854776831", "9223372036854778880", "922337203685477683.2",
      "92233720368547768.32e2", "0.9223372036854776832", "9.223372036854776832e-8", "1.0000000000000002220",
      "1.0000000000000001110", "1.0000000000000001111", "900719925474099300000e-5", "9007199254740993e22",
      "1801439850948198.7e1", "2.2250738585072011e-308", "2.2250738585072014e-308", "0.1", "0.3",
      "123456789012345678", "90071992547409930e-1", "0.9007199254740993", "9.007199254740993e-22",
      // 17 and more digits.
      "0.30000000000000004", "123.45678901234567", "7.637832775255088210e+08", "5.010592463914982800e+05",
      "1.479580930844517331e-03", "6.463832585803969355", "12345678901234567890", "1234567890123456789012345",
      "0.1000000000000000055511151231257827021181583404541015625",
      "0.1000000000000000055511151231257827021181583404541015624",
      "0.1000000000000000055511151231257827021181583404541015626",
      std::string(400, '3') + "e-390", "1" + std::string(300, '0') + ".5", "0." + std::string(5000, '0') + "1",
      "00000000000000000000000000000001.5", "0000000000", "000.000e000",
      // Subnormals, overflow to infinity, underflow to zero.
      "4.9406564584124654e-324", "4.9e-324", "2.4703282292062328e-324", "2.4703282292062327e-324", "1e-320",
      "2.225073858507201e-308", "1.7976931348623157e308", "1.7976931348623158e308", "1.7976931348623159e308",
      "1e400", "1e-400", "0.0001e-400", "100000e-400", "1e308", "10e308", "1e23", "1e22", "8.98846567431158e307",
      // Exponents of many digits.
      "1e99777777977777", "1e99999999999999999999", "1e-999999999999", "5e+0000000000001", "7e00000000000022",
      "0e999999", "1e0000000000000000001", "1e-99999999999999999999", "123.456e-0000000000000000000000000002",
      // What ends a number: a point, an exponent without digits, other bytes.
      ".5", "5.", ".", ".e5", "5.e3", "1e", "1e+", "1e-", "2E-2", "12.5e1x", "1.2.3", "1..2", "1e5e5", "1,5",
      "0x1.8p1", "0X10", "1 2", "3x", "0.5-1", "007",
      // Signs and words are the formats' own: no number here.
      "", "-1", "+1", "-.5", "inf", "INF", "infinity", "nan", "nan(123)", "x", "e5",
  };
  for (const std::string& text : texts) expectReadAsReference(text);
}

// Mantissas of every length up to 25 digits, the point anywhere, exponents around the exact
// powers and far beyond, leading zeros, and bytes after the number now and then.
TEST(DecimalReader, RandomDecimalsReadAsACorrectConversionReadsThem) {
  std::mt19937_64 random(59);
  const char* const tails[] = {"", "", "", " ", "x", "e", "e+", ".", "-", "E7"};
  for (int i = 0; i < 200000; ++i) {
    std::string text;
    if (random() % 8 == 0) text.append(random() % 4, '0');
    const std::size_t digits = 1 + random() % 25;
    for (std::size_t d = 0; d < digits; ++d) text += static_cast<char>('0' + random() % 10);
    if (random() % 3 != 0) text.insert(random() % (text.size() + 1), ".");
    switch (random() % 4) {
      case 0:
        break;
      case 1:
        text += "e" + std::to_string(static_cast<int>(random() % 61) - 30);
        break;
      case 2:
        text += (random() % 2 ? "E+" : "e-") + std::to_string(random() % 400);
        break;
      default:
        text += "e" + std::to_string(static_cast<int>(random() % 700) - 350);
        break;
    }
    text += tails[random() % (sizeof tails / sizeof tails[0])];
    expectReadAsReference(text);
  }
  // Random doubles printed as writers print them, with 1 to 19 significant digits.
  char buffer[64];
  for (int i = 0; i < 100000; ++i) {
    const double x = std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 200) - 130);
    const int precision = 1 + static_cast<int>(random() % 19);
    std::snprintf(buffer, sizeof buffer, i % 2 ? "%.*g" : "%.*e", i % 2 ? precision : precision - 1, x);
    expectReadAsReference(buffer);
  }
}

TEST(DecimalReader, ReadsTheLongestDecimal) {
  struct Case {
    const char* text;
    std::size_t used;
    double value;
  } cases[] = {
      {"12.5e1x", 6, 125},   {"1.", 2, 1},          {".5", 2, 0.5},         {"2e", 1, 2},         {"2e+", 1, 2},
      {"2E-2", 4, 0.02},     {"0x1.8p1", 1, 0},     {"0X10", 1, 0},         {"INF", 0, 0},        {"nan", 0, 0},
      {"1e400", 5, INFINITY}, {"0.0001e-400", 11, 0}, {"100000e-400", 11, 0}, {"1e99999999999999", 16, INFINITY},
      {"00000000000000000000000000000001.5", 34, 1.5}, {"x", 0, 0}, {".", 0, 0}, {".e5", 0, 0}, {"-1", 0, 0},
  };
  for (const Case& c : cases) {
    double value = -7;
    const char* end = c.text + std::strlen(c.text);
    EXPECT_EQ(readDecimal(c.text, end, value), c.used) << c.text;
    EXPECT_EQ(value, c.used > 0 ? c.value : -7) << c.text;
  }
}

// The quick ways for short numbers must round exactly as the full conversion does.
TEST(DecimalReader, ReadEveryDigitExactly) {
  std::mt19937_64 random(7);
  char text[40];
  for (int i = 0; i < 20000; ++i) {
    double wanted;
    std::uint64_t bits = random();
    std::memcpy(&wanted, &bits, sizeof wanted);
    if (!std::isfinite(wanted)) continue;
    wanted = std::fabs(wanted);
    const int digits = 1 + static_cast<int>(random() % 17);
    std::snprintf(text, sizeof text, i % 2 ? "%.*g" : "%.*e", digits - (i % 2 ? 0 : 1), wanted);
    double value = -1;
    ASSERT_EQ(readDecimal(text, text + std::strlen(text), value), std::strlen(text)) << text;
    EXPECT_EQ(value, std::strtod(text, nullptr)) << text;
  }
}

}  // namespace
}  // namespace velorium
