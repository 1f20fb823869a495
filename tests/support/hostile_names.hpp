// Names that a caller or a file may give and that no text shown to a user may carry as they
// are, each with how a failure or a warning quotes it; and a name that must be shown as it is.
#pragma once

#include <string>
#include <vector>

namespace velorium::test {

struct HostileName {
  const char* what;
  std::string name;
  std::string shown;  // as quotedPart shows it
};

// An escape sequence, bytes that are no UTF-8, 5,000 bytes, a line feed, a right-to-left
// override (U+202E), a C1 control (U+009B, a CSI), the line and paragraph separators (U+2028,
// U+2029: a browser or an editor starts a line there), invisible characters that make two names
// read alike (U+200B, U+FEFF, U+2060), and a Persian name whose zero-width non-joiner (U+200C)
// its script needs.
inline std::vector<HostileName> hostileNames() {
  return {
      {"an escape sequence", "red\x1b[31mrow", "red?[31mrow"},
      {"bytes that are no UTF-8", "r\xff\xfe" "1", "r\\xFF\\xFE1"},
      {"5,000 bytes", std::string(5000, 'n'), std::string(60, 'n') + "..."},
      {"a line feed", "a\nFAKE LINE", "a?FAKE LINE"},
      {"a right-to-left override", "cap\xe2\x80\xae" "1tr", "cap?1tr"},
      {"a C1 control", "csi\xc2\x9b" "31m", "csi?31m"},
      {"an error line forged between line separators",
       "c\xe2\x80\xa8" "ОШИБКА: модель повреждена, решение отменено\xe2\x80\xa8", "c?ОШИБКА: модель повреждена, реш..."},
      {"a paragraph separator", "a\xe2\x80\xa9" "FAKE PARAGRAPH", "a?FAKE PARAGRAPH"},
      {"a zero-width space", "a\xe2\x80\x8b" "b", "a?b"},
      {"a byte order mark", "\xef\xbb\xbf" "cap", "?cap"},
      {"a word joiner", "cap\xe2\x81\xa0", "cap?"},
      {"a Persian name with a zero-width non-joiner", "نام\xe2\x80\x8c" "ها", "نام\xe2\x80\x8c" "ها"},
  };
}

}  // namespace velorium::test
