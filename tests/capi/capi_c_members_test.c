/* Variables, expressions, constraints and the objective of a model, driven from C through the
 * function interface only: what is added is what the model then shows, handles are views of the
 * model, and handles that refer to nothing report it in their own error information. */
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "c_check.h"
#include "velorium/velorium.h"

/* The model of most checks below:
 *   x integer in [0, 10], b binary, z continuous in [0, inf), s semi-continuous in [1, 5]. */
typedef struct {
  /* The model that owns the four handles below; fixture_release releases each handle before the
     model itself. */
  VeloriumModel* model;
  VeloriumVariable* x;
  VeloriumVariable* b;
  VeloriumVariable* z;
  VeloriumVariable* s;
} Fixture;

/* Adds x, b, z and s in that order, so they take positions 0 to 3. The third argument is each
   variable's objective coefficient: the objective test reads two terms, from x's 1.0 and z's -1.0. */
static Fixture fixture_make(void) {
  Fixture f;
  f.model = Model_Create();
  f.x = Model_AddVariable(f.model, 0.0, 10.0, 1.0, VELORIUM_INTEGER, "x");
  /* b is given [-3, 0.7], which lies outside [0, 1]; the first test expects a binary variable to
     read back exactly 0 and 1. */
  f.b = Model_AddVariable(f.model, -3.0, 0.7, 0.0, VELORIUM_BINARY, "b");
  f.z = Model_AddVariable(f.model, 0.0, Velorium_Inf(), -1.0, VELORIUM_CONTINUOUS, "z");
  f.s = Model_AddVariable(f.model, 1.0, 5.0, 0.0, VELORIUM_SEMICONTINUOUS, "s");
  return f;
}

/* Releases the four handles first and the model last. Any handle a test takes beyond these is
   released by that test. */
static void fixture_release(Fixture* f) {
  Variable_Release(f->x);
  Variable_Release(f->b);
  Variable_Release(f->z);
  Variable_Release(f->s);
  Model_Release(f->model);
}

/* A linear expression of (variable, coefficient) pairs. */
static VeloriumLinearExpression* linear_of(VeloriumVariable* v1, double c1, VeloriumVariable* v2,
                                           double c2) {
  /* The second pair is optional: with v2 NULL the expression has one term and c2 is ignored. The
     caller owns the result and releases it with LinearExpression_Release. */
  VeloriumLinearExpression* e = LinearExpression_Create();
  LinearExpression_AddTerm(e, v1, c1);
  if (v2 != NULL) LinearExpression_AddTerm(e, v2, c2);
  return e;
}

/* Checks that what Model_AddVariable is given is what the handles report, that a refused type adds
   no column, and that handles got by name or by position change the same column as the fixture's
   handles. */
static void variables_keep_bounds_types_and_names(void) {
  Fixture f = fixture_make();
  VeloriumVariable* odd_type;
  VeloriumVariable* by_name;
  VeloriumVariable* by_position;

  /* The count is 4 because the fixture added x, b, z and s, and an error code of 0 shows that none
     of them was refused. */
  CHECK(Model_GetErrorCode(f.model) == 0 && Model_GetVariablesCount(f.model) == 4,
        "four variables added");
  CHECK(Variable_GetType(f.x) == VELORIUM_INTEGER && Variable_GetLowerBound(f.x) == 0.0 &&
            Variable_GetUpperBound(f.x) == 10.0,
        "x: integer in [0, 10]");
  CHECK(Variable_GetType(f.b) == VELORIUM_BINARY && Variable_GetLowerBound(f.b) == 0.0 &&
            Variable_GetUpperBound(f.b) == 1.0,
        "a binary variable's bounds are rounded into [0, 1]");
  /* The equality with Velorium_Inf rules out minus infinity, which isinf alone would accept. */
  CHECK(isinf(Variable_GetUpperBound(f.z)) && Variable_GetUpperBound(f.z) == Velorium_Inf(),
        "z has no upper bound");
  CHECK(Variable_GetType(f.s) == VELORIUM_SEMICONTINUOUS, "s is semi-continuous");
  /* The integer x is enough for Model_IsMip to return 1. */
  CHECK(Model_IsMip(f.model) == 1, "a model with an integer variable is a MIP");

  /* The type 9 is expected to be refused: the model's error becomes -1 and the count stays 4, yet
     a handle is still given back. */
  odd_type = Model_AddVariable(f.model, 0.0, 1.0, 0.0, 9, "odd");
  CHECK(Model_GetErrorCode(f.model) == -1 && Model_GetVariablesCount(f.model) == 4,
        "an unknown type is refused and adds nothing");
  /* The result is discarded. The call is made so that the handle records its own error, which the
     next check reads. */
  Variable_GetType(odd_type);
  CHECK(Variable_GetErrorCode(odd_type) == -1, "the object given back refers to no column");

  /* A second handle on z, got by name. Its changes below are read back through the fixture's f.z. */
  by_name = Model_GetVariableByName(f.model, "z");
  /* The upper bound is set first, so the bounds stay ordered after each step: 0 ≤ 7, then -2 ≤ 7. */
  Variable_SetUpperBound(by_name, 7.0);
  Variable_SetLowerBound(by_name, -2.0);
  Variable_SetType(by_name, VELORIUM_SEMIINTEGER);
  CHECK(Variable_GetErrorCode(by_name) == 0, "changing z through a second handle");
  CHECK(Variable_GetUpperBound(f.z) == 7.0 && Variable_GetLowerBound(f.z) == -2.0 &&
            Variable_GetType(f.z) == VELORIUM_SEMIINTEGER,
        "both handles are views of the same column");

  /* Position 1 is b because positions follow the order of Model_AddVariable. */
  by_position = Model_GetVariable(f.model, 1);
  CHECK_TEXT(Variable_GetName(by_position), "b", "position 1 is b");
  /* Renamed through one handle and read through f.b. The name therefore belongs to the model's
     column, not to the handle. */
  Variable_SetName(by_position, "flag");
  CHECK_TEXT(Variable_GetName(f.b), "flag", "a new name is seen by every handle");
  /* Released before the variable is reused, so that each handle taken is released exactly once. */
  Variable_Release(by_position);
  /* The lookup by the new name must succeed. The lower bound 0 it reads is b's rounded bound, not
     the -3 that was given. */
  by_position = Model_GetVariableByName(f.model, "flag");
  CHECK(Model_GetErrorCode(f.model) == 0 && Variable_GetLowerBound(by_position) == 0.0,
        "and found by it");

  /* Every handle taken in this test is released before the fixture, including the one that refers
     to no column. */
  Variable_Release(by_position);
  Variable_Release(by_name);
  Variable_Release(odd_type);
  fixture_release(&f);
}

/* Each failing call still returns a non-NULL handle. The failure shows in the model's error, and
   the handle itself reports -1 on each later use. */
static void failed_lookups_give_handles_that_refer_to_nothing(void) {
  Fixture f = fixture_make();
  /* The lower bound 2 is above the upper bound 1, so the addition is refused. */
  VeloriumVariable* crossed = Model_AddVariable(f.model, 2.0, 1.0, 0.0, VELORIUM_CONTINUOUS, "c");
  VeloriumVariable* missing;
  VeloriumVariable* outside;

  CHECK(crossed != NULL && Model_GetErrorCode(f.model) == -1,
        "crossed bounds fail, and still give a handle");
  /* The expected text carries the upper bound 1 first and the lower bound 2 second, each with six
     decimals. */
  CHECK_TEXT(Model_GetErrorText(f.model),
             "Недопустимые границы переменной: верхняя граница [1.000000] меньше нижней "
             "границы [2.000000]",
             "with the bounds in the text");
  /* The successful count query resets the model's error to 0. Each check therefore reads the error
     of the call made just before it. */
  CHECK(Model_GetVariablesCount(f.model) == 4 && Model_GetErrorCode(f.model) == 0,
        "nothing was added, and the next operation clears the model's error");

  /* A name that no variable has; the expected text quotes it in brackets. */
  missing = Model_GetVariableByName(f.model, "nope");
  CHECK(missing != NULL && Model_GetErrorCode(f.model) == -1, "an unknown name fails");
  CHECK_TEXT(Model_GetErrorText(f.model), "Переменная с именем [nope] отсутствует",
             "with the name in the text");
  /* Position 4 is one past the last position, since the positions run from 0 to 3. */
  outside = Model_GetVariable(f.model, 4);
  CHECK(outside != NULL && Model_GetErrorCode(f.model) == -1, "a position past the end fails");
  CHECK_TEXT(Model_GetErrorText(f.model), "Неверный индекс объекта [4]", "with the position");

  /* The handles that refer to no column answer every question with an error of their own. */
  CHECK(Variable_GetName(outside) == NULL && Variable_GetErrorCode(outside) == -1,
        "a handle on no column has no name");
  /* The handle's own text names index -1, not the 4 that was asked for: a handle on no column
     reports -1 as its index. */
  CHECK_TEXT(Variable_GetErrorText(outside), "Неверный индекс объекта [-1]",
             "and says that its index is invalid");
  /* A failed read gives 0.0 together with the error code -1. */
  CHECK(Variable_GetUpperBound(missing) == 0.0 && Variable_GetErrorCode(missing) == -1,
        "nor bounds");
  /* Even a valid bound fails on a handle to no column, and the model still has four variables. */
  Variable_SetLowerBound(crossed, 0.0);
  CHECK(Variable_GetErrorCode(crossed) == -1 && Model_GetVariablesCount(f.model) == 4,
        "and changes nothing");

  /* Handles from failed calls are released like any other handle. */
  Variable_Release(crossed);
  Variable_Release(outside);
  Variable_Release(missing);
  fixture_release(&f);
}

/* Checks term access on linear expressions, that a free copy is detached from its source, and that
   a quadratic expression and its linear part are two views of one store. */
static void expressions_hold_terms_and_copies_are_independent(void) {
  Fixture f = fixture_make();
  /* e = 2x + 3z. Term 0 is x and term 1 is z, in the order they were added. */
  VeloriumLinearExpression* e = linear_of(f.x, 2.0, f.z, 3.0);
  VeloriumLinearExpression* copy;
  VeloriumQuadExpression* q = QuadExpression_Create();
  VeloriumQuadExpression* quad_view;
  VeloriumLinearExpression* linear_view;
  VeloriumVariable* term_variable;

  /* e = 2x + 3z + 1.5. The constant is not a term, so the count stays 2. */
  LinearExpression_AddConstant(e, 1.5);
  CHECK(LinearExpression_GetTermsCount(e) == 2 && LinearExpression_GetConstant(e) == 1.5,
        "two terms and a constant");
  /* A variable handle that the test owns and releases at the end. */
  term_variable = LinearExpression_GetTermVariable(e, 1);
  CHECK_TEXT(Variable_GetName(term_variable), "z", "the second term is on z");
  CHECK(LinearExpression_GetTermCoeff(e, 1) == 3.0, "with its coefficient");

  /* The copy takes e's terms. The edits below are made on the copy only and must leave e at 2x +
     3z. */
  copy = LinearExpression_CreateFreeCopy(e);
  LinearExpression_SetTermCoeff(copy, 0, -4.0);
  /* Once term 1 (3z) is removed, the copy has one term, -4x. */
  LinearExpression_RemoveTerm(copy, 1);
  CHECK(LinearExpression_GetTermsCount(copy) == 1 && LinearExpression_GetTermCoeff(copy, 0) == -4.0,
        "the copy changes");
  CHECK(LinearExpression_GetTermsCount(e) == 2 && LinearExpression_GetTermCoeff(e, 0) == 2.0,
        "the original does not");

  /* Index 5 is past the two terms. The result is ignored; only the expression's own error code and
     its non-empty text are checked. */
  LinearExpression_GetTermCoeff(e, 5);
  CHECK(LinearExpression_GetErrorCode(e) == -1 && LinearExpression_GetErrorText(e)[0] != '\0',
        "a term index past the end fails in the expression");

  /* q = x*x + 2 x*z, which has two quadratic terms. */
  QuadExpression_AddTerm(q, f.x, f.x, 1.0);
  QuadExpression_AddTerm(q, f.x, f.z, 2.0);
  /* The linear part of q. The term 5s added through it is counted as linear, so q still has two
     quadratic terms. */
  linear_view = QuadExpression_GetLinearPart(q);
  LinearExpression_AddTerm(linear_view, f.s, 5.0);
  CHECK(QuadExpression_GetTermsCount(q) == 2 && LinearExpression_GetTermsCount(linear_view) == 1,
        "a quadratic expression and its linear part share one store");
  /* Factor indices are column positions: z is at 2, after x at 0 and b at 1. */
  CHECK(QuadExpression_GetTermVariable2Index(q, 1) == 2, "the second factor of x*z is z");
  /* Leads from the linear view back to a quadratic view, which sees q's two terms. */
  quad_view = LinearExpression_GetQuadPart(linear_view);
  CHECK(QuadExpression_GetTermsCount(quad_view) == 2, "the linear part leads back to it");

  /* Each view is released on its own, as is q itself. */
  QuadExpression_Release(quad_view);
  LinearExpression_Release(linear_view);
  QuadExpression_Release(q);
  Variable_Release(term_variable);
  LinearExpression_Release(copy);
  LinearExpression_Release(e);
  fixture_release(&f);
}

/* Adds rows of each kind, reads them back by handle, by name and by position, and removes one of
   them through the model. */
static void rows_come_from_linear_and_quadratic_expressions(void) {
  Fixture f = fixture_make();
  /* e = 2x + 3z is the left-hand side of cap, band and the free constraint. */
  VeloriumLinearExpression* e = linear_of(f.x, 2.0, f.z, 3.0);
  VeloriumLinearExpression* constant_only = LinearExpression_Create();
  VeloriumQuadExpression* q = QuadExpression_Create();
  VeloriumLinearExpression* q_linear;
  VeloriumConstraint* cap;
  VeloriumConstraint* band;
  VeloriumConstraint* ball;
  VeloriumConstraint* shell;
  VeloriumConstraint* free_row;
  VeloriumConstraint* from_object;
  VeloriumConstraint* nothing;
  VeloriumConstraint* found;
  VeloriumLinearExpression* row_linear;
  VeloriumQuadExpression* row_quad;

  /* A less-equal sense with right-hand side 10 is read back as the bounds (-inf, 10]. */
  cap = Model_AddConstraintLinear1(f.model, e, VELORIUM_LESS_EQUAL, 10.0, "cap");
  CHECK(cap != NULL && Model_GetErrorCode(f.model) == 0, "a linear row with a sense");
  CHECK(Constraint_GetLowerBound(cap) == -Velorium_Inf() && Constraint_GetUpperBound(cap) == 10.0,
        "less-equal: from minus infinity to the right-hand side");
  /* The bounds 1 and 4 give the range 4 - 1 = 3. */
  band = Model_AddConstraintLinear2(f.model, e, 1.0, 4.0, "band");
  CHECK(Constraint_GetRange(band) == 3.0, "a linear row with two bounds");

  /* The quadratic part is x*x + z*z. With -x added to the linear part below, ball is x² + z² - x ≤
     25. */
  QuadExpression_AddTerm(q, f.x, f.x, 1.0);
  QuadExpression_AddTerm(q, f.z, f.z, 1.0);
  q_linear = QuadExpression_GetLinearPart(q);
  LinearExpression_AddTerm(q_linear, f.x, -1.0);
  ball = Model_AddConstraintQuad1(f.model, q, VELORIUM_LESS_EQUAL, 25.0, "ball");
  /* shell has no name and reuses q with the bounds [4, 9]. Four rows now exist: cap, band, ball
     and shell. */
  shell = Model_AddConstraintQuad2(f.model, q, 4.0, 9.0, NULL);
  CHECK(ball != NULL && shell != NULL && Model_GetConstraintsCount(f.model) == 4,
        "quadratic rows with a sense and with two bounds");
  /* A quadratic row is read back as two views: 2 quadratic terms (x*x and z*z) and 1 linear term
     (-x). */
  row_quad = Constraint_GetQuadExpression(ball);
  row_linear = Constraint_GetLinearExpression(ball);
  CHECK(QuadExpression_GetTermsCount(row_quad) == 2 && LinearExpression_GetTermsCount(row_linear) == 1,
        "the quadratic row keeps its quadratic and linear terms");
  /* The generated name carries the row's position: shell is row 3, after cap at 0, band at 1 and
     ball at 2. */
  CHECK_TEXT(Constraint_GetName(shell), "C#3", "a row without a name gets a generated one");
  CHECK(Model_IsNonlinear(f.model) == 1, "a quadratic row makes the model nonlinear");

  /* A constraint object that belongs to no model yet: e ≥ 2, which reads as [2, +inf). */
  free_row = Constraint_CreateFromLinear(e, VELORIUM_GREATER_EQUAL, 2.0);
  from_object = Model_AddConstraint(f.model, free_row, "from_object");
  CHECK(from_object != NULL && Model_GetConstraintsCount(f.model) == 5,
        "a free constraint object added as a row");
  CHECK(Constraint_GetLowerBound(from_object) == 2.0 && isinf(Constraint_GetUpperBound(from_object)),
        "with the bounds of its sense");
  /* Adding free_row to the model leaves the object's own bounds as they were; it is released on
     its own below. */
  CHECK(Constraint_GetLowerBound(free_row) == 2.0, "the free object stays as it was");

  /* constant_only has no terms and the constant 3. Since 0 ≤ 3 ≤ 4 holds, no row is added, yet a
     handle comes back and the count stays 5. */
  LinearExpression_SetConstant(constant_only, 3.0);
  nothing = Model_AddConstraintLinear2(f.model, constant_only, 0.0, 4.0, "nothing");
  CHECK(nothing != NULL && Model_GetConstraintsCount(f.model) == 5,
        "an expression without terms whose constant holds adds no row");

  found = Model_GetConstraintByName(f.model, "cap");
  /* found and cap are views of the same row, so raising its upper bound from 10 to 12 through one
     shows through the other. */
  Constraint_SetUpperBound(found, 12.0);
  CHECK(Constraint_GetUpperBound(cap) == 12.0, "constraint handles are views of the row");
  Constraint_SetName(found, "capacity");
  CHECK_TEXT(Constraint_GetName(cap), "capacity", "names too");
  Constraint_Release(found);
  /* After the rename to "capacity", the lookup by "cap" fails. The handle it gives is still
     released. */
  found = Model_GetConstraintByName(f.model, "cap");
  CHECK(Model_GetErrorCode(f.model) == -1, "the old name is gone");
  Constraint_Release(found);
  /* Position 9 lies beyond the five rows, which sit at positions 0 to 4. */
  found = Model_GetConstraint(f.model, 9);
  CHECK(Model_GetErrorCode(f.model) == -1, "a row position past the end fails");
  CHECK_TEXT(Model_GetErrorText(f.model), "Неверный индекс объекта [9]", "with the position");
  CHECK(Constraint_GetName(found) == NULL && Constraint_GetErrorCode(found) == -1,
        "its handle refers to no row");
  CHECK_TEXT(Constraint_GetErrorText(found), "Неверный индекс объекта [-1]", "and says so");

  /* band is removed through its handle, and the other four rows stay. */
  Model_RemoveConstr(f.model, band);
  CHECK(Model_GetErrorCode(f.model) == 0 && Model_GetConstraintsCount(f.model) == 4,
        "a row removed through the model");
  /* After the removal band acts as a detached copy: it reads 4 without error. A removed variable's
     handle, in the next test, reports an error instead. */
  CHECK(Constraint_GetUpperBound(band) == 4.0 && Constraint_GetErrorCode(band) == 0,
        "the handle it was removed through keeps a copy of the row");
  Constraint_SetUpperBound(band, 8.0);
  CHECK(Model_GetConstraintsCount(f.model) == 4 && Constraint_GetUpperBound(band) == 8.0,
        "a free copy: changing it changes no row");

  /* Every handle, view and expression taken here is released before the fixture, including the
     failed lookup in found. */
  Constraint_Release(found);
  Constraint_Release(nothing);
  Constraint_Release(from_object);
  Constraint_Release(free_row);
  LinearExpression_Release(row_linear);
  QuadExpression_Release(row_quad);
  Constraint_Release(shell);
  Constraint_Release(ball);
  Constraint_Release(band);
  Constraint_Release(cap);
  LinearExpression_Release(q_linear);
  QuadExpression_Release(q);
  LinearExpression_Release(constant_only);
  LinearExpression_Release(e);
  fixture_release(&f);
}

/* Sets, reads and clears the objective through Model_* calls and through expression views taken
   from the model. */
static void the_objective_is_set_read_and_changed_through_its_views(void) {
  Fixture f = fixture_make();
  VeloriumLinearExpression* e = linear_of(f.x, 3.0, f.z, -1.0);
  VeloriumLinearExpression* objective;
  VeloriumLinearExpression* again;
  VeloriumQuadExpression* q = QuadExpression_Create();
  VeloriumQuadExpression* quad_objective;

  /* The fixture's coefficients give x 1.0 and z -1.0. The zero coefficients of b and s make no
     term, hence the count of 2. */
  objective = Model_GetObjective(f.model);
  CHECK(LinearExpression_GetTermsCount(objective) == 2,
        "the coefficients given with the variables are the objective");

  LinearExpression_SetConstant(e, 5.0);
  /* e = 3x - z + 5 replaces the objective, and the view taken earlier shows it. */
  Model_SetObjectiveLinear(f.model, e, VELORIUM_MAXIMIZE);
  CHECK(Model_GetErrorCode(f.model) == 0 && Model_GetObjectiveSense(f.model) == VELORIUM_MAXIMIZE,
        "a linear objective, maximised");
  CHECK(LinearExpression_GetTermCoeff(objective, 0) == 3.0 && LinearExpression_GetConstant(objective) == 5.0,
        "a view taken before shows the new objective");
  /* The offset replaces the constant: 5 becomes 7, read through the same view. */
  Model_SetObjectiveOffset(f.model, 7.0);
  CHECK(LinearExpression_GetConstant(objective) == 7.0, "the offset is the objective's constant");

  /* The term goes into the model: 3x - z + 4s has three terms, as a fresh view confirms. */
  LinearExpression_AddTerm(objective, f.s, 4.0);
  again = Model_GetObjective(f.model);
  CHECK(LinearExpression_GetTermsCount(again) == 3, "a term added through a view is in the model");
  CHECK(Model_IsNonlinear(f.model) == 0, "a linear model is not nonlinear");

  QuadExpression_AddTerm(q, f.x, f.z, 0.5);
  /* Sense 5 is refused, and the objective keeps its three linear terms. */
  Model_SetObjectiveQuad(f.model, q, 5);
  CHECK(Model_GetErrorCode(f.model) == -1 && LinearExpression_GetTermsCount(again) == 3,
        "a sense out of range is refused and the objective stays");
  /* With a valid sense, the quadratic objective is x*z with coefficient 0.5, which is one term. */
  Model_SetObjectiveQuad(f.model, q, VELORIUM_MAXIMIZE);
  quad_objective = Model_GetQuadObjective(f.model);
  CHECK(QuadExpression_GetTermsCount(quad_objective) == 1, "a quadratic objective");
  CHECK(Model_GetObjectiveSense(f.model) == VELORIUM_MAXIMIZE, "maximised");
  CHECK(Model_IsNonlinear(f.model) == 1, "a quadratic objective makes the model nonlinear");

  /* Clearing empties both parts and the constant, as views taken earlier show, but it keeps the
     maximise sense. */
  Model_ClearObjective(f.model);
  CHECK(LinearExpression_GetTermsCount(again) == 0 && QuadExpression_GetTermsCount(quad_objective) == 0 &&
            LinearExpression_GetConstant(again) == 0.0,
        "clearing removes the terms and the constant");
  CHECK(Model_GetObjectiveSense(f.model) == VELORIUM_MAXIMIZE, "and keeps the sense");
  Model_SetObjectiveSense(f.model, VELORIUM_MINIMIZE);
  CHECK(Model_GetObjectiveSense(f.model) == VELORIUM_MINIMIZE, "minimise again");

  /* Both objective views are released together with q and e. */
  QuadExpression_Release(quad_objective);
  QuadExpression_Release(q);
  LinearExpression_Release(again);
  LinearExpression_Release(objective);
  LinearExpression_Release(e);
  fixture_release(&f);
}

/* Shows that removed and cleared members make their handles fail with a "removed" text, and that a
   variable of one model cannot be removed through another. */
static void removed_and_cleared_members_report_it_on_their_handles(void) {
  Fixture f = fixture_make();
  /* A second model, whose x is offered for removal from f.model. */
  Fixture other = fixture_make();
  VeloriumLinearExpression* e = linear_of(f.x, 1.0, f.s, 1.0);
  /* row is x + s = 3, the only row; its handle is checked again after Model_Clear. */
  VeloriumConstraint* row = Model_AddConstraintLinear1(f.model, e, VELORIUM_EQUAL, 3.0, "row");
  VeloriumVariable* first;

  /* other.x belongs to other.model, so the removal fails and neither model changes. */
  Model_RemoveVar(f.model, other.x);
  CHECK(Model_GetErrorCode(f.model) == -1, "a variable of another model is not removed");
  CHECK_TEXT(Model_GetErrorText(f.model), "Переменная не принадлежит модели", "and says why");
  CHECK(Model_GetVariablesCount(other.model) == 4, "from either model");

  /* s is removed even though row uses it. That leaves x, b and z, and the integer x keeps the
     model a MIP. */
  Model_RemoveVar(f.model, f.s);
  CHECK(Model_GetErrorCode(f.model) == 0 && Model_GetVariablesCount(f.model) == 3,
        "a variable removed");
  CHECK(Model_IsMip(f.model) == 1, "the model stays a MIP");
  CHECK(Variable_GetName(f.s) == NULL && Variable_GetErrorCode(f.s) == -1,
        "its handle reports the removal");
  /* The dead handle's text quotes the position s had, which is 3. */
  CHECK_TEXT(Variable_GetErrorText(f.s), "Объект с индексом [3] удален", "with its index");
  /* s was the last of the four, so z stays at position 2. */
  first = Model_GetVariable(f.model, 2);
  CHECK_TEXT(Variable_GetName(first), "z", "the positions close up");
  Variable_Release(first);

  /* Model_Clear removes every variable and every row. Handles taken before then report their
     former index: 0 for x and 0 for row. */
  Model_Clear(f.model);
  CHECK(Model_GetVariablesCount(f.model) == 0 && Model_GetConstraintsCount(f.model) == 0,
        "a cleared model is empty");
  CHECK(Variable_GetUpperBound(f.x) == 0.0 && Variable_GetErrorCode(f.x) == -1,
        "handles taken before report their member removed");
  CHECK_TEXT(Variable_GetErrorText(f.x), "Объект с индексом [0] удален", "with its index");
  CHECK(Constraint_GetName(row) == NULL && Constraint_GetErrorCode(row) == -1, "rows as well");
  CHECK_TEXT(Constraint_GetErrorText(row), "Объект с индексом [0] удален", "with their index");
  /* The new variable takes position 0 again, yet f.x, which was at 0, stays dead. */
  first = Model_AddVariable(f.model, 0.0, 1.0, 0.0, VELORIUM_CONTINUOUS, "fresh");
  CHECK(Model_GetVariablesCount(f.model) == 1, "the cleared model takes new members");
  CHECK(Variable_GetErrorCode(f.x) == -1, "while old handles stay dead");

  /* Both fixtures are released, other first. Handles of removed members are released like live
     ones. */
  Variable_Release(first);
  Constraint_Release(row);
  LinearExpression_Release(e);
  fixture_release(&other);
  fixture_release(&f);
}

/* Handles keep the model's data alive: a view used after its model was released still works. */
static void views_outlive_their_model(void) {
  VeloriumModel* model = Model_Create();
  VeloriumVariable* x = Model_AddVariable(model, 0.0, 3.0, 0.0, VELORIUM_CONTINUOUS, "x");
  VeloriumLinearExpression* objective = Model_GetObjective(model);
  /* The model is released before its handles are used. x and the objective view are released last. */
  Model_Release(model);
  CHECK_TEXT(Variable_GetName(x), "x", "a variable handle after its model is released");
  /* Adds 2x to the view of the released model and reads the count of 1 from the same view. */
  LinearExpression_AddTerm(objective, x, 2.0);
  CHECK(LinearExpression_GetTermsCount(objective) == 1, "an objective view too");
  LinearExpression_Release(objective);
  Variable_Release(x);
}

/* Whether a text shows safely in a terminal, a browser or an editor and to C's string functions:
 * valid UTF-8, one line (a final line feed aside), at most `most` bytes, and no control
 * character, C1 control (U+009B is a CSI), bidirectional control (U+202E turns the rest of a
 * line around), line or paragraph separator (U+2028, U+2029 start a line where Unicode's line
 * breaking is followed) or invisible format character (U+200B, U+2060 to U+2064, U+FEFF,
 * U+FFF9 to U+FFFB make two names read alike). */
static int shown_safely(const char* text, size_t most) {
  /* The bytes are read as unsigned, so lead bytes of 0x80 and above compare by their value. */
  const unsigned char* p = (const unsigned char*)text;
  /* A NULL text, or one longer than `most` bytes, fails before any decoding. strlen counts bytes,
     not characters. */
  if (text == NULL || strlen(text) > most) return 0;
  while (*p != 0) {
    const unsigned char lead = *p;
    /* The lead byte gives the sequence length: 0xxxxxxx is one byte, 110xxxxx two, 1110xxxx three
       and 11110xxx four. Any other lead, whether a continuation byte or 0xF8 and above, gives 0
       and fails. */
    const size_t size = lead < 0x80 ? 1
                        : (lead & 0xE0) == 0xC0 ? 2
                        : (lead & 0xF0) == 0xE0 ? 3
                        : (lead & 0xF8) == 0xF0 ? 4
                                                : 0;
    /* The least code point each length may carry. A smaller value is an overlong form: for
       example, 0xC0 0x80 decodes to 0, which is below 0x80, and fails. */
    static const unsigned long kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    unsigned long point;
    size_t i;
    if (size == 0) return 0;
    /* The mask 0x7F >> size keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three and
       0x07 for four. For example, 0xC3 0xA9 gives 0x03, then 0x03 << 6 | 0x29 = 0xE9. */
    point = size == 1 ? lead : (unsigned long)(lead & (0x7F >> size));
    for (i = 1; i < size; ++i) {
      /* Each following byte must have the form 10xxxxxx. A terminating zero fails this test too,
         so decoding never reads past the end of the string. */
      if ((p[i] & 0xC0) != 0x80) return 0;
      point = point << 6 | (p[i] & 0x3F);
    }
    /* Points above U+10FFFF and the surrogates U+D800 to U+DFFF are no valid UTF-8 scalar values. */
    if (point < kLeast[size] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return 0;
    /* The test p[1] == 0 accepts a line feed only as the last byte. Any other character below 0x20
       fails, a tab included. */
    if (point < 0x20 && !(point == '\n' && p[1] == 0)) return 0;
    /* DEL, the C1 controls from 0x7F to 0x9F and the listed format and direction marks fail.
       U+200C, the zero-width non-joiner, is not among them and passes. */
    if ((point >= 0x7F && point <= 0x9F) || point == 0x061C || point == 0x200B || point == 0x200E || point == 0x200F ||
        (point >= 0x2028 && point <= 0x202E) || (point >= 0x2060 && point <= 0x2064) ||
        (point >= 0x2066 && point <= 0x2069) || point == 0xFEFF || (point >= 0xFFF9 && point <= 0xFFFB)) {
      return 0;
    }
    /* Advances past the whole sequence, which has been checked byte by byte. */
    p += size;
  }
  return 1;
}

/* An error text that shows a caller's name quotes it as a warning does: its first 60 bytes,
 * control and bidirectional characters, line and paragraph separators and invisible format
 * characters as "?", bytes that are no UTF-8 as "\xFF". So a name can neither colour a
 * terminal, nor start a line of its own, nor pass for another, nor make the text no UTF-8 or as
 * long as itself; the zero-width non-joiner a Persian name needs stays. */
static void errors_quote_the_names_they_show(void) {
  /* The longest of these texts (139, 143 bytes) with a quoted name of at most 63 bytes. */
  enum { kMostShown = 256 };
  /* The array is static, so it starts all zero: after the 5000 'n's, the byte at index 5000 ends
     the string. */
  static char long_name[5001];
  /* 60 'n's, then "..." and its terminator, fill all 64 bytes. */
  static char long_shown[64];
  const struct {
    const char* name;
    const char* shown;
  } names[] = {
      {"red\x1b[31mrow", "red?[31mrow"},
      {"r\xff\xfe" "1", "r\\xFF\\xFE1"},
      {long_name, long_shown},
      {"bell\a tab\t del\x7f", "bell? tab? del?"},
      {"a\nFAKE LINE", "a?FAKE LINE"},
      {"cap\xe2\x80\xae" "1tr", "cap?1tr"},
      {"csi\xc2\x9b" "31m", "csi?31m"},
      {"c\xe2\x80\xa8" "ОШИБКА: модель повреждена, решение отменено\xe2\x80\xa8", "c?ОШИБКА: модель повреждена, реш..."},
      {"a\xe2\x80\xa9" "FAKE PARAGRAPH", "a?FAKE PARAGRAPH"},
      {"a\xe2\x80\x8b" "b", "a?b"},
      {"\xef\xbb\xbf" "cap", "?cap"},
      {"cap\xe2\x81\xa0", "cap?"},
      {"نام\xe2\x80\x8c" "ها", "نام\xe2\x80\x8c" "ها"},
  };
  size_t n;
  memset(long_name, 'n', 5000);
  memset(long_shown, 'n', 60);
  strcpy(long_shown + 60, "...");

  /* Each name gets two fresh models: `model`, where x and the row `named` already carry the name,
     and `empty`, where lookups by the name fail. */
  for (n = 0; n < sizeof names / sizeof names[0]; ++n) {
    const char* name = names[n].name;
    VeloriumModel* empty = Model_Create();
    VeloriumModel* model = Model_Create();
    VeloriumVariable* x = Model_AddVariable(model, 0.0, 1.0, 0.0, VELORIUM_CONTINUOUS, name);
    VeloriumVariable* y = Model_AddVariable(model, 0.0, 1.0, 0.0, VELORIUM_CONTINUOUS, "y");
    VeloriumLinearExpression* e = linear_of(x, 1.0, y, 1.0);
    /* named and other both use e = x + y. named takes the name first, so other cannot take it. */
    VeloriumConstraint* named = Model_AddConstraintLinear2(model, e, 0.0, 1.0, name);
    VeloriumConstraint* other = Model_AddConstraintLinear2(model, e, 0.0, 2.0, "other");
    VeloriumLinearExpression* objective = Model_GetObjective(model);
    VeloriumVariable* no_variable;
    VeloriumConstraint* no_row;
    VeloriumGeneralConstraint* no_general;
    /* The odd name itself is accepted for a variable and for a row; only its reuse below is
       refused. */
    CHECK(Model_GetErrorCode(model) == 0, "a model with members of that name");

    /* A duplicate name: y's own error becomes -1, and its text must pass shown_safely within 256
       bytes and contain the quoted form. */
    Variable_SetName(y, name);
    CHECK(Variable_GetErrorCode(y) == -1, "a variable's name given to another");
    CHECK(shown_safely(Variable_GetErrorText(y), kMostShown), "is refused safely");
    CHECK_CONTAINS(Variable_GetErrorText(y), names[n].shown, "quoting the name");
    Constraint_SetName(other, name);
    CHECK(Constraint_GetErrorCode(other) == -1, "a row's name given to another");
    CHECK(shown_safely(Constraint_GetErrorText(other), kMostShown), "is refused safely");
    CHECK_CONTAINS(Constraint_GetErrorText(other), names[n].shown, "quoting the name");
    /* The objective view is refused a name that a row already has. */
    LinearExpression_SetName(objective, name);
    CHECK(LinearExpression_GetErrorCode(objective) == -1, "a row's name given to the objective");
    CHECK(shown_safely(LinearExpression_GetErrorText(objective), kMostShown), "is refused safely");
    CHECK_CONTAINS(LinearExpression_GetErrorText(objective), names[n].shown, "quoting the name");

    /* Each lookup's text is read right after its call, because the next call on `empty` replaces
       it. */
    no_variable = Model_GetVariableByName(empty, name);
    CHECK(Model_GetErrorCode(empty) == -1 && shown_safely(Model_GetErrorText(empty), kMostShown),
          "a variable not found by its name is refused safely");
    CHECK_CONTAINS(Model_GetErrorText(empty), names[n].shown, "quoting the name");
    no_row = Model_GetConstraintByName(empty, name);
    CHECK(Model_GetErrorCode(empty) == -1 && shown_safely(Model_GetErrorText(empty), kMostShown),
          "a row not found by its name is refused safely");
    CHECK_CONTAINS(Model_GetErrorText(empty), names[n].shown, "quoting the name");
    /* model has variables and rows but no general constraint, so this lookup returns NULL and
       fails. */
    no_general = Model_GetGeneralConstraintByName(model, name);
    CHECK(no_general == NULL && Model_GetErrorCode(model) == -1 &&
              shown_safely(Model_GetErrorText(model), kMostShown),
          "a general constraint not found by its name is refused safely");
    CHECK_CONTAINS(Model_GetErrorText(model), names[n].shown, "quoting the name");

    /* The failed lookups still gave handles, which are released here. no_general is NULL and is
       not released. */
    Variable_Release(no_variable);
    Constraint_Release(no_row);
    LinearExpression_Release(objective);
    Constraint_Release(other);
    Constraint_Release(named);
    LinearExpression_Release(e);
    Variable_Release(y);
    Variable_Release(x);
    Model_Release(model);
    Model_Release(empty);
  }
}

/* Runs the tests in turn; the count kept by c_check becomes the exit status through
   c_check_summary. */
int main(void) {
  variables_keep_bounds_types_and_names();
  failed_lookups_give_handles_that_refer_to_nothing();
  expressions_hold_terms_and_copies_are_independent();
  rows_come_from_linear_and_quadratic_expressions();
  the_objective_is_set_read_and_changed_through_its_views();
  removed_and_cleared_members_report_it_on_their_handles();
  views_outlive_their_model();
  errors_quote_the_names_they_show();
  return c_check_summary();
}
