// Whatever a writer reports written reads back through our readers as the model it was given:
// a model name that holds line ends or blanks adds no line, numbers at the end of the double
// range stay numbers, a column that nothing names is kept, and what no file can carry fails
// the write with a reason instead.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "formats/lp/lp_reader.hpp"
#include "formats/common/file_replacement.hpp"
#include "formats/lp/lp_test_support.hpp"
#include "formats/lp/lp_writer.hpp"
#include "formats/mps/mps_reader.hpp"
#include "formats/mps/mps_writer.hpp"
#include "support/external_tool.hpp"
#include "support/log_capture.hpp"
#include "support/scratch_dir.hpp"
#include "support/test_models.hpp"
#include "support/text_in_memory.hpp"

namespace velorium {
namespace {

using test::kInf;
using test::nameText;
using test::TestModel;

enum class Format { mps, lp };

const char* extensionOf(Format format) { return format == Format::mps ? "model.mps" : "model.lp"; }

struct Written {
  int status = -1;
  std::string text;
  std::string log;
  std::shared_ptr<Model> back;  // null when the file does not read
};

Written writeAndRead(Format format, const Model& model) {
  test::ScratchDir dir;
  test::LogCapture log;
  const std::string path = dir.file(extensionOf(format));
  Written result;
  // A model that no file can carry is refused by an exception, which the callers log.
  std::string refusal;
  try {
    ReplacedFile file(path);
    result.status = format == Format::mps ? MpsWriter().writeModelToFile(log.options(), file, model)
                                          : LpWriter().writeModelToFile(log.options(), file, model);
  } catch (const std::exception& error) {
    refusal = error.what();
  }
  result.text = test::readFileBytes(path);
  if (result.status == 0) {
    if (format == Format::mps) {
      result.back = readMpsFile(log.options(), TextSource::openFile(path));
    } else {
      try {
        result.back = parseLpFile(TextSource::openFile(path));
      } catch (const std::exception&) {
      }
    }
  }
  result.log = refusal + log.all();
  return result;
}

std::string numberText(double value) { return test::coefficientText(value); }

// Everything the files carry, by member name, in an order that does not depend on the reader:
// the sense, every column with its bounds and kind, every row with its sides and its terms,
// the objective's terms and constant.
std::string describeByNames(const Model& model) {
  auto terms = [&](const Expression& expression) {
    std::map<std::string, double> by_name;
    for (const LinearTerm& term : expression.linear_terms) {
      by_name[nameText(model.variables[static_cast<std::size_t>(term.variable)].name_id)] += term.coefficient;
    }
    std::string text;
    for (const auto& [name, coefficient] : by_name) {
      if (coefficient != 0.0) text += " " + numberText(coefficient) + " " + name;
    }
    return text;
  };
  std::map<std::string, std::string> columns;
  for (const Variable& variable : model.variables) {
    columns[nameText(variable.name_id)] =
        "[" + numberText(variable.lower) + ", " + numberText(variable.upper) + "] type " + std::to_string(variable.type);
  }
  std::map<std::string, std::string> rows;
  for (const Constraint& row : model.rows) {
    rows[nameText(row.expression.name_id)] += "[" + numberText(row.lower - row.expression.constant) + ", " +
                                              numberText(row.upper - row.expression.constant) + "]" + terms(row.expression);
  }
  std::string text = "sense " + std::to_string(model.objective_sense) + "\nobjective" + terms(model.objective) + " + " +
                     numberText(model.objective.constant) + "\n";
  for (const auto& [name, column] : columns) text += "column " + name + " " + column + "\n";
  for (const auto& [name, row] : rows) text += "row " + name + " " + row + "\n";
  return text;
}

// `model` written and read back, expected to come back as it is; what was written.
Written expectSameModelBack(Format format, const Model& model) {
  Written written = writeAndRead(format, model);
  EXPECT_EQ(written.status, 0) << written.log;
  if (!written.back) {
    ADD_FAILURE() << "not read back: " << written.log << "\n" << written.text;
    return written;
  }
  EXPECT_EQ(describeByNames(*written.back), describeByNames(model)) << written.text;
  return written;
}

// min x + 2y, x + y >= 1, 0 <= x <= 10: a model whose name is the only thing at stake.
TestModel namedModel(const std::string& name) {
  TestModel m;
  int x = m.addVariable("x", 0, 10);
  int y = m.addVariable("y");
  m.addRow("r", 1, kInf, {{x, 1}, {y, 1}});
  m.setObjective({{x, 1}, {y, 2}});
  m.model.name = name;
  return m;
}

TEST(WrittenModelReadBack, HostileModelNamesChangeNothingElse) {
  const std::string names[] = {
      "evil\nROWS\n G inj\nCOLUMNS\n    x inj 1\nRHS\n    RHS inj 9",
      "line end\n",
      "carriage\rreturn",
      "two words",
      "tab\there",
      "ctl\x01\x7f",
      "ROWS",
      "ENDATA",
      "NAME",
      "RANGES    r  5",
      "",
      "При",
      std::string(300, 'm'),
      std::string(255, 'm') + "\nENDATA",
  };
  for (const std::string& name : names) {
    for (Format format : {Format::mps, Format::lp}) {
      SCOPED_TRACE(name + (format == Format::mps ? " as MPS" : " as LP"));
      const Model model = namedModel(name).model;
      const Written written = expectSameModelBack(format, model);
      if (format == Format::mps) {
        // One NAME line of at most two fields, then the next section.
        const std::string first = written.text.substr(0, written.text.find('\n'));
        EXPECT_EQ(first.find_first_of("\t\r\v\f"), std::string::npos) << first;
        EXPECT_EQ(first.find(' ', first.find_first_not_of(' ', 4)), std::string::npos) << first;
        EXPECT_EQ(written.text.substr(first.size() + 1, 9), "OBJSENSE\n") << written.text;
      }
    }
  }
}

// Member names with bytes above 0x7f or control bytes other than white space are written as
// they are (other tools refuse or rename them) and read back here.
TEST(WrittenModelReadBack, NamesOfOtherBytesAreKept) {
  TestModel m;
  int x = m.addVariable("При", 0, 10);
  int y = m.addVariable("a\x01b\x7f");
  m.addRow("ряд\x1f", 14, kInf, {{x, 1}, {y, 1}});
  m.setObjective({{x, 2}, {y, 3}});
  for (Format format : {Format::mps, Format::lp}) {
    SCOPED_TRACE(format == Format::mps ? "MPS" : "LP");
    expectSameModelBack(format, m.model);
  }
}

// The heading keeps an ordinary name as it is; a name that cannot stand on the line loses only
// what would break it.
TEST(WrittenModelReadBack, MpsHeadingOfTheModelName) {
  const struct {
    std::string name;
    std::string line;
  } cases[] = {
      {"afiro", "NAME        afiro"},
      {"25fv47-b.x", "NAME        25fv47-b.x"},
      {"", "NAME        "},
      {"a b\tc\nd\re", "NAME        a_b_c_d_e"},
      {"При", "NAME        При"},
      {std::string(255, 'm'), "NAME        " + std::string(255, 'm')},
      {std::string(256, 'm'), "NAME        "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = test::modelFileText(MpsWriter(), namedModel(c.name).model);
    EXPECT_EQ(text.substr(0, text.find('\n')), c.line);
  }
}

// LP numbers have 15 digits, which round every number above 1.79769313486231e308 to
// 1.79769313486232e308, past the largest double: those are written with 17.
TEST(WrittenModelReadBack, NumbersAtTheEndOfTheRangeStayNumbers) {
  const double values[] = {DBL_MAX, 1.797693134862315e308, 1.7976931348623155e308,
                           std::nextafter(1.79769313486231e308, kInf), 1.79769313486231e308};
  for (double value : values) {
    for (Format format : {Format::mps, Format::lp}) {
      SCOPED_TRACE(numberText(value) + (format == Format::mps ? " as MPS" : " as LP"));
      TestModel m;
      int x = m.addVariable("x", -value, value);
      int y = m.addVariable("y", value, kInf);
      int z = m.addVariable("z", -kInf, -value);
      m.addRow("r", -value, kInf, {{x, value}, {y, 1}});
      m.addRow("s", -kInf, value, {{x, -value}, {z, 1}});
      m.setObjective({{x, value}, {y, -value}}, value);
      expectSameModelBack(format, m.model);
    }
  }
  // The largest number of 15 digits below the largest double keeps its 15.
  TestModel m;
  m.addVariable("x", 0, 1.79769313486231e308);
  EXPECT_NE(test::modelFileText(LpWriter(), m.model).find("x <= 1.79769313486231e+308\n"), std::string::npos);
}

// The objective's quadratic part is written doubled, and the MPS writer sums the terms of one
// pair: a coefficient (or a pair's sum) beyond half the largest double would be written as
// "inf", so the write fails and says why; half the largest double itself is written.
TEST(WrittenModelReadBack, QuadraticCoefficientsThatNoFileCarries) {
  const double half = DBL_MAX / 2;
  struct Case {
    const char* title;
    test::QuadTerms objective;
    test::QuadTerms row;
    bool written;
  };
  const Case cases[] = {
      {"a square of 1e308", {{0, 0, 1e308}}, {}, false},
      {"a product of 1e308", {{0, 1, 1e308}}, {}, false},
      {"a negative square", {{1, 1, -1e308}}, {}, false},
      {"a pair's two terms", {{0, 1, 0.3 * DBL_MAX}, {1, 0, 0.3 * DBL_MAX}}, {}, false},
      {"a pair summed past the largest", {}, {{0, 1, DBL_MAX}, {1, 0, DBL_MAX}}, false},
      {"half the largest", {{0, 0, half}, {0, 1, -half}}, {{0, 1, DBL_MAX}}, true},
  };
  for (const Case& c : cases) {
    for (Format format : {Format::mps, Format::lp}) {
      SCOPED_TRACE(std::string(c.title) + (format == Format::mps ? " as MPS" : " as LP"));
      TestModel m;
      int x = m.addVariable("x", 0, 10);
      m.addVariable("y", 0, 10);
      m.addRow("q", -kInf, 100, {{x, 1}});
      m.addObjectiveQuadratic(c.objective);
      m.addRowQuadratic(0, c.row);
      const Written written = writeAndRead(format, m.model);
      if (!c.written) {
        EXPECT_NE(written.status, 0) << written.text;
        EXPECT_NE(written.log.find("не записать"), std::string::npos) << written.log;
        EXPECT_EQ(written.text.find("inf"), std::string::npos) << written.text;
        continue;
      }
      ASSERT_EQ(written.status, 0) << written.log;
      ASSERT_TRUE(written.back) << written.log << "\n" << written.text;
      EXPECT_EQ(written.text.find("inf"), std::string::npos) << written.text;
      double square = 0.0;
      for (const QuadTerm& term : written.back->objective.quadratic_terms) {
        if (term.variable1 == term.variable2) square += term.coefficient;
      }
      EXPECT_EQ(square, half);
    }
  }
}

// An MPS ranged row is its upper bound and the width of its range, which for [-DBL_MAX,
// DBL_MAX] is no number: the MPS write fails and says why, the LP file keeps both sides.
TEST(WrittenModelReadBack, ARangeWiderThanAnyNumberIsNoMpsRow) {
  TestModel m;
  int x = m.addVariable("x");
  m.addRow("wide", -DBL_MAX, DBL_MAX, {{x, 1}});
  const Written mps = writeAndRead(Format::mps, m.model);
  EXPECT_NE(mps.status, 0) << mps.text;
  EXPECT_NE(mps.log.find("Ограничение wide с границами -1.7976931348623157e+308 и 1.7976931348623157e+308 не записать"),
            std::string::npos)
      << mps.log;
  const Written lp = writeAndRead(Format::lp, m.model);
  ASSERT_TRUE(lp.back) << lp.log << "\n" << lp.text;
  ASSERT_EQ(lp.back->rows.size(), 2u);  // a ranged row is two LP rows of its name
  EXPECT_EQ(lp.back->rows[0].upper, DBL_MAX);
  EXPECT_EQ(lp.back->rows[1].lower, -DBL_MAX);
}

// "(", ")" and "," delimit a general constraint's node in an LP file: columns of those names
// are written under legal ones, and the node list reads back; names that merely hold them
// stay as they are.
TEST(WrittenModelReadBack, ColumnsNamedLikeNodeDelimiters) {
  TestModel m;
  const char* names[] = {"(", ")", ",", "(x", "f(x,y)", "x)"};
  int r = m.addVariable("r", -kInf, kInf);
  for (const char* name : names) {
    int v = m.addVariable(name);
    m.model.general_constraints.push_back(
        {std::string("g") + name, {ExprNodeRecord::operation(3, -1), ExprNodeRecord::variable(v, 0), ExprNodeRecord::constant(2, 0)}, r});
  }
  for (Format format : {Format::mps, Format::lp}) {
    SCOPED_TRACE(format == Format::mps ? "MPS" : "LP");
    const Written written = writeAndRead(format, m.model);
    ASSERT_EQ(written.status, 0) << written.log;
    ASSERT_TRUE(written.back) << written.log << "\n" << written.text;
    ASSERT_EQ(written.back->general_constraints.size(), std::size(names));
    const char* legal[] = {"_(", "_)", "_,", "(x", "f(x,y)", "x)"};
    for (std::size_t g = 0; g < std::size(names); ++g) {
      const ExprNodeRecord& node = written.back->general_constraints[g].nodes.at(1);
      ASSERT_EQ(node.type, ExprNodeRecord::kVariableType);
      EXPECT_EQ(nameText(written.back->variables.at(static_cast<std::size_t>(node.variable_index())).name_id), legal[g]);
    }
  }
}

// A binary column takes only 0 and 1: the range that bound lines give it (MPS BV then MI, LO,
// UP, FX or FR; LP Binaries with a bound line) is met with {0, 1}, a range that holds neither
// stays empty as [1, 0], and every writer writes the column as it is then. The MPS writer
// writes one fixed at 0 or 1 (or with an empty range) with FX (LI and UI) between the integer
// markers, as cbc and glpsol refuse a bound line after BV: it reads back as an integer column
// with those bounds, the same values.
TEST(WrittenModelReadBack, ABinaryColumnBoundedBeyondZeroAndOneStaysBinary) {
  struct Case {
    Format format;
    const char* lines;  // MPS: bound lines after "BV BND x"; LP: Bounds and Binaries sections
    double lower;
    double upper;
  };
  const Case cases[] = {
      {Format::mps, " MI BND       x\n", 0, 1},
      {Format::mps, " UP BND       x         7\n", 0, 1},
      {Format::mps, " LO BND       x         -3\n", 0, 1},
      {Format::mps, " FR BND       x\n", 0, 1},
      {Format::mps, " UP BND       x         1e16\n", 0, 1},
      {Format::mps, " UP BND       x         0.4\n", 0, 0},
      {Format::mps, " UP BND       x         0\n", 0, 0},
      {Format::mps, " LO BND       x         1\n", 1, 1},
      {Format::mps, " LO BND       x         -957\n UP BND       x         -3638830\n", 1, 0},
      // A range that holds neither 0 nor 1 stays empty, as the file states it.
      {Format::mps, " LO BND       x         2\n UP BND       x         5\n", 1, 0},
      {Format::mps, " LO BND       x         -3\n UP BND       x         -1\n", 1, 0},
      {Format::mps, " FX BND       x         -1\n", 1, 0},
      {Format::mps, " LO BND       x         0.3\n UP BND       x         0.7\n", 1, 0},
      {Format::mps, " FX BND       x         0.5\n", 1, 0},
      {Format::mps, " UP BND       x         0.7\n", 0, 0},
      {Format::mps, " LO BND       x         0.3\n", 1, 1},
      {Format::lp, "Bounds\n x free\nBinaries\n x\n", 0, 1},
      {Format::lp, "Binaries\n x\nBounds\n x free\n", 0, 1},
      {Format::lp, "Bounds\n x <= 7\nBinaries\n x\n", 0, 1},
      {Format::lp, "Bounds\n -3 <= x <= 1\nBinaries\n x\n", 0, 1},
      {Format::lp, "Bounds\n x >= 1\nBinaries\n x\n", 1, 1},
      {Format::lp, "Bounds\n x <= 0\nBinaries\n x\n", 0, 0},
      {Format::lp, "Bounds\n x >= -957\n x <= -3638830\nBinaries\n x\n", 1, 0},
      {Format::lp, "Bounds\n 2 <= x <= 5\nBinaries\n x\n", 1, 0},
      {Format::lp, "Bounds\n -3 <= x <= -1\nBinaries\n x\n", 1, 0},
      {Format::lp, "Bounds\n 0.3 <= x <= 0.7\nBinaries\n x\n", 1, 0},
      {Format::lp, "Bounds\n x = 0.5\nBinaries\n x\n", 1, 0},
      {Format::lp, "Bounds\n x >= 2\nBinaries\n x\n", 1, 0},
      {Format::lp, "Bounds\n x <= 0.7\nBinaries\n x\n", 0, 0},
      {Format::lp, "Bounds\n x >= 0.3\nBinaries\n x\n", 1, 1},
      {Format::lp, "Bounds\n x <= 1e16\nBinaries\n x\n", 0, 1},
      {Format::lp, "Bounds\n -inf <= x <= 1\nBinaries\n x\n", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    test::ScratchDir dir;
    test::LogCapture log;
    std::shared_ptr<Model> read;
    if (c.format == Format::mps) {
      const std::string text = std::string("NAME          bvmi\nROWS\n N  obj\n G  c\nCOLUMNS\n") +
                               "    x         obj       1          c         1\nRHS\n    RHS       c         -5\n" +
                               "BOUNDS\n BV BND       x\n" + c.lines + "ENDATA\n";
      read = readMpsFile(log.options(), TextSource::openFile(dir.write("bvmi.mps", text)));
    } else {
      read = parseLpFile(test::textSource(std::string("Minimize\n obj: x\nSubject To\n c: x >= -5\n") + c.lines + "End\n"));
    }
    ASSERT_TRUE(read) << log.all();
    ASSERT_EQ(read->variables.size(), 1u);
    EXPECT_EQ(read->variables[0].type, test::kBinary);
    EXPECT_EQ(read->variables[0].lower, c.lower);
    EXPECT_EQ(read->variables[0].upper, c.upper);
    for (Format format : {Format::mps, Format::lp}) {
      SCOPED_TRACE(format == Format::mps ? "written as MPS" : "written as LP");
      const Written written = writeAndRead(format, *read);
      ASSERT_TRUE(written.back) << written.log << "\n" << written.text;
      const Variable& back = written.back->variables.at(0);
      const bool bv = c.lower == 0 && c.upper == 1;
      EXPECT_EQ(back.type, format == Format::lp || bv ? test::kBinary : test::kInteger) << written.text;
      EXPECT_EQ(back.lower, c.lower) << written.text;
      EXPECT_EQ(back.upper, c.upper) << written.text;
    }
  }
}

// The first case above as another solver reads our file: min x with x >= -5 and x
// binary is 0 (the file once held an integer x in [-inf, 1], which cbc solved to -5).
TEST(WrittenModelReadBack, ABinaryColumnAfterMiSolvesAsBinaryInCbc) {
  if (!test::toolAvailable("cbc")) GTEST_SKIP() << "cbc is not installed";
  test::ScratchDir dir;
  test::LogCapture log;
  const std::string path = dir.write("bvmi.mps",
                                     "NAME          bvmi\nROWS\n N  obj\n G  c\nCOLUMNS\n"
                                     "    x         obj       1          c         1\nRHS\n    RHS       c         -5\n"
                                     "BOUNDS\n BV BND       x\n MI BND       x\nENDATA\n");
  std::shared_ptr<Model> read = readMpsFile(log.options(), TextSource::openFile(path));
  ASSERT_TRUE(read) << log.all();
  const std::string written = dir.file("written.mps");
  ReplacedFile file(written);
  ASSERT_EQ(MpsWriter().writeModelToFile(log.options(), file, *read), 0) << log.all();
  const test::SolverOutcome outcome = test::solveWithCbc(written);
  EXPECT_TRUE(outcome.read_cleanly) << outcome.output;
  ASSERT_TRUE(outcome.objective) << outcome.output;
  EXPECT_EQ(*outcome.objective, 0.0) << outcome.output;
}

// A binary column whose range in the file holds neither 0 nor 1 makes the model infeasible,
// and so do the files we write of it: cbc finds the LP file infeasible and refuses the MPS
// file's empty range (an integer column with LI 1 and UI 0: "Bad image") rather than solve it.
TEST(WrittenModelReadBack, ABinaryColumnWhoseRangeHoldsNeitherZeroNorOneStaysInfeasibleInCbc) {
  if (!test::toolAvailable("cbc")) GTEST_SKIP() << "cbc is not installed";
  std::shared_ptr<Model> read =
      parseLpFile(test::textSource("Minimize\n obj: x\nSubject To\n c: x >= -5\nBounds\n 2 <= x <= 5\nBinaries\n x\nEnd\n"));
  for (Format format : {Format::lp, Format::mps}) {
    SCOPED_TRACE(format == Format::mps ? "MPS" : "LP");
    test::ScratchDir dir;
    test::LogCapture log;
    const std::string written = dir.file(extensionOf(format));
    ReplacedFile file(written);
    ASSERT_EQ(format == Format::mps ? MpsWriter().writeModelToFile(log.options(), file, *read)
                                    : LpWriter().writeModelToFile(log.options(), file, *read),
              0)
        << log.all();
    const test::SolverOutcome outcome = test::solveWithCbc(written);
    if (format == Format::lp) {
      EXPECT_TRUE(outcome.read_cleanly) << outcome.output;
      EXPECT_EQ(outcome.status, "Infeasible") << outcome.output;
    } else {
      EXPECT_FALSE(outcome.read_cleanly) << outcome.output;
      EXPECT_FALSE(outcome.objective) << outcome.output;
    }
  }
}

// A legal name keeps its name in the file whatever column before it was made legal into the
// same text: read back, "_" is the column that was named "_", in either order.
TEST(WrittenModelReadBack, ALegalNameIsNotTakenByAnIllegalOne) {
  for (bool illegal_first : {true, false}) {
    for (Format format : {Format::mps, Format::lp}) {
      SCOPED_TRACE(std::string(illegal_first ? "[ then _" : "_ then [") + (format == Format::mps ? " as MPS" : " as LP"));
      TestModel m;
      const int first = m.addVariable(illegal_first ? "[" : "_", 0, illegal_first ? 3 : 5);
      const int second = m.addVariable(illegal_first ? "_" : "[", 0, illegal_first ? 5 : 3);
      m.addRow("r", 1, kInf, {{first, 1}, {second, 1}});
      const Written written = writeAndRead(format, m.model);
      ASSERT_TRUE(written.back) << written.log << "\n" << written.text;
      std::map<std::string, double> upper_by_name;
      for (const Variable& variable : written.back->variables) upper_by_name[nameText(variable.name_id)] = variable.upper;
      EXPECT_EQ(upper_by_name, (std::map<std::string, double>{{"_", 5}, {"_#1", 3}})) << written.text;
    }
  }
}

// A continuous column in [0, inf) without terms is named by no line of an LP file but its own
// line in Bounds ("e >= 0"); every other column keeps the lines it had.
TEST(WrittenModelReadBack, ColumnsWithoutTermsAreKept) {
  TestModel m;
  int x = m.addVariable("x");
  m.addVariable("e");
  m.addVariable("e_bounded", 0, 4);
  m.addVariable("e_integer", 0, kInf, test::kInteger);
  m.addVariable("e_semi", 0, 5, test::kSemiContinuous);
  int cancelled = m.addVariable("e_cancelled");
  int in_objective = m.addVariable("in_objective");
  m.addRow("r", 1, kInf, {{x, 1}, {cancelled, 1}, {cancelled, -1}});
  m.setObjective({{in_objective, 1}});
  for (Format format : {Format::mps, Format::lp}) {
    SCOPED_TRACE(format == Format::mps ? "MPS" : "LP");
    const Written written = expectSameModelBack(format, m.model);
    if (format == Format::lp) {
      const std::string bounds = written.text.substr(written.text.find("Bounds\n"));
      EXPECT_EQ(bounds.substr(0, bounds.find("\nGenerals")),
                "Bounds\ne >= 0\ne_bounded <= 4\ne_semi <= 5\ne_cancelled >= 0\n");
    }
  }
}

// An objective and a row without terms are written with 0 times the first column, which the
// reader takes as no term and no column: that column, named nowhere else, keeps its Bounds line.
TEST(WrittenModelReadBack, TheFirstColumnBehindAZeroTermIsKept) {
  TestModel m;
  m.addVariable("first");
  m.addVariable("second");
  m.addRow("r", -kInf, 1, {});
  const Written written = expectSameModelBack(Format::lp, m.model);
  EXPECT_NE(written.text.find(" obj: 0 first \n"), std::string::npos) << written.text;
  EXPECT_NE(written.text.find("Bounds\nfirst >= 0\nsecond >= 0\n"), std::string::npos) << written.text;
}

}  // namespace
}  // namespace velorium
