// A model whose tables have compacted, read through every path that reaches a record: the
// getters, the written files, the local result's arrays and the remote result's. A store index
// then is no longer its record's place, so any path that reads records[store_index] gives
// another member's data (or reads past the records) here, while every smaller model hides it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/solution/solution_reader.hpp"
#include "model/results/solve_result_remote.hpp"
#include "model_test_support.hpp"
#include "support/fake_engine.hpp"
#include "support/scratch_dir.hpp"

namespace velorium::cpp_impl {
namespace {

constexpr int kMembers = 12000;  // of which every fourth stays: past the compaction's floor
constexpr int kStep = 4;

std::string variable_name(int i) { return "v" + std::to_string(i); }
std::string row_name(int i) { return "r" + std::to_string(i); }
// The number in a member's name.
int number_in(const char* name) { return std::stoi(std::string(name).substr(1)); }
// What the solutions give member i.
double value_of(int i) { return 0.25 + 0.5 * i; }
double dual_of(int i) { return -1.0 - i; }
double reduced_cost_of(int i) { return 0.125 * i; }

// Variable i: bounds (i mod 7, i + 10), objective coefficient i + 1. Row i:
// (i + 1) v_i + 0.5 v_(i+4 mod n) <= i + 0.5.
IVariable* add_variable(IModel& model, int i) {
  return model.AddVariable(i % 7, i + 10, i + 1, variable_type::continuous, variable_name(i).c_str());
}
IConstraint* add_row(IModel& model, int i, IVariable* own, IVariable* next) {
  Owned<ILinearExpression> terms(CreateLinearExpression());
  terms->AddTerm(own, i + 1);
  terms->AddTerm(next, 0.5);
  return model.AddConstraintLinear1(terms.get(), constraint_sense::less_equal, i + 0.5, row_name(i).c_str());
}
// A variable and a row added after the compaction, the same in both models.
void add_late_members(IModel& model) {
  Owned<IVariable> late(model.AddVariable(1, 4, 0, variable_type::integer, "late"));
  Owned<IVariable> next(model.GetVariableByName(variable_name(kStep).c_str()));
  Owned<IConstraint>(add_row(model, kMembers, late.get(), next.get()));
}

class CompactedModelTest : public ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    model->SetName("churned");
    std::vector<Owned<IVariable>> variables;
    for (int i = 0; i < kMembers; ++i) variables.emplace_back(add_variable(*model, i));
    std::vector<Owned<IConstraint>> rows;
    for (int i = 0; i < kMembers; ++i) {
      rows.emplace_back(add_row(*model, i, variables[i].get(), variables[(i + kStep) % kMembers].get()));
    }
    // Removed in store order: the last live member fills each hole, so the positions are
    // shuffled as well.
    for (int i = 0; i < kMembers; ++i) {
      if (i % kStep != 0) model->RemoveConstr(rows[i].get());
    }
    for (int i = 0; i < kMembers; ++i) {
      if (i % kStep != 0) model->RemoveVar(variables[i].get());
    }
    add_late_members(*model);
    expect_ok(model);

    // The same live members, built without a removal: what the churned model must read as.
    fresh->SetName("churned");
    std::vector<Owned<IVariable>> kept(kMembers);
    for (int i = 0; i < kMembers; i += kStep) kept[i].reset(add_variable(*fresh, i));
    for (int i = 0; i < kMembers; i += kStep) {
      Owned<IConstraint>(add_row(*fresh, i, kept[i].get(), kept[(i + kStep) % kMembers].get()));
    }
    add_late_members(*fresh);
  }

  // The number in the name of the variable and of the row at each position.
  std::vector<int> numbers_by_position(bool rows) {
    std::vector<int> numbers;
    const int count = rows ? model->GetConstraintsCount() : model->GetVariablesCount();
    for (int p = 0; p < count; ++p) {
      const std::string name = rows ? Owned<IConstraint>(model->GetConstraint(p))->GetName()
                                    : Owned<IVariable>(model->GetVariable(p))->GetName();
      numbers.push_back(name == "late" ? kMembers : number_in(name.c_str()));
    }
    return numbers;
  }

  // Each array of `result` gives every position the number of the member there.
  void expect_arrays_by_position(ISolveResultEx& result) {
    const struct {
      const double* (ISolveResultEx::*array)(std::uint64_t*);
      bool rows;
      double (*expected)(int);
    } parts[] = {{&ISolveResultEx::GetValuesArray, false, value_of},
                 {&ISolveResultEx::GetReducedCostsArray, false, reduced_cost_of},
                 {&ISolveResultEx::GetDualValuesArray, true, dual_of}};
    for (const auto& part : parts) {
      const std::vector<int> numbers = numbers_by_position(part.rows);
      std::uint64_t count = 0;
      const double* array = (result.*part.array)(&count);
      ASSERT_NE(array, nullptr) << result.GetErrorText();
      ASSERT_EQ(count, numbers.size());
      for (std::size_t p = 0; p < numbers.size(); ++p) EXPECT_EQ(array[p], part.expected(numbers[p])) << p;
    }
  }

  Owned<ModelImpl> fresh{new ModelImpl()};
  test::ScratchDir dir;
};

TEST_F(CompactedModelTest, TheTablesCompactedAndStoreIndicesAreNoLongerPlaces) {
  ASSERT_FALSE(store().column_table.place_of.empty()) << "no compaction: the test shows nothing";
  ASSERT_FALSE(store().row_table.place_of.empty()) << "no compaction: the test shows nothing";
  // Live store index 1000 is where the record of live store index 4000 lies, and far past the
  // records lie others (11996): a read of records[store_index] gives a wrong member or none.
  const auto expect_compacted = [](const auto& table) {
    EXPECT_EQ(table.place(4000), 1000u);
    EXPECT_EQ(table.place(1000), 250u);
    EXPECT_FALSE(table.is_removed(1000));
    EXPECT_LT(table.records.size(), 11996u);
    EXPECT_FALSE(table.is_removed(11996));
  };
  expect_compacted(store().column_table);
  expect_compacted(store().row_table);
}

TEST_F(CompactedModelTest, GettersReadEachMembersOwnRecord) {
  ASSERT_EQ(model->GetVariablesCount(), kMembers / kStep + 1);
  ASSERT_EQ(model->GetConstraintsCount(), kMembers / kStep + 1);
  for (int p = 0; p < model->GetVariablesCount(); ++p) {
    Owned<IVariable> variable(model->GetVariable(p));
    const std::string name = variable->GetName();
    if (name == "late") {
      EXPECT_EQ(variable->GetLowerBound(), 1.0);
      EXPECT_EQ(variable->GetUpperBound(), 4.0);
      EXPECT_EQ(variable->GetType(), variable_type::integer);
      continue;
    }
    const int i = number_in(name.c_str());
    EXPECT_EQ(variable->GetLowerBound(), i % 7) << name;
    EXPECT_EQ(variable->GetUpperBound(), i + 10) << name;
    Owned<IVariable> found(model->GetVariableByName(name.c_str()));
    EXPECT_EQ(found->GetUpperBound(), i + 10) << name;
  }
  for (int p = 0; p < model->GetConstraintsCount(); ++p) {
    Owned<IConstraint> row(model->GetConstraint(p));
    const std::string name = row->GetName();
    const int i = number_in(name.c_str());
    EXPECT_EQ(row->GetUpperBound(), i + 0.5) << name;
    Owned<ILinearExpression> terms(row->GetLinearExpression());
    ASSERT_EQ(terms->GetTermsCount(), 2) << name;
    EXPECT_EQ(terms->GetTermCoeff(0), i + 1) << name;
    const std::string first = Owned<IVariable>(terms->GetTermVariable(0))->GetName();
    EXPECT_EQ(first, i == kMembers ? "late" : variable_name(i));
    const std::string second = Owned<IVariable>(terms->GetTermVariable(1))->GetName();
    EXPECT_EQ(second, variable_name((i + kStep) % kMembers));
  }
  Owned<ILinearExpression> objective(model->GetObjective());
  ASSERT_EQ(objective->GetTermsCount(), kMembers / kStep);
  for (int t = 0; t < objective->GetTermsCount(); ++t) {
    const int i = number_in(Owned<IVariable>(objective->GetTermVariable(t))->GetName());
    EXPECT_EQ(objective->GetTermCoeff(t), i + 1);
  }
}

// The flat copy holds the live members in store order: the files are those of the same
// members built without a removal, byte for byte.
TEST_F(CompactedModelTest, FilesAreThoseOfTheLiveMembersBuiltAlone) {
  for (const char* extension : {".lp", ".mps"}) {
    const std::string churned = dir.file(std::string("churned") + extension);
    const std::string alone = dir.file(std::string("alone") + extension);
    model->Write(churned.c_str(), nullptr);
    expect_ok(model);
    fresh->Write(alone.c_str(), nullptr);
    ASSERT_EQ(fresh->GetErrorCode(), 0) << fresh->GetErrorText();
    const std::string written = test::readFileBytes(churned);
    const std::string expected = test::readFileBytes(alone);
    ASSERT_FALSE(expected.empty()) << extension;
    const auto [differs, _] = std::mismatch(written.begin(), written.end(), expected.begin(), expected.end());
    EXPECT_TRUE(written == expected) << extension << " differs from byte " << differs - written.begin() << ": "
                                     << written.substr(static_cast<std::size_t>(differs - written.begin()), 80);
  }
}

TEST_F(CompactedModelTest, LocalResultArraysGiveEachPositionItsMembersValue) {
  test::FakeEngine engine;
  engine.info.model_status = 7;
  engine.info.objective_value = 1.0;
  engine.solution.has_duals = true;
  engine.solution.has_reduced_costs = true;
  for (int i = 0; i <= kMembers; i += kStep) {
    const std::string variable = i == kMembers ? "late" : variable_name(i);
    engine.solution.values[variable] = value_of(i);
    engine.solution.reduced_costs[variable] = reduced_cost_of(i);
    engine.solution.duals[row_name(i)] = dual_of(i);
  }
  Owned<ISolveResult> result(model->Solve());
  ASSERT_NE(result.get(), nullptr) << model->GetErrorText();
  ASSERT_TRUE(engine.model.has_value());
  EXPECT_EQ(engine.model->variables.size(), static_cast<std::size_t>(kMembers / kStep + 1));
  expect_arrays_by_position(dynamic_cast<ISolveResultEx&>(*result));
  Owned<IVariable> kept(model->GetVariableByName(variable_name(4000).c_str()));
  EXPECT_EQ(result->GetVariableValue(kept.get()), value_of(4000));
}

// The service answers in the written file's order (read in order), or a result read by name.
TEST_F(CompactedModelTest, RemoteResultArraysGiveEachPositionItsMembersValue) {
  std::string values = "# Columns " + std::to_string(kMembers / kStep + 1) + "\n";
  std::string reduced_costs = "# Reduced Costs\n";
  std::string duals = "# Dual Solution\n";
  for (int i = 0; i <= kMembers; i += kStep) {
    const std::string variable = i == kMembers ? "late" : variable_name(i);
    values += variable + " " + std::to_string(value_of(i)) + "\n";
    reduced_costs += variable + " " + std::to_string(reduced_cost_of(i)) + "\n";
    duals += row_name(i) + " " + std::to_string(dual_of(i)) + "\n";
  }
  const std::string text = "# Velorium Solution File Version 1.1\n" + duals + reduced_costs + values;
  for (const bool in_order : {true, false}) {
    SCOPED_TRACE(in_order ? "read in order" : "read by name");
    nimbrova::RemoteCalculationResult record;
    record.outcome_text = "done";
    record.solution_status_word = "optimal";
    record.statistics = {{"objective", 1.0}};
    ASSERT_EQ(readResultText(record.solution, text.data(), text.size()), "");
    if (!in_order) {
      ensure_solution_index(*record.solution.source);
      record.solution.values = record.solution.source->values_by_name;
      record.solution.duals = record.solution.source->duals_by_name;
      record.solution.reduced_costs = record.solution.source->reduced_costs_by_name;
      record.solution.source.reset();
    }
    SolveResultRemote result(model->store(), std::move(record), {});
    expect_arrays_by_position(result);
    Owned<IConstraint> row(model->GetConstraintByName(row_name(4000).c_str()));
    EXPECT_EQ(result.GetDualValue(row.get()), dual_of(4000));
  }
}

}  // namespace
}  // namespace velorium::cpp_impl
