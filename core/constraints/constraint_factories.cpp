// The factories of free constraints from an expression, a sense and a right-hand side.
#include <memory>

#include "core/constraints/constraint_impl.hpp"
#include "core/constraints/free_row.hpp"
#include "core/expressions/expression_views.hpp"
#include "core/expressions/term_rules.hpp"
#include "core/store/row_bounds.hpp"
#include "velorium/velorium.hpp"

namespace velorium::cpp_impl {
namespace {

// A free constraint holding copies of the whole store of `store` (linear and quadratic terms,
// constant, name) and its model; null when there is no store, its terms cannot be read, one of
// them is of a removed variable (the row would lose it), the sense is none of the three, or the
// right-hand side is NaN or infinite on the side that can never hold (as a model refuses them).
IConstraint* free_constraint_from(expr_data* store, constraint_sense sense, double rhs) noexcept {
  if (!store) return nullptr;
  try {
    refuse_removed_variable_terms(store->get_terms(), store->model().get());
    checked_row_bounds(static_cast<int>(sense), rhs);
    auto row = std::make_shared<FreeRow>(store->model(), Constraint(-kVeloriumInf, kVeloriumInf, store->get_terms()));
    apply_sense(row->record, sense, rhs);
    return new ConstraintImpl(std::move(row));
  } catch (...) {
    return nullptr;  // a view of a removed row, or no memory: no object to hold the error
  }
}

}  // namespace
}  // namespace velorium::cpp_impl

velorium::IConstraint* CreateConstraint(velorium::ILinearExpression* expr, velorium::constraint_sense sense,
                                        double rhs) {
  return velorium::cpp_impl::free_constraint_from(velorium::cpp_impl::store_of(expr), sense, rhs);
}

velorium::IConstraint* CreateConstraint(velorium::IQuadExpression* expr, velorium::constraint_sense sense,
                                        double rhs) {
  return velorium::cpp_impl::free_constraint_from(velorium::cpp_impl::store_of(expr), sense, rhs);
}
