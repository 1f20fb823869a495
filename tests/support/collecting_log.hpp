// A model's log callback that keeps every line it receives.
#pragma once

#include <string>
#include <vector>

#include "velorium/velorium.hpp"

namespace velorium::test {

class CollectingCallback final : public ILogCallback {
 public:
  void LogMessage(const char* text) override { lines.emplace_back(text); }
  std::vector<std::string> lines;
  std::string all() const {
    std::string joined;
    for (const std::string& line : lines) joined += line;
    return joined;
  }
};

}  // namespace velorium::test
