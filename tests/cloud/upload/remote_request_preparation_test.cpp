// A model's remote solve turned into parameters and files, before anything is sent.
#include "cloud/upload/remote_request_preparation.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cloud/run/client_log.hpp"
#include "cloud/service/calculation_state.hpp"
#include "cloud/support/gunzip.hpp"
#include "cloud/support/process_limits.hpp"
#include "core/text/message_catalogue.hpp"
#include "model/object/model_impl.hpp"
#include "support/owned.hpp"
#include "support/scoped_env.hpp"
#include "support/scratch_dir.hpp"

namespace velorium::nimbrova {
namespace {

namespace fs = std::filesystem;
using cpp_impl::ModelImpl;

// Case is kept, and a trailing .mps or .lp in any case stays as the suffix; any other name gets
// .mps appended, and an empty name becomes temp.mps. Each slash, backslash, quote or control
// character becomes "_", so "../escape" gives ".._escape.mps" and no result holds a separator.
// ".." only gains the suffix, and non-ASCII letters pass unchanged.
TEST(RemoteModelFileName, KeepsCaseAddsMpsAndNeverLeadsOutOfTheFolder) {
  const std::pair<const char*, const char*> cases[] = {
      {"Plan", "Plan.mps"},           {"Plan.MPS", "Plan.MPS"},       {"plan.lp", "plan.lp"},
      {"Plan.Lp", "Plan.Lp"},         {"", "temp.mps"},               {"../escape", ".._escape.mps"},
      {"/home/u/x.lp", "_home_u_x.lp"}, {"a\"b", "a_b.mps"},          {"a\\b\tc\n", "a_b_c_.mps"},
      {"..", "...mps"},               {"план", "план.mps"},
  };
  for (const auto& [name, file] : cases) EXPECT_EQ(remote_model_file_name(name), file) << name;
}

// Gives each test a fresh model whose temporary folder is a scratch folder, so every file the
// preparation makes can be listed and goes away with the scratch folder.
class RemotePreparationTest : public ::testing::Test {
 protected:
  RemotePreparationTest() {
    // CreateModel returns the interface; the cast reaches ModelImpl members such as
    // remote_parameters and remote_solve_model.
    model_.reset(static_cast<ModelImpl*>(CreateModel()));
    model_->SetStringParam("temp_folder_path", dir_.path().string().c_str());
    model_->SetBoolParam("log_to_console", false);
  }
  // Clears the client log and its tap after each test. The start-value test sets a tap that
  // captures a local string by reference, and the tap would otherwise outlive that string.
  ~RemotePreparationTest() override {
    reset_client_log_for_testing();
    set_client_log_tap_for_testing(nullptr);
  }
  // Adds an integer variable with the given name; callers own the returned pointer and wrap it in
  // Owned.
  IVariable* add(const char* name) { return model_->AddVariable(0, 10, 1, variable_type::integer, name); }
  // The single private folder the preparation made in the temporary folder.
  fs::path private_folder() const {
    std::vector<fs::path> made;
    // rfind with position 0 tests whether the file name starts with the prefix.
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
      if (entry.path().filename().string().rfind("velorium-remote-", 0) == 0) made.push_back(entry.path());
    }
    // Exactly one folder is expected, because a request's folder goes away with the request. Loops
    // that keep a request alive remove its folder themselves before the next round.
    EXPECT_EQ(made.size(), 1u);
    return made.empty() ? fs::path() : made.front();
  }
  test::ScratchDir dir_;
  test::Owned<ModelImpl> model_;
};

TEST_F(RemotePreparationTest, OptionsBecomeTheRemoteParameters) {
  // The variable is set for this scope only; the second fill below runs with it unset.
  test::ScopedEnv proxy("VELORIUM_HTTP_PROXY", "http://proxy.example:3128");
  model_->SetObjectiveSense(objective_sense::maximize);
  model_->SetStringParam("log_file", dir_.file("model.log").c_str());
  // Fills the model's own parameter store, so p, bound once below, also shows the second fill.
  fill_remote_parameters(*model_, model_->remote_parameters());
  const RemoteParameters& p = model_->remote_parameters();
  EXPECT_EQ(p.string_params.at("solver"), "best");
  EXPECT_EQ(p.string_params.at("presolve"), "on");
  EXPECT_EQ(p.string_params.at("problem_type"), "max");
  EXPECT_EQ(p.string_params.at("http_proxy"), "http://proxy.example:3128");
  EXPECT_EQ(p.string_params.at("log_file"), dir_.file("model.log"));
  EXPECT_EQ(p.string_params.at("remote_solver_address"), kDefaultCalculationsAddress);
  EXPECT_EQ(p.int_params.at("remote_timeout"), 300);
  EXPECT_EQ(p.double_params.at("time_limit"), 1000000.0);  // the default, infinite
  EXPECT_EQ(p.double_params.at("gap"), 1e-4);
  EXPECT_EQ(p.double_params.at("abs_gap"), 1e-6);
  EXPECT_EQ(p.double_params.at("primal_feasibility_tolerance"), 1e-6);
  EXPECT_EQ(p.double_params.at("mip_feasibility_tolerance"), 1e-6);
  EXPECT_FALSE(p.bool_params.at("log_to_console"));

  // Options changed here replace their entries on the next fill.
  model_->SetStringParam("remote_solver_type", "salgo");
  model_->SetDblParam("time_limit", 90);
  model_->SetObjectiveSense(objective_sense::minimize);
  // nullopt unsets the variable; an unset variable does not remove the http_proxy entry an earlier
  // fill stored.
  test::ScopedEnv no_proxy("VELORIUM_HTTP_PROXY", std::nullopt);
  fill_remote_parameters(*model_, model_->remote_parameters());
  EXPECT_EQ(p.string_params.at("solver"), "salgo");
  EXPECT_EQ(p.double_params.at("time_limit"), 90.0);
  EXPECT_EQ(p.string_params.at("problem_type"), "min");
  EXPECT_EQ(p.string_params.at("http_proxy"), "http://proxy.example:3128");  // kept from before
}

TEST_F(RemotePreparationTest, TheFilesLiveInAPrivateFolderThatGoesWithTheClient) {
  test::Owned<IVariable> x(add("x"));
  model_->SetName("Plan");
  // A file of the model's name sits directly in the temporary folder. The model must be written
  // into the private folder instead, leaving this file untouched.
  dir_.write("Plan.mps", "someone else's file");
  // A start value makes the preparation write start.sol too.
  model_->AddMipStartValueByName("x", 0.0);
  {
    // The request owns the client and with it the private folder; the block ends the request's
    // life before the checks that follow it.
    RemoteRequest request = prepare_remote_request(model_->remote_solve_model(), "");
    ASSERT_NE(request.client, nullptr) << model_->GetErrorText();
    const fs::path folder = private_folder();
    struct stat status{};
    ASSERT_EQ(::stat(folder.c_str(), &status), 0);
    // Owner-only access: read, write and search for the user, nothing for group or others.
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    EXPECT_TRUE(fs::exists(folder / "Plan.mps"));
    // Compressed as it was written, for the upload.
    EXPECT_EQ(test::gunzip_one_member(test::readFileBytes((folder / "Plan.mps.gz").string())),
              test::readFileBytes((folder / "Plan.mps").string()));
    // start.sol layout: a version header, a blank line, a column count, then one name-value line
    // per start value.
    EXPECT_EQ(test::readFileBytes((folder / "start.sol").string()),
              "# Velorium Solution File Version 1.1\n\n# Columns  1\nx 0\n");
  }
  // With the request gone its private folder is gone too; the only entry left is the decoy file.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 1);
  EXPECT_EQ(test::readFileBytes(dir_.file("Plan.mps")), "someone else's file");
}

TEST_F(RemotePreparationTest, HostileModelNamesStayInsideThePrivateFolder) {
  test::Owned<IVariable> x(add("x"));
  // Each request is destroyed at the end of the loop body, taking its folder with it, so
  // private_folder sees one folder per round.
  for (const char* name : {"../escape", "/tmp/x.lp", "a\"b"}) {
    model_->SetName(name);
    RemoteRequest request = prepare_remote_request(model_->remote_solve_model(), "");
    ASSERT_NE(request.client, nullptr) << name << ": " << model_->GetErrorText();
    const fs::path folder = private_folder();
    std::set<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) files.insert(entry.path().filename().string());
    // Only the model file under its cleaned name and its compressed copy: with no start values
    // there is no start.sol.
    EXPECT_EQ(files, (std::set<std::string>{remote_model_file_name(name), remote_model_file_name(name) + ".gz"}))
        << name;
  }
  // Nothing reached the scratch folder's parent, where "../escape" would have led.
  EXPECT_FALSE(fs::exists(dir_.path().parent_path() / "escape.mps"));
  EXPECT_FALSE(fs::exists(dir_.path().parent_path() / "escape"));
}

TEST_F(RemotePreparationTest, StartValuesGoOutUnderTheWrittenNamesOrAreLeftOutWithAWarning) {
  test::Owned<IVariable> a(add("my var"));   // the writer must make it legal
  test::Owned<IVariable> b(add("2nd"));      // so too
  test::Owned<IVariable> c(add("plain"));
  model_->AddMipStartValueByName("my var", 1.5);
  model_->AddMipStartValueByName("2nd", 2.0);
  model_->AddMipStartValueByName("plain", 0.0);
  // Not a variable of the model: it is left out of start.sol and logged with its name in brackets.
  model_->AddMipStartValueByName("nobody", 7.0);
  std::string logged;
  // The tap receives all client log text, so the warning can be searched for.
  set_client_log_tap_for_testing([&](std::string_view text) { logged += text; });
  // Prepares with the given name-map path and returns start.sol's text and the written-to-model
  // table. The request, and with it the folder, ends on return, after the file has been read.
  const auto start_lines = [&](const std::string& map) {
    RemoteRequest request = prepare_remote_request(model_->remote_solve_model(), map);
    EXPECT_NE(request.client, nullptr) << model_->GetErrorText();
    const std::string text = test::readFileBytes((private_folder() / "start.sol").string());
    return std::make_pair(text, request.written_to_model);
  };
  {
    const auto [text, names] = start_lines("");
    // Three columns: the unknown name is not counted.
    EXPECT_NE(text.find("# Columns  3\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nmy_var 1.5\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n_2nd 2\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nplain 0\n"), std::string::npos) << text;
    // A space becomes "_" and a leading digit gains a "_" prefix. The table maps each changed name
    // back, and an unchanged name such as plain gets no entry.
    EXPECT_EQ(names.at("my_var"), "my var");
    EXPECT_EQ(names.at("_2nd"), "2nd");
    EXPECT_EQ(names.count("plain"), 0u);
  }
  // The log holds the catalogue message looked up here, and the unknown name appears in brackets.
  EXPECT_NE(logged.find(get_message(71)), std::string::npos);
  EXPECT_NE(logged.find("[nobody]"), std::string::npos) << logged;
  {
    // With a map path the preparation can write to, columns are written as x0, x1, x2 in the order
    // the variables were added. The table then maps every written name back, plain included.
    const auto [text, names] = start_lines(dir_.file("names.map"));
    EXPECT_NE(text.find("\nx0 1.5\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nx1 2\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nx2 0\n"), std::string::npos) << text;
    EXPECT_EQ(names.at("x0"), "my var");
    EXPECT_EQ(names.at("x2"), "plain");
  }
}

// Results come back under the model's own names only if the preparation knows every name the
// writer changed: an illegal name, which takes a suffix when its legal form is a legal name
// of the model (that one keeps it); names the model made unique itself, or one name shared by
// a column and a row, stay.
TEST_F(RemotePreparationTest, TheNamesTheWriterChangesAreToldAndNoOthers) {
  // Variables and rows are given by name; written_to_model is the exact table expected back.
  struct Case {
    const char* what;
    std::vector<const char*> variables;
    std::vector<const char*> rows;
    std::map<std::string, std::string> written_to_model;
  };
  const Case cases[] = {
      {"all distinct", {"a", "b"}, {"r1", "r2"}, {}},
      {"a column and a row share a name", {"a", "b"}, {"a", "b"}, {}},
      {"the model names a repeated row itself", {"a"}, {"r", "r"}, {}},
      {"a column's legal form clashes", {"my var", "my_var"}, {"r"}, {{"my_var#1", "my var"}}},
      {"a row's legal form clashes", {"a"}, {"r 1", "r_1"}, {{"r_1#1", "r 1"}}},
  };
  for (const Case& c : cases) {
    // A fresh model per case, set up as in the fixture, so names from earlier cases cannot clash.
    model_.reset(static_cast<ModelImpl*>(CreateModel()));
    model_->SetStringParam("temp_folder_path", dir_.path().string().c_str());
    model_->SetBoolParam("log_to_console", false);
    std::vector<test::Owned<IVariable>> variables;
    for (const char* name : c.variables) variables.emplace_back(add(name));
    for (const char* name : c.rows) {
      test::Owned<ILinearExpression> terms(CreateLinearExpression());
      // Each row is the first variable at most 5, under the case's name; only the names matter
      // here.
      terms->AddTerm(variables.front().get(), 1.0);
      test::Owned<IConstraint> row(model_->AddConstraintLinear1(terms.get(), constraint_sense::less_equal, 5.0, name));
      ASSERT_NE(row.get(), nullptr) << c.what << ": " << model_->GetErrorText();
    }
    const RemoteRequest request = prepare_remote_request(model_->remote_solve_model(), "");
    ASSERT_NE(request.client, nullptr) << c.what << ": " << model_->GetErrorText();
    // Copied into a std::map so the comparison does not depend on the table's own type or order.
    const std::map<std::string, std::string> told(request.written_to_model.begin(), request.written_to_model.end());
    EXPECT_EQ(told, c.written_to_model) << c.what;
    // The request is still alive here, so its folder is removed by hand to leave private_folder
    // one folder in the next round.
    fs::remove_all(private_folder());
  }
}

// Rows of one name (an LP ranged row read back) are told by the names they were written under,
// in store order: the writer's r and r#1, or beside a name map the generated names of their
// places in the written file (a removed row moves them); start values still go out under the
// map's names. Rows of names of their own need no such list. An indicator row whose variable
// was removed is left out of the file: it has no written name, also where it leaves the name it
// shares to one written row that keeps it.
TEST_F(RemotePreparationTest, RowsThatShareANameAreToldByTheNamesTheyWereWrittenUnder) {
  // Row c1 appears twice, once as an indicator row on binary z and once as a plain row; removing z
  // drops the indicator row from the file.
  static constexpr const char* kIndicatorOfSharedName =
      "Maximize\n obj: x + y\nSubject To\n c1: z = 1 -> x + y <= 3\n c1: x + 2 y <= 10\n c2: x <= 6\n"
      "Bounds\n x <= 8\n y <= 8\nBinaries\n z\nEnd\n";
  // Two constraints named r, so reading this file gives four rows: first, r, r and cap.
  const std::string lp = dir_.write("ranged.lp",
                                    "Minimize\n obj: x + y\nSubject To\n first: x >= 0\n r: x + y <= 4\n"
                                    " r: x + y >= 1\n cap: x <= 3\nEnd\n");
  const std::string map = dir_.file("names.map");
  const struct {
    const char* what;
    const char* lp;  // read in place of the ranged model
    bool first_removed;
    std::string map;
    std::vector<std::string> written_row_names;
    const char* removed_variable = nullptr;
  } cases[] = {
      {"own names", nullptr, false, "", {"first", "r", "r#1", "cap"}},
      {"own names, first removed", nullptr, true, "", {"r", "r#1", "cap"}},
      {"a name map", nullptr, false, map, {"c0", "c1", "c2", "c3"}},
      {"a name map, first removed", nullptr, true, map, {"c0", "c1", "c2"}},
      {"no name shared", "Minimize\n obj: x\nSubject To\n r: x + y <= 4\nEnd\n", false, map, {}},
      {"own names, a row of a shared name left out", kIndicatorOfSharedName, false, "", {"", "c1", "c2"}, "z"},
      {"a name map, a row of a shared name left out", kIndicatorOfSharedName, false, map, {"", "c0", "c1"}, "z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case reads its file into the same model; the expected lists show no row from an earlier
    // case left over.
    model_->ReadLp(c.lp ? dir_.write("plain.lp", c.lp).c_str() : lp.c_str());
    ASSERT_EQ(model_->GetErrorCode(), 0) << model_->GetErrorText();
    // Removing first shifts the generated names: under a map the two r rows become c0 and c1.
    if (c.first_removed) model_->RemoveConstr(test::Owned<IConstraint>(model_->GetConstraintByName("first")).get());
    // Removing z leaves its indicator row out of the file, so that row gets "" and the other c1
    // keeps c1 as its own name.
    if (c.removed_variable) model_->RemoveVar(test::Owned<IVariable>(model_->GetVariableByName(c.removed_variable)).get());
    // y is the second column, written as y with own names and as x1 under a map; start.sol must
    // show whichever applies.
    model_->AddMipStartValueByName("y", 2.0);
    const RemoteRequest request = prepare_remote_request(model_->remote_solve_model(), c.map);
    ASSERT_NE(request.client, nullptr) << model_->GetErrorText();
    // One entry per row in store order, and an empty list when no two rows share a name.
    EXPECT_EQ(request.written_row_names, c.written_row_names);
    const std::string start = test::readFileBytes((private_folder() / "start.sol").string());
    EXPECT_NE(start.find(c.map.empty() ? "\ny 2\n" : "\nx1 2\n"), std::string::npos) << start;
    fs::remove_all(private_folder());
  }
}

// Folder failures throw, while a name map that cannot be written is reported through the model's
// error state instead.
TEST_F(RemotePreparationTest, AFolderThatCannotBeMadeOrAModelThatCannotBeWrittenStopsThePreparation) {
  test::Owned<IVariable> x(add("x"));
  model_->SetStringParam("temp_folder_path", dir_.file("missing").c_str());
  // The temporary folder does not exist.
  EXPECT_THROW(prepare_remote_request(model_->remote_solve_model(), ""), std::runtime_error);
  // The temporary folder path names a regular file.
  model_->SetStringParam("temp_folder_path", dir_.write("a-file", "").c_str());
  EXPECT_THROW(prepare_remote_request(model_->remote_solve_model(), ""), std::runtime_error);

  model_->SetStringParam("temp_folder_path", dir_.path().string().c_str());
  // The map's folder does not exist: the result is no client and error code -1 on the model, with
  // no exception thrown.
  RemoteRequest request = prepare_remote_request(model_->remote_solve_model(), dir_.file("missing/names.map"));
  EXPECT_EQ(request.client, nullptr);
  EXPECT_EQ(model_->GetErrorCode(), -1);
}

TEST_F(RemotePreparationTest, AModelFileThatFailsMidwayStopsTheCompressingTooAndLeavesNothing) {
  constexpr std::int32_t kCount = 60000;  // a file of some megabytes
  const double lower = 0.0;
  const double upper = 1.0;
  const std::vector<double> objective(kCount, 1.0);
  const std::int32_t type = 0;
  // lower, upper and type are passed as one-element arrays with count 1; objective is passed with
  // all 60000 entries.
  model_->AddVariables(kCount, &lower, 1, &upper, 1, objective.data(), objective.size(), &type, 1);
  ASSERT_EQ(model_->GetErrorCode(), 0) << model_->GetErrorText();
  const double one = 1.0;
  // One row per variable, x_j <= 1, each with a single coefficient; j's address serves as the
  // one-entry index array.
  for (std::int32_t j = 0; j < kCount; ++j) model_->AddConstraintLinearSparse(&one, &j, 1, constraint_sense::less_equal, 1);
  // Counted before the preparation, so the check after the block shows that no thread the
  // preparation started is still running.
  const int threads_before = test::thread_count();
  {
    // Files may not grow past 1 MiB: the model file's writes fail part of the way through.
    const test::ScopedFileSizeLimit limit(1 << 20);
    const RemoteRequest request = prepare_remote_request(model_->remote_solve_model(), "");
    EXPECT_EQ(request.client, nullptr);
  }
  // The failure is on the model's error state, and the temporary folder is left empty, private
  // folder included.
  EXPECT_EQ(model_->GetErrorCode(), -1);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 0);
  EXPECT_LE(test::thread_count(), threads_before);
}

// Returns a copy of a string option's value. For an option that is not a string option, an unknown
// name or a null name, it returns an empty string and sets code -1. An unknown name also appears
// in the error text.
TEST(ModelStringParamCopy, CopiesTheTextOrStores408) {
  test::Owned<ModelImpl> model(static_cast<ModelImpl*>(CreateModel()));
  model->SetStringParam("presolve", "off");
  EXPECT_EQ(model->GetStringParamCopy("presolve"), "off");
  EXPECT_EQ(model->GetErrorCode(), 0);
  EXPECT_EQ(model->GetStringParamCopy("time_limit"), "");  // not a string option
  EXPECT_EQ(model->GetErrorCode(), -1);
  EXPECT_EQ(model->GetStringParamCopy("no_such_option"), "");
  EXPECT_NE(std::string(model->GetErrorText()).find("no_such_option"), std::string::npos);
  EXPECT_EQ(model->GetStringParamCopy(nullptr), "");
  EXPECT_EQ(model->GetErrorCode(), -1);
}

}  // namespace
}  // namespace velorium::nimbrova
