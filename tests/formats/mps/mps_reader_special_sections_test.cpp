/*
 * Tests for the MPS reader's quadratic sections, indicator rows and general constraints, each
 * built from a small text model passed to readMpsText and checked against the Model it returns.
 * The quadratic and indicator tests append their sections to kQuadraticHead, and the
 * general-constraint tests append theirs to kColumnsHead; every case writes its own ENDATA.
 * termsOf turns quadratic terms into (name, name, coefficient) tuples, so the expected terms can
 * be written by column name and compared in order.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "formats/mps/mps_read_helper.hpp"

namespace velorium {
namespace {

using mps_test::columnNamed;
using mps_test::findRowNamed;
using mps_test::readMpsText;

using Term = std::tuple<std::string, std::string, double>;

// Resolves both variable indices of each term through model.variables and keeps the terms in the
// order given, so a comparison also checks their order; the indices are used unchecked and must be
// in range.
std::vector<Term> termsOf(const Model& model, const std::vector<QuadTerm>& terms) {
  std::vector<Term> out;
  for (const QuadTerm& t : terms) {
    out.emplace_back(test::nameText(model.variables[t.variable1].name_id), test::nameText(model.variables[t.variable2].name_id),
                     t.coefficient);
  }
  return out;
}

// The head ends inside COLUMNS, so a case can add more column lines or open a new section right
// after it.
const std::string kQuadraticHead = "ROWS\n N obj\n L c1\n L c2\nCOLUMNS\n x obj 1 c1 1\n y c1 1\n z c2 1\n";

// The expected values pin down each form's factor: QMATRIX and QUADOBJ halve the written value (x
// x 2 gives 1, and x y 1 plus y x 1 gives x y 1), QCMATRIX keeps the sum of both halves (3 + 3 =
// 6), and QSECTION doubles an off-diagonal entry (3 gives 6) but keeps a diagonal one (x x 1 gives
// 1).
TEST(MpsQuadraticSectionsTest, TheFourFormsGiveTheSameTerms) {
  // objective chooses where the terms must land: the objective if true, otherwise row c1.
  struct Case {
    const char* section;
    bool objective;
    std::vector<Term> expected;
  };
  const std::vector<Case> cases = {
      {"QMATRIX\n x x 2\n x y 1\n y x 1\n", true, {{"x", "x", 1}, {"x", "y", 1}}},
      {"QUADOBJ\n x x 2\n x y 1\n", true, {{"x", "x", 1}, {"x", "y", 1}}},
      {"QCMATRIX c1\n x y 3\n y x 3\n", false, {{"x", "y", 6}}},
      {"QSECTION c1\n x y 3\n", false, {{"x", "y", 6}}},
      {"QSECTION c1\n y x 3\n x x 1\n", false, {{"y", "x", 6}, {"x", "x", 1}}},
      {"QCMATRIX obj\n x x 4\n", true, {{"x", "x", 4}}},  // the objective row named on the header
      {"QSECTION obj\n x y 1\n", true, {{"x", "y", 2}}},
      // Lines of one pair are summed, in the order of the pair's first line.
      {"QMATRIX\n x y 1\n y y 2\n y x 3\n", true, {{"x", "y", 2}, {"y", "y", 1}}},
      // Sections do not merge with each other.
      {"QMATRIX\n x y 1\n y x 1\nQMATRIX\n y x 2\n x y 2\n", true, {{"x", "y", 1}, {"y", "x", 2}}},
      // An indented keyword is a column name, not a new section.
      {"QMATRIX\n x x 2\n\tx y 1\n y x 1\n", true, {{"x", "x", 1}, {"x", "y", 1}}},
  };
  for (const Case& c : cases) {
    auto read = readMpsText(kQuadraticHead + c.section + "ENDATA\n");
    ASSERT_TRUE(read.model) << c.section << read.log;
    const Model& model = *read.model;
    // Looks up the target the case names, and the next check requires the other target to stay
    // empty, so a section only adds to the row it names.
    const auto& terms = c.objective ? model.objective.quadratic_terms : findRowNamed(model, "c1")->expression.quadratic_terms;
    EXPECT_EQ(termsOf(model, terms), c.expected) << c.section;
    EXPECT_TRUE((c.objective ? findRowNamed(model, "c1")->expression : model.objective).quadratic_terms.empty()) << c.section;
  }
}

// ENDATA and QMATRIX are column names here, and only the unindented QMATRIX opens a section; its
// two indented lines form one pair, (2 + 2) / 2 = 2, stored in the order of the pair's first line.
TEST(MpsQuadraticSectionsTest, ColumnsNamedLikeKeywordsInIndentedLines) {
  auto read = readMpsText("ROWS\n N obj\nCOLUMNS\n ENDATA obj 1\n\tQMATRIX obj 1\nQMATRIX\n ENDATA QMATRIX 2\n\tQMATRIX ENDATA 2\nENDATA\n");
  ASSERT_TRUE(read.model) << read.log;
  EXPECT_EQ(termsOf(*read.model, read.model->objective.quadratic_terms), (std::vector<Term>{{"ENDATA", "QMATRIX", 2}}));
}

// z is described again inside an INTORG block before it is used as an indicator; IF c1 z 0 sets
// the indicator value to false, and c2, named twice, keeps only its last line.
TEST(MpsIndicatorsTest, SetIndicatorRows) {
  auto read = readMpsText(kQuadraticHead + " MARKER 'MARKER' 'INTORG'\n z c2 0\n MARKER 'MARKER' 'INTEND'\n"
                                  "INDICATORS\n IF c1 z 0\n IF c2 z 1\n IF c2 x 1\nENDATA\n");
  ASSERT_TRUE(read.model) << read.log;
  const Model& model = *read.model;
  const Constraint* c1 = findRowNamed(model, "c1");
  const Constraint* c2 = findRowNamed(model, "c2");
  EXPECT_EQ(c1->indicator_variable, columnNamed(model, "z"));
  EXPECT_FALSE(c1->indicator_value);
  // Named again, c2 takes the later indicator and is still counted once.
  EXPECT_EQ(c2->indicator_variable, columnNamed(model, "x"));
  EXPECT_TRUE(c2->indicator_value);
  EXPECT_EQ(model.indicator_count, 2);
}

// Three columns that appear only in the objective; the GENCONS tests use them as result and
// variable nodes.
const std::string kColumnsHead = "ROWS\n N obj\nCOLUMNS\n x obj 1\n y obj 1\n r obj 1\n";

// Each record is an NL line with the name, an indented line with the result column, then node
// lines of a type, a value field and the index of the parent node (-1 for the root); the nodes
// keep the order of their lines, so g2's last node has the MULTIPLY node, index 1, as its parent.
TEST(MpsGeneralConstraintsTest, ReadsTreesInTheirRecordOrder) {
  auto read = readMpsText(kColumnsHead +
                          "GENCONS\n"
                          " NL g1\n    r\n    PLUS -1 -1\n    VARIABLE x 0\n    CONSTANT 2 0\n"
                          "* a comment line\n"
                          " NL g2\n    y\n    SQRT -1 -1\n    MULTIPLY -1 0\n    CONSTANT -1.5e-3 1\n    VARIABLE x 1\n"
                          "    VARIABLE r 1\n"
                          "ENDATA\n");
  ASSERT_TRUE(read.model) << read.log;
  const Model& model = *read.model;
  ASSERT_EQ(model.general_constraints.size(), 2u);
  const GeneralConstraintRecord& g1 = model.general_constraints[0];
  EXPECT_EQ(g1.name, "g1");
  EXPECT_EQ(g1.result_variable, columnNamed(model, "r"));
  ASSERT_EQ(g1.nodes.size(), 3u);
  EXPECT_EQ(g1.nodes[0].type, 3);
  EXPECT_EQ(g1.nodes[0].parent, -1);
  EXPECT_EQ(g1.nodes[1].type, 1);
  EXPECT_EQ(g1.nodes[1].variable_index(), columnNamed(model, "x"));
  EXPECT_EQ(g1.nodes[1].parent, 0);
  EXPECT_EQ(g1.nodes[2].type, 0);
  EXPECT_EQ(g1.nodes[2].constant_value(), 2);
  const GeneralConstraintRecord& g2 = model.general_constraints[1];
  EXPECT_EQ(g2.name, "g2");
  ASSERT_EQ(g2.nodes.size(), 5u);
  EXPECT_EQ(g2.nodes[1].type, 5);
  EXPECT_EQ(g2.nodes[2].constant_value(), -1.5e-3);
  EXPECT_EQ(g2.nodes[4].parent, 1);
}

// first has neither a result line nor nodes, and third has a result but no nodes, so only second
// survives; in the first text, second's variable node names a column that does not exist, which
// fails the whole reading.
TEST(MpsGeneralConstraintsTest, ConstraintsWithoutNodesAreDropped) {
  auto read = readMpsText(kColumnsHead + "GENCONS\n NL first\n NL second\n    r\n    VARIABLE ENDATA -1\n NL third\n    x\n"
                                     "ENDATA\n");
  // "ENDATA" as the variable node's column is unknown here: the reading must fail on it, not end.
  EXPECT_FALSE(read.model);
  EXPECT_NE(read.log.find("Неизвестная переменная 'ENDATA'"), std::string::npos) << read.log;

  read = readMpsText(kColumnsHead + "GENCONS\n NL first\n NL second\n    r\n    VARIABLE x -1\n NL third\n    x\nENDATA\n");
  ASSERT_TRUE(read.model) << read.log;
  ASSERT_EQ(read.model->general_constraints.size(), 1u);
  EXPECT_EQ(read.model->general_constraints[0].name, "second");
}

// MINUS takes exactly two children, PLUS takes any number, and EXP rejects a second child;
// CONSTANT and VARIABLE nodes take none. In the SIGNPOW cases, the POW node (index 1) may hold two
// children, and a third one, CONSTANT 3 with parent 1, fails the record.
TEST(MpsGeneralConstraintsTest, ParentsMustHaveRoomForTheirChildren) {
  struct Case {
    const char* nodes;
    bool ok;
  };
  const std::vector<Case> cases = {
      {"    MINUS -1 -1\n    VARIABLE x 0\n    VARIABLE y 0\n", true},
      {"    MINUS -1 -1\n    VARIABLE x 0\n    VARIABLE y 0\n    CONSTANT 1 0\n", false},
      {"    EXP -1 -1\n    VARIABLE x 0\n    VARIABLE y 0\n", false},
      {"    CONSTANT 1 -1\n    VARIABLE x 0\n", false},
      {"    VARIABLE x -1\n    VARIABLE y 0\n", false},
      {"    PLUS -1 -1\n    CONSTANT 1 0\n    CONSTANT 2 0\n    CONSTANT 3 0\n    CONSTANT 4 0\n", true},
      {"    SIGNPOW -1 -1\n    POW 0 0\n    VARIABLE x 1\n    CONSTANT 2 1\n    CONSTANT 3 0\n", true},
      {"    SIGNPOW -1 -1\n    POW 0 0\n    VARIABLE x 1\n    CONSTANT 2 1\n    CONSTANT 3 1\n", false},
      // A missing child is not the reader's business: the model store checks completeness.
      {"    DIVIDE -1 -1\n    VARIABLE x 0\n", true},
  };
  for (const Case& c : cases) {
    auto read = readMpsText(kColumnsHead + "GENCONS\n NL g\n    r\n" + c.nodes + "ENDATA\n");
    EXPECT_EQ(static_cast<bool>(read.model), c.ok) << c.nodes << read.log;
  }
}

}  // namespace
}  // namespace velorium
