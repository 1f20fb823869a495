// Constraints: free ones from expressions, rows of a model, ranges, removal through the
// handle, names and views.
#include <gtest/gtest.h>

#include <functional>

#include "core/constraints/constraint_impl.hpp"
#include "support/expression_fixture.hpp"
#include "support/kernel_absence.hpp"
#include "support/special_numbers.hpp"

namespace velorium::test {
namespace {

// row_handle wraps any row index of the fixture's model, including removed or negative ones, in a
// handle the fixture owns. free_with_bounds sets the upper bound first: the fresh constraint spans
// (-inf, 0], so setting a lower bound of 1 first would cross the upper bound 0 and be refused.
class ConstraintTest : public ExpressionFixture {
 protected:
  IConstraint* row_handle(std::int32_t row) { return own<IConstraint>(new cpp_impl::ConstraintImpl(model, row)); }
  IConstraint* free_with_bounds(double lower, double upper) {
    IConstraint* c = own(CreateConstraint(linear(), constraint_sense::less_equal, 0.0));
    c->SetUpperBound(upper);
    c->SetLowerBound(lower);
    return c;
  }
  // The row has the single term 1·variable 0. The name may be null, which gives an unnamed row.
  std::int32_t row_of_x(const char* name, double lower = 0.0, double upper = 10.0) {
    Expression e;
    e.linear_terms = {{0, 1.0}};
    return model->add_row(e, lower, upper, name, nullptr);
  }
};

TEST_F(ConstraintTest, BoundsBySense) {
  // Sense 1 yields (-inf, rhs], sense 0 yields [rhs, rhs] and sense 2 yields [rhs, inf). The range
  // is upper minus lower: infinite if either side is infinite, and 0 for an equality.
  struct Case {
    int sense;
    double lower, upper, range;
  } cases[] = {
      {1, -kInf, 5.0, kInf}, {0, 5.0, 5.0, 0.0}, {2, 5.0, kInf, kInf},
  };
  for (const Case& c : cases) {
    IConstraint* constraint = own(CreateConstraint(linear(), static_cast<constraint_sense>(c.sense), 5.0));
    ASSERT_NE(constraint, nullptr);
    EXPECT_EQ(constraint->GetLowerBound(), c.lower) << c.sense;
    EXPECT_EQ(constraint->GetUpperBound(), c.upper) << c.sense;
    EXPECT_EQ(constraint->GetRange(), c.range) << c.sense;
    EXPECT_TRUE(ok(constraint));
  }
}

// Creation copies the terms, the quadratic part and the name, and turns the right-hand side 5 into
// the upper bound while the constant 2 stays in the expression.
TEST_F(ConstraintTest, MadeFromACopyOfTheWholeStore) {
  ILinearExpression* e = linear();
  e->AddTerm(x, 1.0);
  e->AddConstant(2.0);
  own(e->GetQuadPart())->AddTerm(x, y, 3.0);
  e->SetName("c");
  IConstraint* c = own(CreateConstraint(e, constraint_sense::less_equal, 5.0));
  e->AddTerm(y, 1.0);  // no longer reaches the constraint
  ILinearExpression* view = own(c->GetLinearExpression());
  EXPECT_EQ(view->GetTermsCount(), 1);
  EXPECT_EQ(view->GetConstant(), 2.0);  // the constant stays in the expression
  EXPECT_EQ(c->GetUpperBound(), 5.0);
  EXPECT_STREQ(c->GetName(), "c");
  EXPECT_EQ(own(c->GetQuadExpression())->GetTermsCount(), 1);

  // This quadratic part is taken after y was added, so its linear part holds x and y. The
  // constraint built from it therefore has two linear terms.
  IConstraint* from_quad = own(CreateConstraint(own(e->GetQuadPart()), constraint_sense::equal, 1.0));
  EXPECT_EQ(own(from_quad->GetLinearExpression())->GetTermsCount(), 2);

  EXPECT_EQ(CreateConstraint(static_cast<ILinearExpression*>(nullptr), constraint_sense::equal, 1.0), nullptr);
  EXPECT_EQ(CreateConstraint(static_cast<IQuadExpression*>(nullptr), constraint_sense::equal, 1.0), nullptr);
}

TEST_F(ConstraintTest, FactoryOfAViewOfARemovedRowGivesNull) {
  const std::int32_t row = row_of_x("r");
  ILinearExpression* view = own(row_handle(row)->GetLinearExpression());
  model->remove_row(row);
  EXPECT_EQ(CreateConstraint(view, constraint_sense::equal, 1.0), nullptr);
}

// A finite upper bound anchors the range. Trace (-inf, 5] with range 3: lower = 5 - 3 gives [2,
// 5]. With range -3, the old bound 5 becomes the lower end and the result is [5, 8]. With both
// bounds finite, [0, 10] keeps its lower bound and gives [0, 2].
TEST_F(ConstraintTest, SetRangeAnchors) {
  struct Case {
    double lower, upper, range, new_lower, new_upper;
  } cases[] = {
      {-kInf, 5.0, 3.0, 2.0, 5.0}, {-kInf, 5.0, -3.0, 5.0, 8.0}, {1.0, kInf, 3.0, 1.0, 4.0},
      {1.0, kInf, -3.0, -2.0, 1.0}, {1.0, kInf, 0.0, 1.0, 1.0},  {0.0, 10.0, 2.0, 0.0, 2.0},
      {-kInf, 5.0, 0.0, 5.0, 5.0},
  };
  for (const Case& c : cases) {
    IConstraint* constraint = free_with_bounds(c.lower, c.upper);
    constraint->SetRange(c.range);
    EXPECT_TRUE(ok(constraint));
    EXPECT_EQ(constraint->GetLowerBound(), c.new_lower) << c.lower << " " << c.upper << " " << c.range;
    EXPECT_EQ(constraint->GetUpperBound(), c.new_upper) << c.lower << " " << c.upper << " " << c.range;
  }
  // With no finite bound there is nothing to anchor to. The call fails with 112 and both bounds
  // stay infinite.
  IConstraint* unbounded = free_with_bounds(-kInf, kInf);
  unbounded->SetRange(1.0);
  EXPECT_TRUE(failed(unbounded, 112));
  EXPECT_STREQ(unbounded->GetErrorText(), "Невозможно задать range для ограничения без заданных границ");
  EXPECT_EQ(unbounded->GetLowerBound(), -kInf);
  EXPECT_EQ(unbounded->GetUpperBound(), kInf);

}

// A sense none of the three, or a right-hand side infinite on the side that can never hold,
// gives no constraint, as a model refuses them.
TEST_F(ConstraintTest, FactoriesRefuseWhatNoValueMeets) {
  // Senses 3, -1 and 7 are outside the three known ones. The other cases are a less-than-or-equal
  // against -inf, a greater-than-or-equal against +inf, and an equality with either infinity.
  const struct {
    int sense;
    double rhs;
  } cases[] = {{3, 5.0}, {-1, 5.0}, {7, 0.0}, {1, -kInf}, {2, kInf}, {0, kInf}, {0, -kInf}};
  for (const auto& c : cases) {
    EXPECT_EQ(CreateConstraint(linear(), static_cast<constraint_sense>(c.sense), c.rhs), nullptr)
        << c.sense << " " << c.rhs;
    EXPECT_EQ(CreateConstraint(quadratic(), static_cast<constraint_sense>(c.sense), c.rhs), nullptr)
        << c.sense << " " << c.rhs;
  }
}

// A row's bounds follow a variable's rules: the bound that would cross the other, or an
// infinity on the side that can never hold, is refused and the row keeps its bounds.
TEST_F(ConstraintTest, BoundsThatNoValueMeetsAreRefused) {
  // A message of 519 marks an infinity on the wrong side. 1e308 is finite, so it fails as a plain
  // crossing of the upper bound 5, with 122. Each case runs on a fresh free constraint and on a
  // fresh model row, both spanning [0, 5].
  const struct {
    bool lower;  // which setter
    double value;
    int message;
  } cases[] = {{true, 7.0, 122}, {true, kInf, 519}, {true, 1e308, 122}, {false, -1.0, 119}, {false, -kInf, 519}};
  for (const auto& c : cases) {
    for (IConstraint* constraint : {free_with_bounds(0.0, 5.0), row_handle(row_of_x(nullptr, 0.0, 5.0))}) {
      if (c.lower) {
        constraint->SetLowerBound(c.value);
      } else {
        constraint->SetUpperBound(c.value);
      }
      if (c.message == 519) {
        EXPECT_TRUE(failed(constraint, 519, c.value)) << c.value;
      } else if (c.lower) {
        EXPECT_TRUE(failed(constraint, 122, c.value, 5.0)) << c.value;
      } else {
        EXPECT_TRUE(failed(constraint, 119, c.value, 0.0)) << c.value;
      }
      EXPECT_EQ(constraint->GetLowerBound(), 0.0);
      EXPECT_EQ(constraint->GetUpperBound(), 5.0);
    }
  }
  IConstraint* row = row_handle(row_of_x(nullptr, 0.0, 5.0));
  // A lower bound equal to the upper bound passes, and infinities on the side that can hold (+inf
  // above, -inf below) are accepted too.
  row->SetLowerBound(5.0);  // meeting the other bound is allowed
  row->SetUpperBound(kInf);
  row->SetLowerBound(-kInf);
  EXPECT_TRUE(ok(row));
}

// Through a row handle, bounds, terms added through a view, and the name all land directly in the
// model's row record and name lookup.
TEST_F(ConstraintTest, RowHandleChangesTheModel) {
  const std::int32_t row = row_of_x("r");
  IConstraint* c = row_handle(row);
  c->SetUpperBound(4.0);
  EXPECT_EQ(model->row_record(row).upper, 4.0);
  own(c->GetLinearExpression())->AddTerm(y, 2.0);
  EXPECT_EQ(model->row_record(row).expression.linear_terms.size(), 2u);
  c->SetName("renamed");
  EXPECT_EQ(model->find_constraint_index("renamed"), row);
}

// After Remove, the handle keeps the row's bounds and name, and a second Remove changes nothing.
// The row's record stays in the table with its old upper bound 3 and no terms. A view taken
// earlier reports zero terms and fails with 111 and the row index.
TEST_F(ConstraintTest, RemoveTurnsTheHandleIntoAFreeSnapshot) {
  const std::int32_t row = row_of_x("r", 1.0, 3.0);
  IConstraint* c = row_handle(row);
  ILinearExpression* old_view = own(c->GetLinearExpression());
  const std::int32_t before = model->row_count();
  c->Remove();
  EXPECT_TRUE(ok(c));
  EXPECT_EQ(model->row_count(), before - 1);
  EXPECT_EQ(c->GetLowerBound(), 1.0);
  EXPECT_TRUE(ok(c));
  EXPECT_STREQ(c->GetName(), "r");
  c->Remove();  // a second time: nothing
  EXPECT_TRUE(ok(c));

  // The snapshot is free: changes stay with it; views taken before refer to the removed row.
  c->SetUpperBound(9.0);
  ILinearExpression* new_view = own(c->GetLinearExpression());
  ASSERT_NE(new_view, nullptr);
  new_view->AddTerm(y, 1.0);
  EXPECT_TRUE(ok(new_view));
  EXPECT_EQ(c->GetUpperBound(), 9.0);
  EXPECT_EQ(model->row_table.records[static_cast<std::size_t>(row)].upper, 3.0);
  // The removed row gave its terms back; the snapshot's new term did not reach it.
  EXPECT_EQ(model->row_table.records[static_cast<std::size_t>(row)].expression.linear_terms.size(), 0u);
  EXPECT_EQ(old_view->GetTermsCount(), 0);
  EXPECT_TRUE(failed(old_view, 111, row));
  // A name taken by a live row is accepted by a free constraint.
  row_of_x("live");
  c->SetName("live");
  EXPECT_TRUE(ok(c));
}

// After a removal made through the model, every operation on the handle fails with 111 and the row
// index. The getters then give fallback values: an infinite range and a lower bound of 0. The
// message text carries the index, which is 0 here because this is the fixture's first row.
TEST_F(ConstraintTest, HandleOfARowRemovedElsewhere) {
  const std::int32_t row = row_of_x("r");
  IConstraint* c = row_handle(row);
  model->remove_row(row);
  EXPECT_EQ(c->GetRange(), kInf);
  EXPECT_TRUE(failed(c, 111, row));
  EXPECT_STREQ(c->GetErrorText(), "Объект с индексом [0] удален");
  EXPECT_EQ(c->GetLowerBound(), 0.0);
  EXPECT_TRUE(failed(c, 111, row));
  const std::function<void()> operations[] = {
      [&] { c->Remove(); },            [&] { c->SetUpperBound(1.0); }, [&] { c->SetRange(1.0); },
      [&] { c->GetName(); },           [&] { c->SetName("n"); },       [&] { c->GetLinearExpression(); },
      [&] { c->GetQuadExpression(); }, [&] { c->GetUpperBound(); },
  };
  for (const auto& operation : operations) {
    operation();
    EXPECT_TRUE(failed(c, 111, row));
  }
}

// Index -1 never named a row, so it fails with 110 rather than 111, and the getters give 0.0 and
// null. remove_all treats every existing row as removed, so even Remove fails with 111.
TEST_F(ConstraintTest, HandlesOfNoRowAndOfAClearedStore) {
  IConstraint* nowhere = row_handle(-1);
  EXPECT_EQ(nowhere->GetUpperBound(), 0.0);
  EXPECT_TRUE(failed(nowhere, 110, -1));
  EXPECT_EQ(nowhere->GetLinearExpression(), nullptr);
  EXPECT_TRUE(failed(nowhere, 110, -1));

  const std::int32_t row = row_of_x("r");
  IConstraint* c = row_handle(row);
  model->remove_all();
  EXPECT_EQ(c->GetName(), nullptr);
  EXPECT_TRUE(failed(c, 111, row));
  c->Remove();
  EXPECT_TRUE(failed(c, 111, row));
}

// A name held by another row is refused with 140 and the old name stays. Setting a row's own name
// again succeeds. A free constraint starts with a null name and no error, and SetName(nullptr)
// clears it. With no kernel, name operations fail with code -1 and the kernel's initialisation
// text.
TEST_F(ConstraintTest, Names) {
  const std::int32_t first = row_of_x("first");
  row_of_x("second");
  IConstraint* c = row_handle(first);
  c->SetName("second");
  EXPECT_TRUE(failed(c, 140, "second"));
  EXPECT_STREQ(c->GetName(), "first");
  c->SetName("first");
  EXPECT_TRUE(ok(c));

  IConstraint* free = own(CreateConstraint(linear(), constraint_sense::equal, 0.0));
  EXPECT_EQ(free->GetName(), nullptr);
  EXPECT_TRUE(ok(free));
  free->SetName("second");
  EXPECT_STREQ(free->GetName(), "second");
  free->SetName(nullptr);
  EXPECT_EQ(free->GetName(), nullptr);

  ScopedKernelAbsence absent;
  EXPECT_EQ(c->GetName(), nullptr);
  EXPECT_STREQ(c->GetErrorText(), "Ошибка инициализации ядра velorium");
  c->SetName("x");
  EXPECT_EQ(c->GetErrorCode(), -1);
}

TEST_F(ConstraintTest, ViewsOfAFreeConstraintShareItsModel) {
  // Made from an expression without a model: the first term added through one view binds the
  // constraint, and every later view knows the model.
  IConstraint* c = own(CreateConstraint(linear(), constraint_sense::less_equal, 1.0));
  ILinearExpression* first = own(c->GetLinearExpression());
  first->AddTerm(x, 1.0);
  ILinearExpression* second = own(c->GetLinearExpression());
  IVariable* term_variable = own(second->GetTermVariable(0));
  ASSERT_NE(term_variable, nullptr);
  EXPECT_STREQ(term_variable->GetName(), "x");
  auto other = std::make_shared<cpp_impl::ModelBuilder>();
  // Once the first term has bound the constraint to the fixture's model, a variable from another
  // model is refused with 405, and model() still returns the fixture's model.
  second->AddTerm(add_variable(other), 1.0);
  EXPECT_TRUE(failed(second, 405));
  EXPECT_EQ(static_cast<cpp_impl::ConstraintImpl*>(c)->model(), model);
}

}  // namespace
}  // namespace velorium::test
