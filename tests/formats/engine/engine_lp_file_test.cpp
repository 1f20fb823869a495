/*
 * Tests writeEngineModelToFile and readModelFile on the engine's model, which engineModelOf fills
 * from a TestModel. Some tests compare the whole written text, or just its objective line, with
 * expected LP text. Others check the sense header, fallback names, the refusal of inconsistent
 * arrays, error logging and the return codes of failed reads. The round-trip tests write through a
 * ReplacedFile, read the file back and compare the two models as NamedContent. NamedContent is
 * keyed by names, so a change in column order between writer and reader does not matter.
 */
#include "formats/engine/engine_lp_file.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <string>
#include <tuple>

#include "core/text/message_catalogue.hpp"
#include "core/text/text_utils.hpp"
#include "formats/common/file_replacement.hpp"
#include "formats/engine/engine_test_support.hpp"
#include "formats/lp/lp_writer.hpp"
#include "support/log_capture.hpp"
#include "support/scratch_dir.hpp"
#include "support/test_models.hpp"
#include "support/text_in_memory.hpp"
#include "velorium/velorium.hpp"

namespace velorium {
namespace {

using test::engineModelOf;
using test::kInf;
using test::nameOrNone;
using test::TestModel;

// The text writeEngineModelToFile writes for `model`.
std::string engineLpText(const VeloriumModel& model) {
  const VeloriumLogOptions silent;  // no output flag: nothing is logged
  // writtenText collects whatever the callback writes through the target; the callback reports
  // success only for kVeloriumStatusOk.
  return test::writtenText([&](TextTarget& target) {
           return writeEngineModelToFile(silent, target, model) == kVeloriumStatusOk;
         }).value();
}

// The objective line (the third line of the file).
std::string objectiveLine(const std::string& text) {
  // The text after " obj:" up to the next newline, taken with its leading space: for the text
  // written at 446 this gives " obj: x + [  ]/2  +2".
  std::size_t begin = text.find(" obj:");
  return text.substr(begin, text.find('\n', begin) - begin);
}

// Columns of every kind: free, bounded, binary, integer, semi-continuous.
struct MixedColumns {
  // Members are declared in the order x, y, b, g, s, which is the order the structured bindings at
  // 379 and 559 unpack them in.
  int x, y, b, g, s;
  explicit MixedColumns(TestModel& m)
      : x(m.addVariable("x", 0, 4)),
        y(m.addVariable("y", -kInf, kInf)),
        b(m.addVariable("b", 0, 1, test::kBinary)),
        g(m.addVariable("g", -2, 9, test::kInteger)),
        s(m.addVariable("s", 1, 10, test::kSemiContinuous)) {}
};

TEST(EngineLpFile, WholeFile) {
  TestModel m;
  auto [x, y, b, g, s] = MixedColumns(m);
  m.addRow("r", 1, 5, {{x, 1}, {y, -1}});
  m.addRow("e", 2, 2, {{x, 3}, {b, -1}}, 0.5);
  m.addRow("free", -kInf, kInf, {{g, 1}});
  m.setObjective({{x, 2}, {s, 1}, {g, -1}}, -3);
  m.addObjectiveQuadratic({{x, y, 2}, {y, y, 1}});

  // The ranged row r (1..5) is written as two one-sided rows, upper bound first. Row e has
  // constant 0.5, so 3x - b + 0.5 = 2 becomes the right-hand side 1.5. The row with both bounds
  // infinite is written as ">= -inf". The objective constant -3 comes last.
  EXPECT_EQ(engineLpText(engineModelOf(m.model)),
            "\\ File written by Velorium LP filereader\n"
            "Minimize\n"
            " obj: 2 x - g + s + [ +2 x * y +1 y * y  ]/2  -3\n"
            "\n"
            "Subject To\n"
            " r_PART1: x - y <= 5\n"
            " r_PART2: x - y >= 1\n"
            " e: 3 x - b =  1.5\n"
            " free: g >= -inf\n"
            "\n"
            "Bounds\n"
            " 0 <=  x <= 4\n"
            " y Free\n"
            " 0 <=  b <= 1\n"
            " -2 <=  g <= 9\n"
            " 1 <=  s <= 10\n"
            "\n"
            "Binaries\n"
            " b\n"
            "\n"
            "Generals\n"
            " g\n"
            "\n"
            "Semi-continuous\n"
            " s\n"
            "End\n");
}

TEST(EngineLpFile, SenseHeader) {
  VeloriumModel engine;
  engine.sense = 1;
  // An empty minimised model still writes the objective line and the Subject To and Bounds headers
  // before End.
  EXPECT_EQ(engineLpText(engine),
            "\\ File written by Velorium LP filereader\nMinimize\n obj: \n\nSubject To\n\nBounds\nEnd\n");
  engine.sense = -1;
  EXPECT_NE(engineLpText(engine).find("\nMaximize\n"), std::string::npos);
  engine.sense = 0;
  // Only sense 1 writes Minimize, so 0 falls on the Maximize side just as -1 does.
  EXPECT_NE(engineLpText(engine).find("\nMaximize\n"), std::string::npos) << "only 1 minimises";
}

TEST(EngineLpFile, QuadraticObjectiveIsHalfOfTheLpWriters) {
  TestModel m;
  int x = m.addVariable("x");
  int y = m.addVariable("y");
  m.addObjectiveQuadratic({{x, y, 2}});
  VeloriumModel engine = engineModelOf(m.model);
  // The cross term 2xy is stored as two symmetric Hessian entries of 1 each; the writer adds them
  // back to "+2 x * y".
  EXPECT_EQ(engine.hessian.values, (std::vector<double>{1, 1}));
  EXPECT_EQ(objectiveLine(engineLpText(engine)), " obj: + [ +2 x * y  ]/2 ");
  // The LP writer writes the model's own coefficient doubled over "/ 2"; this form has the
  // Hessian's entry doubled over "/2", which is half of it.
  EXPECT_EQ(objectiveLine(test::modelFileText(LpWriter(), m.model)), " obj: [ 4 x * y ]/ 2 ");
}

TEST(EngineLpFile, GeneralConstraintsAloneWriteAnEmptyBlock) {
  TestModel m;
  int x = m.addVariable("x");
  m.setObjective({{x, 1}}, 2);
  GeneralConstraintRecord general;
  general.result_variable = x;
  m.model.general_constraints.push_back(general);
  // With no Hessian entries, the bracket still appears empty, between the linear part and the
  // constant +2.
  EXPECT_EQ(objectiveLine(engineLpText(engineModelOf(m.model))), " obj: x + [  ]/2  +2");
}

TEST(EngineLpFile, NamesThatResolveToNothing) {
  VeloriumModel engine;
  engine.sense = 1;
  engine.column_count = 2;
  engine.row_count = 1;
  engine.column_costs = {1, 1};
  engine.column_lower = {0, 0};
  engine.column_upper = {kInf, kInf};
  engine.row_lower = {-kInf};
  engine.row_upper = {3};
  // Id -1 means no name, and row_name_ids is left empty. The line at 467 shows the fallback names:
  // x2 for the second column and con1 for the first row.
  engine.column_name_ids = {test::nameId("named"), -1};  // the second column and the row have none
  engine.matrix.format = kMatrixColumnwise;
  engine.matrix.column_count = 2;
  engine.matrix.row_count = 1;
  // Both columns have one entry each in row 0, so the row reads named - x2, bounded above by 3.
  engine.matrix.starts = {0, 1, 2};
  engine.matrix.indices = {0, 0};
  engine.matrix.values = {1, -1};
  const std::string text = engineLpText(engine);
  EXPECT_NE(text.find(" obj: named + x2 \n"), std::string::npos) << text;
  EXPECT_NE(text.find(" con1: named - x2 <= 3\n"), std::string::npos) << text;
  EXPECT_EQ(engine.matrix.format, kMatrixColumnwise) << "the model is not changed";
}

TEST(EngineLpFile, InconsistentModelsAreRefused) {
  VeloriumModel short_arrays;
  short_arrays.column_count = 2;
  // column_count says 2 but there is only one cost, so writing throws rather than reading past the
  // array.
  short_arrays.column_costs = {1};
  EXPECT_THROW(engineLpText(short_arrays), velorium_exception);

  TestModel m;
  int x = m.addVariable("x");
  m.addObjectiveQuadratic({{x, x, 1}});
  VeloriumModel bad_hessian = engineModelOf(m.model);
  // Index 5 refers to a column that does not exist in this one-column model.
  bad_hessian.hessian.indices[0] = 5;
  EXPECT_THROW(engineLpText(bad_hessian), velorium_exception);
}

TEST(EngineLpFile, FileCannotBeCreated) {
  test::ScratchDir dir;
  test::LogCapture log;
  // The folder does not exist, so opening the file fails with ENOENT.
  const std::string path = dir.file("missing/folder/model.lp");
  ReplacedFile file(path);
  EXPECT_EQ(writeEngineModelToFile(log.options(), file, VeloriumModel{}), kVeloriumStatusError);
  ASSERT_EQ(log.texts().size(), 1u);
  EXPECT_EQ(log.texts()[0].level, kLogLevelError);
  // The single error entry is catalogue message 72 followed by the formatted open failure, which
  // names the path and strerror(ENOENT).
  EXPECT_EQ(log.texts()[0].text, get_message(72) + formatString("Невозможно открыть файл %s: %s\n", path.c_str(),
                                                                  std::strerror(ENOENT)));
}

TEST(EngineLpFile, ReadFailuresFillNothing) {
  test::ScratchDir dir;
  test::LogCapture log;
  VeloriumModel engine;
  // A missing file returns 1 and a file that fails to parse returns 2; after both, the engine
  // model is still empty.
  EXPECT_EQ(readModelFile(log.options(), dir.file("absent.lp"), engine), 1);
  EXPECT_EQ(readModelFile(log.options(), dir.write("bad.lp", "Minimize\n obj: x\nSubject To\n c: x < 1\nEnd\n"), engine), 2);
  EXPECT_EQ(engine.column_count, 0);
  EXPECT_TRUE(engine.column_lower.empty());
  EXPECT_TRUE(engine.row_name_ids.empty());
}

// What a model holds, keyed by names, so that models whose columns come in another order
// compare equal.
struct NamedContent {
  // Each map is keyed by name, and nameOrNone gives one shared text for every unnamed item. Models
  // with several unnamed columns or rows would therefore collapse their entries onto one key, so
  // these comparisons need fully named models.
  std::map<std::string, std::tuple<double, double, int, double>> columns;  // bounds, integrality, cost
  std::map<std::string, std::tuple<double, double>> rows;
  std::map<std::tuple<std::string, std::string>, double> matrix;   // (row, column)
  std::map<std::tuple<std::string, std::string>, double> hessian;  // (row, column)
  int sense;
  double offset;
  // The defaulted == compares every member, sense and offset included.
  bool operator==(const NamedContent&) const = default;
};

NamedContent namedContent(const VeloriumModel& engine) {
  NamedContent content;
  auto column = [&](std::size_t j) { return nameOrNone(engine.column_name_ids[j]); };
  auto row = [&](std::size_t r) { return nameOrNone(engine.row_name_ids[r]); };
  for (std::size_t j = 0; j < static_cast<std::size_t>(engine.column_count); ++j) {
    content.columns[column(j)] = {engine.column_lower[j], engine.column_upper[j], engine.integrality[j],
                                  engine.column_costs[j]};
  }
  for (std::size_t r = 0; r < static_cast<std::size_t>(engine.row_count); ++r) {
    content.rows[row(r)] = {engine.row_lower[r], engine.row_upper[r]};
  }
  for (const test::MatrixEntry& entry : test::columnwiseEntries(engine.matrix)) {
    content.matrix[{row(static_cast<std::size_t>(entry.row)), column(static_cast<std::size_t>(entry.column))}] = entry.value;
  }
  for (std::size_t j = 0; j + 1 < engine.hessian.starts.size(); ++j) {
    for (auto k = static_cast<std::size_t>(engine.hessian.starts[j]); k < static_cast<std::size_t>(engine.hessian.starts[j + 1]); ++k) {
      // The key is (name of the stored index, name of column j), which follows how namedContent
      // keys the matrix as (row, column).
      content.hessian[{column(static_cast<std::size_t>(engine.hessian.indices[k])), column(j)}] = engine.hessian.values[k];
    }
  }
  content.sense = engine.sense;
  content.offset = engine.offset;
  return content;
}

// Failures here are EXPECTs, so the model read back is still returned, and the caller's comparison
// reports the difference as well.
VeloriumModel writtenAndReadBack(const VeloriumModel& engine) {
  test::ScratchDir dir;
  test::LogCapture log;
  const std::string path = dir.file("engine.lp");
  ReplacedFile file(path);
  EXPECT_EQ(writeEngineModelToFile(log.options(), file, engine), kVeloriumStatusOk) << log.all();
  VeloriumModel back;
  EXPECT_EQ(readModelFile(log.options(), path, back), 0) << log.all();
  // The reader always leaves the matrix column-wise.
  EXPECT_EQ(back.matrix.format, kMatrixColumnwise);
  return back;
}

TEST(EngineLpFile, RoundTripKeepsTheLinearModel) {
  TestModel m;
  auto [x, y, b, g, s] = MixedColumns(m);
  int t = m.addVariable("t", 2, 8, test::kSemiInteger);
  int z = m.addVariable("z", 0, 1, test::kBinary);
  m.addRow("ranged", 1, 5, {{x, 1}, {y, -1}});
  m.addRow("eq", 2, 2, {{x, 3}, {b, -1.25}, {t, 1}});
  m.setIndicator(m.addRow("ind", 3, kInf, {{g, 1}, {s, 2}}), z, true);
  m.setIndicator(m.addRow("ind_eq", 4, 4, {{y, 1}}), z, false);
  // The final argument 1 maximises, which the engine stores as sense -1, as checked at 572.
  m.setObjective({{x, 2}, {s, 1}, {g, -1}, {t, 0.5}}, -3, 1);

  const VeloriumModel engine = engineModelOf(m.model);
  const VeloriumModel back = writtenAndReadBack(engine);
  EXPECT_EQ(namedContent(back), namedContent(engine));
  // Six rows: the ranged row and the equality indicator each split into two parts, while eq and
  // the one-sided indicator stay single rows.
  EXPECT_EQ(back.row_count, 6);
  EXPECT_EQ(back.sense, -1);
  // Read back, the rows are plain one-sided rows: nothing is split or rewritten again.
  EXPECT_EQ(namedContent(writtenAndReadBack(back)), namedContent(engine));
}

// Lines wrap before the column 560; a free column's line must not leave its long name alone
// on a line, which the reader skips.
TEST(EngineLpFile, LongNamesReadBack) {
  // Lengths just below and above the wrap point, plus names longer than a whole line.
  for (const std::size_t length : {554, 556, 557, 1000, 4000}) {
    SCOPED_TRACE(length);
    TestModel m;
    int f = m.addVariable(std::string(length, 'f'), -kInf, kInf);
    int x = m.addVariable(std::string(length, 'x'), 0, 5);
    m.addRow(std::string(length, 'r'), 1, kInf, {{f, 1}, {x, 2}});
    m.setObjective({{f, 1}, {x, 2}});
    const VeloriumModel engine = engineModelOf(m.model);
    EXPECT_EQ(namedContent(writtenAndReadBack(engine)), namedContent(engine));
  }
}

TEST(EngineLpFile, RoundTripHalvesTheQuadraticObjective) {
  TestModel m;
  int x = m.addVariable("x");
  int y = m.addVariable("y");
  m.setObjective({{x, 1}});
  m.addObjectiveQuadratic({{x, y, 2}, {y, y, 3}});
  const VeloriumModel engine = engineModelOf(m.model);
  const VeloriumModel back = writtenAndReadBack(engine);
  NamedContent halved = namedContent(engine);
  // The file holds half of the engine's Hessian (see 433), so reading it back must give every
  // entry halved.
  for (auto& entry : halved.hessian) entry.second /= 2;
  EXPECT_EQ(namedContent(back), halved);
  EXPECT_TRUE(back.has_nonlinear_part);
}

TEST(EngineLpFile, ReadIntoEngineModelFromAnLpFile) {
  test::ScratchDir dir;
  test::LogCapture log;
  // The indicator c2 is an equality, so it is read as two rows, c2_PART1 and c2_PART2. The columns
  // come in the order a, b, z, which is why z has cost 0 at 617.
  const std::string path = dir.write("model.lp",
                                     "Maximize\n obj: 3 a + 2 b + 4\n"
                                     "Subject To\n c1: a + b <= 4\n c2: z = 1 -> a - b = 3\n"
                                     "Bounds\n b <= 5\nGenerals\n b\nBinaries\n z\nEnd\n");
  VeloriumModel engine;
  ASSERT_EQ(readModelFile(log.options(), path, engine), 0) << log.all();
  EXPECT_EQ(engine.sense, -1);
  EXPECT_EQ(engine.offset, 4);
  EXPECT_EQ(engine.column_costs, (std::vector<double>{3, 2, 0}));
  // A binary column and a general integer column share the integrality code 1.
  EXPECT_EQ(engine.integrality, (std::vector<std::uint8_t>{0, 1, 1}));
  EXPECT_EQ(engine.matrix.format, kMatrixColumnwise);
  ASSERT_EQ(engine.row_count, 3);
  EXPECT_EQ(nameOrNone(engine.row_name_ids[1]), "c2_PART1");
  EXPECT_EQ(nameOrNone(engine.row_name_ids[2]), "c2_PART2");
  // The indicator rows get bounds widened by 1e12, the same big-M form the engine uses when it
  // fills rows from a model.
  EXPECT_EQ(engine.row_lower, (std::vector<double>{-kInf, -kInf, 3 - 1e12}));
  EXPECT_EQ(engine.row_upper, (std::vector<double>{4, 3 + 1e12, kInf}));
}

}  // namespace
}  // namespace velorium
