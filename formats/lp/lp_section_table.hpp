// The LP sections: the one description of each section and of its keywords.
//
// To add a section: give it the next code in LpSection (lp_keywords.hpp), a row here at that
// place, and write its reader, a member of LpSectionReader (lp_sections.cpp). A row says
// where the section stands in the reading order (its rank), whether a name there may hold
// blanks, which reader reads it, and its keywords: lower case, a keyword of two words written
// with one blank or "-" between them. What the reader's stages need besides is worked out
// from the rows below at compile time: the letters worth a keyword look-up (the lexer's byte
// classes take theirs from them), the longest keyword, the first words of the keywords of two
// words and the longest of them. The rules the stages rely on are checked there too (codes in
// order, keywords well formed and each once, a keyword the LP writer would not keep out of
// names, formats/export/legal_names.hpp): breaking one fails the build.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "formats/export/legal_names.hpp"
#include "formats/lp/lp_keywords.hpp"
#include "formats/lp/lp_sections.hpp"

namespace velorium {

// A section's keywords, as a row lists them.
class LpSectionKeywords {
 public:
  static constexpr std::size_t kMost = 6;

  constexpr LpSectionKeywords(std::initializer_list<std::string_view> keywords) {
    for (std::string_view keyword : keywords) words_[count_++] = keyword;  // more than kMost fail the build
  }
  constexpr const std::string_view* begin() const { return words_.data(); }
  constexpr const std::string_view* end() const { return words_.data() + count_; }
  constexpr bool empty() const { return count_ == 0; }

 private:
  std::array<std::string_view, kMost> words_{};
  std::size_t count_ = 0;
};

struct LpSectionRow {
  LpSection section;
  // Columns are numbered as if the sections were read by rank, lowest first: the first
  // section that names a column decides its place.
  std::uint8_t rank;
  // Names may hold blanks: "2 x 3 y" is 2 times the name "x 3 y".
  bool namesHoldBlanks;
  void (LpSectionReader::*read)();
  LpSectionKeywords keywords;
};

inline constexpr LpSectionRow kLpSections[] = {
    {LpSection::minimize, 0, true, &LpSectionReader::readMinimize, {"minimize", "min", "minimum"}},
    {LpSection::maximize, 0, true, &LpSectionReader::readMaximize, {"maximize", "max", "maximum"}},
    {LpSection::constraints, 1, true, &LpSectionReader::readConstraints, {"subject to", "such that", "st", "s.t."}},
    {LpSection::bounds, 3, true, &LpSectionReader::readBounds, {"bounds", "bound"}},
    // "integer" and "int" open the general integers in files of other tools.
    {LpSection::generals, 4, false, &LpSectionReader::readColumnTypes,
     {"general", "generals", "integers", "integer", "int", "gen"}},
    {LpSection::binaries, 5, false, &LpSectionReader::readColumnTypes, {"binary", "binaries", "bin"}},
    {LpSection::semi_continuous, 6, false, &LpSectionReader::readColumnTypes, {"semi-continuous", "semi", "semis"}},
    {LpSection::sos, 7, false, &LpSectionReader::readSos, {"sos"}},
    {LpSection::general_constraints, 2, false, &LpSectionReader::readGeneralConstraints,
     {"general constraints", "general constraint", "gencons", "g.c."}},
    {LpSection::end, 8, false, &LpSectionReader::readEnd, {"end"}},
};

inline constexpr std::size_t kLpSectionCount = std::size(kLpSections);

// The row of a section other than none.
constexpr const LpSectionRow& lpSectionRow(LpSection section) {
  return kLpSections[static_cast<std::size_t>(section) - 1];
}

namespace lp_section_table {

constexpr std::size_t kNoJoiner = std::string_view::npos;

// Where the blank or "-" between the two words of a keyword stands; kNoJoiner for one word.
constexpr std::size_t joinerOf(std::string_view keyword) { return keyword.find_first_of(" -"); }

template <class Visit>
constexpr void forEachKeyword(Visit visit) {
  for (const LpSectionRow& row : kLpSections) {
    for (std::string_view keyword : row.keywords) visit(keyword);
  }
}

constexpr std::size_t keywordCount() {
  std::size_t count = 0;
  forEachKeyword([&](std::string_view) { ++count; });
  return count;
}

// The first words of the keywords of two words, each once, in table order.
struct FirstWords {
  std::array<std::string_view, keywordCount()> words{};
  std::size_t count = 0;
};
constexpr FirstWords firstWords() {
  FirstWords found;
  forEachKeyword([&](std::string_view keyword) {
    const std::size_t joiner = joinerOf(keyword);
    if (joiner == kNoJoiner) return;
    const std::string_view first = keyword.substr(0, joiner);
    for (std::size_t i = 0; i < found.count; ++i) {
      if (found.words[i] == first) return;
    }
    found.words[found.count++] = first;
  });
  return found;
}

// The rules the stages rely on: the codes dense and in table order, every keyword lower case
// and beginning with a letter (a bit of the first-letter mask), each once, at most two words.
constexpr bool rowsFollowTheCodes() {
  for (std::size_t i = 0; i < kLpSectionCount; ++i) {
    if (static_cast<std::size_t>(kLpSections[i].section) != i + 1 || kLpSections[i].keywords.empty()) return false;
  }
  return true;
}
constexpr bool keywordsAreWellFormed() {
  bool wellFormed = true;
  std::size_t seen = 0;
  forEachKeyword([&](std::string_view keyword) {
    if (keyword.empty() || keyword.front() < 'a' || keyword.front() > 'z') return void(wellFormed = false);
    for (char c : keyword) {
      if (c >= 'A' && c <= 'Z') wellFormed = false;
    }
    const std::size_t joiner = joinerOf(keyword);
    if (joiner != kNoJoiner && (joiner + 1 >= keyword.size() || keyword.find_first_of(" -", joiner + 1) != kNoJoiner)) {
      wellFormed = false;
    }
    std::size_t same = 0;
    forEachKeyword([&](std::string_view other) { same += other == keyword ? 1 : 0; });
    if (same != 1) wellFormed = false;
    ++seen;
  });
  return wellFormed && seen > 0;
}
// The second word of a keyword of two words is the first word of none: the lexer joins a
// first word only to what follows it.
constexpr bool secondWordsBeginNoKeyword() {
  bool apart = true;
  forEachKeyword([&](std::string_view keyword) {
    const std::size_t joiner = joinerOf(keyword);
    if (joiner == kNoJoiner) return;
    const FirstWords first = firstWords();
    for (std::size_t i = 0; i < first.count; ++i) apart = apart && first.words[i] != keyword.substr(joiner + 1);
  });
  return apart;
}
// The LP writer gives a name that equals a keyword, or the first word of one of two words, a
// leading "_": otherwise the file it writes would not read back.
constexpr bool writerKeepsKeywordsOutOfNames() {
  bool kept = true;
  forEachKeyword([&](std::string_view keyword) {
    const std::string_view word = keyword.substr(0, joinerOf(keyword));
    bool listed = false;
    for (std::string_view reserved : kLpKeywords) listed = listed || reserved == word;
    if (!listed) kept = false;
  });
  return kept;
}

}  // namespace lp_section_table

static_assert(lp_section_table::rowsFollowTheCodes(), "one row per section code, in code order, each with a keyword");
static_assert(lp_section_table::keywordsAreWellFormed(),
              "keywords are lower case, begin with a letter, stand once and have at most two words");
static_assert(lp_section_table::secondWordsBeginNoKeyword(), "no second word of a keyword may begin one of two words");
static_assert(lp_section_table::writerKeepsKeywordsOutOfNames(),
              "every keyword, and the first word of every keyword of two words, belongs in kLpKeywords");
static_assert(kLpSectionCount < 32, "the section reader keeps the sections met as bits of 32");

// Bit c - 'a' for each letter c that begins a keyword.
inline constexpr std::uint32_t kLpKeywordFirstLetters = [] {
  std::uint32_t letters = 0;
  lp_section_table::forEachKeyword([&](std::string_view keyword) { letters |= 1u << (keyword.front() - 'a'); });
  return letters;
}();

// Whether a word beginning with `c`, in either case, may be a keyword: words beginning
// otherwise need no look-up.
constexpr bool lpMayBeginKeyword(char c) {
  const unsigned letter = static_cast<unsigned>(static_cast<unsigned char>(c) | 0x20) - 'a';
  return letter < 26 && ((kLpKeywordFirstLetters >> letter) & 1u) != 0;
}

inline constexpr std::size_t kLpLongestKeyword = [] {
  std::size_t longest = 0;
  lp_section_table::forEachKeyword([&](std::string_view keyword) { longest = keyword.size() > longest ? keyword.size() : longest; });
  return longest;
}();

// The first words of the keywords of two words ("subject", "general", "semi", ...), and the
// longest of them: a longer word begins no such keyword.
inline constexpr auto kLpFirstWords = [] {
  constexpr lp_section_table::FirstWords found = lp_section_table::firstWords();
  std::array<std::string_view, found.count> words{};
  for (std::size_t i = 0; i < found.count; ++i) words[i] = found.words[i];
  return words;
}();
inline constexpr std::size_t kLpLongestFirstWord = [] {
  std::size_t longest = 0;
  for (std::string_view word : kLpFirstWords) longest = word.size() > longest ? word.size() : longest;
  return longest;
}();

// 1 + the place in kLpFirstWords of `word` in any case; 0 when it begins no keyword of two words.
inline std::uint8_t lpFirstWordNumber(std::string_view word) {
  if (word.size() > kLpLongestFirstWord) return 0;
  for (std::size_t i = 0; i < kLpFirstWords.size(); ++i) {
    if (lpEqualsNoCase(word, kLpFirstWords[i])) return static_cast<std::uint8_t>(i + 1);
  }
  return 0;
}

}  // namespace velorium
