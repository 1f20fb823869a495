#include "python/wrappers/constraint.hpp"

#include <cmath>
#include <string>

#include "core/text/message_catalogue.hpp"
#include "core/text/text_utils.hpp"
#include "python/wrappers/expression_arithmetic.hpp"

namespace velorium {

namespace {

constexpr int kBoundNeverMet = 519;

// The factory gives no constraint, and no reason, for a right-hand side that no value meets
// ("<= -inf", ">= inf", "== inf"); the reason is the library's own text.
double right_hand_side_met(constraint_sense sense, double rhs) {
  const bool never = (rhs == -HUGE_VAL && sense != constraint_sense::greater_equal) ||
                     (rhs == HUGE_VAL && sense != constraint_sense::less_equal);
  if (never) throw velorium_exception(-1, formatString(get_message(kBoundNeverMet), rhs).c_str());
  return rhs;
}

// The factory gives no reason either for an expression it refuses: a term of a removed
// variable (the row would lose it), a view of a removed row. A sum of the expression refuses
// them with the library's reason; anything else keeps the general text.
LinearExpression empty_like(const LinearExpression&) { return new_linear_expression(); }
QuadExpression empty_like(const QuadExpression&) { return new_quad_expression(); }

template <class Expression>
SharedInterface<IConstraint> constraint_of(const Expression& expression, constraint_sense sense, double rhs) {
  IConstraint* raw = CreateConstraint(expression.get_interface(), sense, right_hand_side_met(sense, rhs));
  if (!raw) empty_like(expression).add_expression(expression, 1.0);
  return created_constraint(raw);
}

}  // namespace

// The free constraint holds a copy of the expression's terms, and so reaches their model.
Constraint::Constraint(const LinearExpression& expression, constraint_sense sense, double rhs)
    : InterfaceValue(constraint_of(expression, sense, rhs), reached_model(expression.use())) {
  check();
}

Constraint::Constraint(const QuadExpression& expression, constraint_sense sense, double rhs)
    : InterfaceValue(constraint_of(expression, sense, rhs), reached_model(expression.use())) {
  check();
}

LinearExpression Constraint::get_linear_expression() const {
  return call_adopt<LinearExpression>(&IConstraint::GetLinearExpression);
}

QuadExpression Constraint::get_quad_expression() const {
  return call_adopt<QuadExpression>(&IConstraint::GetQuadExpression);
}

void Constraint::set_upper_bound(double value) { call(&IConstraint::SetUpperBound, value); }
double Constraint::get_upper_bound() const { return call(&IConstraint::GetUpperBound); }
void Constraint::set_lower_bound(double value) { call(&IConstraint::SetLowerBound, value); }
double Constraint::get_lower_bound() const { return call(&IConstraint::GetLowerBound); }
double Constraint::get_range() const { return call(&IConstraint::GetRange); }
void Constraint::set_range(double range) { call(&IConstraint::SetRange, range); }
void Constraint::remove() { call(&IConstraint::Remove); }
const char* Constraint::get_name() const { return call(&IConstraint::GetName); }
void Constraint::set_name(const char* name) { call(&IConstraint::SetName, name); }

}  // namespace velorium
