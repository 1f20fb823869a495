#include "core/text/quoted_text.hpp"

#include "core/text/text_utils.hpp"

namespace velorium {

std::string quotedPart(std::string_view text) {
  const std::string_view part = utf8PrefixOf(text, kQuotedBytes);
  std::string shown = escapeMalformedUtf8(part);
  for (char& c : shown) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = '?';
  }
  return part.size() < text.size() ? shown + "..." : shown;
}

std::string quoted(std::string_view text) {
  std::string shown = "\"";
  shown += quotedPart(text);
  shown += '"';
  return shown;
}

}  // namespace velorium
