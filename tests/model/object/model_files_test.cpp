#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>


#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cloud/support/process_limits.hpp"
#include "core/text/message_catalogue.hpp"
#include "model_test_support.hpp"
#include "support/kernel_absence.hpp"
#include "support/external_tool.hpp"
#include "support/scratch_dir.hpp"
#include "support/stdout_capture.hpp"
#include "support/test_models.hpp"

namespace velorium::cpp_impl {
namespace {

using test::nameOrNone;

constexpr const char* kModelLp =
    "Maximize\n obj: 2 x + 3 y - v + [ x ^ 2 + 2 x * y + v ^ 2 ] / 2 + 5\n"
    "Subject To\n"
    " c1: x + y + v <= 4\n"
    " ind: b = 1 -> x - y >= -1\n"
    " ind0: b = 0 -> x + y <= 2\n"
    " q1: x + [ y ^ 2 + 3 x * y ] <= 9\n"
    " r2: - x + 2 s + t >= -10\n"
    "Bounds\n x <= 10\n -2 <= y <= 3\n z free\n 2 <= s <= 8\n 1 <= t <= 6\n -1 <= v <= 1\n w2 free\n"
    "Binaries\n b\n"
    "Generals\n y t\n"
    "Semi-Continuous\n s t\n"
    "General Constraints\n"
    " g1 : z = NL : ( PLUS , -1 , -1 ) ( VARIABLE , x , 0 ) ( CONSTANT , 2.5 , 0 )\n"
    " g2 : w2 = NL : ( SQRT , -1 , -1 ) ( MULTIPLY , -1 , 0 ) ( VARIABLE , y , 1 ) ( VARIABLE , s , 1 )"
    " ( CONSTANT , 0.5 , 1 )\n"
    "End\n";

std::string number(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// A model as text that does not depend on the order of columns or of terms, and that holds
// a row's constant in its bounds (the MPS format keeps it there).
std::string describe(const Model& model) {
  auto column = [&](std::int32_t index) { return nameOrNone(model.variables.at(index).name_id); };
  auto terms = [&](const Expression& expression) {
    std::vector<std::string> parts;
    for (const LinearTerm& term : expression.linear_terms) parts.push_back(column(term.variable) + "*" + number(term.coefficient));
    for (const QuadTerm& term : expression.quadratic_terms) {
      std::string first = column(term.variable1), second = column(term.variable2);
      if (second < first) std::swap(first, second);
      parts.push_back(first + "*" + second + "*" + number(term.coefficient));
    }
    std::sort(parts.begin(), parts.end());
    std::string text;
    for (const std::string& part : parts) text += " " + part;
    return text;
  };
  std::vector<std::string> columns;
  for (const Variable& variable : model.variables) {
    columns.push_back(nameOrNone(variable.name_id) + " type " + std::to_string(variable.type) + " [" +
                      number(variable.lower) + ", " + number(variable.upper) + "]");
  }
  std::sort(columns.begin(), columns.end());
  std::string text = "sense " + std::to_string(model.objective_sense != 0) + "\nobjective" +
                     terms(model.objective) + " + " + number(model.objective.constant) + "\n";
  for (const std::string& line : columns) text += "column " + line + "\n";
  for (const Constraint& row : model.rows) {
    text += "row " + nameOrNone(row.expression.name_id) + " [" + number(row.lower - row.expression.constant) + ", " +
            number(row.upper - row.expression.constant) + "]" + terms(row.expression);
    if (row.indicator_variable >= 0) {
      text += " if " + column(row.indicator_variable) + " = " + std::to_string(row.indicator_value);
    }
    text += "\n";
  }
  for (const GeneralConstraintRecord& record : model.general_constraints) {
    text += "general " + record.name + " " + column(record.result_variable) + " =";
    for (const ExprNodeRecord& node : record.nodes) {
      text += " (" + std::to_string(node.type) + " " + std::to_string(node.parent) + " ";
      if (node.type == ExprNodeRecord::kConstantType) text += number(node.constant_value());
      if (node.type == ExprNodeRecord::kVariableType) text += column(node.variable_index());
      text += ")";
    }
    text += "\n";
  }
  return text;
}

// The line a reader or writer logs for a file that does not open: 69 with the path, then why.
std::string unopened(const std::string& path, int error) {
  return velorium::test::catalogue_line(69, path.c_str()) + ": " + std::strerror(error);
}

class ModelFiles : public ModelFixture {
 protected:
  std::shared_ptr<Model> flat() {
    std::shared_ptr<Model> out;
    std::vector<std::int32_t> variable_map, row_map;
    store().build_model(out, variable_map, row_map);
    return out;
  }

  // describe() of the model that a fresh model object reads from `path`.
  static std::string describeRead(const std::string& path) {
    Owned<ModelImpl> reread(new ModelImpl());
    reread->Read(path.c_str());
    expect_ok(reread.get());
    std::shared_ptr<Model> back;
    std::vector<std::int32_t> variable_map, row_map;
    reread->store()->build_model(back, variable_map, row_map);
    return describe(*back);
  }

  test::ScratchDir dir;
};

TEST_F(ModelFiles, ReadChangeWriteAndReadAgainKeepsEveryMember) {
  model->Read(dir.write("model.lp", kModelLp).c_str());
  expect_ok(model);
  ASSERT_EQ(model->GetVariablesCount(), 8);
  const std::string as_read = describe(*flat());
  EXPECT_NE(as_read.find("row ind0 [-inf, 2] x*1 y*1 if b = 0"), std::string::npos) << as_read;
  EXPECT_NE(as_read.find("column t type 4 [1, 6]"), std::string::npos) << as_read;
  EXPECT_NE(as_read.find("general g2 w2 = (6 -1 ) (5 0 ) (1 1 y) (1 1 s) (0 1 0.5)"), std::string::npos) << as_read;

  // Change it: a new integer variable in a new row, one variable removed, one renamed.
  IVariable* w = add(0, 7, variable_type::integer, "w", 1.5);
  Expression row;
  row.linear_terms = {{store().find_variable_index("w"), 1.0}, {store().find_variable_index("x"), -2.0}};
  store().add_row(row, 1.0, kVeloriumInf, "new_row", nullptr);
  model->RemoveVar(own(model->GetVariableByName("v")));
  own(model->GetVariableByName("y"))->SetName("y_renamed");
  model->SetObjectiveSense(objective_sense::minimize);
  expect_ok(model);
  ASSERT_NE(w, nullptr);
  const std::string changed = describe(*flat());
  EXPECT_EQ(changed.find(" v*"), std::string::npos) << changed;
  EXPECT_NE(changed.find("row new_row [1, inf] w*1 x*-2\n"), std::string::npos) << changed;
  EXPECT_NE(changed.find("column y_renamed type 2 [-2, 3]"), std::string::npos) << changed;

  for (const char* name : {"again.lp", "again.mps"}) {
    SCOPED_TRACE(name);
    const std::string path = dir.file(name);
    model->Write(path.c_str(), nullptr);
    expect_ok(model);
    EXPECT_EQ(describeRead(path), changed);
  }
}

TEST_F(ModelFiles, AFailedReadLeavesTheModelAsItWasAndSaysWhy) {
  IVariable* x = add(0, 1, variable_type::continuous, "x");
  const std::string missing = dir.file("missing.lp");
  const std::string folder = dir.file("folder.lp");
  std::filesystem::create_directory(folder);
  const std::string broken = dir.write("broken.lp", "Minimize\n obj: x <\nEnd\n");
  const std::string no_format = dir.write("model.txt", kModelLp);
  const std::string lp_as_mps = dir.write("lp.lp", kModelLp);
  struct Case {
    const char* what;
    std::function<void()> read;
    std::string path;
    std::string reason;  // exactly, or, starting with "~", a part of it (the readers' own texts)
  };
  std::vector<Case> cases = {
      {"missing file", [&] { model->Read(missing.c_str()); }, missing, unopened(missing, ENOENT)},
      {"missing file read as MPS", [&] { model->ReadMps(missing.c_str()); }, missing, unopened(missing, ENOENT)},
      {"folder", [&] { model->ReadLp(folder.c_str()); }, folder, unopened(folder, EISDIR)},
      {"syntax error", [&] { model->ReadLp(broken.c_str()); }, broken, "~" + broken + ":2: "},
      {"unknown extension", [&] { model->Read(no_format.c_str()); }, no_format,
       velorium::test::catalogue_line(384, ".txt")},
      {"LP text read as MPS", [&] { model->ReadMps(lp_as_mps.c_str()); }, lp_as_mps, "~MPS"},
      {"null name", [&] { model->Read(nullptr); }, "null", ""},
  };
  if (::geteuid() != 0) {  // root reads every file
    const std::string locked = dir.write("locked.lp", kModelLp);
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    cases.push_back({"no permission", [&] { model->Read(locked.c_str()); }, locked, unopened(locked, EACCES)});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.read();
    EXPECT_EQ(model->GetErrorCode(), -1);
    const std::string text = model->GetErrorText();
    const std::string head = velorium::test::catalogue_text(117, c.path.c_str());
    if (c.reason.empty()) {
      EXPECT_EQ(text, head);
    } else if (c.reason[0] == '~') {
      EXPECT_EQ(text.substr(0, head.size() + 2), head + ": ") << text;
      EXPECT_NE(text.find(c.reason.substr(1), head.size()), std::string::npos) << text;
    } else {
      EXPECT_EQ(text, head + ": " + c.reason);
    }
    EXPECT_EQ(model->GetVariablesCount(), 1);
    EXPECT_STREQ(x->GetName(), "x") << "handles taken before keep working";
    expect_ok(x);
  }
  model->Read(dir.write("model.lp", kModelLp).c_str());
  expect_ok(model);
  EXPECT_EQ(x->GetName(), nullptr);
  expect_failure(x, 111, 0);
  EXPECT_EQ(model->GetVariablesCount(), 8);
}

TEST_F(ModelFiles, EveryWriterHonoursANameMap) {
  model->Read(dir.write("model.lp", kModelLp).c_str());
  using Writer = std::function<void(const char*, const char*)>;
  const struct {
    const char* file;
    Writer write;
  } writers[] = {
      {"by_extension.lp", [&](const char* path, const char* map) { model->Write(path, map); }},
      {"as_mps.txt", [&](const char* path, const char* map) { model->WriteMps(path, map); }},
      {"as_lp.txt", [&](const char* path, const char* map) { model->WriteLp(path, map); }},
  };
  for (const auto& writer : writers) {
    SCOPED_TRACE(writer.file);
    const std::string mapped = dir.file(std::string("mapped_") + writer.file);
    const std::string map = dir.file(std::string(writer.file) + ".map");
    writer.write(mapped.c_str(), map.c_str());
    expect_ok(model);
    EXPECT_EQ(test::readFileBytes(mapped).find("ind0"), std::string::npos) << "generated names only";
    EXPECT_NE(test::readFileBytes(map).find("ind0"), std::string::npos) << "the map names the model's own";

    for (const char* no_map : {"", static_cast<const char*>(nullptr)}) {
      const std::string plain = dir.file(std::string("plain_") + writer.file);
      writer.write(plain.c_str(), no_map);
      expect_ok(model);
      EXPECT_NE(test::readFileBytes(plain).find("ind0"), std::string::npos) << "the model's own names";
    }
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 10)
      << "model.lp and three of each: mapped file, map, plain file; no other map";

  const std::string unmapped = dir.file("unmapped.lp");
  const std::string no_dir_map = dir.file("no_dir/names.map");
  const std::string failure = velorium::test::catalogue_text(118, unmapped.c_str()) + ": " + unopened(no_dir_map, ENOENT);
  model->Write(unmapped.c_str(), no_dir_map.c_str());
  EXPECT_EQ(model->GetErrorText(), failure);
  EXPECT_FALSE(std::filesystem::exists(unmapped)) << "no model file without its map";
  model->WriteMps(unmapped.c_str(), no_dir_map.c_str());
  EXPECT_EQ(model->GetErrorText(), failure);
  EXPECT_FALSE(std::filesystem::exists(unmapped));
}

// An indicator row whose indicator variable is removed, and a general constraint of a removed
// variable, stay in the model (its counts) but are left out of every file, each with a warning
// in the model's log: never written as a plain row, which would change the optimum from 10 to
// 3, as glpsol (LP) and cbc (MPS, whose OBJSENSE glpsol cannot read) tell on the written file.
TEST_F(ModelFiles, MembersOfARemovedVariableAreLeftOutOfEveryFileWithAWarning) {
  model->ReadLp(dir.write("indicator.lp",
                          "Maximize\n obj: x + y\n"
                          "Subject To\n c1: z = 1 -> x + y <= 3\n c2: x + y <= 10\n"
                          "Bounds\n x <= 8\n y <= 8\n w free\n"
                          "Binaries\n z\n"
                          "General Constraints\n g : w = NL : ( SQRT , -1 , -1 ) ( VARIABLE , z , 0 )\n"
                          "End\n")
                    .c_str());
  expect_ok(model);
  model->RemoveVar(own(model->GetVariableByName("z")));
  expect_ok(model);
  EXPECT_EQ(model->GetConstraintsCount(), 2);
  EXPECT_EQ(model->GetGeneralConstraintsCount(), 1);
  CollectingCallback callback;
  model->SetLogCallback(&callback);
  const std::string warning = get_message(71);
  const std::vector<std::string> warnings = {
      warning + "Ограничение [c1] не передано в модель: его индикаторная переменная удалена\n",
      warning + "Общее ограничение [g] не передано в модель: его переменная удалена\n"};
  const std::string map = dir.file("written.map");
  const struct {
    const char* file;
    std::function<void(const char*)> write;
    const char* tool;
  } writers[] = {
      {"written.lp", [&](const char* path) { model->WriteLp(path, ""); }, "glpsol"},
      {"written.mps", [&](const char* path) { model->WriteMps(path, ""); }, "cbc"},
      {"mapped.mps", [&](const char* path) { model->Write(path, map.c_str()); }, "cbc"},
  };
  for (const auto& writer : writers) {
    SCOPED_TRACE(writer.file);
    callback.lines.clear();
    const std::string path = dir.file(writer.file);
    writer.write(path.c_str());
    expect_ok(model);
    EXPECT_EQ(callback.lines, warnings);
    Owned<IModel> back(CreateModel());
    back->SetBoolParam("log_to_console", false);
    back->Read(path.c_str());
    expect_ok(back.get());
    EXPECT_EQ(back->GetVariablesCount(), 3);
    EXPECT_EQ(back->GetConstraintsCount(), 1);
    EXPECT_EQ(back->GetGeneralConstraintsCount(), 0);
    if (!test::toolAvailable(writer.tool)) continue;
    const test::SolverOutcome outcome = std::string(writer.tool) == "cbc" ? test::solveWithCbc(path, true)
                                                                           : test::solveWithGlpsol(path, "--lp", "--max");
    EXPECT_TRUE(outcome.read_cleanly) << outcome.output;
    ASSERT_TRUE(outcome.objective) << outcome.output;
    EXPECT_EQ(*outcome.objective, 10.0) << outcome.output;
  }
  // The model still holds both.
  EXPECT_EQ(model->GetConstraintsCount(), 2);
  EXPECT_EQ(model->GetGeneralConstraintsCount(), 1);
  model->SetLogCallback(nullptr);
}

// A write that fails says why after 118, as a read does after 117: the system's reason for the
// model file or the name map, or the extension that chooses no format.
// The model's name, whether set or taken from the name of the file it was read from, adds no
// line to an MPS file: read back, the model is the one in memory (no row "inj").
TEST_F(ModelFiles, TheModelsNameAddsNoLines) {
  const std::string lines = "evil\nROWS\n G inj\nCOLUMNS\n    x inj 1\nRHS\n    RHS inj 9";
  const std::string read_from = dir.write(lines + ".lp", "Minimize\n obj: x\nSubject To\n c: x >= 1\nBounds\n x <= 10\nEnd\n");
  struct Case {
    const char* what;
    std::function<void()> name;
  };
  const Case cases[] = {
      {"SetName", [&] {
         add(0, 10, variable_type::continuous, "x", 1.0);
         model->SetName(lines.c_str());
       }},
      {"the name of a file read", [&] { model->Read(read_from.c_str()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.name();
    expect_ok(model);
    EXPECT_EQ(std::string(model->GetName()).find(lines), 0u);  // a read model keeps the extension
    const std::string path = dir.file("named.mps");
    model->WriteMps(path.c_str(), nullptr);
    expect_ok(model);
    EXPECT_EQ(describeRead(path), describe(*flat())) << test::readFileBytes(path);
  }
}

// An objective's quadratic coefficient beyond half the largest double is written doubled,
// which no file can carry: the write fails, says so, and leaves the earlier file as it was.
TEST_F(ModelFiles, AQuadraticCoefficientNoFileCarriesFailsTheWrite) {
  add(0, 10, variable_type::continuous, "x");
  const std::string earlier = dir.write("earlier.mps", "earlier");
  QuadTerm square;
  square.variable1 = 0;
  square.variable2 = 0;
  square.coefficient = 1e308;
  store().replace_objective_terms({}, {square}, 0);
  for (const char* name : {"earlier.mps", "model.lp"}) {
    SCOPED_TRACE(name);
    model->Write(dir.file(name).c_str(), nullptr);
    EXPECT_EQ(model->GetErrorCode(), -1);
    EXPECT_NE(std::string(model->GetErrorText()).find("Коэффициент 1e+308 при x * x в obj не записать"), std::string::npos)
        << model->GetErrorText();
  }
  EXPECT_EQ(test::readFileBytes(earlier), "earlier");
  EXPECT_FALSE(std::filesystem::exists(dir.file("model.lp")));
}

// A write refused at a member's number names the member as the file would (its legal name),
// quoted as every failure quotes a name: a name may hold anything but the file's delimiters.
TEST_F(ModelFiles, WriteRefusalsQuoteTheMembersTheyName) {
  const struct {
    const char* what;
    std::string name;
    std::string shown;
  } names[] = {
      {"an escape", "red\x1b" "31mrow", "red?31mrow"},
      {"bytes that are no UTF-8", "r\xff\xfe" "1", "r\\xFF\\xFE1"},
      {"5,000 bytes", std::string(5000, 'n'), std::string(60, 'n') + "..."},
      {"a right-to-left override", "cap\xe2\x80\xae" "1tr", "cap?1tr"},
      {"a C1 control", "csi\xc2\x9b" "31m", "csi?31m"},
  };
  QuadTerm square;
  square.variable1 = 0;
  square.variable2 = 0;
  square.coefficient = 1e308;
  for (const auto& n : names) {
    SCOPED_TRACE(n.what);
    model->Clear();
    IVariable* x = add(0, 10, variable_type::continuous, n.name.c_str());
    store().replace_objective_terms({}, {square}, 0);
    model->Write(dir.file("model.lp").c_str(), nullptr);
    EXPECT_NE(std::string(model->GetErrorText())
                  .find("Коэффициент 1e+308 при " + n.shown + " * " + n.shown + " в obj не записать"),
              std::string::npos)
        << model->GetErrorText();
    store().replace_objective_terms({}, {}, 0);
    ILinearExpression* sum = own(CreateLinearExpression());
    sum->AddTerm(x, 1.0);
    own(model->AddConstraintLinear2(sum, -DBL_MAX, DBL_MAX, n.name.c_str()));
    expect_ok(model);
    model->WriteMps(dir.file("model.mps").c_str(), nullptr);
    EXPECT_NE(std::string(model->GetErrorText()).find("Ограничение " + n.shown + " с границами"), std::string::npos)
        << model->GetErrorText();
  }
}

TEST_F(ModelFiles, WriteFailuresSayWhy) {
  add(0, 1, variable_type::continuous, "x");
  const std::string no_dir = dir.file("no_dir/model.lp");
  const std::string plain = dir.write("plain", "");
  const std::string under_a_file = plain + "/model.mps";
  const std::string no_format = dir.file("model.txt");
  const std::string mapped = dir.file("mapped.lp");
  const std::string no_dir_map = dir.file("no_dir/names.map");
  struct Case {
    const char* what;
    std::function<void()> write;
    std::string path;
    std::string reason;  // "" for none
  };
  std::vector<Case> cases = {
      {"no such folder", [&] { model->Write(no_dir.c_str(), ""); }, no_dir, unopened(no_dir, ENOENT)},
      {"a file for a folder", [&] { model->WriteMps(under_a_file.c_str(), nullptr); }, under_a_file,
       unopened(under_a_file, ENOTDIR)},
      {"a folder for the file", [&] { model->WriteLp(dir.path().c_str(), ""); }, dir.path(),
       unopened(dir.path(), EISDIR)},
      {"an extension the writers do not know", [&] { model->Write(no_format.c_str(), nullptr); }, no_format,
       "Расширение [.txt] не выбирает формат записи: .lp, .ilp или .mps"},
      {"a name map that cannot be written", [&] { model->Write(mapped.c_str(), no_dir_map.c_str()); }, mapped,
       unopened(no_dir_map, ENOENT)},
      {"null name", [&] { model->WriteLp(nullptr, ""); }, "null", ""},
  };
  if (std::filesystem::exists("/dev/full")) {
    cases.push_back({"a full disk", [&] { model->WriteLp("/dev/full", ""); }, "/dev/full",
                     std::strerror(ENOSPC)});
  }
  if (::geteuid() != 0) {  // root writes into every folder
    const std::string locked = dir.file("locked");
    std::filesystem::create_directory(locked);
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    cases.push_back({"no permission", [&] { model->Write((locked + "/m.lp").c_str(), ""); }, locked + "/m.lp",
                     unopened(locked + "/m.lp", EACCES)});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.write();
    EXPECT_EQ(model->GetErrorCode(), -1);
    const std::string head = velorium::test::catalogue_text(118, c.path.c_str());
    EXPECT_EQ(std::string(model->GetErrorText()), c.reason.empty() ? head : head + ": " + c.reason);
  }
  EXPECT_FALSE(std::filesystem::exists(mapped)) << "no model file without its map";
  EXPECT_FALSE(std::filesystem::exists(no_format));
  model->WriteMps(dir.file("model.txt").c_str(), "");
  expect_ok(model);
  EXPECT_NE(test::readFileBytes(dir.file("model.txt")).find("ENDATA"), std::string::npos);
}

// Every file operation of the model, made to fail; what its reader or writer logs goes where
// the model's own lines go.
class ModelFileLog : public ModelFiles {
 protected:
  struct Case {
    const char* what;
    std::function<void()> run;
    std::string logged;  // a part of the error line logged; empty: the operation logs nothing
  };

  std::vector<Case> failing_operations() {
    add(0, 1, variable_type::continuous, "x");
    const std::string missing = dir.file("missing.lp");
    const std::string broken_lp = dir.write("broken.lp", "Minimize\n obj: x <\nEnd\n");
    const std::string broken_mps = dir.write("broken.mps", "NAME m\nROWS\n N obj\nCOLUMNS\n x obj 1 zz\nENDATA\n");
    const std::string no_dir = dir.file("no_dir/model");
    const std::string opened = velorium::test::catalogue_line(69, "");
    return {
        {"Read", [=, this] { model->Read(missing.c_str()); }, opened + missing},
        {"ReadLp", [=, this] { model->ReadLp(broken_lp.c_str()); }, broken_lp + ":2: "},
        {"ReadMps", [=, this] { model->ReadMps(broken_mps.c_str()); }, broken_mps},
        {"ReadMps of a missing file", [=, this] { model->ReadMps(missing.c_str()); }, opened + missing},
        {"Write", [=, this] { model->Write((no_dir + ".lp").c_str(), ""); }, opened + no_dir + ".lp"},
        {"WriteMps", [=, this] { model->WriteMps((no_dir + ".mps").c_str(), ""); }, opened + no_dir + ".mps"},
        {"WriteLp", [=, this] { model->WriteLp((no_dir + ".lp").c_str(), ""); }, opened + no_dir + ".lp"},
        {"AddMipStartValues", [=, this] { model->AddMipStartValues(dir.file("missing.sol").c_str()); }, ""},
    };
  }

  // The texts of the error lines in `logged_text`, without prefix and line feed; each line
  // must be one error line, and one of them must contain `part`.
  static std::vector<std::string> error_lines(const std::string& logged_text, const std::string& part) {
    const std::string prefix = get_message(72);
    std::vector<std::string> lines;
    bool found = false;
    for (std::size_t start = 0; start < logged_text.size();) {
      const std::size_t end = logged_text.find('\n', start);
      EXPECT_NE(end, std::string::npos) << "every line ends with a line feed: " << logged_text;
      const std::string line = logged_text.substr(start, end == std::string::npos ? end : end - start);
      EXPECT_EQ(line.rfind(prefix, 0), 0u) << line;
      lines.push_back(line.substr(std::min(prefix.size(), line.size())));
      found = found || line.find(part) != std::string::npos;
      start = end == std::string::npos ? logged_text.size() : end + 1;
    }
    EXPECT_TRUE(found) << "no line holds \"" << part << "\": " << logged_text;
    return lines;
  }
};

TEST_F(ModelFileLog, TheLogCallbackReceivesTheLinesAndTheConsoleNothing) {
  CollectingCallback callback;
  model->SetLogCallback(&callback);
  for (const Case& c : failing_operations()) {
    SCOPED_TRACE(c.what);
    callback.lines.clear();
    test::StdoutCapture console;
    c.run();
    EXPECT_EQ(model->GetErrorCode(), -1);
    EXPECT_EQ(console.finish(), "") << "a callback takes the place of the console";
    if (c.logged.empty()) {
      EXPECT_TRUE(callback.lines.empty()) << callback.all();
      continue;
    }
    for (const std::string& line : callback.lines) {
      EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line a call: " << line;
    }
    const std::vector<std::string> lines = error_lines(callback.all(), c.logged);
    const std::string error = model->GetErrorText();
    if (error.rfind(velorium::test::catalogue_text(117, ""), 0) == 0) {
      // A failed read says why with the very texts the reader logged.
      for (const std::string& line : lines) EXPECT_NE(error.find(": " + line), std::string::npos) << error;
    }
  }
}

TEST_F(ModelFileLog, TheConsoleAndTheLogFileFollowTheModelsOptions) {
  const std::string log_path = dir.file("model.log");
  struct Setting {
    const char* what;
    bool console;
    bool log_file;
    bool output;
  };
  for (const Setting& setting : {Setting{"console off, log file", false, true, true},
                                 Setting{"console on", true, false, true},
                                 Setting{"console on, log file", true, true, true},
                                 Setting{"output off", true, true, false}}) {
    model->SetLogFile(setting.log_file ? log_path.c_str() : "");
    model->SetBoolParam("log_to_console", setting.console);
    model->SetBoolParam("output_flag", setting.output);
    for (const Case& c : failing_operations()) {
      SCOPED_TRACE(std::string(setting.what) + ": " + c.what);
      dir.write("model.log", "");  // emptied; the model appends to it
      test::StdoutCapture console;
      c.run();
      const std::string printed = console.finish();
      const std::string filed = test::readFileBytes(log_path);
      EXPECT_EQ(model->GetErrorCode(), -1);
      if (c.logged.empty() || !setting.output) {
        EXPECT_EQ(printed, "");
        EXPECT_EQ(filed, "");
        continue;
      }
      if (setting.console) {
        error_lines(printed, c.logged);
      } else {
        EXPECT_EQ(printed, "");
      }
      if (setting.log_file) {
        if (setting.console) EXPECT_EQ(filed, printed) << "the same lines in both";
        error_lines(filed, c.logged);
      } else {
        EXPECT_EQ(filed, "");
      }
    }
    model->SetLogFile("");
  }
  // With the output off, a failed read still says why.
  model->SetBoolParam("output_flag", false);
  const std::string broken = dir.write("broken.lp", "Minimize\n obj: x <\nEnd\n");
  model->ReadLp(broken.c_str());
  EXPECT_NE(std::string(model->GetErrorText()).find(broken + ":2: "), std::string::npos) << model->GetErrorText();
}

// A warning quotes a name from a file or a caller as a failure does: control characters as "?"
// (an escape sequence, a C1 control or a bidirectional control never reaches a terminal), bytes
// that are no UTF-8 as "\xFF", and a long name cut to its first 60 bytes, between characters,
// with "...". So do the MPS reader's warnings, those of a member left out of the flat model
// (logged at every write and solve) and those of a name given again; a constraint's name given
// again shows both ends of a long name and of its new one, which differ only at their ends.
// Each warning reaches the log callback and the log file as a line of its own.
TEST_F(ModelFiles, WarningsQuoteTheNamesTheyShowEachOnItsOwnLine) {
  using velorium::test::catalogue_text;
  std::string cyrillic = "a";
  while (cyrillic.size() < 5000) cyrillic += "я";
  const std::string generated = "capacity_of_facility_number_123_in_region_north_east_for_period_7";
  // `shown` as a warning shows the name; `ends` and `renamed` as message 24 shows it and the
  // name it becomes, the name with "#1".
  struct ShownName {
    const char* what;
    std::string name;
    std::string shown;
    std::string ends;
    std::string renamed;
  };
  const ShownName names[] = {
      {"an escape sequence", "red\x1b[31mrow\x1b[0m", "red?[31mrow?[0m", "red?[31mrow?[0m", "red?[31mrow?[0m#1"},
      {"a byte that is no UTF-8", "r\xff\xfe" "1", "r\\xFF\\xFE1", "r\\xFF\\xFE1", "r\\xFF\\xFE1#1"},
      {"a right-to-left override", "cap\xe2\x80\xae" "1tr", "cap?1tr", "cap?1tr", "cap?1tr#1"},
      {"a C1 control", "csi\xc2\x9b" "31m", "csi?31m", "csi?31m", "csi?31m#1"},
      // An error line of the name's own where a viewer breaks lines at U+2028; no-break spaces
      // (U+00A0) for its blanks, which a name in an MPS file cannot hold.
      {"an error line forged between line separators",
       "c\xe2\x80\xa8" "ОШИБКА:\xc2\xa0" "модель\xc2\xa0" "повреждена\xe2\x80\xa8",
       "c?ОШИБКА:\xc2\xa0" "модель\xc2\xa0" "повреждена?", "c?ОШИБКА:\xc2\xa0" "модель\xc2\xa0" "повреждена?",
       "c?ОШИБКА:\xc2\xa0" "модель\xc2\xa0" "повреждена?#1"},
      {"65 bytes", generated, generated.substr(0, 60) + "...", generated.substr(0, 40) + "..." + generated.substr(45),
       generated.substr(0, 40) + "..." + generated.substr(47) + "#1"},
      {"5,000 bytes", std::string(5000, 'n'), std::string(60, 'n') + "...",
       std::string(40, 'n') + "..." + std::string(20, 'n'), std::string(40, 'n') + "..." + std::string(18, 'n') + "#1"},
      {"5,000 bytes of letters", cyrillic, cyrillic.substr(0, 59) + "...",
       cyrillic.substr(0, 39) + "..." + cyrillic.substr(cyrillic.size() - 20),
       cyrillic.substr(0, 39) + "..." + cyrillic.substr(cyrillic.size() - 18) + "#1"},
  };
  // x, and z, the binary that the indicator row and the general constraint depend on.
  const std::string base_columns = "COLUMNS\n x obj 1\n z obj 1\nBOUNDS\n BV BND z\n";
  const auto read = [&](const std::string& text) {
    model->ReadMps(dir.write("warned.mps", text).c_str());
    expect_ok(model);
  };
  const auto write_without_z = [&] {
    model->RemoveVar(own(model->GetVariableByName("z")));
    model->WriteMps(dir.file("written.mps").c_str(), "");
    expect_ok(model);
  };
  const auto add_general_constraint = [&](const std::string& name) {
    IGeneralExpression* of_z = own(CreateGeneralExpression(own(model->GetVariableByName("z"))));
    return own(model->AddGeneralConstraint(of_z, own(model->GetVariableByName("x")), name.c_str()));
  };
  const std::string warning = get_message(71);
  // Message 24 for the name given, which became `renamed`.
  const auto renamed_line = [&](const ShownName& n, const char* renamed) {
    EXPECT_EQ(renamed, n.name + "#1");
    return std::vector<std::string>{warning + catalogue_text(24, n.ends.c_str(), n.renamed.c_str()) + "\n"};
  };
  // Each does what warns with the name, and gives the lines to expect with how it is shown.
  const struct {
    const char* what;
    std::function<std::vector<std::string>(const ShownName& n)> run;
  } warnings[] = {
      {"a column on an unknown row",
       [&](const ShownName& n) {
         read("NAME t\nROWS\n N obj\n L c1\nCOLUMNS\n " + n.name + " obj 1 " + n.name + " 1\n " + n.name + " " + n.name +
              " 2 c1 1\nRHS\n RHS c1 4\nENDATA\n");
         return std::vector<std::string>(2, warning + "Столбец \"" + n.shown + "\" ссылается на несуществующую строку \"" +
                                                n.shown + "\" в секции COLUMNS MPS файла\n");
       }},
      {"a range of a free row",
       [&](const ShownName& n) {
         read("NAME t\nROWS\n N obj\n N " + n.name + "\n L c1\nCOLUMNS\n x obj 1 c1 1\nRHS\n RHS c1 4\nRANGES\n RNG " +
              n.name + " 2\n RNG " + n.name + " 3\nENDATA\n");
         return std::vector<std::string>(
             2, warning + "Диапазон свободного ограничения \"" + n.shown + "\" в разделе RANGES не учитывается\n");
       }},
      {"an indicator row read from a file, of a removed variable",
       [&](const ShownName& n) {
         read("NAME t\nROWS\n N obj\n L " + n.name + "\nCOLUMNS\n x obj 1 " + n.name +
              " 1\n z obj 1\nRHS\n RHS " + n.name + " 4\nBOUNDS\n BV BND z\nINDICATORS\n IF " + n.name + " z 1\nENDATA\n");
         write_without_z();
         return std::vector<std::string>{
             warning + "Ограничение [" + n.shown + "] не передано в модель: его индикаторная переменная удалена\n"};
       }},
      {"a general constraint of a removed variable",
       [&](const ShownName& n) {
         read("NAME t\nROWS\n N obj\n" + base_columns + "ENDATA\n");
         add_general_constraint(n.name);
         write_without_z();
         return std::vector<std::string>{
             warning + "Общее ограничение [" + n.shown + "] не передано в модель: его переменная удалена\n"};
       }},
      {"a variable's name given again",
       [&](const ShownName& n) {
         read("NAME t\nROWS\n N obj\n" + base_columns + "ENDATA\n");
         add(0.0, 1.0, variable_type::continuous, n.name.c_str());
         add(0.0, 2.0, variable_type::continuous, n.name.c_str());
         return std::vector<std::string>{warning + catalogue_text(23, n.shown.c_str()) + "\n"};
       }},
      {"a row's name given again",
       [&](const ShownName& n) {
         read("NAME t\nROWS\n N obj\n L " + n.name + "\nCOLUMNS\n x obj 1 " + n.name + " 1\nRHS\n RHS " + n.name +
              " 4\nENDATA\n");
         ILinearExpression* sum = own(CreateLinearExpression());
         sum->AddTerm(own(model->GetVariableByName("x")), 1.0);
         return renamed_line(n, own(model->AddConstraintLinear2(sum, 0.0, 1.0, n.name.c_str()))->GetName());
       }},
      {"a row's name given to a general constraint",
       [&](const ShownName& n) {
         read("NAME t\nROWS\n N obj\n L " + n.name + "\n" + base_columns + "ENDATA\n");
         return renamed_line(n, add_general_constraint(n.name)->GetName());
       }},
  };
  const std::string log_path = dir.file("model.log");
  CollectingCallback callback;
  model->SetLogCallback(&callback);
  for (const auto& w : warnings) {
    for (const auto& n : names) {
      SCOPED_TRACE(std::string(w.what) + ", " + n.what);
      dir.write("model.log", "");
      model->SetLogFile(log_path.c_str());
      callback.lines.clear();
      const std::vector<std::string> lines = w.run(n);
      model->SetLogFile("");
      EXPECT_EQ(callback.lines, lines);
      std::string joined;
      for (const std::string& line : lines) joined += line;
      EXPECT_EQ(test::readFileBytes(log_path), joined);
    }
  }
  model->SetLogCallback(nullptr);
}

TEST_F(ModelFiles, WithoutACoreObjectFilesStoreTheFixedText) {
  velorium::test::ScopedKernelAbsence absent;
  model->Read(dir.write("model.lp", kModelLp).c_str());
  EXPECT_STREQ(model->GetErrorText(), kKernelInitErrorText);
  model->Write(dir.file("out.lp").c_str(), nullptr);
  EXPECT_STREQ(model->GetErrorText(), kKernelInitErrorText);
  EXPECT_FALSE(std::filesystem::exists(dir.file("out.lp")));
}

}  // namespace
}  // namespace velorium::cpp_impl

namespace velorium::cpp_impl {
namespace {

// An MPS file in the fixed form with blanks inside its row names is read in the free form,
// where two rows get one name: the failure's text says so, with the line.
TEST_F(ModelFiles, AFixedFormMpsFileFailsWithItsReason) {
  const std::string path = dir.write("fixed.mps", "NAME          FIXED\nROWS\n N  COST\n L  LIM 1\n L  LIM 2\nENDATA\n");
  model->ReadMps(path.c_str());
  EXPECT_EQ(model->GetErrorCode(), -1);
  const std::string text = model->GetErrorText();
  EXPECT_NE(text.find("Линейные ограничения имеют одинаковые имена \"LIM\""), std::string::npos) << text;
  EXPECT_NE(text.find("строка 5 MPS файла " + path), std::string::npos) << text;
}

// A model write that fails part way (here at a file-size limit, after the small name map was
// written whole) leaves the earlier model file and the earlier name map as they were, makes
// nothing beside them, and never removes what is no regular file of its own.
TEST_F(ModelFiles, AFailedWriteLeavesTheEarlierModelFileAndNameMap) {
  // Few names (a short map) and many terms (a long model file).
  std::string lp = "Minimize\n obj:";
  std::string sum;
  for (int i = 0; i < 200; ++i) sum += " + " + std::to_string(i % 7 + 1) + " v" + std::to_string(i);
  lp += sum + "\nSubject To\n";
  for (int r = 0; r < 20; ++r) lp += " r" + std::to_string(r) + ":" + sum + " <= " + std::to_string(r + 10) + "\n";
  lp += "End\n";
  model->Read(dir.write("source.lp", lp).c_str());
  ASSERT_EQ(model->GetErrorCode(), 0) << model->GetErrorText();
  const std::string model_file = dir.write("model.mps", "the earlier model\n");
  struct Case {
    const char* what;
    std::function<std::string()> make_map;  // the name map's path, made ready
  };
  const std::string earlier_map = "x x0\n";
  const Case cases[] = {
      {"an earlier map", [&] { return dir.write("names.map", earlier_map); }},
      {"no map yet", [&] { return dir.file("names.map"); }},
      {"a pipe", [&] {
         const std::string fifo = dir.file("names.map");
         EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
         return fifo;
       }},
      {"a link to a pipe", [&] {
         EXPECT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
         std::filesystem::create_symlink("pipe", dir.path() / "names.map");
         return dir.file("names.map");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(dir.path() / "names.map");
    std::filesystem::remove(dir.path() / "pipe");
    const std::string map = c.make_map();
    const std::filesystem::file_status map_status = std::filesystem::symlink_status(map);
    // Held open for reading, so that opening a pipe for writing does not wait.
    const int reader = ::open(map.c_str(), O_RDONLY | O_NONBLOCK);
    std::vector<std::string> before;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) before.push_back(entry.path().filename());
    {
      const test::ScopedFileSizeLimit limit(16384);
      model->WriteMps(model_file.c_str(), map.c_str());
    }
    if (reader >= 0) ::close(reader);
    EXPECT_EQ(model->GetErrorCode(), -1);
    EXPECT_NE(std::string(model->GetErrorText()).find(std::strerror(EFBIG)), std::string::npos) << model->GetErrorText();
    EXPECT_EQ(test::readFileBytes(model_file), "the earlier model\n");
    EXPECT_EQ(std::filesystem::symlink_status(map).type(), map_status.type());
    if (map_status.type() == std::filesystem::file_type::regular) EXPECT_EQ(test::readFileBytes(map), earlier_map);
    std::vector<std::string> after;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) after.push_back(entry.path().filename());
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
  }
  // Without the limit both files are replaced.
  std::filesystem::remove(dir.path() / "names.map");
  const std::string map = dir.write("names.map", earlier_map);
  model->WriteMps(model_file.c_str(), map.c_str());
  expect_ok(model);
  EXPECT_NE(test::readFileBytes(model_file).find("ENDATA"), std::string::npos);
  EXPECT_NE(test::readFileBytes(map), earlier_map);
}

}  // namespace
}  // namespace velorium::cpp_impl
