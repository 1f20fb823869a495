// The matrix-form face of the model object.
#include <gtest/gtest.h>

#include <cstdint>

#include "model/object/model_test_support.hpp"
#include "support/special_numbers.hpp"

namespace velorium::cpp_impl {
namespace {

using test::kInf;

using ModelMatrixTest = ModelFixture;

// The three types are checked before anything is added. The stray values {3, 9, -4} make the whole
// call fail with 147. The valid list {0, 3, 4} is then taken as continuous, semicontinuous and
// semiinteger for variables 0, 1 and 2.
TEST_F(ModelMatrixTest, AddVariablesTakesTypesOfTheEnumerationOnly) {
  IMatrixModel* matrix = model;
  const double lower = 0.5, upper = 2.5;
  const std::int32_t stray[] = {3, 9, -4};
  // The bound arrays have length 1, so one lower and one upper bound serve all three variables.
  // The types array has length 3, matching the count, so only the type values themselves can cause
  // the refusal.
  matrix->AddVariables(3, &lower, 1, &upper, 1, nullptr, 0, stray, 3);
  expect_failure(model, 147);
  // A refused call adds no variable at all, not even the ones whose type was valid.
  EXPECT_EQ(model->GetVariablesCount(), 0);
  const std::int32_t types[] = {0, 3, 4};
  const double integral = 1.0;
  matrix->AddVariables(3, &integral, 1, &upper, 1, nullptr, 0, types, 3);
  // Here the types are accepted, so the check moves on to the bounds. With lower 1.0 and upper
  // 2.5, the failure that comes back is 114, carrying the upper value.
  expect_failure(model, 114, upper);  // the types are taken: a semi-integer's bound is checked
  // The types array has two entries for three variables, and the call is expected to report 131.
  matrix->AddVariables(3, &lower, 1, &upper, 1, nullptr, 0, types, 2);
  expect_failure(model, 131);
  const double whole = 3.0;
  // The bounds 1.0 and 3.0 are both whole numbers, so all three variables, including the
  // semiinteger one, are accepted.
  matrix->AddVariables(3, &integral, 1, &whole, 1, nullptr, 0, types, 3);
  expect_ok(model);
  ASSERT_EQ(model->GetVariablesCount(), 3);
  EXPECT_EQ(own(model->GetVariable(1))->GetType(), variable_type::semicontinuous);
  EXPECT_EQ(own(model->GetVariable(2))->GetType(), variable_type::semiinteger);
  // No name array was passed, so variable 2 gets the generated name "x#2".
  EXPECT_STREQ(own(model->GetVariable(2))->GetName(), "x#2");
}

// In matrix calls, a failure is stored on the model. Row-adding calls also return -1 on failure,
// and the index of the new row on success.
TEST_F(ModelMatrixTest, FailuresAreStoredAndRowsReportMinusOne) {
  IMatrixModel* matrix = model;
  const double lower[] = {0.0, 5.0}, upper[] = {1.0, 1.0};
  const std::int32_t type = 0;
  // The arrays have length 2, so the second variable gets lower 5.0 over upper 1.0. The call fails
  // with 115, carrying 1.0 and 5.0, and adds neither variable.
  matrix->AddVariables(2, lower, 2, upper, 2, nullptr, 0, &type, 1);
  expect_failure(model, 115, 1.0, 5.0);
  EXPECT_EQ(model->GetVariablesCount(), 0);

  // With lengths of 1, both variables get the bounds [0, 1].
  matrix->AddVariables(2, lower, 1, upper, 1, nullptr, 0, &type, 1);
  expect_ok(model);
  const double values[] = {1.0, 1.0};
  const std::int32_t positions[] = {0, 2};
  // The model has columns 0 and 1 only, so position 2 does not exist. The call returns -1 and
  // reports 110 with that position.
  EXPECT_EQ(matrix->AddConstraintLinearSparse(values, positions, 2, constraint_sense::less_equal, 1.0), -1);
  expect_failure(model, 110, 2);
  // Taking only the first entry gives a valid row, which becomes row 0.
  EXPECT_EQ(matrix->AddConstraintLinearSparse(values, positions, 1, constraint_sense::less_equal, 1.0), 0);
  expect_ok(model);
  const double q3[] = {1, 0, 0};
  // A 3-by-1 matrix does not fit two variables, so the call reports 133.
  EXPECT_EQ(matrix->AddConstraint(q3, 3, 1, nullptr, 0, constraint_sense::equal, 0.0), -1);
  expect_failure(model, 133);
  const double q4[] = {1, 0, 0, 1};
  // The sparse form is given null columns and starts, so the call reports 154.
  EXPECT_EQ(matrix->AddConstraintSparse(q4, nullptr, nullptr, 2, 2, nullptr, 0, constraint_sense::equal, 0.0), -1);
  expect_failure(model, 154);
  // Neither refused call added a row; only row 0 exists.
  EXPECT_EQ(model->GetConstraintsCount(), 1);
  EXPECT_FALSE(model->IsNonlinear());
  // The 2-by-2 identity quadratic becomes row 1 and makes the model nonlinear.
  EXPECT_EQ(matrix->AddConstraint(q4, 2, 2, nullptr, 0, constraint_sense::greater_equal, 1.0), 1);
  EXPECT_TRUE(model->IsNonlinear());
  // A greater_equal sense sets only the lower side of the row; the upper side stays infinite.
  EXPECT_EQ(store().model->rows[1].upper, kInf);
}

TEST_F(ModelMatrixTest, ObjectiveFromArraysKeepsOffsetAndName) {
  IMatrixModel* matrix = model;
  const double zero = 0.0, ten = 10.0;
  const std::int32_t type = 0;
  matrix->AddVariables(2, &zero, 1, &ten, 1, nullptr, 0, &type, 1);
  // The offset and the objective name are set before SetObjective, which must keep both.
  model->SetObjectiveOffset(3.0);
  store().set_objective_name("cost");
  const double q[] = {2.0, 0.0, 0.0, 0.0};
  const double c[] = {0.0, 4.0};
  // The dense Q is diag(2, 0), c is {0, 4}, and the sense is maximize.
  matrix->SetObjective(q, 2, 2, c, 2, objective_sense::maximize);
  expect_ok(model);
  EXPECT_EQ(model->GetObjectiveSense(), objective_sense::maximize);
  EXPECT_TRUE(model->IsNonlinear());
  // This is a reference into the store, so the checks below see the later calls too.
  const Expression& objective = store().model->objective;
  // The offset of 3.0 survives SetObjective as the objective constant.
  EXPECT_EQ(objective.constant, 3.0);
  ASSERT_EQ(objective.quadratic_terms.size(), 1u);
  // The stored coefficient is half the matrix entry: Q[0][0] = 2.0 becomes 1.0.
  EXPECT_EQ(objective.quadratic_terms[0].coefficient, 1.0);
  // The zero entry c[0] gives no term, so only 4 on variable 1 is stored.
  ASSERT_EQ(objective.linear_terms.size(), 1u);

  // A rejected call leaves the objective, its sense included, as it was.
  const double q9[9] = {};
  // A 3-by-3 matrix for two variables fails with 134.
  matrix->SetObjective(q9, 3, 3, nullptr, 0, objective_sense::minimize);
  expect_failure(model, 134);
  EXPECT_EQ(model->GetObjectiveSense(), objective_sense::maximize);
  EXPECT_EQ(objective.quadratic_terms.size(), 1u);
  EXPECT_EQ(objective.linear_terms.size(), 1u);

  const double values[] = {6.0};
  const std::int32_t columns[] = {1};
  // Starts {0, 0, 1} leave row 0 empty and give row 1 entry 0, which is column 1 with value 6.
  // Halved, that becomes the term (1, 1) with coefficient 3.0.
  const std::int32_t starts[] = {0, 0, 1};
  matrix->SetObjectiveSparse(values, columns, starts, 2, 2, nullptr, 0, objective_sense::minimize);
  expect_ok(model);
  ASSERT_EQ(objective.quadratic_terms.size(), 1u);
  EXPECT_EQ(objective.quadratic_terms[0].variable1, 1);
  EXPECT_EQ(objective.quadratic_terms[0].coefficient, 3.0);
  // Passing null c with length 0 clears the old linear term instead of keeping it.
  EXPECT_TRUE(objective.linear_terms.empty());
}

}  // namespace
}  // namespace velorium::cpp_impl
