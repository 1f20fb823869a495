// Names that a caller or a file may give and that no text shown to a user may carry as they
// are, each with how a failure or a warning quotes it.
#pragma once

#include <string>
#include <vector>

namespace velorium::testing {

struct HostileName {
  const char* what;
  std::string name;
  std::string shown;  // as quotedPart shows it
};

// An escape sequence, bytes that are no UTF-8, 5,000 bytes, a line feed, a right-to-left
// override (U+202E) and a C1 control (U+009B, a CSI).
inline std::vector<HostileName> hostileNames() {
  return {
      {"an escape sequence", "red\x1b[31mrow", "red?[31mrow"},
      {"bytes that are no UTF-8", "r\xff\xfe" "1", "r\\xFF\\xFE1"},
      {"5,000 bytes", std::string(5000, 'n'), std::string(60, 'n') + "..."},
      {"a line feed", "a\nFAKE LINE", "a?FAKE LINE"},
      {"a right-to-left override", "cap\xe2\x80\xae" "1tr", "cap?1tr"},
      {"a C1 control", "csi\xc2\x9b" "31m", "csi?31m"},
  };
}

}  // namespace velorium::testing
