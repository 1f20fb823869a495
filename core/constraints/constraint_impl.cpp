/*
 * Implements the constraint handle over a model row reached by index through its store, or over a
 * free record shared with its views. Each method runs its body through guarded, with the value to
 * return on failure. It calls resolve_row first, so a removed or invalid row fails before anything
 * else. Remove copies a model row into a free record, and the handle's later changes stay with
 * that copy.
 */
#include "core/constraints/constraint_impl.hpp"

#include <cmath>
#include <utility>

#include "core/base/catalogue_error.hpp"
#include "core/base/kernel.hpp"
#include "core/base/number_checks.hpp"
#include "core/expressions/expr_data.hpp"
#include "core/expressions/expression_names.hpp"
#include "core/expressions/expression_views.hpp"
#include "core/store/model_builder.hpp"

namespace velorium::cpp_impl {

// On 64-bit builds the handle must stay 72 bytes, the size its memory is laid out for, so a new
// field fails this check.
static_assert(sizeof(void*) != 8 || sizeof(ConstraintImpl) == 72, "the size the handles' memory is laid out for");

namespace {

bool infinite(double bound) noexcept { return std::fabs(bound) == kVeloriumInf; }

}  // namespace

void apply_sense(Constraint& row, constraint_sense sense, double rhs) noexcept {
  switch (sense) {
    case constraint_sense::equal:
      row.lower = rhs;
      row.upper = rhs;
      break;
    case constraint_sense::less_equal:
      row.upper = rhs;
      break;
    case constraint_sense::greater_equal:
      row.lower = rhs;
      break;
  }
}

ConstraintImpl::ConstraintImpl(std::shared_ptr<ModelBuilder> model, std::int32_t row_index) noexcept
    : row_index_(row_index), model_(std::move(model)) {}

ConstraintImpl::ConstraintImpl(std::shared_ptr<FreeRow> row) noexcept : free_data_(std::move(row)) {}

ConstraintImpl::~ConstraintImpl() = default;

ModelUseFlag* ConstraintImpl::use_flag() const noexcept {
  const std::shared_ptr<ModelBuilder>& store = model();
  return store ? store->use_flag() : nullptr;
}

Constraint& ConstraintImpl::resolve_row() {
  if (free_data_) return free_data_->record;
  return model_->row_record(row_index_);
}

std::shared_ptr<expr_data> ConstraintImpl::view_store() {
  if (!free_data_) return expr_data::make_row_view(model_, row_index_);
  return expr_data::make_free_row_view(free_data_);
}

void ConstraintImpl::Remove() {
  guarded([&] {
    // A free constraint, including a row this handle already removed, has nothing to remove.
    if (free_data_) return;
    // The copy is made while the row is still in the store, since after remove_row it could no
    // longer be read.
    auto snapshot = std::make_shared<FreeRow>(model_, resolve_row());
    model_->remove_row(row_index_);
    // From here on the handle shows its copy; changes no longer reach the model.
    free_data_ = std::move(snapshot);
    row_index_ = -1;
  });
}

ILinearExpression* ConstraintImpl::GetLinearExpression() {
  return guarded(static_cast<ILinearExpression*>(nullptr), [&] {
    // Resolved first so that a removed or invalid row throws before a view is made of it.
    resolve_row();
    return make_linear_view(view_store());
  });
}

IQuadExpression* ConstraintImpl::GetQuadExpression() {
  return guarded(static_cast<IQuadExpression*>(nullptr), [&] {
    resolve_row();
    return make_quadratic_view(view_store());
  });
}

// A row's bounds follow a variable's rules: a bound pair that no value meets would be written
// as another, feasible row (MPS has no way to write lower > upper).
void ConstraintImpl::SetUpperBound(double value) {
  guarded([&] {
    refuse_nan(value);
    Constraint& row = resolve_row();
    refuse_new_upper_bound(value, row.lower);
    // Uses the row's current constant: with constant 1e308, an upper bound of -1e308 gives -1e308
    // - 1e308 = -infinity and fails with 519.
    refuse_bounds_past_constant(row.lower, value, row.expression.constant);
    row.upper = value;
  });
}

double ConstraintImpl::GetUpperBound() {
  return guarded(0.0, [&] { return resolve_row().upper; });
}

void ConstraintImpl::SetLowerBound(double value) {
  guarded([&] {
    refuse_nan(value);
    Constraint& row = resolve_row();
    refuse_new_lower_bound(value, row.upper);
    refuse_bounds_past_constant(value, row.upper, row.expression.constant);
    row.lower = value;
  });
}

double ConstraintImpl::GetLowerBound() {
  return guarded(0.0, [&] { return resolve_row().lower; });
}

double ConstraintImpl::GetRange() {
  return guarded(kVeloriumInf, [&] {
    const Constraint& row = resolve_row();
    // Lower 2 and upper 5 give 3; either bound missing gives infinity.
    return row.upper - row.lower;
  });
}

void ConstraintImpl::SetRange(double range) {
  guarded([&] {
    refuse_nan(range);
    Constraint& row = resolve_row();
    const double lower = row.lower;
    const double upper = row.upper;
    // Both bounds missing leaves nothing to anchor the range to: message 112.
    if (infinite(lower) && infinite(upper)) throw_catalogue_error(112);
    // For example, with upper 10: range 4 gives [6, 10], range -4 gives [10, 14], and range 0
    // gives the equality 10.
    if (infinite(lower)) {
      // Anchored at the upper bound: the range lies below it, or above it when negative.
      if (range > 0) {
        row.lower = upper - range;
      } else {
        row.lower = upper;
        row.upper = upper - range;
      }
    } else if (range > 0) {
      // Anchored at the lower bound: the range lies above it, or below it when not positive.
      row.upper = lower + range;
    } else {
      // For example, with lower 2: range 3 gives [2, 5], range -3 gives [-1, 2], and range 0 gives
      // [2, 2]; a finite lower bound anchors even when the upper one is finite too.
      row.lower = lower + range;
      row.upper = lower;
    }
  });
}

const char* ConstraintImpl::GetName() {
  return guarded(static_cast<const char*>(nullptr), [&] {
    // Names live in the process-wide pool, so without the core object this fails with the kernel
    // init text.
    require_kernel();
    resolve_row();
    return expression_name(*view_store());
  });
}

void ConstraintImpl::SetName(const char* name) {
  guarded([&] {
    require_kernel();
    resolve_row();
    set_expression_name(*view_store(), name);
  });
}

}  // namespace velorium::cpp_impl
