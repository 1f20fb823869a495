// The solution file text that the writer writes, for the solution reader's and writer's tests.
#pragma once

#include <optional>
#include <string>

#include "formats/solution/solution_writer.hpp"
#include "support/text_in_memory.hpp"

namespace velorium::test {

// The text writeSolutionFile writes for `data`; nothing when it refuses it.
inline std::optional<std::string> solutionText(const SolutionData& data) {
  return writtenText([&](TextTarget& target) { return writeSolutionFile(data, target); });
}

}  // namespace velorium::test
