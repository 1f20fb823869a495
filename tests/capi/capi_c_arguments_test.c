/* Arguments that the function interface refuses: enumeration values out of range (C lets a
 * caller pass any int) and numbers that are not finite. Every refusal leaves the model as it
 * was, which the model's LP file before and after shows, and reports why in the handle. */
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "c_check.h"
#include "c_scratch_dir.h"
#include "velorium/velorium.h"

/* The expected error texts; CHECK_TEXT compares each one with the text the handle reports, so a
   change in the library's wording has to be repeated here. */
#define VARIABLE_TYPE_TEXT "Невозможно сконвертировать var_types в velorium::variable_type"
#define CONSTRAINT_SENSE_TEXT "Невозможно сконвертировать senses в velorium::constraint_sense"
/* `value` must be a string literal: it is pasted between the brackets, so
   OBJECTIVE_SENSE_TEXT("2") stays one literal. Of these texts, only this one ends with a newline. */
#define OBJECTIVE_SENSE_TEXT(value) "Неверное значение для параметра [sense] - [" value "]\n"
#define NON_FINITE_TEXT "Неконечное значение"
#define MISSING_ARRAY_TEXT \
  "Невалидный объект матрицы. Ожидается валидный объект scipy.sparse.csr_matrix или numpy.array"
#define OBJECTIVE_COUNT_TEXT "Кол-во коэффициентов переменных в ЦФ должно соответствовать кол-ву переменных"
#define ROW_COUNT_TEXT "Количество коэффициентов линейной части должно быть равно кол-ву переменных"
/* `bound` is the infinite bound as the library prints it, "inf" or "-inf". */
#define NO_VALUE_MEETS_TEXT(bound)                                                               \
  "Границе [" bound "] не удовлетворяет ни одно значение: нижняя граница не может быть +inf, " \
  "верхняя не может быть -inf"
/* The constant and the row's two bounds, written with six decimals as the library formats them.
   For 0 >= 1 they are "0.000000", "1.000000" and "inf", because a >= row has no upper bound. */
#define CONSTANT_ROW_TEXT(constant, lower, upper)                                                   \
  "Ограничение без слагаемых никогда не выполняется: его константа [" constant "] лежит вне [" lower \
  ", " upper "]"
/* Both bounds use the same six-decimal form, e.g. "7.000000" and "4.000000". */
#define LOWER_ABOVE_UPPER_TEXT(lower, upper) \
  "Нижняя граница [" lower "] не может быть больше верхней границы [" upper "]"

/* x in [0, 10] and y in [0, 5], c: x + y <= 4, maximise 2 x + y. */
typedef struct {
  /* The model owns its variables and rows. The handles kept here are released by fixture_release
     before the model. */
  VeloriumModel* model;
  VeloriumVariable* x;
  /* x + y, the expression of row c. Cases reuse it as a valid expression next to a refused sense
     or bound. */
  VeloriumLinearExpression* sum;
  /* x * x, for cases that need a quadratic expression. It never enters the model, so the LP
     snapshot does not show it. */
  VeloriumQuadExpression* square;
} Fixture;

/* Each case gets a fresh model, so a refusal in one case cannot carry over into the next one's
   snapshot. */
static Fixture fixture_make(void) {
  Fixture f;
  VeloriumVariable* y;
  VeloriumLinearExpression* objective = LinearExpression_Create();
  f.model = Model_Create();
  f.x = Model_AddVariable(f.model, 0.0, 10.0, 0.0, VELORIUM_CONTINUOUS, "x");
  y = Model_AddVariable(f.model, 0.0, 5.0, 0.0, VELORIUM_CONTINUOUS, "y");
  f.sum = LinearExpression_Create();
  LinearExpression_AddTerm(f.sum, f.x, 1.0);
  LinearExpression_AddTerm(f.sum, y, 1.0);
  /* The handle is released at once, but the row stays in the model.
     row_bounds_that_no_value_meets_are_refused looks it up again by the name "c". */
  Constraint_Release(Model_AddConstraintLinear1(f.model, f.sum, VELORIUM_LESS_EQUAL, 4.0, "c"));
  LinearExpression_AddTerm(objective, f.x, 2.0);
  LinearExpression_AddTerm(objective, y, 1.0);
  Model_SetObjectiveLinear(f.model, objective, VELORIUM_MAXIMIZE);
  f.square = QuadExpression_Create();
  QuadExpression_AddTerm(f.square, f.x, f.x, 1.0);
  /* The objective was set from this expression, so releasing the handle here does not clear the
     model's objective, which the snapshots keep showing. */
  LinearExpression_Release(objective);
  /* y stays in the model. Later tests fetch it by name, since the fixture keeps no handle to it. */
  Variable_Release(y);
  return f;
}

/* Handles go first and the model last. */
static void fixture_release(Fixture* f) {
  Variable_Release(f->x);
  LinearExpression_Release(f->sum);
  QuadExpression_Release(f->square);
  Model_Release(f->model);
}

/* Each case calls one function with a refused argument; 1 when its result is the neutral one. */
typedef int (*Call)(Fixture* f);

/* For Model_AddVariable the check takes a non-null handle as the neutral result, unlike the
   constraint adders below, whose neutral result is NULL. The snapshot then shows that no variable
   n got in. */
static int add_variable_type_9(Fixture* f) {
  VeloriumVariable* v = Model_AddVariable(f->model, 0.0, 1.0, 0.0, 9, "n");
  int neutral = v != NULL;
  Variable_Release(v);
  return neutral;
}
static int add_variable_type_minus_1(Fixture* f) {
  VeloriumVariable* v = Model_AddVariable(f->model, 0.0, 1.0, 0.0, -1, NULL);
  int neutral = v != NULL;
  Variable_Release(v);
  return neutral;
}
/* Only the second of the two types is out of range. The unchanged snapshot shows that the first,
   valid variable was not added either. */
static int add_variables_type_5(Fixture* f) {
  const double lower = 0.0, upper = 1.0;
  const int types[] = {VELORIUM_INTEGER, 5};
  MatrixModel_AddVariables(f->model, 2, &lower, 1, &upper, 1, NULL, 0, types, 2);
  /* A function without a result has nothing to inspect, so the case returns 1. The error code and
     the snapshot do the checking. */
  return 1;
}
/* The error lands on x's handle, not on the model's, which is why its table entry sets
   in_variable. */
static int set_type_42(Fixture* f) {
  Variable_SetType(f->x, 42);
  return 1;
}
/* 3 lies outside the constraint senses. A refused constraint adder gives NULL. */
static int linear1_sense_3(Fixture* f) {
  return Model_AddConstraintLinear1(f->model, f->sum, 3, 5.0, "n") == NULL;
}
static int quad1_sense_minus_1(Fixture* f) {
  return Model_AddConstraintQuad1(f->model, f->square, -1, 5.0, "n") == NULL;
}
/* No Q (null with 0 x 0) and one coefficient per variable, so the sense is the only thing wrong.
   The MatrixModel adders report a failure as -1. */
static int matrix_constraint_sense_7(Fixture* f) {
  const double c[] = {1.0, 1.0};
  return MatrixModel_AddConstraint(f->model, NULL, 0, 0, c, 2, 7, 1.0) == -1;
}
/* Every array is null with a zero count. The expected text shows that the sense is what gets
   reported. */
static int matrix_sparse_constraint_sense_3(Fixture* f) {
  return MatrixModel_AddConstraintSparse(f->model, NULL, NULL, NULL, 0, 0, NULL, 0, 3, 1.0) == -1;
}
static int linear_sparse_sense_4(Fixture* f) {
  const double values[] = {1.0};
  const int positions[] = {0};
  return MatrixModel_AddConstraintLinearSparse(f->model, values, positions, 1, 4, 1.0) == -1;
}
/* Only the second row's sense is wrong. The snapshot requires that the first row did not get in
   either. */
static int linear_sparse_rows_sense_3(Fixture* f) {
  const double values[] = {1.0, 2.0};
  const int positions[] = {0};
  const int senses[] = {VELORIUM_EQUAL, 3};
  const double rhs[] = {1.0, 2.0};
  MatrixModel_AddConstraintsLinearSparse(f->model, values, positions, 1, senses, rhs, 2);
  return 1;
}
/* The expected text repeats the refused number, here "2". */
static int objective_sense_2(Fixture* f) {
  Model_SetObjectiveSense(f->model, 2);
  return 1;
}
/* Because the sense is refused, the objective stays 2 x + y and f->sum is not installed in its
   place. */
static int objective_linear_sense_minus_1(Fixture* f) {
  Model_SetObjectiveLinear(f->model, f->sum, -1);
  return 1;
}
static int objective_quad_sense_5(Fixture* f) {
  Model_SetObjectiveQuad(f->model, f->square, 5);
  return 1;
}
/* A valid objective except for its sense: no Q and two coefficients for the two variables. */
static int matrix_objective_sense_2(Fixture* f) {
  const double c[] = {1.0, 0.0};
  MatrixModel_SetObjective(f->model, NULL, 0, 0, c, 2, 2);
  return 1;
}
static int matrix_sparse_objective_sense_3(Fixture* f) {
  MatrixModel_SetObjectiveSparse(f->model, NULL, NULL, NULL, 0, 0, NULL, 0, 3);
  return 1;
}
/* The NaN is the objective coefficient. The bounds are finite. */
static int objective_coefficient_nan(Fixture* f) {
  VeloriumVariable* v = Model_AddVariable(f->model, 0.0, 1.0, NAN, VELORIUM_CONTINUOUS, "n");
  int neutral = v != NULL;
  Variable_Release(v);
  return neutral;
}
/* The refusal is reported on x, and x keeps its upper bound of 10. */
static int upper_bound_nan(Fixture* f) {
  Variable_SetUpperBound(f->x, NAN);
  return 1;
}
/* Row 1 is valid and only row 2 holds the infinite value, yet the snapshot shows that neither row
   was added. */
static int linear_sparse_rows_second_value_infinite(Fixture* f) {
  const double values[] = {1.0, INFINITY};
  const int positions[] = {0};
  const int senses[] = {VELORIUM_EQUAL, VELORIUM_EQUAL};
  const double rhs[] = {1.0, 2.0};
  MatrixModel_AddConstraintsLinearSparse(f->model, values, positions, 1, senses, rhs, 2);
  return 1;
}
/* A NaN right-hand side is refused as non-finite, not as a bound that no value meets. */
static int right_hand_side_nan(Fixture* f) {
  return Model_AddConstraintLinear1(f->model, f->sum, VELORIUM_EQUAL, NAN, "n") == NULL;
}

/* Arrays left out while their count says they hold entries, and counts that do not match. */
static int linear_sparse_without_values(Fixture* f) {
  /* The count says two entries but the value array is null. */
  const int positions[] = {0, 1};
  return MatrixModel_AddConstraintLinearSparse(f->model, NULL, positions, 2, VELORIUM_LESS_EQUAL, 1.0) == -1;
}
/* Q is declared 2 x 2 and c as two entries, yet both pointers are null. */
static int dense_row_without_arrays(Fixture* f) {
  return MatrixModel_AddConstraint(f->model, NULL, 2, 2, NULL, 2, VELORIUM_LESS_EQUAL, 1.0) == -1;
}
/* The structure arrays are given but the value array is null. */
static int sparse_row_without_values(Fixture* f) {
  const int columns[] = {0, 1};
  const int starts[] = {0, 1, 2};
  return MatrixModel_AddConstraintSparse(f->model, NULL, columns, starts, 2, 2, NULL, 0, VELORIUM_LESS_EQUAL, 1.0) ==
         -1;
}
/* The model has two variables, x and y, so one linear coefficient is a count mismatch. */
static int sparse_row_one_coefficient_for_two(Fixture* f) {
  const double c[] = {1.0};
  return MatrixModel_AddConstraintSparse(f->model, NULL, NULL, NULL, 0, 0, c, 1, VELORIUM_LESS_EQUAL, 1.0) == -1;
}
/* The count of 2 matches the variables, but the coefficient array is null. */
static int objective_without_coefficients(Fixture* f) {
  MatrixModel_SetObjective(f->model, NULL, 0, 0, NULL, 2, VELORIUM_MINIMIZE);
  return 1;
}
/* A 2 x 2 Q is declared with a null pointer, while c is complete. */
static int objective_without_q(Fixture* f) {
  const double c[] = {1.0, 1.0};
  MatrixModel_SetObjective(f->model, NULL, 2, 2, c, 2, VELORIUM_MINIMIZE);
  return 1;
}
/* Three coefficients for the model's two variables. */
static int objective_three_coefficients_for_two(Fixture* f) {
  const double c[] = {1.0, 1.0, 7.0};
  MatrixModel_SetObjective(f->model, NULL, 0, 0, c, 3, VELORIUM_MINIMIZE);
  return 1;
}
/* One coefficient for two variables, with no Q at all. */
static int sparse_objective_one_coefficient_for_two(Fixture* f) {
  const double c[] = {3.0};
  MatrixModel_SetObjectiveSparse(f->model, NULL, NULL, NULL, 0, 0, c, 1, VELORIUM_MINIMIZE);
  return 1;
}
/* The objective array is null while its count says 2. */
static int variables_without_objective(Fixture* f) {
  const double lower = 0.0, upper = 1.0;
  const int type = VELORIUM_CONTINUOUS;
  MatrixModel_AddVariables(f->model, 2, &lower, 1, &upper, 1, NULL, 2, &type, 1);
  return 1;
}
/* Two rows with senses but no right-hand sides. */
static int rows_without_right_hand_sides(Fixture* f) {
  const double values[] = {1.0, 2.0};
  const int positions[] = {0};
  const int senses[] = {VELORIUM_EQUAL, VELORIUM_EQUAL};
  MatrixModel_AddConstraintsLinearSparse(f->model, values, positions, 1, senses, NULL, 2);
  return 1;
}

/* Rows and bounds that no value meets. */
static int constant_row_zero_at_least_one(Fixture* f) {
  /* An empty expression has the constant 0. Under >= 1 the row's range is [1, inf], and 0 lies
     outside it. */
  VeloriumLinearExpression* nothing = LinearExpression_Create();
  int neutral = Model_AddConstraintLinear1(f->model, nothing, VELORIUM_GREATER_EQUAL, 1.0, "n") == NULL;
  LinearExpression_Release(nothing);
  return neutral;
}
/* The expected text treats the 1e-15 term as absent: the row becomes the constant 3 against [-1,
   2]. */
static int constant_row_of_negligible_terms(Fixture* f) {
  VeloriumLinearExpression* tiny = LinearExpression_Create();
  int neutral;
  LinearExpression_AddTerm(tiny, f->x, 1e-15);
  LinearExpression_SetConstant(tiny, 3.0);
  neutral = Model_AddConstraintLinear2(f->model, tiny, -1.0, 2.0, "n") == NULL;
  LinearExpression_Release(tiny);
  return neutral;
}
/* A constraint object passes the same check when it is added. = 2 gives the range [2, 2], and the
   empty expression's constant is 0. */
static int constant_row_from_a_constraint_object(Fixture* f) {
  VeloriumLinearExpression* nothing = LinearExpression_Create();
  VeloriumConstraint* free_row = Constraint_CreateFromLinear(nothing, VELORIUM_EQUAL, 2.0);
  int neutral = Model_AddConstraint(f->model, free_row, "n") == NULL;
  Constraint_Release(free_row);
  LinearExpression_Release(nothing);
  return neutral;
}
/* A <= row takes the right-hand side as its upper bound, and no value is at most -inf. */
static int row_at_most_minus_inf(Fixture* f) {
  return Model_AddConstraintLinear1(f->model, f->sum, VELORIUM_LESS_EQUAL, -INFINITY, "n") == NULL;
}
static int row_equal_to_inf(Fixture* f) {
  return Model_AddConstraintLinear1(f->model, f->sum, VELORIUM_EQUAL, INFINITY, "n") == NULL;
}
/* The check covers quadratic rows the same way: x^2 >= inf has the lower bound inf. */
static int quad_row_at_least_inf(Fixture* f) {
  return Model_AddConstraintQuad1(f->model, f->square, VELORIUM_GREATER_EQUAL, INFINITY, "n") == NULL;
}
/* Moving the constant to the right gives -1e308 - 1e308 = -2e308. That is beyond the double range
   and rounds to -inf, so the expected text names "-inf". */
static int row_past_its_constant(Fixture* f) {
  VeloriumLinearExpression* huge = LinearExpression_Create();
  int neutral;
  LinearExpression_AddTerm(huge, f->x, 1.0);
  LinearExpression_SetConstant(huge, 1e308);
  neutral = Model_AddConstraintLinear1(f->model, huge, VELORIUM_LESS_EQUAL, -1e308, "n") == NULL;
  LinearExpression_Release(huge);
  return neutral;
}
/* Crossed finite bounds get their own text, naming both bounds. */
static int row_bounds_crossed(Fixture* f) {
  return Model_AddConstraintLinear2(f->model, f->sum, 7.0, 4.0, "n") == NULL;
}
/* With both bounds inf they do not cross. The expected text reports the lower bound inf as the one
   that no value meets. */
static int row_lower_bound_inf(Fixture* f) {
  return Model_AddConstraintLinear2(f->model, f->sum, INFINITY, INFINITY, "n") == NULL;
}
/* An equality row takes -inf as its lower bound too, which no value meets. */
static int matrix_row_equal_to_minus_inf(Fixture* f) {
  const double values[] = {1.0};
  const int positions[] = {0};
  return MatrixModel_AddConstraintLinearSparse(f->model, values, positions, 1, VELORIUM_EQUAL, -INFINITY) == -1;
}
static int dense_row_at_most_minus_inf(Fixture* f) {
  const double c[] = {1.0, 1.0};
  return MatrixModel_AddConstraint(f->model, NULL, 0, 0, c, 2, VELORIUM_LESS_EQUAL, -INFINITY) == -1;
}
/* The bounds are equal, so crossing is not the reason. The lower bound inf is. */
static int variable_lower_bound_inf(Fixture* f) {
  VeloriumVariable* v = Model_AddVariable(f->model, INFINITY, INFINITY, 0.0, VELORIUM_CONTINUOUS, "n");
  int neutral = v != NULL;
  Variable_Release(v);
  return neutral;
}
static int variable_upper_bound_minus_inf(Fixture* f) {
  VeloriumVariable* v = Model_AddVariable(f->model, -INFINITY, -INFINITY, 0.0, VELORIUM_CONTINUOUS, "n");
  int neutral = v != NULL;
  Variable_Release(v);
  return neutral;
}
/* One lower and one upper bound for two new variables, both inf. */
static int variables_lower_bound_inf(Fixture* f) {
  const double lower = INFINITY, upper = INFINITY;
  const int type = VELORIUM_CONTINUOUS;
  MatrixModel_AddVariables(f->model, 2, &lower, 1, &upper, 1, NULL, 0, &type, 1);
  return 1;
}
/* x keeps [0, 10]. The failure is reported on x. */
static int set_lower_bound_inf(Fixture* f) {
  Variable_SetLowerBound(f->x, INFINITY);
  return 1;
}
static int set_upper_bound_minus_inf(Fixture* f) {
  Variable_SetUpperBound(f->x, -INFINITY);
  return 1;
}

typedef struct {
  const char* title;
  Call call;
  int in_variable; /* the error is the variable x's, not the model's */
  /* The whole expected text, checked on x's handle when in_variable is set and on the model's
     otherwise. */
  const char* text;
} Case;

/* The model as its LP file holds it. */
static void snapshot(VeloriumModel* model, const ScratchDir* dir, char* out, size_t out_size) {
  char path[600];
  Model_WriteLp(model, scratch_dir_file(dir, "snapshot.lp", path, sizeof path));
  /* If the read fails, the buffer is emptied. For the first snapshot this is caught by the check
     that the text before is not empty. */
  if (scratch_dir_read_file(dir, "snapshot.lp", out, out_size) < 0) out[0] = '\0';
}

/* Every case runs on its own fixture, with one snapshot before the call and one after it. */
static void refused_arguments_change_nothing(const ScratchDir* dir) {
  static const Case cases[] = {
      {"Model_AddVariable, type 9", add_variable_type_9, 0, VARIABLE_TYPE_TEXT},
      {"Model_AddVariable, type -1", add_variable_type_minus_1, 0, VARIABLE_TYPE_TEXT},
      {"MatrixModel_AddVariables, a type 5", add_variables_type_5, 0, VARIABLE_TYPE_TEXT},
      {"Variable_SetType 42", set_type_42, 1, VARIABLE_TYPE_TEXT},
      {"Model_AddConstraintLinear1, sense 3", linear1_sense_3, 0, CONSTRAINT_SENSE_TEXT},
      {"Model_AddConstraintQuad1, sense -1", quad1_sense_minus_1, 0, CONSTRAINT_SENSE_TEXT},
      {"MatrixModel_AddConstraint, sense 7", matrix_constraint_sense_7, 0, CONSTRAINT_SENSE_TEXT},
      {"MatrixModel_AddConstraintSparse, sense 3", matrix_sparse_constraint_sense_3, 0, CONSTRAINT_SENSE_TEXT},
      {"MatrixModel_AddConstraintLinearSparse, sense 4", linear_sparse_sense_4, 0, CONSTRAINT_SENSE_TEXT},
      {"MatrixModel_AddConstraintsLinearSparse, a sense 3", linear_sparse_rows_sense_3, 0, CONSTRAINT_SENSE_TEXT},
      {"Model_SetObjectiveSense 2", objective_sense_2, 0, OBJECTIVE_SENSE_TEXT("2")},
      {"Model_SetObjectiveLinear, sense -1", objective_linear_sense_minus_1, 0, OBJECTIVE_SENSE_TEXT("-1")},
      {"Model_SetObjectiveQuad, sense 5", objective_quad_sense_5, 0, OBJECTIVE_SENSE_TEXT("5")},
      {"MatrixModel_SetObjective, sense 2", matrix_objective_sense_2, 0, OBJECTIVE_SENSE_TEXT("2")},
      {"MatrixModel_SetObjectiveSparse, sense 3", matrix_sparse_objective_sense_3, 0, OBJECTIVE_SENSE_TEXT("3")},
      {"Model_AddVariable, objective NaN", objective_coefficient_nan, 0, NON_FINITE_TEXT},
      {"Variable_SetUpperBound NaN", upper_bound_nan, 1, NON_FINITE_TEXT},
      {"MatrixModel_AddConstraintsLinearSparse, an infinite value in row 2",
       linear_sparse_rows_second_value_infinite, 0, NON_FINITE_TEXT},
      {"Model_AddConstraintLinear1, right-hand side NaN", right_hand_side_nan, 0, NON_FINITE_TEXT},
      {"MatrixModel_AddConstraintLinearSparse without values", linear_sparse_without_values, 0, MISSING_ARRAY_TEXT},
      {"MatrixModel_AddConstraint without Q and c", dense_row_without_arrays, 0, MISSING_ARRAY_TEXT},
      {"MatrixModel_AddConstraintSparse without values", sparse_row_without_values, 0, MISSING_ARRAY_TEXT},
      {"MatrixModel_AddConstraintSparse, one coefficient for two variables", sparse_row_one_coefficient_for_two, 0,
       ROW_COUNT_TEXT},
      {"MatrixModel_SetObjective without c", objective_without_coefficients, 0, MISSING_ARRAY_TEXT},
      {"MatrixModel_SetObjective without Q", objective_without_q, 0, MISSING_ARRAY_TEXT},
      {"MatrixModel_SetObjective, three coefficients for two variables", objective_three_coefficients_for_two, 0,
       OBJECTIVE_COUNT_TEXT},
      {"MatrixModel_SetObjectiveSparse, one coefficient for two variables", sparse_objective_one_coefficient_for_two,
       0, OBJECTIVE_COUNT_TEXT},
      {"MatrixModel_AddVariables without objective coefficients", variables_without_objective, 0, MISSING_ARRAY_TEXT},
      {"MatrixModel_AddConstraintsLinearSparse without right-hand sides", rows_without_right_hand_sides, 0,
       MISSING_ARRAY_TEXT},
      {"Model_AddConstraintLinear1, 0 >= 1", constant_row_zero_at_least_one, 0,
       CONSTANT_ROW_TEXT("0.000000", "1.000000", "inf")},
      {"Model_AddConstraintLinear2, 1e-15 x + 3 in [-1, 2]", constant_row_of_negligible_terms, 0,
       CONSTANT_ROW_TEXT("3.000000", "-1.000000", "2.000000")},
      {"Model_AddConstraint, 0 = 2", constant_row_from_a_constraint_object, 0,
       CONSTANT_ROW_TEXT("0.000000", "2.000000", "2.000000")},
      {"Model_AddConstraintLinear1, x + y <= -inf", row_at_most_minus_inf, 0, NO_VALUE_MEETS_TEXT("-inf")},
      {"Model_AddConstraintLinear1, x + y = inf", row_equal_to_inf, 0, NO_VALUE_MEETS_TEXT("inf")},
      {"Model_AddConstraintQuad1, x^2 >= inf", quad_row_at_least_inf, 0, NO_VALUE_MEETS_TEXT("inf")},
      {"Model_AddConstraintLinear1, x + 1e308 <= -1e308", row_past_its_constant, 0, NO_VALUE_MEETS_TEXT("-inf")},
      {"Model_AddConstraintLinear2, 7 <= x + y <= 4", row_bounds_crossed, 0,
       LOWER_ABOVE_UPPER_TEXT("7.000000", "4.000000")},
      {"Model_AddConstraintLinear2, inf <= x + y <= inf", row_lower_bound_inf, 0, NO_VALUE_MEETS_TEXT("inf")},
      {"MatrixModel_AddConstraintLinearSparse, x = -inf", matrix_row_equal_to_minus_inf, 0,
       NO_VALUE_MEETS_TEXT("-inf")},
      {"MatrixModel_AddConstraint, x + y <= -inf", dense_row_at_most_minus_inf, 0, NO_VALUE_MEETS_TEXT("-inf")},
      {"Model_AddVariable, lower bound inf", variable_lower_bound_inf, 0, NO_VALUE_MEETS_TEXT("inf")},
      {"Model_AddVariable, upper bound -inf", variable_upper_bound_minus_inf, 0, NO_VALUE_MEETS_TEXT("-inf")},
      {"MatrixModel_AddVariables, lower bound inf", variables_lower_bound_inf, 0, NO_VALUE_MEETS_TEXT("inf")},
      {"Variable_SetLowerBound inf", set_lower_bound_inf, 1, NO_VALUE_MEETS_TEXT("inf")},
      {"Variable_SetUpperBound -inf", set_upper_bound_minus_inf, 1, NO_VALUE_MEETS_TEXT("-inf")},
  };
  /* Static, so the two 8192-byte buffers are not on the stack. Each case overwrites them. */
  static char before[8192], after[8192];
  size_t k;
  for (k = 0; k < sizeof cases / sizeof cases[0]; ++k) {
    const Case* c = &cases[k];
    Fixture f = fixture_make();
    int neutral;
    snapshot(f.model, dir, before, sizeof before);
    neutral = c->call(&f);
    /* The title is printed before the checks, so any failure message follows the name of its case. */
    printf("%s\n", c->title);
    CHECK(neutral, "the neutral result");
    if (c->in_variable) {
      CHECK(Variable_GetErrorCode(f.x) == -1, "the variable reports the failure");
      CHECK_TEXT(Variable_GetErrorText(f.x), c->text, "with the catalogue text");
    } else {
      CHECK(Model_GetErrorCode(f.model) == -1, "the model reports the failure");
      CHECK_TEXT(Model_GetErrorText(f.model), c->text, "with the catalogue text");
    }
    snapshot(f.model, dir, after, sizeof after);
    /* An empty first snapshot would let the comparison below pass without showing anything, so it
       is checked here. */
    CHECK(before[0] != '\0', "the model's file was written");
    CHECK_TEXT(after, before, "and nothing in the model changed");
    fixture_release(&f);
  }
}

/* Factories have no object to hold an error: they give nothing. */
static void factories_give_nothing_for_refused_arguments(void) {
  /* Factories have no model or object to carry an error, so a NULL result is the only sign of a
     refusal. */
  Fixture f = fixture_make();
  VeloriumGeneralExpression* leaf = GeneralExpression_CreateFromConstant(2.0);
  /* The leaf must exist, so that the later NULLs from Unary and Binary come from the refused type
     and not from a missing operand. */
  CHECK(leaf != NULL, "a finite constant makes a node");
  CHECK(Constraint_CreateFromLinear(f.sum, 3, 1.0) == NULL, "Constraint_CreateFromLinear, sense 3");
  CHECK(Constraint_CreateFromQuad(f.square, -1, 1.0) == NULL, "Constraint_CreateFromQuad, sense -1");
  CHECK(Constraint_CreateFromLinear(f.sum, VELORIUM_EQUAL, NAN) == NULL, "Constraint_CreateFromLinear, NaN");
  /* The same rule that no value meets an infinite bound holds for constraint objects outside any
     model. */
  CHECK(Constraint_CreateFromLinear(f.sum, VELORIUM_LESS_EQUAL, -INFINITY) == NULL,
        "Constraint_CreateFromLinear, <= -inf");
  CHECK(Constraint_CreateFromQuad(f.square, VELORIUM_EQUAL, INFINITY) == NULL, "Constraint_CreateFromQuad, = inf");
  /* Types 19 and -1 are outside the general expression types the factory accepts. */
  CHECK(GeneralExpression_Create(19) == NULL, "GeneralExpression_Create, type 19");
  CHECK(GeneralExpression_Create(-1) == NULL, "GeneralExpression_Create, type -1");
  CHECK(GeneralExpression_CreateUnary(-3, leaf) == NULL, "GeneralExpression_CreateUnary, type -3");
  CHECK(GeneralExpression_CreateBinary(99, leaf, leaf) == NULL, "GeneralExpression_CreateBinary, type 99");
  CHECK(GeneralExpression_CreateFromConstant(NAN) == NULL, "GeneralExpression_CreateFromConstant, NaN");
  CHECK(GeneralExpression_CreateFromConstant(-INFINITY) == NULL, "GeneralExpression_CreateFromConstant, -inf");
  GeneralExpression_Release(leaf);
  fixture_release(&f);
}

/* A row's bounds follow a variable's: a bound that crosses the other one, or is infinite on the
 * side that can never hold, is refused and the row keeps its bounds (a file could not keep such
 * a row infeasible: MPS writes it as a range that readers take as a feasible row). */
static void row_bounds_that_no_value_meets_are_refused(const ScratchDir* dir) {
  /* The same row c and a free copy of it get the same refused bound. The 1e308 case expects no
     text: only its error code and the kept bounds are checked. */
  static const struct {
    const char* title;
    /* 1 calls Constraint_SetLowerBound and 0 calls Constraint_SetUpperBound. */
    int lower; /* which setter */
    double value;
    const char* text;
  } cases[] = {
      {"lower bound 7 on x + y <= 4", 1, 7.0, LOWER_ABOVE_UPPER_TEXT("7.000000", "4.000000")},
      {"lower bound 1e308 on x + y <= 4", 1, 1e308, NULL},
      {"lower bound inf", 1, INFINITY, NO_VALUE_MEETS_TEXT("inf")},
      {"upper bound -inf", 0, -INFINITY, NO_VALUE_MEETS_TEXT("-inf")},
  };
  static char before[8192], after[8192];
  size_t k;
  for (k = 0; k < sizeof cases / sizeof cases[0]; ++k) {
    Fixture f = fixture_make();
    /* The model's row c, against a free constraint object made from the same x + y <= 4. Each one
       must refuse the setter in the same way. */
    VeloriumConstraint* row = Model_GetConstraintByName(f.model, "c");
    VeloriumConstraint* free_row = Constraint_CreateFromLinear(f.sum, VELORIUM_LESS_EQUAL, 4.0);
    VeloriumConstraint* both[2];
    int r;
    both[0] = row;
    both[1] = free_row;
    printf("%s\n", cases[k].title);
    snapshot(f.model, dir, before, sizeof before);
    for (r = 0; r < 2; ++r) {
      if (cases[k].lower) {
        Constraint_SetLowerBound(both[r], cases[k].value);
      } else {
        Constraint_SetUpperBound(both[r], cases[k].value);
      }
      CHECK(Constraint_GetErrorCode(both[r]) == -1, "the constraint reports the failure");
      if (cases[k].text != NULL) CHECK_TEXT(Constraint_GetErrorText(both[r]), cases[k].text, "with its reason");
      /* Both start as <= 4, so their bounds are [-inf, 4], and these must survive the refusal. */
      CHECK(Constraint_GetLowerBound(both[r]) == -INFINITY && Constraint_GetUpperBound(both[r]) == 4.0,
            "and keeps its bounds");
    }
    /* The free row is not in the model, so only the model's row c can show up in this comparison. */
    snapshot(f.model, dir, after, sizeof after);
    CHECK_TEXT(after, before, "nothing in the model changed");
    Constraint_Release(free_row);
    Constraint_Release(row);
    fixture_release(&f);
  }
}

/* A removed variable enters no general expression, general constraint or quadratic term: the
 * writers would leave out whatever held it, so a constraint the caller was told was added would
 * reach no file. */
static void a_removed_variable_enters_nothing(void) {
  Fixture f = fixture_make();
  /* y is fetched by name, since fixture_make released its own handle to y. */
  VeloriumVariable* y = Model_GetVariableByName(f.model, "y");
  /* All of these trees and the free general constraint are built while y still exists. That lets
     the checks after the removal show that objects made earlier are refused as well. */
  VeloriumGeneralExpression* leaf_y = GeneralExpression_CreateFromVariable(y);
  VeloriumGeneralExpression* leaf_x = GeneralExpression_CreateFromVariable(f.x);
  VeloriumGeneralExpression* exp_y = GeneralExpression_CreateUnary(VELORIUM_EXPR_EXP, leaf_y);
  VeloriumGeneralExpression* sum = GeneralExpression_Create(VELORIUM_EXPR_PLUS);
  /* Here y is the defined variable of the constraint, not a variable inside its tree. */
  VeloriumGeneralConstraint* free_gc = GeneralConstraint_Create(leaf_x, y, "free");
  VeloriumGeneralExpression* refused_leaf;
  VeloriumQuadExpression* square = QuadExpression_Create();
  CHECK(leaf_y != NULL && leaf_x != NULL && exp_y != NULL && sum != NULL && free_gc != NULL,
        "before the removal y enters trees");

  Model_RemoveVar(f.model, y);
  CHECK(Model_GetErrorCode(f.model) == 0, "y is removed");
  /* Once y is removed, a new leaf over it cannot be made. */
  refused_leaf = GeneralExpression_CreateFromVariable(y);
  CHECK(refused_leaf == NULL, "GeneralExpression_CreateFromVariable of the removed y gives nothing");
  /* exp_y was built before the removal, yet adding it is refused, and the model gives the reason. */
  CHECK(Model_AddGeneralConstraint(f.model, exp_y, f.x, "g") == NULL, "a tree over y is no general constraint");
  CHECK_TEXT(Model_GetErrorText(f.model), "Невозможно добавить удаленную переменную", "with the reason");
  /* leaf_y is a leaf made before the removal. Joining it to a tree is refused on the tree's
     handle, and the tree keeps no operand. */
  GeneralExpression_AddExpr(sum, leaf_y);
  CHECK(GeneralExpression_GetErrorCode(sum) == -1, "a leaf of y joins no tree");
  CHECK_TEXT(GeneralExpression_GetErrorText(sum), "Невозможно добавить удаленную переменную", "and says why");
  CHECK(GeneralExpression_GetExprCount(sum) == 0, "the sum stays empty");
  CHECK(GeneralConstraint_Create(leaf_y, f.x, "h") == NULL, "no free general constraint over y");
  CHECK(GeneralConstraint_Create(leaf_x, y, "h") == NULL, "nor one defining y");
  /* A general constraint object made before the removal is refused when it is added. */
  Model_AddGeneralConstraintObject(f.model, free_gc);
  CHECK(Model_GetErrorCode(f.model) == -1, "a general constraint made before the removal is refused too");
  CHECK(Model_AddGeneralConstraint(f.model, leaf_x, y, "g") == NULL, "as is y as the defined variable");
  /* None of the attempts above left a general constraint behind. */
  CHECK(Model_GetGeneralConstraintsCount(f.model) == 0, "no general constraint was added");
  /* A quadratic term with y fails on the expression's handle and is not stored. */
  QuadExpression_AddTerm(square, y, f.x, 1.0);
  CHECK(QuadExpression_GetErrorCode(square) == -1 && QuadExpression_GetTermsCount(square) == 0,
        "no quadratic term of y");
  /* A start value for y is refused on the model. */
  Model_AddMipStartValue(f.model, y, 1.0);
  CHECK(Model_GetErrorCode(f.model) == -1, "no start value of y");

  /* Every handle made in this test is released before the fixture's model. */
  QuadExpression_Release(square);
  GeneralConstraint_Release(free_gc);
  GeneralExpression_Release(sum);
  GeneralExpression_Release(exp_y);
  GeneralExpression_Release(leaf_x);
  GeneralExpression_Release(leaf_y);
  Variable_Release(y);
  fixture_release(&f);
}

int main(void) {
  ScratchDir dir;
  /* The LP snapshots need a scratch folder. Without one, no case runs and the program fails at
     once. */
  if (!scratch_dir_make(&dir)) {
    printf("no scratch folder\n");
    return 1;
  }
  refused_arguments_change_nothing(&dir);
  factories_give_nothing_for_refused_arguments();
  row_bounds_that_no_value_meets_are_refused(&dir);
  a_removed_variable_enters_nothing();
  scratch_dir_remove(&dir);
  /* The exit status comes from the summary of every CHECK and CHECK_TEXT run above. */
  return c_check_summary();
}
