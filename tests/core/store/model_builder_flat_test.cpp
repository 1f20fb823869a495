// The flat model of a store: removed members left out, indices renumbered.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/base/kernel.hpp"
#include "core/general/variable_general_expr.hpp"
#include "core/log/logger.hpp"
#include "core/names/names_holder.hpp"
#include "core/store/model_builder.hpp"
#include "core/text/message_catalogue.hpp"
#include "support/log_capture.hpp"
#include "support/test_models.hpp"

namespace velorium::cpp_impl {
namespace {

using test::kInf;
using test::nameOrNone;

class FlatModelTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(get_or_create_kernel()); }

  std::int32_t add_variable(const char* name) { return store->add_variable(0.0, 10.0, 0.0, 0, name, nullptr); }
  std::int32_t add_row(Expression expression, const char* name = nullptr) {
    return store->add_row(expression, -kInf, 5.0, name, nullptr);
  }
  void build() { store->build_model(flat, variable_map, row_map); }

  std::shared_ptr<ModelBuilder> store = std::make_shared<ModelBuilder>();
  std::shared_ptr<Model> flat;
  std::vector<std::int32_t> variable_map{7, 7};  // stale content that must not survive
  std::vector<std::int32_t> row_map{7};
};

TEST_F(FlatModelTest, WithoutRemovalsTheWorkingModelItselfIsHandedOut) {
  add_variable("a");
  add_row(Expression{{{0, 1.0}}, {}, 0.0, -1});
  build();
  EXPECT_EQ(flat, store->model);
  // Empty tables: every index maps to itself.
  EXPECT_TRUE(variable_map.empty());
  EXPECT_TRUE(row_map.empty());
  // It is the same object, so later changes show in it.
  add_variable("b");
  EXPECT_EQ(flat->variables.size(), 2u);
}

TEST_F(FlatModelTest, RemovedVariableLeavesItsTermsBehind) {
  add_variable("v0");
  add_variable("v1");
  add_variable("v2");
  Expression row{{{0, 1.0}, {1, 2.0}, {2, 3.0}}, {{1, 2, 4.0}, {0, 2, 5.0}, {2, 2, 6.0}}, 1.5, -1};
  add_row(row, "r");
  store->model->objective = Expression{{{1, 7.0}, {2, 8.0}}, {{0, 1, 9.0}, {0, 0, 1.0}}, 2.5, -1};
  store->set_objective_name("cost");
  store->model->name = "plan";
  store->model->source_path = "plan.lp";
  store->model->objective_sense = 1;
  store->remove_variable(1);

  build();
  ASSERT_NE(flat, store->model);
  EXPECT_EQ(variable_map, (std::vector<std::int32_t>{0, -1, 1}));
  EXPECT_EQ(row_map, (std::vector<std::int32_t>{0}));
  ASSERT_EQ(flat->variables.size(), 2u);
  EXPECT_EQ(nameOrNone(flat->variables[0].name_id), "v0");
  EXPECT_EQ(nameOrNone(flat->variables[1].name_id), "v2");

  ASSERT_EQ(flat->rows.size(), 1u);
  const Expression& kept = flat->rows[0].expression;
  ASSERT_EQ(kept.linear_terms.size(), 2u);
  EXPECT_EQ(kept.linear_terms[0].variable, 0);
  EXPECT_EQ(kept.linear_terms[1].variable, 1);
  EXPECT_EQ(kept.linear_terms[1].coefficient, 3.0);
  // (1, 2) is dropped; (0, 2) and (2, 2) are renumbered.
  ASSERT_EQ(kept.quadratic_terms.size(), 2u);
  EXPECT_EQ(kept.quadratic_terms[0].variable1, 0);
  EXPECT_EQ(kept.quadratic_terms[0].variable2, 1);
  EXPECT_EQ(kept.quadratic_terms[0].coefficient, 5.0);
  EXPECT_EQ(kept.quadratic_terms[1].variable1, 1);
  EXPECT_EQ(kept.quadratic_terms[1].variable2, 1);
  EXPECT_EQ(kept.constant, 1.5);
  EXPECT_EQ(nameOrNone(kept.name_id), "r");
  EXPECT_EQ(flat->rows[0].upper, 5.0);

  const Expression& objective = flat->objective;
  ASSERT_EQ(objective.linear_terms.size(), 1u);
  EXPECT_EQ(objective.linear_terms[0].variable, 1);
  EXPECT_EQ(objective.linear_terms[0].coefficient, 8.0);
  ASSERT_EQ(objective.quadratic_terms.size(), 1u);
  EXPECT_EQ(objective.quadratic_terms[0].coefficient, 1.0);
  EXPECT_EQ(objective.constant, 2.5);
  EXPECT_EQ(nameOrNone(objective.name_id), "cost");
  EXPECT_EQ(flat->name, "plan");
  EXPECT_EQ(flat->source_path, "plan.lp");
  EXPECT_EQ(flat->objective_sense, 1);

  // The working model keeps everything.
  EXPECT_EQ(store->model->rows[0].expression.linear_terms.size(), 3u);
}

TEST_F(FlatModelTest, RemovedRowsAreLeftOutAndStoreOrderIsKept) {
  for (const char* name : {"a", "b", "c"}) add_variable(name);
  for (const char* name : {"r0", "r1", "r2", "r3"}) add_row(Expression{{{2, 1.0}}, {}, 0.0, -1}, name);
  // Removing position 0 moves the last member there; the flat model keeps store order.
  store->remove_variable(0);
  store->remove_row(1);
  build();
  EXPECT_EQ(store->variable_at_position(0), 2);
  EXPECT_EQ(variable_map, (std::vector<std::int32_t>{-1, 0, 1}));
  EXPECT_EQ(row_map, (std::vector<std::int32_t>{0, -1, 1, 2}));
  ASSERT_EQ(flat->variables.size(), 2u);
  EXPECT_EQ(nameOrNone(flat->variables[0].name_id), "b");
  ASSERT_EQ(flat->rows.size(), 3u);
  EXPECT_EQ(nameOrNone(flat->rows[1].expression.name_id), "r2");
  EXPECT_EQ(flat->rows[1].expression.linear_terms[0].variable, 1);
}

// An indicator row whose indicator variable was removed is left out, whichever value it
// applies under (without its condition it would be a stricter plain row), and so is a general
// constraint of a removed variable; each with a warning that names it. The other indicator is
// renumbered, and the row table maps the rows left out to -1.
TEST_F(FlatModelTest, MembersConditionedOnARemovedVariableAreLeftOutWithAWarning) {
  for (const char* name : {"z", "y", "x", "w"}) add_variable(name);
  add_row(Expression{{{2, 1.0}}, {}, 0.0, -1}, "on_z0");
  add_row(Expression{{{2, 1.0}}, {}, 0.0, -1}, "on_y");
  add_row(Expression{{{2, 1.0}}, {}, 0.0, -1}, "plain");
  add_row(Expression{{{2, 1.0}}, {}, 0.0, -1}, "on_z1");
  store->model->rows[0].indicator_variable = 0;
  store->model->rows[0].indicator_value = false;
  store->model->rows[1].indicator_variable = 1;
  store->model->rows[3].indicator_variable = 0;
  store->model->indicator_count = 3;
  store->add_general_constraint(share_node(OwnedGeneralExpr(new VariableGeneralExpr(store, 1))), 0, "g_of_z", nullptr);
  store->remove_variable(3);  // a removal the rows do not depend on: the tables stay the same
  store->remove_variable(0);
  test::LogCapture log;
  store->build_model(flat, variable_map, row_map, &log.options());
  ASSERT_EQ(flat->rows.size(), 2u);
  EXPECT_EQ(nameOrNone(flat->rows[0].expression.name_id), "on_y");
  EXPECT_EQ(flat->rows[0].indicator_variable, 0);
  EXPECT_EQ(flat->rows[0].expression.linear_terms[0].variable, 1);
  EXPECT_EQ(nameOrNone(flat->rows[1].expression.name_id), "plain");
  EXPECT_EQ(flat->rows[1].indicator_variable, -1);
  EXPECT_EQ(flat->indicator_count, 1);
  EXPECT_EQ(row_map, (std::vector<std::int32_t>{-1, 0, 1, -1}));
  EXPECT_TRUE(flat->general_constraints.empty());
  // The store keeps them: they are its members still.
  EXPECT_EQ(store->row_count(), 4);
  EXPECT_EQ(store->general_constraint_count(), 1);
  std::vector<std::string> warnings;
  for (const test::LoggedText& text : log.texts()) {
    EXPECT_EQ(text.level, kLogLevelWarning) << text.text;
    warnings.push_back(text.text);
  }
  const std::string prefix = get_message(71);
  EXPECT_EQ(warnings, (std::vector<std::string>{
                          prefix + "Ограничение [on_z0] не передано в модель: его индикаторная переменная удалена\n",
                          prefix + "Ограничение [on_z1] не передано в модель: его индикаторная переменная удалена\n",
                          prefix + "Общее ограничение [g_of_z] не передано в модель: его переменная удалена\n"}));
  // Without log options nothing is logged, and the same is left out.
  build();
  EXPECT_EQ(flat->rows.size(), 2u);
  EXPECT_EQ(log.texts().size(), 3u);
}

TEST_F(FlatModelTest, CompactedModelIsASnapshot) {
  add_variable("a");
  add_variable("b");
  store->remove_variable(0);
  build();
  add_variable("c");
  store->model->name = "later";
  EXPECT_EQ(flat->variables.size(), 1u);
  EXPECT_EQ(flat->name, "");
  // A second build sees the new member and gives fresh tables.
  build();
  EXPECT_EQ(flat->variables.size(), 2u);
  EXPECT_EQ(variable_map, (std::vector<std::int32_t>{-1, 0, 1}));
}

// A store that keeps few of its records live is written from its live members, in store order,
// whatever order removals left its positions in.
TEST_F(FlatModelTest, MostlyRemovedStoreKeepsStoreOrder) {
  for (const char* name : {"v0", "v1", "v2", "v3", "v4", "v5"}) add_variable(name);
  add_row(Expression{{{5, 1.0}, {3, 2.0}, {1, 4.0}}, {}, 0.0, -1}, "r0");
  add_row(Expression{{{2, 1.0}}, {}, 0.0, -1}, "r1");
  add_row(Expression{{{3, 1.0}}, {}, 0.0, -1}, "r2");
  for (const std::int32_t variable : {0, 1, 2, 4}) store->remove_variable(variable);
  store->remove_row(1);
  build();
  ASSERT_EQ(flat->variables.size(), 2u);
  EXPECT_EQ(nameOrNone(flat->variables[0].name_id), "v3");
  EXPECT_EQ(nameOrNone(flat->variables[1].name_id), "v5");
  EXPECT_EQ(variable_map, (std::vector<std::int32_t>{-1, -1, -1, 0, -1, 1}));
  EXPECT_EQ(row_map, (std::vector<std::int32_t>{0, -1, 1}));
  ASSERT_EQ(flat->rows.size(), 2u);
  ASSERT_EQ(flat->rows[0].expression.linear_terms.size(), 2u);
  EXPECT_EQ(flat->rows[0].expression.linear_terms[0].variable, 1);
  EXPECT_EQ(flat->rows[0].expression.linear_terms[1].variable, 0);
  EXPECT_EQ(nameOrNone(flat->rows[1].expression.name_id), "r2");
}

// A removed row's terms are given back at once; its record stays (in a table this small, at its
// store index) until the table compacts.
TEST_F(FlatModelTest, RemovedRowGivesBackItsTerms) {
  Expression long_row;
  for (std::int32_t i = 0; i < 10; ++i) {
    add_variable(nullptr);
    long_row.linear_terms.push_back({i, 1.0 + i});
  }
  long_row.quadratic_terms.push_back({0, 1, 2.0});
  const std::int32_t row = add_row(long_row, "r");
  store->remove_row(row);
  const Expression& kept = store->model->rows[static_cast<std::size_t>(row)].expression;
  EXPECT_EQ(kept.linear_terms.size(), 0u);
  EXPECT_EQ(kept.linear_terms.capacity(), LinearTerms::inline_capacity);
  EXPECT_EQ(kept.quadratic_terms.capacity(), 0u);
  EXPECT_THROW(store->row_record(row), velorium_exception);
}

}  // namespace
}  // namespace velorium::cpp_impl
