/*
 * Tests how a model runs a local solve or IIS computation through a FakeEngine declared in the
 * test, and what comes back. Without such an engine, runs fail with message 367. With one, the
 * engine records the flat model, engine text and start values it was given, and results answer
 * from the engine's solution. Start values pile up on the model until a run takes them, and a
 * failed run leaves them in place. Failures while creating or running the engine, and runs without
 * the core object, each store a fixed error on the model.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/text/message_catalogue.hpp"
#include "formats/engine/velorium_model.hpp"
#include "model/results/compute_iis_result_local.hpp"
#include "model/results/solve_result_local.hpp"
#include "model_test_support.hpp"
#include "support/fake_engine.hpp"
#include "support/kernel_absence.hpp"
#include "support/scratch_dir.hpp"
#include "support/test_models.hpp"

namespace velorium::cpp_impl {
namespace {

using test::FakeEngine;

// A model with variables x, y, z (each with the objective coefficient 1) and a row x + y <= 3.
class ModelSolving : public ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    // The three additions take store indices 0, 1 and 2 in this order, which the row's terms below
    // rely on.
    x = add(0, 5, variable_type::integer, "x", 1.0);
    y = add(0, 5, variable_type::continuous, "y", 1.0);
    z = add(0, 5, variable_type::continuous, "z", 1.0);
    Expression sum;
    // Indices 0 and 1 are the store indices of x and y, so the row reads x + y.
    sum.linear_terms = {{0, 1.0}, {1, 1.0}};
    // The row goes straight into the store with lower bound minus infinity and upper bound 3, and
    // no handle is made for it.
    store().add_row(sum, -kVeloriumInf, 3.0, "row", nullptr);
  }

  // Status 7 is what a result later reports as solution_status::optimal. The values x = 1 and y =
  // 2 meet the row exactly (1 + 2 = 3).
  void prepare_optimal_run(FakeEngine& engine) {
    engine.info.model_status = 7;
    engine.info.objective_value = 3.0;
    engine.solution.values = {{"x", 1.0}, {"y", 2.0}, {"z", 0.5}};
  }

  // The fixture's `own` releases these handles, so tests only borrow them.
  IVariable* x = nullptr;
  IVariable* y = nullptr;
  IVariable* z = nullptr;
};

TEST_F(ModelSolving, WithoutAnEngineSolveAndIisFailWith367AndKeepTheStartValues) {
  EXPECT_STREQ(get_message(367), "Локальное решение моделей не предусмотрено в данной версии.");
  // The start value is given before the failing runs so that the later successful run can show it
  // survived them.
  model->AddMipStartValueByName("x", 1.0);
  EXPECT_EQ(model->Solve(), nullptr);
  expect_failure(model, 367);
  EXPECT_EQ(model->ComputeIis(), nullptr);
  expect_failure(model, 367);

  // Only from here on does the model reach an engine.
  FakeEngine engine;
  prepare_optimal_run(engine);
  Owned<ISolveResult> result(model->Solve());
  ASSERT_NE(result, nullptr) << model->GetErrorText();
  ASSERT_TRUE(engine.start_values.has_value()) << "the failed runs left the start values";
  EXPECT_EQ(engine.start_values->at("x"), 1.0);
}

TEST_F(ModelSolving, TheEngineGetsTheFlatModelEngineTextAndStartValuesOnce) {
  FakeEngine engine;
  prepare_optimal_run(engine);
  model->SetEngineString("engine text");
  model->AddMipStartValue(y, 2.0);
  model->AddMipStartValueByName("z", 0.5);
  // z is removed after its start value was given. Two start values (y and z) still reach the
  // engine, so removal does not filter the start values.
  model->RemoveVar(z);
  Owned<ISolveResult> first(model->Solve());
  ASSERT_NE(first, nullptr) << model->GetErrorText();
  expect_ok(model);
  EXPECT_EQ(engine.called_method, "solve");
  EXPECT_EQ(engine.engine_string, "engine text");
  ASSERT_TRUE(engine.model.has_value());
  EXPECT_EQ(engine.model->variables.size(), 2u) << "the removed variable is left out";
  ASSERT_TRUE(engine.start_values.has_value());
  EXPECT_EQ(engine.start_values->size(), 2u);

  Owned<ISolveResult> second(model->Solve());
  ASSERT_NE(second, nullptr);
  // A successful run empties the model's start values, so the next run passes none at all rather
  // than an empty set.
  EXPECT_FALSE(engine.start_values.has_value()) << "a run takes the start values";

  // A null name adds no value but still counts as a call, as the empty but present set at the next
  // run shows.
  model->AddMipStartValueByName(nullptr, 1.0);
  Owned<ISolveResult> third(model->Solve());
  ASSERT_TRUE(engine.start_values.has_value()) << "a null name still marks start values as given";
  EXPECT_TRUE(engine.start_values->empty());
}

TEST_F(ModelSolving, ASolveResultAnswersFromTheRun) {
  FakeEngine engine;
  prepare_optimal_run(engine);
  // The name look-up succeeds on a removed variable, while the array call below fails, naming "x".
  model->RemoveVar(x);  // the solution still names "x", which the model no longer has
  Owned<ISolveResult> result(model->Solve());
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->GetSolutionStatus(), solution_status::optimal);
  EXPECT_EQ(result->GetVariableValue(y), 2.0);
  EXPECT_EQ(result->GetVariableValueByName("x"), 1.0) << "look-ups by name ask only the solution";
  auto* arrays = dynamic_cast<ISolveResultEx*>(result.get());
  ASSERT_NE(arrays, nullptr);
  // count starts at 5 so the test can see it reset to 0 when the array is refused.
  std::uint64_t count = 5;
  EXPECT_EQ(arrays->GetValuesArray(&count), nullptr) << "an array needs every name in the model";
  EXPECT_EQ(count, 0u);
  expect_failure(result.get(), 136, "x");
}

TEST_F(ModelSolving, ArraysFollowTheLivePositionsOfTheModel) {
  FakeEngine engine;
  prepare_optimal_run(engine);
  // Erasing "x" from the solution as well makes its names match the live variables, so the array
  // can be built.
  engine.solution.values.erase("x");
  model->RemoveVar(x);
  Owned<ISolveResult> result(model->Solve());
  ASSERT_NE(result, nullptr);
  auto* arrays = dynamic_cast<ISolveResultEx*>(result.get());
  std::uint64_t count = 0;
  const double* values = arrays->GetValuesArray(&count);
  ASSERT_EQ(count, 2u);
  Owned<IVariable> first(model->GetVariable(0));
  Owned<IVariable> second(model->GetVariable(1));
  EXPECT_EQ(values[0], result->GetVariableValue(first.get()));
  EXPECT_EQ(values[1], result->GetVariableValue(second.get()));
  EXPECT_STREQ(first->GetName(), "z");
}

TEST_F(ModelSolving, RunFailures) {
  FakeEngine engine;
  // With the run failing, solve reports 400 and IIS reports 401 while run_error is unset.
  engine.run_succeeds = false;
  EXPECT_EQ(model->Solve(), nullptr);
  expect_failure(model, 400);
  EXPECT_EQ(model->ComputeIis(), nullptr);
  expect_failure(model, 401);
  // A non-empty run_error replaces the catalogue text word for word.
  engine.run_error = "engine says no";
  EXPECT_EQ(model->Solve(), nullptr);
  EXPECT_STREQ(model->GetErrorText(), "engine says no");
  // No pipeline made for a failed run outlives it.
  EXPECT_EQ(engine.pipelines_alive, 0);

  engine.throw_on_create = true;
  engine.create_error = "";
  EXPECT_EQ(model->Solve(), nullptr);
  expect_failure(model, 395);
  engine.create_error = "no licence";
  EXPECT_EQ(model->Solve(), nullptr);
  EXPECT_STREQ(model->GetErrorText(), "no licence");
  engine.throw_on_create = false;
  // A null engine from creation is reported like a failed creation, with 395.
  engine.return_null = true;
  EXPECT_EQ(model->ComputeIis(), nullptr);
  expect_failure(model, 395);
}

TEST_F(ModelSolving, ComputeIisRunsOnACopyOfTheOptions) {
  FakeEngine engine;
  engine.info.model_status = 8;
  engine.info.iis_constraints = 1;
  Owned<IComputeIisResult> result(model->ComputeIis());
  ASSERT_NE(result, nullptr) << model->GetErrorText();
  EXPECT_EQ(engine.called_method, "compute_iis");
  // The engine saw "compute_iis", yet the model's own parameter still reads "solve", so the IIS
  // run changed only a copy of the options.
  EXPECT_STREQ(model->GetStringParam("called_method"), "solve");
  EXPECT_EQ(result->GetModelStatus(), 2);
  EXPECT_EQ(result->GetNumConstraints(), 1);
  EXPECT_NE(dynamic_cast<ComputeIisResultLocal*>(result.get()), nullptr);
}

TEST_F(ModelSolving, WithoutACoreObjectLocalRunsStoreTheFixedText) {
  FakeEngine engine;
  velorium::test::ScopedKernelAbsence absent;
  EXPECT_EQ(model->Solve(), nullptr);
  EXPECT_STREQ(model->GetErrorText(), kKernelInitErrorText);
  EXPECT_EQ(model->ComputeIis(), nullptr);
  EXPECT_STREQ(model->GetErrorText(), kKernelInitErrorText);
  EXPECT_EQ(engine.pipelines_made, 0);
}

TEST_F(ModelSolving, WithoutACoreObjectRemoteSolvesStoreTheFixedTextAndPrepareNothing) {
  velorium::test::ScopedKernelAbsence absent;
  EXPECT_EQ(model->SolveRemote("names.map"), nullptr);
  // Remote calls report -1 with the fixed text. No names file is written and no calculation id is
  // kept.
  EXPECT_EQ(model->GetErrorCode(), -1);
  EXPECT_STREQ(model->GetErrorText(), kKernelInitErrorText);
  model->SolveRemoteAsync(nullptr);
  EXPECT_EQ(model->GetErrorCode(), -1);
  EXPECT_STREQ(model->GetErrorText(), kKernelInitErrorText);
  EXPECT_FALSE(std::filesystem::exists("names.map"));
  EXPECT_STREQ(model->GetCalcUID(), "");
}

// The engine gets the flat model without the indicator row whose indicator variable was
// removed (the fixture's "row", here z = 1 -> x + y <= 3), with the warning in the model's
// log, for a solve and an IIS computation alike; the engine-side form of that model holds no
// trace of it; a result's duals stay with their rows, the left-out row's 0.
TEST_F(ModelSolving, TheEngineGetsNoIndicatorRowOfARemovedVariableAndTheLogSaysSo) {
  FakeEngine engine;
  prepare_optimal_run(engine);
  // z is about to be removed, so the solution leaves it out too.
  engine.solution.values.erase("z");
  engine.solution.has_duals = true;
  // Duals are keyed by row name. Only c2 gets one, so the left-out row's dual must come from the
  // default.
  engine.solution.duals = {{"c2", 1.0}};
  // This makes the fixture's row an indicator row whose indicator variable is z.
  store().row_record(store().find_constraint_index("row")).indicator_variable = store().find_variable_index("z");
  Expression sum;
  sum.linear_terms = {{0, 1.0}, {1, 1.0}};
  // c2 has the same terms as "row" but upper bound 10, so the engine form below can tell the two
  // apart.
  store().add_row(sum, -kVeloriumInf, 10.0, "c2", nullptr);
  model->RemoveVar(z);
  CollectingCallback callback;
  model->SetLogCallback(&callback);
  // The expected log line is catalogue message 71 followed by the row's name in the text.
  const std::vector<std::string> warning = {
      std::string(get_message(71)) + "Ограничение [row] не передано в модель: его индикаторная переменная удалена\n"};

  // The IIS run goes first and the warning is checked after each run, so each kind of run logs it.
  // engine.model holds the last run's model, the solve's.
  Owned<IComputeIisResult> iis(model->ComputeIis());
  ASSERT_NE(iis, nullptr) << model->GetErrorText();
  EXPECT_EQ(callback.lines, warning);
  callback.lines.clear();
  Owned<ISolveResult> result(model->Solve());
  ASSERT_NE(result, nullptr) << model->GetErrorText();
  EXPECT_EQ(callback.lines, warning);
  model->SetLogCallback(nullptr);

  ASSERT_TRUE(engine.model.has_value());
  ASSERT_EQ(engine.model->rows.size(), 1u);
  EXPECT_EQ(test::nameOrNone(engine.model->rows[0].expression.name_id), "c2");
  EXPECT_EQ(engine.model->indicator_count, 0);
  VeloriumModel engine_form;
  // Converting to the engine's form shows the removed row leaves nothing behind: one row bounded
  // by 10 and only c2's two coefficients.
  engine_form.fillFromModel(*engine.model, nullptr);
  EXPECT_EQ(engine_form.row_count, 1);
  EXPECT_EQ(engine_form.row_upper, (std::vector<double>{10.0}));
  EXPECT_EQ(engine_form.matrix.values, (std::vector<double>{1.0, 1.0})) << "no big-M term";

  // The model itself still holds both rows, since only the engine's copy leaves one out.
  EXPECT_EQ(model->GetConstraintsCount(), 2);
  Owned<IConstraint> left_out(model->GetConstraintByName("row"));
  Owned<IConstraint> c2(model->GetConstraintByName("c2"));
  EXPECT_EQ(result->GetDualValue(left_out.get()), 0.0);
  EXPECT_EQ(result->GetDualValue(c2.get()), 1.0);
  std::uint64_t count = 0;
  const double* duals = dynamic_cast<ISolveResultEx&>(*result).GetDualValuesArray(&count);
  ASSERT_NE(duals, nullptr) << result->GetErrorText();
  // The array follows the model's row positions, row then c2, so it reads {0, 1}.
  EXPECT_EQ(std::vector<double>(duals, duals + count), (std::vector<double>{0.0, 1.0}));
}

// A file with a zero byte is no start-values file: refused with the line, nothing added.
TEST_F(ModelSolving, StartValuesFromAFileWithAZeroByteAreRefused) {
  test::ScratchDir dir;
  const std::string path = dir.write("start.sol", std::string("x 1\ny 2\0\n", 10));
  model->AddMipStartValues(path.c_str());
  EXPECT_EQ(model->GetErrorCode(), -1);
  EXPECT_EQ(std::string(model->GetErrorText()), velorium::test::catalogue_text(117, path.c_str()) + ": a zero byte in line 2");
  // Even the valid first line "x 1" is not added, so the file is refused as a whole.
  EXPECT_TRUE(model->mip_start_values().empty());
}

TEST_F(ModelSolving, StartValuesFromASolutionFile) {
  FakeEngine engine;
  prepare_optimal_run(engine);
  test::ScratchDir dir;
  {
    // The block releases the first result before the start values are read back.
    Owned<ISolveResult> result(model->Solve());
    result->WriteSolution(dir.file("start.sol").c_str());
    ASSERT_EQ(result->GetErrorCode(), 0) << result->GetErrorText();
  }
  // y gets 9 here and then 2 from the file, and the file's value wins.
  model->AddMipStartValueByName("y", 9.0);
  model->AddMipStartValues(dir.file("start.sol").c_str());
  expect_ok(model);
  Owned<ISolveResult> second(model->Solve());
  ASSERT_TRUE(engine.start_values.has_value());
  EXPECT_EQ(*engine.start_values, (StartValues{{"x", 1.0}, {"y", 2.0}, {"z", 0.5}})) << "the file's value replaces";

  const std::string missing = dir.file("missing.sol");
  model->AddMipStartValues(missing.c_str());
  expect_failure(model, 117, missing.c_str());
  // A null path is reported with 117 and the word "null" in place of a path.
  model->AddMipStartValues(nullptr);
  expect_failure(model, 117, "null");
  // The second run took the file's values. The two failed reads add nothing but still mark start
  // values as given, so this run passes an empty set.
  Owned<ISolveResult> third(model->Solve());
  ASSERT_TRUE(engine.start_values.has_value()) << "the attempt marked start values as given";
  EXPECT_TRUE(engine.start_values->empty()) << "nothing was added";
}

}  // namespace
}  // namespace velorium::cpp_impl
