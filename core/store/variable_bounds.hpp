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

// The bounds of a binary variable whose range a file set (a bound line after the type): the
// range's meet with {0, 1}, the lower bound rounded up and the upper one down, so that the
// variable takes only 0 and 1 and every file writes it so. A range that holds neither stays
// empty as [1, 0]: rounding each bound would make [2, 5] the feasible [1, 1], [-3, -1] [0, 0]
// and [0.3, 0.7] [0, 1]. Adding 0 turns the minus zero of ceil(-0.5) into 0.
inline void fit_binary_bounds(double& lower, double& upper) {
  const double low = std::max(std::ceil(lower), 0.0) + 0.0;
  const double high = std::min(std::floor(upper), 1.0) + 0.0;
  const bool empty = !(low <= high);
  lower = empty ? 1.0 : low;
  upper = empty ? 0.0 : high;
}

}  // namespace velorium::cpp_impl
