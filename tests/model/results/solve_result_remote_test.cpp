// The remote result object over a calculation record made by hand.
#include "model/results/solve_result_remote.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "cloud/run/client_log.hpp"
#include "core/text/message_catalogue.hpp"
#include "core/text/text_utils.hpp"
#include "formats/solution/solution_reader.hpp"
#include "model/object/model_impl.hpp"
#include "support/hostile_names.hpp"
#include "support/owned.hpp"
#include "support/scoped_env.hpp"
#include "support/scratch_dir.hpp"
#include "support/special_numbers.hpp"
#include "velorium/velorium.h"

namespace velorium::cpp_impl {
namespace {

using nimbrova::RemoteCalculationResult;

using test::kNaN;

// `body` read behind its heading as the client reads a calculation's result text: "" when it
// reads, else why not.
std::string readAsResult(SolutionData& data, const std::string& body) {
  // The heading is put in front so that `body` can begin directly with its sections.
  // readResultText returns an empty string on success, which is why callers ASSERT_EQ it against
  // "".
  const std::string text = "# Velorium Solution File Version 1.1\n" + body;
  return readResultText(data, text.data(), text.size());
}

// A model with variables x, y and a row c1; what the service answered for it.
class SolveResultRemoteTest : public ::testing::Test {
 protected:
  SolveResultRemoteTest() {
    // CreateModel hands back an interface pointer. The cast to ModelImpl gives the tests store(),
    // RemoveVar, RemoveConstr, Clear and ReadLp, which they use to change the model after a result
    // exists.
    model_.reset(static_cast<ModelImpl*>(CreateModel()));
    fill_model();
  }
  // This can be rerun on a fresh model, which ArraysHoldTheMembersTheCalculationWasGiven does for
  // every case. The Owned handles release only the test's handles: the members stay in the model,
  // as the later GetVariableByName and GetConstraintByName calls show.
  void fill_model() {
    test::Owned<IVariable> x(model_->AddVariable(0, 10, 1, variable_type::continuous, "x"));
    test::Owned<IVariable> y(model_->AddVariable(0, 10, 1, variable_type::continuous, "y"));
    test::Owned<ILinearExpression> row(CreateLinearExpression());
    row->AddTerm(x.get(), 1);
    row->AddTerm(y.get(), 1);
    // c1 is x + y <= 4. It is the only row, so a record's dual section with c1 alone covers every
    // row.
    test::Owned<IConstraint> c1(model_->AddConstraintLinear1(row.get(), constraint_sense::less_equal, 4, "c1"));
  }
  // The record of a finished LP: x = 3, y = 1, duals and reduced costs, every statistic.
  static RemoteCalculationResult finished(const char* status_word = "optimal", const char* outcome = "done") {
    // The fields that stay default, such as failure_text, cancel_asked and counted_columns, are
    // set by individual tests after the call.
    RemoteCalculationResult record;
    record.outcome_text = outcome;
    record.solution_status_word = status_word;
    record.solution.values = {{"x", 3.0}, {"y", 1.0}};
    record.solution.duals = {{"c1", -2.0}};
    record.solution.reduced_costs = {{"x", 0.5}, {"y", 0.0}};
    // These keys are the statistics the getters read. CountsFromMissingOrUnusableStatisticsAreZero
    // shows that removing "objective" takes the arrays away as well.
    record.statistics = {{"relative_gap", 0.0}, {"objective", 7.0}, {"best_bound", 7.0},
                         {"processed_nodes", 0.0}, {"iterations", 4.0}, {"solve_time", 0.25}};
    return record;
  }
  std::unique_ptr<SolveResultRemote> result_of(RemoteCalculationResult record, const NameMap& names = {}) {
    // The record is moved in. An empty NameMap means the names in the record are already the
    // model's own.
    return std::make_unique<SolveResultRemote>(model_->store(), std::move(record), names);
  }
  test::Owned<ModelImpl> model_;
};

TEST_F(SolveResultRemoteTest, OutcomesAndStatusWordsBecomeCodes) {
  struct Case {
    const char* outcome;
    const char* word;
    solve_result result;
    solution_status status;
    int error;         // of GetSolveResult
    std::string text;  // the text GetSolveResult leaves: "" for none
    std::string failure = "";  // what the client logged: a fetch by identifier of an unfinished calculation
  };
  // The error text is catalogue message 170 without its first character, followed by the reason.
  // The client log keeps the full message, as the logged checks further down compare.
  const std::string no_result = std::string(get_message(170)).substr(1) + "the remote calculation gave no result: ";
  // What the client gives a fetch by identifier of a calculation whose status is not "done".
  const auto not_finished = [](const std::string& status) {
    // This stands in for what the client logs when a fetch by identifier finds a status other than
    // "done". It is passed both as failure_text and, for an unfinished calculation, as the
    // expected text.
    return "Расчет не завершен. Невозможно получить результат. Текущий статус : " + status;
  };
  const Case cases[] = {
      {"done", "optimal", solve_result::success, solution_status::optimal, 0, ""},
      {"done", "feasible", solve_result::success, solution_status::feasible, 0, ""},
      // Ended, without a solution: the status tells.
      {"done", "infeasible", solve_result::success, solution_status::infeasible, 0, ""},
      {"done", "unbounded", solve_result::success, solution_status::unbounded, 0, ""},
      {"done", "infeasible_or_unbounded", solve_result::success, solution_status::infeasible_or_unbounded, 0, ""},
      {"done", "imprecise", solve_result::fail, solution_status::imprecise, 0,
       "Вычисления завершены с численно неточным решением (статус решения imprecise)."},
      // As a local result: ended without a solution is no success.
      {"done", "invalid_solution", solve_result::fail, solution_status::invalid_solution, 0,
       "Вычисления завершены без решения (статус решения invalid_solution)."},
      {"done", "something else", solve_result::fail, solution_status::invalid_solution, 0,
       "Вычисления завершены без решения (статус решения invalid_solution)."},
      {"invalid_api_key", "", solve_result::remote_invalid_api_key, solution_status::invalid_solution, 0,
       "Ошибка: Невалидный ключ X_API_KEY!"},
      {"api_key_not_set", "", solve_result::remote_api_key_not_set, solution_status::invalid_solution, 0,
       "Ошибка: Переменная окружения X_API_KEY не установлена!"},
      // The service's own reasons: a code, and the reason's word in a text to read.
      {"error: TIME_AMOUNT_IS_OVER", "", solve_result::remote_time_amount_is_over, solution_status::invalid_solution,
       0, "Расчет завершился ошибкой на сервисе: TIME_AMOUNT_IS_OVER"},
      {"error: TIME_PER_CALC_VIOLATED", "", solve_result::remote_time_per_calc_violated,
       solution_status::invalid_solution, 0, "Расчет завершился ошибкой на сервисе: TIME_PER_CALC_VIOLATED"},
      {"error: SOLVER_POD_FAILED", "", solve_result::remote_fail, solution_status::invalid_solution, 0,
       "Расчет завершился ошибкой на сервисе: SOLVER_POD_FAILED"},
      {"error: CALCULATION_FAILED", "", solve_result::remote_fail, solution_status::invalid_solution, 0,
       "Расчет завершился ошибкой на сервисе: CALCULATION_FAILED"},
      // Cancelled by the service, the caller having asked for nothing: a text to read, no
      // failure of the query.
      {"error: CANCELLED", "", solve_result::fail, solution_status::invalid_solution, 0,
       "Вычисления отменены вычислительным сервисом: вызывающая программа отмену не запрашивала."},
      {"error: MODEL_FILE_INVALID", "", solve_result::fail, solution_status::invalid_solution, -1,
       no_result + "outcome [error: MODEL_FILE_INVALID]"},
      {"queued", "", solve_result::fail, solution_status::invalid_solution, -1, no_result + "outcome [queued]"},
      {"", "", solve_result::fail, solution_status::invalid_solution, -1, no_result + "outcome []"},
      // Fetched by identifier: a calculation still running fails the query with what the client
      // logged; one that ended in an error of the table gives its code all the same.
      {"calculating", "", solve_result::fail, solution_status::invalid_solution, -1, not_finished("calculating"),
       not_finished("calculating")},
      {"error: TIME_AMOUNT_IS_OVER", "", solve_result::remote_time_amount_is_over, solution_status::invalid_solution,
       0, "Расчет завершился ошибкой на сервисе: TIME_AMOUNT_IS_OVER", not_finished("error: TIME_AMOUNT_IS_OVER")},
      {"error: CANCELLED", "", solve_result::fail, solution_status::invalid_solution, 0,
       "Вычисления отменены вычислительным сервисом: вызывающая программа отмену не запрашивала.",
       not_finished("error: CANCELLED")},
      {"error: MODEL_FILE_INVALID", "", solve_result::fail, solution_status::invalid_solution, -1,
       not_finished("error: MODEL_FILE_INVALID"), not_finished("error: MODEL_FILE_INVALID")},
  };
  // Every record carries a full solution, so only the outcome, the status word and failure_text
  // decide the codes. The last four rows show that an outcome in the service's error table keeps
  // its code and error 0 even when a failure was logged, while any other outcome takes the logged
  // text with error -1.
  for (const Case& c : cases) {
    RemoteCalculationResult record = finished(c.word, c.outcome);
    record.failure_text = c.failure;
    auto result = result_of(std::move(record));
    EXPECT_EQ(result->GetSolveResult(), c.result) << c.outcome;
    EXPECT_EQ(result->GetErrorCode(), c.error) << c.outcome;
    EXPECT_EQ(result->GetErrorText(), c.text) << c.outcome;
    EXPECT_EQ(result->GetSolutionStatus(), c.status) << c.word;
  }
}

// A cancelled calculation names who cancelled it: the caller (an interrupt) or the service.
TEST_F(SolveResultRemoteTest, ACancelledCalculationSaysWhoCancelledIt) {
  // cancel_asked alone decides which of the two cancellation texts appears. The outcome is "error:
  // CANCELLED" in both rounds.
  for (const bool asked : {true, false}) {
    RemoteCalculationResult record = finished("", "error: CANCELLED");
    record.cancel_asked = asked;
    auto result = result_of(record);
    const std::string why = asked ? "Вычисления отменены по запросу вызывающей программы."
                                  : "Вычисления отменены вычислительным сервисом: вызывающая программа отмену не "
                                    "запрашивала.";
    EXPECT_EQ(result->GetSolveResult(), solve_result::fail) << asked;
    // The error code stays 0 while a text is present. Cancellation is reported as text only, not
    // as a failed query.
    EXPECT_EQ(result->GetErrorCode(), 0) << asked;
    EXPECT_EQ(result->GetErrorText(), why) << asked;
    // A value query on a cancelled result gives 0 and then prefixes the same reason with the
    // no-solution wording, as the next line expects.
    EXPECT_EQ(result->GetVariableValueByName("x"), 0.0) << asked;
    EXPECT_EQ(result->GetErrorText(), "Результат не содержит решения: " + why) << asked;
  }
}

TEST_F(SolveResultRemoteTest, WhatTheClientLoggedForAFailureIsTheText) {
  // A default record has an empty outcome. failure_text alone becomes the error text, with code -1
  // and a fail result.
  RemoteCalculationResult record;
  record.failure_text = "Ошибка: Http result : 404";
  auto result = result_of(record);
  EXPECT_EQ(result->GetSolveResult(), solve_result::fail);
  EXPECT_EQ(result->GetErrorCode(), -1);
  EXPECT_STREQ(result->GetErrorText(), "Ошибка: Http result : 404");
}

// Wherever a result holds no solution, no value query gives a number: each says why.
TEST_F(SolveResultRemoteTest, AResultWithoutASolutionRefusesValuesAndArrays) {
  struct Case {
    const char* outcome;
    const char* word;
    const char* failure;
    const char* why;
  };
  // `why` is matched as a substring of the text after the fixed prefix. A short tail such as
  // "статусом решения invalid_solution" therefore stands for the whole reason. The empty status
  // word falls back to invalid_solution.
  const Case cases[] = {
      {"done", "infeasible", "", "вычисления завершены со статусом решения infeasible"},
      {"done", "unbounded", "", "вычисления завершены со статусом решения unbounded"},
      {"done", "infeasible_or_unbounded", "", "статусом решения infeasible_or_unbounded"},
      {"done", "invalid_solution", "", "статусом решения invalid_solution"},
      {"done", "", "", "статусом решения invalid_solution"},
      {"error: CANCELLED", "", "", "Вычисления отменены вычислительным сервисом"},
      {"error: TIME_PER_CALC_VIOLATED", "", "", "вычисления завершены с исходом error: TIME_PER_CALC_VIOLATED"},
      {"", "", "Ошибка: Http result : 404", "Ошибка: Http result : 404"},
      {"", "", "", "the remote calculation gave no result: outcome []"},
  };
  test::Owned<IVariable> x(model_->GetVariableByName("x"));
  test::Owned<IConstraint> c1(model_->GetConstraintByName("c1"));
  test::Owned<ILinearExpression> objective(model_->GetObjective());
  // Each case starts from finished(), so every value is in the record. A refusal here comes from
  // the status or outcome, never from a missing entry.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.outcome) + " " + c.word);
    RemoteCalculationResult record = finished(c.word, c.outcome);  // every value a solution has
    record.failure_text = c.failure;
    auto result = result_of(record);
    // This checks the state the last query left: value 0, code -1, the no-solution prefix and this
    // case's reason. It is passed 0.0 where the call under test returns nothing.
    const auto expect_refused = [&](double value) {
      EXPECT_EQ(value, 0.0);
      EXPECT_EQ(result->GetErrorCode(), -1);
      const std::string text = result->GetErrorText();
      EXPECT_TRUE(text.starts_with("Результат не содержит решения: ")) << text;
      EXPECT_NE(text.find(c.why), std::string::npos) << text;
    };
    expect_refused(result->GetVariableValueByName("x"));
    expect_refused(result->GetVariableValue(x.get()));
    expect_refused(result->GetDualValue(c1.get()));
    expect_refused(result->GetReducedCostByName("x"));
    expect_refused(result->GetExpressionValueLinear(objective.get()));
    // Not even an expression of no variables, nor a file of no values.
    test::Owned<ILinearExpression> constant(CreateLinearExpression());
    // An expression with only a constant needs no solution values, yet it is still refused. The
    // refusal does not depend on whether the expression has any variables.
    constant->SetConstant(5.0);
    expect_refused(result->GetExpressionValueLinear(constant.get()));
    test::Owned<IQuadExpression> quad_constant(CreateQuadExpression());
    // The Owned temporary releases the handle to the linear part at the end of the statement,
    // after SetConstant has been applied to the quadratic expression.
    test::Owned<ILinearExpression>(quad_constant->GetLinearPart())->SetConstant(5.0);
    expect_refused(result->GetExpressionValueQuad(quad_constant.get()));
    test::ScratchDir dir;
    result->WriteSolution(dir.file("s.sol").c_str());
    // WriteSolution returns nothing, so its refusal is seen only through the error state this
    // reads.
    expect_refused(0.0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("s.sol")));
    // These are pointers to members, so the same check runs on each of the three array getters in
    // turn.
    for (const auto array : {&ISolveResultEx::GetValuesArray, &ISolveResultEx::GetDualValuesArray,
                             &ISolveResultEx::GetReducedCostsArray}) {
      // 7 is a sentinel: a refused array must also reset the count to 0, not leave it as it was.
      std::uint64_t count = 7;
      EXPECT_EQ(((*result).*array)(&count), nullptr);
      EXPECT_EQ(count, 0u);
      expect_refused(0.0);
    }
  }
}

// A result that holds a solution holds every column of its model: a name it lacks is a
// misspelt one or another model's, and fails rather than reading 0.
TEST_F(SolveResultRemoteTest, ANameTheResultDoesNotHoldFails) {
  auto result = result_of(finished());
  test::Owned<IModel> other(CreateModel());
  test::Owned<IVariable> stranger(other->AddVariable(0, 1, 0, variable_type::continuous, "z"));
  test::Owned<ILinearExpression> foreign(CreateLinearExpression());
  foreign->AddTerm(stranger.get(), 2.0);
  // Each row pairs a query with the text it must leave. Catalogue message 136 is formatted for
  // variables and reduced costs, and message 135 for the row name.
  const struct {
    const char* title;
    std::function<double()> query;
    std::string text;
  } cases[] = {
      {"misspelt", [&] { return result->GetVariableValueByName("X"); }, formatString(get_message(136), "X")},
      {"null", [&] { return result->GetVariableValueByName(nullptr); }, formatString(get_message(136), "null")},
      {"another model's variable", [&] { return result->GetVariableValue(stranger.get()); },
       formatString(get_message(136), "z")},
      {"its reduced cost", [&] { return result->GetReducedCost(stranger.get()); }, formatString(get_message(136), "z")},
      {"a row's dual value", [&] { return result->GetDualValueByName("c2"); }, formatString(get_message(135), "c2")},
      {"an expression of another model", [&] { return result->GetExpressionValueLinear(foreign.get()); },
       formatString(get_message(136), "z")},
  };
  // The same result object answers every query in turn. The text and code always describe the most
  // recent call.
  for (const auto& c : cases) {
    EXPECT_EQ(c.query(), 0.0) << c.title;
    EXPECT_EQ(result->GetErrorCode(), -1) << c.title;
    EXPECT_EQ(result->GetErrorText(), c.text) << c.title;
  }
  EXPECT_EQ(result->GetVariableValueByName("y"), 1.0);  // and the names it holds still read
  // A successful query resets the code to 0 after the failures above.
  EXPECT_EQ(result->GetErrorCode(), 0);
}

// A name that a caller asks for may hold anything: the failure quotes it, so that its text is
// valid UTF-8 on one line, never longer than the name's first 60 bytes make it, and holds
// nothing a terminal acts on.
TEST_F(SolveResultRemoteTest, ANameTheResultDoesNotHoldIsQuotedInTheFailure) {
  auto result = result_of(finished());
  // hostileNames gives the raw name, the form a failure should show, and a label for the log. The
  // three queries check the same quoting for variables, reduced costs and rows.
  for (const auto& n : velorium::test::hostileNames()) {
    EXPECT_EQ(result->GetVariableValueByName(n.name.c_str()), 0.0) << n.what;
    EXPECT_EQ(result->GetErrorText(), formatString(get_message(136), n.shown.c_str())) << n.what;
    EXPECT_EQ(result->GetReducedCostByName(n.name.c_str()), 0.0) << n.what;
    EXPECT_EQ(result->GetErrorText(), formatString(get_message(136), n.shown.c_str())) << n.what;
    EXPECT_EQ(result->GetDualValueByName(n.name.c_str()), 0.0) << n.what;
    EXPECT_EQ(result->GetErrorText(), formatString(get_message(135), n.shown.c_str())) << n.what;
  }
}

// A name of the model may hold anything too: a result that lacks the member, or whose member
// is gone, quotes its name.
TEST_F(SolveResultRemoteTest, AFailedResultQuotesTheMembersName) {
  // The name's first 60 bytes are "red", ESC, "[31m", a three-byte character, "a", a newline and
  // "FAKE LINE", which make 22 bytes, plus 38 'n'. Each control or special character shows as one
  // '?', and the cut is marked by "...".
  const std::string name = "red\x1b[31m\xe2\x80\xae" "a\nFAKE LINE" + std::string(100, 'n');
  const std::string shown = "red?[31m?a?FAKE LINE" + std::string(38, 'n') + "...";
  test::Owned<IVariable> z(model_->AddVariable(0, 10, 1, variable_type::continuous, name.c_str()));
  std::string logged;
  // The tap has to be in place before result_of, because the failure is logged while the result is
  // being built. Removing it right after keeps later output out of `logged`.
  nimbrova::set_client_log_tap_for_testing([&](std::string_view text) { logged += text; });
  // z joined the model after finished() was filled, so the record has no value for z and the
  // result fails.
  auto lacking = result_of(finished());
  nimbrova::set_client_log_tap_for_testing(nullptr);
  const std::string reason = "the calculation's result text holds no value for the column [" + shown + "] of the uploaded model";
  EXPECT_EQ(lacking->GetSolveResult(), solve_result::fail);
  EXPECT_EQ(lacking->GetErrorText(), std::string(get_message(170)).substr(1) + reason);
  EXPECT_EQ(logged, get_message(170) + reason + "\n");

  RemoteCalculationResult record = finished();
  // With a value for z the result holds a solution. The reduced costs still have no z, which is
  // what the next two lines expect.
  record.solution.values[name] = 2.0;
  auto result = result_of(record);
  // 99 is a sentinel count. The line passes only because the pointer is null; the count is not
  // checked here.
  std::uint64_t count = 99;
  EXPECT_EQ(result->GetReducedCostsArray(&count), nullptr) << "the reduced costs lack the member";
  EXPECT_EQ(result->GetErrorText(), formatString(get_message(136), shown.c_str()));
  // Removing z after the result exists makes its values array refused. The text names the member
  // that the calculation received.
  model_->RemoveVar(z.get());
  EXPECT_EQ(result->GetValuesArray(&count), nullptr);
  EXPECT_EQ(result->GetErrorCode(), -1);
  EXPECT_TRUE(std::string(result->GetErrorText()).starts_with("Переменная [" + shown + "], которую получил расчет"))
      << result->GetErrorText();
}

// A solution without a column of the model is no result: it was cut short or the service
// dropped the column. In the file's order or not, through a name map or not.
TEST_F(SolveResultRemoteTest, ASolutionThatLacksAColumnOfTheModelIsAFailedResult) {
  std::string logged;
  nimbrova::set_client_log_tap_for_testing([&](std::string_view text) { logged += text; });
  const struct {
    const char* title;
    std::string text;  // empty: the maps of finished() without y
    NameMap names;
  } cases[] = {
      {"maps", "", {}},
      {"in the file's order", "# Columns  1\nx 3\n", {}},
      {"another order", "# Columns  2\nstray 1\nx 3\n", {}},
      {"renamed", "# Columns  2\nC0 3\nC2 1\n", {{"C0", "x"}, {"C1", "y"}}},
  };
  for (const auto& c : cases) {
    logged.clear();
    RemoteCalculationResult record = finished();
    // An empty text means the record's maps are edited directly. Otherwise the read replaces
    // record.solution with what the text holds.
    if (c.text.empty()) {
      record.solution.values.erase("y");
    } else {
      ASSERT_EQ(readAsResult(record.solution, c.text), "");
    }
    auto result = result_of(record, c.names);
    const std::string reason = "the calculation's result text holds no value for the column [y] of the uploaded model";
    EXPECT_EQ(result->GetSolveResult(), solve_result::fail) << c.title;
    EXPECT_EQ(result->GetErrorCode(), -1) << c.title;
    EXPECT_EQ(result->GetErrorText(), std::string(get_message(170)).substr(1) + reason) << c.title;
    EXPECT_EQ(logged, get_message(170) + reason + "\n") << c.title;
    // "objective" is in the statistics, but a failed result hides it and returns NaN.
    EXPECT_TRUE(std::isnan(result->GetObjectiveFunctionValue())) << c.title;
    // Although x has a value in the record, a failed result refuses x as well, which the code -1
    // on the next line confirms.
    EXPECT_EQ(result->GetVariableValueByName("x"), 0.0) << c.title;
    EXPECT_EQ(result->GetErrorCode(), -1) << c.title;
  }
  nimbrova::set_client_log_tap_for_testing(nullptr);
}

TEST_F(SolveResultRemoteTest, FiguresValuesAndArraysOfAFinishedCalculation) {
  auto result = result_of(finished());
  EXPECT_EQ(result->GetObjectiveFunctionValue(), 7.0);
  // This is read from the "iterations" statistic 4.0, a double converted to an integer count.
  EXPECT_EQ(result->GetIterationsCount(), 4);
  EXPECT_EQ(result->GetSolveTime(), 0.25);
  EXPECT_EQ(result->GetVariableValueByName("x"), 3.0);
  EXPECT_EQ(result->GetErrorCode(), 0);
  EXPECT_EQ(result->GetDualValueByName("c1"), -2.0);
  EXPECT_EQ(result->GetReducedCostByName("x"), 0.5);
  test::Owned<IVariable> y(model_->GetVariableByName("y"));
  EXPECT_EQ(result->GetVariableValue(y.get()), 1.0);
  std::uint64_t count = 99;
  // The array is in position order: x, then y, as fill_model added them.
  const double* values = result->GetValuesArray(&count);
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(values[0], 3.0);
  EXPECT_EQ(values[1], 1.0);
  // GetValuesArray also accepts a null count pointer.
  EXPECT_EQ(result->GetValuesArray(nullptr), values);  // built once
  const double* duals = result->GetDualValuesArray(&count);
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(duals[0], -2.0);
}

TEST_F(SolveResultRemoteTest, CountsFromMissingOrUnusableStatisticsAreZero) {
  struct Case {
    double value;
    std::int32_t iterations;
    std::int64_t nodes;
  };
  // Values are truncated toward zero: 12.9 gives 12 and -3.5 gives -3. A value outside the target
  // type gives 0: 5e9 for the 32-bit iteration count, and 1e19, which exceeds the 64-bit maximum
  // of about 9.22e18, for both. -2147483648 is exactly the 32-bit minimum, so it is kept.
  const Case cases[] = {{kNaN, 0, 0},
                        {std::numeric_limits<double>::infinity(), 0, 0},
                        {12.9, 12, 12},
                        {-3.5, -3, -3},
                        {5e9, 0, 5000000000},  // nodes are not cut to 32 bits
                        {1e19, 0, 0},
                        {-2147483648.0, -2147483647 - 1, -2147483648}};
  for (const Case& c : cases) {
    RemoteCalculationResult record = finished();
    record.statistics["iterations"] = c.value;
    record.statistics["processed_nodes"] = c.value;
    auto result = result_of(record);
    EXPECT_EQ(result->GetIterationsCount(), c.iterations) << c.value;
    EXPECT_EQ(result->GetProcessedNodesCount(), c.nodes) << c.value;
  }
  RemoteCalculationResult missing = finished();
  // With every statistic removed, the counts are 0 and the gap and bound are NaN. Missing
  // statistics are not read as zeros.
  missing.statistics.clear();
  auto result = result_of(missing);
  EXPECT_EQ(result->GetIterationsCount(), 0);
  EXPECT_EQ(result->GetProcessedNodesCount(), 0);
  EXPECT_TRUE(std::isnan(result->GetRelativeGap()));
  EXPECT_TRUE(std::isnan(result->GetBestBoundValue()));
  EXPECT_EQ(result->GetValuesArray(nullptr), nullptr);  // no objective: no arrays
}

TEST_F(SolveResultRemoteTest, AnImpreciseSolutionRefusesValuesAndArrays) {
  // "imprecise" fails the result, and every later value, write or array query leaves catalogue
  // message 518 as its text.
  auto result = result_of(finished("imprecise"));
  EXPECT_EQ(result->GetSolveResult(), solve_result::fail);
  EXPECT_EQ(result->GetVariableValueByName("x"), 0.0);
  EXPECT_STREQ(result->GetErrorText(), get_message(518));
  test::Owned<IVariable> x(model_->GetVariableByName("x"));
  EXPECT_EQ(result->GetVariableValue(x.get()), 0.0);
  EXPECT_EQ(result->GetErrorCode(), -1);
  test::ScratchDir dir;
  result->WriteSolution(dir.file("s.sol").c_str());
  EXPECT_STREQ(result->GetErrorText(), get_message(518));
  std::uint64_t count = 7;
  EXPECT_EQ(result->GetValuesArray(&count), nullptr);
  EXPECT_EQ(count, 0u);
  // The count was already set to 0 by the previous refusal, so this checks only the null pointer.
  EXPECT_EQ(result->GetReducedCostsArray(&count), nullptr);
}

TEST_F(SolveResultRemoteTest, DualValuesOrReducedCostsThatTheResultLacksAreRefusedNeverZero) {
  const struct {
    bool duals, reduced_costs;  // which of the two the result holds
  } cases[] = {{false, false}, {true, false}, {false, true}};
  for (const bool in_file_order : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(in_file_order) + std::to_string(c.duals) + " " + std::to_string(c.reduced_costs));
      RemoteCalculationResult record = finished();
      if (!c.duals) record.solution.duals.clear();
      if (!c.reduced_costs) record.solution.reduced_costs.clear();
      // In file order the text holds only the sections the case keeps, so the read builds the same
      // absence.
      if (in_file_order) {  // as a calculation's result text is read
        const std::string text = std::string(c.duals ? "# Dual Solution\nc1 -2\n" : "") +
                                 (c.reduced_costs ? "# Reduced Costs\nx 0.5\ny 0\n" : "") + "# Columns  2\nx 3\ny 1\n";
        ASSERT_EQ(readAsResult(record.solution, text), "");
      }
      auto result = result_of(record);
      std::uint64_t count = 7;
      EXPECT_EQ(result->GetDualValueByName("c1"), c.duals ? -2.0 : 0.0);
      // A missing section leaves its own message, 389 for dual values and 390 for reduced costs,
      // rather than a missing-member message.
      EXPECT_STREQ(result->GetErrorText(), c.duals ? "" : get_message(389));
      EXPECT_EQ(result->GetDualValuesArray(&count) != nullptr, c.duals);
      EXPECT_EQ(count, c.duals ? 1u : 0u);
      EXPECT_EQ(result->GetReducedCostByName("x"), c.reduced_costs ? 0.5 : 0.0);
      EXPECT_STREQ(result->GetErrorText(), c.reduced_costs ? "" : get_message(390));
      EXPECT_EQ(result->GetReducedCostsArray(&count) != nullptr, c.reduced_costs);
      EXPECT_EQ(count, c.reduced_costs ? 2u : 0u);
      // A missing dual or reduced-cost section does not stop the values from reading.
      EXPECT_EQ(result->GetVariableValueByName("x"), 3.0);
      EXPECT_NE(result->GetValuesArray(&count), nullptr);
    }
  }
}

TEST_F(SolveResultRemoteTest, WrittenNamesComeBackAsTheModelsOwnAndUnknownOnesAreKept) {
  RemoteCalculationResult record = finished();
  record.solution.values = {{"x0", 3.0}, {"x1", 1.0}};
  // The row name that the map does not resolve stays in the record, yet no query fails because of
  // it.
  record.solution.duals = {{"c0", -2.0}, {"row_the_model_lacks", 5.0}};
  record.solution.reduced_costs = {{"x0", 0.5}};
  auto result = result_of(record, {{"x0", "x"}, {"x1", "y"}, {"c0", "c1"}});
  EXPECT_EQ(result->GetVariableValueByName("x"), 3.0);
  // Only the model's name x reads. The name that was sent, x0, is treated as unknown and fails
  // with message 136.
  EXPECT_EQ(result->GetVariableValueByName("x0"), 0.0);  // a written name is not the model's
  EXPECT_STREQ(result->GetErrorText(), formatString(get_message(136), "x0").c_str());
  EXPECT_EQ(result->GetDualValueByName("c1"), -2.0);
  EXPECT_EQ(result->GetReducedCostByName("x"), 0.5);
  std::uint64_t count = 0;
  // An unknown dual row is dropped from the array. An unknown column in the values instead fails
  // the whole result, as ValuesThatAreNotOnePerColumnMakeAFailedResult shows.
  const double* duals = result->GetDualValuesArray(&count);  // the unknown row is skipped
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(duals[0], -2.0);
  test::ScratchDir dir;
  result->WriteSolution(dir.file("out.sol").c_str());
  const std::string written = test::readFileBytes(dir.file("out.sol"));
  // The written file uses the model's name x, not the written x0.
  EXPECT_NE(written.find("\nx 3\n"), std::string::npos) << written;
}

TEST_F(SolveResultRemoteTest, AResultReadInOrderFindsEveryMemberWhateverTheOrderAndRemovals) {
  // Adding z and removing y leaves two columns whose store order is not their order in the text,
  // in either of the two texts.
  test::Owned<IVariable> z(model_->AddVariable(0, 10, 1, variable_type::continuous, "z"));
  test::Owned<IVariable> y(model_->GetVariableByName("y"));
  model_->RemoveVar(y.get());  // live in the store's order: x, z
  const std::string texts[] = {
      "# Columns  2\nx 3\nz 5\n",  // the file's order
      "# Columns  2\nz 5\nx 3\n",  // another order
  };
  for (const std::string& text : texts) {
    RemoteCalculationResult record = finished();
    ASSERT_EQ(readAsResult(record.solution, text), "");
    // A read in order sets solution.source. This test needs that path, not the maps.
    ASSERT_NE(record.solution.source, nullptr);
    // The map renames x to itself only. z is looked up under its own name.
    auto result = result_of(record, {{"x", "x"}});
    std::uint64_t count = 0;
    const double* values = result->GetValuesArray(&count);
    ASSERT_EQ(count, 2u) << text;
    // The array follows the model's positions, x then z, whatever order the text used.
    EXPECT_EQ(values[0], 3.0) << text;
    EXPECT_EQ(values[1], 5.0) << text;
    EXPECT_EQ(result->GetVariableValueByName("z"), 5.0);
    EXPECT_EQ(result->GetVariableValueByName("x"), 3.0);
  }
}

TEST_F(SolveResultRemoteTest, NamesReadInOrderAreRenamedBeforeTheyAreLookedUp) {
  // The written names x0, x1 and c0 appear only in the text. The map has to be applied to them
  // before any member of the model is looked up.
  const std::string text = "# Dual Solution\nc0 -2\n# Columns  2\nx0 3\nx1 1\n";
  RemoteCalculationResult record = finished();
  ASSERT_EQ(readAsResult(record.solution, text), "");
  auto result = result_of(record, {{"x0", "x"}, {"x1", "y"}, {"c0", "c1"}});
  EXPECT_EQ(result->GetVariableValueByName("y"), 1.0);
  EXPECT_EQ(result->GetDualValueByName("c1"), -2.0);
  std::uint64_t count = 0;
  const double* values = result->GetValuesArray(&count);
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(values[0], 3.0);
}

// Two live rows named r (an LP ranged row read back), written as r and r#1: each row's dual value
// is the one of its written name, by object and in the array, also where the writer left out a
// zero (the model's names alone cannot tell which r it was) or listed the rows in another
// order. Without a count of columns a row lacking refuses the array; by name, r finds one.
TEST_F(SolveResultRemoteTest, RowsThatShareANameGetTheValuesOfTheirWrittenNames) {
  test::ScratchDir dir;
  // Two rows named r come back from the LP file as two live constraints, which is why the count is
  // 3 and `written` lists r and r#1.
  const std::string lp = dir.write("ranged.lp",
                                   "Maximize\n obj: x + y\nSubject To\n r: x + y <= 4\n r: x + y >= 1\n c1: x <= 3\nEnd\n");
  model_->ReadLp(lp.c_str());
  ASSERT_EQ(model_->GetErrorCode(), 0) << model_->GetErrorText();
  ASSERT_EQ(model_->GetConstraintsCount(), 3);
  const std::vector<std::string> written = {"r", "r#1", "c1"};
  const struct {
    const char* title;
    std::string duals;  // the dual section's lines
    bool counted;
    std::vector<double> expected;  // empty: the array is refused for the upper r
  } cases[] = {
      {"every row, in order", "r 2\nr#1 0\nc1 0\n", true, {2, 0, 0}},
      {"the upper r's zero left out", "r#1 -0.5\nc1 1\n", true, {0, -0.5, 1}},
      {"the lower r's zero left out", "c1 1\nr 2\n", true, {2, 0, 1}},
      {"another order", "c1 1\nr#1 -0.5\nr 2\n", false, {2, -0.5, 1}},
      {"the upper r lacking, no count", "r#1 -0.5\nc1 1\n", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    const std::string text = "# Velorium Solution File Version 1.1\n# Dual Solution\n" + c.duals +
                             "# Reduced Costs\nx 0\ny 0\n# Columns  2\nx 3\ny 1\n";
    RemoteCalculationResult record = finished();
    std::uint64_t counted = 0;
    // The fourth argument receives the column count from the text's "# Columns" line. A case uses
    // it only when `counted` is set.
    ASSERT_EQ(readResultText(record.solution, text.data(), text.size(), &counted), "");
    // Given counted_columns, a row missing from the dual section reads as 0. For example, "the
    // upper r's zero left out" gives {0, -0.5, 1}. Without it, the last case refuses the array and
    // names r.
    if (c.counted) record.counted_columns = counted;
    // The fourth argument lists the written names in row position order. It tells the two r rows
    // apart where the model's names cannot.
    SolveResultRemote result(model_->store(), std::move(record), {{"r#1", "r"}}, written);
    std::uint64_t count = 0;
    const double* duals = result.GetDualValuesArray(&count);
    if (c.expected.empty()) {
      EXPECT_EQ(duals, nullptr);
      EXPECT_EQ(result.GetErrorText(), formatString(get_message(135), "r"));
    } else {
      ASSERT_NE(duals, nullptr) << result.GetErrorText();
      EXPECT_EQ(std::vector<double>(duals, duals + count), c.expected);
    }
    for (int p = 0; p < 3; ++p) {
      test::Owned<IConstraint> row(model_->GetConstraint(p));
      const double by_object = result.GetDualValue(row.get());
      // By object, each r gets the value of its own written name, matching the array position by
      // position.
      if (!c.expected.empty()) EXPECT_EQ(by_object, c.expected[static_cast<std::size_t>(p)]) << p;
    }
    const double by_name = result.GetDualValueByName("r");
    EXPECT_EQ(result.GetErrorCode(), 0) << result.GetErrorText();
    // By name, r may resolve to either row. The check only requires that the value be one of the
    // two.
    if (!c.expected.empty()) EXPECT_TRUE(by_name == c.expected[0] || by_name == c.expected[1]) << by_name;
  }
}

// The values of a solution are one per column of the uploaded model: a column named twice or
// one the model lacks makes the result a failed one that says why, as a column lacking does.
TEST_F(SolveResultRemoteTest, ValuesThatAreNotOnePerColumnMakeAFailedResult) {
  std::string logged;
  nimbrova::set_client_log_tap_for_testing([&](std::string_view text) { logged += text; });
  const struct {
    const char* title;
    std::string text;  // empty: the maps of finished() with a stranger
    NameMap names;
    std::string reason;
  } cases[] = {
      {"a repeat, the first value differing", "# Columns  3\nx 99\nx 3\ny 1\n", {}, "names the column [x] twice"},
      {"a repeat at the end", "# Columns  3\nx 3\ny 1\ny 1\n", {}, "names the column [y] twice"},
      {"a stranger last", "# Columns  3\nx 3\ny 1\nstray 9\n", {},
       "names the column [stray], which the uploaded model lacks"},
      {"a stranger first, in another order", "# Columns  3\nstray 9\ny 1\nx 3\n", {},
       "names the column [stray], which the uploaded model lacks"},
      {"a repeat of a written name, said in the model's", "# Columns  3\nC0 3\nC1 1\nC1 2\n",
       {{"C0", "x"}, {"C1", "y"}}, "names the column [y] twice"},
      {"maps with a stranger", "", {}, "names the column [stray], which the uploaded model lacks"},
      {"a stranger's long name is cut", "# Columns  3\nx 3\ny 1\n" + std::string(100, 'n') + " 9\n", {},
       "names the column [" + std::string(60, 'n') + "...], which the uploaded model lacks"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    logged.clear();
    RemoteCalculationResult record = finished();
    if (c.text.empty()) {
      record.solution.values["stray"] = 9.0;
    } else {
      ASSERT_EQ(readAsResult(record.solution, c.text), "");
    }
    auto result = result_of(record, c.names);
    const std::string reason = "the calculation's result text " + c.reason;
    EXPECT_EQ(result->GetSolveResult(), solve_result::fail);
    EXPECT_EQ(result->GetErrorText(), std::string(get_message(170)).substr(1) + reason);
    EXPECT_EQ(logged, get_message(170) + reason + "\n");
    EXPECT_EQ(result->GetVariableValueByName("x"), 0.0);
    EXPECT_EQ(result->GetErrorCode(), -1);
    // A failed result refuses the array even with a null count pointer.
    EXPECT_EQ(result->GetValuesArray(nullptr), nullptr);
  }
  nimbrova::set_client_log_tap_for_testing(nullptr);
}

// A section of dual values or reduced costs names every row or column the calculation was
// given, or its array is refused with the member it lacks: never 0 in its place. In C too.
TEST_F(SolveResultRemoteTest, ASectionThatLacksAMemberRefusesItsArrayNeverZero) {
  test::Owned<IVariable> x(model_->GetVariableByName("x"));
  test::Owned<ILinearExpression> row(CreateLinearExpression());
  row->AddTerm(x.get(), 1);
  // c2 is added before the result is built, so the calculation is taken to have received it, and a
  // dual section without c2 is incomplete.
  test::Owned<IConstraint> c2(model_->AddConstraintLinear1(row.get(), constraint_sense::less_equal, 1, "c2"));
  ASSERT_EQ(model_->GetConstraintsCount(), 2) << model_->GetErrorText();
  const struct {
    const char* title;
    std::string text;  // empty: maps with c1's dual and x's reduced cost only
    std::string missing_row;
  } cases[] = {
      {"read in order", "# Dual Solution\nc1 2\n# Reduced Costs\nx 1\n# Columns  2\nx 3\ny 1\n", "c2"},
      {"read by name", "", "c2"},
      {"only rows the model lacks", "# Dual Solution\nc9 2\n# Reduced Costs\nx 1\n# Columns  2\nx 3\ny 1\n", "c1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    RemoteCalculationResult record = finished();
    // These maps serve the "read by name" case. In the other cases the text read replaces them.
    record.solution.duals = {{"c1", 2.0}};
    record.solution.reduced_costs = {{"x", 1.0}};
    if (!c.text.empty()) ASSERT_EQ(readAsResult(record.solution, c.text), "");
    auto result = result_of(record);
    // The C handle is the ISolveResult base pointer reinterpreted. The static_cast picks that base
    // before the reinterpret_cast, because its address may differ from the derived object's.
    auto* handle = reinterpret_cast<VeloriumSolveResult*>(static_cast<ISolveResult*>(result.get()));
    const struct {
      const double* (*array)(VeloriumSolveResult*, std::uint64_t*);
      std::string text;
    } refusals[] = {
        {&SolveResult_GetDualValuesArray, formatString(get_message(135), c.missing_row.c_str())},
        {&SolveResult_GetReducedCostsArray, formatString(get_message(136), "y")},
    };
    // The second round shows that a refusal is not cached as success and that the text is rebuilt
    // on every call.
    for (int round = 0; round < 2; ++round) {  // the same at every call
      for (const auto& refusal : refusals) {
        std::uint64_t count = 7;
        EXPECT_EQ(refusal.array(handle, &count), nullptr);
        EXPECT_EQ(count, 0u);
        EXPECT_EQ(SolveResult_GetErrorCode(handle), -1);
        EXPECT_EQ(SolveResult_GetErrorText(handle), refusal.text);
      }
    }
    std::uint64_t count = 0;
    // The values are complete, so this array reads through the C interface even though the other
    // two are refused.
    const double* values = SolveResult_GetValuesArray(handle, &count);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(values[0], 3.0);
    EXPECT_EQ(values[1], 1.0);
    EXPECT_EQ(result->GetReducedCostByName("x"), 1.0);  // what the section holds still reads
    // The missing row fails by name as well, with the same message 135 that the array gave.
    EXPECT_EQ(result->GetDualValueByName(c.missing_row.c_str()), 0.0);
    EXPECT_EQ(result->GetErrorText(), formatString(get_message(135), c.missing_row.c_str()));
  }
}

// A result's arrays hold the members the calculation was given, at their positions then,
// whatever the model does afterwards; once one of them is gone they are refused. Asked only
// afterwards, or before and afterwards (the same answer), in the file's order or by name.
TEST_F(SolveResultRemoteTest, ArraysHoldTheMembersTheCalculationWasGiven) {
  const std::string in_order = "# Dual Solution\nc1 -2\n# Reduced Costs\nx 0.5\ny 0\n# Columns  2\nx 3\ny 1\n";
  const struct {
    const char* title;
    std::function<void(ModelImpl&)> change;
    const char* gone_column;  // null: the values and reduced costs stay
    const char* gone_row;     // null: the dual values stay
  } cases[] = {
      {"nothing", [](ModelImpl&) {}, nullptr, nullptr},
      {"variables added", [](ModelImpl& m) {
         for (const char* name : {"v", "w"}) test::Owned<IVariable>(m.AddVariable(5, 9, 0, variable_type::continuous, name));
       }, nullptr, nullptr},
      {"a row added", [](ModelImpl& m) {
         test::Owned<ILinearExpression> e(CreateLinearExpression());
         e->AddTerm(test::Owned<IVariable>(m.GetVariableByName("y")).get(), 1);
         test::Owned<IConstraint>(m.AddConstraintLinear1(e.get(), constraint_sense::less_equal, 1, "c2"));
         ASSERT_EQ(m.GetConstraintsCount(), 2);
       }, nullptr, nullptr},
      {"a variable added and removed", [](ModelImpl& m) {
         test::Owned<IVariable> w(m.AddVariable(5, 9, 0, variable_type::continuous, "w"));
         m.RemoveVar(w.get());
       }, nullptr, nullptr},
      {"x removed", [](ModelImpl& m) { m.RemoveVar(test::Owned<IVariable>(m.GetVariableByName("x")).get()); }, "x",
       nullptr},
      {"c1 removed", [](ModelImpl& m) { m.RemoveConstr(test::Owned<IConstraint>(m.GetConstraintByName("c1")).get()); },
       nullptr, "c1"},
      {"cleared", [](ModelImpl& m) { m.Clear(); }, "x", "c1"},
      {"cleared and filled alike", [](ModelImpl& m) {
         m.Clear();
         test::Owned<IVariable> x(m.AddVariable(0, 10, 1, variable_type::continuous, "x"));
         test::Owned<IVariable>(m.AddVariable(0, 10, 1, variable_type::continuous, "y"));
         test::Owned<ILinearExpression> e(CreateLinearExpression());
         e->AddTerm(x.get(), 1);
         test::Owned<IConstraint>(m.AddConstraintLinear1(e.get(), constraint_sense::less_equal, 4, "c1"));
       }, "x", "c1"},
  };
  for (const bool read_in_order : {false, true}) {
    for (const bool asked_before : {false, true}) {
      for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.title) + (read_in_order ? ", read in order" : ", maps") +
                     (asked_before ? ", asked before" : ""));
        // Each case changes the model, so the model is rebuilt and refilled before every run.
        // Otherwise one case's removals would carry into the next.
        model_.reset(static_cast<ModelImpl*>(CreateModel()));
        fill_model();
        RemoteCalculationResult record = finished();
        if (read_in_order) ASSERT_EQ(readAsResult(record.solution, in_order), "");
        auto result = result_of(record);
        // Through the function interface, which reaches the same arrays.
        auto* handle = reinterpret_cast<VeloriumSolveResult*>(static_cast<ISolveResult*>(result.get()));
        const struct {
          const double* (*array)(VeloriumSolveResult*, std::uint64_t*);
          std::vector<double> expected;
          const char* gone;
          const char* text;
        } arrays[] = {
            {&SolveResult_GetValuesArray, {3.0, 1.0}, c.gone_column, "Переменная [%s], которую получил расчет"},
            {&SolveResult_GetReducedCostsArray, {0.5, 0.0}, c.gone_column, "Переменная [%s], которую получил расчет"},
            {&SolveResult_GetDualValuesArray, {-2.0}, c.gone_row, "Ограничение [%s], которое получил расчет"},
        };
        const auto numbers = [&](const auto& a) {
          std::uint64_t count = 99;
          const double* data = a.array(handle, &count);
          // A refused array returns null with count 0, so the vector comes back empty. A null
          // pointer with a nonzero count would show up as -1 entries and fail the comparison.
          return data ? std::vector<double>(data, data + count) : std::vector<double>(count, -1.0);
        };
        // Asking before the change checks that an array already built is not reused after a member
        // it holds is gone.
        if (asked_before) {
          for (const auto& a : arrays) EXPECT_EQ(numbers(a), a.expected);
        }
        // The change happens after the result exists. Additions leave the arrays as they were,
        // while removals, a clear, or a clear followed by identical refilling refuse them.
        c.change(*model_);
        for (const auto& a : arrays) {
          if (!a.gone) {
            EXPECT_EQ(numbers(a), a.expected);
            EXPECT_EQ(SolveResult_GetErrorCode(handle), 0);
            continue;
          }
          EXPECT_EQ(numbers(a), std::vector<double>());
          EXPECT_EQ(SolveResult_GetErrorCode(handle), -1);
          EXPECT_TRUE(std::string(SolveResult_GetErrorText(handle)).starts_with(formatString(a.text, a.gone)))
              << SolveResult_GetErrorText(handle);
        }
      }
    }
  }
}

// Removals before the solve: the arrays follow the positions of the members then (GetVariable's
// numbering), not the store's order the file was written in.
TEST_F(SolveResultRemoteTest, ArraysFollowThePositionsAtTheSolve) {
  // Before the solve, x is removed after w and z are added. The expected values 7, 1, 5 follow the
  // positions w, y, z whatever order the text lists the columns in.
  for (const char* name : {"z", "w"}) test::Owned<IVariable>(model_->AddVariable(0, 10, 1, variable_type::continuous, name));
  model_->RemoveVar(test::Owned<IVariable>(model_->GetVariableByName("x")).get());  // positions: w, y, z
  for (const std::string& text : {std::string("# Columns  3\ny 1\nz 5\nw 7\n"), std::string("# Columns  3\nw 7\ny 1\nz 5\n")}) {
    RemoteCalculationResult record = finished();
    ASSERT_EQ(readAsResult(record.solution, text), "");
    auto result = result_of(record);
    test::Owned<IVariable>(model_->AddVariable(0, 10, 1, variable_type::continuous, "later"));
    std::uint64_t count = 0;
    const double* values = result->GetValuesArray(&count);
    ASSERT_EQ(std::vector<double>(values, values + count), (std::vector<double>{7.0, 1.0, 5.0})) << text;
    model_->RemoveVar(test::Owned<IVariable>(model_->GetVariableByName("later")).get());
    EXPECT_EQ(result->GetValuesArray(&count), values) << text;
  }
}

TEST_F(SolveResultRemoteTest, WritingToAMissingFolderNamesThePath) {
  auto result = result_of(finished());
  test::ScratchDir dir;
  // The folder "missing" does not exist in the scratch directory, so the write fails and its text
  // must name the full path.
  const std::string path = dir.file("missing/out.sol");
  result->WriteSolution(path.c_str());
  EXPECT_EQ(result->GetErrorCode(), -1);
  EXPECT_NE(std::string(result->GetErrorText()).find(path), std::string::npos);
}

// Nothing is sent for a fetch that cannot succeed: an identifier that is not one, or a name
// map that cannot be read. Were anything sent, the failure would be the closed port's.
TEST(CreateSolveResult, AnInvalidIdentifierOrAnUnreadableNameMapFailsBeforeAnythingIsSent) {
  // Port 1 on the loopback address is used on the assumption that nothing is listening there. Any
  // request that was actually sent would fail with a connection error rather than the validation
  // text expected below.
  test::ScopedEnv address("NIMBROVA_TEST_SERVER_ADDRESS", "https://127.0.0.1:1/api/v1/calculations/");
  test::ScopedEnv key("X_API_KEY", "key");
  nimbrova::reset_client_log_for_testing();
  test::ScratchDir dir;
  // This identifier carries CR LF pairs and a whole second request line. Like the path-like,
  // spaced and non-ASCII identifiers after it, it must be rejected before anything is sent.
  const std::string injection = "X/status HTTP/1.1\r\nHost: h\r\n\r\nPATCH /api/v1/calculations/VICTIM HTTP/1.1\r\nX-Pad: ";
  for (const std::string& uid : {injection, std::string(".."), std::string("."), std::string("../../etc"),
                                 std::string("a b"), std::string("a/b"), std::string("é")}) {
    test::Owned<ISolveResult> result(CreateSolveResult(uid.c_str(), ""));
    EXPECT_EQ(result->GetSolveResult(), solve_result::fail) << uid;
    EXPECT_EQ(result->GetErrorCode(), -1) << uid;
    const std::string text = result->GetErrorText();
    EXPECT_TRUE(text.starts_with(std::string(get_message(170)).substr(1) + "the calculation identifier [")) << text;
    EXPECT_NE(text.find("] is not valid: "), std::string::npos) << text;
    // The identifier is quoted in the text, yet no carriage return or line feed from it survives.
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
  }
  const struct {
    std::string path;
    const char* reason;
  } maps[] = {{dir.file("missing.map"), "No such file or directory"}, {dir.path().string(), "Is a directory"}};
  for (const auto& map : maps) {
    test::Owned<ISolveResult> result(CreateSolveResult("calc-1", map.path.c_str()));
    EXPECT_EQ(result->GetSolveResult(), solve_result::fail);
    // The text is catalogue message 117 with the path, followed by the system reason after ": ".
    EXPECT_EQ(result->GetErrorText(), formatString(get_message(117), map.path.c_str()) + ": " + map.reason);
    EXPECT_EQ(result->GetVariableValueByName("x"), 0.0);
    EXPECT_EQ(result->GetErrorCode(), -1);
  }
}

TEST(CreateSolveResult, AnEmptyOrNullIdentifierGivesAnEmptyResultWithoutContactingTheService) {
  // Both an empty and a null identifier are handled the same way: a non-null result that has
  // failed, with no solution and no arrays. The null map path is accepted as well.
  for (const char* uid : {"", static_cast<const char*>(nullptr)}) {
    test::Owned<ISolveResult> result(CreateSolveResult(uid, nullptr));
    ASSERT_NE(result.get(), nullptr);
    EXPECT_EQ(result->GetSolveResult(), solve_result::fail);
    EXPECT_EQ(result->GetErrorCode(), -1);
    EXPECT_TRUE(std::isnan(result->GetObjectiveFunctionValue()));
    std::uint64_t count = 5;
    // The array getters are on ISolveResultEx, so this checks that even the empty result provides
    // that interface.
    auto* arrays = dynamic_cast<ISolveResultEx*>(result.get());
    ASSERT_NE(arrays, nullptr);
    EXPECT_EQ(arrays->GetValuesArray(&count), nullptr);
    EXPECT_EQ(count, 0u);
  }
}

}  // namespace
}  // namespace velorium::cpp_impl
