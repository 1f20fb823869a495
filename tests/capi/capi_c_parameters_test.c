/* Parameters and logging of a model from C: options of every type set and read by name, the
 * errors for unknown names, wrong types and rejected values, the log function and its
 * replacement, and the log file. */
#include <stdio.h>
#include <string.h>

#include "c_check.h"
#include "c_scratch_dir.h"
#include "velorium/velorium.h"

/* Sets one option of each type by name and reads it back in its own type. It also sets a bool from
   2 and an int from text. */
static void options_of_every_type_are_set_and_read(void) {
  VeloriumModel* model = Model_Create();

  Model_SetIntParam(model, "threads", 4);
  CHECK(Model_GetErrorCode(model) == 0 && Model_GetIntParam(model, "threads") == 4, "an int option");
  Model_SetDblParam(model, "time_limit", 12.5);
  CHECK(Model_GetErrorCode(model) == 0 && Model_GetDblParam(model, "time_limit") == 12.5,
        "a double option");
  Model_SetStringParam(model, "presolve", "off");
  CHECK_TEXT(Model_GetStringParam(model, "presolve"), "off", "a text option");
  /* 2 is neither 0 nor 1, yet it sets the option. */
  Model_SetBoolParam(model, "log_display_systime", 2);
  CHECK(Model_GetErrorCode(model) == 0 && Model_GetBoolParam(model, "log_display_systime") == 1,
        "any non-zero value sets a bool option, which then reads exactly 1");
  Model_SetBoolParam(model, "log_display_systime", 0);
  CHECK(Model_GetBoolParam(model, "log_display_systime") == 0, "and 0 clears it");
  /* The text "6" sets the int option threads, and the int read gives 6. */
  Model_SetStringParam(model, "threads", "6");
  CHECK(Model_GetErrorCode(model) == 0 && Model_GetIntParam(model, "threads") == 6,
        "a number option set from its text");
  Model_Release(model);
}

/* The model's error after one call; the text is copied, as the model's own text changes with
 * the next call. */
typedef struct {
  const char* what;
  int code;
  /* Holds 160 bytes. snprintf cuts a longer text and still ends it with a zero byte. */
  char text[160];
} Outcome;

/* Captures the code and the text right after a call, before the next call on the model changes
   them. */
static Outcome outcome_of(VeloriumModel* model, const char* what) {
  Outcome outcome;
  outcome.what = what;
  outcome.code = Model_GetErrorCode(model);
  snprintf(outcome.text, sizeof outcome.text, "%s", Model_GetErrorText(model));
  return outcome;
}

/* What a log function saw. */
typedef struct {
  int lines;
  char last[512];
} LogRecord;

/* The user pointer must be a LogRecord. Each call counts one line and keeps only the latest, cut
   to 511 bytes. */
static void record_line(const char* text, void* user) {
  LogRecord* record = (LogRecord*)user;
  ++record->lines;
  snprintf(record->last, sizeof record->last, "%s", text);
}

/* Every typed read and change against an option of every type. */
typedef enum { GET_BOOL, GET_INT, GET_DBL, GET_STRING, SET_BOOL, SET_INT, SET_DBL, SET_STRING } ParamOp;

typedef struct {
  int fails;          /* 408 for a read, 409 for a change, with one logged line */
  const char* value;  /* a read: what it gives; a change: the option afterwards */
} TypedOutcome;

typedef struct {
  ParamOp op;
  const char* what;
  TypedOutcome by_type[4]; /* the options below, in their order */
} TypedRow;

/* Index 0 is a bool option, 1 an int, 2 a double and 3 a text, matching own_value's switch and the
   by_type columns. */
static const char* const typed_options[4] = {"compute_iis", "threads", "time_limit", "presolve"};
/* What a refused change of each says the option accepts, after the catalogue text. */
static const char* const typed_allowed[4] = {
    " - allowed: true or false", " - allowed: integers from 0 to 2147483647", " - allowed: numbers from 0 to inf",
    " - allowed: \"off\", \"on\", \"strong\", \"weak\" (in any letter case)"};

/* Option `index` of typed_options read in its own type, as text. */
static void own_value(VeloriumModel* model, int index, char* out, size_t size) {
  /* Reads the option in the type its index stands for, so the effect of a change is seen without
     crossing types. */
  const char* name = typed_options[index];
  switch (index) {
    case 0: snprintf(out, size, "%d", Model_GetBoolParam(model, name)); break;
    case 1: snprintf(out, size, "%d", Model_GetIntParam(model, name)); break;
    case 2: snprintf(out, size, "%g", Model_GetDblParam(model, name)); break;
    default: snprintf(out, size, "%s", Model_GetStringParam(model, name)); break;
  }
}

/* Runs `op` on `name`; a read writes what it gives into `out`. */
static void run_typed(VeloriumModel* model, ParamOp op, const char* name, char* out, size_t size) {
  const char* text;
  /* A change writes nothing here, so out stays empty until own_value fills it. */
  out[0] = '\0';
  switch (op) {
    case GET_BOOL: snprintf(out, size, "%d", Model_GetBoolParam(model, name)); break;
    case GET_INT: snprintf(out, size, "%d", Model_GetIntParam(model, name)); break;
    case GET_DBL: snprintf(out, size, "%g", Model_GetDblParam(model, name)); break;
    case GET_STRING:
      text = Model_GetStringParam(model, name);
      /* A refused text read gives NULL, which is written as "(null)" so it can be compared with
         the table. */
      snprintf(out, size, "%s", text ? text : "(null)");
      break;
    case SET_BOOL: Model_SetBoolParam(model, name, 1); break;
    case SET_INT: Model_SetIntParam(model, name, 3); break;
    case SET_DBL: Model_SetDblParam(model, name, 2.5); break;
    /* presolve gets "off", one of its allowed words. The other options get "1", which the table
       expects each type to accept. */
    case SET_STRING: Model_SetStringParam(model, name, strcmp(name, "presolve") == 0 ? "off" : "1"); break;
  }
}

static void every_typed_operation_against_every_option_type(void) {
  /* Each row gives, for each option in typed_options order, whether the call fails and the value
     afterwards. For example, SET_DBL on threads fails and threads then reads 0, while the same
     call on time_limit succeeds and reads 2.5. */
  static const TypedRow rows[] = {
      {GET_BOOL, "Model_GetBoolParam", {{0, "0"}, {1, "0"}, {1, "0"}, {1, "0"}}},
      {GET_INT, "Model_GetIntParam", {{1, "0"}, {0, "0"}, {1, "0"}, {1, "0"}}},
      {GET_DBL, "Model_GetDblParam", {{1, "0"}, {1, "0"}, {0, "inf"}, {1, "0"}}},
      {GET_STRING, "Model_GetStringParam", {{1, "(null)"}, {1, "(null)"}, {1, "(null)"}, {0, "on"}}},
      /* A bool and an int are one another's values (0 and 1); nothing else crosses types. */
      {SET_BOOL, "Model_SetBoolParam 1", {{0, "1"}, {0, "1"}, {1, "inf"}, {1, "on"}}},
      {SET_INT, "Model_SetIntParam 3", {{0, "1"}, {0, "3"}, {1, "inf"}, {1, "on"}}},
      {SET_DBL, "Model_SetDblParam 2.5", {{1, "0"}, {1, "0"}, {0, "2.5"}, {1, "on"}}},
      {SET_STRING, "Model_SetStringParam", {{0, "1"}, {0, "1"}, {0, "1"}, {0, "off"}}},
  };
  size_t row;
  int type;
  for (row = 0; row < sizeof rows / sizeof rows[0]; ++row) {
    for (type = 0; type < 4; ++type) {
      const char* name = typed_options[type];
      const TypedOutcome* want = &rows[row].by_type[type];
      /* Relies on the enum order: the four reads come before the four changes. */
      const int is_read = rows[row].op <= GET_STRING;
      /* A fresh model for each cell, so no change carries over. The GET rows show the defaults: 0,
         0, inf and "on". */
      VeloriumModel* model = Model_Create();
      LogRecord log = {0, ""};
      char what[200];
      char failure[200];
      char value[200];
      /* The log function is installed before the call, so the one line that a failure logs is
         counted. */
      Model_SetLogCallbackFn(model, record_line, &log);
      run_typed(model, rows[row].op, name, value, sizeof value);
      snprintf(what, sizeof what, "%s of %s", rows[row].what, name);
      /* The expected text is the catalogue text, the option in brackets and, for a change only,
         what the option allows. For SET_DBL on threads it ends "[threads] - allowed: integers from
         0 to 2147483647". */
      if (want->fails) {
        snprintf(failure, sizeof failure, "%s [%s]%s",
                 is_read ? "Ошибка получения параметра" : "Ошибка изменения параметра", name,
                 is_read ? "" : typed_allowed[type]);
        CHECK(Model_GetErrorCode(model) == -1, what);
        CHECK_TEXT(Model_GetErrorText(model), failure, what);
        CHECK(log.lines == 1, what);
        CHECK_CONTAINS(log.last, name, what);
      } else {
        CHECK(Model_GetErrorCode(model) == 0 && log.lines == 0, what);
      }
      /* A change is judged by the option read back in its own type, which overwrites the empty
         out. */
      if (!is_read) own_value(model, type, value, sizeof value);
      CHECK_TEXT(value, want->value, what);
      Model_Release(model);
    }
  }
}

static void unknown_names_wrong_types_and_rejected_values_are_errors(void) {
  const char* read_error = "Ошибка получения параметра [no_such_option]";
  const char* change_error = "Ошибка изменения параметра [no_such_option]";
  VeloriumModel* model = Model_Create();
  char what[160];
  Outcome reads[4];
  Outcome changes[4];
  int i;

  /* Each read of an unknown name gives 0 or NULL, and outcome_of captures its error before the
     next read replaces it. */
  CHECK(Model_GetIntParam(model, "no_such_option") == 0, "an unknown int reads 0");
  reads[0] = outcome_of(model, "Model_GetIntParam");
  CHECK(Model_GetDblParam(model, "no_such_option") == 0.0, "an unknown double reads 0");
  reads[1] = outcome_of(model, "Model_GetDblParam");
  CHECK(Model_GetStringParam(model, "no_such_option") == NULL, "an unknown text reads null");
  reads[2] = outcome_of(model, "Model_GetStringParam");
  CHECK(Model_GetBoolParam(model, "no_such_option") == 0, "an unknown bool reads 0");
  reads[3] = outcome_of(model, "Model_GetBoolParam");
  for (i = 0; i < 4; ++i) {
    snprintf(what, sizeof what, "%s of an unknown name", reads[i].what);
    CHECK(reads[i].code == -1, what);
    CHECK_TEXT(reads[i].text, read_error, what);
  }
  /* The same four calls as changes. Their text has no "allowed" part, because the option is
     unknown. */
  Model_SetIntParam(model, "no_such_option", 1);
  changes[0] = outcome_of(model, "Model_SetIntParam");
  Model_SetDblParam(model, "no_such_option", 1.0);
  changes[1] = outcome_of(model, "Model_SetDblParam");
  Model_SetStringParam(model, "no_such_option", "1");
  changes[2] = outcome_of(model, "Model_SetStringParam");
  Model_SetBoolParam(model, "no_such_option", 1);
  changes[3] = outcome_of(model, "Model_SetBoolParam");
  for (i = 0; i < 4; ++i) {
    snprintf(what, sizeof what, "%s of an unknown name", changes[i].what);
    CHECK(changes[i].code == -1, what);
    CHECK_TEXT(changes[i].text, change_error, what);
  }

  Model_SetBoolParam(model, "log_to_console", 0); /* the rejected values below are logged */
  CHECK(Model_GetIntParam(model, "log_to_console") == 0 && Model_GetErrorCode(model) == -1,
        "reading a bool option as an int fails");
  CHECK_TEXT(Model_GetErrorText(model), "Ошибка получения параметра [log_to_console]", "with 408");
  /* A double is refused for an int option, even though 2.0 is a whole number. */
  Model_SetDblParam(model, "threads", 2.0);
  CHECK_TEXT(Model_GetErrorText(model), "Ошибка изменения параметра [threads] - allowed: integers from 0 to 2147483647",
             "setting an int option from a double fails with 409 and what the option accepts");
  /* 3 is a valid int for threads. The bool read of it then fails, since 3 is neither 0 nor 1. */
  Model_SetIntParam(model, "threads", 3);
  CHECK(Model_GetBoolParam(model, "threads") == 0 && Model_GetErrorCode(model) == -1,
        "an int option of 3 is no bool: the read fails and gives 0");
  CHECK_TEXT(Model_GetErrorText(model), "Ошибка получения параметра [threads]", "with 408");
  /* 9 is above the range 0 to 3. The text names that range, and the option keeps its value 0. */
  Model_SetIntParam(model, "velorium_debug_level", 9);
  CHECK_TEXT(Model_GetErrorText(model), "Ошибка изменения параметра [velorium_debug_level] - allowed: integers from 0 to 3",
             "a value above the option's range fails with 409 and the range");
  CHECK(Model_GetIntParam(model, "velorium_debug_level") == 0, "and the option keeps its value");
  /* "sometimes" is not one of the allowed words, so presolve stays "on". */
  Model_SetStringParam(model, "presolve", "sometimes");
  CHECK(Model_GetErrorCode(model) == -1, "a text outside the allowed ones fails");
  CHECK_TEXT(Model_GetStringParam(model, "presolve"), "on", "and the option keeps its value");
  Model_Release(model);
}


/* A logged option failure: the framework logs why the value was rejected. */
static void log_a_line(VeloriumModel* model) { Model_SetIntParam(model, "velorium_debug_level", 9); }

/* Checks that a model's log function receives only that model's lines, that a new function
   replaces the old one, and that NULL removes it. */
static void a_second_log_function_replaces_the_first(void) {
  VeloriumModel* model = Model_Create();
  VeloriumModel* neighbour = Model_Create();
  LogRecord first = {0, ""};
  LogRecord second = {0, ""};
  LogRecord neighbours = {0, ""};

  Model_SetLogCallbackFn(model, record_line, &first);
  /* neighbour has its own function and record, and its count must stay 0 while `model` logs. */
  Model_SetLogCallbackFn(neighbour, record_line, &neighbours);
  log_a_line(model);
  CHECK(first.lines > 0, "the function receives the model's log lines");
  CHECK_CONTAINS(first.last, "velorium_debug_level", "the line names the option");
  CHECK(neighbours.lines == 0, "with its own user pointer: another model's function gets nothing");

  /* Reset so that any line still reaching the first record after the swap would show in its count. */
  first.lines = 0;
  Model_SetLogCallbackFn(model, record_line, &second);
  log_a_line(model);
  CHECK(second.lines > 0, "the second function receives the lines");
  CHECK(first.lines == 0, "the first one no longer does");

  second.lines = 0;
  Model_SetBoolParam(model, "log_to_console", 0);
  Model_SetLogCallbackFn(model, NULL, NULL);
  log_a_line(model);
  CHECK(first.lines == 0 && second.lines == 0, "a null function removes the receiver");
  /* A second NULL on a model that has no function must not set an error. */
  Model_SetLogCallbackFn(model, NULL, NULL);
  CHECK(Model_GetErrorCode(model) == 0, "removing it twice is harmless");

  /* Released with its function installed: the model's adapter goes with it (a leak otherwise). */
  log_a_line(neighbour);
  CHECK(neighbours.lines > 0, "the other model's function still works");
  /* neighbour is released with its function still installed. */
  Model_Release(neighbour);
  Model_Release(model);
}

/* Points the log at a file in a scratch folder, logs one rejected option, closes the file and
   reads it back. */
static void the_log_file_receives_the_lines(void) {
  ScratchDir dir;
  char path[600];
  char content[4096];
  VeloriumModel* model = Model_Create();

  /* CHECK's result decides what happens next: without a folder, the model is released and the test
     ends. */
  if (!CHECK(scratch_dir_make(&dir), "a scratch folder")) {
    Model_Release(model);
    return;
  }
  scratch_dir_file(&dir, "model.log", path, sizeof path);
  Model_SetBoolParam(model, "log_to_console", 0);
  /* Setting the log_file option opens the file, and its path reads back as the option's value. */
  Model_SetStringParam(model, "log_file", path);
  CHECK(Model_GetErrorCode(model) == 0, "the log file option opens the file");
  CHECK_TEXT(Model_GetStringParam(model, "log_file"), path, "and reads back as its path");
  log_a_line(model);
  /* The empty path closes the file before it is read back, and the option then reads "". */
  Model_SetLogFile(model, "");
  CHECK_TEXT(Model_GetStringParam(model, "log_file"), "", "Model_SetLogFile with \"\" closes it");
  CHECK(scratch_dir_read_file(&dir, "model.log", content, sizeof content) > 0,
        "the file holds the log");
  /* log_a_line's failure wrote a line naming the option, which is looked for in the file. */
  CHECK_CONTAINS(content, "velorium_debug_level", "with the rejected option's line");

  Model_Release(model);
  scratch_dir_remove(&dir);
}

/* A log file that cannot be opened is an error that says why; the option keeps the name. */
static void a_log_file_that_cannot_be_opened_says_why(void) {
  /* The scratch folder is made first, because every case below builds its path inside it. */
  ScratchDir dir;
  if (!CHECK(scratch_dir_make(&dir), "a scratch folder")) return;
  char missing[600];
  /* A path under folders that do not exist, so opening it fails. */
  scratch_dir_file(&dir, "no/such/dir/x.log", missing, sizeof missing);
  const struct {
    const char* path;
    const char* reason;
    int through_option;
  } cases[] = {
      {missing, "No such file or directory", 0},
      {dir.path, "Is a directory", 0},
      {dir.path, "Is a directory", 1},
  };
  /* The folder path is tried twice: once through Model_SetLogFile and once through the log_file
     option. */
  for (size_t k = 0; k < sizeof cases / sizeof cases[0]; ++k) {
    VeloriumModel* model = Model_Create();
    Model_SetBoolParam(model, "log_to_console", 0);
    if (cases[k].through_option) {
      Model_SetStringParam(model, "log_file", cases[k].path);
    } else {
      Model_SetLogFile(model, cases[k].path);
    }
    /* The case's path serves as the check's message. */
    CHECK(Model_GetErrorCode(model) == -1, cases[k].path);
    CHECK_CONTAINS(Model_GetErrorText(model), cases[k].path, "the text names the file");
    CHECK_CONTAINS(Model_GetErrorText(model), cases[k].reason, "and says why");
    /* Even after a failed open, the option reads back the path it was given. */
    CHECK_TEXT(Model_GetStringParam(model, "log_file"), cases[k].path, "the option keeps the name");
    /* Clearing with "" succeeds, and the code is back to 0 after the failure. */
    Model_SetLogFile(model, "");
    CHECK(Model_GetErrorCode(model) == 0, "no log file afterwards is no failure");
    Model_Release(model);
  }
  scratch_dir_remove(&dir);
}

/* Runs the tests in turn; the count kept by c_check becomes the exit status through
   c_check_summary. */
int main(void) {
  options_of_every_type_are_set_and_read();
  unknown_names_wrong_types_and_rejected_values_are_errors();
  every_typed_operation_against_every_option_type();
  a_second_log_function_replaces_the_first();
  the_log_file_receives_the_lines();
  a_log_file_that_cannot_be_opened_says_why();
  return c_check_summary();
}
