// The node classes: arity and display names, what each operation does on each class, the
// error messages, child removal order, completeness and views.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/general/binary_general_expr.hpp"
#include "core/general/multi_general_expr.hpp"
#include "core/general/origin_general_expr.hpp"
#include "core/general/unary_general_expr.hpp"
#include "general_expr_test_support.hpp"

namespace velorium::test {
namespace {

using cpp_impl::BinaryGeneralExpr;
using cpp_impl::GeneralExprPtr;
using cpp_impl::MultiGeneralExpr;
using cpp_impl::OwnedGeneralExpr;
using cpp_impl::UnaryGeneralExpr;
using cpp_impl::VariableGeneralExpr;
using T = gen_expr_type;

// The Russian texts in force.
constexpr const char* kOperationFailed = "Операция не удалась\n";
// The display name is spliced into the exact text, trailing newline included.
std::string not_applicable(const char* type_name) {
  return std::string("Действие не применимо к выражению типа '") + type_name + "'\n";
}
// The refused index appears in the text, so -1 and 3 give different messages.
std::string invalid_index(int index) { return "Недопустимое значение индекса - " + std::to_string(index) + "\n"; }

// GetErrorText returns const char*; comparing it with std::string under EXPECT_EQ compares the
// characters.
void expect_error(const IGeneralExpression* expr, const std::string& text) {
  EXPECT_EQ(expr->GetErrorCode(), -1);
  EXPECT_EQ(expr->GetErrorText(), text);
}
// A node with no error reports code 0 and an empty text.
void expect_no_error(const IGeneralExpression* expr) {
  EXPECT_EQ(expr->GetErrorCode(), 0);
  EXPECT_STREQ(expr->GetErrorText(), "");
}

// plus(a, b, c, ...) of constants.
OwnedExpr sum_of(const std::vector<double>& values) {
  // Each temporary constant is released right after AddExpr; the sum keeps its own copy.
  OwnedExpr sum = node(T::plus);
  for (double value : values) sum->AddExpr(constant(value).get());
  return sum;
}

// Arity -1 marks a type that takes any number of children.
struct TypeRow {
  T type;
  int arity;
  const char* name;
};

TEST(GeneralExpressionTypes, ArityDisplayNameAndTheFactoriesThatAcceptEachType) {
  const std::vector<TypeRow> rows = {
      {T::constant, 0, "Constant"},      {T::variable, 0, "Variable"},    {T::minus, 2, "Minus"},
      {T::plus, -1, "Plus"},             {T::divide, 2, "Divide"},        {T::multiply, -1, "Multiply"},
      {T::func_square_root, 1, "SquareRoot"}, {T::func_sqr, 1, "Sqr"}, {T::func_pow, 2, "Pow"},
      {T::func_exp, 1, "Exp"},           {T::func_log, 1, "Log"},         {T::func_log2, 1, "Log2"},
      {T::func_log10, 1, "Log10"},       {T::func_sin, 1, "Sin"},         {T::func_cos, 1, "Cos"},
      {T::func_tan, 1, "Tan"},           {T::func_logistic, 1, "Logistic"}, {T::func_tanh, 1, "Tanh"},
      {T::func_signpow, 2, "SignPow"},
  };
  const OwnedExpr one = constant(1.0);
  for (const TypeRow& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(gen_expr_arity(row.type), row.arity);
    EXPECT_STREQ(gen_expr_display_name(row.type), row.name);

    // The type-only factory makes a node only for the constant type and for n-ary types; every
    // other type gives null.
    const OwnedExpr empty = node(row.type);
    const bool empty_made = row.type == T::constant || row.arity == -1;
    ASSERT_EQ(empty != nullptr, empty_made);
    if (empty) {
      EXPECT_EQ(empty->GetType(), row.type);
      EXPECT_EQ(empty->GetArity(), row.arity);
      EXPECT_EQ(empty->GetExprCount(), 0);
      EXPECT_TRUE(node_of(empty.get()).IsComplete());
    }
    // The one-operand factory accepts only arity-1 types and the two-operand one only arity-2
    // types.
    const OwnedExpr unary = node(row.type, one.get());
    ASSERT_EQ(unary != nullptr, row.arity == 1);
    if (unary) {
      EXPECT_EQ(unary->GetArity(), 1);
      EXPECT_EQ(unary->GetExprCount(), 1);
      expect_no_error(unary.get());
    }
    const OwnedExpr binary = node(row.type, one.get(), one.get());
    ASSERT_EQ(binary != nullptr, row.arity == 2);
    if (binary) {
      EXPECT_EQ(binary->GetArity(), 2);
      EXPECT_EQ(binary->GetExprCount(), 2);
      expect_no_error(binary.get());
    }
  }
  // Values outside the enumeration get arity 0, an empty display name and no node.
  for (int outside : {-1, 19, 1000}) {
    EXPECT_EQ(gen_expr_arity(static_cast<T>(outside)), 0);
    EXPECT_STREQ(gen_expr_display_name(static_cast<T>(outside)), "");
    EXPECT_EQ(node(static_cast<T>(outside)), nullptr);
  }
  // A constant made from its type alone holds 0.0.
  EXPECT_DOUBLE_EQ(node(T::constant)->GetConstant(), 0.0);
}

// Each operation a class does not offer sets -1 and the not-applicable text with the receiver's
// display name, and changes nothing.
TEST(GeneralExpressionNodes, OperationsAClassDoesNotOfferReport458WithTheTypeName) {
  const OwnedExpr one = constant(1.0);
  const OwnedExpr two = constant(2.0);
  const OwnedExpr sum = sum_of({1.0});
  const OwnedExpr root = node(T::func_sqr, one.get());
  const OwnedExpr power = node(T::func_pow, one.get(), two.get());

  EXPECT_DOUBLE_EQ(sum->GetConstant(), 0.0);
  expect_error(sum.get(), not_applicable("Plus"));
  EXPECT_EQ(one->GetVariable(), nullptr);
  expect_error(one.get(), not_applicable("Constant"));
  EXPECT_EQ(one->GetExpr(0), nullptr);
  expect_error(one.get(), not_applicable("Constant"));
  one->SetExpr(0, two.get());
  expect_error(one.get(), not_applicable("Constant"));
  one->RemoveExpr(0);
  expect_error(one.get(), not_applicable("Constant"));
  // Sqr keeps its single child after a refused AddExpr or RemoveExpr.
  root->AddExpr(two.get());
  expect_error(root.get(), not_applicable("Sqr"));
  EXPECT_EQ(root->GetExprCount(), 1);
  root->RemoveExpr(0);
  expect_error(root.get(), not_applicable("Sqr"));
  EXPECT_EQ(root->GetExprCount(), 1);
  EXPECT_EQ(power->GetVariable(), nullptr);
  expect_error(power.get(), not_applicable("Pow"));

  // Fixed two-operand types refuse AddExpr and keep their two children.
  for (T type : {T::minus, T::divide, T::func_pow, T::func_signpow}) {
    const OwnedExpr binary = node(type, one.get(), two.get());
    binary->AddExpr(one.get());
    expect_error(binary.get(), not_applicable(gen_expr_display_name(type)));
    EXPECT_EQ(binary->GetExprCount(), 2);
  }

  // The next operation that succeeds clears the error information.
  EXPECT_DOUBLE_EQ(one->GetConstant(), 1.0);
  expect_no_error(one.get());
  EXPECT_EQ(one->GetType(), T::constant);
}

// Fixed-arity nodes report a bad slot with the operation-failed text; the sum reports it so for
// SetExpr but with the invalid-index text for GetExpr and RemoveExpr.
TEST(GeneralExpressionNodes, ChildIndexesOutsideTheNodeReport459Or461AndChangeNothing) {
  const OwnedExpr one = constant(1.0);
  const OwnedExpr two = constant(2.0);
  const OwnedExpr nine = constant(9.0);
  const OwnedExpr exp = node(T::func_exp, one.get());
  const OwnedExpr minus = node(T::minus, one.get(), two.get());
  const OwnedExpr sum = sum_of({1, 2, 3});

  EXPECT_EQ(OwnedExpr(exp->GetExpr(1)), nullptr);
  expect_error(exp.get(), kOperationFailed);
  for (int index : {-1, 2}) {
    EXPECT_EQ(OwnedExpr(minus->GetExpr(index)), nullptr);
    expect_error(minus.get(), kOperationFailed);
    minus->SetExpr(index, nine.get());
    expect_error(minus.get(), kOperationFailed);
  }
  exp->SetExpr(1, nine.get());
  expect_error(exp.get(), kOperationFailed);
  // Index 3 on a three-child sum is one past its last slot.
  for (int index : {-1, 3}) {
    sum->SetExpr(index, nine.get());
    expect_error(sum.get(), kOperationFailed);
    EXPECT_EQ(OwnedExpr(sum->GetExpr(index)), nullptr);
    expect_error(sum.get(), invalid_index(index));
    sum->RemoveExpr(index);
    expect_error(sum.get(), invalid_index(index));
  }
  // None of the refused calls altered a tree.
  EXPECT_EQ(describe(exp.get()), "Exp(1)");
  EXPECT_EQ(describe(minus.get()), "Minus(1, 2)");
  EXPECT_EQ(describe(sum.get()), "Plus(1, 2, 3)");

  // A one-child node that the store made from a type alone has no child to replace.
  UnaryGeneralExpr bare(T::func_log);
  // Built directly with no child, this node has an empty slot 0, so both SetExpr and GetExpr on it
  // fail.
  bare.SetExpr(0, nine.get());
  expect_error(&bare, kOperationFailed);
  EXPECT_EQ(OwnedExpr(bare.GetExpr(0)), nullptr);
  expect_error(&bare, kOperationFailed);
}

// SetExpr stores a copy of the argument.
TEST(GeneralExpressionNodes, SetExprReplacesACopyOfTheArgument) {
  const OwnedExpr one = constant(1.0);
  const OwnedExpr two = constant(2.0);
  const OwnedExpr nine = constant(9.0);
  const OwnedExpr minus = node(T::minus, one.get(), two.get());
  const OwnedExpr exp = node(T::func_exp, one.get());
  const OwnedExpr sum = sum_of({1, 2, 3});
  minus->SetExpr(1, nine.get());
  exp->SetExpr(0, nine.get());
  sum->SetExpr(1, nine.get());
  for (const OwnedExpr* changed : {&minus, &exp, &sum}) expect_no_error(changed->get());
  EXPECT_EQ(describe(minus.get()), "Minus(1, 9)");
  EXPECT_EQ(describe(exp.get()), "Exp(9)");
  EXPECT_EQ(describe(sum.get()), "Plus(1, 9, 3)");
  // The argument stays the caller's.
  EXPECT_NE(node_of(minus.get()).GetChild(1), &node_of(nine.get()));
  EXPECT_EQ(describe(nine.get()), "9");
}

// RemoveExpr moves the last child into the freed slot and shrinks the list: removing slot 1 of (1,
// 2, 3, 4) gives (1, 4, 3); removing the last or only child just drops it.
TEST(GeneralExpressionNodes, RemoveExprMovesTheLastChildIntoTheFreedPlace) {
  struct Case {
    std::vector<double> children;
    int removed;
    const char* left;
  };
  for (const Case& c : std::vector<Case>{{{1, 2, 3}, 0, "Plus(3, 2)"},
                                         {{1, 2, 3, 4}, 1, "Plus(1, 4, 3)"},
                                         {{1, 2, 3}, 2, "Plus(1, 2)"},
                                         {{7}, 0, "Plus()"}}) {
    const OwnedExpr sum = sum_of(c.children);
    sum->RemoveExpr(c.removed);
    expect_no_error(sum.get());
    EXPECT_EQ(describe(sum.get()), c.left);
  }
}

// Building a node class with a type of another arity records an arity error naming the class's
// arity and the type; the one- and two-child classes then attach none of their operands.
TEST(GeneralExpressionNodes, AnInnerNodeOfATypeWithAnotherArityCarries460) {
  const OwnedExpr one = constant(1.0);
  const OwnedExpr two = constant(2.0);
  const OwnedGeneralExpr sum_of_sine(new MultiGeneralExpr(T::func_sin));
  expect_error(sum_of_sine.get(), "Недопустимая арность '-1' для операции 'Sin'\n");
  const OwnedGeneralExpr unary_plus(new UnaryGeneralExpr(T::plus, one.get()));
  expect_error(unary_plus.get(), "Недопустимая арность '1' для операции 'Plus'\n");
  EXPECT_EQ(unary_plus->GetExprCount(), 0);
  const OwnedGeneralExpr binary_exp(new BinaryGeneralExpr(T::func_exp, one.get(), two.get()));
  expect_error(binary_exp.get(), "Недопустимая арность '2' для операции 'Exp'\n");
  EXPECT_EQ(binary_exp->GetExprCount(), 0);
}

// A null argument is refused with the invalid-object text and the sum keeps Plus(1); the factories
// still return a node for a null operand, with error -1 and no children.
TEST(GeneralExpressionNodes, AnArgumentThatIsNoNodeOfTheLibraryIsRefusedWith391) {
  const OwnedExpr sum = sum_of({1});
  sum->AddExpr(nullptr);
  expect_error(sum.get(), "Невалидный объект выражения");
  sum->SetExpr(0, nullptr);
  expect_error(sum.get(), "Невалидный объект выражения");
  EXPECT_EQ(describe(sum.get()), "Plus(1)");
  const OwnedExpr exp = node(T::func_exp, nullptr);
  ASSERT_NE(exp, nullptr);
  EXPECT_EQ(exp->GetErrorCode(), -1);
  EXPECT_EQ(exp->GetExprCount(), 0);
  const OwnedExpr one = constant(1.0);
  const OwnedExpr minus = node(T::minus, one.get(), nullptr);
  EXPECT_EQ(minus->GetErrorCode(), -1);
  EXPECT_EQ(minus->GetExprCount(), 0);
}

// An empty n-ary node and a fully filled binary one are complete.
TEST(GeneralExpressionNodes, CompletenessOfTrees) {
  const OwnedExpr one = constant(1.0);
  EXPECT_TRUE(node_of(node(T::plus).get()).IsComplete());
  EXPECT_TRUE(node_of(node(T::minus, one.get(), one.get()).get()).IsComplete());

  // A two-child node stays incomplete until its second child is appended.
  BinaryGeneralExpr half(T::divide);
  half.AppendChild(node_of(one.get()).Clone());
  EXPECT_FALSE(half.IsComplete());
  half.AppendChild(node_of(one.get()).Clone());
  EXPECT_TRUE(half.IsComplete());

  MultiGeneralExpr sum(T::plus);
  // A variable leaf with index 3 and no model counts as complete; index -1 does not.
  sum.AppendChild(cpp_impl::share_node(OwnedGeneralExpr(new VariableGeneralExpr({}, 3))));
  EXPECT_TRUE(sum.IsComplete());
  OwnedGeneralExpr bad_leaf(new VariableGeneralExpr({}, -1));
  EXPECT_FALSE(bad_leaf->IsComplete());
  UnaryGeneralExpr exp(T::func_exp);
  exp.AppendChild(cpp_impl::share_node(std::move(bad_leaf)));
  // The incomplete leaf, two levels down through the copied Exp, makes the whole sum incomplete.
  sum.AppendChild(cpp_impl::share_node(node_of(exp.Clone().get()).Clone()));
  EXPECT_FALSE(sum.IsComplete());
}

// CreateFreeCopy is a deep copy: adding 3 through a view of outer's child reaches outer but not
// the copy, and the factory's own copy left inner untouched.
TEST(GeneralExpressionNodes, CopiesAreIndependentOfTheirSource) {
  const OwnedExpr inner = sum_of({1, 2});
  const OwnedExpr outer = node(T::func_exp, inner.get());
  const OwnedExpr copy(outer->CreateFreeCopy());
  expect_no_error(copy.get());
  const OwnedExpr view(outer->GetExpr(0));
  view->AddExpr(constant(3).get());
  EXPECT_EQ(describe(outer.get()), "Exp(Plus(1, 2, 3))");
  EXPECT_EQ(describe(copy.get()), "Exp(Plus(1, 2))");
  EXPECT_EQ(describe(inner.get()), "Plus(1, 2)");
}

// The factories copy their operands, so releasing a and b afterwards leaves Minus(4, Sqr(4))
// whole.
TEST(GeneralExpressionNodes, OperandsMayBeReleasedAfterTheFactory) {
  IGeneralExpression* a = CreateGeneralExpression(4.0);
  IGeneralExpression* b = CreateGeneralExpression(T::func_sqr, a);
  const OwnedExpr minus = node(T::minus, a, b);
  a->Release();
  b->Release();
  EXPECT_EQ(describe(minus.get()), "Minus(4, Sqr(4))");
  EXPECT_TRUE(node_of(minus.get()).IsComplete());
}

// GetExpr returns a view reporting the target's type, arity and child count; changes through it
// land in the parent.
TEST(GeneralExpressionViews, AViewChangesTheTreeItCameFromAndOutlivesIt) {
  OwnedExpr parent = node(T::func_exp, sum_of({1, 2}).get());
  const OwnedExpr view(parent->GetExpr(0));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetType(), T::plus);
  EXPECT_EQ(view->GetArity(), -1);
  EXPECT_EQ(view->GetExprCount(), 2);

  view->SetExpr(0, constant(5).get());
  view->AddExpr(constant(6).get());
  EXPECT_EQ(describe(parent.get()), "Exp(Plus(5, 2, 6))");

  // A copy of a view is another view of the same node.
  const OwnedExpr second(view->CreateFreeCopy());
  EXPECT_EQ(node_of(second.get()).view_target(), node_of(view.get()).view_target());
  // Removing slot 0 of Plus(5, 2, 6) through the second view moves 6 into it, giving Plus(6, 2) in
  // the parent.
  second->RemoveExpr(0);
  EXPECT_EQ(describe(parent.get()), "Exp(Plus(6, 2))");

  // A view of a child of a view stands for that child directly.
  const OwnedExpr grandchild(view->GetExpr(1));
  EXPECT_DOUBLE_EQ(grandchild->GetConstant(), 2.0);
  EXPECT_EQ(node_of(grandchild.get()).view_target(), node_of(view.get()).GetChild(1));

  // The views keep their target alive after the parent is released.
  parent.reset();
  EXPECT_EQ(describe(view.get()), "&Plus(6, 2)");
  EXPECT_EQ(describe(second.get()), "&Plus(6, 2)");
  EXPECT_TRUE(node_of(view.get()).IsComplete());
}

// A view forwards each call to its target and takes over the target's error: AddExpr on a constant
// fails with the Constant text, and the following GetConstant clears it.
TEST(GeneralExpressionViews, AViewTakesOverTheErrorOfTheOperationItForwards) {
  const OwnedExpr parent = sum_of({1, 2});
  const OwnedExpr view(parent->GetExpr(1));
  view->AddExpr(constant(3).get());
  expect_error(view.get(), not_applicable("Constant"));
  EXPECT_DOUBLE_EQ(view->GetConstant(), 2.0);
  expect_no_error(view.get());
  // The view outlives the temporary Exp; slot 5 of the two-child sum reports the invalid-index
  // text.
  const OwnedExpr sum_view(OwnedExpr(node(T::func_exp, parent.get()))->GetExpr(0));
  EXPECT_EQ(OwnedExpr(sum_view->GetExpr(5)), nullptr);
  expect_error(sum_view.get(), invalid_index(5));
}

// The holder and Sin each receive a view of the same node, so later additions through the original
// view show in both.
TEST(GeneralExpressionViews, AttachingAViewAttachesAnotherViewOfTheSameNode) {
  const OwnedExpr parent = node(T::func_exp, sum_of({1}).get());
  const OwnedExpr view(parent->GetExpr(0));
  const OwnedExpr holder = node(T::plus);
  holder->AddExpr(view.get());
  const OwnedExpr wrapped = node(T::func_sin, view.get());
  EXPECT_EQ(describe(holder.get()), "Plus(&Plus(1))");
  view->AddExpr(constant(2).get());
  EXPECT_EQ(describe(holder.get()), "Plus(&Plus(1, 2))");
  EXPECT_EQ(describe(wrapped.get()), "Sin(&Plus(1, 2))");
  // A deep copy of the holder still shares the viewed node.
  const OwnedExpr copy(holder->CreateFreeCopy());
  view->AddExpr(constant(3).get());
  EXPECT_EQ(describe(copy.get()), "Plus(&Plus(1, 2, 3))");
}

}  // namespace
}  // namespace velorium::test
