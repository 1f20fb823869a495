/*
 * Exercises ModelBuilder's naming, bounds, removal and name-index rules through its public calls
 * and its member tables. Each test starts from the fixture's fresh shared builder, or swaps in a
 * new one to rerun a case. Names are interned in the process-wide names holder, so a name id
 * obtained from find_or_add_name can be handed straight to append_row or append_column. That path
 * skips the duplicate checks of the add calls. Failures are checked with fails_with, given the
 * catalogue message number and the arguments it should carry.
 */
#include "core/store/model_builder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/base/kernel.hpp"
#include "core/names/names_holder.hpp"
#include "support/log_capture.hpp"
#include "support/catalogue_failure.hpp"
#include "support/kernel_absence.hpp"
#include "support/test_models.hpp"

namespace velorium::cpp_impl {
namespace {

using velorium::test::LogCapture;
using velorium::test::catalogue_text;
using velorium::test::fails_with;

using test::kBinary;
using test::kContinuous;
using test::kInf;
using test::kInteger;
using test::kSemiInteger;
using test::nameOrNone;

// Fixture whose helpers fill in fixed bounds, cost and type, so that each test only states the
// part it checks.
class ModelBuilderTest : public ::testing::Test {
 protected:
  // Every test needs the kernel, so a missing one stops the test here instead of failing later
  // inside the builder.
  void SetUp() override { ASSERT_TRUE(get_or_create_kernel()); }

  std::string variable_name(std::int32_t store_index) {
    const char* name = store->variable_name(store_index);
    return name ? name : "<none>";
  }
  std::string row_name(std::int32_t store_index) { return nameOrNone(store->row_record(store_index).expression.name_id); }
  // A null name makes the builder generate "x#k"; the null log options mean no replacement warning
  // can be written.
  std::int32_t add_unnamed() { return store->add_variable(0.0, 1.0, 0.0, kContinuous, nullptr, nullptr); }
  std::int32_t add_named(const char* name) { return store->add_variable(0.0, 1.0, 0.0, kContinuous, name, nullptr); }
  std::int32_t add_row(const char* name, const VeloriumLogOptions* log = nullptr) {
    // An empty expression with range -inf..1 is enough for a row whose only interest is its name.
    return store->add_row(Expression{}, -kInf, 1.0, name, log);
  }
  std::string add_general_constraint(const char* name) {
    // Dereferences the returned object, so this helper is only for additions that are expected to
    // succeed.
    return store->add_general_constraint(nullptr, 0, name, nullptr)->name;
  }
  std::vector<std::int32_t> live_variables() {
    std::vector<std::int32_t> result;
    // Builds the list in position order, which removals reorder, so it is not sorted by store
    // index.
    for (std::int32_t p = 0; p < store->variable_count(); ++p) result.push_back(store->variable_at_position(p));
    return result;
  }

  // Created per test; some tests reassign it to start each loop pass on an empty model.
  std::shared_ptr<ModelBuilder> store = std::make_shared<ModelBuilder>();
};

TEST_F(ModelBuilderTest, UnnamedVariablesGetGeneratedNames) {
  // With no live variables the search for a free "x#k" begins at k = 0.
  EXPECT_EQ(variable_name(add_unnamed()), "x#0");
  EXPECT_EQ(variable_name(add_unnamed()), "x#1");
  store->remove_variable(0);
  // One live variable: the first candidate is x#1, which is taken.
  EXPECT_EQ(variable_name(add_unnamed()), "x#2");
  EXPECT_EQ(store->variable_count(), 2);
}

TEST_F(ModelBuilderTest, GeneratedNamesAfterNamedMembersAndRemovals) {
  add_named("a");
  // One live variable ("a"), so the first candidate is x#1, which is free.
  EXPECT_EQ(variable_name(add_unnamed()), "x#1");
  add_named("x#2");
  add_named("x#3");
  // Four live variables (a, x#1, x#2, x#3), so the search starts at x#4, which is free.
  EXPECT_EQ(variable_name(add_unnamed()), "x#4");
  store->remove_variable(store->find_variable_index("x#2"));
  // Four live variables, x#4 taken, x#5 free.
  EXPECT_EQ(variable_name(add_unnamed()), "x#5");
  store->remove_variable(store->find_variable_index("x#4"));
  store->remove_variable(store->find_variable_index("x#5"));
  store->remove_variable(store->find_variable_index("a"));
  // Two live variables (x#1, x#3): x#2 was freed.
  EXPECT_EQ(variable_name(add_unnamed()), "x#2");
  store->set_variable_name(store->find_variable_index("x#3"), "renamed");
  // Three live variables: x#3 was freed by the rename.
  EXPECT_EQ(variable_name(add_unnamed()), "x#3");
}

// Random additions, removals and renames, with every generated name checked against the
// plain search: the first k from the number of live variables whose name "x#k" is free.
TEST_F(ModelBuilderTest, GeneratedNamesMatchThePlainSearchUnderRandomChanges) {
  // A fixed seed makes each run take the same 4000 steps, so a failure can be replayed with its
  // step number.
  std::mt19937 random(7);
  for (int step = 0; step < 4000; ++step) {
    const auto live = live_variables();
    // Choices 0 to 4 add an unnamed variable, 5 to 7 remove one, 8 renames one and 9 adds one
    // under a given name.
    const int choice = static_cast<int>(random() % 10);
    if (choice < 5) {
      // The reference search starts at the live count and steps past every taken name.
      std::uint32_t k = static_cast<std::uint32_t>(live.size());
      while (store->variable_exists("x#" + std::to_string(k))) ++k;
      ASSERT_EQ(variable_name(add_unnamed()), "x#" + std::to_string(k)) << "step " << step;
    } else if (choice < 8 && !live.empty()) {
      store->remove_variable(live[random() % live.size()]);
    } else if (choice == 8 && !live.empty()) {
      // Candidates are drawn from x#0 up to x#(live+4), so they land inside the range that the
      // generator searches.
      const std::string name = "x#" + std::to_string(random() % (live.size() + 5));
      // Renaming only to a free name, since renaming to a taken one fails.
      if (!store->variable_exists(name)) store->set_variable_name(live[random() % live.size()], name.c_str());
    } else {
      const std::string name = "x#" + std::to_string(random() % (live.size() + 5));
      // Adding under a taken name would replace that variable, so only free names are added.
      if (!store->variable_exists(name)) add_named(name.c_str());
    }
  }
}

TEST_F(ModelBuilderTest, RowAndGeneralConstraintNames) {
  LogCapture log;
  // No live rows, so a null name gives C#0; an empty name is treated like a null one and gives
  // C#1.
  EXPECT_EQ(row_name(add_row(nullptr, &log.options())), "C#0");
  EXPECT_EQ(row_name(add_row("", &log.options())), "C#1");
  EXPECT_TRUE(log.texts().empty()) << "an empty name logs nothing";

  EXPECT_EQ(row_name(add_row("a", &log.options())), "a");
  // A second "a" is renamed: three rows are live, so the search starts at a#3. The warning is
  // written at level 4 as a single line, built from message 71 followed by message 24 with the old
  // and new names.
  EXPECT_EQ(row_name(add_row("a", &log.options())), "a#3");
  ASSERT_EQ(log.texts().size(), 1u);
  EXPECT_EQ(log.texts()[0].level, 4);
  EXPECT_EQ(log.texts()[0].text, catalogue_text(71) + catalogue_text(24, "a", "a#3") + "\n") << "one whole line";
  // Four rows live now, so a#4; without log options no warning is written.
  EXPECT_EQ(row_name(add_row("a", nullptr)), "a#4") << "no log options, no warning";
  EXPECT_EQ(log.texts().size(), 1u);

  // A name with a leading space fails with 137 and adds no row, so the count stays at the five
  // rows added above.
  EXPECT_TRUE(fails_with([&] { add_row(" lead"); }, 137));
  EXPECT_EQ(store->row_count(), 5);
}

TEST_F(ModelBuilderTest, RowsAndGeneralConstraintsShareGeneratedNames) {
  // General constraints draw generated names from the "GC" prefix, and an empty name is treated
  // like a null one.
  EXPECT_EQ(add_general_constraint(nullptr), "GC#0");
  EXPECT_EQ(add_general_constraint(""), "GC#1");
  // A row may take the bare prefix as its name; only the numbered names are generated.
  EXPECT_EQ(row_name(add_row("GC")), "GC");
  // One live row: GC#1 belongs to a general constraint.
  EXPECT_EQ(row_name(add_row("GC")), "GC#2");
  // A given name is checked against the rows only.
  EXPECT_EQ(add_general_constraint("GC#0"), "GC#0");
  // Three general constraints now exist, two of them named GC#0.
  EXPECT_EQ(store->general_constraint_count(), 3);
}

// A generated row name skipped because a general constraint held it is given out again once
// that general constraint is removed or renamed.
TEST_F(ModelBuilderTest, RowNumbersFreedByGeneralConstraintsAreReused) {
  // The two ways a general constraint can give up the name C#8; each pass reruns the same case on
  // a new builder.
  const std::function<void(ModelBuilder&, GeneralConstraint&)> frees[] = {
      [](ModelBuilder& s, GeneralConstraint& gc) { s.remove_general_constraint(gc); },
      [](ModelBuilder& s, GeneralConstraint& gc) { s.rename_general_constraint(gc, "g"); },
  };
  for (const auto& free_name : frees) {
    store = std::make_shared<ModelBuilder>();
    // Rows C#0 to C#7.
    for (int k = 0; k < 8; ++k) add_row(nullptr);
    // The general constraint takes C#8 by name, so the row search must step past it.
    const auto gc = store->add_general_constraint(nullptr, 0, "C#8", nullptr);
    // Eight live rows, so the search starts at C#8, which is held by the general constraint, and
    // gives C#9; then nine rows and C#9 taken give C#10.
    EXPECT_EQ(row_name(add_row(nullptr)), "C#9");
    EXPECT_EQ(row_name(add_row(nullptr)), "C#10");
    free_name(*store, *gc);
    // Ten rows exist before these three removals.
    for (const char* name : {"C#0", "C#1", "C#2"}) store->remove_row(store->find_constraint_index(name));
    // Eight live rows: C#8 is free again.
    EXPECT_EQ(row_name(add_row(nullptr)), "C#8");
    // Eight live rows with C#8, C#9 and C#10 taken, so the search reaches C#11.
    EXPECT_EQ(row_name(add_row(nullptr)), "C#11");
  }
}

// Rows and general constraints share one namespace: a row added without a name, by any path,
// never takes a general constraint's name, inside a run of generated row names or after it.
TEST_F(ModelBuilderTest, UnnamedRowsOfEveryPathSkipGeneralConstraintNames) {
  // The one-at-a-time, sparse and dense additions each add one row without a name.
  const std::pair<const char*, std::function<std::int32_t(ModelBuilder&)>> paths[] = {
      {"one at a time", [](ModelBuilder& s) { return s.add_row(Expression{}, -kInf, 1.0, nullptr, nullptr); }},
      {"linear sparse", [](ModelBuilder& s) { return s.add_row_linear_sparse(nullptr, nullptr, 0, 0, 1.0); }},
      {"dense", [](ModelBuilder& s) { return s.add_row_dense(nullptr, 0, 0, nullptr, 0, 0, 1.0); }},
  };
  for (const auto& [path, add] : paths) {
    SCOPED_TRACE(path);
    store = std::make_shared<ModelBuilder>();
    EXPECT_EQ(row_name(add(*store)), "C#0");
    EXPECT_EQ(row_name(add(*store)), "C#1");
    // Both general constraints sit inside the run of generated row names.
    EXPECT_EQ(add_general_constraint("C#2"), "C#2");
    EXPECT_EQ(add_general_constraint("C#4"), "C#4");
    // Two live rows: C#2 is held by a general constraint, so C#3; then three rows, with C#3 and
    // C#4 taken, give C#5.
    EXPECT_EQ(row_name(add(*store)), "C#3");
    EXPECT_EQ(row_name(add(*store)), "C#5");

    store = std::make_shared<ModelBuilder>();
    EXPECT_EQ(add_general_constraint("C#0"), "C#0");
    // Zero live rows: C#0 is held by the general constraint, so the search steps on to C#1.
    EXPECT_EQ(row_name(add(*store)), "C#1") << "the first row of a model with a general constraint";
  }
}

// Unnamed rows added one at a time keep the run of generated names that matrix-form rows
// continue, until a row is named.
TEST_F(ModelBuilderTest, UnnamedRowsKeepTheRunOfGeneratedNames) {
  EXPECT_EQ(row_name(add_row(nullptr)), "C#0");
  // A sparse row continues the same run: C#1 after C#0.
  EXPECT_EQ(row_name(store->add_row_linear_sparse(nullptr, nullptr, 0, 0, 1.0)), "C#1");
  EXPECT_EQ(row_name(add_row("")), "C#2");
  // Three rows with generated names keep the table in its default-names-only state.
  EXPECT_TRUE(store->row_table.default_names_only);
  // A row given a name by the caller ends that state, even when the name looks generated.
  EXPECT_EQ(row_name(add_row("C#4")), "C#4");
  EXPECT_FALSE(store->row_table.default_names_only);
  EXPECT_EQ(row_name(add_row(nullptr)), "C#5") << "four live rows, C#4 taken";
  // The generated name finds its row, store index 2, through the name index.
  EXPECT_EQ(store->find_constraint_index("C#2"), 2);
}

TEST_F(ModelBuilderTest, GeneralConstraintLookups) {
  // The second argument lands in result_variable, as the check on second shows.
  const auto first = store->add_general_constraint(nullptr, 1, "g", nullptr);
  const auto second = store->add_general_constraint(nullptr, 2, "g", nullptr);
  EXPECT_EQ(store->general_constraint_count(), 2);
  EXPECT_EQ(store->general_constraint_by_name("g"), second) << "the later one takes the name";
  EXPECT_EQ(store->general_constraint_at(0), first);
  // gc_index_by_object maps the object's address to its position among the general constraints.
  EXPECT_EQ(store->gc_index_by_object.at(second.get()), 1);
  EXPECT_EQ(second->result_variable, 2);
  // Positions outside 0..count-1 fail with 461 and the bad position; an unknown name fails with
  // 462 and that name.
  EXPECT_TRUE(fails_with([&] { store->general_constraint_at(-1); }, 461, -1));
  EXPECT_TRUE(fails_with([&] { store->general_constraint_at(2); }, 461, 2));
  EXPECT_TRUE(fails_with([&] { store->general_constraint_by_name("h"); }, 462, "h"));
}

TEST_F(ModelBuilderTest, AddingAVariableOfAnExistingNameReplacesIt) {
  LogCapture log;
  const auto a = store->add_variable(0.0, 5.0, 3.0, kContinuous, "a", &log.options());
  const auto b = store->add_variable(0.0, 5.0, 0.0, kContinuous, "b", &log.options());
  // Adding under the taken name "a" returns a's index and overwrites its type, bounds and cost
  // instead of adding a variable. The warning is message 71 followed by message 23 with the name.
  EXPECT_EQ(store->add_variable(-1.0, 2.0, 7.0, kInteger, "a", &log.options()), a);
  EXPECT_EQ(store->variable_count(), 2);
  EXPECT_EQ(store->variable_type_of(a), kInteger);
  EXPECT_EQ(store->variable_lower(a), -1.0);
  EXPECT_EQ(store->variable_upper(a), 2.0);
  ASSERT_EQ(store->model->objective.linear_terms.size(), 1u);
  EXPECT_EQ(store->model->objective.linear_terms[0].coefficient, 7.0) << "set on the existing term";
  ASSERT_EQ(log.texts().size(), 1u);
  EXPECT_EQ(log.texts()[0].text, catalogue_text(71) + catalogue_text(23, "a") + "\n") << "one whole line";

  // A replacement with zero cost adds no objective term for b.
  EXPECT_EQ(store->add_variable(0.0, 1.0, 0.0, kContinuous, "b", nullptr), b);
  EXPECT_EQ(store->model->objective.linear_terms.size(), 1u) << "a zero coefficient adds no term";
  // A nonzero cost for a variable that has no term appends a new term after a's.
  EXPECT_EQ(store->add_variable(0.0, 1.0, 4.0, kContinuous, "b", nullptr), b);
  ASSERT_EQ(store->model->objective.linear_terms.size(), 2u) << "a coefficient of a variable without a term is kept";
  EXPECT_EQ(store->model->objective.linear_terms[1].variable, b);
  EXPECT_EQ(store->model->objective.linear_terms[1].coefficient, 4.0);

  // The replacement follows the type's rules, and a failed one changes nothing.
  EXPECT_TRUE(fails_with([&] { store->add_variable(0.5, 2.0, 1.0, kInteger, "a", nullptr); }, 113, 0.5));
  EXPECT_EQ(store->variable_lower(a), -1.0);
  // As a binary, the bounds -0.4..7 are stored as 0..1.
  store->add_variable(-0.4, 7.0, 1.0, kBinary, "a", nullptr);
  EXPECT_EQ(store->variable_lower(a), 0.0);
  EXPECT_EQ(store->variable_upper(a), 1.0);
}

TEST_F(ModelBuilderTest, BoundsAndTypesOfNewVariables) {
  // Each case gives the bounds passed in and the type, then the bounds that are expected to be
  // stored.
  struct Case {
    double lower, upper;
    std::uint32_t type;
    double stored_lower, stored_upper;
  };
  // Binary bounds are brought into 0..1: 0.6..0.7 is stored as 1..1 and 0.3 as 0. Integer bounds
  // accept 2 + 1e-15, which is within tolerance of a whole number, and keep infinities. Continuous
  // and semi-integer bounds are stored unchanged.
  const Case cases[] = {
      {-0.4, 7.0, kBinary, 0.0, 1.0},        {0.6, 0.7, kBinary, 1.0, 1.0},
      {-kInf, kInf, kBinary, 0.0, 1.0},      {2.0 + 1e-15, 3.0, kInteger, 2.0 + 1e-15, 3.0},
      {-kInf, kInf, kInteger, -kInf, kInf},  {0.5, 0.7, kContinuous, 0.5, 0.7},
      {-3.0, 4.0, kSemiInteger, -3.0, 4.0},
      {-0.4, -0.0, kBinary, 0.0, 0.0},       {-0.0, 0.3, kBinary, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    const auto index = store->add_variable(c.lower, c.upper, 0.0, c.type, nullptr, nullptr);
    EXPECT_EQ(store->variable_lower(index), c.stored_lower) << c.lower << " " << c.type;
    EXPECT_EQ(store->variable_upper(index), c.stored_upper) << c.upper << " " << c.type;
    // Minus zero is equal to zero but shows as "-0": a binary's bounds never hold it.
    EXPECT_EQ(std::signbit(store->variable_lower(index)), std::signbit(c.stored_lower)) << c.lower << " " << c.type;
    EXPECT_EQ(std::signbit(store->variable_upper(index)), std::signbit(c.stored_upper)) << c.upper << " " << c.type;
  }
  const auto count = store->variable_count();
  // Each failure gives a message number with the offending values: 113 for an integer's fractional
  // lower bound, 114 for a semi-integer's fractional upper bound, 115 for lower above upper (upper
  // given first) and 126 for the leading character of a bad name.
  EXPECT_TRUE(fails_with([&] { store->add_variable(0.5, 3.0, 0.0, kInteger, nullptr, nullptr); }, 113, 0.5));
  EXPECT_TRUE(fails_with([&] { store->add_variable(0.0, 2.5, 0.0, kSemiInteger, nullptr, nullptr); }, 114, 2.5));
  EXPECT_TRUE(fails_with([&] { store->add_variable(2.0, 1.0, 0.0, kContinuous, nullptr, nullptr); }, 115, 1.0, 2.0));
  EXPECT_TRUE(fails_with([&] { store->add_variable(0.0, 1.0, 0.0, kContinuous, " v", nullptr); }, 126, ' '));
  EXPECT_EQ(store->variable_count(), count) << "failed additions add nothing";

  // Only the cost 2.5 creates an objective term; 1e-15 falls under the threshold, so the single
  // term belongs to with_cost.
  const auto with_cost = store->add_variable(0.0, 1.0, 2.5, kContinuous, nullptr, nullptr);
  store->add_variable(0.0, 1.0, 1e-15, kContinuous, nullptr, nullptr);
  ASSERT_EQ(store->model->objective.linear_terms.size(), 1u) << "|c| <= 1e-14 adds no objective term";
  EXPECT_EQ(store->model->objective.linear_terms[0].variable, with_cost);
}

TEST_F(ModelBuilderTest, ChangingBounds) {
  const auto binary = store->add_variable(0.0, 1.0, 0.0, kBinary, nullptr, nullptr);
  const auto integer = store->add_variable(0.0, 10.0, 0.0, kInteger, nullptr, nullptr);
  const auto continuous = store->add_variable(0.0, 10.0, 0.0, kContinuous, nullptr, nullptr);
  // append_column takes the record directly, so type 7 gets in without the checks that
  // add_variable makes.
  const auto unknown = store->append_column({7, 0.0, 10.0, -1}, -1);

  store->set_variable_lower(binary, 1.0);
  EXPECT_EQ(store->variable_lower(binary), 1.0);
  // With the lower bound at 1, a binary upper bound of 0 fails with 119 and both values, and the
  // upper bound stays at 1.
  EXPECT_TRUE(fails_with([&] { store->set_variable_upper(binary, 0.0); }, 119, 0.0, 1.0));
  EXPECT_EQ(store->variable_upper(binary), 1.0);
  store->set_variable_lower(binary, 0.0);
  // Fractional bounds fail with 123 and 120 for a binary, 124 and 121 for an integer; a continuous
  // lower bound above the upper fails with 122.
  EXPECT_TRUE(fails_with([&] { store->set_variable_lower(binary, 0.5); }, 123, 0.5));
  EXPECT_TRUE(fails_with([&] { store->set_variable_upper(binary, 0.5); }, 120, 0.5));
  EXPECT_TRUE(fails_with([&] { store->set_variable_lower(integer, 0.5); }, 124, 0.5));
  EXPECT_TRUE(fails_with([&] { store->set_variable_upper(integer, 9.5); }, 121, 9.5));
  EXPECT_TRUE(fails_with([&] { store->set_variable_lower(continuous, 11.0); }, 122, 11.0, 10.0));
  // Lower 2 + 1e-15 counts as whole, and infinity is accepted as an integer upper bound.
  store->set_variable_lower(integer, 2.0 + 1e-15);
  EXPECT_EQ(store->variable_lower(integer), 2.0 + 1e-15);
  store->set_variable_upper(integer, kInf);
  EXPECT_EQ(store->variable_upper(integer), kInf);
  store->set_variable_lower(continuous, 0.5);
  EXPECT_EQ(store->variable_lower(continuous), 0.5);
  // The setters neither fail nor change anything for an unknown type, as the next checks show.
  store->set_variable_lower(unknown, 3.0);
  store->set_variable_upper(unknown, 4.0);
  EXPECT_EQ(store->variable_lower(unknown), 0.0) << "a type outside 0..4 keeps its bounds";
  EXPECT_EQ(store->variable_upper(unknown), 10.0);
}

TEST_F(ModelBuilderTest, ChangingTypes) {
  const auto v = store->add_variable(0.5, 2.7, 0.0, kContinuous, nullptr, nullptr);
  // Switching to integer turns the bounds 0.5..2.7 into 0..2.
  store->set_variable_type(v, kInteger);
  EXPECT_EQ(store->variable_lower(v), 0.0);
  EXPECT_EQ(store->variable_upper(v), 2.0);
  store->set_variable_lower(v, -5.0);
  store->set_variable_upper(v, 5.0);
  // Switching to binary brings -5..5 back into 0..1.
  store->set_variable_type(v, kBinary);
  EXPECT_EQ(store->variable_lower(v), 0.0);
  EXPECT_EQ(store->variable_upper(v), 1.0);
  EXPECT_EQ(store->variable_type_of(v), kBinary);
}

TEST_F(ModelBuilderTest, RemovalSwapsTheLastLiveMemberIn) {
  const auto a = add_named("a");
  const auto b = add_named("b");
  const auto c = add_named("c");
  // Removing position 0 ("a") moves the last live member, c, into its position, so the order
  // becomes c, b.
  store->remove_variable(store->variable_at_position(0));
  EXPECT_EQ(live_variables(), (std::vector<std::int32_t>{c, b}));
  // A second removal of a is a no-op: the count and removed_count stay the same.
  store->remove_variable(a);  // again: nothing happens
  EXPECT_EQ(store->variable_count(), 2);
  EXPECT_EQ(store->column_table.removed_count, 1);
  // A removed index fails with 111, while a name with no live holder fails with 136.
  EXPECT_TRUE(fails_with([&] { store->variable_record(a); }, 111, a));
  EXPECT_TRUE(fails_with([&] { store->find_variable_index("a"); }, 136, "a"));
  // Store indices are never reused: the new "a" gets 3, after 0 to 2.
  EXPECT_EQ(add_named("a"), 3) << "the name is free again";
  EXPECT_EQ(store->find_variable_index("b"), b);

  // 4 is past the last given index, 3, so it fails with 110 like -1 and 1000000, for variables and
  // rows alike.
  for (std::int32_t bad : {-1, 4, 1000000}) {
    EXPECT_TRUE(fails_with([&] { store->remove_variable(bad); }, 110, bad));
    EXPECT_TRUE(fails_with([&] { store->remove_row(bad); }, 110, bad));
    EXPECT_TRUE(fails_with([&] { store->variable_record(bad); }, 110, bad));
  }
  // Three variables are live, so position 3 is out of range.
  EXPECT_TRUE(fails_with([&] { store->variable_at_position(3); }, 110, 3));
  EXPECT_TRUE(fails_with([&] { store->variable_at_position(-1); }, 110, -1));

  const auto r0 = add_row("r0");
  add_row("r1");
  store->remove_row(r0);
  EXPECT_EQ(store->row_count(), 1);
  // Looking up a removed row's name fails with 135; its record, like a variable's, fails with 111.
  EXPECT_TRUE(fails_with([&] { store->find_constraint_index("r0"); }, 135, "r0"));
  EXPECT_TRUE(fails_with([&] { store->row_record(r0); }, 111, r0));
}

TEST_F(ModelBuilderTest, RemoveAllLeavesEveryIndexRemoved) {
  add_named("a");
  add_row("r");
  // remove_all marks every given index as removed rather than forgetting it.
  store->remove_all();
  EXPECT_EQ(store->variable_count(), 0);
  EXPECT_EQ(store->row_count(), 0);
  // Index 0 is reported as removed (111) rather than as out of range (110).
  EXPECT_TRUE(fails_with([&] { store->variable_record(0); }, 111, 0));
  EXPECT_TRUE(fails_with([&] { store->row_record(0); }, 111, 0));
  EXPECT_FALSE(store->variable_exists("a"));
  // Because the index was given before, removing it again passes silently instead of failing with
  // 110.
  store->remove_variable(0);  // already removed: nothing
}

TEST_F(ModelBuilderTest, RenamingVariables) {
  const auto a = add_named("a");
  add_named("b");
  // An empty name and a null one both fail with 125, the null one shown as "null"; a leading space
  // fails with 126 and a taken name with 127.
  EXPECT_TRUE(fails_with([&] { store->set_variable_name(a, ""); }, 125, ""));
  EXPECT_TRUE(fails_with([&] { store->set_variable_name(a, nullptr); }, 125, "null"));
  EXPECT_TRUE(fails_with([&] { store->set_variable_name(a, " x"); }, 126, ' '));
  EXPECT_TRUE(fails_with([&] { store->set_variable_name(a, "b"); }, 127, "b"));
  EXPECT_TRUE(fails_with([&] { store->set_variable_name(9, "z"); }, 110, 9));
  // Renaming a member to its own name is accepted and changes nothing.
  store->set_variable_name(a, "a");
  EXPECT_EQ(variable_name(a), "a");
  store->set_variable_name(a, "c");
  EXPECT_EQ(store->find_variable_index("c"), a);
  EXPECT_FALSE(store->variable_exists("a"));
  // A rename ends the default-names-only state of the column table.
  EXPECT_FALSE(store->column_table.default_names_only);
}

TEST_F(ModelBuilderTest, RenamingRowsAndTheObjective) {
  const auto r = add_row("r");
  const auto s = add_row("s");
  store->rename_row(r, "r");
  EXPECT_EQ(row_name(r), "r");
  // A row name held by another row fails with 140.
  EXPECT_TRUE(fails_with([&] { store->rename_row(r, "s"); }, 140, "s"));
  store->rename_row(r, "t");
  EXPECT_EQ(store->find_constraint_index("t"), r);
  EXPECT_FALSE(store->row_exists("r"));
  // After this, s holds the empty name, and row_name shows it as an empty string.
  store->rename_row(s, nullptr);  // taken as the empty name
  EXPECT_EQ(row_name(s), "");

  // The objective may not take a row's name (139); its accepted name is stored in the names holder
  // under objective.name_id.
  EXPECT_TRUE(fails_with([&] { store->set_objective_name("t"); }, 139, "t"));
  store->set_objective_name("cost");
  EXPECT_STREQ(get_names_holder()->names_holder_get(store->model->objective.name_id), "cost");
}

// Files may hold duplicate names; the index then points at the last member of a name, and
// changing another member of that name must not take the name out of the index.
TEST_F(ModelBuilderTest, DuplicateNamesStayFindableWhenAnotherHolderGoes) {
  // Interning the name directly lets two rows be appended under it without the duplicate check of
  // add_row.
  const auto dup = static_cast<std::int32_t>(get_names_holder()->find_or_add_name("dup"));
  const auto first = store->append_row(Constraint(), dup);
  const auto second = store->append_row(Constraint(), dup);
  // The index points at the later of the two.
  EXPECT_EQ(store->find_constraint_index("dup"), second);
  store->remove_row(first);
  EXPECT_EQ(store->find_constraint_index("dup"), second);

  const auto third = store->append_row(Constraint(), dup);
  const auto fourth = store->append_row(Constraint(), dup);
  // Renaming a member the index does not point at leaves the index on fourth.
  store->set_row_name(third, "other");
  EXPECT_EQ(store->find_constraint_index("dup"), fourth);
  store->remove_row(fourth);
  // Once fourth is gone, the name goes back to second, the remaining holder.
  EXPECT_EQ(store->find_constraint_index("dup"), second) << "the member it pointed at is gone, not the name";

  const auto x = static_cast<std::int32_t>(get_names_holder()->find_or_add_name("xv"));
  // No variables exist yet, so the two xv columns take store indices 0 and 1.
  store->append_column({0, 0.0, 1.0, -1}, x);
  const auto last = store->append_column({0, 0.0, 1.0, -1}, x);
  // Removing index 0 moves last into position 0; the name must still resolve to last.
  store->remove_variable(0);
  EXPECT_EQ(store->find_variable_index("xv"), last);
}

// Members of one name (an LP ranged row reads as two rows named alike), whether the index was
// built before they came or after: whichever of them goes or is renamed, the name finds another
// live one while any is left, and a row added under the name gets a new one.
TEST_F(ModelBuilderTest, ANameFindsALiveMemberWhileAnyBearsIt) {
  for (const bool index_first : {false, true}) {
    SCOPED_TRACE(index_first ? "index built before" : "index built after");
    store = std::make_shared<ModelBuilder>();
    // row_exists forces the index to be built while the table is still empty.
    if (index_first) EXPECT_FALSE(store->row_exists("r"));
    const auto r = static_cast<std::int32_t>(get_names_holder()->find_or_add_name("r"));
    const std::int32_t rows[] = {store->append_row(Constraint(), r), store->append_row(Constraint(), r),
                                 store->append_row(Constraint(), r)};
    const std::int32_t found = store->find_constraint_index("r");
    // Each row keeps its own name here, so the index must stay where it was.
    for (const std::int32_t row : rows) store->rename_row(row, "r");  // each to its own name: nothing changes
    EXPECT_EQ(store->find_constraint_index("r"), found);
    store->remove_row(found);
    const std::int32_t next = store->find_constraint_index("r");
    EXPECT_NE(next, found);
    EXPECT_EQ(row_name(next), "r");
    // Renaming next away leaves one remaining holder, which must be one of the three rows.
    store->set_row_name(next, "s");
    const std::int32_t last = store->find_constraint_index("r");
    EXPECT_TRUE(last != found && last != next && (last == rows[0] || last == rows[1] || last == rows[2]));
    // Two rows are live (the holder of "r" and s), so the duplicate is renamed starting from r#2.
    EXPECT_EQ(row_name(add_row("r")), "r#2") << "r is taken; two live rows";
    store->rename_row(last, "r");  // its own name: nothing changes
    EXPECT_EQ(store->find_constraint_index("r"), last);
    store->remove_row(last);
    // No live row bears "r" any more, so the look-up fails with 135.
    EXPECT_TRUE(fails_with([&] { store->find_constraint_index("r"); }, 135, "r"));
    EXPECT_EQ(row_name(add_row("r")), "r") << "free again";
  }
}

// Members of one name, on both tables: the name finds the one that took it last, whether the
// index was built before a removal moved the last live member forward or after it, and after a
// rename gives the name to an earlier member; once that one goes, the one that took it before.
TEST_F(ModelBuilderTest, ANameSeveralBearFindsTheLastToTakeItWhateverCameBefore) {
  VeloriumNamesHolder& pool = *get_names_holder();
  const auto n = static_cast<std::int32_t>(pool.find_or_add_name("n"));
  const auto other = static_cast<std::int32_t>(pool.find_or_add_name("other"));
  // Drives a member table directly through append, remove, rename, find and ensure_index, for both
  // the row and the column record types.
  const auto check = [&](auto& table, auto make_record) {
    for (const bool look_up_first : {false, true}) {
      SCOPED_TRACE(look_up_first ? "a look-up, then the removal" : "the removal before any look-up");
      table.remove_all();
      // c0, x, n (earlier), n (later): removing c0 moves the later n to c0's position.
      const std::int32_t c0 = table.append(make_record(), other, pool);
      const std::int32_t x = table.append(make_record(), other, pool);
      const std::int32_t earlier = table.append(make_record(), n, pool);
      const std::int32_t later = table.append(make_record(), n, pool);
      // Decides whether the index exists before the swap that c0's removal causes, or is first
      // built after it.
      if (look_up_first) table.ensure_index(pool);
      table.remove(c0, pool);
      table.ensure_index(pool);
      ASSERT_NE(table.find(pool, "n"), nullptr);
      EXPECT_EQ(*table.find(pool, "n"), later);
      // x takes "n" later than either appended member, so it becomes the one found.
      table.rename(x, n, pool);
      EXPECT_EQ(*table.find(pool, "n"), x) << "renamed to it last";
      table.rename(earlier, other, pool);
      // Renaming away and back counts as taking the name again, so earlier is now the latest.
      table.rename(earlier, n, pool);
      EXPECT_EQ(*table.find(pool, "n"), earlier) << "renamed back to it last";
      table.remove(earlier, pool);
      // With earlier gone, the name falls back to x, the previous one to take it; then, with x
      // gone, to later.
      EXPECT_EQ(*table.find(pool, "n"), x);
      table.remove(x, pool);
      EXPECT_EQ(*table.find(pool, "n"), later);
    }
  };
  check(store->row_table, [] { return Constraint(); });
  check(store->column_table, [] { return Variable{0, 0.0, 1.0, -1}; });
}

// Random removals, renames and additions over a few shared names, on both tables, checked
// after every step against the names of the live members: a name is found exactly while a
// live member bears it, and it finds the one that took it last (appended or renamed to it),
// whenever the index was built: `taken` keeps, per name, its live members in the order they
// took it.
TEST_F(ModelBuilderTest, SharedNamesAgreeWithTheLiveMembersUnderRandomChanges) {
  VeloriumNamesHolder& pool = *get_names_holder();
  const std::vector<std::string> names = {"a", "b", "c", "d"};
  // For each name id, its live holders in the order they took it; the last entry is the one find
  // must return.
  std::map<std::int32_t, std::vector<std::int32_t>> taken;
  const auto check_table = [&](auto& table, int step) {
    // The index is forced here, so every later step updates an index that already exists.
    table.ensure_index(pool);
    for (const std::string& name : names) {
      const auto name_id = static_cast<std::int32_t>(pool.find_or_add_name(name));
      bool borne = false;
      for (std::int32_t p = 0; p < table.live_count(); ++p) {
        // The live holders are found by scanning every position, independently of the index.
        borne = borne || table.name_id_at(table.at_position(p)) == name_id;
      }
      const std::int32_t* found = table.find(pool, name);
      ASSERT_EQ(found != nullptr, borne) << name << " at step " << step;
      if (found) {
        ASSERT_FALSE(table.is_removed(*found)) << step;
        ASSERT_EQ(table.name_id_at(*found), name_id) << step;
        // The index must name the last to take the name, not merely some holder of it.
        ASSERT_EQ(*found, taken[name_id].back()) << name << " at step " << step << ": not the last to take it";
      }
    }
  };
  const auto leave = [&](std::int32_t name_id, std::int32_t store_index) {
    // Assumes the store index is present, which holds because every append and rename records its
    // member here.
    std::vector<std::int32_t>& bearers = taken[name_id];
    bearers.erase(std::find(bearers.begin(), bearers.end(), store_index));
  };
  const auto churn = [&](auto& table, auto make_record, unsigned seed) {
    std::mt19937 random(seed);
    taken.clear();
    // The index is first built at a random step (or by the first rename), then kept up.
    const int first_check = static_cast<int>(random() % 400);
    for (int step = 0; step < 1000; ++step) {
      const auto name_id = static_cast<std::int32_t>(pool.find_or_add_name(names[random() % names.size()]));
      const std::int32_t live = table.live_count();
      const int choice = static_cast<int>(random() % 8);
      // Choices 0 to 2, or an empty table, append; 3 to 5 remove; 6 and 7 rename.
      if (choice < 3 || live == 0) {
        taken[name_id].push_back(table.append(make_record(), name_id, pool));
      } else if (choice < 6) {
        const std::int32_t removed = table.at_position(static_cast<std::int32_t>(random() % live));
        leave(table.name_id_at(removed), removed);
        table.remove(removed, pool);
      } else {
        const std::int32_t renamed = table.at_position(static_cast<std::int32_t>(random() % live));
        // A rename to the current name leaves the order of holders alone, matching the table,
        // which treats it as no change.
        if (table.name_id_at(renamed) != name_id) {
          leave(table.name_id_at(renamed), renamed);
          taken[name_id].push_back(renamed);
        }
        table.rename(renamed, name_id, pool);
      }
      if (step >= first_check) check_table(table, step);
    }
  };
  // Sixteen seeds, each on a new builder, run the rows and then the columns; taken is cleared at
  // the start of each run.
  for (unsigned seed = 1; seed <= 16; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    store = std::make_shared<ModelBuilder>();
    churn(store->row_table, [] { return Constraint(); }, seed);
    churn(store->column_table, [] { return Variable{0, 0.0, 1.0, -1}; }, seed);
  }
}

// General constraints of one name (a file may hold them): the name finds the later one, then,
// when that one is removed or renamed, another that bears it.
TEST_F(ModelBuilderTest, AGeneralConstraintNameFindsAnotherWhenTheOneFoundGoes) {
  std::vector<std::shared_ptr<GeneralConstraint>> held;
  // Four general constraints named "g", with result variables 0 to 3.
  for (int k = 0; k < 4; ++k) held.push_back(store->add_general_constraint(nullptr, k, "g", nullptr));
  for (int k = 0; k < 3; ++k) add_general_constraint("other");
  // Removes the one found, then renames the next one found to "h", which leaves two holders of
  // "g".
  store->remove_general_constraint(*store->general_constraint_by_name("g"));
  store->rename_general_constraint(*store->general_constraint_by_name("g"), "h");
  const auto found = store->general_constraint_by_name("g");
  EXPECT_EQ(found->name, "g");
  store->remove_general_constraint(*found);
  const auto last = store->general_constraint_by_name("g");
  EXPECT_NE(last, found);
  EXPECT_EQ(last->name, "g");
  store->remove_general_constraint(*last);
  EXPECT_TRUE(fails_with([&] { store->general_constraint_by_name("g"); }, 462, "g"));
  // Three removals from seven general constraints leave four; the rename removes nothing.
  EXPECT_EQ(store->general_constraint_count(), 4);
}

TEST_F(ModelBuilderTest, RowTermsMustReferToStoredVariables) {
  add_unnamed();
  Expression terms;
  terms.linear_terms.push_back({1, 2.0});
  // Only variable 0 exists, so a linear term on variable 1 fails with 110 and that index.
  EXPECT_TRUE(fails_with([&] { store->add_row(terms, 0.0, 1.0, "r", nullptr); }, 110, 1));
  terms.linear_terms = {{0, 2.0}};
  // A quadratic term fails the same way, with the bad index -3.
  terms.quadratic_terms.push_back({0, -3, 1.0});
  EXPECT_TRUE(fails_with([&] { store->add_row(terms, 0.0, 1.0, "r", nullptr); }, 110, -3));
  EXPECT_EQ(store->row_count(), 0);
  terms.quadratic_terms = {{0, 0, 1.0}};
  terms.constant = 4.0;
  // The expression's own name id is ignored; the row's name takes its place.
  terms.name_id = 12345;
  const auto row = store->add_row(terms, 0.0, 1.0, "r", nullptr);
  EXPECT_EQ(store->row_record(row).expression.constant, 4.0);
  EXPECT_EQ(row_name(row), "r") << "the row's name replaces the expression's";
}

// An addition with several faults reports the one it checks first: numbers and terms, then
// the name, then the pool.
TEST_F(ModelBuilderTest, AdditionWithSeveralFaultsReportsTheFirst) {
  add_unnamed();
  const double nan = std::nan("");
  Expression out_of_range;
  out_of_range.linear_terms = {{3, 1.0}};
  const Expression one_term{{{0, 1.0}}, {}, 0.0, -1};
  // The NaN bound fails with 505 before the bad name is checked.
  EXPECT_TRUE(fails_with([&] { store->add_row(one_term, nan, 1.0, " r", nullptr); }, 505));
  // The out-of-range term fails with 110 before the name.
  EXPECT_TRUE(fails_with([&] { store->add_row(out_of_range, 0.0, 1.0, " r", nullptr); }, 110, 3));
  EXPECT_TRUE(fails_with([&] { store->add_variable(nan, 1.0, 0.0, kContinuous, " v", nullptr); }, 505));
  // Lower above upper fails with 115 before the leading space of the name is reached.
  EXPECT_TRUE(fails_with([&] { store->add_variable(2.0, 1.0, 0.0, kContinuous, " v", nullptr); }, 115, 1.0, 2.0));
  {
    // With the kernel hidden, the NaN and the bad name are still reported by their own messages
    // rather than 109.
    velorium::test::ScopedKernelAbsence absent;
    EXPECT_TRUE(fails_with([&] { store->add_row(one_term, nan, 1.0, "r", nullptr); }, 505)) << "before the pool";
    EXPECT_TRUE(fails_with([&] { store->add_row(one_term, 0.0, 1.0, " r", nullptr); }, 137)) << "before the pool";
    EXPECT_TRUE(fails_with([&] { store->add_variable(nan, 1.0, 0.0, kContinuous, "v", nullptr); }, 505));
  }
  // None of the failed additions added anything.
  EXPECT_EQ(store->variable_count(), 1);
  EXPECT_EQ(store->row_count(), 0);
}

TEST_F(ModelBuilderTest, ObjectiveIsCopied) {
  Expression objective{{{0, 1.0}}, {{0, 0, 2.0}}, 3.0, -1};
  // A sense of 5 is stored as 1, and 0 stays 0.
  store->set_objective(objective, 5);
  // Clearing the caller's expression leaves the stored one intact, since it was copied.
  objective.linear_terms.clear();
  EXPECT_EQ(store->model->objective.linear_terms.size(), 1u);
  EXPECT_EQ(store->model->objective.constant, 3.0);
  EXPECT_EQ(store->model->objective_sense, 1);
  // Passing the stored objective back in keeps its terms.
  store->set_objective(store->model->objective, 0);
  EXPECT_EQ(store->model->objective.quadratic_terms.size(), 1u) << "setting the objective to itself keeps it";
  EXPECT_EQ(store->model->objective_sense, 0);
}

TEST_F(ModelBuilderTest, AbsentCoreObjectGivesMessage109) {
  add_named("a");
  velorium::test::ScopedKernelAbsence absent;
  EXPECT_TRUE(fails_with([&] { add_named("b"); }, 109));
  EXPECT_TRUE(fails_with([&] { add_unnamed(); }, 109));
  // With the kernel hidden, a valid removal fails with 109, but an index out of range still fails
  // with 110 first.
  EXPECT_TRUE(fails_with([&] { store->remove_variable(0); }, 109));
  EXPECT_TRUE(fails_with([&] { store->remove_variable(7); }, 110, 7)) << "the range is checked first";
  EXPECT_TRUE(fails_with([&] { store->variable_name(0); }, 109));
  EXPECT_TRUE(fails_with([&] { add_row("r"); }, 109));
  // The failed calls left the single variable in place.
  EXPECT_EQ(store->variable_count(), 1);
}

TEST_F(ModelBuilderTest, DefaultNameRunFollowsStoreIndices) {
  for (int i = 0; i < 3; ++i) add_unnamed();
  EXPECT_TRUE(store->column_table.default_names_only);
  // The run records "x" as the prefix of its generated names.
  EXPECT_EQ(store->column_table.default_prefix, "x");
  // Two calls give the same id, so asking does not advance the run.
  EXPECT_EQ(store->default_member_name_id(store->row_table, "C"), store->default_member_name_id(store->row_table, "C"))
      << "the run's name for the next row index";
  add_named("n");
  EXPECT_FALSE(store->column_table.default_names_only);
  // Four variables are live, so the search starts at x#4, which is free.
  EXPECT_EQ(variable_name(add_unnamed()), "x#4");
}

// Until the first removal the live-member tables are not kept (every position is its store
// index); the positions, the removed flags and the name look-ups must read the same before,
// at and after that switch, for additions and removals in any order.
TEST_F(ModelBuilderTest, PositionsAgreeWithAReferenceBeforeAndAfterTheFirstRemoval) {
  // Mirrors the swap-with-last removal: the removed member's position takes the last live member.
  std::vector<std::int32_t> reference;  // position -> store index, the removal rule done by hand
  std::vector<bool> removed;
  std::mt19937 random(11);
  const auto check = [&](int step) {
    ASSERT_EQ(store->variable_count(), static_cast<std::int32_t>(reference.size())) << step;
    ASSERT_EQ(live_variables(), reference) << step;
    const MemberTable<Variable>& table = store->column_table;
    // Every store index ever given must match the reference for its removed flag, its position (-1
    // when removed) and, when live, its name look-up.
    for (std::int32_t i = 0; i < table.store_indices_given(); ++i) {
      ASSERT_EQ(table.is_removed(i), removed[static_cast<std::size_t>(i)]) << step << " " << i;
      const std::int32_t position = table.position_of_index(i);
      if (removed[static_cast<std::size_t>(i)]) {
        ASSERT_EQ(position, -1) << step;
      } else {
        ASSERT_EQ(reference[static_cast<std::size_t>(position)], i) << step;
        ASSERT_EQ(store->find_variable_index("p" + std::to_string(i)), i) << step;
      }
    }
  };
  for (int step = 0; step < 300; ++step) {
    // The first 20 steps only add; after that, about one step in three removes.
    if (step < 20 || random() % 3 != 0 || reference.empty()) {
      // removed.size() equals the next store index, so each variable is named p<its store index>.
      const std::int32_t index = add_named(("p" + std::to_string(removed.size())).c_str());
      reference.push_back(index);
      removed.push_back(false);
    } else {
      const std::size_t position = random() % reference.size();
      const std::int32_t index = reference[position];
      store->remove_variable(index);
      reference[position] = reference.back();
      reference.pop_back();
      removed[static_cast<std::size_t>(index)] = true;
      store->remove_variable(index);  // a second removal changes nothing
    }
    check(step);
  }
  // The position equal to the live count is one past the end and fails with 110.
  EXPECT_TRUE(fails_with([&] { store->variable_at_position(static_cast<std::int32_t>(reference.size())); }, 110,
                         static_cast<std::int32_t>(reference.size())));
  store->remove_all();
  EXPECT_EQ(store->variable_count(), 0);
  EXPECT_TRUE(fails_with([&] { store->variable_record(0); }, 111, 0));
}

TEST_F(ModelBuilderTest, IndexIsBuiltOnceWhenManyThreadsLookUpFirst) {
  for (int i = 0; i < 2000; ++i) add_named(("v" + std::to_string(i)).c_str());
  // Resets the tables so that the threads below are the first to look up names.
  store->reset_tables();  // drops the index
  EXPECT_FALSE(store->column_table.name_index_built);
  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = t; i < 2000; i += 8) {
        // Each thread checks every eighth name, so together they cover all 2000.
        if (store->find_variable_index("v" + std::to_string(i)) != i) ++wrong;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong, 0);
  // All 2000 names are in the index that the threads built.
  EXPECT_EQ(store->column_table.name_index.size(), 2000u);
}

}  // namespace
}  // namespace velorium::cpp_impl
