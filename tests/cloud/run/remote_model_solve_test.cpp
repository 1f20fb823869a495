// Models solved remotely end to end against the local service, through the object interface
// and the function interface.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <regex>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <boost/json/serialize.hpp>
#include <boost/json/string.hpp>

#include "cloud/run/client_log.hpp"
#include "cloud/support/recording_tls_server.hpp"
#include "cloud/support/service_fixture.hpp"
#include "cloud/upload/block_gzip.hpp"
#include "core/text/message_catalogue.hpp"
#include "core/text/text_utils.hpp"
#include "model/object/model_impl.hpp"
#include "support/collecting_log.hpp"
#include "support/owned.hpp"
#include "support/scoped_env.hpp"
#include "velorium/velorium.h"
#include "velorium/velorium.hpp"

namespace velorium {
namespace {

namespace json = boost::json;
namespace fs = std::filesystem;
using test::CollectingCallback;
using test::Owned;

// ca a + cb b.
Owned<ILinearExpression> sum_of(IVariable* a, double ca, IVariable* b, double cb) {
  Owned<ILinearExpression> sum(CreateLinearExpression());
  sum->AddTerm(a, ca);
  sum->AddTerm(b, cb);
  return sum;
}

class RemoteModelSolveTest : public test::ServiceTest {
 protected:
  Owned<IModel> new_model(const char* name) {
    Owned<IModel> model(CreateModel());
    model->SetName(name);
    model->SetBoolParam("log_to_console", false);
    model->SetStringParam("temp_folder_path", temp_.path().string().c_str());
    return model;
  }
  // max 3 "my var" + 2 "2x" + 5; "cap one": "my var" + "2x" <= 4; "range row": 1 <= "my var" +
  // 3 "2x" <= 6; 0 <= "my var" <= 3.5; "2x" integer >= 0. Optimum 16 at 3 and 1. Both names
  // must be made legal for the file.
  Owned<IModel> mip() {
    Owned<IModel> model = new_model("plan");
    Owned<IVariable> a(model->AddVariable(0, 3.5, 3, variable_type::continuous, "my var"));
    Owned<IVariable> b(model->AddVariable(0, kVeloriumInf, 2, variable_type::integer, "2x"));
    Owned<IConstraint>(model->AddConstraintLinear1(sum_of(a.get(), 1, b.get(), 1).get(), constraint_sense::less_equal,
                                                   4, "cap one"));
    Owned<IConstraint>(model->AddConstraintLinear2(sum_of(a.get(), 1, b.get(), 3).get(), 1, 6, "range row"));
    model->SetObjectiveSense(objective_sense::maximize);
    model->SetObjectiveOffset(5);
    return model;
  }
  // max 3 a + 2 b; c1: a + b <= 4; c2: a + 3 b <= 6. Optimum 12 at a = 4, b = 0; the dual of c1
  // is 3, of c2 0; the reduced cost of a is 0, of b 2 - 3 = -1.
  Owned<IModel> lp(const char* name = "lp") {
    Owned<IModel> model = new_model(name);
    Owned<IVariable> a(model->AddVariable(0, kVeloriumInf, 3, variable_type::continuous, "a"));
    Owned<IVariable> b(model->AddVariable(0, kVeloriumInf, 2, variable_type::continuous, "b"));
    Owned<IConstraint>(
        model->AddConstraintLinear1(sum_of(a.get(), 1, b.get(), 1).get(), constraint_sense::less_equal, 4, "c1"));
    Owned<IConstraint>(
        model->AddConstraintLinear1(sum_of(a.get(), 1, b.get(), 3).get(), constraint_sense::less_equal, 6, "c2"));
    model->SetObjectiveSense(objective_sense::maximize);
    return model;
  }
  // The remote solve of `model` whose first status poll answers "error" with `minor`.
  Owned<ISolveResult> solve_ending_in_error(IModel& model, const char* minor) const {
    service_->status_script({json::object{{"status", "error"}, {"minor", minor}}});
    Owned<ISolveResult> result(model.SolveRemote(""));
    service_->status_script({});
    return result;
  }
  // The service answers `endpoint` with `code` and `body` instead of its own reply.
  void scripted_reply(const char* endpoint, int code, const std::string& body) const {
    service_->faults({json::object{{"endpoint", endpoint}, {"action", "status"}, {"code", code}, {"body", body}}});
  }
  // What the client logged meanwhile.
  std::string capture_log() {
    logged_.clear();
    nimbrova::set_client_log_tap_for_testing([this](std::string_view text) { logged_ += text; });
    return logged_;
  }
  // Waits (real time, bounded) until the service has finished every calculation.
  void wait_until_solved() const {
    for (int k = 0; k < 300; ++k) {
      bool all = true;
      for (const json::value& calc : service_->calculations()) {
        const json::string& state = calc.at("state").as_string();
        all = all && (state == "done" || state == "error");
      }
      if (all) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    FAIL() << "the service did not finish";
  }
  test::ScratchDir temp_;
  std::string logged_;
};

const std::string kError = std::string(get_message(170)).substr(1);  // "Ошибка: "

// A calculation that ended without failing the query: `fail` with a text of why (code 0), and
// every value refused with `why`.
void expect_failed_with_note(ISolveResult& result, const char* note, const std::string& why) {
  EXPECT_EQ(result.GetSolveResult(), solve_result::fail);
  EXPECT_EQ(result.GetErrorCode(), 0);
  EXPECT_STREQ(result.GetErrorText(), note);
  EXPECT_EQ(result.GetVariableValueByName("a"), 0.0);
  EXPECT_EQ(result.GetErrorCode(), -1);
  EXPECT_EQ(std::string(result.GetErrorText()), "Результат не содержит решения: " + why);
}

// A port on 127.0.0.1 that answers every connection in plain HTTP, as a server without TLS
// would, and closes it.
class PlainHttpPort {
 public:
  PlainHttpPort() : listener_(test::listen_on_loopback(port_)), thread_([this] { serve(); }) {}
  ~PlainHttpPort() {
    stop_.store(true);
    thread_.join();
    if (listener_ >= 0) ::close(listener_);
  }
  std::uint16_t port() const { return port_; }

 private:
  void serve() {
    const std::string reply = "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    while (!stop_.load() && listener_ >= 0) {
      const int fd = test::accept_within(listener_, 20);
      if (fd < 0) continue;
      [[maybe_unused]] const ssize_t wrote = ::write(fd, reply.data(), reply.size());
      ::close(fd);
    }
  }

  std::uint16_t port_ = 0;
  int listener_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};
const std::string kHeading = "# Velorium Solution File Version 1.1\n\n";

// The failed result of a remote solve: no outcome, the reason as the text of GetSolveResult
// (beginning with `lead`), and no value from any getter.
void expect_failed(ISolveResult& result, const std::string& reason, const std::string& lead = kError) {
  EXPECT_EQ(result.GetSolveResult(), solve_result::fail);
  EXPECT_EQ(result.GetErrorCode(), -1);
  const std::string text = result.GetErrorText();
  EXPECT_NE(text.find(reason), std::string::npos) << text;
  EXPECT_TRUE(text.starts_with(lead)) << text;
  EXPECT_EQ(result.GetSolutionStatus(), solution_status::invalid_solution);
  EXPECT_TRUE(std::isnan(result.GetObjectiveFunctionValue()));
  EXPECT_EQ(result.GetVariableValueByName("a"), 0.0);
  EXPECT_EQ(result.GetErrorCode(), -1);
  EXPECT_EQ(std::string(result.GetErrorText()), "Результат не содержит решения: " + text);
  std::uint64_t count = 5;
  EXPECT_EQ(dynamic_cast<ISolveResultEx&>(result).GetValuesArray(&count), nullptr);
  EXPECT_EQ(count, 0u);
}

void expect_mip_solution(IModel& model, ISolveResult& result) {
  EXPECT_EQ(result.GetSolveResult(), solve_result::success) << result.GetErrorText();
  EXPECT_EQ(result.GetSolutionStatus(), solution_status::optimal);
  EXPECT_NEAR(result.GetObjectiveFunctionValue(), 16.0, 1e-9);
  EXPECT_NEAR(result.GetVariableValueByName("my var"), 3.0, 1e-9);
  EXPECT_NEAR(result.GetVariableValueByName("2x"), 1.0, 1e-9);
  Owned<IVariable> b(model.GetVariableByName("2x"));
  EXPECT_NEAR(result.GetVariableValue(b.get()), 1.0, 1e-9);
  std::uint64_t count = 0;
  const double* values = dynamic_cast<ISolveResultEx&>(result).GetValuesArray(&count);
  ASSERT_EQ(count, 2u);
  EXPECT_NEAR(values[0], 3.0, 1e-9);
  EXPECT_NEAR(values[1], 1.0, 1e-9);
}

TEST_F(RemoteModelSolveTest, AMipWhoseNamesTheWriterChangesComesBackUnderItsOwnNames) {
  Owned<IModel> model = mip();
  Owned<ISolveResult> result(model->SolveRemote(""));
  ASSERT_NE(result.get(), nullptr) << model->GetErrorText();
  expect_mip_solution(*model, *result);
  EXPECT_EQ(result->GetVariableValueByName("my_var"), 0.0);  // the written name is not the model's
  EXPECT_EQ(result->GetErrorCode(), -1);
  EXPECT_FALSE(std::string(model->GetCalcUID()).empty());
  EXPECT_TRUE(fs::is_empty(temp_.path()));  // the operation's folder went with it

  const std::string map = temp_.file("names.map");
  Owned<ISolveResult> mapped(model->SolveRemote(map.c_str()));
  ASSERT_NE(mapped.get(), nullptr) << model->GetErrorText();
  expect_mip_solution(*model, *mapped);
  EXPECT_TRUE(fs::exists(map));  // the caller's map stays
}

TEST_F(RemoteModelSolveTest, TheUploadBodyIsBuiltInTheOperationsFolderNeverTheSystemsTemporaryFolder) {
  test::ScratchDir system_temporary;
  const test::ScopedEnv tmpdir("TMPDIR", system_temporary.path().string());
  std::vector<std::string> at_upload;  // every file below the two folders while the model uploads
  nimbrova::set_client_log_tap_for_testing([&](std::string_view text) {
    if (text.find(get_message(176)) == std::string_view::npos || !at_upload.empty()) return;
    for (const fs::path& root : {system_temporary.path(), temp_.path()}) {
      for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) at_upload.push_back(fs::relative(entry.path(), temp_.path().parent_path()).string());
      }
    }
  });
  Owned<IModel> model = lp("upload");
  Owned<ISolveResult> result(model->SolveRemote(""));
  nimbrova::set_client_log_tap_for_testing(nullptr);
  ASSERT_NE(result.get(), nullptr) << model->GetErrorText();
  EXPECT_EQ(result->GetSolveResult(), solve_result::success);
  // The model file, its gzip member and the body, all in the operation's folder.
  ASSERT_EQ(at_upload.size(), 3u);
  const std::string operation = temp_.path().filename().string() + "/velorium-remote-";
  const std::regex body_name(".*/mltprt[0-9A-F]{32}tmp");
  for (const std::string& file : at_upload) EXPECT_EQ(file.rfind(operation, 0), 0u) << file;
  EXPECT_EQ(std::count_if(at_upload.begin(), at_upload.end(),
                          [&](const std::string& file) { return std::regex_match(file, body_name); }),
            1);
  EXPECT_TRUE(fs::is_empty(temp_.path()));
}

// The model another user plants in a folder of theirs: the caller's lp() with the objective
// max a + 5 b, whose optimum (10 at a = 0, b = 2) differs from the caller's (12 at 4 and 0).
const char* kPlantedMps =
    "NAME plan\nOBJSENSE\n    MAX\nROWS\n N obj\n L c1\n L c2\nCOLUMNS\n    a obj 1 c1 1\n    a c2 1\n"
    "    b obj 5 c1 1\n    b c2 3\nRHS\n    rhs c1 4 c2 6\nENDATA\n";

std::string gzip_of(const std::string& text) {
  std::string member;
  std::size_t offset = 0;
  nimbrova::write_gzip_member(
      [&](char* buffer, std::size_t capacity) {
        const std::size_t size = std::min(capacity, text.size() - offset);
        std::copy_n(text.data() + offset, size, buffer);
        offset += size;
        return size;
      },
      [&](const unsigned char* data, std::size_t size) { member.append(reinterpret_cast<const char*>(data), size); },
      1);
  return member;
}

TEST_F(RemoteModelSolveTest, AFolderSwappedDuringTheOperationNeitherGivesItsModelNorReceivesAFile) {
  // Another user whom temp_folder_path lets rename entries (mode 0777, no sticky bit) swaps the
  // operation's folder, once the calculation is created, for one of theirs holding a model of
  // their own under the operation's file names.
  fs::path operation;
  fs::path moved;
  std::map<std::string, std::string> planted;
  nimbrova::set_client_log_tap_for_testing([&](std::string_view text) {
    if (!operation.empty() || text != get_message(171)) return;
    for (const auto& entry : fs::directory_iterator(temp_.path())) operation = entry.path();
    moved = operation.string() + ".moved";
    fs::rename(operation, moved);
    fs::create_directory(operation);
    planted = {{"plan.mps", kPlantedMps}, {"plan.mps.gz", gzip_of(kPlantedMps)}};
    for (const auto& [name, bytes] : planted) temp_.write((operation.filename() / name).string(), bytes);
  });
  Owned<IModel> model = lp("plan");
  Owned<ISolveResult> result(model->SolveRemote(""));
  nimbrova::set_client_log_tap_for_testing(nullptr);
  ASSERT_FALSE(operation.empty()) << "the calculation was never created";
  ASSERT_NE(result.get(), nullptr) << model->GetErrorText();
  // The caller's model was uploaded and solved, read through the folder the operation made.
  EXPECT_EQ(result->GetSolveResult(), solve_result::success) << result->GetErrorText();
  EXPECT_NEAR(result->GetObjectiveFunctionValue(), 12.0, 1e-9);
  EXPECT_NEAR(result->GetVariableValueByName("a"), 4.0, 1e-9);
  // Nothing was added to the other folder, nothing taken from it, and it stays.
  std::map<std::string, std::string> found;
  for (const auto& entry : fs::directory_iterator(operation)) {
    found[entry.path().filename().string()] = test::readFileBytes(entry.path().string());
  }
  EXPECT_EQ(found, planted);
  // The operation's own files went, through the folder's descriptor.
  EXPECT_TRUE(fs::is_empty(moved));
}

TEST_F(RemoteModelSolveTest, AnLpGivesDualsAndReducedCostsByNameObjectAndArray) {
  Owned<IModel> model = lp();
  Owned<ISolveResult> result(model->SolveRemote(nullptr));
  ASSERT_NE(result.get(), nullptr) << model->GetErrorText();
  EXPECT_EQ(result->GetSolveResult(), solve_result::success);
  EXPECT_NEAR(result->GetObjectiveFunctionValue(), 12.0, 1e-9);
  EXPECT_NEAR(result->GetDualValueByName("c1"), 3.0, 1e-9);
  EXPECT_NEAR(result->GetDualValueByName("c2"), 0.0, 1e-9);
  Owned<IConstraint> c1(model->GetConstraintByName("c1"));
  EXPECT_NEAR(result->GetDualValue(c1.get()), 3.0, 1e-9);
  EXPECT_NEAR(result->GetReducedCostByName("b"), -1.0, 1e-9);
  Owned<IVariable> a(model->GetVariableByName("a"));
  EXPECT_NEAR(result->GetReducedCost(a.get()), 0.0, 1e-9);
  auto& arrays = dynamic_cast<ISolveResultEx&>(*result);
  std::uint64_t count = 0;
  const double* duals = arrays.GetDualValuesArray(&count);
  ASSERT_EQ(count, 2u);
  EXPECT_NEAR(duals[0], 3.0, 1e-9);
  const double* reduced = arrays.GetReducedCostsArray(&count);
  ASSERT_EQ(count, 2u);
  EXPECT_NEAR(reduced[1], -1.0, 1e-9);
  Owned<ILinearExpression> objective(model->GetObjective());
  EXPECT_NEAR(result->GetExpressionValueLinear(objective.get()), 12.0, 1e-9);
}

// An LP ranged row reads as two rows named r; the file written for the service names them
// apart, so each has its own dual value: the upper side (x + y <= 4) 2, the lower side 0. By
// object and in the arrays each row gets its own, with or without a name map, whether or not a
// removal moved the rows' positions before the solve; by name, r finds one of them. Optimum
// x = 3 (its bound binds: reduced cost 1), y = 1, objective 11.
TEST_F(RemoteModelSolveTest, TwoRowsOfOneNameGetEachItsOwnDualValueByObjectAndInTheArrays) {
  const std::string lp = temp_.write("ranged.lp",
                                     "Maximize\n obj: 3 x + 2 y\nSubject To\n first: x <= 10\n r: x + y <= 4\n"
                                     " r: x + y >= 1\n c2: x + 3 y <= 9\nBounds\n x <= 3\nEnd\n");
  for (const bool removed_first : {false, true}) {
    SCOPED_TRACE(removed_first ? "a name map, the first row removed: c2 moved to position 0" : "the model's names");
    Owned<IModel> model = new_model("ranged");
    model->ReadLp(lp.c_str());
    ASSERT_EQ(model->GetErrorCode(), 0) << model->GetErrorText();
    if (removed_first) model->RemoveConstr(Owned<IConstraint>(model->GetConstraintByName("first")).get());
    ASSERT_EQ(model->GetErrorCode(), 0) << model->GetErrorText();
    const std::string map = removed_first ? temp_.file("ranged.map") : std::string();
    Owned<ISolveResult> result(model->SolveRemote(map.c_str()));
    ASSERT_NE(result.get(), nullptr) << model->GetErrorText();
    ASSERT_EQ(result->GetSolveResult(), solve_result::success) << result->GetErrorText();
    EXPECT_NEAR(result->GetObjectiveFunctionValue(), 11.0, 1e-9);
    auto& arrays = dynamic_cast<ISolveResultEx&>(*result);
    std::uint64_t count = 0;
    const double* duals = arrays.GetDualValuesArray(&count);
    ASSERT_NE(duals, nullptr) << result->GetErrorText();
    ASSERT_EQ(count, static_cast<std::uint64_t>(model->GetConstraintsCount()));
    int sides = 0;
    for (int p = 0; p < model->GetConstraintsCount(); ++p) {
      Owned<IConstraint> row(model->GetConstraint(p));
      const double expected = std::string(row->GetName()) == "r" && row->GetUpperBound() == 4.0 ? 2.0 : 0.0;
      sides += std::string(row->GetName()) == "r" ? 1 : 0;
      EXPECT_NEAR(result->GetDualValue(row.get()), expected, 1e-9) << row->GetName() << " at " << p;
      EXPECT_EQ(result->GetErrorCode(), 0) << result->GetErrorText();
      EXPECT_NEAR(duals[p], expected, 1e-9) << row->GetName() << " at " << p;
    }
    EXPECT_EQ(sides, 2);
    const double by_name = result->GetDualValueByName("r");
    EXPECT_TRUE(std::abs(by_name - 2.0) < 1e-9 || std::abs(by_name) < 1e-9) << by_name;
    const double* values = arrays.GetValuesArray(&count);
    ASSERT_EQ(count, 2u);
    const double* reduced_costs = arrays.GetReducedCostsArray(&count);
    ASSERT_EQ(count, 2u);
    for (const auto& [name, value, reduced_cost] : {std::tuple{"x", 3.0, 1.0}, std::tuple{"y", 1.0, 0.0}}) {
      Owned<IVariable> variable(model->GetVariableByName(name));
      EXPECT_NEAR(result->GetVariableValue(variable.get()), value, 1e-9) << name;
      EXPECT_NEAR(result->GetReducedCost(variable.get()), reduced_cost, 1e-9) << name;
      const std::size_t position = name == std::string("x") ? 0 : 1;
      EXPECT_NEAR(values[position], value, 1e-9) << name;
      EXPECT_NEAR(reduced_costs[position], reduced_cost, 1e-9) << name;
    }
  }
}

// A writer may leave out zero entries (its count of columns still counting them) and end a
// line with blanks, the heading's too: every such result is the solution, with 0 for each
// member a section leaves out, by name, by object and in the arrays; the values read in order
// (no reduced costs) and by name (the reduced costs list other columns).
TEST_F(RemoteModelSolveTest, AResultWithoutItsZerosOrWithBlanksAfterItsHeadingIsTheSolution) {
  const std::string heading = "# Velorium Solution File Version 1.1";
  const std::string figures = "\n\n# Objective Value  12\n\n";
  const struct {
    const char* title;
    std::string text;
    bool reduced_costs;
  } cases[] = {
      {"zeros left out, read in order", heading + figures + "# Dual Solution\nc1 3\n# Columns  2\na 4\n", false},
      {"zeros left out, read by name",
       heading + figures + "# Dual Solution\nc1 3\n\n# Reduced Costs\nb -1\n# Columns  2\na 4\n", true},
      {"every entry, blanks after the heading",
       heading + " \t" + figures + "# Dual Solution\nc1 3\nc2 0\n\n# Reduced Costs\na 0\nb -1\n# Columns  2\na 4\nb 0\n",
       true},
      {"no value at all but the count", heading + figures + "# Dual Solution\n# Columns  2\n", false},
      {"a tab after the count, CR LF", heading + figures + "# Dual Solution\r\nc1 3\r\n# Columns  2\t\r\na 4\r\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    scripted_reply("result", 200, c.text);
    Owned<IModel> model = lp();
    Owned<ISolveResult> result(model->SolveRemote(""));
    ASSERT_NE(result.get(), nullptr) << model->GetErrorText();
    ASSERT_EQ(result->GetSolveResult(), solve_result::success) << result->GetErrorText();
    const bool values = c.text.find("a 4") != std::string::npos;
    const double a_value = values ? 4.0 : 0.0;
    const double c1_dual = values ? 3.0 : 0.0;
    Owned<IVariable> b(model->GetVariableByName("b"));
    Owned<IConstraint> c2(model->GetConstraintByName("c2"));
    EXPECT_EQ(result->GetVariableValueByName("a"), a_value);
    EXPECT_EQ(result->GetVariableValue(b.get()), 0.0);
    EXPECT_EQ(result->GetErrorCode(), 0) << result->GetErrorText();
    EXPECT_EQ(result->GetDualValueByName("c1"), c1_dual);
    EXPECT_EQ(result->GetDualValue(c2.get()), 0.0);
    EXPECT_EQ(result->GetErrorCode(), 0) << result->GetErrorText();
    auto& arrays = dynamic_cast<ISolveResultEx&>(*result);
    const auto array = [&](const double* (ISolveResultEx::*get)(std::uint64_t*)) {
      std::uint64_t count = 0;
      const double* numbers = (arrays.*get)(&count);
      return numbers ? std::vector<double>(numbers, numbers + count) : std::vector<double>{99.0};
    };
    EXPECT_EQ(array(&ISolveResultEx::GetValuesArray), (std::vector<double>{a_value, 0.0}));
    EXPECT_EQ(array(&ISolveResultEx::GetDualValuesArray), (std::vector<double>{c1_dual, 0.0}));
    if (c.reduced_costs) {
      EXPECT_EQ(result->GetReducedCostByName("a"), 0.0);
      EXPECT_EQ(result->GetReducedCost(b.get()), -1.0);
      EXPECT_EQ(array(&ISolveResultEx::GetReducedCostsArray), (std::vector<double>{0.0, -1.0}));
    }
    Owned<ILinearExpression> objective(model->GetObjective());
    EXPECT_EQ(result->GetExpressionValueLinear(objective.get()), 3.0 * a_value);
  }
}

// max x + 3 y; c1: z = 1 -> x + y <= 3; c2: x + y <= 10; "y cap": y <= 6; x, y <= 8; z binary;
// g: w = sqrt(z), then z removed. The indicator row and the general constraint of the removed z
// are left out of the upload, each with a warning in the model's log; the row is never sent as
// the plain row x + y <= 3 (optimum 9): the optimum is 22 at x = 4, y = 6, and every other row
// keeps its own dual (c2 1, "y cap" 2, written "y_cap") by name, object and array position,
// synchronously with or without a name map, and asynchronously.
TEST_F(RemoteModelSolveTest, MembersOfARemovedVariableAreLeftOutOfTheUploadWithAWarning) {
  const std::string lp = temp_.write("indicator.lp",
                                     "Maximize\n obj: x + 3 y\nSubject To\n c1: z = 1 -> x + y <= 3\n"
                                     " c2: x + y <= 10\n c3: y <= 6\nBounds\n x <= 8\n y <= 8\n w free\nBinaries\n z\n"
                                     "General Constraints\n g : w = NL : ( SQRT , -1 , -1 ) ( VARIABLE , z , 0 )\nEnd\n");
  Owned<IModel> model = new_model("indicator");
  model->ReadLp(lp.c_str());
  ASSERT_EQ(model->GetErrorCode(), 0) << model->GetErrorText();
  fs::remove(lp);
  Owned<IConstraint>(model->GetConstraintByName("c3"))->SetName("y cap");
  Owned<IVariable> z(model->GetVariableByName("z"));
  model->RemoveVar(z.get());
  ASSERT_EQ(model->GetErrorCode(), 0) << model->GetErrorText();
  CollectingCallback log;
  model->SetLogCallback(&log);
  // The warnings, then, when the writer names the rows, its renaming of "y cap".
  const std::string warning =
      std::string(get_message(71)) + "Ограничение [c1] не передано в модель: его индикаторная переменная удалена\n";
  const std::string general_warning =
      std::string(get_message(71)) + "Общее ограничение [g] не передано в модель: его переменная удалена\n";
  const std::string renamed = std::string(get_message(497)) + "[y cap] в [y_cap]\n";
  const auto expect_solution = [&](ISolveResult& result) {
    EXPECT_EQ(result.GetSolveResult(), solve_result::success) << result.GetErrorText();
    EXPECT_NEAR(result.GetObjectiveFunctionValue(), 22.0, 1e-9);
    EXPECT_NEAR(result.GetVariableValueByName("x"), 4.0, 1e-9);
    EXPECT_NEAR(result.GetDualValueByName("c1"), 0.0, 1e-9);
    EXPECT_NEAR(result.GetDualValueByName("c2"), 1.0, 1e-9);
    EXPECT_NEAR(result.GetDualValueByName("y cap"), 2.0, 1e-9);
    EXPECT_EQ(result.GetErrorCode(), 0) << result.GetErrorText();
  };
  for (const std::string map : {std::string(), temp_.file("indicator.map")}) {
    SCOPED_TRACE(map.empty() ? "no name map" : "a name map");
    log.lines.clear();
    Owned<ISolveResult> result(model->SolveRemote(map.c_str()));
    ASSERT_NE(result.get(), nullptr) << model->GetErrorText();
    const std::vector<std::string> expected =
        map.empty() ? std::vector<std::string>{warning, general_warning, renamed}
                    : std::vector<std::string>{warning, general_warning};
    EXPECT_EQ(log.lines, expected);
    expect_solution(*result);
    Owned<IConstraint> c1(model->GetConstraintByName("c1"));
    Owned<IConstraint> cap(model->GetConstraintByName("y cap"));
    EXPECT_NEAR(result->GetDualValue(cap.get()), 2.0, 1e-9);
    EXPECT_NEAR(result->GetDualValue(c1.get()), 0.0, 1e-9);
    std::uint64_t count = 0;
    const double* duals = dynamic_cast<ISolveResultEx&>(*result).GetDualValuesArray(&count);
    ASSERT_NE(duals, nullptr) << result->GetErrorText();
    ASSERT_EQ(count, 3u);
    EXPECT_NEAR(duals[2], 2.0, 1e-9);
    for (std::uint64_t k = 0; k < count; ++k) {
      Owned<IConstraint> row(model->GetConstraint(static_cast<int>(k)));
      EXPECT_NEAR(duals[k], result->GetDualValueByName(row->GetName()), 1e-12) << row->GetName();
    }
  }
  log.lines.clear();
  model->SolveRemoteAsync(nullptr);
  ASSERT_EQ(model->GetErrorCode(), 0) << model->GetErrorText();
  EXPECT_EQ(log.lines, (std::vector<std::string>{warning, general_warning, renamed}));
  model->SetLogCallback(nullptr);
  wait_until_solved();
  // Fetched without the model, the result holds what the upload held: no c1, the written names.
  Owned<ISolveResult> fetched(CreateSolveResult(model->GetCalcUID(), ""));
  ASSERT_NE(fetched.get(), nullptr);
  EXPECT_EQ(fetched->GetSolveResult(), solve_result::success) << fetched->GetErrorText();
  EXPECT_NEAR(fetched->GetObjectiveFunctionValue(), 22.0, 1e-9);
  EXPECT_NEAR(fetched->GetDualValueByName("y_cap"), 2.0, 1e-9);
  EXPECT_NEAR(fetched->GetDualValueByName("c2"), 1.0, 1e-9);
  EXPECT_EQ(fetched->GetErrorCode(), 0) << fetched->GetErrorText();
  fetched->GetDualValueByName("c1");
  EXPECT_EQ(fetched->GetErrorCode(), -1) << "the upload held no row c1";
  EXPECT_EQ(model->GetConstraintsCount(), 3);
  EXPECT_EQ(model->GetGeneralConstraintsCount(), 1);
}

// max x + y; c1: z = 1 -> x + y <= 3; c1: x + 2 y <= 10; c2: x <= 6; x, y <= 8; z binary; then z
// removed. The file keeps the later c1 and leaves out the indicator row, so its names are all
// the model's: the row left out still has no part in the solve. Optimum 8 at x = 6, y = 2; the
// kept c1's dual is 0.5, c2's 0.5, the row left out's 0, by object, by position and in the
// array, with or without a name map; by name, c1 finds the kept row, as the model's look-up does.
TEST_F(RemoteModelSolveTest, AnIndicatorRowLeftOutKeepsDualZeroWhereAKeptRowSharesItsName) {
  const std::string lp = temp_.write("shared.lp",
                                     "Maximize\n obj: x + y\nSubject To\n c1: z = 1 -> x + y <= 3\n"
                                     " c1: x + 2 y <= 10\n c2: x <= 6\nBounds\n x <= 8\n y <= 8\nBinaries\n z\nEnd\n");
  for (const std::string map : {std::string(), temp_.file("shared.map")}) {
    SCOPED_TRACE(map.empty() ? "no name map" : "a name map");
    Owned<IModel> model = new_model("shared");
    model->ReadLp(lp.c_str());
    ASSERT_EQ(model->GetErrorCode(), 0) << model->GetErrorText();
    model->RemoveVar(Owned<IVariable>(model->GetVariableByName("z")).get());
    ASSERT_EQ(model->GetErrorCode(), 0) << model->GetErrorText();
    Owned<ISolveResult> result(model->SolveRemote(map.c_str()));
    ASSERT_NE(result.get(), nullptr) << model->GetErrorText();
    ASSERT_EQ(result->GetSolveResult(), solve_result::success) << result->GetErrorText();
    EXPECT_NEAR(result->GetObjectiveFunctionValue(), 8.0, 1e-9);
    std::uint64_t count = 0;
    const double* duals = dynamic_cast<ISolveResultEx&>(*result).GetDualValuesArray(&count);
    ASSERT_NE(duals, nullptr) << result->GetErrorText();
    ASSERT_EQ(count, 3u);
    int left_out = 0;
    for (int p = 0; p < 3; ++p) {
      Owned<IConstraint> row(model->GetConstraint(p));
      const bool indicator = row->GetUpperBound() == 3.0;
      left_out += indicator ? 1 : 0;
      const double expected = indicator ? 0.0 : 0.5;
      EXPECT_NEAR(result->GetDualValue(row.get()), expected, 1e-9) << row->GetName() << " at " << p;
      EXPECT_NEAR(duals[p], expected, 1e-9) << row->GetName() << " at " << p;
    }
    EXPECT_EQ(left_out, 1);
    Owned<IConstraint> found(model->GetConstraintByName("c1"));
    EXPECT_EQ(found->GetUpperBound(), 10.0);
    EXPECT_NEAR(result->GetDualValueByName("c1"), 0.5, 1e-9);
    EXPECT_NEAR(result->GetDualValueByName("c2"), 0.5, 1e-9);
    EXPECT_EQ(result->GetErrorCode(), 0) << result->GetErrorText();
  }
}

TEST_F(RemoteModelSolveTest, StartValuesArriveUnderTheUploadedNames) {
  for (const std::string map : {std::string(), temp_.file("start.map")}) {
    Owned<IModel> model = mip();
    model->AddMipStartValueByName("my var", 3.0);
    model->AddMipStartValueByName("2x", 1.0);
    Owned<ISolveResult> result(model->SolveRemote(map.c_str()));
    ASSERT_NE(result.get(), nullptr) << model->GetErrorText();
    const char* log = model->GetRemoteSolveLog(model->GetCalcUID());
    ASSERT_NE(log, nullptr) << model->GetErrorText();
    EXPECT_NE(std::string(log).find("Start values: 2 read, 2 of them name columns"), std::string::npos) << log;
    const json::value calculation = service_->calculations().back();
    EXPECT_EQ(calculation.at("uploads").at(0).at("filename").as_string(), "start.sol");
    EXPECT_EQ(calculation.at("uploads").at(1).at("filename").as_string(), "plan.mps.gz");
  }
}

// The asynchronous solve writes the name map it is given, as the synchronous one does, and a
// result fetched with that map names every member back, those the writer renamed included.
TEST_F(RemoteModelSolveTest, AnAsynchronousSolveWritesItsNameMapForTheFetch) {
  Owned<IModel> model = mip();
  const std::string map = temp_.file("later.map");
  model->SolveRemoteAsync(map.c_str());
  ASSERT_EQ(model->GetErrorCode(), 0) << model->GetErrorText();
  ASSERT_TRUE(fs::exists(map));
  const std::string uid = model->GetCalcUID();
  wait_until_solved();
  Owned<ISolveResult> result(CreateSolveResult(uid.c_str(), map.c_str()));
  EXPECT_EQ(result->GetSolveResult(), solve_result::success) << result->GetErrorText();
  EXPECT_NEAR(result->GetVariableValueByName("my var"), 3.0, 1e-9);
  Owned<IVariable> b(model->GetVariableByName("2x"));
  EXPECT_NEAR(result->GetVariableValue(b.get()), 1.0, 1e-9);
  EXPECT_EQ(result->GetErrorCode(), 0);
}

TEST_F(RemoteModelSolveTest, AnAsynchronousSolveIsFetchedLaterByItsIdentifier) {
  Owned<IModel> model = lp("later");
  model->SolveRemoteAsync(nullptr);
  ASSERT_EQ(model->GetErrorCode(), 0) << model->GetErrorText();
  const std::string uid = model->GetCalcUID();
  ASSERT_FALSE(uid.empty());
  wait_until_solved();
  Owned<ISolveResult> result(CreateSolveResult(uid.c_str(), ""));
  ASSERT_NE(result.get(), nullptr);
  EXPECT_EQ(result->GetSolveResult(), solve_result::success) << result->GetErrorText();
  EXPECT_NEAR(result->GetObjectiveFunctionValue(), 12.0, 1e-9);
  EXPECT_NEAR(result->GetVariableValueByName("a"), 4.0, 1e-9);
  EXPECT_EQ(dynamic_cast<ISolveResultEx&>(*result).GetValuesArray(nullptr), nullptr);  // no model

  const std::string map = temp_.write("renames.map", "alpha a\nbeta b\n");
  Owned<ISolveResult> renamed(CreateSolveResult(uid.c_str(), map.c_str()));
  EXPECT_NEAR(renamed->GetVariableValueByName("alpha"), 4.0, 1e-9);
  EXPECT_EQ(renamed->GetVariableValueByName("a"), 0.0);
  EXPECT_EQ(renamed->GetErrorCode(), -1);

  const char* log = model->GetRemoteSolveLog(uid.c_str());
  ASSERT_NE(log, nullptr) << model->GetErrorText();
  EXPECT_NE(std::string(log).find(uid), std::string::npos) << log;
}

// A calculation's log may hold NUL bytes: fetched by its identifier it comes back whole, its
// length from the matrix face and from the function interface alike, though as a C string it
// ends at the first NUL. A failed fetch gives no length, and the text before stays where it was.
TEST_F(RemoteModelSolveTest, ALogHoldingNulBytesComesBackWholeWithItsLength) {
  using namespace std::string_literals;
  const json::array pieces{"line 1 before a NUL: a\0b ...\n"s, "line 2\0\0 after two\n"s, "\0"s};
  std::string scripted;
  for (const json::value& piece : pieces) scripted += piece.as_string();
  service_->log_script(pieces);
  Owned<IModel> model = lp();
  Owned<ISolveResult> result(model->SolveRemote(""));
  service_->log_script({});
  ASSERT_NE(result.get(), nullptr) << model->GetErrorText();
  IMatrixModel& face = dynamic_cast<IMatrixModel&>(*model);
  EXPECT_EQ(face.GetRemoteSolveLogLength(), 0u);  // before the first fetch

  const char* log = model->GetRemoteSolveLog(model->GetCalcUID());
  ASSERT_NE(log, nullptr) << model->GetErrorText();
  EXPECT_EQ(std::string(log), "line 1 before a NUL: a");
  ASSERT_EQ(face.GetRemoteSolveLogLength(), scripted.size());
  EXPECT_EQ(std::string(log, scripted.size()), scripted);
  EXPECT_EQ(face.GetErrorCode(), 0);
  EXPECT_EQ(Model_GetRemoteSolveLogLength(model.get()), scripted.size());

  EXPECT_EQ(model->GetRemoteSolveLog("../x"), nullptr);
  EXPECT_EQ(face.GetRemoteSolveLogLength(), 0u);
  EXPECT_EQ(std::string(log, scripted.size()), scripted);
}

// A fetched result that names a column twice is refused quoting the name as a solve's result
// is: its first 60 bytes, cut between characters.
TEST_F(RemoteModelSolveTest, AFetchedResultThatRepeatsALongNameQuotesItCutBetweenCharacters) {
  service_->status_script({json::object{{"status", "done"}, {"log_full", true}}});
  Owned<IModel> model = lp();
  model->SolveRemoteAsync(nullptr);
  service_->status_script({});
  const std::string uid = model->GetCalcUID();
  ASSERT_FALSE(uid.empty()) << model->GetErrorText();
  const std::string name = std::string(59, 'z') + "\xf0\x9f\x98\x80";
  scripted_reply("result", 200, kHeading + "# Columns  2\n" + name + " 1\n" + name + " 2\n");
  Owned<ISolveResult> result(CreateSolveResult(uid.c_str(), ""));
  ASSERT_NE(result.get(), nullptr);
  expect_failed(*result, "the calculation's result text names the column [" + std::string(59, 'z') + "...] twice");
}

// A log fetch's failure quotes what a reply held as a solve's failure does: a "Location" whose
// host holds a byte that is not UTF-8 (refused by the proxy that was to reach it) is escaped.
TEST_F(RemoteModelSolveTest, ALogFetchsFailureQuotesTheBytesOfAReplyEscaped) {
  Owned<IModel> model = lp();
  model->SetStringParam("http_proxy", service_->relay_url().c_str());
  Owned<ISolveResult> solved(model->SolveRemote(""));  // the log fetch takes the solve's parameters
  ASSERT_NE(solved.get(), nullptr) << model->GetErrorText();
  service_->faults({json::object{{"endpoint", "log"}, {"action", "redirect"}, {"location", "https://h\xc3\xbf.example/log"}}});
  // C and C++ alike: the function interface forwards to the model.
  EXPECT_EQ(Model_GetRemoteSolveLog(model.get(), model->GetCalcUID()), nullptr);
  EXPECT_EQ(Model_GetErrorCode(model.get()), -1);
  const std::string text = Model_GetErrorText(model.get());
  EXPECT_EQ(escapeMalformedUtf8(text), text);  // the service sent the byte 0xFF
  EXPECT_NE(text.find("CONNECT h\\xFF.example:443"), std::string::npos) << text;
  const std::string failed = get_message(399);  // "Ошибка получения лога удаленных расчетов: %s\n"
  EXPECT_TRUE(text.starts_with(failed.substr(0, failed.find("%s")))) << text;
}

// A service address with user information is never used: its host would be read as "u", and
// its password would be shown. Refused before anything is sent, and shown without it.
TEST_F(RemoteModelSolveTest, AServiceAddressWithUserInformationIsRefusedAndItsPasswordNeverShown) {
  const std::string base = service_->base();
  const test::ScopedEnv address("NIMBROVA_TEST_SERVER_ADDRESS", "https://u:secret@" + base.substr(8));
  const std::string log_file = temp_.file("client.log");
  capture_log();
  Owned<IModel> model = lp();
  model->SetStringParam("log_file", log_file.c_str());
  Owned<ISolveResult> result(model->SolveRemote(""));
  ASSERT_NE(result.get(), nullptr) << model->GetErrorText();
  const std::string refused = "the address holds user information (user:password@)";
  expect_failed(*result, refused);
  EXPECT_EQ(model->GetRemoteSolveLog("abc"), nullptr);
  EXPECT_NE(std::string(model->GetErrorText()).find(refused), std::string::npos) << model->GetErrorText();
  Owned<ISolveResult> fetched(CreateSolveResult("abc", ""));
  expect_failed(*fetched, refused);
  EXPECT_NE(logged_.find("Set test server address to " + base + "\n"), std::string::npos) << logged_;
  EXPECT_EQ(logged_.find("secret"), std::string::npos) << logged_;
  std::ifstream file(log_file);
  const std::string in_file((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(in_file.find("Set test server address to " + base), std::string::npos) << in_file;
  EXPECT_EQ(in_file.find("secret"), std::string::npos) << in_file;
  EXPECT_TRUE(service_->journal().empty());
}

TEST_F(RemoteModelSolveTest, TheFunctionInterfaceSolvesAndFetches) {
  VeloriumModel* model = Model_Create();
  Model_SetName(model, "c-model");
  Model_SetBoolParam(model, "log_to_console", 0);
  Model_SetStringParam(model, "temp_folder_path", temp_.path().string().c_str());
  VeloriumVariable* x = Model_AddVariable(model, 0, 2.5, 1, 0, "x");
  Model_SetObjectiveSense(model, 1);
  VeloriumSolveResult* result = Model_SolveRemote(model, nullptr);
  ASSERT_NE(result, nullptr) << Model_GetErrorText(model);
  EXPECT_EQ(SolveResult_GetSolveResult(result), 0);
  EXPECT_NEAR(SolveResult_GetObjectiveFunctionValue(result), 2.5, 1e-9);
  EXPECT_NEAR(SolveResult_GetVariableValue(result, x), 2.5, 1e-9);
  uint64_t count = 0;
  const double* values = SolveResult_GetValuesArray(result, &count);
  ASSERT_EQ(count, 1u);
  EXPECT_NEAR(values[0], 2.5, 1e-9);
  const std::string uid = Model_GetCalcUID(model);
  VeloriumSolveResult* again = SolveResult_Create(uid.c_str(), nullptr);
  EXPECT_NEAR(SolveResult_GetVariableValueByName(again, "x"), 2.5, 1e-9);
  EXPECT_EQ(SolveResult_GetVariableValueByName(again, "X"), 0.0);  // a misspelt name
  EXPECT_EQ(SolveResult_GetErrorCode(again), -1);
  EXPECT_STREQ(SolveResult_GetErrorText(again), "Переменная с именем [X] отсутствует");
  EXPECT_NE(Model_GetRemoteSolveLog(model, uid.c_str()), nullptr);
  SolveResult_Release(again);
  SolveResult_Release(result);
  Variable_Release(x);
  Model_Release(model);
}

TEST_F(RemoteModelSolveTest, NothingIsWrittenOrDeletedOutsideTheOperationsFolder) {
  temp_.write("Plan.mps", "someone else's file");
  for (const char* name : {"../escape", "/tmp/velorium-escape.lp", "a\"b", "Plan"}) {
    Owned<IModel> model = lp(name);
    Owned<ISolveResult> result(model->SolveRemote(""));
    ASSERT_NE(result.get(), nullptr) << name << ": " << model->GetErrorText();
    EXPECT_EQ(result->GetSolveResult(), solve_result::success) << name;
    EXPECT_EQ(std::distance(fs::directory_iterator(temp_.path()), fs::directory_iterator()), 1) << name;
  }
  EXPECT_EQ(test::readFileBytes(temp_.file("Plan.mps")), "someone else's file");
  EXPECT_FALSE(fs::exists(temp_.path().parent_path() / "escape.mps"));
  EXPECT_FALSE(fs::exists("/tmp/velorium-escape.lp"));
}

TEST_F(RemoteModelSolveTest, ATemporaryFolderOrModelFileThatCannotBeWrittenSendsNothing) {
  Owned<IModel> model = lp();
  const std::string missing = temp_.file("missing");
  const std::string not_a_folder = temp_.write("a-file", "");
  for (const std::string& folder : {missing, not_a_folder}) {
    model->SetStringParam("temp_folder_path", folder.c_str());
    EXPECT_EQ(model->SolveRemote(""), nullptr);
    EXPECT_EQ(model->GetErrorCode(), -1);
    EXPECT_NE(std::string(model->GetErrorText()).find(folder), std::string::npos) << model->GetErrorText();
    model->SolveRemoteAsync("");
    EXPECT_EQ(model->GetErrorCode(), -1);
  }
  model->SetStringParam("temp_folder_path", temp_.path().string().c_str());
  EXPECT_EQ(model->SolveRemote(temp_.file("no-folder/names.map").c_str()), nullptr);  // the map cannot be written
  EXPECT_EQ(model->GetErrorCode(), -1);
  EXPECT_TRUE(service_->journal().empty());
  EXPECT_STREQ(model->GetCalcUID(), "");
}

TEST_F(RemoteModelSolveTest, AServiceErrorBecomesTheResultsCode) {
  Owned<IModel> model = lp();
  Owned<ISolveResult> result = solve_ending_in_error(*model, "TIME_AMOUNT_IS_OVER");
  ASSERT_NE(result.get(), nullptr);
  EXPECT_EQ(model->GetErrorCode(), 0);
  EXPECT_EQ(result->GetSolveResult(), solve_result::remote_time_amount_is_over);
  EXPECT_EQ(result->GetErrorCode(), 0);
  EXPECT_STREQ(result->GetErrorText(), "Расчет завершился ошибкой на сервисе: TIME_AMOUNT_IS_OVER");
  EXPECT_EQ(result->GetSolutionStatus(), solution_status::invalid_solution);
  EXPECT_TRUE(std::isnan(result->GetObjectiveFunctionValue()));
  EXPECT_EQ(dynamic_cast<ISolveResultEx&>(*result).GetValuesArray(nullptr), nullptr);
  EXPECT_FALSE(std::string(model->GetCalcUID()).empty());
}

// A reply that is no result text (an expired storage address's page, a text cut short) is a
// failed result with the reason, in C++ and C alike; never an optimal one of zeros.
TEST_F(RemoteModelSolveTest, AResultTextThatIsNoneIsAFailedResultThatSaysWhy) {
  const struct {
    const char* title;
    std::string body;
    std::string reason;
  } cases[] = {
      {"empty", "", "the calculation's result text is empty"},
      {"an HTML page", "<html><body>Request has expired</body></html>",
       "the calculation's result text does not begin with \"# Velorium Solution File Version 1.1\" but with "
       "\"<html><body>Request has expired</body></html>\""},
      {"more values than counted", kHeading + "# Columns  2\na 4\nb 0\nb 1\n",
       "the calculation's result text counts 2 columns but holds 3 values"},
      {"a count below the uploaded model's", kHeading + "# Columns  1\na 4\n",
       "the calculation's result text counts 1 columns but the uploaded model has 2"},
      {"a column named twice, the zero left out", kHeading + "# Columns  2\na 4\na 4\n",
       "the calculation's result text names the column [a] twice"},
      {"a column the model lacks, a zero left out", kHeading + "# Columns  2\na 4\nz 1\n",
       "the calculation's result text names the column [z], which the uploaded model lacks"},
      // A long name is quoted to its first 60 bytes, cut between characters: never inside one.
      {"a column the model lacks, its name cut", kHeading + "# Columns  2\na 4\n" + std::string(59, 'z') + "\xf0\x9f\x98\x80 1\n",
       "the calculation's result text names the column [" + std::string(59, 'z') + "...], which the uploaded model lacks"},
      {"NaN", kHeading + "# Columns  2\na nan\nb 0\n", "the calculation's result text has NaN for \"a\" (line 4)"},
      {"an infinite value", kHeading + "# Columns  2\na inf\nb 0\n",
       "the calculation's result text has a value that is not finite for \"a\" (line 4: \"inf\")"},
      {"a value without a name", kHeading + "# Columns  2\na 4\n 0\n",
       "the calculation's result text holds a value without a name (line 5: \"0\")"},
      {"a count beyond the uploaded model's, for a column named twice", kHeading + "# Columns  3\na 99\na 4\nb 0\n",
       "the calculation's result text counts 3 columns but the uploaded model has 2"},
      {"a count beyond the uploaded model's, for a column it lacks", kHeading + "# Columns  3\na 4\nb 0\nz 1\n",
       "the calculation's result text counts 3 columns but the uploaded model has 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    scripted_reply("result", 200, c.body);
    capture_log();
    Owned<IModel> model = lp();
    Owned<ISolveResult> result(model->SolveRemote(""));
    ASSERT_NE(result.get(), nullptr) << model->GetErrorText();
    expect_failed(*result, kError + c.reason);
    EXPECT_NE(logged_.find(get_message(170) + c.reason), std::string::npos) << logged_;
    // Whether the client or the model's side refused it, the calculation ended: the failure
    // says so, with the identifier that fetches its result later.
    const std::string uid = model->GetCalcUID();
    const std::string ended = "Расчет " + uid + " завершен, но его результат не получен; его можно получить позже по "
                              "идентификатору " + uid + ": CreateSolveResult(\"" + uid + "\", name_map)";
    result->GetSolveResult();
    EXPECT_NE(std::string(result->GetErrorText()).find(c.reason + ". " + ended), std::string::npos)
        << result->GetErrorText();
    EXPECT_NE(logged_.find(c.reason + "\n" + ended), std::string::npos) << logged_;
    auto* handle = reinterpret_cast<VeloriumSolveResult*>(result.get());
    EXPECT_EQ(SolveResult_GetSolveResult(handle), 1);
    EXPECT_EQ(SolveResult_GetVariableValueByName(handle, "b"), 0.0);
    EXPECT_EQ(SolveResult_GetErrorCode(handle), -1);
  }
}

// A result of bytes that are not UTF-8 (a compressed reply): the refusal quotes them escaped,
// so the text every interface gives is valid UTF-8.
TEST_F(RemoteModelSolveTest, ARefusalOfBytesThatAreNotUtf8IsValidUtf8) {
  // "\x1f\x8b\x08\x00\xff\xfe\n", a gzip member's first bytes.
  service_->faults({json::object{{"endpoint", "result"}, {"action", "status"}, {"code", 200}, {"body_base64", "H4sIAP/+Cg=="}}});
  Owned<IModel> model = lp();
  Owned<ISolveResult> result(model->SolveRemote(""));
  ASSERT_NE(result.get(), nullptr) << model->GetErrorText();
  auto* handle = reinterpret_cast<VeloriumSolveResult*>(result.get());
  EXPECT_EQ(SolveResult_GetSolveResult(handle), 1);
  const std::string text = SolveResult_GetErrorText(handle);
  EXPECT_EQ(escapeMalformedUtf8(text), text);
  EXPECT_NE(text.find("but with \"?\\x8B??\\xFF\\xFE\""), std::string::npos) << text;
  EXPECT_EQ(std::string(result->GetErrorText()), text);
}

// The reason the client logged reaches the result's text, catalogue text first.
TEST_F(RemoteModelSolveTest, AFailedSolveCarriesTheReasonTheClientLogged) {
  const PlainHttpPort plain;
  const std::string plain_address = "https://127.0.0.1:" + std::to_string(plain.port()) + "/api/v1/calculations/";
  // Message 364 as the create's failure begins it: "Невозможно запустить облачный расчет - ".
  const std::string create_failed = kError + formatString(get_message(364), "");
  const struct {
    const char* title;
    std::function<void(std::optional<test::ScopedEnv>&)> arrange;
    std::string lead;
    const char* reason;
  } cases[] = {
      {"nobody listens",
       [](auto& env) { env.emplace("NIMBROVA_TEST_SERVER_ADDRESS", "https://127.0.0.1:1/api/v1/calculations/"); },
       create_failed.substr(0, create_failed.size() - 1), "connecting: Connection refused"},
      {"no TLS on the port", [&](auto& env) { env.emplace("NIMBROVA_TEST_SERVER_ADDRESS", plain_address); },
       create_failed.substr(0, create_failed.size() - 1), "handshake: "},
      {"an untrusted certificate", [](auto& env) { env.emplace("VELORIUM_TEST_ROOTS", std::nullopt); },
       create_failed.substr(0, create_failed.size() - 1), "certificate verify failed"},
      {"404", [this](auto&) { scripted_reply("create", 404, "{}"); }, kError, "Http result : 404"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    service_->faults({});
    std::optional<test::ScopedEnv> env;
    c.arrange(env);
    Owned<IModel> model = lp();
    Owned<ISolveResult> result(model->SolveRemote(""));
    ASSERT_NE(result.get(), nullptr) << model->GetErrorText();
    expect_failed(*result, c.reason, c.lead);
    result->GetSolveResult();
    EXPECT_EQ(std::string(result->GetErrorText()).find(" at /"), std::string::npos)  // no source location
        << result->GetErrorText();
  }
}

// The snippet of the README prints `int(result->GetSolveResult())` and `result->GetErrorText()`
// as the arguments of one printf, and g++ takes the text first: the second GetSolveResult must
// leave that pointer reading the reason, in C++ and through the function interface.
TEST_F(RemoteModelSolveTest, TheReasonStaysReadableWhicheverGetterComesFirst) {
  const test::ScopedEnv address("NIMBROVA_TEST_SERVER_ADDRESS", "https://127.0.0.1:1/api/v1/calculations/");
  Owned<IModel> model = lp();
  Owned<ISolveResult> result(model->SolveRemote(""));
  ASSERT_NE(result.get(), nullptr) << model->GetErrorText();
  ASSERT_NE(result->GetSolveResult(), solve_result::success);  // the snippet's test
  auto* handle = reinterpret_cast<VeloriumSolveResult*>(result.get());
  const struct {
    const char* title;
    std::function<const char*()> text;
    std::function<int()> code;
  } faces[] = {
      {"C++", [&] { return result->GetErrorText(); }, [&] { return int(result->GetSolveResult()); }},
      {"C", [&] { return SolveResult_GetErrorText(handle); }, [&] { return SolveResult_GetSolveResult(handle); }},
  };
  for (const auto& face : faces) {
    const char* text = face.text();
    const int code = face.code();
    char line[1024];
    std::snprintf(line, sizeof line, "not solved (%d): %s", code, text);
    EXPECT_TRUE(std::string(line).starts_with("not solved (1): " + kError)) << face.title << ": " << line;
    EXPECT_NE(std::string(line).find("connecting: Connection refused"), std::string::npos) << face.title << ": " << line;
    result->GetSolutionStatus();  // a getter that succeeds empties the text, and frees nothing
    EXPECT_STREQ(text, "") << face.title;
  }
}

// Ended "done" without a solution (a time limit reached before one), or infeasible: no value
// reads 0; the first is no success, as for a local result.
TEST_F(RemoteModelSolveTest, ACalculationWithoutASolutionGivesNoValues) {
  scripted_reply("details", 200,
                 R"({"relative_gap": null, "objective": null, "best_bound": null, "processed_nodes": 0,
                     "iterations": 0, "solve_time": 10.0, "solution_status_v2": "invalid_solution"})");
  Owned<IModel> model = lp();
  Owned<ISolveResult> stopped(model->SolveRemote(""));
  ASSERT_NE(stopped.get(), nullptr);
  expect_failed_with_note(*stopped, "Вычисления завершены без решения (статус решения invalid_solution).",
                          "вычисления завершены со статусом решения invalid_solution");

  service_->faults({});
  Owned<IVariable> a(model->GetVariableByName("a"));
  Owned<ILinearExpression> only_a(CreateLinearExpression());
  only_a->AddTerm(a.get(), 1);
  // c1 (a + b <= 4) leaves a at most 4.
  Owned<IConstraint>(model->AddConstraintLinear1(only_a.get(), constraint_sense::greater_equal, 5, "a at least 5"));
  Owned<ISolveResult> infeasible(model->SolveRemote(""));
  ASSERT_NE(infeasible.get(), nullptr);
  EXPECT_EQ(infeasible->GetSolveResult(), solve_result::success) << infeasible->GetErrorText();
  ASSERT_EQ(infeasible->GetSolutionStatus(), solution_status::infeasible);
  EXPECT_EQ(infeasible->GetVariableValue(a.get()), 0.0);
  EXPECT_EQ(infeasible->GetErrorCode(), -1);
  EXPECT_NE(std::string(infeasible->GetErrorText()).find("статусом решения infeasible"), std::string::npos);
  EXPECT_EQ(dynamic_cast<ISolveResultEx&>(*infeasible).GetValuesArray(nullptr), nullptr);
  EXPECT_EQ(infeasible->GetErrorCode(), -1);
}

// A CANCELLED the service reports though the client sent no cancel: `fail`, and a text that
// says the service cancelled it, without failing the query.
TEST_F(RemoteModelSolveTest, ACalculationTheServiceCancelledSaysSo) {
  Owned<IModel> model = lp();
  Owned<ISolveResult> result = solve_ending_in_error(*model, "CANCELLED");
  ASSERT_NE(result.get(), nullptr);
  const char* why = "Вычисления отменены вычислительным сервисом: вызывающая программа отмену не запрашивала.";
  expect_failed_with_note(*result, why, why);
}

// Every reply of a remote solve has a total bound, retries included: a status reply padded far
// beyond any real one, a result longer than its model allows, and one that keeps ahead of the
// least rate but not of its whole-reply deadline.
// The polls wait in virtual time, the replies in real time.
TEST_F(RemoteModelSolveTest, EveryReplyEndsWithinItsBoundRetriesIncluded) {
  struct Case {
    const char* what;
    json::object fault;
    const char* reason;  // in the result's text
    int result_requests;
  };
  const Case cases[] = {
      {"a status reply of 2 MB", {{"endpoint", "status"}, {"action", "padded"}, {"size", 2000000}},
       "reading the reply's body: body limit exceeded", 0},
      // Announcing more than the model allows: refused as it is, and not asked for again.
      {"a result without end at 9 KiB/s", {{"endpoint", "result"}, {"action", "padded"}, {"rate", 9216}},
       "the calculation's result is larger than the uploaded model allows (more than 4266 bytes)", 1},
      {"a result of its model's size at 100 bytes/s",
       {{"endpoint", "result"}, {"action", "padded"}, {"size", 4000}, {"rate", 100}},
       "reading the reply's body: the reply came too slowly", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    service_->faults({c.fault});
    service_->clear_journal();
    Owned<IModel> model = lp();
    model->SetIntParam("remote_timeout", 10);
    capture_log();
    const auto started = std::chrono::steady_clock::now();
    Owned<ISolveResult> result(model->SolveRemote(""));
    const auto took = std::chrono::steady_clock::now() - started;
    service_->faults({});
    ASSERT_NE(result.get(), nullptr);
    EXPECT_LT(took, std::chrono::minutes(2));
    EXPECT_EQ(result->GetSolveResult(), solve_result::fail);
    // The text names the last poll's failure: on a loaded machine the poll under way when
    // remote_timeout ran out may be ended there before its reply grew past the limit (the
    // first failed poll's line below names the reply's own).
    const std::string text = result->GetErrorText();
    const bool last_poll_ended_at_bound =
        c.result_requests == 0 && text.find("ended: the bound of the wait it serves ran out") != std::string::npos;
    EXPECT_TRUE(text.find(c.reason) != std::string::npos || last_poll_ended_at_bound) << text;
    int results = 0;
    for (const json::value& entry : service_->journal()) results += entry.at("endpoint") == "result" ? 1 : 0;
    EXPECT_EQ(results, c.result_requests);
    if (c.result_requests == 0) {
      // The run of failed polls said so once, with its reason and until when polls go on.
      const std::string failed_poll = "\nОпрос состояния расчета не удался: " + std::string(c.reason);
      const std::size_t first = logged_.find(failed_poll);
      ASSERT_NE(first, std::string::npos) << logged_;
      EXPECT_EQ(logged_.find(failed_poll, first + 1), std::string::npos) << logged_;
      const std::string line = logged_.substr(first + 1, logged_.find('\n', first + 1) - first - 1);
      EXPECT_NE(line.find(". Опрос продолжается до "), std::string::npos) << line;
      EXPECT_TRUE(line.ends_with(" (remote_timeout 10 с).")) << line;
    }
  }
}

// The upload's reply is a short one: whole within `remote_timeout` and at most 1 MiB, like the
// create's. A first reply sent slowly (it would take 54 s) or announced longer is cut, and the
// upload's second attempt brings the solution.
TEST_F(RemoteModelSolveTest, TheUploadsReplyIsBoundedAsTheOtherShortReplies) {
  const struct {
    const char* what;
    json::object fault;
  } cases[] = {
      {"500 kB at 9 KiB/s",
       {{"endpoint", "upload"}, {"action", "padded"}, {"code", 201}, {"size", 500000}, {"rate", 9216}, {"attempts", json::array{1}}}},
      {"without end at once", {{"endpoint", "upload"}, {"action", "padded"}, {"code", 201}, {"attempts", json::array{1}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    service_->faults({c.fault});
    service_->clear_journal();
    Owned<IModel> model = lp();
    model->SetIntParam("remote_timeout", 10);
    Owned<ISolveResult> result(model->SolveRemote(""));
    service_->faults({});
    ASSERT_NE(result.get(), nullptr);
    EXPECT_EQ(result->GetSolveResult(), solve_result::success) << result->GetErrorText();
    EXPECT_EQ(result->GetVariableValueByName("a"), 4.0);
    EXPECT_EQ(sent("upload").size(), 2u);
  }
}

// Names count for what they are: a result of long names sent honestly, just slower than its
// whole-reply deadline would be at 128 bytes a line, is taken whole (at 60 kB/s, 10.5 s).
TEST_F(RemoteModelSolveTest, AResultOfLongNamesIsGivenTheTimeItsNamesNeed) {
  Owned<IModel> model = new_model("long names");
  model->SetIntParam("remote_timeout", 10);
  constexpr int kMembers = 30;
  const auto long_name = [](char kind, int k) {
    std::string name = std::string(1, kind) + std::to_string(k) + "_";
    name.resize(7000, kind);
    return name;
  };
  for (int k = 0; k < kMembers; ++k) {
    Owned<IVariable> x(model->AddVariable(0, 1, 1 + k, variable_type::continuous, long_name('x', k).c_str()));
    Owned<ILinearExpression> only_x(CreateLinearExpression());
    only_x->AddTerm(x.get(), 1);
    Owned<IConstraint>(model->AddConstraintLinear1(only_x.get(), constraint_sense::less_equal, 0.5, long_name('r', k).c_str()));
  }
  model->SetObjectiveSense(objective_sense::maximize);
  service_->faults({json::object{{"endpoint", "result"}, {"action", "padded"}, {"size", 0}, {"rate", 60000}}});
  Owned<ISolveResult> result(model->SolveRemote(""));
  service_->faults({});
  ASSERT_NE(result.get(), nullptr);
  ASSERT_EQ(result->GetSolveResult(), solve_result::success) << result->GetErrorText();
  EXPECT_EQ(result->GetVariableValueByName(long_name('x', kMembers - 1).c_str()), 0.5);
  EXPECT_EQ(result->GetDualValueByName(long_name('r', kMembers - 1).c_str()), kMembers);
  EXPECT_EQ(sent("result").size(), 1u);
}

// The identifier is data: one the service gives that could change a request's target is
// refused before anything is sent to it, the API key included; one a caller gives likewise.
TEST_F(RemoteModelSolveTest, AnIdentifierThatIsNoneIsRefusedWhoeverGivesIt) {
  const std::string form = R"(, "upload": {"url": "https://127.0.0.1:1/storage/upload", "fields": {"key": "k"}}})";
  for (const std::string uid : {std::string("../../etc"), std::string(".."), std::string("a b"),
                                std::string("X/status HTTP/1.1\r\nHost: h\r\n\r\nPATCH /x HTTP/1.1\r\nX-Pad: ")}) {
    SCOPED_TRACE(uid);
    scripted_reply("create", 201, "{\"calc_uid\": " + json::serialize(json::string(uid)) + form);
    service_->clear_journal();
    Owned<IModel> model = lp();
    Owned<ISolveResult> result(model->SolveRemote(""));
    ASSERT_NE(result.get(), nullptr);
    // Message 364 with the reason: "Невозможно запустить облачный расчет - the calculation ...".
    const std::string create_failed = formatString(get_message(364), "the calculation identifier [");
    expect_failed(*result, "] is not valid: ", kError + create_failed.substr(0, create_failed.size() - 1));
    EXPECT_STREQ(model->GetCalcUID(), "");
    ASSERT_EQ(service_->journal().size(), 1u);  // the create, nothing after it
  }
  service_->faults({});
  service_->clear_journal();
  Owned<IModel> model = lp();
  EXPECT_EQ(model->GetRemoteSolveLog("../x"), nullptr);
  EXPECT_EQ(model->GetErrorCode(), -1);
  EXPECT_NE(std::string(model->GetErrorText()).find("the calculation identifier [../x] is not valid"), std::string::npos)
      << model->GetErrorText();
  EXPECT_EQ(model->GetRemoteSolveLog(""), nullptr);
  EXPECT_EQ(model->GetErrorCode(), -1);
  EXPECT_TRUE(service_->journal().empty());
}

TEST_F(RemoteModelSolveTest, TwoThreadsSolvingTwoModelsEachGetTheirOwnResult) {
  Owned<IModel> first = mip();
  Owned<IModel> second = lp();
  Owned<ISolveResult> first_result;
  Owned<ISolveResult> second_result;
  std::thread other([&] { second_result.reset(second->SolveRemote("")); });
  first_result.reset(first->SolveRemote(""));
  other.join();
  ASSERT_NE(first_result.get(), nullptr);
  ASSERT_NE(second_result.get(), nullptr);
  expect_mip_solution(*first, *first_result);
  EXPECT_NEAR(second_result->GetObjectiveFunctionValue(), 12.0, 1e-9);
  EXPECT_NEAR(second_result->GetVariableValueByName("a"), 4.0, 1e-9);
  EXPECT_STRNE(first->GetCalcUID(), second->GetCalcUID());
}

}  // namespace
}  // namespace velorium
