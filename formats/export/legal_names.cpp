/*
 * Decides whether a name can be written as it is into LP and MPS files, and if not, makes a legal
 * form of it. Forbidden characters become underscores, and a leading underscore is added when the
 * name would read as a number, keyword, section header or delimiter. Two byte tables built at
 * compile time make the per-character test and the keyword pre-check one look-up each.
 */
#include "formats/export/legal_names.hpp"

#include <algorithm>
#include <array>

#include "core/text/text_utils.hpp"
#include "formats/mps/mps_section.hpp"

namespace velorium {

namespace {

constexpr std::array<bool, 256> buildForbiddenTable() {
  std::array<bool, 256> table{};
  for (char c : kForbiddenNameChars) table[static_cast<unsigned char>(c)] = true;
  return table;
}
constexpr std::array<bool, 256> kForbidden = buildForbiddenTable();

// isLpKeyword sizes its lowering buffer by this value and refuses longer text at once, so every
// entry of kLpKeywords must fit within it.
constexpr std::size_t kLongestLpKeyword = 15;  // "semi-continuous"

// The letters, in either case, that some LP keyword begins with: most names begin with
// another and are told at once that they are no keyword.
constexpr std::array<bool, 256> buildKeywordFirstLetterTable() {
  std::array<bool, 256> table{};
  for (std::string_view keyword : kLpKeywords) {
    const auto lower = static_cast<unsigned char>(keyword.front());
    table[lower] = true;
    // Both cases are marked because the text may come in any case, while the keywords are compared
    // in lower case.
    if (lower >= 'a' && lower <= 'z') table[lower - 'a' + 'A'] = true;
  }
  return table;
}
constexpr std::array<bool, 256> kKeywordFirstLetterTable = buildKeywordFirstLetterTable();

// Only `text` is lowered, so `word` must be given in lower case; "Inf" and "NaN" then match "inf"
// and "nan".
bool startsWithNoCase(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (toLowerAscii(text[i]) != word[i]) return false;
  }
  return true;
}

bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool isLpKeyword(std::string_view text) {
  if (text.empty() || text.size() > kLongestLpKeyword || !kKeywordFirstLetterTable[static_cast<unsigned char>(text[0])]) return false;
  char lowered[kLongestLpKeyword];
  // For example, "Semi-Continuous" passes the length and first-letter checks and lowers to
  // "semi-continuous" before the table search.
  for (std::size_t i = 0; i < text.size(); ++i) lowered[i] = toLowerAscii(text[i]);
  std::string_view key(lowered, text.size());
  return std::find(std::begin(kLpKeywords), std::end(kLpKeywords), key) != std::end(kLpKeywords);
}

bool isMpsReservedWord(std::string_view text) {
  return findMpsSection(text) != MpsSection::None || text == "'MARKER'";
}

bool startsWithNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::string_view rest = text.substr(i);
  if (rest.empty()) return false;
  if (isAsciiDigit(rest[0])) return true;
  if (rest[0] == '.') return rest.size() > 1 && isAsciiDigit(rest[1]);
  return startsWithNoCase(rest, "inf") || startsWithNoCase(rest, "nan");
}

bool containsForbiddenNameChar(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return kForbidden[static_cast<unsigned char>(c)]; });
}

bool isLpNodeDelimiter(std::string_view text) {
  return text.size() == 1 && (text[0] == '(' || text[0] == ')' || text[0] == ',');
}

bool isLegalName(std::string_view name) {
  return !name.empty() && name.front() != '.' && !startsWithNumber(name) && !isLpKeyword(name) && !isMpsReservedWord(name) &&
         !isLpNodeDelimiter(name) && !containsForbiddenNameChar(name);
}

std::string makeLegalName(std::string_view name) {
  std::string result(name);
  for (char& c : result) {
    if (kForbidden[static_cast<unsigned char>(c)]) c = '_';
  }
  // Replacing characters keeps the length, so this is reached only for an empty input.
  if (result.empty()) return "name";
  if (result.front() == '.' || startsWithNumber(result) || isLpKeyword(result) || isMpsReservedWord(result) ||
      isLpNodeDelimiter(result)) {
    // The underscore goes in after the replacement, for example turning "2x" into "_2x".
    result.insert(0, 1, '_');
  }
  return result;
}

std::string writtenModelName(std::string_view name) {
  // A name longer than the limit gives an empty result. Control bytes, DEL and spaces become
  // underscores, and bytes from 0x80 up are kept.
  if (name.size() > kLongestModelName) return {};
  std::string result(name);
  for (char& c : result) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || c == ' ') c = '_';
  }
  return result;
}

std::string makeLegalName(const char* name) {
  // A null pointer counts as an empty name and so gives "name".
  return makeLegalName(name ? std::string_view(name) : std::string_view());
}

}  // namespace velorium
