/*
 * Out-of-line throwers for the inline checks, and the array forms of the NaN and finiteness
 * checks.
 */
#include "core/base/number_checks.hpp"

#include "core/base/catalogue_error.hpp"

namespace velorium {

void throw_non_finite_value() { throw_catalogue_error(kNonFiniteValueMessage); }

void throw_bound_never_met(double bound) { throw_catalogue_error(kBoundNeverMetMessage, bound); }

// 122 carries lower, then upper; 119 carries the new upper, then the lower, in the order the
// callers pass them.
void throw_lower_above_upper(double lower, double upper) { throw_catalogue_error(122, lower, upper); }

void throw_upper_below_lower(double upper, double lower) { throw_catalogue_error(119, upper, lower); }

// Stops at the first refused entry; a null array passes whatever count it comes with.
void refuse_nan(const double* values, std::uint64_t count) {
  if (values == nullptr) return;
  for (std::uint64_t k = 0; k < count; ++k) refuse_nan(values[k]);
}

void refuse_non_finite(const double* values, std::uint64_t count) {
  if (values == nullptr) return;
  for (std::uint64_t k = 0; k < count; ++k) refuse_non_finite(values[k]);
}

}  // namespace velorium
