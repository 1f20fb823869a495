// The special doubles that tests pass in and expect back, defined once: test files of a program
// are compiled in batches, where a file's own copy would clash with another's.
#pragma once

#include <limits>

namespace velorium::test {

inline constexpr double kInf = std::numeric_limits<double>::infinity();
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace velorium::test
