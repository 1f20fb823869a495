/* General expressions and general constraints from C: trees built from variables, constants and
 * functions, a general constraint y = exp(x) in a model, its views, copies and removal. */
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "c_check.h"
#include "velorium/velorium.h"

static void expression_trees_are_built_node_by_node(void) {
  VeloriumModel* model = Model_Create();
  VeloriumVariable* x = Model_AddVariable(model, 0.0, 2.0, 0.0, VELORIUM_CONTINUOUS, "x");
  VeloriumGeneralExpression* vx = GeneralExpression_CreateFromVariable(x);
  VeloriumGeneralExpression* two = GeneralExpression_CreateFromConstant(2.0);
  /* x ^ 2 is built from the two leaves; vx and two are still used afterwards as children of the
     plus node and are released on their own at the end. */
  VeloriumGeneralExpression* power = GeneralExpression_CreateBinary(VELORIUM_EXPR_POW, vx, two);
  VeloriumGeneralExpression* sum = GeneralExpression_Create(VELORIUM_EXPR_PLUS);
  /* POW needs two children, so a one-child call on it is expected to return null rather than a
     node. */
  VeloriumGeneralExpression* wrong_arity = GeneralExpression_CreateUnary(VELORIUM_EXPR_POW, vx);
  /* GeneralExpression_Create makes a node with no children; the checks below expect it to work for
     plus but to give null for exp. */
  VeloriumGeneralExpression* no_empty_exp = GeneralExpression_Create(VELORIUM_EXPR_EXP);
  VeloriumGeneralExpression* child;
  VeloriumGeneralExpression* missing;
  VeloriumVariable* of_node;
  VeloriumLinearExpression* linear = LinearExpression_Create();
  VeloriumGeneralExpression* from_linear;

  CHECK(GeneralExpression_GetType(power) == VELORIUM_EXPR_POW && GeneralExpression_GetArity(power) == 2 &&
            GeneralExpression_GetExprCount(power) == 2,
        "x ^ 2: a binary node with two children");
  /* Index 1 is the exponent; the returned child is a handle of its own, released at once because
     child is reused for the base. */
  child = GeneralExpression_GetExpr(power, 1);
  CHECK(GeneralExpression_GetType(child) == VELORIUM_EXPR_CONSTANT && GeneralExpression_GetConstant(child) == 2.0,
        "its exponent");
  GeneralExpression_Release(child);
  /* This second child handle stays alive until the end, as does the variable handle taken from it,
     and both are released there. */
  child = GeneralExpression_GetExpr(power, 0);
  of_node = GeneralExpression_GetVariable(child);
  CHECK_TEXT(Variable_GetName(of_node), "x", "its base is the variable x");

  /* power, two and vx are added as children while the test still holds them through its own
     handles; the plus node ends with three children. */
  GeneralExpression_AddExpr(sum, power);
  GeneralExpression_AddExpr(sum, two);
  GeneralExpression_AddExpr(sum, vx);
  /* An arity of -1 is how the API reports a node with no fixed number of children. */
  CHECK(GeneralExpression_GetArity(sum) == -1 && GeneralExpression_GetExprCount(sum) == 3,
        "a plus node takes any number of children");
  /* Removing index 1 drops the constant 2 and leaves power and vx, so the count falls from 3 to 2. */
  GeneralExpression_RemoveExpr(sum, 1);
  CHECK(GeneralExpression_GetExprCount(sum) == 2, "and gives one up");
  /* With two children left, index 9 is out of range; the failure is recorded on the sum node
     itself, as error code -1 and a non-empty text, not on a model. */
  missing = GeneralExpression_GetExpr(sum, 9);
  CHECK(missing == NULL && GeneralExpression_GetErrorCode(sum) == -1 &&
            GeneralExpression_GetErrorText(sum)[0] != '\0',
        "a child past the end: null and the error in the node");

  CHECK(wrong_arity == NULL, "a unary node of a binary type is refused");
  CHECK(no_empty_exp == NULL, "an empty node only for constants, plus and multiply");

  /* The linear expression 3 x + 1 is turned into a tree; only that the call succeeds is checked,
     not the shape of the tree. */
  LinearExpression_AddTerm(linear, x, 3.0);
  LinearExpression_SetConstant(linear, 1.0);
  from_linear = GeneralExpression_CreateFromLinear(linear);
  CHECK(from_linear != NULL && GeneralExpression_GetErrorCode(from_linear) == 0,
        "a tree from a linear expression");

  /* Views and child handles are released before the nodes and the model they came from. */
  GeneralExpression_Release(from_linear);
  LinearExpression_Release(linear);
  Variable_Release(of_node);
  GeneralExpression_Release(child);
  GeneralExpression_Release(sum);
  GeneralExpression_Release(power);
  GeneralExpression_Release(two);
  GeneralExpression_Release(vx);
  Variable_Release(x);
  Model_Release(model);
}

static void a_general_constraint_binds_a_tree_to_a_variable(void) {
  VeloriumModel* model = Model_Create();
  /* x has bounds [0, 2] and objective coefficient 1; y is free in both directions so that it can
     take exp(x) for any x. */
  VeloriumVariable* x = Model_AddVariable(model, 0.0, 2.0, 1.0, VELORIUM_CONTINUOUS, "x");
  VeloriumVariable* y = Model_AddVariable(model, -Velorium_Inf(), Velorium_Inf(), 0.0,
                                          VELORIUM_CONTINUOUS, "y");
  VeloriumGeneralExpression* vx = GeneralExpression_CreateFromVariable(x);
  VeloriumGeneralExpression* exp_x = GeneralExpression_CreateUnary(VELORIUM_EXPR_EXP, vx);
  VeloriumGeneralExpression* half = GeneralExpression_CreateFromConstant(0.5);
  VeloriumGeneralConstraint* gc;
  VeloriumGeneralConstraint* again;
  VeloriumGeneralConstraint* missing;
  VeloriumGeneralExpression* tree;
  VeloriumGeneralExpression* argument;
  VeloriumVariable* result;

  /* Before any general constraint the model reports itself as linear (0); adding one switches this
     to 1. */
  CHECK(Model_IsNonlinear(model) == 0, "no general constraint yet: a linear model");
  /* The tree exp_x and the result y form y = exp(x), named g_exp; the returned gc is a handle that
     the test must release. */
  gc = Model_AddGeneralConstraint(model, exp_x, y, "g_exp");
  CHECK(gc != NULL && Model_GetErrorCode(model) == 0, "y = exp(x) added");
  CHECK(Model_GetGeneralConstraintsCount(model) == 1 && Model_IsNonlinear(model) == 1,
        "the model counts it and is nonlinear");
  CHECK_TEXT(GeneralConstraint_GetName(gc), "g_exp", "its name");
  result = GeneralConstraint_GetVariable(gc);
  CHECK_TEXT(Variable_GetName(result), "y", "its result variable");

  /* tree is a view of the expression the model stores, not the caller's exp_x, which the next two
     steps tell apart. */
  tree = GeneralConstraint_GetExpression(gc);
  CHECK(GeneralExpression_GetType(tree) == VELORIUM_EXPR_EXP && GeneralExpression_GetExprCount(tree) == 1,
        "its tree is exp of one child");
  /* Replacing child 0 of the caller's exp_x with the constant 0.5 leaves the stored tree
     untouched, so its child 0 still reads as the variable x. */
  GeneralExpression_SetExpr(exp_x, 0, half);
  argument = GeneralExpression_GetExpr(tree, 0);
  CHECK(GeneralExpression_GetType(argument) == VELORIUM_EXPR_VARIABLE,
        "the model holds a copy: changing the caller's tree changes nothing");
  GeneralExpression_Release(argument);

  /* Writing through the view does change the stored tree: a new handle found by name afterwards
     sees the constant 0.5 as child 0. */
  GeneralExpression_SetExpr(tree, 0, half);
  again = Model_GetGeneralConstraintByName(model, "g_exp");
  /* The old view is released before tree is reassigned; otherwise that handle would be lost
     without a release. */
  GeneralExpression_Release(tree);
  tree = GeneralConstraint_GetExpression(again);
  argument = GeneralExpression_GetExpr(tree, 0);
  CHECK(GeneralExpression_GetType(argument) == VELORIUM_EXPR_CONSTANT && GeneralExpression_GetConstant(argument) == 0.5,
        "a change through the view of the tree reaches every holder");

  /* There is only one general constraint, so index 5 is out of range; the model's error code
     becomes -1 and its text contains the 5. */
  missing = Model_GetGeneralConstraint(model, 5);
  CHECK(missing == NULL && Model_GetErrorCode(model) == -1, "an index past the end: null");
  CHECK_CONTAINS(Model_GetErrorText(model), "5", "the error names the index");
  missing = Model_GetGeneralConstraintByName(model, "nope");
  CHECK(missing == NULL && Model_GetErrorCode(model) == -1, "an unknown name: null");
  CHECK_CONTAINS(Model_GetErrorText(model), "nope", "the error names it");

  /* argument here is the one from the second lookup; the first was released right after its check. */
  GeneralExpression_Release(argument);
  GeneralExpression_Release(tree);
  Variable_Release(result);
  GeneralConstraint_Release(again);
  GeneralConstraint_Release(gc);
  GeneralExpression_Release(half);
  GeneralExpression_Release(exp_x);
  GeneralExpression_Release(vx);
  Variable_Release(y);
  Variable_Release(x);
  Model_Release(model);
}

static void free_general_constraints_are_added_as_copies(void) {
  VeloriumModel* model = Model_Create();
  VeloriumModel* other = Model_Create();
  VeloriumVariable* x = Model_AddVariable(model, 1.0, 2.0, 0.0, VELORIUM_CONTINUOUS, "x");
  VeloriumVariable* y = Model_AddVariable(model, 0.0, 9.0, 0.0, VELORIUM_CONTINUOUS, "y");
  /* w belongs to other, a second model, so that trees and results can be mixed across models. */
  VeloriumVariable* w = Model_AddVariable(other, 0.0, 9.0, 0.0, VELORIUM_CONTINUOUS, "w");
  VeloriumGeneralExpression* vx = GeneralExpression_CreateFromVariable(x);
  VeloriumGeneralExpression* log_x = GeneralExpression_CreateUnary(VELORIUM_EXPR_LOG, vx);
  VeloriumGeneralExpression* three = GeneralExpression_CreateFromConstant(3.0);
  /* A free constraint made outside any model; NULL as its name gives an empty name, as the next
     checks show. */
  VeloriumGeneralConstraint* free_gc = GeneralConstraint_Create(log_x, y, NULL);
  /* log_x refers to x of model while w belongs to other, so creation is expected to fail and
     return null. */
  VeloriumGeneralConstraint* mixed = GeneralConstraint_Create(log_x, w, "mixed");
  /* A constant tree names no variable of model, so foreign itself is created; it is only refused
     when added to model, below. */
  VeloriumGeneralConstraint* foreign = GeneralConstraint_Create(three, w, "foreign");
  VeloriumGeneralConstraint* first;

  CHECK(free_gc != NULL, "a free general constraint y = log(x)");
  CHECK_TEXT(GeneralConstraint_GetName(free_gc), "", "without a name its name is empty");
  CHECK(mixed == NULL, "a tree of one model with a result variable of another is refused");
  CHECK(Model_GetGeneralConstraintsCount(model) == 0, "a free one is in no model");

  /* Adding the free constraint places it in the model its variables belong to; the count goes from
     0 to 1. */
  Model_AddGeneralConstraintObject(model, free_gc);
  CHECK(Model_GetErrorCode(model) == 0 && Model_GetGeneralConstraintsCount(model) == 1,
        "added to the model of its variables");
  /* foreign's result variable w belongs to other, so the call sets error -1 and adds nothing. */
  Model_AddGeneralConstraintObject(model, foreign);
  CHECK(Model_GetErrorCode(model) == -1, "one on another model's variable is refused");
  CHECK_TEXT(Model_GetErrorText(model), "Невозможно добавить выражение из другой модели",
             "and says why");
  CHECK(Model_GetGeneralConstraintsCount(model) == 1, "and not added");

  /* first is the model's own constraint; adding it again makes a second copy rather than failing
     as a duplicate, which gives 2. */
  first = Model_GetGeneralConstraint(model, 0);
  Model_AddGeneralConstraintObject(model, first);
  CHECK(Model_GetErrorCode(model) == 0 && Model_GetGeneralConstraintsCount(model) == 2,
        "one of the model's own is added again as a copy");

  /* Removing through the handle first brings the count back to 1; first is still released
     afterwards as a handle. */
  Model_RemoveGeneralConstraint(model, first);
  CHECK(Model_GetErrorCode(model) == 0 && Model_GetGeneralConstraintsCount(model) == 1,
        "removed through the model");

  GeneralConstraint_Release(first);
  GeneralConstraint_Release(foreign);
  GeneralConstraint_Release(free_gc);
  GeneralExpression_Release(three);
  GeneralExpression_Release(log_x);
  GeneralExpression_Release(vx);
  Variable_Release(w);
  Variable_Release(y);
  Variable_Release(x);
  /* Both models are released last, after every handle that came from them. */
  Model_Release(other);
  Model_Release(model);
}

/* Two general constraints of one name (their names are checked against the rows only): either
 * one renamed to that name keeps it, and the name still finds the later one. */
static void a_general_constraint_renamed_to_its_shared_name_keeps_it(void) {
  int which;
  /* The body runs twice: with which 0 the earlier constraint is renamed, with which 1 the later
     one, because a lookup by name finds only one of the two. */
  for (which = 0; which < 2; ++which) {
    VeloriumModel* model = Model_Create();
    VeloriumVariable* x = Model_AddVariable(model, 0.0, 2.0, 0.0, VELORIUM_CONTINUOUS, "x");
    VeloriumVariable* y = Model_AddVariable(model, 0.0, 9.0, 0.0, VELORIUM_CONTINUOUS, "y");
    VeloriumVariable* z = Model_AddVariable(model, 0.0, 9.0, 0.0, VELORIUM_CONTINUOUS, "z");
    VeloriumGeneralExpression* vx = GeneralExpression_CreateFromVariable(x);
    VeloriumGeneralExpression* exp_x = GeneralExpression_CreateUnary(VELORIUM_EXPR_EXP, vx);
    VeloriumGeneralConstraint* earlier = Model_AddGeneralConstraint(model, exp_x, y, "g");
    /* Both constraints use the same tree exp_x and the same name g, with the results y and z; the
       model takes the duplicate name. */
    VeloriumGeneralConstraint* later = Model_AddGeneralConstraint(model, exp_x, z, "g");
    VeloriumGeneralConstraint* renamed = which == 0 ? earlier : later;
    VeloriumGeneralConstraint* found;
    VeloriumVariable* result;

    CHECK(earlier != NULL && later != NULL && Model_GetGeneralConstraintsCount(model) == 2, "two named g");
    /* Renaming to the name it already has must neither fail nor take the name away from either
       constraint. */
    GeneralConstraint_SetName(renamed, "g");
    CHECK(GeneralConstraint_GetErrorCode(renamed) == 0, "renamed to its own name without an error");
    CHECK_TEXT(GeneralConstraint_GetName(renamed), "g",
               which == 0 ? "the one the name does not find keeps its name" : "the one the name finds keeps its name");
    CHECK_TEXT(GeneralConstraint_GetName(which == 0 ? later : earlier), "g", "the other keeps it too");
    /* With two constraints named g, the lookup returns the later one, whose result is z, whichever
       of the two was renamed. */
    found = Model_GetGeneralConstraintByName(model, "g");
    result = GeneralConstraint_GetVariable(found);
    CHECK_TEXT(Variable_GetName(result), "z", "the name still finds the later one");

    Variable_Release(result);
    GeneralConstraint_Release(found);
    GeneralConstraint_Release(later);
    GeneralConstraint_Release(earlier);
    GeneralExpression_Release(exp_x);
    GeneralExpression_Release(vx);
    Variable_Release(z);
    Variable_Release(y);
    Variable_Release(x);
    Model_Release(model);
  }
}

int main(void) {
  expression_trees_are_built_node_by_node();
  a_general_constraint_binds_a_tree_to_a_variable();
  free_general_constraints_are_added_as_copies();
  a_general_constraint_renamed_to_its_shared_name_keeps_it();
  return c_check_summary();
}
