#include "core/text/text_utils.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/text/message_catalogue.hpp"

namespace velorium {
namespace {

// Where output was once cut (a 4096-byte buffer): lengths around it are the likeliest to break.
constexpr std::size_t kFormerCut = 4095;

std::string repeated(std::size_t count) { return std::string(count, 'a'); }

TEST(FormatString, FillsPlaceholders) {
  EXPECT_EQ(formatString("%s = [%d] %.1f %zu%%", "x", -3, 2.25, std::size_t{7}), "x = [-3] 2.2 7%");
  EXPECT_EQ(formatString(""), "");
  EXPECT_EQ(formatString(get_message(69), "модель.lp"), "Невозможно открыть файл модель.lp\n");
  EXPECT_EQ(formatString(get_message(498), std::size_t{2}), " и ещё 2 переименований");
}

// Output of any length comes back whole: a message cut at a buffer's end would lose its end
// and its line feed.
TEST(FormatString, LongOutputIsNeverCut) {
  const std::size_t lengths[] = {1023, 1024, kFormerCut - 1, kFormerCut, kFormerCut + 1, 5000, std::size_t{1} << 20};
  for (std::size_t length : lengths) {
    // Compared with == so that a failure does not print kilobytes of text.
    EXPECT_TRUE(formatString("%s", repeated(length).c_str()) == repeated(length)) << length;
    EXPECT_TRUE(formatString("%s!\n", repeated(length).c_str()) == repeated(length) + "!\n") << length;
    EXPECT_TRUE(formatString("[%s] %d\n", repeated(length).c_str(), 42) == "[" + repeated(length) + "] 42\n") << length;
  }
}

TEST(FormatString, CharactersAcrossTheFormerCutStayWhole) {
  for (const char* character : {"я", "中", "\xF0\x9F\x98\x80"}) {
    for (std::size_t prefix = kFormerCut - 4; prefix <= kFormerCut; ++prefix) {
      const std::string text = repeated(prefix) + character + "tail";
      EXPECT_TRUE(formatString("%s", text.c_str()) == text) << "prefix " << prefix << " + " << character;
    }
  }
  std::string cyrillic;
  while (cyrillic.size() < 5000) cyrillic += "ж";
  EXPECT_TRUE(formatString("%s", cyrillic.c_str()) == cyrillic);
  EXPECT_TRUE(formatString("a%s\n", cyrillic.c_str()) == "a" + cyrillic + "\n");
}

TEST(FormatString, NulProducedByTheFormatEndsTheResult) {
  EXPECT_EQ(formatString("ab%cde", 0), "ab");
  EXPECT_EQ(formatString("%c%s", 0, repeated(5000).c_str()), "");
  EXPECT_TRUE(formatString("%s%c%s", repeated(100).c_str(), 0, repeated(5000).c_str()) == repeated(100));
  EXPECT_TRUE(formatString("%s%c%s", repeated(5000).c_str(), 0, repeated(100).c_str()) == repeated(5000));
}

// Bytes quoted from outside (a reply, a file) become valid UTF-8: well-formed characters stay,
// every other byte is written "\xNN".
TEST(Utf8, MalformedBytesAreEscapedAndWellFormedTextStays) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain, кириллица, \xe4\xb8\xad, \xf0\x9f\x98\x80", "plain, кириллица, \xe4\xb8\xad, \xf0\x9f\x98\x80"},
      {"\xff\xfe", "\\xFF\\xFE"},
      {"\x80 stray", "\\x80 stray"},
      {"cut \xe4\xb8", "cut \\xE4\\xB8"},
      {"overlong \xc1\xbf \xe0\x9f\xbf \xf0\x8f\xbf\xbf", "overlong \\xC1\\xBF \\xE0\\x9F\\xBF \\xF0\\x8F\\xBF\\xBF"},
      {"surrogate \xed\xb0\x80", "surrogate \\xED\\xB0\\x80"},
      {"\xf4\x8f\xbf\xbf U+10FFFF, \xf5\x80\x80\x80", "\xf4\x8f\xbf\xbf U+10FFFF, \\xF5\\x80\\x80\\x80"},
  };
  for (const auto& [text, escaped] : cases) EXPECT_EQ(escapeMalformedUtf8(text), escaped) << text;
}

TEST(Utf8, APrefixEndsBetweenCharacters) {
  const std::string text = "abжz";  // ж is two bytes
  EXPECT_EQ(utf8PrefixOf(text, 99), text);
  EXPECT_EQ(utf8PrefixOf(text, 4), "abж");
  EXPECT_EQ(utf8PrefixOf(text, 3), "ab");
  EXPECT_EQ(utf8PrefixOf(text, 0), "");
  EXPECT_EQ(utf8PrefixOf("\xff\xffz", 2), "\xff\xff");  // a byte that is no character is one on its own
}

TEST(Utf8, ASuffixBeginsBetweenCharacters) {
  const std::string text = "zжab";  // ж is two bytes
  EXPECT_EQ(utf8SuffixOf(text, 99), text);
  EXPECT_EQ(utf8SuffixOf(text, 4), "жab");
  EXPECT_EQ(utf8SuffixOf(text, 3), "ab");
  EXPECT_EQ(utf8SuffixOf(text, 0), "");
  EXPECT_EQ(utf8SuffixOf("\xe2\x80\xae" "ab", 4), "ab");  // after a character of three bytes
  EXPECT_EQ(utf8SuffixOf("\xe2\x80\xae" "ab", 3), "ab");
  EXPECT_EQ(utf8SuffixOf("z\x80\x80", 2), "\x80\x80");  // a byte that is no character is one on its own
  EXPECT_EQ(utf8SuffixOf("\xe2\x80z", 2), "\x80z");     // so is a character cut short
}

TEST(ReplaceAll, ReplacesEveryOccurrenceLeftToRight) {
  struct Case {
    std::string text, from, to, expected;
  };
  const std::vector<Case> cases = {
      {"line 1\nline 2\n", "\n", "\n> ", "line 1\n> line 2\n> "},
      {"no match here", "\n", "\n> ", "no match here"},
      {"text", "", "x", "text"},
      {"aaa", "a", "aa", "aaaaaa"},   // inserted text is never searched again
      {"aaaa", "aa", "b", "bb"},      // occurrences do not overlap
      {"aaa", "aa", "b", "ba"},
      {"", "a", "b", ""},
      {"привет мир", "мир", "world", "привет world"},
      {"x-y-z", "-", "", "xyz"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(replaceAll(c.text, c.from, c.to), c.expected) << "[" << c.text << "] [" << c.from << "]";
  }
}

TEST(TrimChars, RemovesSetCharactersAtBothEnds) {
  struct Case {
    std::string text, set, expected;
  };
  const std::vector<Case> cases = {
      {"\t a b\r\n", kWhitespaceChars, "a b"},
      {" \t\n\v\f\r", kWhitespaceChars, ""},
      {"", kWhitespaceChars, ""},
      {"  inner  blanks  ", kWhitespaceChars, "inner  blanks"},
      {"xxaxbxx", "x", "axb"},
      {"  kept  ", "", "  kept  "},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    std::string& result = trimChars(text, c.set);
    EXPECT_EQ(&result, &text);
    EXPECT_EQ(text, c.expected) << "[" << c.text << "]";
  }
}

TEST(TrimSpaces, RemovesBlanksOnly) {
  EXPECT_EQ(trimSpaces("  a b  "), "a b");
  EXPECT_EQ(trimSpaces("\t a \t"), "\t a \t");
  EXPECT_EQ(trimSpaces(" \tname "), "\tname");
  EXPECT_EQ(trimSpaces("    "), "");
  EXPECT_EQ(trimSpaces(""), "");
}

TEST(CaseChanges, TouchAsciiLettersOnly) {
  EXPECT_EQ(toUpperCopy(".mps"), ".MPS");
  EXPECT_EQ(toUpperCopy("модель_v1.lp"), "модель_V1.LP");

  const std::string cyrillic = "ИМЯ_Переменной_ЁЖ";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%s_MaxRow", cyrillic.c_str());
  toLowerInPlace(buffer);
  EXPECT_EQ(std::string(buffer), cyrillic + "_maxrow");
}

TEST(Cp1251, CyrillicRoundTrip) {
  const std::string utf8 = "Привет, мир! Ёё Жж";
  const std::string cp1251 = convertUtf8ToCp1251(utf8);
  EXPECT_EQ(cp1251.size(), 18u);  // one byte per character
  EXPECT_EQ(static_cast<unsigned char>(cp1251[0]), 0xCF);   // П
  EXPECT_EQ(static_cast<unsigned char>(cp1251[13]), 0xA8);  // Ё
  EXPECT_EQ(static_cast<unsigned char>(cp1251[14]), 0xB8);  // ё
  EXPECT_EQ(convertCp1251ToUtf8(cp1251), utf8);
}

TEST(Cp1251, SkipsWhatCannotBeConverted) {
  EXPECT_EQ(convertUtf8ToCp1251("a中b"), "ab");
  EXPECT_EQ(convertUtf8ToCp1251("a\xFF" "b\xD0"), "ab");  // broken UTF-8 input
  EXPECT_EQ(convertUtf8ToCp1251(""), "");
}

}  // namespace
}  // namespace velorium
