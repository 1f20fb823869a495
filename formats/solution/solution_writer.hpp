// Writing a SolutionData as a solution file.
#pragma once

#include <string>

#include "core/records/solution_data.hpp"
#include "formats/common/text_target.hpp"

namespace velorium {

// Writes the solution file to `target`; false when it cannot be created, not every byte of it could
// be written, or a name holds a line feed (which no line of the file can carry; nothing is
// written then). Nothing is logged: the caller reports the failure. Names are written byte for
// byte, except that a name beginning with "#" gets one blank in front, which the reader drops.
bool writeSolutionFile(const SolutionData& data, TextTarget& target);

}  // namespace velorium
