/*
 * Builds the map from each section keyword to its section out of the section table's rows, and
 * looks words up in it. The word functions lower ASCII letters into a stack buffer, and the
 * two-word form joins its parts with the joiner first, so every lookup reaches the one table.
 */
#include "formats/lp/lp_keywords.hpp"

#include <cstring>

#include "core/text/text_utils.hpp"
#include "formats/lp/lp_section_table.hpp"

namespace velorium {

LpSectionKeywordTable::LpSectionKeywordTable() {
  // Reserving for all keywords avoids rehashing while rows are added. The keys are views of
  // kLpSections' text, which must outlive the map.
  sections_.reserve(lp_section_table::keywordCount());
  for (const LpSectionRow& row : kLpSections) {
    for (std::string_view keyword : row.keywords) sections_.emplace(keyword, row.section);
  }
}

LpSection LpSectionKeywordTable::find(std::string_view lowerCaseText) const {
  auto found = sections_.find(lowerCaseText);
  return found == sections_.end() ? LpSection::none : found->second;
}

LpSection findLpSectionOfWord(std::string_view word) {
  // The length check keeps the lowered copy within the fixed buffer. A word whose first character
  // can begin no keyword is refused without lowering.
  if (word.empty() || word.size() > kLpLongestKeyword || !lpMayBeginKeyword(word.front())) return LpSection::none;
  char lowered[kLpLongestKeyword];
  for (std::size_t i = 0; i < word.size(); ++i) lowered[i] = toLowerAscii(word[i]);
  return findLpSection(std::string_view(lowered, word.size()));
}

LpSection findLpSectionOfWords(std::string_view first, char joiner, std::string_view second) {
  // "subject", ' ' and "to" give a size of 10; a total above kLpLongestKeyword is refused before
  // anything is copied.
  const std::size_t size = first.size() + 1 + second.size();
  if (first.empty() || size > kLpLongestKeyword || !lpMayBeginKeyword(first.front())) return LpSection::none;
  char joined[kLpLongestKeyword];
  std::memcpy(joined, first.data(), first.size());
  joined[first.size()] = joiner;
  std::memcpy(joined + first.size() + 1, second.data(), second.size());
  return findLpSectionOfWord(std::string_view(joined, size));
}

LpSection findLpSection(std::string_view lowerCaseText) {
  const LpSectionKeywordTable* table = lpSectionKeywordTable();
  // After teardown the table is null, and any text then finds no section.
  return table ? table->find(lowerCaseText) : LpSection::none;
}

}  // namespace velorium
