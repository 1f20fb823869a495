// The linear face of a free expression: term rules, positions, errors and the quadratic part
// it carries along.
#include <gtest/gtest.h>

#include <cstring>

#include "core/expressions/linear_expression_impl.hpp"
#include "support/expression_fixture.hpp"
#include "support/kernel_absence.hpp"

namespace velorium::test {
namespace {

using LinearExpressionTest = ExpressionFixture;

// A new linear expression has no terms and a zero constant. Its name is null, not an empty string,
// and its error text is empty.
TEST_F(LinearExpressionTest, NewExpressionIsEmptyAndNamelessWithoutError) {
  ILinearExpression* e = linear();
  EXPECT_EQ(e->GetTermsCount(), 0);
  EXPECT_EQ(e->GetConstant(), 0.0);
  EXPECT_EQ(e->GetName(), nullptr);
  EXPECT_TRUE(ok(e));
  EXPECT_STREQ(e->GetErrorText(), "");
}

// A position outside 0..count-1 makes every position accessor and mutator fail with 404 and that
// position. Getters then return neutral values: -1 for an index, 0.0 for a coefficient, null for a
// variable. GetErrorCode reads -1 while the text names the position.
TEST_F(LinearExpressionTest, BadPositionGivesMessage404InRussianAndNeutralValues) {
  ILinearExpression* e = linear();
  e->AddTerm(x, 1.0);
  e->AddTerm(y, 2.0);
  EXPECT_EQ(e->GetTermVariableIndex(5), -1);
  EXPECT_STREQ(e->GetErrorText(), "Неверный индекс выражения [5]");
  EXPECT_EQ(e->GetErrorCode(), -1);
  EXPECT_EQ(e->GetTermCoeff(-1), 0.0);
  EXPECT_TRUE(failed(e, 404, -1));
  EXPECT_EQ(e->GetTermVariable(2), nullptr);
  EXPECT_TRUE(failed(e, 404, 2));
  // A refused set or remove must leave both terms in place, as the count check below confirms.
  e->SetTermCoeff(2, 7.0);
  EXPECT_TRUE(failed(e, 404, 2));
  e->RemoveTerm(2);
  EXPECT_TRUE(failed(e, 404, 2));
  EXPECT_EQ(e->GetTermsCount(), 2);  // the next successful operation clears the error
  EXPECT_TRUE(ok(e));
}

// Each row: coefficients added one after the other to x; the coefficient x ends with, or
// none when x has no term.
struct TermRuleCase {
  // Label streamed with each failed assertion so the row can be told apart.
  const char* what;
  std::vector<double> additions;
  bool has_term;
  double coefficient;
};

// The tolerance applies to the result of an addition. A term whose sum is below it is dropped, one
// at exactly 1e-14 is kept, and a kept term holds the plain double sum, so 1.0 + 1e-15 is not
// rounded back to 1.0.
TEST_F(LinearExpressionTest, TermRulesAroundTheTolerance) {
  const TermRuleCase cases[] = {
      {"sum to zero", {2.0, -2.0}, false, 0.0},
      {"new negligible term", {1e-15}, false, 0.0},
      {"new term at the tolerance", {1e-14}, true, 1e-14},
      {"zero adds nothing", {0.0}, false, 0.0},
      {"sum below the tolerance", {1.0, -1.0 + 1e-15}, false, 0.0},
      {"sum above the tolerance", {1.0, -1.0 + 1e-13}, true, 1.0 + (-1.0 + 1e-13)},
      {"negligible addition to a term", {1.0, 1e-15}, true, 1.0 + 1e-15},
  };
  for (const TermRuleCase& c : cases) {
    ILinearExpression* e = linear();
    for (double addition : c.additions) {
      e->AddTerm(x, addition);
      // ASSERT inside the loop ends the whole test, not just this row, on the first refused
      // addition.
      ASSERT_TRUE(ok(e)) << c.what;
    }
    ASSERT_EQ(e->GetTermsCount(), c.has_term ? 1 : 0) << c.what;
    // Exact equality holds because each expected value repeats the row's additions in the same
    // order.
    if (c.has_term) EXPECT_EQ(e->GetTermCoeff(0), c.coefficient) << c.what;
  }
}

// SetTermCoeff skips the tolerance: 0.0 and 1e-20 are stored as given and the term stays. Only a
// later AddTerm applies the rule again, so 1e-20 + (-1e-20) = 0 removes it.
TEST_F(LinearExpressionTest, SetTermCoeffStoresExactlyAndZeroKeepsTheTerm) {
  ILinearExpression* e = linear();
  e->AddTerm(x, 3.0);
  e->SetTermCoeff(0, 0.0);
  ASSERT_EQ(e->GetTermsCount(), 1);
  // Adding 0.0 changes nothing: the zero term survives even though its value is below the
  // tolerance.
  e->AddTerm(x, 0.0);
  EXPECT_EQ(e->GetTermsCount(), 1);
  e->SetTermCoeff(0, 1e-20);
  EXPECT_EQ(e->GetTermCoeff(0), 1e-20);
  e->AddTerm(x, -1e-20);
  EXPECT_EQ(e->GetTermsCount(), 0);
}

// Removal moves the last term into the freed position instead of shifting: x, y, z without
// position 0 becomes z, y.
TEST_F(LinearExpressionTest, RemovingATermMovesTheLastIntoItsPosition) {
  ILinearExpression* e = linear();
  e->AddTerm(x, 1.0);
  e->AddTerm(y, 2.0);
  e->AddTerm(z, 3.0);
  e->RemoveTerm(0);
  ASSERT_EQ(e->GetTermsCount(), 2);
  EXPECT_EQ(e->GetTermVariableIndex(0), 2);
  EXPECT_EQ(e->GetTermVariableIndex(1), 1);
  // The look-up from variable to position must follow the move, otherwise z would get a second
  // term.
  e->AddTerm(z, 1.0);  // the moved term is still found
  EXPECT_EQ(e->GetTermsCount(), 2);
  EXPECT_EQ(e->GetTermCoeff(0), 4.0);
}

// Each refused call leaves the x term as it was. A foreign or null variable gives 405, a removed
// one 407, and a handle whose index names no variable gives 110 with that index.
TEST_F(LinearExpressionTest, VariablesOfAnotherModelOrRemovedOrInvalidAreRefused) {
  auto other = std::make_shared<cpp_impl::ModelBuilder>();
  IVariable* foreign = add_variable(other, "f");
  ILinearExpression* e = linear();
  e->AddTerm(x, 1.0);

  e->AddTerm(foreign, 1.0);
  EXPECT_TRUE(failed(e, 405));
  EXPECT_STREQ(e->GetErrorText(), "Невозможно добавить выражение из другой модели");

  IVariable* doomed = add_variable(model, "doomed");
  doomed->Remove();
  e->AddTerm(doomed, 1.0);
  EXPECT_TRUE(failed(e, 407));

  // Handles of no variable: a failed look-up (-1) and an index past the table.
  e->AddTerm(variable(model, -1), 1.0);
  EXPECT_TRUE(failed(e, 110, -1));
  EXPECT_STREQ(e->GetErrorText(), "Неверный индекс объекта [-1]");
  e->AddTerm(variable(model, 99), 1.0);
  EXPECT_TRUE(failed(e, 110, 99));
  e->AddTerm(nullptr, 1.0);
  EXPECT_TRUE(failed(e, 405));
  // RemoveVariable checks its handle the same way AddTerm does.
  e->RemoveVariable(variable(model, -1));
  EXPECT_TRUE(failed(e, 110, -1));

  EXPECT_EQ(e->GetTermsCount(), 1);
  EXPECT_EQ(e->GetTermCoeff(0), 1.0);
}

// A free expression takes its model from the first term actually added. The refused removed
// variable fixes nothing, so the foreign variable is accepted and x of the fixture's model is then
// refused.
TEST_F(LinearExpressionTest, AFreeExpressionTakesTheModelOfItsFirstTerm) {
  auto other = std::make_shared<cpp_impl::ModelBuilder>();
  IVariable* foreign = add_variable(other, "f");
  IVariable* removed_elsewhere = add_variable(other, "g");
  removed_elsewhere->Remove();

  ILinearExpression* e = linear();
  e->AddTerm(removed_elsewhere, 1.0);
  EXPECT_TRUE(failed(e, 407));
  e->AddTerm(foreign, 2.0);
  EXPECT_TRUE(ok(e));
  e->AddTerm(x, 1.0);
  EXPECT_TRUE(failed(e, 405));
}

// The term of a removed variable stays. Its variable reads null with 406 while its index 0 is
// still reported, and the other term is unaffected.
TEST_F(LinearExpressionTest, TermVariableOfARemovedVariable) {
  ILinearExpression* e = linear();
  e->AddTerm(x, 1.0);
  e->AddTerm(y, 2.0);
  x->Remove();
  EXPECT_EQ(e->GetTermVariable(0), nullptr);
  EXPECT_TRUE(failed(e, 406));
  EXPECT_EQ(e->GetTermVariableIndex(0), 0);
  IVariable* second = own(e->GetTermVariable(1));
  ASSERT_NE(second, nullptr);
  EXPECT_STREQ(second->GetName(), "y");
}

// Removing a variable that has no term succeeds. Null gives 396, and a variable of another model
// gives 394 and removes nothing.
TEST_F(LinearExpressionTest, RemoveVariable) {
  auto other = std::make_shared<cpp_impl::ModelBuilder>();
  IVariable* foreign = add_variable(other);
  ILinearExpression* e = linear();
  e->AddTerm(x, 1.0);
  e->AddTerm(y, 2.0);

  e->RemoveVariable(z);  // no term of z
  EXPECT_TRUE(ok(e));
  e->RemoveVariable(nullptr);
  EXPECT_TRUE(failed(e, 396));
  // Store index 0 in another model is not x.
  e->RemoveVariable(foreign);
  EXPECT_TRUE(failed(e, 394));
  EXPECT_EQ(e->GetTermsCount(), 2);

  e->RemoveVariable(x);
  EXPECT_TRUE(ok(e));
  ASSERT_EQ(e->GetTermsCount(), 1);
  // After x's term goes, y (store index 1) sits at position 0.
  EXPECT_EQ(e->GetTermVariableIndex(0), 1);
}

// The quadratic part read from a linear expression belongs to the same expression. Copies carry
// its terms, and AddExpression scales both faces by the factor: 4.0 * 2 = 8.0 and 2.5 * 2 = 5.0.
TEST_F(LinearExpressionTest, QuadraticPartTravelsWithCopiesAndMerges) {
  ILinearExpression* e = linear();
  e->AddTerm(x, 1.0);
  e->AddConstant(2.5);
  IQuadExpression* q = own(e->GetQuadPart());
  q->AddTerm(x, y, 4.0);
  EXPECT_EQ(e->GetTermsCount(), 1);

  ILinearExpression* copy = own(e->CreateFreeCopy());
  IQuadExpression* copy_q = own(copy->GetQuadPart());
  ASSERT_EQ(copy_q->GetTermsCount(), 1);
  EXPECT_EQ(copy_q->GetTermCoeff(0), 4.0);
  EXPECT_EQ(copy->GetConstant(), 2.5);

  ILinearExpression* sum = linear();
  sum->AddExpression(e, 2.0);
  IQuadExpression* sum_q = own(sum->GetQuadPart());
  ASSERT_EQ(sum_q->GetTermsCount(), 1);
  EXPECT_EQ(sum_q->GetTermCoeff(0), 8.0);
  EXPECT_EQ(sum->GetConstant(), 5.0);

  // The copy is independent both ways.
  copy->AddTerm(z, 1.0);
  // The copy's new linear term and the original's changed quadratic coefficient stay apart, so the
  // free copy shares nothing with its source.
  q->SetTermCoeff(0, 9.0);
  EXPECT_EQ(e->GetTermsCount(), 1);
  EXPECT_EQ(copy_q->GetTermCoeff(0), 4.0);
}

TEST_F(LinearExpressionTest, NamesOfAFreeExpression) {
  ILinearExpression* e = linear();
  e->SetName("profit");
  EXPECT_STREQ(e->GetName(), "profit");
  ILinearExpression* copy = own(e->CreateFreeCopy());
  EXPECT_STREQ(copy->GetName(), "profit");
  // Passing null clears the name back to the null a new expression starts with.
  e->SetName(nullptr);  // back to no name
  EXPECT_EQ(e->GetName(), nullptr);
  EXPECT_TRUE(ok(e));
}

// While ScopedKernelAbsence lives, name operations on either face fail with the
// kernel-initialisation text and code -1, and GetName returns null.
TEST_F(LinearExpressionTest, NameOperationsWithoutTheCoreObject) {
  ILinearExpression* e = linear();
  IQuadExpression* q = own(e->GetQuadPart());
  ScopedKernelAbsence absent;
  EXPECT_EQ(e->GetName(), nullptr);
  EXPECT_STREQ(e->GetErrorText(), "Ошибка инициализации ядра velorium");
  EXPECT_EQ(e->GetErrorCode(), -1);
  q->SetName("n");
  EXPECT_STREQ(q->GetErrorText(), "Ошибка инициализации ядра velorium");
  e->AddConstant(1.0);  // other operations do not need the core object
  EXPECT_TRUE(ok(e));
}

}  // namespace
}  // namespace velorium::test
