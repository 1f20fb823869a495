// Numbers that enter a model through the object interface: NaN is refused everywhere, and an
// infinity wherever only a finite number makes sense; a refused call changes nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "core/expressions/expression_views.hpp"
#include "model_test_support.hpp"
#include "support/fake_engine.hpp"
#include "support/scratch_dir.hpp"
#include "support/special_numbers.hpp"

namespace velorium::cpp_impl {
namespace {

using test::kNaN;
using test::kInf;
// This is the error code every refused number in this file is expected to report.
constexpr int kNonFinite = 505;
// In matrix calls, a types array of length 1 applies the continuous type to every variable.
constexpr std::int32_t kContinuousType[] = {0};

// Prints each linear term as variable*coefficient, each quadratic term as
// variable1*variable2*coefficient, then the constant. Two states can then be compared as strings.
void describe_terms(std::ostringstream& out, const Expression& terms) {
  for (const LinearTerm& t : terms.linear_terms) out << " " << t.variable << "*" << t.coefficient;
  for (const QuadTerm& t : terms.quadratic_terms) {
    out << " " << t.variable1 << "*" << t.variable2 << "*" << t.coefficient;
  }
  out << " + " << terms.constant << "\n";
}

// A model of x in [0, 10] (objective 3), y in [-1, 1], the row c: x + y <= 4, the objective
// constant 1; a free expression 2 x + 5 + x*y and a free constraint 2 x + 5 + x*y >= 1.
class NumberChecks : public ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    x = add(0, 10, variable_type::continuous, "x", 3.0);
    y = add(-1, 1, variable_type::continuous, "y");
    ILinearExpression* sum = own(CreateLinearExpression());
    sum->AddTerm(x, 1.0);
    sum->AddTerm(y, 1.0);
    // Row c is the only row in the model, so it is row 0 in the store.
    row = own(model->AddConstraintLinear1(sum, constraint_sense::less_equal, 4.0, "c"));
    model->SetObjectiveOffset(1.0);
    expr = own(CreateLinearExpression());
    expr->AddTerm(x, 2.0);
    expr->AddConstant(5.0);
    // quad is a view of the quadratic part of expr, so the x*y term added through it shows up in
    // the terms of expr.
    quad = own(expr->GetQuadPart());
    quad->AddTerm(x, y, 1.0);
    // The free row is made from expr but not added to the model; state() sees it only through its
    // bounds.
    free_row = own(CreateConstraint(expr, constraint_sense::greater_equal, 1.0));
    ASSERT_NE(row, nullptr);
    ASSERT_NE(free_row, nullptr);
  }

  // Everything a refused call might have changed.
  std::string state() {
    std::ostringstream out;
    // The snapshot reads the store directly, so changes are caught even when the object interface
    // would not show them.
    const Model& m = *store().model;
    for (const Variable& v : m.variables) out << "v " << v.type << " " << v.lower << " " << v.upper << "\n";
    for (const Constraint& r : m.rows) {
      out << "r " << r.lower << " " << r.upper;
      describe_terms(out, r.expression);
    }
    out << "o " << m.objective_sense;
    describe_terms(out, m.objective);
    out << "e";
    // These terms come from the store behind expr, so they include the quadratic part added
    // through quad.
    describe_terms(out, store_of(expr)->get_terms());
    out << "f " << free_row->GetLowerBound() << " " << free_row->GetUpperBound() << "\n";
    return out.str();
  }

  IVariable* x = nullptr;
  IVariable* y = nullptr;
  IConstraint* row = nullptr;
  ILinearExpression* expr = nullptr;
  IQuadExpression* quad = nullptr;
  IConstraint* free_row = nullptr;
};

// Which numbers a case refuses: NaN only (bounds, right-hand sides, ranges), or every number
// that is not finite (coefficients, constants, factors).
enum class Refused { nan, non_finite };

// Describes one refusal case. The title names it in traces, call applies the number under test,
// and refused picks which numbers are tried.
struct Case {
  // The object on which the error is expected: the model, a variable, a constraint or an
  // expression.
  const char* title;
  IErrorInfo* holder;  // where the operation reports
  std::function<void(double value)> call;
  Refused refused;
};

// Each case is run with NaN and -NaN, and non_finite cases also with both infinities. After each
// run, the holder must report 505, and the state and counts must be unchanged.
TEST_F(NumberChecks, RefusedNumbersChangeNothingAndGive505) {
  // Views of the row and of the objective, plus an empty expression, let edits through a view and
  // a row without terms be tested.
  ILinearExpression* row_view = own(row->GetLinearExpression());
  ILinearExpression* objective = own(model->GetObjective());
  ILinearExpression* empty = own(CreateLinearExpression());
  IMatrixModel* m = model;
  constexpr auto kNaNOnly = Refused::nan;
  constexpr auto kFinite = Refused::non_finite;
  // The result is passed to own, so a variable that does get created is still owned and released.
  const auto add_variable = [&](double lower, double upper, double c, const char* name) {
    own(model->AddVariable(lower, upper, c, variable_type::continuous, name));
  };
  // Each vector's size is passed as the array length. With a count of 2, a one-entry vector
  // applies to both variables, and an empty vector passes length 0.
  const auto add_variables = [&](std::vector<double> lower, std::vector<double> upper, std::vector<double> c) {
    m->AddVariables(2, lower.data(), lower.size(), upper.data(), upper.size(), c.data(), c.size(), kContinuousType, 1);
  };
  // Makes senses outside the enumeration, 7 and 9 below, to show that NaN is refused whatever the
  // sense.
  const auto sense = [](int value) { return static_cast<constraint_sense>(value); };
  const std::int32_t columns[] = {0, 1};
  // With columns {0, 1}, these starts give row 0 entry 0 at column 0 and row 1 entry 1 at column
  // 1, which is the diagonal matrix diag(1, v).
  const std::int32_t diagonal_starts[] = {0, 1, 2};
  const std::vector<Case> cases = {
      // Variables.
      {"AddVariable lower", model, [&](double v) { add_variable(v, 1, 0, "n"); }, kNaNOnly},
      {"AddVariable upper", model, [&](double v) { add_variable(0, v, 0, "n"); }, kNaNOnly},
      {"AddVariable objective", model, [&](double v) { add_variable(0, 1, v, nullptr); }, kFinite},
      {"AddVariable objective, replacing x", model, [&](double v) { add_variable(0, 1, v, "x"); }, kFinite},
      {"SetLowerBound", x, [&](double v) { x->SetLowerBound(v); }, kNaNOnly},
      {"SetUpperBound", x, [&](double v) { x->SetUpperBound(v); }, kNaNOnly},
      // Constraints.
      {"row SetLowerBound", row, [&](double v) { row->SetLowerBound(v); }, kNaNOnly},
      {"row SetUpperBound", row, [&](double v) { row->SetUpperBound(v); }, kNaNOnly},
      {"row SetRange", row, [&](double v) { row->SetRange(v); }, kNaNOnly},
      {"free SetUpperBound", free_row, [&](double v) { free_row->SetUpperBound(v); }, kNaNOnly},
      {"free SetRange", free_row, [&](double v) { free_row->SetRange(v); }, kNaNOnly},
      {"AddConstraintLinear1", model,
       [&](double v) { own(model->AddConstraintLinear1(expr, constraint_sense::equal, v, "n")); }, kNaNOnly},
      {"AddConstraintLinear1, unknown sense", model,
       [&](double v) { own(model->AddConstraintLinear1(expr, sense(7), v, "n")); }, kNaNOnly},
      {"AddConstraintQuad1", model,
       [&](double v) { own(model->AddConstraintQuad1(quad, constraint_sense::greater_equal, v, "n")); }, kNaNOnly},
      {"AddConstraintLinear2 lower", model, [&](double v) { own(model->AddConstraintLinear2(expr, v, 1, "n")); },
       kNaNOnly},
      {"AddConstraintQuad2 upper", model, [&](double v) { own(model->AddConstraintQuad2(quad, 0, v, "n")); },
       kNaNOnly},
      {"AddConstraintLinear2 without terms", model,
       [&](double v) { own(model->AddConstraintLinear2(empty, v, 1, "n")); }, kNaNOnly},
      // Objective.
      {"SetObjectiveOffset", model, [&](double v) { model->SetObjectiveOffset(v); }, kFinite},
      {"objective view AddTerm", objective, [&](double v) { objective->AddTerm(y, v); }, kFinite},
      // Linear expressions: a free one, a row's view.
      {"SetTermCoeff", expr, [&](double v) { expr->SetTermCoeff(0, v); }, kFinite},
      {"SetConstant", expr, [&](double v) { expr->SetConstant(v); }, kFinite},
      {"AddConstant", expr, [&](double v) { expr->AddConstant(v); }, kFinite},
      {"AddTerm, new term", expr, [&](double v) { expr->AddTerm(y, v); }, kFinite},
      {"AddTerm, existing term", expr, [&](double v) { expr->AddTerm(x, v); }, kFinite},
      {"AddExpression factor", expr, [&](double v) { expr->AddExpression(expr, v); }, kFinite},
      {"row view AddTerm", row_view, [&](double v) { row_view->AddTerm(x, v); }, kFinite},
      {"row view SetConstant", row_view, [&](double v) { row_view->SetConstant(v); }, kFinite},
      // Quadratic expressions.
      {"quad SetTermCoeff", quad, [&](double v) { quad->SetTermCoeff(0, v); }, kFinite},
      {"quad AddTerm, new term", quad, [&](double v) { quad->AddTerm(y, y, v); }, kFinite},
      {"quad AddTerm, existing term", quad, [&](double v) { quad->AddTerm(y, x, v); }, kFinite},
      {"quad AddExpression factor", quad, [&](double v) { quad->AddExpression(quad, v); }, kFinite},
      // Matrix form: one bad entry among good ones.
      {"AddVariables lower", model, [&](double v) { add_variables({0, v}, {1}, {}); }, kNaNOnly},
      {"AddVariables upper", model, [&](double v) { add_variables({0}, {1, v}, {}); }, kNaNOnly},
      {"AddVariables objective", model, [&](double v) { add_variables({0}, {1}, {1, v}); }, kFinite},
      {"SetObjective c", model,
       [&](double v) {
         // The bad value sits after a good entry, so the refusal must undo or prevent the entry
         // already read.
         const double c[] = {1, v};
         m->SetObjective(nullptr, 0, 0, c, 2, objective_sense::maximize);
       },
       kFinite},
      {"SetObjective Q", model,
       [&](double v) {
         // This is the dense form of diag(1, v).
         const double q[] = {1, 0, 0, v};
         m->SetObjective(q, 2, 2, nullptr, 0, objective_sense::maximize);
       },
       kFinite},
      {"SetObjectiveSparse Q", model,
       [&](double v) {
         const double q[] = {1, v};
         // Here the bad entry is the second diagonal entry of the sparse form.
         m->SetObjectiveSparse(q, columns, diagonal_starts, 2, 2, nullptr, 0, objective_sense::minimize);
       },
       kFinite},
      {"AddConstraint c", model,
       [&](double v) {
         const double c[] = {v, 1};
         // No quadratic part is given; the bad value is the first linear coefficient.
         m->AddConstraint(nullptr, 0, 0, c, 2, constraint_sense::less_equal, 1);
       },
       kFinite},
      {"AddConstraint Q", model,
       [&](double v) {
         const double q[] = {v, 0, 0, 1};
         m->AddConstraint(q, 2, 2, nullptr, 0, constraint_sense::less_equal, 1);
       },
       kFinite},
      {"AddConstraint rhs", model,
       [&](double v) {
         // A right-hand side is a bound, so only NaN is tried here.
         const double c[] = {1, 1};
         m->AddConstraint(nullptr, 0, 0, c, 2, constraint_sense::equal, v);
       },
       kNaNOnly},
      {"AddConstraintSparse Q", model,
       [&](double v) {
         const double q[] = {1, v};
         // The rhs is finite, so the only refused number is the diagonal entry v.
         m->AddConstraintSparse(q, columns, diagonal_starts, 2, 2, nullptr, 0, constraint_sense::less_equal, 1);
       },
       kFinite},
      {"AddConstraintSparse rhs, unknown sense", model,
       [&](double v) { m->AddConstraintSparse(nullptr, nullptr, nullptr, 0, 0, nullptr, 0, sense(9), v); }, kNaNOnly},
      {"AddConstraintLinearSparse values", model,
       [&](double v) {
         // The values cover columns 0 and 1, with the bad one on column 1.
         const double a[] = {1, v};
         m->AddConstraintLinearSparse(a, columns, 2, constraint_sense::less_equal, 1);
       },
       kFinite},
      {"AddConstraintLinearSparse rhs", model,
       [&](double v) {
         // A length of 1 uses only column 0, so the rhs is the only number under test.
         const double a[] = {1};
         m->AddConstraintLinearSparse(a, columns, 1, constraint_sense::greater_equal, v);
       },
       kNaNOnly},
  };
  for (const Case& c : cases) {
    // -kNaN is a NaN with its sign flipped; it is tried so that a check on one sign alone would
    // not pass.
    std::vector<double> values = {kNaN, -kNaN};
    // Infinities are tried only where a finite number is needed. In the NaN-only cases an infinity
    // means a missing bound, as the next test shows.
    if (c.refused == Refused::non_finite) values.insert(values.end(), {kInf, -kInf});
    for (const double value : values) {
      SCOPED_TRACE(std::string(c.title) + " with " + std::to_string(value));
      // The snapshot and counts are taken before each call, since earlier cases must have changed
      // nothing either.
      const std::string before = state();
      const int variables = model->GetVariablesCount();
      const int rows = model->GetConstraintsCount();
      c.call(value);
      // The error is looked up on the holder of the case, not always on the model.
      expect_failure(c.holder, kNonFinite);
      EXPECT_EQ(state(), before);
      EXPECT_EQ(model->GetVariablesCount(), variables);
      EXPECT_EQ(model->GetConstraintsCount(), rows);
    }
  }
}

// Coefficients and constants that become infinite through a sum or a product are refused too.
TEST_F(NumberChecks, OverflowingSumsAndProductsAreRefused) {
  // Adding the largest double to itself, or multiplying it by itself, overflows to infinity.
  const double huge = std::numeric_limits<double>::max();
  const std::vector<std::pair<const char*, std::function<IErrorInfo*()>>> cases = {
      {"AddTerm onto a huge term", [&] { expr->AddTerm(y, huge); expr->AddTerm(y, huge); return expr; }},
      {"quad AddTerm onto a huge term",
       [&] {
         // The first add stores y*y with coefficient huge. The second would make it 2 * huge,
         // which is infinite.
         quad->AddTerm(y, y, huge);
         quad->AddTerm(y, y, huge);
         return quad;
       }},
      {"AddConstant onto a huge constant",
       [&] {
         // Setting huge first makes the following AddConstant overflow.
         expr->SetConstant(huge);
         expr->AddConstant(huge);
         return expr;
       }},
      {"AddExpression of a huge factor", [&] { expr->AddExpression(expr, huge); return expr; }},
  };
  for (const auto& [title, call] : cases) {
    SCOPED_TRACE(title);
    // The cases share expr in order, so each one starts from whatever the refused calls before it
    // left behind. That is why finiteness is checked after every case.
    IErrorInfo* object = call();
    expect_failure(object, kNonFinite);
    const Expression& terms = store_of(expr)->get_terms();
    // The check covers every term and the constant, not just the one that was targeted.
    for (const LinearTerm& t : terms.linear_terms) EXPECT_TRUE(std::isfinite(t.coefficient));
    for (const QuadTerm& t : terms.quadratic_terms) EXPECT_TRUE(std::isfinite(t.coefficient));
    EXPECT_TRUE(std::isfinite(terms.constant));
  }
}

// An infinite bound is a missing one: it stays allowed wherever a bound is taken.
TEST_F(NumberChecks, InfiniteBoundsAndRightHandSidesStay) {
  IMatrixModel* m = model;
  // AddVariables takes -inf and +inf for both new variables through arrays of length 1.
  const double lower[] = {-kInf};
  const double upper[] = {kInf};
  const double one[] = {1};
  // The single entry refers to column 0, which is x.
  const std::int32_t first[] = {0};
  const std::vector<std::pair<const char*, std::function<IErrorInfo*()>>> cases = {
      {"AddVariable",
       [&] {
         own(model->AddVariable(-kInf, kInf, 0, variable_type::continuous, "free"));
         return model;
       }},
      {"SetLowerBound", [&] { x->SetLowerBound(-kInf); return x; }},
      {"SetUpperBound", [&] { y->SetUpperBound(kInf); return y; }},
      {"row SetUpperBound", [&] { row->SetUpperBound(kInf); return row; }},
      {"row SetRange", [&] { row->SetLowerBound(0); row->SetRange(kInf); return row; }},
      {"AddConstraintLinear1",
       [&] {
         own(model->AddConstraintLinear1(expr, constraint_sense::less_equal, kInf, "n1"));
         return model;
       }},
      {"AddConstraintLinear2",
       [&] {
         own(model->AddConstraintLinear2(expr, -kInf, kInf, "n2"));
         return model;
       }},
      {"AddVariables",
       [&] {
         m->AddVariables(2, lower, 1, upper, 1, nullptr, 0, kContinuousType, 1);
         return model;
       }},
      {"AddConstraintLinearSparse",
       [&] {
         m->AddConstraintLinearSparse(one, first, 1, constraint_sense::greater_equal, -kInf);
         return model;
       }},
  };
  for (const auto& [title, call] : cases) {
    SCOPED_TRACE(title);
    // Each call returns the object on which no error may be stored.
    expect_ok(call());
  }
  // The infinite bounds are not only accepted but kept as given.
  EXPECT_EQ(x->GetLowerBound(), -kInf);
  EXPECT_EQ(row->GetUpperBound(), kInf);
}

// Start values are not visible in the model: a run of the stand-in engine shows what it got.
TEST_F(NumberChecks, StartValuesMustBeFinite) {
  // The scratch file lists x with nan and y with 0.5.
  test::ScratchDir dir;
  const std::string file = dir.write("start.sol", "x nan\ny 0.5\n");
  // Both ways of adding a start value refuse every non-finite value, tried one after another.
  for (const double value : {kNaN, kInf, -kInf}) {
    model->AddMipStartValue(x, value);
    expect_failure(model, kNonFinite);
    model->AddMipStartValueByName("y", value);
    expect_failure(model, kNonFinite);
  }
  {
    // The fake engine records the start values passed to a solve; its scope ends before the next
    // engine is made.
    test::FakeEngine engine;
    own(model->Solve());
    // No start value was stored, because every one above was refused.
    EXPECT_FALSE(engine.start_values.has_value()) << "no start value was given";
  }
  // The file's nan for x is reported as 505, but the call does not stop there.
  model->AddMipStartValues(file.c_str());
  expect_failure(model, kNonFinite);
  test::FakeEngine engine;
  own(model->Solve());
  ASSERT_TRUE(engine.start_values.has_value());
  // Only y's entry from the file reaches the solve.
  EXPECT_EQ(*engine.start_values, (StartValues{{"y", 0.5}})) << "the file's good entries are taken";
}

// Factories have no object to hold an error: a refused number gives no object.
TEST_F(NumberChecks, FactoriesGiveNullForRefusedNumbers) {
  EXPECT_EQ(CreateConstraint(expr, constraint_sense::equal, kNaN), nullptr);
  // A sense outside the enumeration still gives null for NaN.
  EXPECT_EQ(CreateConstraint(quad, static_cast<constraint_sense>(7), kNaN), nullptr) << "whatever the sense";
  // Owned releases the constraint at the end of the test.
  Owned<IConstraint> open(CreateConstraint(expr, constraint_sense::less_equal, kInf));
  ASSERT_NE(open, nullptr) << "an infinite right-hand side is a missing bound";
  EXPECT_EQ(open->GetUpperBound(), kInf);
  // For a general expression the number is a constant, so infinities are refused as well as NaN.
  for (const double value : {kNaN, kInf, -kInf}) EXPECT_EQ(CreateGeneralExpression(value), nullptr) << value;
  Owned<IGeneralExpression> constant(CreateGeneralExpression(2.5));
  ASSERT_NE(constant, nullptr);
  EXPECT_EQ(constant->GetConstant(), 2.5);
}

// The store checks what reaches a row or the objective, whichever way it came.
TEST_F(NumberChecks, TheStoreRefusesRowsAndObjectivesHoldingNonFiniteNumbers) {
  // Builds terms holding linear term (0, 1.0) and quadratic term (0, 1, 1.0), then applies change
  // to them.
  const auto with = [](auto change) {
    Expression terms;
    terms.linear_terms = {{0, 1.0}};
    terms.quadratic_terms = {{0, 1, 1.0}};
    change(terms);
    return terms;
  };
  // Each expression has exactly one non-finite number, in a different place: a linear coefficient,
  // a quadratic coefficient, or the constant.
  const Expression bad[] = {
      with([](Expression& e) { e.linear_terms[0].coefficient = kNaN; }),
      with([](Expression& e) { e.quadratic_terms[0].coefficient = -kInf; }),
      with([](Expression& e) { e.constant = kInf; }),
  };
  const std::string before = state();
  using velorium::test::fails_with;
  for (const Expression& terms : bad) {
    // Calling the store directly skips the object interface, so these refusals come from the store
    // itself.
    EXPECT_TRUE(fails_with([&] { store().add_row(terms, 0.0, 1.0, "n", nullptr); }, kNonFinite));
    EXPECT_TRUE(fails_with([&] { store().set_objective(terms, 1); }, kNonFinite));
  }
  const Expression good = with([](Expression&) {});
  // The terms are fine here; the NaN lower bound alone must be refused.
  EXPECT_TRUE(fails_with([&] { store().add_row(good, kNaN, 1.0, "n", nullptr); }, kNonFinite));
  // None of the refused store calls left a row or an objective change behind.
  EXPECT_EQ(state(), before);
}

}  // namespace
}  // namespace velorium::cpp_impl
