// The bounds of a row given as (sense, right-hand side).
#pragma once

#include <limits>

#include "core/base/enumeration_checks.hpp"
#include "core/base/number_checks.hpp"

namespace velorium::cpp_impl {

struct RowBounds {
  double lower;
  double upper;
};

// equal (0): rhs to rhs; less_equal (1): -infinity to rhs; greater_equal (2): rhs to
// +infinity; any other value: 0 to 0.
constexpr RowBounds row_bounds_of_sense(int sense, double rhs) noexcept {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  switch (sense) {
    case 0:
      return {rhs, rhs};
    case 1:
      return {-kInfinity, rhs};
    case 2:
      return {rhs, kInfinity};
    default:
      return {0.0, 0.0};
  }
}

// The same for a sense of the three (else 152) and a right-hand side that some value meets:
// not NaN (505), and not infinite on the side that can never hold (519: "<= -inf", ">= +inf",
// "= inf" either way). Both faces of the library come through here, so that a stray
// enumeration value is refused alike.
inline RowBounds checked_row_bounds(int sense, double rhs) {
  refuse_nan(rhs);  // whatever the sense
  const RowBounds bounds = row_bounds_of_sense(checked_constraint_sense(sense), rhs);
  refuse_bounds_on_wrong_side(bounds.lower, bounds.upper);
  return bounds;
}

}  // namespace velorium::cpp_impl
