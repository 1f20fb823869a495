// The value classes over the library's objects: one shared library object per set of copies,
// released once, and the error check after every call.
#include <gtest/gtest.h>

#include "core/text/message_catalogue.hpp"
#include "python/wrappers/model.hpp"
#include "python/wrappers/solve_result.hpp"
#include "support/recording_objects.hpp"
#include "tests/python/failure_text.hpp"
#include "tests/python/fake_library_objects.hpp"
#include "tests/python/model_fixture.hpp"

namespace velorium::test {
namespace {

TEST(WrapperValues, CopiesShareOneObjectReleasedOnceWhenTheLastGoes) {
  // The fake counts its releases, so each test can check that a holder let go of it exactly once.
  FakeVariable object;
  {
    Variable first = adopt<Variable>(&object);
    {
      // Copies join the same holders rather than making new objects, so the rename through second
      // is read back through first and third.
      Variable second = first;
      const Variable third = second;  // a copy of a copy joins the same holders
      second.set_name("renamed");
      EXPECT_STREQ(first.get_name(), "renamed");
      EXPECT_STREQ(third.get_name(), "renamed");
    }
    // second and third are gone but first still holds the object, so it is not released yet.
    EXPECT_EQ(object.releases, 0);
  }
  // The last holder leaving releases the object exactly once.
  EXPECT_EQ(object.releases, 1);
}

TEST(WrapperValues, MovesAndAssignmentsReleaseEveryObjectOnce) {
  FakeVariable a;
  FakeVariable b;
  {
    Variable sole = adopt<Variable>(&a);
    // A move hands over the object without a release and leaves the source empty, as the next two
    // checks show.
    const Variable moved = std::move(sole);
    EXPECT_EQ(moved.raw_interface(), &a);
    EXPECT_EQ(sole.raw_interface(), nullptr);
    Variable other = adopt<Variable>(&b);
    Variable copy = other;
    // other now shares a; b is still held by copy, so it is not released.
    other = moved;  // b keeps its other holder
    EXPECT_EQ(b.releases, 0);
    Variable& alias = other;
    // Assigning a value to itself through an alias must neither release the object nor lose it; a
    // is still counted once at the end.
    other = alias;
    // copy was b's last holder, so b is released here, once.
    copy = Variable();
    EXPECT_EQ(b.releases, 1);
    const Variable empty;
    // Copying an empty value gives another empty value and touches no object.
    const Variable copy_of_empty = empty;
    EXPECT_EQ(copy_of_empty.raw_interface(), nullptr);
  }
  // a was held by both moved and other, yet leaving the scope releases it only once.
  EXPECT_EQ(a.releases, 1);
  EXPECT_EQ(b.releases, 1);
}

TEST(WrapperValues, ErrorCheckCarriesTheObjectsCodeAndText) {
  FakeVariable object;
  Variable variable = adopt<Variable>(&object);
  // After a call the wrapper reads the object's error code and text and raises them as "code
  // text", here "-7 " followed by the object's text.
  object.error_code = -7;
  object.error_text = "Переменная удалена";
  EXPECT_EQ(failure_of([&] { variable.get_lower_bound(); }), "-7 Переменная удалена");
  // A null object is refused when adopted, with code -1 and catalogue message 459.
  EXPECT_EQ(failure_of([&] { adopt_checked<Variable>(nullptr); }), std::string("-1 ") + get_message(459));
  // A default-constructed value gives the same failure on any call, not a null access.
  EXPECT_EQ(failure_of([&] { Variable().get_type(); }), std::string("-1 ") + get_message(459));
}

using ModelValues = ModelFixture;

TEST_F(ModelValues, AFailedCallRaisesTheLibrarysTextAndLeavesTheValueUsable) {
  // The library's own message texts are raised as they come, after the code -1.
  EXPECT_EQ(failure_of([&] { model.get_variable("nope"); }), "-1 Переменная с именем [nope] отсутствует");
  EXPECT_EQ(failure_of([&] { model.get_int_param("nope"); }), "-1 Ошибка получения параметра [nope]");
  EXPECT_EQ(failure_of([&] { model.set_int_param("remote_timeout", 5); }),
            "-1 Ошибка изменения параметра [remote_timeout] - allowed: integers from 10 to 600");
  // Each failed call left the model usable, with its three variables intact.
  EXPECT_EQ(model.get_variables_count(), 3);
  // A remote solve whose temporary folder does not exist fails before anything is sent.
  model.set_string_param("temp_folder_path", "/nonexistent/velorium");
  // Only the "-1 " code is checked, since the rest of the message depends on the path.
  EXPECT_EQ(failure_of([&] { model.solve_remote_async(""); }).substr(0, 3), "-1 ");
}

TEST_F(ModelValues, EachGetterCallGivesItsOwnObjectForTheSameMember) {
  // A getter by index and one by name give different objects for the same variable.
  Variable first = model.get_variable(0);
  Variable second = model.get_variable("x");
  EXPECT_NE(first.get_interface(), second.get_interface());
  second.set_upper_bound(4.0);
  // Both objects stand for one variable, so a bound set through one is read through the other.
  EXPECT_EQ(first.get_upper_bound(), 4.0);
}

TEST_F(ModelValues, NamesAndTextsWithoutAValueAreEmpty) {
  // A model without a name reports an empty string, not a failure.
  EXPECT_STREQ(Model().get_name(), "");
  EXPECT_STREQ(Model("plant").get_name(), "plant");
  EXPECT_EQ(model.get_calc_uid(), "");
  model.set_string_param("log_file", "");
  // A parameter set to an empty text reads back as an empty string.
  EXPECT_EQ(model.get_string_param("log_file"), "");
}

TEST_F(ModelValues, EmptyCountsTheTermsOfItsOwnViewOnly) {
  LinearExpression constant_only = linear(0.0, 0.0, 5.0);
  // empty() counts only terms of its own view's kind: a constant alone does not make the
  // expression non-empty.
  EXPECT_TRUE(constant_only.empty());
  QuadExpression quadratic = adopt<QuadExpression>(CreateQuadExpression());
  quadratic.add_expression(linear(1.0, 2.0, 0.0), 1.0);
  // The two terms added are linear, so the quad view is still empty while the linear view of the
  // same store counts them.
  EXPECT_TRUE(quadratic.empty());
  EXPECT_EQ(quadratic.get_linear_part().get_terms_count(), 2);
  quadratic.add_term(x, y, 3.0);
  EXPECT_FALSE(quadratic.empty());
  // The quadratic term is reached through two views in turn, showing both views share one store.
  EXPECT_EQ(quadratic.get_linear_part().get_quad_part().get_terms_count(), 1);
}

TEST_F(ModelValues, ACopyIsIndependent) {
  LinearExpression original = linear(1.0, 2.0, 3.0);
  // copy() makes a new store, unlike assignment, which shares the store between the values.
  LinearExpression copy = original.copy();
  copy.add_term(z, 1.0);
  copy.set_constant(0.0);
  EXPECT_EQ(original.get_terms_count(), 2);
  EXPECT_EQ(original.get_constant(), 3.0);
}

TEST_F(ModelValues, AConstraintOfTwoSidesHoldsTheirDifferenceAndLeavesThemAlone) {
  LinearExpression lhs = linear(3.0, 1.0, 4.0);
  LinearExpression rhs = linear(1.0, 1.0, 1.0);
  // lhs - rhs = (3-1)x + (1-1)y + (4-1) = 2x + 3; the zero y term is dropped and the right side's
  // bound becomes 0.
  Constraint row = model.add_constraint(lhs, constraint_sense::less_equal, rhs, "r");
  LinearExpression stored = row.get_linear_expression();
  ASSERT_EQ(stored.get_terms_count(), 1);
  EXPECT_STREQ(stored.get_term_variable(0).get_name(), "x");
  EXPECT_EQ(stored.get_term_coeff(0), 2.0);
  EXPECT_EQ(stored.get_constant(), 3.0);
  EXPECT_EQ(row.get_upper_bound(), 0.0);
  // Both sides are left as they were.
  EXPECT_EQ(lhs.get_terms_count(), 2);
  EXPECT_EQ(lhs.get_constant(), 4.0);
  EXPECT_EQ(rhs.get_constant(), 1.0);
}

TEST_F(ModelValues, AConstraintNeedsATermOfEitherKind) {
  // The failure every overload below must raise for an expression with no term of either kind:
  // code -1, then catalogue message 155.
  const std::string empty = std::string("-1 ") + get_message(155);
  LinearExpression constant_only = linear(0.0, 0.0, 5.0);
  EXPECT_EQ(failure_of([&] { model.add_constraint(constant_only, constraint_sense::equal, 1.0, "e"); }), empty);
  EXPECT_EQ(failure_of([&] { model.add_constraint(constant_only, 0.0, 1.0, "e"); }), empty);
  EXPECT_EQ(failure_of([&] { model.add_constraint(constant_only, constraint_sense::equal, linear(0, 0, 1), "e"); }),
            empty);
  const QuadExpression no_terms = adopt<QuadExpression>(CreateQuadExpression());
  EXPECT_EQ(failure_of([&] { model.add_constraint(no_terms, constraint_sense::equal, 1.0, "e"); }), empty);
  EXPECT_EQ(failure_of([&] { model.add_constraint(Constraint(constant_only, constraint_sense::equal, 1.0), "e"); }),
            empty);
  // None of the refused calls left a row behind.
  EXPECT_EQ(model.get_constraints_count(), 0);

  // Quadratic terms behind a linear view, linear terms behind a quadratic one: rows.
  QuadExpression product = adopt<QuadExpression>(CreateQuadExpression());
  product.add_term(x, y, 1.0);
  // A quadratic term behind a linear view still counts as a term; the stored row keeps it as
  // quadratic, as the last check reads.
  model.add_constraint(product.get_linear_part(), constraint_sense::less_equal, 4.0, "p");
  QuadExpression linear_only = adopt<QuadExpression>(CreateQuadExpression());
  linear_only.add_expression(linear(1.0, 0.0, 0.0), 1.0);
  // Linear terms behind a quadratic view also make a valid row.
  model.add_constraint(linear_only, 0.0, 4.0, "l");
  EXPECT_EQ(model.get_constraints_count(), 2);
  EXPECT_EQ(model.get_constraint("p").get_quad_expression().get_terms_count(), 1);
}

TEST_F(ModelValues, TheObjectiveOfAVariableIsThatVariableOnce) {
  model.set_objective(linear(2.0, 3.0, 7.0), objective_sense::minimize);
  // Setting a variable replaces the earlier objective entirely: one term of coefficient 1, no
  // constant.
  model.set_objective(y, objective_sense::maximize);
  const LinearExpression objective = model.get_objective();
  ASSERT_EQ(objective.get_terms_count(), 1);
  EXPECT_STREQ(objective.get_term_variable(0).get_name(), "y");
  EXPECT_EQ(objective.get_term_coeff(0), 1.0);
  EXPECT_EQ(objective.get_constant(), 0.0);
  EXPECT_EQ(model.get_objective_sense(), objective_sense::maximize);
}

TEST_F(ModelValues, ObjectsTheLibraryCannotMakeAreRefused) {
  RecordingLinearExpression foreign;
  // A linear expression the library did not make; wrapping it leaves the recording object in place
  // of a library one.
  LinearExpression foreign_value(make_interface_ptr<ILinearExpression>(&foreign));  // its Release only records
  // The factory gives no reason; a sum of the expression tells it.
  EXPECT_EQ(failure_of([&] { Constraint(foreign_value, constraint_sense::equal, 1.0); }),
            std::string("-1 ") + get_message(391));

  Model other;
  Variable w = other.add_variable(0.0, 1.0, 0.0, variable_type::continuous, "w");
  GeneralExpression leaf = make_general_expression(x.get_interface());
  // The leaf holds x of the fixture model while w belongs to `other`, so the factory makes no
  // constraint.
  EXPECT_EQ(failure_of([&] { GeneralConstraint(leaf, w, "g"); }), "-1 Невозможно создать ограничение");

  // A node type that takes no children of this kind gives no node.
  EXPECT_EQ(failure_of([&] { GeneralExpression(CreateGeneralExpression(gen_expr_type::minus)); }),
            std::string("-1 ") + get_message(459));
}

// The factory gives null for an expression with a term of a removed variable, or of a
// cleared model; the constraint says which, as a sum of the expression would.
TEST_F(ModelValues, AConstraintOverATermOfARemovedVariableSaysWhy) {
  // Both expressions are built while y exists; e holds a term of y through linear(1, 2, 3), and q
  // does too.
  const LinearExpression e = linear(1.0, 2.0, 3.0);
  QuadExpression q = adopt<QuadExpression>(CreateQuadExpression());
  q.add_term(y, z, 1.0);
  model.remove(y);
  // After the removal both the linear and the quadratic expression fail with message 406, the same
  // text a sum would raise.
  EXPECT_EQ(failure_of([&] { Constraint(e, constraint_sense::less_equal, 1.0); }),
            std::string("-1 ") + get_message(406));
  EXPECT_EQ(failure_of([&] { Constraint(q, constraint_sense::less_equal, 1.0); }),
            std::string("-1 ") + get_message(406));
  model.clear();
  // After a clear the failure names the object's index instead.
  EXPECT_EQ(failure_of([&] { Constraint(e, constraint_sense::less_equal, 1.0); }), "-1 Объект с индексом [0] удален");
}

TEST_F(ModelValues, GeneralConstraintsHandOutViewsOfTheirTree) {
  GeneralExpression sum(CreateGeneralExpression(gen_expr_type::plus));
  sum.add_expr(make_general_expression(x.get_interface()));
  GeneralConstraint stored = model.add_general_constraint(sum, z, "g");
  // The returned expression is a view of the stored tree, so the child added through it is seen on
  // the next read.
  GeneralExpression view = stored.get_expression();
  view.add_expr(make_general_expression(2.0));
  EXPECT_EQ(stored.get_expression().get_expr_count(), 2);
  EXPECT_STREQ(stored.get_variable().get_name(), "z");
  // An index past the children fails with code -1; only that prefix is checked.
  EXPECT_EQ(failure_of([&] { view.get_expr(5); }).substr(0, 3), "-1 ");
}

TEST_F(ModelValues, TheMatrixFaceIsReachedAcrossTheLibraryBoundary) {
  MatrixModel matrix;
  for (const char* name : {"a", "b"}) matrix.add_variable(0.0, 1.0, 0.0, variable_type::continuous, name);
  const double q[] = {2.0, 0.0, 0.0, 4.0};
  const double c[] = {1.0, -1.0};
  matrix.set_objective(q, 2, 2, c, 2, objective_sense::maximize);
  // The linear view of the objective counts the two entries of c.
  EXPECT_EQ(matrix.get_objective().get_terms_count(), 2);
  EXPECT_EQ(matrix.get_objective_sense(), objective_sense::maximize);
  // A row with no quadratic matrix, only the linear coefficients c.
  matrix.add_constraint(nullptr, 0, 0, c, 2, constraint_sense::less_equal, 1.0);
  EXPECT_EQ(matrix.get_constraints_count(), 1);
  // A 1 by 4 matrix does not fit a model of two variables, so the call fails with code -1.
  EXPECT_EQ(failure_of([&] { matrix.set_objective(q, 1, 4, nullptr, 0, objective_sense::minimize); }).substr(0, 3),
            "-1 ");
  matrix.clear();
  // clear removes the variables along with the rows and objective set above.
  EXPECT_EQ(matrix.get_variables_count(), 0);
}

}  // namespace
}  // namespace velorium::test
