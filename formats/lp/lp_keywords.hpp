// Section keywords of the LP format: the section codes and the look-up of a keyword. What each
// section is, and its keywords, is said once, in the section table (lp_section_table.hpp).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/text/text_utils.hpp"

namespace velorium {

// Section codes, as the tokens carry them; one row of the section table each, in this order.
// The order in which the reader reads the sections is the table's ranks.
enum class LpSection : std::uint8_t {
  none = 0,  // no keyword
  minimize = 1,
  maximize = 2,
  constraints = 3,
  bounds = 4,
  generals = 5,
  binaries = 6,
  semi_continuous = 7,
  sos = 8,
  general_constraints = 9,
  end = 10,
};

// The keywords of the sections, built once per process while the library loads (its place
// in the start-up order: model/startup/process_state.hpp).
class LpSectionKeywordTable {
 public:
  LpSectionKeywordTable();
  // The section of a lower-case keyword; none for any other text.
  LpSection find(std::string_view lowerCaseText) const;

 private:
  std::unordered_map<std::string_view, LpSection> sections_;
};

// The process's table; null once the library's process-wide state is torn down.
const LpSectionKeywordTable* lpSectionKeywordTable() noexcept;

// The section of a lower-case keyword ("subject to", "bin", "g.c.", ...); none for any other
// text. A keyword of two words is written as the section table writes it, with one blank or
// "-" between them.
LpSection findLpSection(std::string_view lowerCaseText);

// The section of a word in any case; none for any other text.
LpSection findLpSectionOfWord(std::string_view word);
// The section of two words in any case joined by `joiner` ("subject" " " "to",
// "semi" "-" "continuous"); none when they make no keyword.
LpSection findLpSectionOfWords(std::string_view first, char joiner, std::string_view second);

// Whether `text` is the lower-case `word` in any case.
inline bool lpEqualsNoCase(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (toLowerAscii(text[i]) != word[i]) return false;
  }
  return true;
}

}  // namespace velorium
