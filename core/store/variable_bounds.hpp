// The rules that tie a variable's bounds to its type.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace velorium::cpp_impl {

// Absolute values up to this count as zero (coefficients, distances to an integer).
inline constexpr double kZeroTolerance = 1e-14;

inline constexpr std::uint32_t kBinaryType = 1;
inline constexpr std::uint32_t kIntegerType = 2;
inline constexpr std::uint32_t kSemicontinuousType = 3;
inline constexpr std::uint32_t kSemiintegerType = 4;

inline bool is_integral_type(std::uint32_t type) { return type == kIntegerType || type == kSemiintegerType; }

// Infinite values pass: their distance to the floor is not a number and compares false.
inline bool is_integral(double value) { return !(std::fabs(value - std::floor(value)) > kZeroTolerance); }

// A binary variable's bound on addition: rounded half away from zero into {0, 1}. Adding 0
// turns the minus zero that rounding leaves of -0.4 (or that was given) into 0, which the
// variable's text and the files then show.
inline double round_to_binary(double bound) { return std::min(std::max(std::round(bound), 0.0), 1.0) + 0.0; }

// The bounds of a binary variable whose bounds a file set beyond {0, 1} (a bound line after
// the type): each rounded into {0, 1} as on addition, so that the variable takes only 0 and 1
// and every file writes it so. A range that no value meets stays so ([1, 0]): rounding alone
// would make [-3, -7] the feasible [0, 0].
inline void fit_binary_bounds(double& lower, double& upper) {
  const bool empty = lower > upper;
  lower = empty ? 1.0 : round_to_binary(lower);
  upper = empty ? 0.0 : round_to_binary(upper);
}

}  // namespace velorium::cpp_impl
