// The model object: constraints, the objective as an expression, general constraints.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/names/names_holder.hpp"
#include "model/object/model_test_support.hpp"
#include "support/log_capture.hpp"
#include "support/recording_objects.hpp"
#include "support/special_numbers.hpp"
#include "support/stdout_capture.hpp"

namespace velorium::cpp_impl {
namespace {

using test::kInf;

// Every test starts with a model holding continuous variables x and y on [0, 10], added in that
// order. That gives x store index 0 and y index 1, and several expectations below rely on these
// indices.
class ModelConstraintsTest : public ModelFixture {
 protected:
  void SetUp() override {
    // The base setup runs before the two additions, so x and y are always the model's first
    // variables.
    ModelFixture::SetUp();
    x = add(0.0, 10.0, variable_type::continuous, "x");
    y = add(0.0, 10.0, variable_type::continuous, "y");
  }
  // x + 2y + constant, as a new linear expression of this model.
  ILinearExpression* linear(double constant = 0.0) {
    // Builds a new expression on each call, so a test that changes one expression leaves the
    // others as they were.
    ILinearExpression* e = own(CreateLinearExpression());
    e->AddTerm(x, 1.0);
    e->AddTerm(y, 2.0);
    e->SetConstant(constant);
    return e;
  }
  // A model of its own with one variable, and an expression on it.
  ILinearExpression* foreign_linear() {
    // Replacing `other` discards any earlier second model. z belongs only to the new one, so
    // `model` sees the returned expression's term as foreign.
    other.reset(new ModelImpl());
    IVariable* z = own(other->AddVariable(0.0, 1.0, 0.0, variable_type::continuous, "z"));
    ILinearExpression* e = own(CreateLinearExpression());
    e->AddTerm(z, 1.0);
    return e;
  }
  // Exact comparison is intended: bounds, including the infinities, are copied rather than
  // computed.
  static void expect_bounds(IConstraint* c, double lower, double upper) {
    EXPECT_EQ(c->GetLowerBound(), lower);
    EXPECT_EQ(c->GetUpperBound(), upper);
  }

  IVariable* x = nullptr;
  IVariable* y = nullptr;
  // The second model, created only when a test needs terms, rows or general constraints that
  // belong elsewhere.
  Owned<ModelImpl> other;
};

TEST_F(ModelConstraintsTest, SenseGivesTheRowBounds) {
  struct Case {
    int sense;
    double lower, upper;
  };
  // Each sense is given as an int and cast. With a right-hand side of 4.0, sense 0 gives [4, 4],
  // sense 1 gives (-inf, 4] and sense 2 gives [4, inf).
  for (const Case c : {Case{0, 4.0, 4.0}, Case{1, -kInf, 4.0}, Case{2, 4.0, kInf}}) {
    IConstraint* row = own(model->AddConstraintLinear1(linear(), static_cast<constraint_sense>(c.sense), 4.0, nullptr));
    expect_ok(model);
    ASSERT_NE(row, nullptr) << c.sense;
    expect_bounds(row, c.lower, c.upper);
    // The quadratic face of a fresh x + 2y keeps those linear terms. Adding x*y gives it a
    // quadratic term, so each pass adds one linear and one quadratic row. Three passes give six
    // rows, and the model becomes nonlinear.
    IQuadExpression* quad = own(linear()->GetQuadPart());
    quad->AddTerm(x, y, 1.0);
    IConstraint* quad_row = own(model->AddConstraintQuad1(quad, static_cast<constraint_sense>(c.sense), 4.0, nullptr));
    ASSERT_NE(quad_row, nullptr) << c.sense;
    expect_bounds(quad_row, c.lower, c.upper);
  }
  EXPECT_EQ(model->GetConstraintsCount(), 6);
  EXPECT_TRUE(model->IsNonlinear());
}

TEST_F(ModelConstraintsTest, RowCopiesTermsConstantAndGetsAName) {
  IConstraint* row = own(model->AddConstraintLinear2(linear(1.5), -1.0, 3.0, "cap"));
  expect_ok(model);
  EXPECT_STREQ(row->GetName(), "cap");
  // The stored row holds its own copy of the two terms and the 1.5 constant, taken from the
  // expression when the row was added.
  const Constraint& stored = store().model->rows[0];
  EXPECT_EQ(stored.expression.linear_terms.size(), 2u);
  EXPECT_EQ(stored.expression.constant, 1.5);
  // An unnamed row gets "C#" and a number. The generated suffixes here match the new rows'
  // indices: 1 for this row, 2 for the renamed "cap" that follows.
  EXPECT_STREQ(own(model->AddConstraintLinear2(linear(), -1.0, 3.0, nullptr))->GetName(), "C#1");
  // A name taken by another row gets a unique one made from it.
  EXPECT_STREQ(own(model->AddConstraintLinear2(linear(), -1.0, 3.0, "cap"))->GetName(), "cap#2");
  // A name that starts with a blank is refused with 137. The count stays at 3, so no row was added
  // under another name.
  own(model->AddConstraintLinear2(linear(), -1.0, 3.0, " blank"));
  expect_failure(model, 137);
  EXPECT_EQ(model->GetConstraintsCount(), 3);
}

TEST_F(ModelConstraintsTest, OnlyAnExpressionWithoutTermsGivesAFreeConstraint) {
  // Only a constant: no row.
  ILinearExpression* constant_only = own(CreateLinearExpression());
  constant_only->SetConstant(3.0);
  // The bounds 1..4 are dropped: a constraint with no terms comes back free, with infinite bounds,
  // and adds no row.
  IConstraint* free_one = own(model->AddConstraintLinear2(constant_only, 1.0, 4.0, "f"));
  expect_ok(model);
  ASSERT_NE(free_one, nullptr);
  expect_bounds(free_one, -kInf, kInf);
  EXPECT_EQ(model->GetConstraintsCount(), 0);

  // A quadratic face holding only linear terms is a row, not a dropped constraint.
  IQuadExpression* linear_only = own(linear()->GetQuadPart());
  ASSERT_EQ(linear_only->GetTermsCount(), 0);
  IConstraint* row = own(model->AddConstraintQuad2(linear_only, 0.0, 5.0, "q"));
  expect_ok(model);
  EXPECT_EQ(model->GetConstraintsCount(), 1);
  EXPECT_STREQ(row->GetName(), "q");
  // And a linear face holding only quadratic terms as well.
  IQuadExpression* quadratic_only = own(CreateQuadExpression());
  quadratic_only->AddTerm(x, x, 1.0);
  // The linear face of x*x reports no linear terms. The stored row still carries the quadratic
  // term, at rows[1] because it is the second row.
  own(model->AddConstraintLinear2(own(quadratic_only->GetLinearPart()), 0.0, 5.0, nullptr));
  EXPECT_EQ(model->GetConstraintsCount(), 2);
  EXPECT_EQ(store().model->rows[1].expression.quadratic_terms.size(), 1u);

  // A free constraint from the model can become a row once it has terms.
  IConstraint* empty = own(model->AddConstraintQuad2(own(CreateQuadExpression()), 0.0, 1.0, nullptr));
  own(empty->GetLinearExpression())->AddTerm(y, 4.0);
  empty->SetUpperBound(9.0);
  IConstraint* added = own(model->AddConstraint(empty, "from_free"));
  expect_ok(model);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(model->GetConstraintsCount(), 3);
  expect_bounds(added, -kInf, 9.0);
}

TEST_F(ModelConstraintsTest, ObjectsThatAreNotTheLibrarysAreRefused) {
  velorium::test::RecordingLinearExpression linear_fake;
  velorium::test::RecordingQuadExpression quad_fake;
  velorium::test::RecordingConstraint constraint_fake;
  // Expression arguments that are null or not library objects fail with 391. Constraint arguments
  // fail with 402, and removals fail with 398. The objective keeps its minimize sense, and no row
  // is added by any of these calls.
  EXPECT_EQ(model->AddConstraintLinear2(nullptr, 0.0, 1.0, nullptr), nullptr);
  expect_failure(model, 391);
  EXPECT_EQ(model->AddConstraintLinear1(&linear_fake, constraint_sense::equal, 1.0, nullptr), nullptr);
  expect_failure(model, 391);
  EXPECT_EQ(model->AddConstraintQuad2(&quad_fake, 0.0, 1.0, nullptr), nullptr);
  expect_failure(model, 391);
  EXPECT_EQ(model->AddConstraint(&constraint_fake, nullptr), nullptr);
  expect_failure(model, 402);
  EXPECT_EQ(model->AddConstraint(static_cast<IConstraint*>(nullptr), nullptr), nullptr);
  expect_failure(model, 402);
  model->SetObjectiveLinear(&linear_fake, objective_sense::maximize);
  expect_failure(model, 391);
  EXPECT_EQ(model->GetObjectiveSense(), objective_sense::minimize);
  model->RemoveConstr(&constraint_fake);
  expect_failure(model, 398);
  model->RemoveConstr(nullptr);
  expect_failure(model, 398);
  EXPECT_EQ(model->GetConstraintsCount(), 0);
  // Every refusal above left the fakes untouched.
  EXPECT_EQ(linear_fake.call_count(), 0);
  EXPECT_EQ(constraint_fake.call_count(), 0);
}

TEST_F(ModelConstraintsTest, AnotherModelsTermsAreRefusedAndNothingIsAdded) {
  ILinearExpression* theirs = foreign_linear();
  // The objective is given a name first, so the test can show that the refused SetObjectiveLinear
  // leaves the name as it was.
  store().set_objective_name("mine");
  const std::size_t objective_terms_before = store().model->objective.linear_terms.size();

  EXPECT_EQ(model->AddConstraintLinear2(theirs, 0.0, 1.0, "t"), nullptr);
  expect_failure(model, 405);
  EXPECT_EQ(model->AddConstraintQuad1(own(theirs->GetQuadPart()), constraint_sense::equal, 1.0, nullptr), nullptr);
  expect_failure(model, 405);
  // A row and a free constraint built in the other model, or from its terms, are both refused with
  // 405. This is the same code as for a bare foreign expression.
  IConstraint* their_row = own(other->AddConstraintLinear2(theirs, 0.0, 1.0, "r"));
  EXPECT_EQ(model->AddConstraint(their_row, nullptr), nullptr);
  expect_failure(model, 405);
  IConstraint* their_free = own(CreateConstraint(theirs, constraint_sense::less_equal, 1.0));
  EXPECT_EQ(model->AddConstraint(their_free, nullptr), nullptr);
  expect_failure(model, 405);
  EXPECT_EQ(model->GetConstraintsCount(), 0);
  // Looking up "t" fails with 135, which shows that the refused AddConstraintLinear2 registered no
  // name either.
  own(model->GetConstraintByName("t"));
  expect_failure(model, 135, "t");

  model->SetObjectiveLinear(theirs, objective_sense::maximize);
  expect_failure(model, 405);
  EXPECT_EQ(store().model->objective.linear_terms.size(), objective_terms_before);
  EXPECT_EQ(model->GetObjectiveSense(), objective_sense::minimize);
  EXPECT_STREQ(get_names_holder()->names_holder_get(store().model->objective.name_id), "mine");

  // Without terms there is nothing of theirs to take: a free constraint.
  ILinearExpression* constant_only = own(CreateLinearExpression());
  constant_only->SetConstant(2.0);
  EXPECT_NE(own(model->AddConstraintLinear2(constant_only, 0.0, 3.0, nullptr)), nullptr);
  expect_ok(model);

  // A row of another model is not found here: 397, and the other model keeps its one row.
  model->RemoveConstr(their_row);
  expect_failure(model, 397);
  EXPECT_EQ(other->GetConstraintsCount(), 1);
}

// A new row, objective or sum would leave a term of a removed variable out of every file
// without a word: each path refuses it (406), and nothing changes.
TEST_F(ModelConstraintsTest, ATermOfARemovedVariableIsRefusedByEveryNewRowObjectiveAndSum) {
  IVariable* r = add(0.0, 10.0, variable_type::continuous, "r");
  // e, q and linear_r each get a term in r, and made_before is built while r is still present. All
  // four must exist before r is removed.
  ILinearExpression* e = linear(2.0);  // x + 2y + 3r + 2
  e->AddTerm(r, 3.0);
  IQuadExpression* q = own(CreateQuadExpression());  // ry + yy
  q->AddTerm(r, y, 1.0);
  q->AddTerm(y, y, 1.0);
  IQuadExpression* linear_r = own(CreateQuadExpression());  // yy + r
  linear_r->AddTerm(y, y, 1.0);
  own(linear_r->GetLinearPart())->AddTerm(r, 1.0);
  IConstraint* made_before = own(CreateConstraint(e, constraint_sense::less_equal, 10.0));
  ASSERT_NE(made_before, nullptr);
  model->RemoveVar(r);
  expect_ok(model);

  const std::vector<std::pair<const char*, std::function<IConstraint*()>>> rows = {
      {"linear, sense", [&] { return model->AddConstraintLinear1(e, constraint_sense::less_equal, 1.0, "k"); }},
      {"linear, bounds", [&] { return model->AddConstraintLinear2(e, 0.0, 1.0, "k"); }},
      {"quadratic, sense", [&] { return model->AddConstraintQuad1(q, constraint_sense::less_equal, 1.0, "k"); }},
      {"quadratic, bounds", [&] { return model->AddConstraintQuad2(q, 0.0, 1.0, "k"); }},
      {"quadratic, linear term", [&] { return model->AddConstraintQuad2(linear_r, 0.0, 1.0, "k"); }},
      {"constraint made before", [&] { return model->AddConstraint(made_before, "k"); }},
  };
  // Each path that makes a row fails with 406 and returns null. None of them adds a row, as the
  // count of 0 afterwards confirms.
  for (const auto& [path, add_row] : rows) {
    EXPECT_EQ(own(add_row()), nullptr) << path;
    expect_failure(model, 406);
  }
  EXPECT_EQ(model->GetConstraintsCount(), 0);

  model->SetObjectiveLinear(e, objective_sense::maximize);
  expect_failure(model, 406);
  model->SetObjectiveQuad(q, objective_sense::maximize);
  expect_failure(model, 406);
  EXPECT_TRUE(store().model->objective.linear_terms.empty());
  EXPECT_TRUE(store().model->objective.quadratic_terms.empty());
  EXPECT_EQ(model->GetObjectiveSense(), objective_sense::minimize);

  // Once r is gone, the same expressions can no longer make a free constraint either. This differs
  // from made_before, which was built before the removal.
  EXPECT_EQ(CreateConstraint(e, constraint_sense::less_equal, 1.0), nullptr);
  EXPECT_EQ(CreateConstraint(q, constraint_sense::less_equal, 1.0), nullptr);
  ILinearExpression* sum = own(CreateLinearExpression());
  // A sum reports the failure on itself, not on the model, and takes none of e's terms. That
  // covers x and y too, so the sum stays empty.
  sum->AddExpression(e, 1.0);
  expect_failure(sum, 406);
  IQuadExpression* quadratic_sum = own(CreateQuadExpression());
  quadratic_sum->AddExpression(q, 1.0);
  expect_failure(quadratic_sum, 406);
  EXPECT_EQ(sum->GetTermsCount(), 0);
  EXPECT_EQ(quadratic_sum->GetTermsCount(), 0);
  EXPECT_EQ(e->GetTermsCount(), 3);  // the expression keeps the term
}

// After Clear the old store's variables are all removed; their terms are refused as the old
// store's other handles are (111 with the variable's store index), whatever new variable
// took that index.
TEST_F(ModelConstraintsTest, TermsOfAClearedStoreAreRefusedAsDeletedObjects) {
  // The same expression later refers to the old x at index 0. A new x added after Clear takes
  // index 0 again, yet the old term is still refused.
  ILinearExpression* e = linear();  // x (store index 0) + 2y
  IConstraint* made_before = own(CreateConstraint(e, constraint_sense::less_equal, 1.0));
  ASSERT_NE(made_before, nullptr);
  model->Clear();
  add(0.0, 1.0, variable_type::continuous, "x");

  EXPECT_EQ(own(model->AddConstraintLinear1(e, constraint_sense::less_equal, 1.0, "a")), nullptr);
  // The failure carries 0, the old variable's store index, on every path. That includes the
  // constraint made before Clear.
  expect_failure(model, 111, 0);
  EXPECT_EQ(own(model->AddConstraint(made_before, "a")), nullptr);
  expect_failure(model, 111, 0);
  model->SetObjectiveLinear(e, objective_sense::maximize);
  expect_failure(model, 111, 0);
  EXPECT_EQ(CreateConstraint(e, constraint_sense::less_equal, 1.0), nullptr);
  ILinearExpression* sum = own(CreateLinearExpression());
  sum->AddExpression(e, 1.0);
  expect_failure(sum, 111, 0);
  EXPECT_EQ(model->GetConstraintsCount(), 0);
}

TEST_F(ModelConstraintsTest, LookupsAndRemoval) {
  own(model->AddConstraintLinear2(linear(), 0.0, 1.0, "a"));
  own(model->AddConstraintLinear2(linear(), 0.0, 2.0, "b"));
  own(model->AddConstraintLinear2(linear(), 0.0, 3.0, "c"));
  // Only rows 0..2 exist. Asking for 3 reports 110 with 3 on the model but still returns a handle.
  // That handle reads an upper bound of 0.0 and carries 110 with -1 in its own error text.
  IConstraint* past_end = own(model->GetConstraint(3));
  expect_failure(model, 110, 3);
  ASSERT_NE(past_end, nullptr);
  EXPECT_EQ(past_end->GetUpperBound(), 0.0);
  EXPECT_EQ(std::string(past_end->GetErrorText()), velorium::test::catalogue_text(110, -1));
  // A null name also gives a non-null handle, with the failure 135 and an empty name.
  EXPECT_NE(own(model->GetConstraintByName(nullptr)), nullptr);
  expect_failure(model, 135, "");

  IConstraint* a = own(model->GetConstraintByName("a"));
  model->RemoveConstr(a);
  expect_ok(model);
  // Removing the row at position 0 moves the last row, "c", into the gap.
  EXPECT_EQ(model->GetConstraintsCount(), 2);
  EXPECT_STREQ(own(model->GetConstraint(0))->GetName(), "c");
  // The handle now holds a free copy of the row; removing it again reports nothing.
  model->RemoveConstr(a);
  expect_ok(model);
  EXPECT_EQ(a->GetUpperBound(), 1.0);
  // Another handle of the removed row reports the removal through the model.
  own(model->AddConstraintLinear2(linear(), 0.0, 4.0, "d"));
  IConstraint* b = own(model->GetConstraintByName("b"));
  IConstraint* b_again = own(model->GetConstraintByName("b"));
  model->RemoveConstr(b);
  model->RemoveConstr(b_again);
  // b's handle removes the row first. The second handle of the same row then reports 111 with b's
  // store index, 1.
  expect_failure(model, 111, 1);
  model->RemoveConstr(past_end);
  // The out-of-range handle reports 110 with -1, and the count stays at 2 (c and d).
  expect_failure(model, 110, -1);
  EXPECT_EQ(model->GetConstraintsCount(), 2);

  // A handle of a removed row cannot be copied into the model: 402 there, 111 in the handle.
  IConstraint* c = own(model->GetConstraintByName("c"));
  IConstraint* c_again = own(model->GetConstraintByName("c"));
  c->Remove();
  EXPECT_EQ(model->AddConstraint(c_again, nullptr), nullptr);
  expect_failure(model, 402);
  // c was added third, so its store index is 2, although after the first removal it sat at
  // position 0. The 111 in the handle carries the index, not the position.
  expect_failure(c_again, 111, 2);
}

TEST_F(ModelConstraintsTest, ObjectiveViewsFollowTheModel) {
  ILinearExpression* view = own(model->GetObjective());
  expect_ok(model);
  // A view taken while the objective is empty follows each later change of the model's objective.
  EXPECT_EQ(view->GetTermsCount(), 0);
  ILinearExpression* objective = linear(7.0);
  model->SetObjectiveLinear(objective, objective_sense::maximize);
  expect_ok(model);
  EXPECT_EQ(model->GetObjectiveSense(), objective_sense::maximize);
  EXPECT_EQ(view->GetTermsCount(), 2);
  EXPECT_EQ(view->GetConstant(), 7.0);
  // A change through the view is a change of the model's objective.
  view->AddTerm(x, 3.0);
  // The view's AddTerm adds to the existing x coefficient (1 + 3 = 4) in the store's objective. It
  // does not add a second x term.
  EXPECT_EQ(store().model->objective.linear_terms[0].coefficient, 4.0);

  IQuadExpression* quad = own(CreateQuadExpression());
  quad->AddTerm(x, y, 2.0);
  own(quad->GetLinearPart())->AddTerm(y, 1.0);
  model->SetObjectiveQuad(quad, objective_sense::minimize);
  IQuadExpression* quad_view = own(model->GetQuadObjective());
  EXPECT_EQ(quad_view->GetTermsCount(), 1);
  // SetObjectiveQuad replaces the linear part as well. The view now shows only y, and the earlier
  // constant 7 drops to 0.
  EXPECT_EQ(view->GetTermsCount(), 1);
  EXPECT_EQ(view->GetConstant(), 0.0);
  EXPECT_EQ(model->GetObjectiveSense(), objective_sense::minimize);

  // The views see a matrix-form objective too, and ClearObjective.
  const double c[] = {0.0, 5.0};
  // In matrix form only nonzero coefficients become terms. c = {0, 5} gives one term, y with 5,
  // and the quadratic part is emptied.
  model->SetObjective(nullptr, 0, 0, c, 2, objective_sense::minimize);
  EXPECT_EQ(view->GetTermsCount(), 1);
  EXPECT_EQ(view->GetTermCoeff(0), 5.0);
  EXPECT_EQ(quad_view->GetTermsCount(), 0);
  model->ClearObjective();
  EXPECT_EQ(view->GetTermsCount(), 0);
}

TEST_F(ModelConstraintsTest, ClearLeavesOldConstraintHandlesOnRemovedRows) {
  IConstraint* row = own(model->AddConstraintLinear2(linear(), 0.0, 1.0, "a"));
  model->Clear();
  EXPECT_EQ(model->GetConstraintsCount(), 0);
  // After Clear the old handle reads an upper bound of 0.0 and reports 111 with the row's store
  // index 0. The model treats it like a row it never had (397).
  EXPECT_EQ(row->GetUpperBound(), 0.0);
  expect_failure(row, 111, 0);
  model->RemoveConstr(row);
  expect_failure(model, 397);
}

class ModelGeneralConstraintsTest : public ModelConstraintsTest {
 protected:
  // result = x / y
  IGeneralConstraint* add_quotient(IVariable* result, const char* name) {
    IGeneralExpression* xe = own(CreateGeneralExpression(x));
    IGeneralExpression* ye = own(CreateGeneralExpression(y));
    IGeneralExpression* quotient = own(CreateGeneralExpression(gen_expr_type::divide, xe, ye));
    return own(model->AddGeneralConstraint(quotient, result, name));
  }
};

TEST_F(ModelGeneralConstraintsTest, AddLookUpCopyAndRemove) {
  IVariable* z = add(0.0, 100.0, variable_type::continuous, "z");
  // A model with only linear rows is not nonlinear. Adding one general constraint makes it so.
  EXPECT_FALSE(model->IsNonlinear());
  IGeneralConstraint* gc = add_quotient(z, "quot");
  expect_ok(model);
  ASSERT_NE(gc, nullptr);
  EXPECT_TRUE(model->IsNonlinear());
  EXPECT_EQ(model->GetGeneralConstraintsCount(), 1);
  EXPECT_STREQ(gc->GetName(), "quot");
  EXPECT_STREQ(own(gc->GetVariable())->GetName(), "z");

  // Indices -1 and 1 are both out of range for a single general constraint (461, with the index).
  // An unknown name gives 462.
  EXPECT_EQ(own(model->GetGeneralConstraint(-1)), nullptr);
  expect_failure(model, 461, -1);
  EXPECT_EQ(own(model->GetGeneralConstraint(1)), nullptr);
  expect_failure(model, 461, 1);
  EXPECT_EQ(own(model->GetGeneralConstraintByName("none")), nullptr);
  expect_failure(model, 462, "none");

  IGeneralConstraint* found = own(model->GetGeneralConstraint(0));
  // Copies the general constraint found at index 0 into the model, so the copy lands at index 1.
  model->AddGeneralConstraintObject(found);
  expect_ok(model);
  EXPECT_EQ(model->GetGeneralConstraintsCount(), 2);
  // Names of general constraints are checked against the rows only: the copy keeps the name,
  // and the name finds the later one.
  IGeneralConstraint* copy = own(model->GetGeneralConstraint(1));
  EXPECT_STREQ(copy->GetName(), "quot");
  // Renaming the copy leaves the original's name as it was.
  copy->SetName("copy");
  EXPECT_STREQ(own(model->GetGeneralConstraintByName("quot"))->GetName(), "quot");

  // After removing index 0, the copy moves to position 0 and "quot" is no longer found.
  model->RemoveGeneralConstraint(gc);
  expect_ok(model);
  EXPECT_EQ(model->GetGeneralConstraintsCount(), 1);
  EXPECT_EQ(own(model->GetGeneralConstraintByName("quot")), nullptr);
  expect_failure(model, 462, "quot");
  EXPECT_STREQ(own(model->GetGeneralConstraint(0))->GetName(), "copy");
  // Removing it again, or through another wrapper, changes nothing.
  model->RemoveGeneralConstraint(gc);
  expect_ok(model);
  EXPECT_EQ(model->GetGeneralConstraintsCount(), 1);

  velorium::test::RecordingGeneralConstraint fake;
  // A general constraint that is not a library object, and null, both fail with 402 on removal and
  // on copy.
  model->RemoveGeneralConstraint(&fake);
  expect_failure(model, 402);
  model->AddGeneralConstraintObject(nullptr);
  expect_failure(model, 402);
}

// A name given again changes a variable in place (23) or gets a new name for a row or a general
// constraint (24): the modeller hears of it where the model's other lines go.
TEST_F(ModelGeneralConstraintsTest, RepeatedNamesAreWarnedThroughTheModelsLog) {
  using velorium::test::catalogue_text;
  // The common first part of every warning line. Each expected line is this part, then the
  // catalogue entry for the case, then a newline.
  const std::string warning = catalogue_text(71);
  IVariable* z = add(0.0, 100.0, variable_type::continuous, "z");
  own(model->AddConstraintLinear2(linear(), -kInf, 3.0, "cap"));
  // Counts calls of the "new names" case. Each case runs three times (console on, console off,
  // callback), so the case needs a different name each time.
  int fresh = 0;
  struct Case {
    const char* what;
    std::function<std::string()> add;  // adds, and gives the line that must be logged ("" for none)
  };
  const Case cases[] = {
      {"a variable's name again",
       [&] {
         add(1.0, 2.0, variable_type::integer, "x");
         // The repeated "x" changes the existing x to integer on [1, 2] and adds no variable. The
         // final checks confirm this.
         return warning + catalogue_text(23, "x") + "\n";
       }},
      {"a row's name again",
       [&] {
         IConstraint* row = own(model->AddConstraintLinear1(linear(), constraint_sense::equal, 1.0, "cap"));
         // The expected warning quotes both the requested name and the name the row actually got.
         return warning + catalogue_text(24, "cap", row->GetName()) + "\n";
       }},
      {"a row's name for a general constraint",
       [&] { return warning + catalogue_text(24, "cap", add_quotient(z, "cap")->GetName()) + "\n"; }},
      {"new names",
       [&] {
         const std::string name = "fresh" + std::to_string(fresh++);
         add(0.0, 1.0, variable_type::continuous, name.c_str());
         own(model->AddConstraintLinear2(linear(), -kInf, 3.0, name.c_str()));
         add_quotient(z, ("g" + name).c_str());
         return std::string();
       }},
  };
  CollectingCallback callback;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without a callback the console gets the line, unless log_to_console is off. (Taking the
    // callback away turns the output off when the console is off too: the console first.)
    model->SetBoolParam("log_to_console", true);
    // With no callback, output goes to the console, depending on log_to_console.
    model->SetLogCallback(nullptr);
    for (const bool console_on : {true, false}) {
      model->SetBoolParam("log_to_console", console_on);
      test::StdoutCapture console;
      const std::string line = c.add();
      expect_ok(model);
      EXPECT_EQ(console.finish(), console_on ? line : "");
    }
    model->SetLogCallback(&callback);
    // Emptied before each callback run, so only the line from this run is compared.
    callback.lines.clear();
    test::StdoutCapture console;
    const std::string line = c.add();
    expect_ok(model);
    EXPECT_EQ(console.finish(), "") << "the callback takes the console's place";
    // The callback receives exactly the expected line, or nothing for new names.
    EXPECT_EQ(callback.all(), line);
  }
  // Count: x, y, z and three fresh variables, one for each run of the new-names case.
  EXPECT_EQ(model->GetVariablesCount(), 6) << "x, y, z and three fresh ones: a repeated name adds no variable";
  EXPECT_EQ(own(model->GetVariableByName("x"))->GetType(), variable_type::integer);
  // The first repeated "cap" row lands at index 1 and gets the suffix 1.
  EXPECT_STREQ(own(model->GetConstraint(1))->GetName(), "cap#1");
}

// Two general constraints of one name (allowed: their names are checked against the rows only):
// either one renamed to that name keeps it, says nothing, and the name still finds the later.
TEST_F(ModelGeneralConstraintsTest, RenamingAGeneralConstraintToItsOwnSharedNameKeepsIt) {
  IVariable* z = add(0.0, 100.0, variable_type::continuous, "z");
  IVariable* w = add(0.0, 100.0, variable_type::continuous, "w");
  CollectingCallback callback;
  model->SetLogCallback(&callback);
  for (const bool rename_found : {false, true}) {
    SCOPED_TRACE(rename_found ? "the one the name finds" : "the one the name does not find");
    // earlier has result z and later has w, both named "g". Both are removed at the end of each
    // pass, so the second pass again starts with indices 0 and 1.
    IGeneralConstraint* earlier = add_quotient(z, "g");
    IGeneralConstraint* later = add_quotient(w, "g");
    callback.lines.clear();
    IGeneralConstraint* renamed = rename_found ? later : earlier;
    renamed->SetName("g");
    expect_ok(renamed);
    EXPECT_STREQ(renamed->GetName(), "g");
    // Renaming to the name it already has logs nothing. The name still finds the later one (w)
    // until that one is removed, and then it finds z.
    EXPECT_EQ(callback.lines, std::vector<std::string>{});
    EXPECT_STREQ(own(model->GetGeneralConstraint(0))->GetName(), "g");
    EXPECT_STREQ(own(model->GetGeneralConstraint(1))->GetName(), "g");
    EXPECT_STREQ(own(own(model->GetGeneralConstraintByName("g"))->GetVariable())->GetName(), "w");
    model->RemoveGeneralConstraint(later);
    EXPECT_STREQ(own(own(model->GetGeneralConstraintByName("g"))->GetVariable())->GetName(), "z");
    model->RemoveGeneralConstraint(earlier);
    expect_ok(model);
  }
  model->SetLogCallback(nullptr);
}

TEST_F(ModelGeneralConstraintsTest, VariablesMustNameALiveVariableOfThisModel) {
  // A handle for position 99, where no variable exists. Used as a result, it gives 110 with -1.
  IVariable* detached = own(model->GetVariable(99));
  EXPECT_EQ(add_quotient(detached, "g"), nullptr);
  expect_failure(model, 110, -1);
  IVariable* removed = add(0.0, 1.0, variable_type::continuous, "gone");
  model->RemoveVar(removed);
  EXPECT_EQ(add_quotient(removed, "g"), nullptr);
  // "gone" was the third variable added, so its store index is 2. Using it after removal gives 111
  // with that index.
  expect_failure(model, 111, 2);

  other.reset(new ModelImpl());
  IVariable* theirs = own(other->AddVariable(0.0, 1.0, 0.0, variable_type::continuous, "t"));
  // The other model's variable as a result, its tree with our x as a result, and its whole general
  // constraint are all refused with 405. The other model keeps its one general constraint.
  EXPECT_EQ(add_quotient(theirs, "g"), nullptr);
  expect_failure(model, 405);
  // A tree of their variables for our result variable.
  IGeneralExpression* their_tree = own(CreateGeneralExpression(theirs));
  EXPECT_EQ(own(model->AddGeneralConstraint(their_tree, x, "g")), nullptr);
  expect_failure(model, 405);
  // A general constraint of theirs.
  IGeneralConstraint* their_gc = own(other->AddGeneralConstraint(their_tree, theirs, "tg"));
  ASSERT_NE(their_gc, nullptr);
  model->AddGeneralConstraintObject(their_gc);
  expect_failure(model, 405);
  model->RemoveGeneralConstraint(their_gc);
  // Removing the other model's general constraint here finds nothing (397) and leaves both counts
  // as they were.
  expect_failure(model, 397);
  EXPECT_EQ(model->GetGeneralConstraintsCount(), 0);
  EXPECT_EQ(other->GetGeneralConstraintsCount(), 1);
}

TEST_F(ModelGeneralConstraintsTest, FlatModelKeepsGeneralConstraintsRenumbered) {
  IVariable* z = add(0.0, 100.0, variable_type::continuous, "z");  // store index 2
  IVariable* w = add(0.0, 100.0, variable_type::continuous, "w");  // store index 3
  add_quotient(z, "on_z");
  add_quotient(w, "on_w");
  IGeneralExpression* on_y = own(CreateGeneralExpression(gen_expr_type::func_exp, own(CreateGeneralExpression(y))));
  own(model->AddGeneralConstraint(on_y, w, "exp_y"));
  // Removing z (index 2) and y (index 1) leaves x and w. The flat model renumbers them 0 and 1,
  // and removed variables map to -1.
  model->RemoveVar(z);
  model->RemoveVar(y);

  velorium::test::LogCapture log;
  std::shared_ptr<Model> flat;
  std::vector<std::int32_t> variable_map, row_map;
  store().build_model(flat, variable_map, row_map, &log.options());
  EXPECT_EQ(variable_map, (std::vector<std::int32_t>{0, -1, -1, 1}));
  // Each of the three refers to a removed variable (z as result, y in the tree).
  EXPECT_TRUE(flat->general_constraints.empty());
  ASSERT_EQ(log.texts().size(), 3u);
  EXPECT_NE(log.texts()[0].text.find("on_z"), std::string::npos);
  EXPECT_EQ(log.texts()[0].level, kLogLevelWarning);
  // The working model keeps all of them under store indices.
  EXPECT_EQ(store().model->general_constraints.size(), 3u);
}

TEST_F(ModelGeneralConstraintsTest, FlatModelRenumbersTheVariablesOfKeptGeneralConstraints) {
  IVariable* z = add(0.0, 100.0, variable_type::continuous, "z");  // store index 2
  IVariable* gone = add(0.0, 1.0, variable_type::continuous, "gone");  // store index 3
  (void)gone;
  // Removing x shifts the kept variables down in the flat model: y 1→0, z 2→1, gone 3→2. gone
  // itself stays; it only makes the model longer.
  model->RemoveVar(own(model->GetVariableByName("x")));
  IGeneralExpression* exp_y = own(CreateGeneralExpression(gen_expr_type::func_exp, own(CreateGeneralExpression(y))));
  own(model->AddGeneralConstraint(exp_y, z, "exp_y"));
  velorium::test::LogCapture log;
  std::shared_ptr<Model> flat;
  std::vector<std::int32_t> variable_map, row_map;
  store().build_model(flat, variable_map, row_map, &log.options());
  // Nothing refers to x, so the build drops no general constraint and logs nothing.
  EXPECT_TRUE(log.texts().empty());
  ASSERT_EQ(flat->general_constraints.size(), 1u);
  // The record holds the tree flattened with the root first. Each node gives its parent's
  // position, and the variable node names the flat index, not the store index.
  const GeneralConstraintRecord& record = flat->general_constraints[0];
  EXPECT_EQ(record.name, "exp_y");
  EXPECT_EQ(record.result_variable, 1);
  ASSERT_EQ(record.nodes.size(), 2u);
  EXPECT_EQ(record.nodes[0].type, static_cast<int>(gen_expr_type::func_exp));
  EXPECT_EQ(record.nodes[1].type, ExprNodeRecord::kVariableType);
  EXPECT_EQ(record.nodes[1].parent, 0);
  EXPECT_EQ(record.nodes[1].variable_index(), 0);  // y: store index 1, flat index 0
}

}  // namespace
}  // namespace velorium::cpp_impl
