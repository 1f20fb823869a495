// The numbers that enter a model through the object and function interfaces. NaN never does:
// every comparison with it is false, so it would pass the bound checks and the zero tolerance
// unseen and leave a model that is not the one asked for. An infinity is a missing bound and
// means nothing as a coefficient, a constant or a start value. A refused number fails with
// catalogue message 505 ("Non-finite value"), code -1.
#pragma once

#include <cmath>
#include <cstdint>

namespace velorium {

inline constexpr int kNonFiniteValueMessage = 505;
inline constexpr int kBoundNeverMetMessage = 519;

[[noreturn]] void throw_non_finite_value();

// Bounds, right-hand sides and ranges: any number but NaN.
inline void refuse_nan(double value) {
  if (std::isnan(value)) throw_non_finite_value();
}
// Coefficients, constants, factors and start values: finite numbers only.
inline void refuse_non_finite(double value) {
  if (!std::isfinite(value)) throw_non_finite_value();
}
// Bounds: neither is NaN (505), the lower bound is not +infinity and the upper bound not
// -infinity (519 with that bound): an infinite bound means no bound only on its own side, and
// on the other it is a bound that no value meets, which a file would turn into another one.
[[noreturn]] void throw_bound_never_met(double bound);
[[noreturn]] void throw_lower_above_upper(double lower, double upper);  // 122
[[noreturn]] void throw_upper_below_lower(double upper, double lower);  // 119
inline void refuse_bounds_on_wrong_side(double lower, double upper) {
  refuse_nan(lower);
  refuse_nan(upper);
  if (lower == HUGE_VAL) throw_bound_never_met(lower);
  if (upper == -HUGE_VAL) throw_bound_never_met(upper);
}
// The same, and lower <= upper (122 with lower and upper): a row's bounds.
inline void refuse_bounds_never_met(double lower, double upper) {
  refuse_bounds_on_wrong_side(lower, upper);
  if (lower > upper) throw_lower_above_upper(lower, upper);
}
// The bounds a row's terms must meet once its constant moves to the other side (as the files
// write it): lower - constant and upper - constant must not overflow to the side that can never
// hold (519 with that value), as x + 1e308 <= -1e308 would.
inline void refuse_bounds_past_constant(double lower, double upper, double constant) {
  if (lower - constant == HUGE_VAL) throw_bound_never_met(lower - constant);
  if (upper - constant == -HUGE_VAL) throw_bound_never_met(upper - constant);
}
// A new lower bound for a member whose upper bound is `upper`: 505, 519, then 122 (value, upper).
inline void refuse_new_lower_bound(double value, double upper) {
  refuse_nan(value);
  if (value == HUGE_VAL) throw_bound_never_met(value);
  if (value > upper) throw_lower_above_upper(value, upper);
}
// A new upper bound for a member whose lower bound is `lower`: 505, 519, then 119 (value, lower).
inline void refuse_new_upper_bound(double value, double lower) {
  refuse_nan(value);
  if (value == -HUGE_VAL) throw_bound_never_met(value);
  if (lower > value) throw_upper_below_lower(value, lower);
}
// The same for `count` entries of an array; a null array has none.
void refuse_nan(const double* values, std::uint64_t count);
void refuse_non_finite(const double* values, std::uint64_t count);

}  // namespace velorium
