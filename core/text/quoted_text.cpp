#include "core/text/quoted_text.hpp"

#include <algorithm>
#include <iterator>

#include "core/text/text_utils.hpp"

namespace velorium {

namespace {

struct CodePointRange {
  char32_t first;
  char32_t last;
};

// The characters a quoted text shows as "?": the controls, which a terminal may act on (ESC
// starts a sequence, U+009B is one on its own, a line feed starts a line); the bidirectional
// controls, which turn the rest of a line around in a terminal that honours them; the line and
// paragraph separators (U+2028, U+2029), where a browser or an editor following Unicode's line
// breaking starts a line, so that a name could forge one; and the invisible format characters
// (U+200B, U+2060 to U+2064, U+FEFF, U+FFF9 to U+FFFB), which make two different names read
// alike. The joiners U+200C and U+200D stay: Persian and Indic names need them. One table for
// every quoted part, in failures and warnings, C and Python alike, so that none of them shows
// what another hides.
constexpr CodePointRange kShownAsQuestionMark[] = {
    {0x0000, 0x001F}, {0x007F, 0x009F}, {0x061C, 0x061C}, {0x200B, 0x200B}, {0x200E, 0x200F},
    {0x2028, 0x202E}, {0x2060, 0x2064}, {0x2066, 0x2069}, {0xFEFF, 0xFEFF}, {0xFFF9, 0xFFFB},
};

// The code point of the well-formed UTF-8 character `character`.
char32_t codePointOf(std::string_view character) {
  const auto lead = static_cast<unsigned char>(character.front());
  if (character.size() == 1) return lead;
  char32_t point = lead & (0x7Fu >> character.size());
  for (const char byte : character.substr(1)) point = (point << 6) | (static_cast<unsigned char>(byte) & 0x3Fu);
  return point;
}

bool shownAsQuestionMark(char32_t point) {
  return std::any_of(std::begin(kShownAsQuestionMark), std::end(kShownAsQuestionMark),
                     [point](const CodePointRange& range) { return point >= range.first && point <= range.last; });
}

// `part` whole, with its bytes that are no UTF-8 escaped and each character of the table as "?".
std::string shown(std::string_view part) {
  const std::string escaped = escapeMalformedUtf8(part);
  std::string text;
  text.reserve(escaped.size());
  for (std::string_view rest = escaped; !rest.empty();) {
    // The escaped text is valid UTF-8: every character has a length.
    const std::string_view character = rest.substr(0, std::max<std::size_t>(utf8CharacterLength(rest), 1));
    if (shownAsQuestionMark(codePointOf(character))) {
      text += '?';
    } else {
      text += character;
    }
    rest.remove_prefix(character.size());
  }
  return text;
}

}  // namespace

std::string quotedPart(std::string_view text) {
  const std::string_view part = utf8PrefixOf(text, kQuotedBytes);
  return part.size() < text.size() ? shown(part) + "..." : shown(part);
}

std::string quotedEnds(std::string_view text) {
  if (text.size() <= kQuotedBytes) return shown(text);
  return shown(utf8PrefixOf(text, kQuotedHeadBytes)) + "..." + shown(utf8SuffixOf(text, kQuotedTailBytes));
}

std::string quoted(std::string_view text) {
  std::string in_quotes = "\"";
  in_quotes += quotedPart(text);
  in_quotes += '"';
  return in_quotes;
}

}  // namespace velorium
