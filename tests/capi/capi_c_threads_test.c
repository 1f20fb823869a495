/* One model from two threads, and a log function that acts on its model: a call that the model
 * cannot take now is refused with its reason (code -1) and changes nothing; the model stays whole. */
#include <pthread.h>
#include <sched.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "c_check.h"
#include "c_scratch_dir.h"
#include "velorium/velorium.h"

#define IN_USE "другом потоке"
#define MID_CHANGE "середины своего изменения"

enum { ROUNDS = 1500, LATE_MEMBERS = 200 };
static const long MOST_ATTEMPTS = 10000000;

/* ---- Two threads on one model ----------------------------------------------------------- */

/* What one thread did to each of its variables: 0 none, 1 added, 2 added and its upper bound
 * set through the handle. */
typedef struct {
  VeloriumModel* model;
  char prefix;
  unsigned char state[ROUNDS];
  int refused;
  int wrong; /* a failure other than the refusal, or a refusal without its reason */
} Worker;

/* A call either did its work (code 0) or was refused with the text that says why. */
static int outcome(int code, const char* text, Worker* worker) {
  if (code == 0) return 1;
  if (code == -1 && text != NULL && strstr(text, IN_USE) != NULL) {
    ++worker->refused;
  } else {
    ++worker->wrong;
  }
  return 0;
}

static void* build(void* argument) {
  Worker* worker = argument;
  char name[32];
  for (int i = 0; i < ROUNDS; ++i) {
    snprintf(name, sizeof name, "%c%d", worker->prefix, i);
    /* A refused addition is tried again (the other thread lets the model go between its calls),
     * so that each thread adds its variables however the two are scheduled; a bounded number
     * of times, so that a model never let go ends the test instead of hanging it. */
    for (long attempt = 0; attempt < MOST_ATTEMPTS && worker->state[i] == 0; ++attempt) {
      VeloriumVariable* var = Model_AddVariable(worker->model, 0.0, 1.0, 0.0, VELORIUM_CONTINUOUS, name);
      if (outcome(Model_GetErrorCode(worker->model), Model_GetErrorText(worker->model), worker)) {
        worker->state[i] = 1;
        Variable_SetUpperBound(var, 2.0 + i);
        if (outcome(Variable_GetErrorCode(var), Variable_GetErrorText(var), worker)) worker->state[i] = 2;
      } else {
        sched_yield();
      }
      if (var != NULL) Variable_Release(var);
    }
    if (worker->state[i] == 0) ++worker->wrong;
    const int count = Model_GetVariablesCount(worker->model);
    outcome(Model_GetErrorCode(worker->model), Model_GetErrorText(worker->model), worker);
    if (count < 0) ++worker->wrong;
  }
  return NULL;
}

/* Runs two builders, on one model or on two; gives the number of refusals. */
static int run_two(VeloriumModel* first, VeloriumModel* second, Worker* a, Worker* b) {
  memset(a, 0, sizeof *a);
  memset(b, 0, sizeof *b);
  a->model = first;
  a->prefix = 'a';
  b->model = second;
  b->prefix = 'b';
  pthread_t thread_a, thread_b;
  if (pthread_create(&thread_a, NULL, build, a) != 0) return -1;
  if (pthread_create(&thread_b, NULL, build, b) != 0) {
    pthread_join(thread_a, NULL);
    return -1;
  }
  pthread_join(thread_a, NULL);
  pthread_join(thread_b, NULL);
  return a->refused + b->refused;
}

/* The model holds exactly the variables the worker was told it added, with their bounds. */
static int holds_what_was_added(VeloriumModel* model, const Worker* worker) {
  char name[32];
  int added = 0;
  for (int i = 0; i < ROUNDS; ++i) {
    snprintf(name, sizeof name, "%c%d", worker->prefix, i);
    VeloriumVariable* var = Model_GetVariableByName(model, name);
    const int found = Model_GetErrorCode(model) == 0;
    if (found != (worker->state[i] != 0)) return 0;
    if (found) {
      ++added;
      const double upper = worker->state[i] == 2 ? 2.0 + i : 1.0;
      if (Variable_GetUpperBound(var) != upper) return 0;
    }
    if (var != NULL) Variable_Release(var);
  }
  return added;
}

static void two_threads_on_one_model(void) {
  VeloriumModel* model = Model_Create();
  Model_SetBoolParam(model, "log_to_console", 0);
  Worker a, b;
  const int refusals = run_two(model, model, &a, &b);
  CHECK(refusals >= 0, "both threads ran");
  CHECK(a.wrong == 0 && b.wrong == 0, "every call succeeded or was refused as in use by another thread");
  const int added_a = holds_what_was_added(model, &a);
  const int added_b = holds_what_was_added(model, &b);
  CHECK(added_a > 0 && added_b > 0, "each thread added variables and their handles kept the bounds set");
  CHECK(Model_GetVariablesCount(model) == added_a + added_b, "the model holds what the threads were told");
  printf("two threads on one model: %d refusals\n", refusals);

  /* The model serves its next user whole. */
  VeloriumVariable* after = Model_AddVariable(model, 0.0, 1.0, 0.0, VELORIUM_CONTINUOUS, "after");
  CHECK(Model_GetErrorCode(model) == 0 && strcmp(Variable_GetName(after), "after") == 0,
        "the model serves once the threads are done");
  Variable_Release(after);
  Model_Release(model);
}

static void two_models_on_two_threads(void) {
  VeloriumModel* first = Model_Create();
  VeloriumModel* second = Model_Create();
  Model_SetBoolParam(first, "log_to_console", 0);
  Model_SetBoolParam(second, "log_to_console", 0);
  Worker a, b;
  CHECK(run_two(first, second, &a, &b) == 0 && a.wrong == 0 && b.wrong == 0, "no call on two models is refused");
  CHECK(holds_what_was_added(first, &a) == ROUNDS && holds_what_was_added(second, &b) == ROUNDS,
        "each model holds all of its thread's variables");
  Model_Release(first);
  Model_Release(second);
}

/* A log function replaced from another thread while the model delivers a line to it: the
 * replacement is refused, and the model keeps the function it is using. */
typedef struct {
  VeloriumModel* model;
  int first_lines;
  int second_lines;
  int refused;
  int spawned;
} Swap;

static void second_function(const char* line, void* user) {
  if (line[0] != '\0') ++((Swap*)user)->second_lines;
}

static void* replace_from_another_thread(void* argument) {
  Swap* swap = argument;
  Model_SetLogCallbackFn(swap->model, second_function, swap);
  swap->refused = Model_GetErrorCode(swap->model) == -1 && strstr(Model_GetErrorText(swap->model), IN_USE) != NULL;
  return NULL;
}

static void first_function(const char* line, void* user) {
  Swap* swap = user;
  if (line[0] == '\0') return;
  ++swap->first_lines;
  if (swap->spawned) return;
  swap->spawned = 1;
  pthread_t other;
  if (pthread_create(&other, NULL, replace_from_another_thread, swap) == 0) pthread_join(other, NULL);
}

static void log_function_replaced_from_another_thread(void) {
  Swap swap = {Model_Create(), 0, 0, 0, 0};
  Model_SetBoolParam(swap.model, "log_to_console", 0);
  Model_SetLogCallbackFn(swap.model, first_function, &swap);
  Model_SetIntParam(swap.model, "remote_timeout", 5); /* refused, with a log line */
  Model_SetIntParam(swap.model, "remote_timeout", 5);
  CHECK(swap.refused, "the replacement from another thread is refused as in use");
  CHECK(swap.first_lines == 2 && swap.second_lines == 0, "the model keeps the function it was using");
  Model_Release(swap.model);
}

/* ---- A log function that acts on its model ---------------------------------------------- */

enum Action { CLEAR, READ, REMOVE_REPLACED, REMOVE_ROW, ADD_MANY, COUNT, ACTION_COUNT };
static const char* const action_names[ACTION_COUNT] = {"clear",          "read",      "remove the variable replaced",
                                                       "remove the row", "add many", "count the variables"};

typedef struct {
  VeloriumModel* model;
  enum Action action;
  const char* other_lp;
  VeloriumVariable* x;
  VeloriumConstraint* c;
  int lines;
  int code;         /* of the action's first call */
  char text[512];   /* its error text */
} LogActor;

static void act(const char* line, void* user) {
  LogActor* actor = user;
  if (line[0] == '\0' || actor->lines++ > 0) return;
  VeloriumModel* m = actor->model;
  switch (actor->action) {
    case CLEAR:
      Model_Clear(m);
      break;
    case READ:
      Model_ReadLp(m, actor->other_lp);
      break;
    case REMOVE_REPLACED:
      Model_RemoveVar(m, actor->x);
      break;
    case REMOVE_ROW:
      Model_RemoveConstr(m, actor->c);
      break;
    case ADD_MANY:
      for (int i = 0; i < LATE_MEMBERS; ++i) {
        char name[32];
        snprintf(name, sizeof name, "late%d", i);
        VeloriumVariable* late = Model_AddVariable(m, 0.0, 1.0, 0.0, VELORIUM_CONTINUOUS, name);
        if (i == 0) {
          actor->code = Model_GetErrorCode(m);
          snprintf(actor->text, sizeof actor->text, "%s", Model_GetErrorText(m));
        }
        if (late != NULL) Variable_Release(late);
      }
      return;
    case COUNT:
      Model_GetVariablesCount(m);
      break;
    default:
      break;
  }
  actor->code = Model_GetErrorCode(m);
  snprintf(actor->text, sizeof actor->text, "%s", Model_GetErrorText(m));
}

/* x, y and x_0 in [0, 1]; the row c: x + y <= 1. */
static VeloriumModel* base_model(LogActor* actor) {
  VeloriumModel* m = Model_Create();
  Model_SetBoolParam(m, "log_to_console", 0);
  actor->x = Model_AddVariable(m, 0.0, 1.0, 1.0, VELORIUM_CONTINUOUS, "x");
  VeloriumVariable* y = Model_AddVariable(m, 0.0, 1.0, 1.0, VELORIUM_CONTINUOUS, "y");
  Variable_Release(Model_AddVariable(m, 0.0, 1.0, 1.0, VELORIUM_CONTINUOUS, "x_0"));
  VeloriumLinearExpression* sum = LinearExpression_Create();
  LinearExpression_AddTerm(sum, actor->x, 1.0);
  LinearExpression_AddTerm(sum, y, 1.0);
  actor->c = Model_AddConstraintLinear1(m, sum, VELORIUM_LESS_EQUAL, 1.0, "c");
  LinearExpression_Release(sum);
  Variable_Release(y);
  return m;
}

/* x - y, over the model's own variables. */
static VeloriumLinearExpression* difference(VeloriumModel* m) {
  VeloriumVariable* x = Model_GetVariableByName(m, "x");
  VeloriumVariable* y = Model_GetVariableByName(m, "y");
  VeloriumLinearExpression* e = LinearExpression_Create();
  LinearExpression_AddTerm(e, x, 1.0);
  LinearExpression_AddTerm(e, y, -1.0);
  Variable_Release(x);
  Variable_Release(y);
  return e;
}

enum Addition { VARIABLE_AGAIN, ROW_AGAIN, OBJECT_AGAIN, GENERAL_LIKE_ROW, ADDITION_COUNT };
static const char* const addition_names[ADDITION_COUNT] = {
    "variable name given again", "row name given again", "constraint object given a row's name",
    "general constraint named like a row"};
/* Variables, rows and general constraints afterwards, and the name of what the call returned. */
static const int expected_counts[ADDITION_COUNT][3] = {{3, 1, 0}, {3, 2, 0}, {3, 2, 0}, {3, 1, 1}};
static const char* const expected_names[ADDITION_COUNT] = {"x", "c#1", "c#1", "c#1"};

/* Runs the addition; gives the name of what it returned ("" for nothing) and whether the
 * returned object is what the model holds under that name. */
static int add(VeloriumModel* m, enum Addition addition, char* name, size_t size) {
  int matches = 0;
  name[0] = '\0';
  if (addition == VARIABLE_AGAIN) {
    VeloriumVariable* var = Model_AddVariable(m, 0.0, 2.0, 0.0, VELORIUM_CONTINUOUS, "x");
    if (var == NULL) return 0;
    if (Variable_GetName(var)) snprintf(name, size, "%s", Variable_GetName(var));
    VeloriumVariable* held = Model_GetVariableByName(m, "x");
    matches = Variable_GetUpperBound(var) == 2.0 && Variable_GetUpperBound(held) == 2.0;
    Variable_SetUpperBound(var, 42.0); /* through the returned handle: the model's x changes */
    matches = matches && Variable_GetUpperBound(held) == 42.0;
    Variable_Release(held);
    Variable_Release(var);
    return matches;
  }
  if (addition == GENERAL_LIKE_ROW) {
    VeloriumVariable* x = Model_GetVariableByName(m, "x");
    VeloriumVariable* y = Model_GetVariableByName(m, "y");
    VeloriumLinearExpression* e = LinearExpression_Create();
    LinearExpression_AddTerm(e, x, 1.0);
    LinearExpression_AddConstant(e, 1.0);
    VeloriumGeneralExpression* tree = GeneralExpression_CreateFromLinear(e);
    VeloriumGeneralConstraint* gc = Model_AddGeneralConstraint(m, tree, y, "c");
    if (gc != NULL) {
      snprintf(name, size, "%s", GeneralConstraint_GetName(gc));
      VeloriumGeneralConstraint* held = Model_GetGeneralConstraint(m, 0);
      matches = held != NULL && strcmp(GeneralConstraint_GetName(held), name) == 0;
      if (held != NULL) GeneralConstraint_Release(held);
      GeneralConstraint_Release(gc);
    }
    GeneralExpression_Release(tree);
    LinearExpression_Release(e);
    Variable_Release(x);
    Variable_Release(y);
    return matches;
  }
  VeloriumLinearExpression* e = difference(m);
  VeloriumConstraint* row = NULL;
  if (addition == ROW_AGAIN) {
    row = Model_AddConstraintLinear1(m, e, VELORIUM_GREATER_EQUAL, 0.5, "c");
  } else {
    VeloriumConstraint* object = Constraint_CreateFromLinear(e, VELORIUM_GREATER_EQUAL, 0.5);
    row = Model_AddConstraint(m, object, "c");
    Constraint_Release(object);
  }
  if (row != NULL) {
    snprintf(name, size, "%s", Constraint_GetName(row));
    VeloriumConstraint* held = Model_GetConstraintByName(m, name);
    matches = held != NULL && Constraint_GetLowerBound(held) == 0.5 && Constraint_GetLowerBound(row) == 0.5;
    if (held != NULL) Constraint_Release(held);
    Constraint_Release(row);
  }
  LinearExpression_Release(e);
  return matches;
}

/* The model written to LP and read into a new one has the same counts and row names. */
static int survives_lp(VeloriumModel* m, const char* path) {
  Model_WriteLp(m, path);
  if (Model_GetErrorCode(m) != 0) return 0;
  VeloriumModel* again = Model_Create();
  Model_SetBoolParam(again, "log_to_console", 0);
  Model_ReadLp(again, path);
  int same = Model_GetErrorCode(again) == 0 && Model_GetVariablesCount(again) == Model_GetVariablesCount(m);
  for (int i = 0; same && i < Model_GetConstraintsCount(m); ++i) {
    VeloriumConstraint* row = Model_GetConstraint(m, i);
    VeloriumConstraint* read = Model_GetConstraintByName(again, Constraint_GetName(row));
    same = read != NULL && Model_GetErrorCode(again) == 0;
    if (read != NULL) Constraint_Release(read);
    Constraint_Release(row);
  }
  Model_Release(again);
  return same;
}

static void log_function_acting_on_its_model(const ScratchDir* dir) {
  char other_lp[600], written[600];
  snprintf(other_lp, sizeof other_lp, "%s/other.lp", dir->path);
  snprintf(written, sizeof written, "%s/model.lp", dir->path);
  FILE* other = fopen(other_lp, "w");
  if (!CHECK(other != NULL, "the other model's file is written")) return;
  fputs("Minimize\n obj: z\nSubject To\n r: z >= 1\nEnd\n", other);
  fclose(other);

  for (int addition = 0; addition < ADDITION_COUNT; ++addition) {
    for (int action = 0; action < ACTION_COUNT; ++action) {
      LogActor actor;
      memset(&actor, 0, sizeof actor);
      actor.action = (enum Action)action;
      actor.other_lp = other_lp;
      actor.code = 1;
      VeloriumModel* m = base_model(&actor);
      actor.model = m;
      Model_SetLogCallbackFn(m, act, &actor);
      char name[256];
      const int matches = add(m, (enum Addition)addition, name, sizeof name);
      const int code = Model_GetErrorCode(m);
      Model_SetLogCallbackFn(m, NULL, NULL);

      char what[256];
      snprintf(what, sizeof what, "%s, log function: %s", addition_names[addition], action_names[action]);
      const int refused = actor.lines > 0 && actor.code == -1 && strstr(actor.text, MID_CHANGE) != NULL;
      if (!CHECK(refused, what)) printf("  lines %d, code %d, text \"%s\"\n", actor.lines, actor.code, actor.text);
      CHECK(code == 0, what);
      CHECK(strcmp(name, expected_names[addition]) == 0 && matches, what);
      CHECK(Model_GetVariablesCount(m) == expected_counts[addition][0] &&
                Model_GetConstraintsCount(m) == expected_counts[addition][1] &&
                Model_GetGeneralConstraintsCount(m) == expected_counts[addition][2],
            what);
      CHECK(survives_lp(m, written), what);
      Variable_Release(actor.x);
      Constraint_Release(actor.c);
      Model_Release(m);
    }
  }
}

/* A line of an operation that changes nothing: the log function may use the model, on the
 * thread that logs. */
typedef struct {
  VeloriumModel* model;
  int count;
  int code;
  int lines;
} Reentry;

static void use_the_model(const char* line, void* user) {
  Reentry* reentry = user;
  if (line[0] == '\0' || reentry->lines++ > 0) return;
  VeloriumVariable* var = Model_AddVariable(reentry->model, 0.0, 1.0, 0.0, VELORIUM_CONTINUOUS, "from_the_log");
  reentry->code = Model_GetErrorCode(reentry->model);
  reentry->count = Model_GetVariablesCount(reentry->model);
  if (var != NULL) Variable_Release(var);
}

static void log_function_using_its_model_on_its_thread(void) {
  Reentry reentry = {Model_Create(), -1, 1, 0};
  Model_SetBoolParam(reentry.model, "log_to_console", 0);
  Model_SetLogCallbackFn(reentry.model, use_the_model, &reentry);
  Model_SetIntParam(reentry.model, "remote_timeout", 5); /* refused, with a log line */
  Model_SetLogCallbackFn(reentry.model, NULL, NULL);
  CHECK(reentry.lines > 0 && reentry.code == 0 && reentry.count == 1,
        "a log function adds to and reads its model while a line of another operation is delivered");
  Model_Release(reentry.model);
}

int main(void) {
  two_threads_on_one_model();
  two_models_on_two_threads();
  log_function_using_its_model_on_its_thread();
  log_function_replaced_from_another_thread();
  ScratchDir dir;
  if (CHECK(scratch_dir_make(&dir), "a scratch folder is made")) {
    log_function_acting_on_its_model(&dir);
    scratch_dir_remove(&dir);
  }
  return c_check_summary();
}
