#include "core/text/text_utils.hpp"

#include <boost/locale/encoding.hpp>
#include <algorithm>
#include <cstdio>

namespace velorium {

namespace {
// Most messages fit here; a longer one is formatted a second time at its own length.
constexpr std::size_t kStackFormatBuffer = 1024;
}  // namespace

std::string formatStringV(const char* format, va_list args) {
  if (!format) return std::string();
  char buffer[kStackFormatBuffer];
  va_list copy;
  va_copy(copy, args);
  const int written = std::vsnprintf(buffer, sizeof buffer, format, copy);
  va_end(copy);
  if (written < 0) return std::string();
  const auto length = static_cast<std::size_t>(written);
  std::string text;
  if (length < sizeof buffer) {
    text.assign(buffer, length);
  } else {
    // Never cut: a cut message loses its end, its line feed with it, and the next message
    // then runs on in the same line.
    text.resize(length);
    va_copy(copy, args);
    std::vsnprintf(text.data(), length + 1, format, copy);
    va_end(copy);
  }
  text.resize(std::min(text.find('\0'), text.size()));
  return text;
}

std::string formatString(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string result = formatStringV(format, args);
  va_end(args);
  return result;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  if (from.empty()) return text;
  std::string::size_type pos = 0;
  while ((pos = text.find(from, pos)) != std::string::npos) {
    text.replace(pos, from.size(), to);
    pos += to.size();
  }
  return text;
}

void toLowerInPlace(char* text) {
  if (!text) return;
  for (; *text; ++text) {
    *text = toLowerAscii(*text);
  }
}

std::string toUpperCopy(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

std::string& trimChars(std::string& text, const std::string& set) {
  if (set.empty()) return text;
  // npos + 1 wraps to 0, so a text made only of set characters becomes empty here.
  text.erase(text.find_last_not_of(set) + 1);
  text.erase(0, std::min(text.find_first_not_of(set), text.size()));
  return text;
}

std::string_view trimSpaces(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

std::string_view trimTrailingBlanksAndTabs(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::string_view trimBlanksAndTabs(std::string_view text) {
  text = trimTrailingBlanksAndTabs(text);
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  return text;
}

std::size_t utf8CharacterLength(std::string_view text) {
  if (text.empty()) return 0;
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80;  // the range of the second byte, narrower after some leads
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
  }
  return length;
}

std::string escapeMalformedUtf8(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string shown;
  shown.reserve(text.size());
  while (!text.empty()) {
    std::size_t length = utf8CharacterLength(text);
    if (length == 0) {
      const auto byte = static_cast<unsigned char>(text.front());
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0xF];
      length = 1;
    } else {
      shown.append(text.substr(0, length));
    }
    text.remove_prefix(length);
  }
  return shown;
}

std::size_t utf8WholePrefixLength(std::string_view text) {
  const std::size_t len = text.size();
  std::size_t start = len;
  // Walk back over at most three continuation bytes to the lead byte of the last character.
  while (start > 0 && len - start < 4 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80) --start;
  if (start == 0) return len;
  unsigned char lead = static_cast<unsigned char>(text[start - 1]);
  std::size_t need = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
  std::size_t have = len - (start - 1);
  return have >= need ? len : start - 1;
}

std::string_view utf8PrefixOf(std::string_view text, std::size_t most) {
  if (text.size() <= most) return text;
  return text.substr(0, utf8WholePrefixLength(text.substr(0, most)));
}

std::string_view utf8SuffixOf(std::string_view text, std::size_t most) {
  if (text.size() <= most) return text;
  std::size_t start = text.size() - most;
  // A start on a continuation byte may lie inside the character of the lead byte up to three
  // bytes before it: the suffix then begins after that character.
  for (std::size_t back = 1; back <= 3 && back <= start; ++back) {
    const std::size_t lead = start - back;
    if ((static_cast<unsigned char>(text[lead]) & 0xC0) == 0x80) continue;
    const std::size_t length = utf8CharacterLength(text.substr(lead));
    if (length > back) start = lead + length;
    break;
  }
  return text.substr(start);
}

std::string convertUtf8ToCp1251(const std::string& text) {
  return boost::locale::conv::from_utf(text, "windows1251", boost::locale::conv::skip);
}

std::string convertCp1251ToUtf8(const std::string& text) {
  return boost::locale::conv::to_utf<char>(text, "windows1251", boost::locale::conv::skip);
}

}  // namespace velorium
