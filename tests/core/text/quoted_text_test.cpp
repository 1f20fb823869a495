#include "core/text/quoted_text.hpp"

#include <gtest/gtest.h>

#include <string>

#include "core/text/text_utils.hpp"

namespace velorium {
namespace {

std::string cyrillic(std::size_t letters) {
  std::string text;
  for (std::size_t i = 0; i < letters; ++i) text += "я";
  return text;
}

struct Case {
  const char* what;
  std::string text;
  std::string shown;
};

// What a terminal acts on never reaches it: control bytes, the C1 controls (U+009B is a CSI on
// its own) and the bidirectional controls (which turn the rest of a line around) become one "?"
// each, and so do the line and paragraph separators (a browser or an editor starts a line there)
// and the invisible format characters (two names that differ by one read alike); bytes that are
// no UTF-8 are escaped; every other character stays, the joiners that scripts need among them.
const Case kShownCharacters[] = {
    {"plain text and letters", "cap_1 кириллица \xe4\xb8\xad \xf0\x9f\x98\x80", "cap_1 кириллица \xe4\xb8\xad \xf0\x9f\x98\x80"},
    {"an escape sequence", "red\x1b[31mrow", "red?[31mrow"},
    {"a line feed", "a\nFAKE LINE", "a?FAKE LINE"},
    {"other control bytes", std::string("\x01\t\r\x7f", 4) + std::string(1, '\0') + "z", "?????z"},
    {"bytes that are no UTF-8", "r\xff\xfe" "1", "r\\xFF\\xFE1"},
    {"C1 controls", "\xc2\x80 \xc2\x9b" "31m \xc2\x9f", "? ?31m ?"},
    {"beside the C1 controls", "\xc2\xa0\xc2\xbf", "\xc2\xa0\xc2\xbf"},
    {"the Arabic letter mark", "a\xd8\x9c" "b", "a?b"},
    {"the marks", "\xe2\x80\x8e\xe2\x80\x8f", "??"},
    {"embeddings and overrides", "\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad\xe2\x80\xae" "txt", "?????txt"},
    {"isolates", "\xe2\x81\xa6\xe2\x81\xa7\xe2\x81\xa8\xe2\x81\xa9", "????"},
    {"characters beside the bidirectional controls", "\xd8\x9b\xe2\x80\x8d\xe2\x80\x90\xe2\x80\xb0\xe2\x81\xb0",
     "\xd8\x9b\xe2\x80\x8d\xe2\x80\x90\xe2\x80\xb0\xe2\x81\xb0"},
    {"the line and paragraph separators", "a\xe2\x80\xa8" "FAKE LINE\xe2\x80\xa9" "FAKE PARAGRAPH",
     "a?FAKE LINE?FAKE PARAGRAPH"},
    {"a zero-width space", "a\xe2\x80\x8b" "b", "a?b"},
    {"the word joiner and the invisible operators", "\xe2\x81\xa0\xe2\x81\xa1\xe2\x81\xa2\xe2\x81\xa3\xe2\x81\xa4" "x",
     "?????x"},
    {"a byte order mark", "\xef\xbb\xbf" "cap", "?cap"},
    {"the interlinear annotation characters", "\xef\xbf\xb9" "a\xef\xbf\xba" "b\xef\xbf\xbb", "?a?b?"},
    {"a Persian name keeps its zero-width non-joiner", "نام\xe2\x80\x8c" "ها", "نام\xe2\x80\x8c" "ها"},
    {"an Indic name keeps its zero-width joiner", "क्\xe2\x80\x8d" "ष", "क्\xe2\x80\x8d" "ष"},
    // U+200A, U+2027, U+205F, U+FEFE, U+FFF8, U+FFFC.
    {"characters beside the separators and the invisible ones",
     "\xe2\x80\x8a\xe2\x80\xa7\xe2\x81\x9f\xef\xbb\xbe\xef\xbf\xb8\xef\xbf\xbc",
     "\xe2\x80\x8a\xe2\x80\xa7\xe2\x81\x9f\xef\xbb\xbe\xef\xbf\xb8\xef\xbf\xbc"},
};

TEST(QuotedPart, ShowsOnlyCharactersNoTerminalActsOn) {
  for (const Case& c : kShownCharacters) {
    EXPECT_EQ(quotedPart(c.text), c.shown) << c.what;
    EXPECT_EQ(quotedEnds(c.text), c.shown) << c.what;
  }
}

// The cut is measured on the text's own bytes, between characters, before anything is shown
// otherwise.
TEST(QuotedPart, KeepsTheFirst60BytesCutBetweenCharacters) {
  std::string escaped;
  for (int i = 0; i < 60; ++i) escaped += "\\xFF";
  const Case cases[] = {
      {"60 bytes", std::string(60, 'n'), std::string(60, 'n')},
      {"61 bytes", std::string(61, 'n'), std::string(60, 'n') + "..."},
      {"5,000 bytes", std::string(5000, 'n'), std::string(60, 'n') + "..."},
      {"a letter across the cut", "a" + cyrillic(40), "a" + cyrillic(29) + "..."},
      {"U+202E across the cut", std::string(59, 'n') + "\xe2\x80\xae" "z", std::string(59, 'n') + "..."},
      {"U+202E before the cut", std::string(57, 'n') + "\xe2\x80\xae" "z", std::string(57, 'n') + "?..."},
      {"bytes that are no UTF-8 count once", std::string(60, '\xff') + "z", escaped + "..."},
  };
  for (const Case& c : cases) EXPECT_EQ(quotedPart(c.text), c.shown) << c.what;
  EXPECT_EQ(quoted("a\x1b"), "\"a?\"");
}

// A text longer than 60 bytes keeps its first 40 and its last 20 bytes, each cut between
// characters: two long names that differ at their ends (a name given again gets "#1") stay
// told apart.
TEST(QuotedEnds, KeepsBothEndsOfALongText) {
  const std::string head40(40, 'h');
  const std::string tail20(20, 't');
  const Case cases[] = {
      {"60 bytes", std::string(60, 'n'), std::string(60, 'n')},
      {"61 bytes", head40 + "m" + tail20, head40 + "..." + tail20},
      {"5,000 bytes", head40 + std::string(4940, 'm') + tail20, head40 + "..." + tail20},
      {"a generated name given again",
       "capacity_of_facility_number_123_in_region_north_east_for_period_7#1",
       "capacity_of_facility_number_123_in_regio..._east_for_period_7#1"},
      // 1 + 2k bytes: the head ends before the letter that would cross byte 40, the tail begins
      // after the one that would cross its first byte.
      {"letters", "a" + cyrillic(2500), "a" + cyrillic(19) + "..." + cyrillic(10)},
      {"letters and a number", "a" + cyrillic(2500) + "#1", "a" + cyrillic(19) + "..." + cyrillic(9) + "#1"},
      {"controls at both ends", "\x1b[31m" + std::string(100, 'm') + "\xe2\x80\xae" "end\n",
       "?[31m" + std::string(35, 'm') + "..." + std::string(13, 'm') + "?end?"},
      // The warning of a row's name given again shows no error line of the name's choosing.
      {"an error line forged between line separators",
       "c\xe2\x80\xa8" "ОШИБКА: модель повреждена, решение отменено\xe2\x80\xa8", "c?ОШИБКА: модель повр... отменено?"},
      {"a bidirectional control across the tail's cut", std::string(70, 'm') + "\xe2\x80\xae" + std::string(18, 'e'),
       std::string(40, 'm') + "..." + std::string(18, 'e')},
  };
  for (const Case& c : cases) EXPECT_EQ(quotedEnds(c.text), c.shown) << c.what;
}

// However long the text, what is shown stays within 63 bytes (a few more where the text ends
// inside a character, whose bytes are shown escaped) and is valid UTF-8 on one line.
TEST(QuotedEnds, StaysBoundedForAnyLength) {
  for (std::size_t length = 55; length <= 130; ++length) {
    for (const std::string& unit : {std::string("n"), std::string("я"), std::string("\xe2\x80\xae"), std::string("\xf0\x9f\x98\x80")}) {
      std::string text;
      while (text.size() < length) text += unit;
      text.resize(length);  // may end inside a character
      const std::string shown = quotedEnds(text);
      EXPECT_LE(shown.size(), 63u + 3u * 4u) << length << " of " << unit;
      EXPECT_EQ(shown.find('\n'), std::string::npos);
      EXPECT_EQ(escapeMalformedUtf8(shown), shown) << "valid UTF-8";
      if (text.size() <= 60) {
        EXPECT_EQ(shown.find("..."), std::string::npos) << length << " of " << unit;
      } else {
        EXPECT_NE(shown.find("..."), std::string::npos) << length << " of " << unit;
      }
    }
  }
}

}  // namespace
}  // namespace velorium
