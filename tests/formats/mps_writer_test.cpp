/*
 * Checks the MPS text the writer produces by building small models with TestModel, running them
 * through MpsWriter via test::modelFileText, and comparing the result exactly. Most tests compare
 * the whole file, which pins down column order, field padding, section order and number
 * formatting. A few tests cut out one stretch between two section headers with find and substr.
 * The bound tests call writeMpsBound and writeMpsBounds directly and skip the rest of the file.
 */
#include "formats/mps/mps_writer.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/test_models.hpp"
#include "support/text_in_memory.hpp"

namespace velorium {
namespace {

using test::kInf;
using test::TestModel;

// Returns the whole text the writer produces for `model`; each test compares this text, or a slice
// of it, byte for byte.
std::string mpsText(const Model& model) { return test::modelFileText(MpsWriter(), model); }

// The lines every minimised model without a name begins with.
constexpr const char* kMinimiseHead = "NAME        \nOBJSENSE\n  MIN\nROWS\n N  obj     \n";

TEST(MpsWriter, SmallLinearModel) {
  TestModel m;
  int x = m.addVariable("x");
  // A lower bound of -kInf with an upper bound of 4 makes an L row, and its RHS entry is the upper
  // bound 4.
  m.addRow("c1", -kInf, 4, {{x, 1}});
  m.setObjective({{x, 2}});
  EXPECT_EQ(mpsText(m.model),
            std::string(kMinimiseHead) +
            " L  c1      \n"
            "COLUMNS\n"
            "    x         obj       2\n"
            "    x         c1        1\n"
            "RHS\n"
            "    RHS_V     c1        4\n"
            "ENDATA\n");
}

TEST(MpsWriter, OffsetRangesFreeRowsAndEmptyColumns) {
  TestModel m;
  m.model.name = "my model";
  int x = m.addVariable("x");
  // A column with no nonzero entry still gets one line, an obj entry of 0, so that it is declared;
  // its 18-character name is followed by two blanks instead of padding.
  int unused = m.addVariable("a_long_column_name");
  // Both bounds are finite and unequal, so this is an L row with RHS 5 and a RANGES entry of 5 - 1
  // = 4.
  m.addRow("range", 1, 5, {{x, 1}});
  // Both bounds are infinite, so this is a free N row that has its coefficient but no RHS entry;
  // 0.1 is printed with 17 significant digits so that it reads back as the same double.
  m.addRow("open", -kInf, kInf, {{x, 0.1}});
  // The fifth argument, 0.5, is a constant in the row that is moved across, so the equality [2, 2]
  // gets right-hand side 2 - 0.5 = 1.5.
  m.addRow("eq", 2, 2, {{x, -1.5}}, 0.5);
  // A G row with lower bound 0 gets no RHS line, since 0 is the default right-hand side.
  m.addRow("ge", 0, kInf, {{x, 3}});
  // Offset 3 and sense 1 give OBJSENSE MAX and an RHS entry of -3 on obj, which is the offset with
  // its sign turned.
  m.setObjective({{x, 1}}, 3, 1);
  (void)unused;
  // The blank of the model's name would split its field (cbc names the model "my").
  EXPECT_EQ(mpsText(m.model),
            "NAME        my_model\n"
            "OBJSENSE\n"
            "  MAX\n"
            "ROWS\n"
            " N  obj     \n"
            " L  range   \n"
            " N  open    \n"
            " E  eq      \n"
            " G  ge      \n"
            "COLUMNS\n"
            "    x         obj       1\n"
            "    x         range     1\n"
            "    x         open      0.10000000000000001\n"
            "    x         eq        -1.5\n"
            "    x         ge        3\n"
            "    a_long_column_name  obj       0\n"
            "RHS\n"
            "    RHS_V     obj       -3\n"
            "    RHS_V     range     5\n"
            "    RHS_V     eq        1.5\n"
            "RANGES\n"
            "    RANGE     range     4\n"
            "ENDATA\n");
}

// Names of 15 characters and more take the long way through the writer's name slots.
TEST(MpsWriter, LongNamesExtendTheirLines) {
  TestModel m;
  int x = m.addVariable("x");
  int y = m.addVariable("column_name_16ch");
  // row_name_fifteen has 16 characters and row_name_15_chr has 15; each fills the ten-character
  // field, so two blanks follow instead of padding.
  m.addRow("row_name_fifteen", -kInf, 4, {{x, 1}, {y, 2}});
  m.addRow("row_name_15_chr", -kInf, 4, {{x, 3}});
  m.addRow("r", -kInf, 4, {{y, 0.5}});
  std::string text = mpsText(m.model);
  // Compares only the stretch from COLUMNS up to RHS.
  EXPECT_EQ(text.substr(text.find("COLUMNS\n"), text.find("RHS\n") - text.find("COLUMNS\n")),
            "COLUMNS\n"
            "    x         row_name_fifteen  1\n"
            "    x         row_name_15_chr  3\n"
            "    column_name_16ch  row_name_fifteen  2\n"
            "    column_name_16ch  r         0.5\n");
}

TEST(MpsWriter, IntegerMarkersAroundRuns) {
  TestModel m;
  // a and b are consecutive integer columns and share one INTORG/INTEND pair; continuous c closes
  // that run and d opens a new one, and the marker numbers count up across the file.
  m.addVariable("a", 0, 1, test::kInteger);
  m.addVariable("b", 0, 1, test::kBinary);
  m.addVariable("c");
  m.addVariable("d", 0, 1, test::kInteger);
  // With no rows, each column is declared by an obj entry of 0, and the integer [0, 1] columns are
  // written as BV while c gets no bound line.
  EXPECT_EQ(mpsText(m.model),
            std::string(kMinimiseHead) +
            "COLUMNS\n"
            "    MARK0000  'MARKER'                 'INTORG'\n"
            "    a         obj       0\n"
            "    b         obj       0\n"
            "    MARK0001  'MARKER'                 'INTEND'\n"
            "    c         obj       0\n"
            "    MARK0002  'MARKER'                 'INTORG'\n"
            "    d         obj       0\n"
            "    MARK0003  'MARKER'                 'INTEND'\n"
            "RHS\n"  // without a line: cbc wants the section before BOUNDS
            "BOUNDS\n"
            " BV BOUND     a       \n"
            " BV BOUND     b       \n"
            " BV BOUND     d       \n"
            "ENDATA\n");
}

// One row of the writeMpsBound table holds the bounds, the export kind flag, and the exact lines
// expected for a column named x.
struct MpsBoundCase {
  const char* title;
  double lower;
  double upper;
  std::uint8_t kind;
  const char* lines;
};

TEST(MpsWriter, BoundLinesReadBackAsTheBounds) {
  // Traced examples: integer [0, 7] writes only UI because 0 is the default lower bound, yet
  // integer [0, inf] writes LI 0 explicitly; [-inf, 5] pairs MI with an upper line; an empty range
  // such as [0, -2] is written as given; semi-continuous and semi-integer kinds write SC or SI
  // with the upper bound, or inf, before LO.
  const MpsBoundCase cases[] = {
      {"integer [0, 1]", 0, 1, kExportInteger, " BV BOUND     x       \n"},
      {"integer [2, 10]", 2, 10, kExportInteger, " LI BOUND     x         2\n UI BOUND     x         10\n"},
      {"integer [0, 7]", 0, 7, kExportInteger, " UI BOUND     x         7\n"},
      {"integer [0, inf]", 0, kInf, kExportInteger, " LI BOUND     x         0\n"},
      {"integer [-3, inf]", -3, kInf, kExportInteger, " LI BOUND     x         -3\n"},
      {"integer [-inf, 5]", -kInf, 5, kExportInteger, " MI BOUND     x       \n UI BOUND     x         5\n"},
      {"integer [-inf, -5]", -kInf, -5, kExportInteger, " MI BOUND     x       \n UI BOUND     x         -5\n"},
      {"integer [0, -2]", 0, -2, kExportInteger, " LI BOUND     x         0\n UI BOUND     x         -2\n"},
      {"integer [4, 4]", 4, 4, kExportInteger, " FX BOUND     x         4\n"},
      {"integer free", -kInf, kInf, kExportInteger, " FR BOUND     x       \n"},
      {"continuous [-inf, 5]", -kInf, 5, kExportContinuous, " MI BOUND     x       \n UP BOUND     x         5\n"},
      {"continuous [3, inf]", 3, kInf, kExportContinuous, " LO BOUND     x         3\n"},
      {"continuous [0, 5]", 0, 5, kExportContinuous, " UP BOUND     x         5\n"},
      {"continuous [-1, 5]", -1, 5, kExportContinuous, " LO BOUND     x         -1\n UP BOUND     x         5\n"},
      {"continuous [0, -2]", 0, -2, kExportContinuous, " LO BOUND     x         0\n UP BOUND     x         -2\n"},
      {"continuous [4, 4]", 4, 4, kExportContinuous, " FX BOUND     x         4\n"},
      {"continuous free", -kInf, kInf, kExportContinuous, " FR BOUND     x       \n"},
      {"continuous [-inf, inf] as minus", -kInf, kInf, kExportContinuous, " FR BOUND     x       \n"},
      {"semi-continuous [2, 10]", 2, 10, kExportSemiContinuous, " SC BOUND     x         10\n LO BOUND     x         2\n"},
      {"semi-integer [2, 10]", 2, 10, kExportSemiInteger, " SI BOUND     x         10\n LO BOUND     x         2\n"},
      {"semi-continuous [4, 4]", 4, 4, kExportSemiContinuous, " SC BOUND     x         4\n LO BOUND     x         4\n"},
      {"semi-integer [0, inf]", 0, kInf, kExportSemiInteger, " SI BOUND     x         inf\n LO BOUND     x         0\n"},
      {"continuous [-1, -0]", -1, -0.0, kExportContinuous, " LO BOUND     x         -1\n UP BOUND     x         0\n"},
      {"continuous [-0, -0]", -0.0, -0.0, kExportContinuous, " FX BOUND     x         0\n"},
      {"integer [-0, 3]", -0.0, 3, kExportInteger, " UI BOUND     x         3\n"},
      {"integer [0, -0]", 0, -0.0, kExportInteger, " FX BOUND     x         0\n"},
      {"integer [-0, 1]", -0.0, 1, kExportInteger, " BV BOUND     x       \n"},
      {"semi-continuous [-0, -0]", -0.0, -0.0, kExportSemiContinuous, " SC BOUND     x         0\n LO BOUND     x         0\n"},
  };
  for (const MpsBoundCase& c : cases) {
    SCOPED_TRACE(c.title);
    std::string out;
    writeMpsBound(out, c.lower, c.upper, c.kind, "x");
    EXPECT_EQ(out, c.lines);
  }
}

// Minus zero, which calculations leave behind, is written as 0 wherever a number goes.
TEST(MpsWriter, MinusZeroIsWrittenAsZero) {
  TestModel m;
  int x = m.addVariable("x", -1, -0.0);
  m.addRow("le", -kInf, -0.0, {{x, 1}});
  m.addRow("eq", -0.0, -0.0, {{x, 2}});
  m.addRow("rng", -0.0, 4, {{x, -0.0}});
  // Minus zero appears as a bound, as row bounds, as a coefficient and as the offset, and no
  // number anywhere may come out as -0.
  m.setObjective({{x, -0.0}}, -0.0);
  const std::string text = mpsText(m.model);
  EXPECT_EQ(text.find("-0\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" UP BOUND     x         0\n"), std::string::npos) << text;
}

TEST(MpsWriter, BoundsSectionSkipsOnlyDefaultContinuousColumns) {
  TestModel m;
  m.addVariable("a");
  m.addVariable("b", 0, kInf, test::kInteger);
  m.addVariable("c", 0, 5, test::kContinuous);
  // writtenText returns the text written through writeTextFile, or nothing if writing fails.
  ExportModel copy = buildExportModel(m.model);
  const std::optional<std::string> text = test::writtenText([&](TextTarget& target) {
    return writeTextFile(target, [&](TextOutput& out) { writeMpsBounds(out, copy, true); });
  });
  // a is continuous [0, inf] and gets no line; b has the same bounds but is integer and still gets
  // LI 0; c gets UP 5.
  EXPECT_EQ(text, "BOUNDS\n LI BOUND     b         0\n UP BOUND     c         5\n");
}

TEST(MpsWriter, QuadraticSections) {
  TestModel m;
  int x = m.addVariable("x");
  int y = m.addVariable("y");
  m.setObjective({{x, 1}});
  // The diagonal x·x term 1.5 is written as 3, the x·y term 1.5 appears at both (x, y) and (y, x),
  // and the zero y·x term is dropped.
  m.addObjectiveQuadratic({{x, y, 1.5}, {x, x, 1.5}, {y, x, 0}});
  int r = m.addRow("r", -kInf, 4, {{x, 1}});
  // The constraint term 1.5 is split into 0.75 at (x, y) and 0.75 at (y, x) under a QCMATRIX
  // header naming r.
  m.addRowQuadratic(r, {{y, x, 1.5}});
  int z = m.addRow("z", -kInf, 4, {});
  m.addRowQuadratic(z, {{x, y, 0}});  // only zero terms: no section of its own
  EXPECT_EQ(mpsText(m.model),
            std::string(kMinimiseHead) +
            " L  r       \n"
            " L  z       \n"
            "COLUMNS\n"
            "    x         obj       1\n"
            "    x         r         1\n"
            "    y         obj       0\n"
            "RHS\n"
            "    RHS_V     r         4\n"
            "    RHS_V     z         4\n"
            "QMATRIX\n"
            "    x         x         3\n"
            "    x         y         1.5\n"
            "    y         x         1.5\n"
            "QCMATRIX   r\n"
            "    x         y         0.75\n"
            "    y         x         0.75\n"
            "ENDATA\n");
}

TEST(MpsWriter, IndicatorsAndGeneralConstraints) {
  TestModel m;
  int x = m.addVariable("x");
  int b = m.addVariable("b", 0, 1, test::kBinary);
  int r = m.addVariable("r", -kInf, kInf);
  int c = m.addRow("c", -kInf, 3, {{x, 2}});
  // The INDICATORS line names the row and the binary, followed by 1 for true or 0 for false.
  m.setIndicator(c, b, true);
  int d = m.addRow("d", 1, kInf, {{x, 1}});
  m.setIndicator(d, b, false);
  // "g 1" is legalised to g_1, which clashes with the literal g_1 added next, so the legalised
  // name is written as g_1#1; each NL block lists r and then one line per node.
  m.model.general_constraints.push_back(
      {"g 1",
       {ExprNodeRecord::operation(3, -1), ExprNodeRecord::variable(x, 0), ExprNodeRecord::constant(2.5, 0)},
       r});
  m.model.general_constraints.push_back({"g_1", {ExprNodeRecord::operation(6, -1), ExprNodeRecord::variable(b, 0)}, r});
  std::string text = mpsText(m.model);
  std::string tail = text.substr(text.find("BOUNDS\n"));
  EXPECT_EQ(tail,
            "BOUNDS\n"
            " BV BOUND     b       \n"
            " FR BOUND     r       \n"
            "INDICATORS\n"
            " IF c         b         1\n"
            " IF d         b         0\n"
            "GENCONS\n"
            " NL g_1#1\n"
            "    r\n"
            "    PLUS -1 -1\n"
            "    VARIABLE x 0\n"
            "    CONSTANT 2.5 0\n"
            " NL g_1\n"
            "    r\n"
            "    SQRT -1 -1\n"
            "    VARIABLE b 0\n"
            "ENDATA\n");
}

// Repeated terms of one variable are summed: one entry per column and row, none for a sum of 0.
TEST(MpsWriter, RepeatedTermsGiveOneEntry) {
  TestModel m;
  int x = m.addVariable("x");
  int y = m.addVariable("y");
  // x sums to 1 + 1 = 2 in r; y sums to 1 - 1 = 0, so it gets no r entry.
  m.addRow("r", -kInf, 4, {{x, 1}, {y, 1}, {x, 1}, {y, -1}});
  // In the objective, x sums to 1 + 2 = 3 and y to 3 - 3 = 0, leaving y only the obj 0 line that
  // declares it.
  m.setObjective({{x, 1}, {x, 2}, {y, 3}, {y, -3}});
  std::string text = mpsText(m.model);
  EXPECT_EQ(text.substr(text.find("COLUMNS\n"), text.find("RHS\n") - text.find("COLUMNS\n")),
            "COLUMNS\n"
            "    x         obj       3\n"
            "    x         r         2\n"
            "    y         obj       0\n");
}

TEST(MpsWriter, ObjectiveAndColumnNamesAreLegalised) {
  TestModel m;
  int x = m.addVariable("RHS");
  m.addRow("obj", -kInf, 4, {{x, 1}});
  // With the objective unnamed, its default obj clashes with the row named obj; the row keeps obj
  // and the objective becomes obj#1, while the column named RHS is written as _RHS.
  m.nameObjective(std::nullopt);
  std::string text = mpsText(m.model);
  EXPECT_NE(text.find(" N  obj#1   \n L  obj     \n"), std::string::npos) << text;
  EXPECT_NE(text.find("COLUMNS\n    _RHS      obj       1\nRHS\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace velorium
