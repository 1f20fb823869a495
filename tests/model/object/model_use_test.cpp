// Who may use a model now: one thread at a time, its log receiver on that thread, and nobody in
// the middle of a change. A call the model cannot take is refused with its reason (-1) and
// changes nothing; the refusal is seen by the refused thread only.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/owned.hpp"
#include "support/scratch_dir.hpp"
#include "velorium/velorium.hpp"

namespace velorium::test {
namespace {

// This text fragment, found in an error text, marks a refusal for use from another thread.
// kMidChange marks a refusal in the middle of a change.
constexpr const char* kInUse = "другом потоке";
constexpr const char* kMidChange = "середины своего изменения";
// kRounds is the number of rounds each thread runs, which is also how many variables and rows each
// thread tries to add.
constexpr int kRounds = 1000;

// The refusal is matched by a fragment of the text, not the whole text, along with code -1.
bool refused_as(IErrorInfo* object, const char* reason) {
  return object->GetErrorCode() == -1 && std::string(object->GetErrorText()).find(reason) != std::string::npos;
}

Owned<IModel> quiet_model() {
  Owned<IModel> model(CreateModel());
  // The console log is switched off so that threaded runs print nothing. Log callbacks still work.
  model->SetBoolParam("log_to_console", false);
  return model;
}

// One thread's work on a model: variables, a row over each through an expression of the
// model, and the bound of a variable that both threads share.
struct Builder {
  IModel* model;
  IVariable* shared;
  char prefix;
  // Only names whose addition succeeded are kept, so the test can look each one up afterwards.
  std::vector<std::string> variables;  // names the model took
  int rows = 0;
  int refused = 0;
  int wrong = 0;

  // True when the call did its work; counts a refusal or anything else.
  bool done(IErrorInfo* object) {
    if (object->GetErrorCode() == 0) return true;
    // The conditional picks which counter to increment: refused for an in-use refusal, wrong for
    // anything else.
    ++(refused_as(object, kInUse) ? refused : wrong);
    return false;
  }

  void run() {
    // One expression is reused across rounds, so row i sums every variable this builder added and
    // managed to add as a term so far.
    Owned<ILinearExpression> terms(CreateLinearExpression());
    for (int i = 0; i < kRounds; ++i) {
      const std::string name = prefix + std::to_string(i);
      Owned<IVariable> var(model->AddVariable(0.0, 1.0, 0.0, variable_type::continuous, name.c_str()));
      // A refused addition skips the rest of the round, so no row or term refers to a variable
      // that was not made.
      if (!done(model)) continue;
      variables.push_back(name);
      terms->AddTerm(var.get(), 1.0);
      if (!done(terms.get())) continue;
      Owned<IConstraint> row(model->AddConstraintLinear1(terms.get(), constraint_sense::less_equal, i, nullptr));
      if (done(model)) ++rows;
      // Both threads set and read this one shared variable's bound, so they contend for the same
      // model object even on separate rows.
      shared->SetUpperBound(2.0 + i);
      done(shared);
      shared->GetUpperBound();
      done(shared);
    }
  }
};

// Runs two builders at once, on one model or on two.
void run_two(Builder& a, Builder& b) {
  // The lambdas capture the builders by reference, and both joins finish before the test reads
  // their counters.
  std::thread first([&] { a.run(); });
  std::thread second([&] { b.run(); });
  first.join();
  second.join();
}

TEST(ModelUse, TwoThreadsOnOneModelTakeTurnsOrAreRefused) {
  Owned<IModel> model = quiet_model();
  Owned<IVariable> shared(model->AddVariable(0.0, 1.0, 0.0, variable_type::continuous, "shared"));
  Builder a{model.get(), shared.get(), 'a'};
  Builder b{model.get(), shared.get(), 'b'};
  run_two(a, b);

  EXPECT_EQ(a.wrong + b.wrong, 0) << "every call did its work or was refused as in use";
  // The count is the shared variable plus every name either builder recorded, so no refused
  // addition left a column behind.
  EXPECT_EQ(model->GetVariablesCount(), static_cast<int>(1 + a.variables.size() + b.variables.size()));
  EXPECT_EQ(model->GetConstraintsCount(), a.rows + b.rows);
  for (const Builder* builder : {&a, &b}) {
    for (const std::string& name : builder->variables) {
      Owned<IVariable> var(model->GetVariableByName(name.c_str()));
      ASSERT_EQ(model->GetErrorCode(), 0) << name;
    }
  }
  // Whole afterwards: every row reads back, and the model takes its next user.
  for (int i = 0; i < model->GetConstraintsCount(); ++i) {
    Owned<IConstraint> row(model->GetConstraint(i));
    EXPECT_EQ(row->GetErrorCode(), 0);
  }
  // A new addition after the threads finish shows the model is not left marked as in use.
  Owned<IVariable> after(model->AddVariable(0.0, 1.0, 0.0, variable_type::continuous, "after"));
  EXPECT_EQ(model->GetErrorCode(), 0);
  EXPECT_STREQ(after->GetName(), "after");
}

TEST(ModelUse, TwoModelsOnTwoThreadsAreNeverRefused) {
  Owned<IModel> first = quiet_model();
  Owned<IModel> second = quiet_model();
  Owned<IVariable> first_shared(first->AddVariable(0.0, 1.0, 0.0, variable_type::continuous, "shared"));
  Owned<IVariable> second_shared(second->AddVariable(0.0, 1.0, 0.0, variable_type::continuous, "shared"));
  Builder a{first.get(), first_shared.get(), 'a'};
  Builder b{second.get(), second_shared.get(), 'b'};
  run_two(a, b);
  EXPECT_EQ(a.refused + a.wrong + b.refused + b.wrong, 0);
  // With no contention, each of the kRounds additions succeeds, plus the shared variable.
  EXPECT_EQ(first->GetVariablesCount(), kRounds + 1);
  EXPECT_EQ(second->GetConstraintsCount(), kRounds);
}

// Runs `call` on another thread while this thread's model is in the middle of an operation
// (delivering a line of a refused option to its receiver).
void call_while_in_use(IModel& model, const std::function<void()>& call) {
  // The receiver starts the other thread inside LogMessage and joins it there, so the call runs
  // while the model is still delivering its log line.
  struct OtherThread : ILogCallback {
    const std::function<void()>* call = nullptr;
    bool done = false;
    void LogMessage(const char* text) override {
      // Empty lines are skipped, and done keeps later lines from starting a second thread.
      if (*text == '\0' || done) return;
      done = true;
      std::thread other(*call);
      other.join();
    }
  } receiver;
  receiver.call = &call;
  model.SetLogCallback(&receiver);
  model.SetIntParam("remote_timeout", 5);  // refused, with a log line
  model.SetLogCallback(nullptr);
  // If no line were logged, the call would never have run and the case would prove nothing.
  ASSERT_TRUE(receiver.done);
}

// Every object made from a model takes its turn on the model; a refusal is the refused
// thread's, changes nothing, and leaves the thread in charge its own error information.
TEST(ModelUse, EveryObjectMadeFromAModelIsRefusedWhileAnotherThreadUsesIt) {
  Owned<IModel> model = quiet_model();
  Owned<IVariable> x(model->AddVariable(0.0, 1.0, 0.0, variable_type::continuous, "x"));
  Owned<IVariable> y(model->AddVariable(0.0, 1.0, 0.0, variable_type::continuous, "y"));
  Owned<ILinearExpression> terms(CreateLinearExpression());
  terms->AddTerm(x.get(), 1.0);
  Owned<IConstraint> row(model->AddConstraintLinear1(terms.get(), constraint_sense::less_equal, 1.0, "c"));
  Owned<ILinearExpression> row_terms(row->GetLinearExpression());
  Owned<ILinearExpression> objective(model->GetObjective());
  Owned<IGeneralExpression> tree(CreateGeneralExpression(x.get()));
  Owned<IGeneralConstraint> gc(model->AddGeneralConstraint(tree.get(), y.get(), "g"));
  Owned<IGeneralExpression> stored_tree(gc->GetExpression());
  Owned<ILinearExpression> empty(CreateLinearExpression());
  Owned<IConstraint> free_row(CreateConstraint(terms.get(), constraint_sense::equal, 0.5));
  ASSERT_EQ(model->GetErrorCode(), 0);

  struct Case {
    const char* what;
    IErrorInfo* object;
    std::function<void()> call;
    std::function<bool()> unchanged;
  };
  const std::vector<Case> cases = {
      {"model", model.get(), [&] { model->SetObjectiveOffset(3.0); }, [&] { return objective->GetConstant() == 0.0; }},
      {"variable", x.get(), [&] { x->SetUpperBound(7.0); }, [&] { return x->GetUpperBound() == 1.0; }},
      {"row", row.get(), [&] { row->SetLowerBound(-4.0); }, [&] { return row->GetLowerBound() == -kVeloriumInf; }},
      {"row's expression", row_terms.get(), [&] { row_terms->AddConstant(2.0); },
       [&] { return row_terms->GetConstant() == 0.0; }},
      {"objective view", objective.get(), [&] { objective->AddTerm(y.get(), 1.0); },
       [&] { return objective->GetTermsCount() == 0; }},
      {"expression of the model", terms.get(), [&] { terms->AddTerm(y.get(), 1.0); },
       [&] { return terms->GetTermsCount() == 1; }},
      {"expression without terms, given the model's variable", empty.get(), [&] { empty->AddTerm(x.get(), 1.0); },
       [&] { return empty->GetTermsCount() == 0; }},
      {"free constraint of the model's terms", free_row.get(), [&] { free_row->SetUpperBound(9.0); },
       [&] { return free_row->GetUpperBound() == 0.5; }},
      {"general constraint", gc.get(), [&] { gc->SetName("h"); }, [&] { return std::string(gc->GetName()) == "g"; }},
      {"general constraint's tree", stored_tree.get(), [&] { stored_tree->GetExprCount(); }, [] { return true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int code = 0;
    std::string text;
    // Code and text are read on the other thread, because the refusal is recorded only there.
    call_while_in_use(*model, [&] {
      c.call();
      code = c.object->GetErrorCode();
      text = c.object->GetErrorText();
    });
    EXPECT_EQ(code, -1);
    EXPECT_NE(text.find(kInUse), std::string::npos) << text;
    EXPECT_TRUE(c.unchanged()) << "the refused call changed nothing";
    // The same object read here shows code 0: error information belongs to each thread.
    EXPECT_EQ(c.object->GetErrorCode(), 0) << "this thread's own error information";
  }
  EXPECT_EQ(model->GetErrorCode(), 0);
}

// ---- A log receiver that acts on its model ---------------------------------------------------

class Receiver : public ILogCallback {
 public:
  void LogMessage(const char* text) override {
    // Empty lines are not counted. The action runs only for the first non-empty line, and later
    // lines are only counted.
    if (*text == '\0' || lines++ > 0) return;
    action(*model);
    code = model->GetErrorCode();
    text_ = model->GetErrorText();
  }
  IModel* model = nullptr;
  std::function<void(IModel&)> action;
  int lines = 0;
  // code starts at 1, which neither outcome produces, so a receiver that never acted can be told
  // apart.
  int code = 1;
  std::string text_;
};

TEST(ModelUse, ALogReceiverMayNotUseItsModelInTheMiddleOfAnAddition) {
  test::ScratchDir dir;
  const std::string other_lp = dir.write("other.lp", "Minimize\n obj: z\nSubject To\n r: z >= 1\nEnd\n");
  const std::string written = dir.file("model.lp");
  // Handles the actions use, taken before the addition.
  IVariable* x = nullptr;
  IConstraint* c = nullptr;

  const std::vector<std::pair<const char*, std::function<void(IModel&)>>> actions = {
      {"clear", [](IModel& m) { m.Clear(); }},
      {"read", [&](IModel& m) { m.ReadLp(other_lp.c_str()); }},
      {"remove the variable replaced", [&](IModel& m) { m.RemoveVar(x); }},
      {"remove the row", [&](IModel& m) { m.RemoveConstr(c); }},
      {"add", [](IModel& m) { Owned<IVariable> late(m.AddVariable(0, 1, 0, variable_type::continuous, "late")); }},
      {"count", [](IModel& m) { m.GetVariablesCount(); }},
  };
  struct Addition {
    const char* name;
    std::function<std::string(IModel&)> add;  // the name of what the call returned
    int variables, rows, general_constraints;
  };
  // This builds x - y from fresh look-ups on the model it is given.
  const auto difference = [](IModel& m) {
    Owned<IVariable> vx(m.GetVariableByName("x")), vy(m.GetVariableByName("y"));
    ILinearExpression* e = CreateLinearExpression();
    e->AddTerm(vx.get(), 1.0);
    e->AddTerm(vy.get(), -1.0);
    return Owned<ILinearExpression>(e);
  };
  const std::vector<Addition> additions = {
      {"variable name given again",
       [](IModel& m) {
         Owned<IVariable> var(m.AddVariable(0.0, 2.0, 0.0, variable_type::continuous, "x"));
         // The bound check is made before the change, so a returned handle on the old column would
         // show up as "wrong bound".
         if (!var || var->GetUpperBound() != 2.0) return std::string("wrong bound");
         var->SetUpperBound(42.0);
         Owned<IVariable> held(m.GetVariableByName("x"));
         // The new bound is seen through a fresh look-up by name, so the name now leads to the
         // returned variable. The count stays 3.
         return held->GetUpperBound() == 42.0 ? std::string(var->GetName()) : std::string("another variable");
       },
       3, 1, 0},
      {"row name given again",
       [&](IModel& m) {
         Owned<IConstraint> row(m.AddConstraintLinear1(difference(m).get(), constraint_sense::greater_equal, 0.5, "c"));
         return row && row->GetLowerBound() == 0.5 ? std::string(row->GetName()) : std::string();
       },
       3, 2, 0},
      {"constraint object given a row's name",
       [&](IModel& m) {
         Owned<IConstraint> object(CreateConstraint(difference(m).get(), constraint_sense::greater_equal, 0.5));
         Owned<IConstraint> row(m.AddConstraint(object.get(), "c"));
         return row && row->GetLowerBound() == 0.5 ? std::string(row->GetName()) : std::string();
       },
       3, 2, 0},
      {"general constraint named like a row",
       [](IModel& m) {
         Owned<IVariable> vx(m.GetVariableByName("x")), vy(m.GetVariableByName("y"));
         Owned<IGeneralExpression> tree(CreateGeneralExpression(vx.get()));
         Owned<IGeneralConstraint> gc(m.AddGeneralConstraint(tree.get(), vy.get(), "c"));
         return gc ? std::string(gc->GetName()) : std::string();
       },
       3, 1, 1},
  };
  // A reused row name yields a row named "c#1". A general constraint named like a row gets the
  // same generated name.
  const std::vector<std::string> returned = {"x", "c#1", "c#1", "c#1"};

  for (std::size_t k = 0; k < additions.size(); ++k) {
    for (const auto& [action_name, action] : actions) {
      SCOPED_TRACE(std::string(additions[k].name) + ", receiver: " + action_name);
      // Each pair of addition and action gets a fresh model, so one refused action cannot affect
      // the next.
      Owned<IModel> m = quiet_model();
      Owned<IVariable> vx(m->AddVariable(0.0, 1.0, 1.0, variable_type::continuous, "x"));
      Owned<IVariable> vy(m->AddVariable(0.0, 1.0, 1.0, variable_type::continuous, "y"));
      Owned<IVariable> v0(m->AddVariable(0.0, 1.0, 1.0, variable_type::continuous, "x_0"));
      Owned<ILinearExpression> sum(CreateLinearExpression());
      sum->AddTerm(vx.get(), 1.0);
      sum->AddTerm(vy.get(), 1.0);
      Owned<IConstraint> row(m->AddConstraintLinear1(sum.get(), constraint_sense::less_equal, 1.0, "c"));
      x = vx.get();
      c = row.get();

      Receiver receiver;
      receiver.model = m.get();
      receiver.action = action;
      m->SetLogCallback(&receiver);
      const std::string name = additions[k].add(*m);
      const int code = m->GetErrorCode();
      m->SetLogCallback(nullptr);

      EXPECT_GT(receiver.lines, 0);
      // The receiver's action was refused as mid-change, while the addition itself succeeded (code
      // 0) with the expected counts.
      EXPECT_EQ(receiver.code, -1);
      EXPECT_NE(receiver.text_.find(kMidChange), std::string::npos) << receiver.text_;
      EXPECT_EQ(code, 0);
      EXPECT_EQ(name, returned[k]);
      EXPECT_EQ(m->GetVariablesCount(), additions[k].variables);
      EXPECT_EQ(m->GetConstraintsCount(), additions[k].rows);
      EXPECT_EQ(m->GetGeneralConstraintsCount(), additions[k].general_constraints);

      // Writing the model and reading it back checks that the refused action left the store
      // consistent and that each row's name can be found.
      m->WriteLp(written.c_str(), "");
      ASSERT_EQ(m->GetErrorCode(), 0) << m->GetErrorText();
      Owned<IModel> again = quiet_model();
      again->ReadLp(written.c_str());
      ASSERT_EQ(again->GetErrorCode(), 0) << again->GetErrorText();
      EXPECT_EQ(again->GetVariablesCount(), additions[k].variables);
      for (int i = 0; i < m->GetConstraintsCount(); ++i) {
        Owned<IConstraint> held(m->GetConstraint(i));
        Owned<IConstraint> read(again->GetConstraintByName(held->GetName()));
        EXPECT_EQ(again->GetErrorCode(), 0) << held->GetName();
      }
    }
  }
}

TEST(ModelUse, ALogReceiverUsesItsModelOnItsThreadOutsideAChange) {
  Owned<IModel> m = quiet_model();
  Receiver receiver;
  receiver.model = m.get();
  int count = -1;
  receiver.action = [&](IModel& model) {
    Owned<IVariable> var(model.AddVariable(0.0, 1.0, 0.0, variable_type::continuous, "from_the_log"));
    count = model.GetVariablesCount();
  };
  m->SetLogCallback(&receiver);
  // The log line here comes outside any change, so the receiver's own addition on this thread
  // succeeds (code 0, one variable).
  m->SetIntParam("remote_timeout", 5);  // refused, with a log line
  m->SetLogCallback(nullptr);
  EXPECT_GT(receiver.lines, 0);
  EXPECT_EQ(receiver.code, 0);
  EXPECT_EQ(count, 1);
}

}  // namespace
}  // namespace velorium::test
