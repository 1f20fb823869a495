// Variable leaves and the model check: a tree never takes variables of two models, views
// looked through.
#include <gtest/gtest.h>

#include "core/general/unary_general_expr.hpp"
#include "two_models_fixture.hpp"

namespace velorium::test {
namespace {

using T = gen_expr_type;

// Checks the error state right after a refused call: code -1 and the fixture's kAnotherModel text,
// read from the node that received the call.
void expect_refused(const IGeneralExpression* expr) {
  EXPECT_EQ(expr->GetErrorCode(), -1);
  EXPECT_STREQ(expr->GetErrorText(), kAnotherModel);
}

using GeneralExpressionModels = TwoModels;

// A variable leaf has arity 0 and hands out a fresh IVariable for its store and index, while
// GetConstant on it returns 0.0 and sets the not-applicable error for 'Variable'.
TEST_F(GeneralExpressionModels, AVariableLeafHandsOutItsVariableButNotItsConstant) {
  const OwnedExpr leaf = a(2);
  ASSERT_NE(leaf, nullptr);
  EXPECT_EQ(leaf->GetType(), T::variable);
  EXPECT_EQ(leaf->GetArity(), 0);
  // The handle from GetVariable belongs to the caller; Owned releases it at scope end.
  const Owned<IVariable> variable(leaf->GetVariable());
  ASSERT_NE(variable, nullptr);
  EXPECT_STREQ(variable->GetName(), "a2");
  // dynamic_cast to a reference throws std::bad_cast if the handle is not a VariableImpl, which
  // ends the test.
  const auto& handle = dynamic_cast<const cpp_impl::VariableImpl&>(*variable);
  EXPECT_EQ(handle.model(), store_a);
  EXPECT_EQ(handle.index(), 2);
  EXPECT_DOUBLE_EQ(leaf->GetConstant(), 0.0);
  EXPECT_EQ(leaf->GetErrorCode(), -1);
  EXPECT_STREQ(leaf->GetErrorText(), "Действие не применимо к выражению типа 'Variable'\n");
  // The cast selects the IVariable overload of the factory among its pointer overloads; a null
  // variable gives no node at all.
  EXPECT_EQ(CreateGeneralExpression(static_cast<const IVariable*>(nullptr)), nullptr);
}

// The leaf holds its model weakly: once the last shared_ptr is reset, the weak_ptr expires,
// GetVariable returns null and the error names index [0] as removed.
TEST_F(GeneralExpressionModels, ALeafDoesNotKeepItsModelAlive) {
  auto store = std::make_shared<cpp_impl::ModelBuilder>();
  store->add_variable(0.0, 1.0, 0.0, 0, "v", nullptr);
  const OwnedExpr leaf = variable(store, 0);
  const std::weak_ptr<cpp_impl::ModelBuilder> watch = store;
  store.reset();
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(Owned<IVariable>(leaf->GetVariable()), nullptr);
  EXPECT_EQ(leaf->GetErrorCode(), -1);
  EXPECT_STREQ(leaf->GetErrorText(), "Объект с индексом [0] удален");
  // A leaf of a model that is gone counts as having no model.
  const OwnedExpr sum = sum_of_a();
  // sum_of_a() is Plus(x0) of model A; the orphaned leaf passes the model check, giving two
  // children.
  sum->AddExpr(leaf.get());
  EXPECT_EQ(sum->GetErrorCode(), 0);
  EXPECT_EQ(sum->GetExprCount(), 2);
}

// The first variable attached (b, model B) fixes the sum's model, so a(0) is refused and the
// children stay [1, x0], where x0 is b's store index.
TEST_F(GeneralExpressionModels, ASumTakesTheModelOfItsFirstVariableAndRefusesAnother) {
  const OwnedExpr sum = node(T::plus);
  sum->AddExpr(constant(1).get());
  sum->AddExpr(b().get());
  sum->AddExpr(a(0).get());
  expect_refused(sum.get());
  EXPECT_EQ(describe(sum.get()), "Plus(1, x0)");
  // A successful AddExpr clears the refusal.
  sum->AddExpr(constant(2).get());
  EXPECT_EQ(sum->GetErrorCode(), 0);
  // A refused SetExpr leaves slot 0 holding the constant 1.
  sum->SetExpr(0, a(1).get());
  expect_refused(sum.get());
  EXPECT_EQ(describe(sum.get()), "Plus(1, x0, 2)");
}

// The two-operand factory still returns a node when its operands mix models, but with no children;
// the next GetExpr(0) fails with its own text, and a binary node lacking children is incomplete.
TEST_F(GeneralExpressionModels, OneAndTwoChildNodesRefuseAVariableOfAnotherModel) {
  const OwnedExpr mixed = node(T::divide, a(0).get(), b().get());
  ASSERT_NE(mixed, nullptr);
  expect_refused(mixed.get());
  EXPECT_EQ(mixed->GetExprCount(), 0);
  EXPECT_EQ(OwnedExpr(mixed->GetExpr(0)), nullptr);
  EXPECT_STREQ(mixed->GetErrorText(), "Операция не удалась\n");
  EXPECT_FALSE(node_of(mixed.get()).IsComplete());

  const OwnedExpr exp = node(T::func_exp, a(0).get());
  exp->SetExpr(0, b().get());
  expect_refused(exp.get());
  EXPECT_EQ(describe(exp.get()), "Exp(x0)");
  const OwnedExpr minus = node(T::minus, a(0).get(), constant(1).get());
  minus->SetExpr(1, b().get());
  expect_refused(minus.get());
  EXPECT_EQ(describe(minus.get()), "Minus(x0, 1)");
  // Another variable of model A is accepted, since the node's model is already A.
  minus->SetExpr(1, a(2).get());
  EXPECT_EQ(describe(minus.get()), "Minus(x0, x2)");
}

// Exp(Plus()) owns the inner sum; GetExpr(0) yields a view of it, and adding b through that view
// gives the sum model B.
TEST_F(GeneralExpressionModels, TheCheckLooksThroughViews) {
  // A view of a sum of model B, held by a tree of the caller.
  const OwnedExpr holder = node(T::func_exp, OwnedExpr(node(T::plus)).get());
  const OwnedExpr view(holder->GetExpr(0));
  view->AddExpr(b().get());
  const OwnedExpr sum = sum_of_a();
  sum->AddExpr(view.get());
  expect_refused(sum.get());
  // The check descends through Sin into the view's target, so Minus with a(0) is refused.
  const OwnedExpr wrapped = node(T::func_sin, view.get());
  const OwnedExpr mixed = node(T::minus, a(0).get(), wrapped.get());
  expect_refused(mixed.get());

  // The target took model B after the view was attached to `carrier`: attaching the carrier
  // still finds it.
  const OwnedExpr late_holder = node(T::func_exp, OwnedExpr(node(T::plus)).get());
  const OwnedExpr late_view(late_holder->GetExpr(0));
  const OwnedExpr carrier = node(T::plus);
  // The carrier takes the view while the target still has no variables; b is added to the target
  // only afterwards.
  carrier->AddExpr(late_view.get());
  late_view->AddExpr(b().get());
  // The refusal shows the check reads the target's current content at attach time rather than a
  // model recorded when the view was attached.
  sum->AddExpr(carrier.get());
  expect_refused(sum.get());
  EXPECT_EQ(describe(sum.get()), "Plus(x0)");
}

// A variable added through the view of the inner sum counts for the outer sum too, so a(0) is
// refused and a further b() accepted; the inner child prints without & because it is the outer
// sum's own node.
TEST_F(GeneralExpressionModels, AVariableAddedThroughAViewBelowANodeCountsForThatNode) {
  const OwnedExpr outer = node(T::plus);
  outer->AddExpr(OwnedExpr(node(T::plus)).get());
  const OwnedExpr inner(outer->GetExpr(0));
  inner->AddExpr(b().get());
  outer->AddExpr(a(0).get());
  expect_refused(outer.get());
  outer->AddExpr(b().get());
  EXPECT_EQ(outer->GetErrorCode(), 0);
  EXPECT_EQ(describe(outer.get()), "Plus(Plus(x0), x0)");
}

}  // namespace
}  // namespace velorium::test
