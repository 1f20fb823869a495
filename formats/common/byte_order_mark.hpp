// The UTF-8 byte order mark, which an editor may put before a model file's first line: the
// readers skip it there.
#pragma once

#include <string_view>

namespace velorium {

inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// `text` without the mark it starts with, if any.
inline std::string_view withoutByteOrderMark(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  return text;
}

}  // namespace velorium
