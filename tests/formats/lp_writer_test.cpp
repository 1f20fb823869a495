/*
 * Checks the LP writer's exact text. Each test builds its own model with TestModel, renders it in
 * memory through lpText, and compares either the whole text or one slice of it: the constraints
 * from constraintsOf, the objective lines, or everything from "Bounds" or "gencons" on. The cases
 * cover objective and row forms, quadratic brackets, indicator prefixes, the bound and type
 * sections, general constraints, and wrapping at the 560-character line limit.
 */
#include "formats/lp/lp_writer.hpp"

#include <gtest/gtest.h>

#include "support/test_models.hpp"
#include "support/text_in_memory.hpp"

namespace velorium {
namespace {

using test::kInf;
using test::TestModel;

// The leading backslash starts a comment line in LP format; expected texts either prepend this
// header or cut the text just after it.
constexpr const char* kLpHead = "\\ File written by Velorium LP filereader\n";

// No file is touched: the text comes from test::modelFileText with a fresh LpWriter each call.
std::string lpText(const Model& model) { return test::modelFileText(LpWriter(), model); }

// The text between "Subject To\n" and the empty line before "Bounds".
std::string constraintsOf(const std::string& text) {
  // The 11 skips "Subject To\n" itself. The end is the newline that opens the blank line before
  // "Bounds", so the slice keeps the last row's own newline: "Subject To\nr : x <= 8\n\nBounds\n"
  // gives "r : x <= 8\n".
  std::size_t begin = text.find("Subject To\n") + 11;
  return text.substr(begin, text.find("\nBounds\n") - begin);
}

TEST(LpWriter, EmptyModel) {
  TestModel m;
  // With no columns there is no first column to name at zero, so the objective line stays " obj: "
  // with nothing after it.
  EXPECT_EQ(lpText(m.model), std::string(kLpHead) + "Minimize\n obj: \n\nSubject To\n\nBounds\nEnd\n");
}

TEST(LpWriter, ObjectiveAndRowForms) {
  TestModel m;
  int x = m.addVariable("x");
  int y = m.addVariable("y");
  int z = m.addVariable("z");
  m.addRow("c1", -kInf, 10, {{x, 3}, {y, 2}, {z, -1}});
  m.setObjective({{x, 2}}, 4);
  m.addObjectiveQuadratic({{x, x, 0.5}});
  // The objective's 0.5 x*x is doubled inside "[ ]/ 2" and printed as plain x^2, because a unit
  // coefficient is not written. For the same reason -1 z becomes "- z", the sign standing apart.
  // The constant follows the terms as " +4".
  EXPECT_EQ(lpText(m.model), std::string(kLpHead) +
                                 "Minimize\n"
                                 " obj: 2 x + [ x^2 ]/ 2  +4\n"
                                 "\n"
                                 "Subject To\n"
                                 "c1 : 3 x + 2 y - z <= 10\n"
                                 "\n"
                                 "Bounds\n"
                                 "End\n");
}

TEST(LpWriter, ObjectiveVariants) {
  struct Case {
    const char* title;
    std::optional<std::string_view> name;
    int sense;
    double constant;
    const char* lines;
  };
  // Sense 0 gives Minimize and 1 gives Maximize. With no terms and no columns, the constant's
  // sign-prefixed text follows "obj: " after two spaces, and the name "total cost" is written as
  // total_cost.
  const Case cases[] = {
      {"constant only", std::nullopt, 0, 5, "Minimize\n obj:  +5\n"},
      {"negative constant", std::nullopt, 1, -2.5, "Maximize\n obj:  -2.5\n"},
      {"named", "cost", 0, 0, "Minimize\n cost: \n"},
      {"illegal name", "total cost", 1, 0, "Maximize\n total_cost: \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    TestModel m;
    m.setObjective({}, c.constant, c.sense);
    m.nameObjective(c.name);
    std::string text = lpText(m.model);
    // The cut starts after the header and stops before the blank line, so each expectation is
    // "Minimize"/"Maximize" plus the objective line with its newline.
    EXPECT_EQ(text.substr(std::string(kLpHead).size(), text.find("\nSubject To") - std::string(kLpHead).size()), c.lines);
  }
}

// glpsol refuses an objective line without a term: a model without an objective (a feasibility
// model) names its first column with the coefficient 0, which every reader reads as no term.
TEST(LpWriter, ObjectiveWithoutTermsNamesTheFirstColumnAtZero) {
  struct Case {
    const char* title;
    test::Terms terms;
    double constant;
    const char* line;
  };
  // Term indices are columns: 0 is x and 1 is y. Terms that sum to zero, as 2 - 2 does, count as
  // no term, so the placeholder again names x, the first column.
  const Case cases[] = {
      {"no objective", {}, 0, " obj: 0 x \n"},
      {"only a constant", {}, 5, " obj: 0 x  +5\n"},
      {"terms that cancel", {{1, 2}, {1, -2}}, 0, " obj: 0 x \n"},
      {"a zero coefficient", {{1, 0}}, 0, " obj: 0 x \n"},
      {"a term", {{1, 2}}, 0, " obj: 2 y \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    TestModel m;
    int x = m.addVariable("x");
    int y = m.addVariable("y");
    m.addRow("c", 1, kInf, {{x, 1}, {y, 1}});
    m.setObjective(c.terms, c.constant);
    const std::string text = lpText(m.model);
    // Searching rather than comparing whole texts leaves the Bounds section, which differs between
    // cases, out of the check.
    EXPECT_NE(text.find("Minimize\n" + std::string(c.line) + "\nSubject To\n"), std::string::npos) << text;
  }
  TestModel quadratic;
  int x = quadratic.addVariable("x");
  quadratic.addObjectiveQuadratic({{x, x, 1}});
  // A quadratic-only objective needs no "0 x" placeholder; the coefficient 1 on x*x shows doubled
  // as "2 x^2" over 2.
  EXPECT_NE(lpText(quadratic.model).find(" obj: [ 2 x^2 ]/ 2 \n"), std::string::npos) << "a quadratic term is a term";
}

// Terms name columns by index, with 0 being x and 1 being y in RowLines.
struct RowCase {
  const char* title;
  double lower;
  double upper;
  test::Terms terms;
  double constant;
  const char* lines;
};

TEST(LpWriter, RowLines) {
  // The expectations trace as follows. A ranged row gives two lines under one name, upper first.
  // The constant moves across as 10 - 3 = 7, and an infinite constant gives 1 - inf = -inf. x + y
  // + x - y sums to 2 x and drops y at zero. 1/3 shows 15 significant digits, and -0.0 shows as 0.
  const RowCase cases[] = {
      {"equality", 5, 5, {{0, 2}}, 0, "r : 2 x = 5\n"},
      {"ranged", 2, 8, {{0, 1}}, 0, "r : x <= 8\nr : x >= 2\n"},
      {"free", -kInf, kInf, {{0, 1}}, 0, "r : x >= -inf\n"},
      {"greater", 1.5, kInf, {{0, 1}}, 0, "r : x >= 1.5\n"},
      {"constant moves right", -kInf, 10, {{0, 1}}, 3, "r : x <= 7\n"},
      {"no terms", -kInf, 10, {}, 0, "r : 0 x <= 10\n"},
      {"zero terms skipped", 1, kInf, {{0, 0}, {1, 1}}, 0, "r : y >= 1\n"},
      {"minus one first", -kInf, 1, {{0, -1}, {1, 1}}, 0, "r : - x + y <= 1\n"},
      {"negative coefficient", -kInf, 1, {{0, -2.5}, {1, 0.1}}, 0, "r : - 2.5 x + 0.1 y <= 1\n"},
      {"repeated terms summed", -kInf, 4, {{0, 1}, {1, 1}, {0, 1}, {1, -1}}, 0, "r : 2 x <= 4\n"},
      {"all terms cancel", -kInf, 4, {{0, 1}, {0, -1}}, 0, "r : 0 x <= 4\n"},
      {"long number", -kInf, 1.0 / 3, {{0, 1e-300}}, 0, "r : 1e-300 x <= 0.333333333333333\n"},
      {"both bounds minus infinity", -kInf, -kInf, {{0, 1}}, 0, "r : x <= -inf\n"},
      {"both bounds infinity", kInf, kInf, {{0, 1}}, 0, "r : x >= inf\n"},
      {"infinite constant", -kInf, 1, {{0, 1}}, kInf, "r : x <= -inf\n"},
      {"minus zero bound", -kInf, -0.0, {{0, 1}}, 0, "r : x <= 0\n"},
      {"minus zero equality", -0.0, -0.0, {{0, -0.0}, {1, 1}}, 0, "r : y = 0\n"},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.title);
    TestModel m;
    m.addVariable("x");
    m.addVariable("y");
    m.addRow("r", c.lower, c.upper, c.terms, c.constant);
    EXPECT_EQ(constraintsOf(lpText(m.model)), c.lines);
  }
}

TEST(LpWriter, QuadraticBlocks) {
  TestModel m;
  int x = m.addVariable("x");
  int y = m.addVariable("y");
  // Row a's only linear term is zero and prints nothing; its x*y quadratic keeps coefficient 2
  // unhalved, since row blocks carry no "/ 2".
  int a = m.addRow("a", -kInf, 1, {{x, 0}});
  m.addRowQuadratic(a, {{x, y, 2}});
  int b = m.addRow("b", -kInf, 4, {});
  // Within a row block, the zero x*y term is dropped and y*x stays in the given order, printed "3
  // y * x".
  m.addRowQuadratic(b, {{x, x, 1}, {y, y, -1}, {x, y, 0}, {y, x, 3}});
  m.setObjective({});
  // The objective's -0.5 and 1.5 double to -1 and 3 over 2, printing "- x^2 + 3 x * y".
  m.addObjectiveQuadratic({{x, x, -0.5}, {x, y, 1.5}});
  std::string text = lpText(m.model);
  EXPECT_NE(text.find("\n obj: [ - x^2 + 3 x * y ]/ 2 \n"), std::string::npos) << text;
  EXPECT_EQ(constraintsOf(text), "a : + [ 2 x * y ] <= 1\nb : [ x^2 - y^2 + 3 y * x ] <= 4\n");
}

// Quadratic terms whose coefficients are all zero (as x*y - y*x reads) write no block: "[ ]"
// would read back as no terms, and that model would be written without it.
TEST(LpWriter, QuadraticTermsAllZeroWriteNoBlock) {
  TestModel m;
  int x = m.addVariable("x");
  int y = m.addVariable("y");
  int a = m.addRow("a", -kInf, 10, {{x, 1}});
  m.addRowQuadratic(a, {{x, y, 0}});
  int b = m.addRow("b", -kInf, 5, {});
  m.addRowQuadratic(b, {{y, y, 0}});
  m.setObjective({{x, 1}});
  m.addObjectiveQuadratic({{x, y, 0}});
  std::string text = lpText(m.model);
  EXPECT_EQ(text.find('['), std::string::npos) << text;
  EXPECT_NE(text.find("\n obj: x \n"), std::string::npos) << text;
  // Row b has neither linear nor nonzero quadratic terms, so it falls back to the "0 x"
  // placeholder like an empty row.
  EXPECT_EQ(constraintsOf(text), "a : x <= 10\nb : 0 x <= 5\n");
}

TEST(LpWriter, IndicatorRows) {
  TestModel m;
  int x = m.addVariable("x");
  int b = m.addVariable("b", 0, 1, test::kBinary);
  int c1 = m.addRow("c1", -kInf, 3, {{x, 2}});
  m.setIndicator(c1, b, true);
  int c2 = m.addRow("c2", 2, 8, {{x, 1}});
  m.setIndicator(c2, b, false);
  int c3 = m.addRow("c3", -kInf, 1, {});
  m.setIndicator(c3, b, true);
  // An indicator is written as a "name :b = value ->" prefix before the row. A ranged row repeats
  // the prefix on both lines, and an empty row still gets "0 x".
  EXPECT_EQ(constraintsOf(lpText(m.model)),
            "c1 :b = 1 -> 2 x <= 3\n"
            "c2 :b = 0 -> x <= 8\n"
            "c2 :b = 0 -> x >= 2\n"
            "c3 :b = 1 -> 0 x <= 1\n");
}

TEST(LpWriter, BoundsAndTypeSections) {
  TestModel m;
  m.addVariable("x");
  m.addVariable("y", -kInf, 4);
  m.addVariable("z", -kInf, kInf);
  m.addVariable("w", 2, kInf);
  m.addVariable("v", 0, 4);
  m.addVariable("u", -1.5, 2);
  m.addVariable("b", 0, 1, test::kBinary);
  // k and kz are binaries fixed at zero: each gets a "<= 0" bound line besides its Binaries entry,
  // while b with 0..1 gets none.
  m.addVariable("k", 0, 0, test::kBinary);
  m.addVariable("kz", -0.0, -0.0, test::kBinary);
  // An integer column bounded 0..1 is listed under Binaries and gets no bound line.
  m.addVariable("i01", 0, 1, test::kInteger);
  m.addVariable("n", 0, 10, test::kInteger);
  m.addVariable("m", -kInf, 5, test::kInteger);
  m.addVariable("s", 2, 10, test::kSemiContinuous);
  // A semi-integer column is listed under both Generals and Semi-continuous; its zero lower bound
  // leaves only "t <= 5".
  m.addVariable("t", 0, 5, test::kSemiInteger);
  // The -0.0 upper bound is printed as 0.
  m.addVariable("mz", -1, -0.0);
  std::string text = lpText(m.model);
  // x stands only behind the objective's zero term, which the reader makes no column of.
  EXPECT_EQ(text.substr(text.find("\nBounds\n")),
            "\nBounds\n"
            "x >= 0\n"
            " -inf <= y <= 4\n"
            "z Free\n"
            " 2 <= w\n"
            "v <= 4\n"
            " -1.5 <= u <= 2\n"
            "k <= 0\n"
            "kz <= 0\n"
            "n <= 10\n"
            " -inf <= m <= 5\n"
            " 2 <= s <= 10\n"
            "t <= 5\n"
            " -1 <= mz <= 0\n"
            "\nBinaries\n"
            "b\n"
            "k\n"
            "kz\n"
            "i01\n"
            "\nGenerals\n"
            "n\n"
            "m\n"
            "t\n"
            "\nSemi-continuous\n"
            "s\n"
            "t\n"
            "End\n");
}

// A bound line is one item: the reader skips a name alone on its line, so a wrap between the
// name and its bound would lose the bound and fail on the rest.
TEST(LpWriter, BoundLineIsOneItemWhateverTheNameLength) {
  // The lengths sit around the 560-character limit, so a full bound line passes it and would be
  // wrapped if the line were split between items.
  for (const std::size_t length : {556, 557, 559, 560, 1000}) {
    SCOPED_TRACE(length);
    const std::string name(length, 'v');
    TestModel m;
    m.addVariable(std::string_view(name), 0, 5);
    m.addVariable(std::string_view(name + "2"), -2, 5);
    m.addVariable(std::string_view(name + "3"), 3, kInf);
    m.addVariable(std::string_view(name + "4"), -kInf, 4);
    const std::string text = lpText(m.model);
    // These are the four bound shapes: an upper bound only, both bounds, a lower bound only, and
    // -inf with an upper bound.
    for (const std::string& line :
         {name + " <= 5", " -2 <= " + name + "2 <= 5", " 3 <= " + name + "3", " -inf <= " + name + "4 <= 4"}) {
      EXPECT_NE(text.find("\n" + line + "\n"), std::string::npos) << line.size();
    }
  }
}

// "g 1" is made legal as g_1, which clashes with the next constraint's name, so it is written
// g_1#1. Each node prints as operation name, column name or constant, then its parent index, and
// -1e21 prints as -1e+21.
TEST(LpWriter, GeneralConstraints) {
  TestModel m;
  int x = m.addVariable("x");
  int r = m.addVariable("r", -kInf, kInf);
  m.model.general_constraints.push_back(
      {"g 1",
       {ExprNodeRecord::operation(3, -1), ExprNodeRecord::variable(x, 0), ExprNodeRecord::constant(2.5, 0)},
       r});
  m.model.general_constraints.push_back({"g_1",
                                         {ExprNodeRecord::operation(5, -1), ExprNodeRecord::variable(x, 0),
                                          ExprNodeRecord::operation(6, 0), ExprNodeRecord::variable(r, 2),
                                          ExprNodeRecord::constant(-1e21, 0)},
                                         r});
  std::string text = lpText(m.model);
  EXPECT_EQ(text.substr(text.find("gencons")),
            "gencons\n"
            " g_1#1 : r = NL : ( PLUS , -1 , -1 ) ( VARIABLE , x , 0 ) ( CONSTANT , 2.5 , 0 ) \n"
            "\n"
            " g_1 : r = NL : ( MULTIPLY , -1 , -1 ) ( VARIABLE , x , 0 ) ( SQRT , -1 , 0 ) \n"
            "( VARIABLE , r , 2 ) ( CONSTANT , -1e+21 , 0 ) \n"
            "End\n");
}

TEST(LpWriter, LongLinesWrapBetweenItems) {
  TestModel m;
  std::vector<int> columns;
  // Each name is 100 characters, 99 letters plus "1", and the columns take indices 0 to 6 in
  // letter order.
  for (char c = 'a'; c < 'a' + 7; ++c) columns.push_back(m.addVariable(std::string(99, c) + "1"));
  m.addRow("r", -kInf, 1, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}});
  auto name = [](char c) { return std::string(99, c) + "1"; };
  // 3 + 5 * 101 + 4 * 2 = 516 characters, then " +" and " " reach 519, and the next name would
  // reach the limit of 560: it starts a new line.
  EXPECT_EQ(constraintsOf(lpText(m.model)), "r : " + name('a') + " + " + name('b') + " + " + name('c') + " + " +
                                                name('d') + " + " + name('e') + " + \n" + name('f') + " + " +
                                                name('g') + " <= 1\n");
}

TEST(LpWriter, NameOfTheLineLimitStartsALine) {
  TestModel m;
  std::string long_name(560, 'n');
  int x = m.addVariable(std::string_view(long_name));
  m.setObjective({{x, 1}});
  std::string text = lpText(m.model);
  // " obj: " plus 560 characters would pass the limit, so the name starts its own line, and the
  // line's trailing space follows on a line of its own.
  EXPECT_NE(text.find("\n obj: \n" + long_name + "\n \n"), std::string::npos);
  TestModel shorter;
  std::string name_559(553, 'n');  // " obj: " holds 6 characters: 6 + 553 = 559 still fits
  int y = shorter.addVariable(std::string_view(name_559));
  shorter.setObjective({{y, 1}});
  EXPECT_NE(lpText(shorter.model).find("\n obj: " + name_559 + "\n \n"), std::string::npos);
}

}  // namespace
}  // namespace velorium
