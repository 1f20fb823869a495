/*
 * Checks the model's named, typed option interface: reads and changes by name through the
 * Get/Set*Param family, what each refused call stores as error code and text, what it logs through
 * a log callback, and how output_flag, log_file and the callback affect one another. A refused
 * read stores catalogue message 408 with the option name and returns a neutral value (0, false,
 * null or an empty copy). A refused change stores message 409, followed by the values the option
 * accepts when the name is a known option. Most tests share one fresh model from ModelFixture; the
 * typed matrix builds a new model for every cell so no cell's changes reach another.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/text/message_catalogue.hpp"
#include "core/text/number_text.hpp"
#include "model_test_support.hpp"
#include "support/scratch_dir.hpp"

namespace velorium::cpp_impl {
namespace {

using ModelParameters = ModelFixture;

// Names are matched with their letter case: "Threads" is no option while "threads" is, so both
// calls fail and the stored text is the catalogue template with [%s] filled by the name exactly as
// given.
TEST_F(ModelParameters, ParameterFailuresCarryTheRussianTexts) {
  EXPECT_STREQ(get_message(408), "Ошибка получения параметра [%s]");
  EXPECT_STREQ(get_message(409), "Ошибка изменения параметра [%s]");
  model->GetIntParam("Threads");
  EXPECT_STREQ(model->GetErrorText(), "Ошибка получения параметра [Threads]");
  model->SetIntParam("Threads", 2);
  EXPECT_STREQ(model->GetErrorText(), "Ошибка изменения параметра [Threads]");
}

TEST_F(ModelParameters, ReadingByNameAndType) {
  // threads starts at 0, and a successful read leaves no stored error.
  EXPECT_EQ(model->GetIntParam("threads"), 0);
  expect_ok(model);
  model->SetIntParam("threads", 4);
  expect_ok(model);
  EXPECT_EQ(model->GetIntParam("threads"), 4);
  // time_limit starts at the library's infinity and called_method at the text solve.
  EXPECT_EQ(model->GetDblParam("time_limit"), kVeloriumInf);
  EXPECT_STREQ(model->GetStringParam("called_method"), "solve");

  // Each refused read carries a description for the trace, the read with its neutral return
  // checked inside, and the name that must appear in message 408.
  struct Case {
    const char* what;
    std::function<void()> read;
    const char* name;
  };
  // A known option read in a type other than its own is refused rather than converted, even where
  // the value would fit: threads holds 4 here, yet GetBoolParam gives false and fails. A null name
  // is reported in the text as null.
  const std::vector<Case> refused = {
      {"unknown name", [&] { EXPECT_EQ(model->GetIntParam("Threads"), 0); }, "Threads"},
      {"bool read as int", [&] { EXPECT_EQ(model->GetIntParam("output_flag"), 0); }, "output_flag"},
      {"int read as double", [&] { EXPECT_EQ(model->GetDblParam("threads"), 0.0); }, "threads"},
      {"double read as text", [&] { EXPECT_EQ(model->GetStringParam("time_limit"), nullptr); }, "time_limit"},
      {"text read as bool", [&] { EXPECT_FALSE(model->GetBoolParam("log_file")); }, "log_file"},
      {"int of 4 read as bool", [&] { EXPECT_FALSE(model->GetBoolParam("threads")); }, "threads"},
      {"int read as a text copy", [&] { EXPECT_EQ(model->GetStringParamCopy("threads"), ""); }, "threads"},
      {"null name", [&] { EXPECT_EQ(model->GetIntParam(nullptr), 0); }, "null"},
      {"null name as text", [&] { EXPECT_EQ(model->GetStringParam(nullptr), nullptr); }, "null"},
  };
  // SCOPED_TRACE tags any failing expectation with the case's description, so a failure in this
  // shared loop shows which read misbehaved.
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    c.read();
    expect_failure(model, 408, c.name);
  }
  // After nine refused reads threads still holds 4, and this successful read clears the stored
  // error, so refusals change no value and leave no lasting error.
  EXPECT_EQ(model->GetIntParam("threads"), 4);
  expect_ok(model);
}

// Every typed read and change of the model against an option of every type: what it gives,
// the failure it stores, the one line it logs, and the option's value afterwards.
enum class ParamOp { GetBool, GetInt, GetDbl, GetString, GetStringCopy, SetBool, SetInt, SetDbl, SetString };

// One cell of the typed matrix; the test loop uses logged both as the expected reason and to
// choose between its success checks and its failure checks.
struct TypedOutcome {
  int logged;          // the catalogue message of the logged reason; 0 when the operation succeeds
  const char* result;  // a read: the value it gives (the neutral one when refused);
                       // a change: the option's value afterwards
};

// One operation tried against all four options; by_type is indexed like kTypedOptions, so position
// 1 always refers to threads.
struct TypedRow {
  ParamOp op;
  const char* what;
  // By option: the bool compute_iis, the int threads, the double time_limit, the text presolve.
  TypedOutcome by_type[4];
};

// This order fixes the meaning of every by_type index and of the matching entry in kTypedAllowed.
constexpr const char* kTypedOptions[4] = {"compute_iis", "threads", "time_limit", "presolve"};
// What a refused change of each says the option accepts, after the catalogue text.
constexpr const char* kTypedAllowed[4] = {" - allowed: true or false", " - allowed: integers from 0 to 2147483647",
                                          " - allowed: numbers from 0 to inf",
                                          " - allowed: \"off\", \"on\", \"strong\", \"weak\" (in any letter case)"};

// The value of option `index` of kTypedOptions, read in its own type.
std::string own_value(ModelImpl& model, int index) {
  const char* name = kTypedOptions[index];
  // Each case reads the option in its own type, so the read itself succeeds and only reports the
  // value left by an earlier operation; index 3 and any larger index reach the text read.
  switch (index) {
    case 0: return model.GetBoolParam(name) ? "true" : "false";
    case 1: return std::to_string(model.GetIntParam(name));
    // formatDoubleGeneral gives the text the table compares with, such as inf for the default
    // time_limit and 2.5 after a change.
    case 2: return formatDoubleGeneral(model.GetDblParam(name));
    default: return model.GetStringParam(name);
  }
}

// Runs `op` on option `name`; a read gives its value as text ("null" for a null text).
std::string run_typed(ModelImpl& model, ParamOp op, const char* name) {
  // Reads return their result as text so one table of strings can hold results of every type;
  // changes return an empty string, and the test reads the value back through own_value.
  switch (op) {
    case ParamOp::GetBool: return model.GetBoolParam(name) ? "true" : "false";
    case ParamOp::GetInt: return std::to_string(model.GetIntParam(name));
    case ParamOp::GetDbl: return formatDoubleGeneral(model.GetDblParam(name));
    case ParamOp::GetString: {
      const char* text = model.GetStringParam(name);
      // A refused text read gives a null pointer, turned into the word null here so it can be
      // compared.
      return text ? text : "null";
    }
    // The prefix keeps a refused copy, which is empty, from looking like no output at all: it
    // shows as copy: in the table.
    case ParamOp::GetStringCopy: return "copy:" + model.GetStringParamCopy(name);
    case ParamOp::SetBool: model.SetBoolParam(name, true); break;
    case ParamOp::SetInt: model.SetIntParam(name, 3); break;
    case ParamOp::SetDbl: model.SetDblParam(name, 2.5); break;
    // presolve accepts only its listed words, so it gets off; every other option gets the text 1,
    // which the table expects the bool, int and double options to accept as true, 1 and 1.
    case ParamOp::SetString: model.SetStringParam(name, name == std::string("presolve") ? "off" : "1"); break;
  }
  return {};
}

// Rows are operations and columns option types; each cell gives the catalogue message logged as
// the reason (0 for success) and either the read result or the option's value afterwards. Example:
// SetDblParam 2.5 on threads is refused, logs message 103, stores 409 followed by the integer
// range, and leaves threads at 0.
TEST(ModelParameterTypes, EveryTypedOperationAgainstEveryOptionType) {
  // The test builds its own models instead of using ModelFixture, so it first asserts that
  // get_or_create_kernel succeeds.
  ASSERT_TRUE(get_or_create_kernel());
  const std::vector<TypedRow> rows = {
      {ParamOp::GetBool, "GetBoolParam", {{0, "false"}, {107, "false"}, {108, "false"}, {105, "false"}}},
      {ParamOp::GetInt, "GetIntParam", {{106, "0"}, {0, "0"}, {108, "0"}, {105, "0"}}},
      {ParamOp::GetDbl, "GetDblParam", {{106, "0"}, {107, "0"}, {0, "inf"}, {105, "0"}}},
      {ParamOp::GetString, "GetStringParam", {{106, "null"}, {107, "null"}, {108, "null"}, {0, "on"}}},
      {ParamOp::GetStringCopy, "GetStringParamCopy", {{106, "copy:"}, {107, "copy:"}, {108, "copy:"}, {0, "copy:on"}}},
      // A bool and an int are one another's values (0 and 1); nothing else crosses types.
      {ParamOp::SetBool, "SetBoolParam true", {{0, "true"}, {0, "1"}, {101, "inf"}, {104, "on"}}},
      {ParamOp::SetInt, "SetIntParam 3", {{0, "true"}, {0, "3"}, {101, "inf"}, {104, "on"}}},
      {ParamOp::SetDbl, "SetDblParam 2.5", {{100, "false"}, {103, "0"}, {0, "2.5"}, {104, "on"}}},
      {ParamOp::SetString, "SetStringParam", {{0, "true"}, {0, "1"}, {0, "1"}, {0, "off"}}},
  };
  for (const TypedRow& row : rows) {
    for (int type = 0; type < 4; ++type) {
      const char* name = kTypedOptions[type];
      const TypedOutcome& want = row.by_type[type];
      SCOPED_TRACE(std::string(row.what) + " of " + name);
      // A fresh model per cell means a change made in one cell, such as threads set to 3, is never
      // the starting value of another.
      test::Owned<ModelImpl> model(new ModelImpl());
      CollectingCallback callback;
      model->SetLogCallback(&callback);
      // Lines are cleared after the callback is attached, so the count below covers only the
      // operation under test.
      callback.lines.clear();

      const std::string read = run_typed(*model, row.op, name);
      // Relies on ParamOp listing every read before SetBool; an operation added out of that order
      // would be classed wrongly.
      const bool is_read = row.op < ParamOp::SetBool;
      // On success nothing is stored and nothing is logged. On failure the code is -1, the stored
      // text is 408 for a read or 409 plus the option's allowed values for a change, and exactly
      // one line is logged: message 72 followed by the reason message, which differs from the
      // stored text.
      if (want.logged == 0) {
        EXPECT_EQ(model->GetErrorCode(), 0);
        EXPECT_STREQ(model->GetErrorText(), "");
        EXPECT_TRUE(callback.lines.empty()) << callback.all();
      } else {
        EXPECT_EQ(model->GetErrorCode(), -1);
        EXPECT_EQ(model->GetErrorText(), is_read ? velorium::test::catalogue_text(408, name)
                                                 : velorium::test::catalogue_text(409, name) + kTypedAllowed[type]);
        ASSERT_EQ(callback.lines.size(), 1u) << callback.all();
        const std::string reason = velorium::test::catalogue_text(want.logged, name);
        EXPECT_EQ(callback.lines[0], std::string(get_message(72)) + reason);
      }
      // Reads are judged by what they returned, changes by the option's own-typed value
      // afterwards, so a refused change must leave the default in place.
      EXPECT_EQ(is_read ? read : own_value(*model, type), want.result);
    }
  }
}

TEST_F(ModelParameters, ChangingByNameAndType) {
  // The bool output_flag takes the int 5 and reads back as true, so the int is not limited to 0
  // and 1.
  model->SetIntParam("output_flag", 5);
  expect_ok(model);
  EXPECT_TRUE(model->GetBoolParam("output_flag"));
  // Text given to an int option is parsed with the surrounding spaces ignored, so " 60 " reads
  // back as 60.
  model->SetStringParam("remote_timeout", " 60 ");
  expect_ok(model);
  EXPECT_EQ(model->GetIntParam("remote_timeout"), 60);
  // presolve takes its words in any letter case and keeps the text as given, as the final check
  // for OFF shows.
  model->SetStringParam("presolve", "OFF");
  expect_ok(model);
  model->SetDblParam("mip_rel_gap", 0.25);
  EXPECT_EQ(model->GetDblParam("mip_rel_gap"), 0.25);

  // A refused value says what the option accepts after the catalogue text; a name that is no
  // option, or a null, has nothing to add.
  struct Case {
    const char* what;
    std::function<void()> change;
    const char* name;
    // Empty where the catalogue text stands alone: for a name that is no option, and for a null
    // name or value.
    std::string allowed;
  };
  // All cases run in order on the same model; since each is refused, every later case still sees
  // the values set above, remote_timeout 60 and presolve OFF.
  const std::vector<Case> refused = {
      {"bool below an int range", [&] { model->SetBoolParam("remote_timeout", true); }, "remote_timeout",
       " - allowed: integers from 10 to 600"},
      {"int below its range", [&] { model->SetIntParam("remote_timeout", 5); }, "remote_timeout",
       " - allowed: integers from 10 to 600"},
      {"negative time limit", [&] { model->SetDblParam("time_limit", -1.0); }, "time_limit",
       " - allowed: numbers from 0 to inf"},
      {"fraction above its range", [&] { model->SetDblParam("mip_heuristic_effort", 1.5); }, "mip_heuristic_effort",
       " - allowed: numbers from 0 to 1"},
      {"double for an int", [&] { model->SetDblParam("threads", 2.0); }, "threads",
       " - allowed: integers from 0 to 2147483647"},
      {"text that is no number", [&] { model->SetStringParam("remote_timeout", "60s"); }, "remote_timeout",
       " - allowed: integers from 10 to 600"},
      {"text that is no bool", [&] { model->SetStringParam("output_flag", "maybe"); }, "output_flag",
       " - allowed: true or false"},
      {"value not allowed", [&] { model->SetStringParam("presolve", "medium"); }, "presolve",
       " - allowed: \"off\", \"on\", \"strong\", \"weak\" (in any letter case)"},
      {"int for any text", [&] { model->SetIntParam("temp_folder_path", 1); }, "temp_folder_path",
       " - allowed: any text"},
      {"unknown name", [&] { model->SetIntParam("no_such_option", 1); }, "no_such_option", ""},
      {"null name", [&] { model->SetBoolParam(nullptr, true); }, "null", ""},
      {"null name for a text", [&] { model->SetStringParam(nullptr, "1"); }, "null", ""},
      {"null value", [&] { model->SetStringParam("presolve", nullptr); }, "presolve", ""},
      {"null log file", [&] { model->SetStringParam("log_file", nullptr); }, "log_file", ""},
  };
  // Each refusal replaces the stored text, so only the latest error is checked after each call.
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    c.change();
    EXPECT_EQ(model->GetErrorCode(), -1);
    EXPECT_EQ(model->GetErrorText(), velorium::test::catalogue_text(409, c.name) + c.allowed);
  }
  // The values set before the refusals remain, so none of the refused changes, including the text
  // 60s and the null value for presolve, touched an option.
  EXPECT_EQ(model->GetIntParam("remote_timeout"), 60) << "a refused change leaves the option";
  EXPECT_EQ(model->GetDblParam("time_limit"), kVeloriumInf);
  EXPECT_STREQ(model->GetStringParam("presolve"), "OFF");
}

// With output off, attaching a callback turns output_flag on. A change to an unknown name is
// stored as a failure but not sent to the callback, while a refused value of a known option is
// sent, with the value written in fixed notation such as -1.000000.
TEST_F(ModelParameters, RefusalsAreLoggedToTheCallbackUnknownNamesAreNot) {
  CollectingCallback callback;
  model->SetBoolParam("output_flag", false);
  model->SetLogCallback(&callback);
  EXPECT_TRUE(model->GetBoolParam("output_flag")) << "a callback turns the output on";
  model->SetIntParam("no_such_option", 1);
  EXPECT_TRUE(callback.lines.empty());
  model->SetDblParam("time_limit", -1.0);
  ASSERT_EQ(callback.lines.size(), 1u);
  EXPECT_NE(callback.lines[0].find("time_limit"), std::string::npos);
  EXPECT_NE(callback.lines[0].find("-1.000000"), std::string::npos) << callback.lines[0];
  // Passing nullptr detaches the callback, so later refusals no longer reach it.
  model->SetLogCallback(nullptr);
  model->SetDblParam("time_limit", -2.0);
  EXPECT_EQ(callback.lines.size(), 1u) << "the callback is gone";
}

// Setting the callback, even to nullptr, sets output_flag from the other outputs: true when a log
// file is named or the console is on, false when neither is.
TEST_F(ModelParameters, OutputFlagAfterRemovingTheCallback) {
  CollectingCallback callback;
  model->SetBoolParam("log_to_console", false);
  model->SetLogCallback(&callback);
  model->SetLogCallback(nullptr);
  EXPECT_FALSE(model->GetBoolParam("output_flag")) << "no file, no console";

  test::ScratchDir dir;
  model->SetLogFile(dir.file("model.log").c_str());
  model->SetLogCallback(nullptr);
  EXPECT_TRUE(model->GetBoolParam("output_flag")) << "a log file is named";

  // The empty name closes the log file, so after output_flag is cleared only the console can turn
  // it back on.
  model->SetLogFile("");
  model->SetBoolParam("log_to_console", true);
  model->SetBoolParam("output_flag", false);
  model->SetLogCallback(nullptr);
  EXPECT_TRUE(model->GetBoolParam("output_flag")) << "the console is on";
}

// Naming a file through the log_file option opens it as SetLogFile does: a later refusal is
// written after the line already in the file, and the empty name closes the file and clears the
// option.
TEST_F(ModelParameters, LogFileThroughTheParameter) {
  test::ScratchDir dir;
  const std::string path = dir.write("model.log", "earlier line\n");
  model->SetBoolParam("log_to_console", false);
  model->SetStringParam("log_file", path.c_str());
  expect_ok(model);
  EXPECT_EQ(model->GetStringParam("log_file"), path);
  // This refused change is logged to the file opened above; the later find looks for it there.
  model->SetDblParam("time_limit", -1.0);
  model->SetLogFile("");
  expect_ok(model);
  EXPECT_STREQ(model->GetStringParam("log_file"), "");
  // The file is read only after SetLogFile("") has closed it.
  const std::string text = test::readFileBytes(path);
  // rfind from position 0 checks that the text starts with the earlier line, so opening kept the
  // content instead of truncating it.
  EXPECT_EQ(text.rfind("earlier line\n", 0), 0u) << "opened for appending";
  EXPECT_NE(text.find("time_limit"), std::string::npos) << text;

  // A null name is refused as a change of log_file with message 409, unlike the empty name, which
  // closes the file.
  model->SetLogFile(nullptr);
  expect_failure(model, 409, "log_file");
}

// A path that cannot be opened stores -1 and message 69 filled with the path, its line end
// removed, followed by the system's reason. The option still holds the name, and an empty name
// clears the error.
TEST_F(ModelParameters, ALogFileThatCannotBeOpenedIsAnErrorThatSaysWhy) {
  test::ScratchDir dir;
  const std::string missing = dir.file("no/such/dir/x.log");
  const std::string folder = dir.path().string();
  struct Case {
    const char* what;
    std::function<void()> open;
    std::string path;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"missing folder", [&] { model->SetLogFile(missing.c_str()); }, missing, "No such file or directory"},
      {"a folder", [&] { model->SetLogFile(folder.c_str()); }, folder, "Is a directory"},
      {"a folder through the option", [&] { model->SetStringParam("log_file", folder.c_str()); }, folder,
       "Is a directory"},
  };
  model->SetBoolParam("log_to_console", false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.open();
    EXPECT_EQ(model->GetErrorCode(), -1);
    std::string opening = velorium::test::catalogue_text(69, c.path.c_str());
    opening.pop_back();  // the catalogue's line end
    EXPECT_EQ(std::string(model->GetErrorText()), opening + ": " + c.reason);
    EXPECT_EQ(model->GetStringParam("log_file"), c.path) << "the option keeps the name";
    // Closing with an empty name between cases resets the error and the option, so each case
    // starts clear.
    model->SetLogFile("");
    expect_ok(model);
  }
}

}  // namespace
}  // namespace velorium::cpp_impl
