// What the object interface refuses that it would otherwise take silently: enumeration values
// outside their enumeration (a cast lets any number in), rows and bounds that no value meets,
// missing arrays and counts that do not match the model, and removed variables. Each refusal
// names its reason in the model and changes nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/object/model_test_support.hpp"
#include "support/special_numbers.hpp"

namespace velorium::cpp_impl {
namespace {

using test::kInf;

// Fixture holding x in [0, 10], y in [0, 5], the row c: x + y <= 4 and the objective maximize x +
// y, so every refusal is judged against a model that already has one row and a linear objective.
class ModelRefusalsTest : public ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    x = add(0.0, 10.0, variable_type::continuous, "x");
    y = add(0.0, 5.0, variable_type::continuous, "y");
    sum = own(CreateLinearExpression());
    sum->AddTerm(x, 1.0);
    sum->AddTerm(y, 1.0);
    own(model->AddConstraintLinear1(sum, constraint_sense::less_equal, 4.0, "c"));
    // square, x times x, is only an expression for the quadratic calls; it is added to no row or
    // objective here.
    square = own(CreateQuadExpression());
    square->AddTerm(x, x, 1.0);
    model->SetObjectiveLinear(sum, objective_sense::maximize);
  }

  // The model's counts, sense and bounds, to show that a refused call changed nothing.
  std::string state() {
    // Reads the stored model through store() instead of the object calls, so the snapshot covers
    // counts, objective sense and every bound at once.
    const Model& m = *store().model;
    std::string text = std::to_string(m.variables.size()) + " " + std::to_string(m.rows.size()) + " " +
                       std::to_string(m.objective.linear_terms.size()) + " " +
                       std::to_string(m.objective.quadratic_terms.size()) + " " + std::to_string(m.objective_sense);
    // std::to_string writes doubles in fixed notation with six decimals and infinities as inf, so
    // bounds are compared at that precision.
    for (const Variable& v : m.variables) text += " [" + std::to_string(v.lower) + "," + std::to_string(v.upper) + "]";
    for (const Constraint& r : m.rows) text += " (" + std::to_string(r.lower) + "," + std::to_string(r.upper) + ")";
    return text;
  }

  struct Case {
    const char* title;
    std::function<void()> call;
    std::string text;  // the model's error text
  };

  // Every case must fail with code -1 and exactly the given text, and the state taken before and
  // after must match, so no refused call may make even a partial change.
  void expect_refused(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.title);
      const std::string before = state();
      c.call();
      EXPECT_EQ(model->GetErrorCode(), -1);
      EXPECT_EQ(std::string(model->GetErrorText()), c.text);
      EXPECT_EQ(state(), before);
    }
  }

  // Forwards to the catalogue formatter so that case lists can write text(519, kInf).
  template <class... Args>
  static std::string text(int message_id, Args... args) {
    return velorium::test::catalogue_text(message_id, args...);
  }

  IVariable* x = nullptr;
  IVariable* y = nullptr;
  ILinearExpression* sum = nullptr;
  IQuadExpression* square = nullptr;
};

// A static_cast lets any int into an enumeration type, including values no enumerator has; that is
// how these tests reach the refusals.
template <class T>
T stray(int value) {
  return static_cast<T>(value);
}

TEST_F(ModelRefusalsTest, EnumerationValuesOutsideTheirEnumeration) {
  IMatrixModel* m = model;
  const double c[] = {1.0, 1.0};
  const double one = 1.0;
  const std::int32_t position = 0;
  // The second type is 9, so AddVariables is refused, and the state check shows that not even the
  // first, valid variable is added.
  const std::int32_t types[] = {0, 9};
  // A bad variable type gives message 147, a bad constraint sense 152, and a bad objective sense
  // 102 with the argument name sense and the number as given.
  expect_refused({
      {"AddVariable type 9", [&] { own(model->AddVariable(0, 1, 0, stray<variable_type>(9), "n")); }, text(147)},
      {"AddVariables type 9", [&] { m->AddVariables(2, &one, 1, &one, 1, nullptr, 0, types, 2); }, text(147)},
      {"AddConstraintLinear1 sense 7", [&] { own(model->AddConstraintLinear1(sum, stray<constraint_sense>(7), 4, "c7")); },
       text(152)},
      {"AddConstraintQuad1 sense -1", [&] { own(model->AddConstraintQuad1(square, stray<constraint_sense>(-1), 4, "q")); },
       text(152)},
      {"AddConstraint sense 3", [&] { m->AddConstraint(nullptr, 0, 0, c, 2, stray<constraint_sense>(3), 1); }, text(152)},
      {"AddConstraintSparse sense 5",
       [&] { m->AddConstraintSparse(nullptr, nullptr, nullptr, 0, 0, c, 2, stray<constraint_sense>(5), 1); }, text(152)},
      {"AddConstraintLinearSparse sense 4",
       [&] { m->AddConstraintLinearSparse(&one, &position, 1, stray<constraint_sense>(4), 1); }, text(152)},
      {"SetObjectiveSense 2", [&] { model->SetObjectiveSense(stray<objective_sense>(2)); }, text(102, "sense", "2")},
      {"SetObjectiveLinear -1", [&] { model->SetObjectiveLinear(sum, stray<objective_sense>(-1)); },
       text(102, "sense", "-1")},
      {"SetObjectiveQuad 5", [&] { model->SetObjectiveQuad(square, stray<objective_sense>(5)); }, text(102, "sense", "5")},
      {"SetObjective 3", [&] { m->SetObjective(nullptr, 0, 0, c, 2, stray<objective_sense>(3)); }, text(102, "sense", "3")},
      {"SetObjectiveSparse 7",
       [&] { m->SetObjectiveSparse(nullptr, nullptr, nullptr, 0, 0, c, 2, stray<objective_sense>(7)); },
       text(102, "sense", "7")},
  });
  // Through the variable object the error is stored on the variable rather than the model, and the
  // type stays continuous.
  x->SetType(stray<variable_type>(-1));
  EXPECT_EQ(std::string(x->GetErrorText()), text(147));
  EXPECT_EQ(x->GetType(), variable_type::continuous);
  // A free constraint object with a bad sense is not created at all: the call returns null.
  EXPECT_EQ(CreateConstraint(sum, stray<constraint_sense>(7), 4), nullptr);
}

TEST_F(ModelRefusalsTest, RowsAndBoundsThatNoValueMeets) {
  IMatrixModel* m = model;
  ILinearExpression* nothing = own(CreateLinearExpression());
  ILinearExpression* tiny = own(CreateLinearExpression());
  tiny->AddTerm(x, 1e-15);  // below the tolerance: no term
  tiny->SetConstant(2.0);
  // A free constraint object, 0 = 3, added to the model only in one case below.
  IConstraint* free_equal = own(CreateConstraint(nothing, constraint_sense::equal, 3.0));
  ILinearExpression* huge = own(CreateLinearExpression());
  const double c[] = {1.0, 1.0};
  const double one = 1.0;
  const double inf = kInf;
  const std::int32_t position = 0;
  const std::int32_t continuous = 0;
  // Message 520 reports a row with no variables whose constant lies outside its bounds, as value,
  // lower, upper: 0 >= 1 gives 0, 1 and inf. Message 519 reports an infinite bound that no value
  // can meet, and 122 a lower bound above the upper, here 7 above 4.
  expect_refused({
      {"0 >= 1", [&] { own(model->AddConstraintLinear1(nothing, constraint_sense::greater_equal, 1, "n")); },
       text(520, 0.0, 1.0, kInf)},
      {"1e-15 x + 2 <= 1", [&] { own(model->AddConstraintLinear1(tiny, constraint_sense::less_equal, 1, "n")); },
       text(520, 2.0, -kInf, 1.0)},
      {"quadratic 0 in [1, 2]", [&] { own(model->AddConstraintQuad2(own(CreateQuadExpression()), 1, 2, "n")); },
       text(520, 0.0, 1.0, 2.0)},
      {"constraint object 0 = 3", [&] { own(model->AddConstraint(free_equal, "n")); }, text(520, 0.0, 3.0, 3.0)},
      {"x + y <= -inf", [&] { own(model->AddConstraintLinear1(sum, constraint_sense::less_equal, -kInf, "n")); },
       text(519, -kInf)},
      {"x + y == inf", [&] { own(model->AddConstraintLinear1(sum, constraint_sense::equal, kInf, "n")); },
       text(519, kInf)},
      {"x^2 >= inf", [&] { own(model->AddConstraintQuad1(square, constraint_sense::greater_equal, kInf, "n")); },
       text(519, kInf)},
      {"7 <= x + y <= 4", [&] { own(model->AddConstraintLinear2(sum, 7, 4, "n")); }, text(122, 7.0, 4.0)},
      {"-inf <= x + y <= -inf", [&] { own(model->AddConstraintLinear2(sum, -kInf, -kInf, "n")); }, text(519, -kInf)},
      {"0 <= nothing <= -inf", [&] { own(model->AddConstraintLinear2(nothing, 0, -kInf, "n")); }, text(519, -kInf)},
      {"matrix x = -inf", [&] { m->AddConstraintLinearSparse(&one, &position, 1, constraint_sense::equal, -kInf); },
       text(519, -kInf)},
      {"matrix x + y <= -inf", [&] { m->AddConstraint(nullptr, 0, 0, c, 2, constraint_sense::less_equal, -kInf); },
       text(519, -kInf)},
      {"variable [inf, inf]", [&] { own(model->AddVariable(kInf, kInf, 0, variable_type::continuous, "n")); },
       text(519, kInf)},
      {"variable [-inf, -inf]", [&] { own(model->AddVariable(-kInf, -kInf, 0, variable_type::continuous, "n")); },
       text(519, -kInf)},
      {"variables [inf, inf]", [&] { m->AddVariables(2, &inf, 1, &inf, 1, nullptr, 0, &continuous, 1); },
       text(519, kInf)},
  });
  // x + 1e308 <= -1e308: x <= -inf once the constant moves to the right-hand side, as every
  // file writes it.
  huge->AddTerm(x, 1.0);
  // Moving the constant across gives -1e308 - 1e308, which overflows the double range to -inf, so
  // the row is refused with message 519.
  huge->SetConstant(1e308);
  expect_refused({
      {"x + 1e308 <= -1e308", [&] { own(model->AddConstraintLinear1(huge, constraint_sense::less_equal, -1e308, "h")); },
       text(519, -kInf)},
  });
  // With an upper bound of 1e308 the moved bound is 1e308 - 1e308 = 0, so this row is accepted.
  IConstraint* row = own(model->AddConstraintLinear1(huge, constraint_sense::less_equal, 1e308, "h"));
  ASSERT_NE(row, nullptr);
  // Through the row object the refusal is stored on the row, and its upper bound keeps 1e308, the
  // value given when it was added.
  row->SetUpperBound(-1e308);
  EXPECT_EQ(std::string(row->GetErrorText()), text(519, -kInf));
  EXPECT_EQ(row->GetUpperBound(), 1e308);
  // A constant its bounds hold adds nothing and is no failure; an infinity meaning "none" stays.
  EXPECT_NE(own(model->AddConstraintLinear1(nothing, constraint_sense::less_equal, 1, "n")), nullptr);
  // An upper bound of +inf on a less-or-equal row means no bound at all, so this row is accepted;
  // only an infinity no value can meet is refused.
  EXPECT_NE(own(model->AddConstraintLinear1(sum, constraint_sense::less_equal, kInf, "n")), nullptr);
  EXPECT_EQ(model->GetErrorCode(), 0);
  // Variable bounds set through the object follow the same rule: a lower bound of +inf and an
  // upper bound of -inf are refused with message 519.
  x->SetLowerBound(kInf);
  EXPECT_EQ(std::string(x->GetErrorText()), text(519, kInf));
  y->SetUpperBound(-kInf);
  EXPECT_EQ(std::string(y->GetErrorText()), text(519, -kInf));
}

TEST_F(ModelRefusalsTest, MissingArraysAndCountsThatDoNotMatchTheModel) {
  IMatrixModel* m = model;
  const double c2[] = {1.0, 1.0};
  const double c3[] = {1.0, 1.0, 7.0};
  const double one = 1.0;
  const std::int32_t positions[] = {0, 1};
  const std::int32_t columns[] = {0, 1};
  const std::int32_t starts[] = {0, 1, 2};
  const std::int32_t continuous = 0;
  // Message 154 reports a missing array with a nonzero count, 138 a constraint coefficient count
  // that differs from the model's two variables, and 148 an objective count that differs from it.
  expect_refused({
      {"AddConstraintLinearSparse without values",
       [&] { m->AddConstraintLinearSparse(nullptr, positions, 2, constraint_sense::less_equal, 1); }, text(154)},
      {"AddConstraint without Q and c",
       [&] { m->AddConstraint(nullptr, 2, 2, nullptr, 2, constraint_sense::less_equal, 1); }, text(154)},
      {"AddConstraintSparse without values",
       [&] { m->AddConstraintSparse(nullptr, columns, starts, 2, 2, nullptr, 0, constraint_sense::less_equal, 1); },
       text(154)},
      {"AddConstraintSparse one coefficient for two",
       [&] { m->AddConstraintSparse(nullptr, nullptr, nullptr, 0, 0, &one, 1, constraint_sense::less_equal, 1); },
       text(138)},
      {"SetObjective without c", [&] { m->SetObjective(nullptr, 0, 0, nullptr, 2, objective_sense::minimize); },
       text(154)},
      {"SetObjective three for two", [&] { m->SetObjective(nullptr, 0, 0, c3, 3, objective_sense::minimize); },
       text(148)},
      {"SetObjectiveSparse one for two",
       [&] { m->SetObjectiveSparse(nullptr, nullptr, nullptr, 0, 0, &one, 1, objective_sense::minimize); }, text(148)},
      {"AddVariables without objective",
       [&] { m->AddVariables(2, &one, 1, &one, 1, nullptr, 2, &continuous, 1); }, text(154)},
  });
  // No array with no count: no terms, as before.
  m->SetObjective(nullptr, 0, 0, c2, 2, objective_sense::minimize);
  EXPECT_EQ(model->GetErrorCode(), 0);
  // A null position array with a zero count is no failure either, and the row is added without
  // terms.
  EXPECT_EQ(m->AddConstraintLinearSparse(nullptr, nullptr, 0, constraint_sense::less_equal, 1), 1);
}

// After y is removed nothing may newly refer to it: creating a leaf from y returns null, and
// constraints or trees containing nodes built on y before the removal are refused with message
// 407.
TEST_F(ModelRefusalsTest, ARemovedVariableEntersNoTreeAndNoGeneralConstraint) {
  IGeneralExpression* leaf_y = own(CreateGeneralExpression(y));
  IGeneralExpression* exp_y = own(CreateGeneralExpression(gen_expr_type::func_exp, leaf_y));
  IGeneralExpression* leaf_x = own(CreateGeneralExpression(x));
  // Made while y still exists, so its later addition tests the check at the time of adding.
  IGeneralConstraint* free_gc = own(CreateGeneralConstraint(exp_y, x, "free"));
  ASSERT_NE(free_gc, nullptr);
  model->RemoveVar(y);
  EXPECT_EQ(CreateGeneralExpression(y), nullptr);
  EXPECT_EQ(CreateGeneralConstraint(exp_y, x, "g"), nullptr);
  expect_refused({
      {"AddGeneralConstraint over y", [&] { own(model->AddGeneralConstraint(exp_y, x, "g")); }, text(407)},
      {"AddGeneralConstraintObject made before", [&] { model->AddGeneralConstraintObject(free_gc); }, text(407)},
  });
  IGeneralExpression* sum_node = own(CreateGeneralExpression(gen_expr_type::plus));
  // leaf_x is taken and exp_y refused, so the plus node keeps one child and holds the error
  // itself.
  sum_node->AddExpr(leaf_x);
  sum_node->AddExpr(exp_y);
  EXPECT_EQ(std::string(sum_node->GetErrorText()), text(407));
  EXPECT_EQ(sum_node->GetExprCount(), 1);
  // Building a unary node on the old leaf of y still returns a node, which holds message 407 as
  // its error.
  IGeneralExpression* unary = own(CreateGeneralExpression(gen_expr_type::func_sin, leaf_y));
  EXPECT_EQ(std::string(unary->GetErrorText()), text(407));
  // None of the refused calls added a general constraint.
  EXPECT_EQ(model->GetGeneralConstraintsCount(), 0);
}

}  // namespace
}  // namespace velorium::cpp_impl
