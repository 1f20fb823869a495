// What each value reaches: a model's members, views and results share its ModelUse, an
// expression takes the model of its first term (and its views with it), and a busy model
// refuses every value that reaches it.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "python/wrappers/expression_arithmetic.hpp"
#include "python/wrappers/expression_comparisons.hpp"
#include "python/wrappers/general_arithmetic.hpp"
#include "tests/python/failure_text.hpp"
#include "tests/python/model_fixture.hpp"

namespace velorium::test {
namespace {

// The text every refused use raises while the model is held by a Running scope named write_mps:
// the code -1, a space, then the message, the form every expected failure in these tests takes.
const std::string kBusyWriting =
    "-1 Модель занята операцией write_mps, которая ещё выполняется; модель и её объекты нельзя использовать, пока она "
    "не закончится";

// The fixture's helper compares the ModelUse a value reaches with the fixture model's own, so a
// check says that a value is tied to this model and not merely to some model.
class ModelUseTest : public ModelFixture {
 protected:
  template <class Value>
  bool reaches_the_model(const Value& value) const {
    // Works for any value type with a use() member; a value that reaches no model gives nullptr,
    // which never equals model.use().
    return reached_model(value.use()) == model.use();
  }
};

TEST_F(ModelUseTest, MembersViewsAndWhatIsBuiltFromThemReachTheModel) {
  // The row is added first, so that its stored expression and the model's objective can be checked
  // beside free values built from the same variables.
  const Constraint row = model.add_constraint(x + y, constraint_sense::less_equal, 4.0, "row");
  const LinearExpression sum = x + y;
  EXPECT_TRUE(reaches_the_model(x));
  EXPECT_TRUE(reaches_the_model(model.get_variable("y")));
  EXPECT_TRUE(reaches_the_model(row));
  EXPECT_TRUE(reaches_the_model(row.get_linear_expression()));
  EXPECT_TRUE(reaches_the_model(model.get_objective()));
  EXPECT_TRUE(reaches_the_model(sum));
  EXPECT_TRUE(reaches_the_model(sum.copy()));
  EXPECT_TRUE(reaches_the_model(sum.get_term_variable(0)));
  EXPECT_TRUE(reaches_the_model(x * y));
  EXPECT_TRUE(reaches_the_model(compare(sum, constraint_sense::equal, 1.0)));
  EXPECT_TRUE(reaches_the_model(general_form(x) / y));
  // general_form(2.0) alone reaches nothing, as the last check shows, so this sum reaches the
  // model through its second operand only.
  EXPECT_TRUE(reaches_the_model(general_form(2.0) + sum));
  EXPECT_TRUE(reaches_the_model(equals(general_form(2.0) * x, z)));
  // Nothing of a model: numbers, and expressions without terms.
  EXPECT_EQ(reached_model(new_linear_expression().use()), nullptr);
  // Adding a number gives a constant, not a term, so the expression stays bound to no model.
  EXPECT_EQ(reached_model((new_linear_expression() + 2.0).use()), nullptr);
  EXPECT_EQ(reached_model(general_form(2.0).use()), nullptr);
}

TEST_F(ModelUseTest, AStoreTakesTheModelOfItsFirstTermAndEveryValueSharingItSeesIt) {
  LinearExpression e = new_linear_expression();
  const LinearExpression copy = e;
  const QuadExpression view = e.get_quad_part();
  e.add_term(x, 0.0);  // adds nothing, binds nothing
  e.add_expression(x + y, 0.0);
  EXPECT_EQ(reached_model(e.use()), nullptr);
  // The first term with a nonzero coefficient binds the store, and with it every value sharing it.
  e.add_term(x, 2.0);
  EXPECT_TRUE(reaches_the_model(e));
  EXPECT_TRUE(reaches_the_model(copy));
  EXPECT_TRUE(reaches_the_model(view));

  // A store keeps its first model: another's terms are refused, and an empty one binds nothing.
  Model other;
  const Variable w = other.add_variable(0.0, 1.0, 0.0, variable_type::continuous, "w");
  LinearExpression f = new_linear_expression();
  // The added expression holds only a constant, so f stays unbound until x binds it on the next
  // line.
  f.add_expression(new_linear_expression() + 1.0, 1.0);
  f.add_term(x, 1.0);
  // w belongs to `other`, so the call fails; only the absence of "no exception" is checked, not
  // the text.
  EXPECT_NE(failure_of([&] { f.add_term(w, 1.0); }), "no exception");
  // The refused term leaves f bound to the fixture model it took first.
  EXPECT_TRUE(reaches_the_model(f));

  GeneralExpression g = general_form(2.0);
  const GeneralExpression g_copy = g;
  // g_copy was taken while g held only a number and reached no model; after the in-place multiply
  // both reach it, so the reached model is shared, not fixed when the copy is made.
  g *= general_form(y);
  EXPECT_TRUE(reaches_the_model(g));
  EXPECT_TRUE(reaches_the_model(g_copy));
}

TEST_F(ModelUseTest, ABusyModelRefusesEveryValueThatReachesItAndNothingElse) {
  const LinearExpression sum = x + y;
  LinearExpression free = new_linear_expression();
  Model other;
  const Variable w = other.add_variable(0.0, 1.0, 0.0, variable_type::continuous, "w");
  {
    // For the scope's lifetime every use of the model, of its members and of values built from
    // them raises kBusyWriting; the hold ends at the closing brace.
    const ModelUse::Running running(*model.use(), "write_mps");
    EXPECT_EQ(failure_of([&] { model.get_variables_count(); }), kBusyWriting);
    EXPECT_EQ(failure_of([&] { x.get_name(); }), kBusyWriting);
    EXPECT_EQ(failure_of([&] { sum.get_terms_count(); }), kBusyWriting);
    // free itself reaches no model; the refusal comes from y, which does.
    EXPECT_EQ(failure_of([&] { free.add_term(y, 1.0); }), kBusyWriting);  // as an argument
    // Building a new value from a member is a use as well, even though its result is thrown away.
    EXPECT_EQ(failure_of([&] { x + 1.0; }), kBusyWriting);
    // Values of another model pass, and free may bind to w, since neither reaches the held model.
    EXPECT_EQ(failure_of([&] { w.get_name(); }), "no exception");
    EXPECT_EQ(failure_of([&] { free.add_term(w, 1.0); }), "no exception");
  }
  EXPECT_EQ(failure_of([&] { x.get_name(); }), "no exception");
  // The count is still the fixture's three: nothing was added while the model was busy.
  EXPECT_EQ(model.get_variables_count(), 3);
}

TEST_F(ModelUseTest, ALogLineInPythonCodeHoldsTheModelForTheOtherThreadsOnly) {
  std::string here, there;
  {
    // Delivering holds the model while a log line is handed over, but only against other threads:
    // the holding thread's own call succeeds.
    const ModelUse::Delivering delivering(*model.use());
    here = failure_of([&] { x.get_name(); });
    // Joined inside the scope, so the other thread runs while the hold is still in force.
    std::thread other([&] { there = failure_of([&] { x.get_name(); }); });
    other.join();
  }
  EXPECT_EQ(here, "no exception");
  EXPECT_EQ(there,
            "-1 Модель занята операцией в другом потоке (передаёт строку лога); модель и её объекты нельзя "
            "использовать, пока она не закончится");
  // Once the scope ends, another thread gets through again.
  std::thread after([&] { there = failure_of([&] { x.get_name(); }); });
  after.join();
  EXPECT_EQ(there, "no exception");
}

TEST_F(ModelUseTest, ALogLineOfAChangeHoldsTheModelForItsOwnThreadToo) {
  const std::string mid_change =
      "-1 Модель передаёт строку лога из середины своего изменения; модель и её объекты нельзя использовать в "
      "функции лога, пока изменение не закончится";
  // Runs a read and a change and joins their outcomes with " | ", so one string records both.
  const auto uses = [&] {
    return failure_of([&] { x.get_name(); }) + " | " + failure_of([&] { model.add_variable(0, 1, 0,
                                                                           variable_type::continuous, "late"); });
  };
  std::string of_change, after_change, change_inside_a_line, its_own_line;
  {
    const ModelUse::Changing changing(*model.use());
    // A line delivered from the middle of a change blocks even the thread that holds it, for reads
    // and for changes alike.
    const ModelUse::Delivering delivering(*model.use());
    of_change = uses();
  }
  // Both succeed once the scopes end; the change adds the variable "late".
  after_change = uses();
  {
    // A line of an operation that changes nothing lets the thread change the model, and that
    // change's own line holds the model in turn.
    const ModelUse::Delivering delivering(*model.use());
    // Under a line of an operation that changes nothing, the same thread may still change the
    // model; this adds "inside".
    change_inside_a_line = failure_of([&] { model.add_variable(0, 1, 0, variable_type::continuous, "inside"); });
    const ModelUse::Changing changing(*model.use());
    // Changing followed by Delivering re-creates the mid-change hold inside the outer line, so the
    // next read is refused.
    const ModelUse::Delivering nested(*model.use());
    its_own_line = failure_of([&] { x.get_name(); });
  }
  EXPECT_EQ(of_change, mid_change + " | " + mid_change);
  EXPECT_EQ(after_change, "no exception | no exception");
  EXPECT_EQ(change_inside_a_line, "no exception");
  EXPECT_EQ(its_own_line, mid_change);
  // The fixture's three variables plus "late" and "inside"; the two adds refused inside of_change
  // left nothing behind.
  EXPECT_EQ(model.get_variables_count(), 5);
}

}  // namespace
}  // namespace velorium::test
