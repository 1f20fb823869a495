// Models written by the LP writer read back as the same model, up to what the LP text cannot
// carry: ranged rows (two rows), row constants (moved to the bound), 0/1-integer columns
// (binary), unused columns, more than 15 significant digits, and names that had to be made
// legal.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "formats/lp/lp_reader.hpp"
#include "formats/lp/lp_writer.hpp"
#include "lp_test_support.hpp"
#include "support/test_models.hpp"

namespace velorium {
namespace {

using test::kBinary;
using test::kContinuous;
using test::kInf;
using test::kInteger;
using test::kSemiContinuous;
using test::kSemiInteger;
using test::linearText;
using test::nameText;
using test::quadraticText;
using test::TestModel;
using test::writeAndReadLp;

// The column of the read model with this name; -1 when there is none.
int column(const Model& model, const std::string& name) {
  // A linear scan by name: a read model numbers its columns anew, so columns of the written model
  // cannot be found by index.
  for (std::size_t j = 0; j < model.variables.size(); ++j) {
    if (nameText(model.variables[j].name_id) == name) return static_cast<int>(j);
  }
  return -1;
}

// The rows of the read model with this name, in order.
std::vector<const Constraint*> rows(const Model& model, const std::string& name) {
  // The pointers point into model.rows and hold only while that vector is unchanged; a ranged row
  // gives two entries of the same name, in stored order.
  std::vector<const Constraint*> found;
  for (const Constraint& row : model.rows) {
    if (nameText(row.expression.name_id) == name) found.push_back(&row);
  }
  return found;
}

TEST(LpRoundTrip, ObjectiveRowsBoundsAndTypes) {
  TestModel t;
  // A name alone gives the default column, which the expectations below take as continuous in [0,
  // inf].
  const int x = t.addVariable("x");
  const int y = t.addVariable("y", -kInf, kInf);
  const int z = t.addVariable("z", 2, 8, kInteger);
  const int b = t.addVariable("b", 0, 1, kBinary);
  // An integer column with bounds [0, 1] cannot be told from a binary one in LP text; it is
  // expected back as binary.
  const int i01 = t.addVariable("i01", 0, 1, kInteger);
  const int s = t.addVariable("s", 1, 5, kSemiContinuous);
  const int si = t.addVariable("si", 1, 5, kSemiInteger);
  // This column is in no row and not in the objective, so only its line in Bounds can bring it
  // back.
  t.addVariable("unused");
  const int n = t.addVariable("n", -3, kInf);
  const int m = t.addVariable("m", -kInf, 4);
  // The coefficient of y has 17 significant digits; the expected text has 15, -0.123456789012346,
  // as much as the LP text carries.
  t.setObjective({{x, 2}, {y, -0.12345678901234567}, {z, 3}, {b, 1}, {i01, 1}, {s, 1}, {si, 1}, {n, 1}, {m, -1}}, 4.5, 1);
  t.nameObjective("profit");
  t.addRow("c1", -kInf, 10, {{x, 1}, {y, 1}});
  t.addRow("c2", 2, kInf, {{x, 3}, {z, -1}});
  t.addRow("e", 4, 4, {{x, 1}, {b, 1}});
  t.addRow("r", 2, 8, {{x, 2}, {z, 1}});
  // Row k has the constant 3 and upper 10; on reading, the constant has moved to the bound: 10 - 3
  // = 7, with the constant 0.
  t.addRow("k", -kInf, 10, {{x, 1}}, 3);
  // A row free on both sides still comes back as one row with both bounds infinite.
  t.addRow("open", -kInf, kInf, {{x, 1}, {y, 1}});

  auto read = writeAndReadLp(t.model);
  const Model& back = *read;
  EXPECT_EQ(back.objective_sense, 1);
  EXPECT_EQ(nameText(back.objective.name_id), "profit");
  EXPECT_EQ(back.objective.constant, 4.5);
  // linearText keeps stored order, so this also checks that the objective terms come back in the
  // order they were set.
  EXPECT_EQ(linearText(back, back.objective),
            "2 x + -0.123456789012346 y + 3 z + 1 b + 1 i01 + 1 s + 1 si + 1 n + -1 m");
  // A column that nothing names comes back from its line in Bounds.
  EXPECT_GE(column(back, "unused"), 0);

  struct Expected {
    const char* name;
    std::uint32_t type;
    double lower, upper;
  } columns[] = {{"x", kContinuous, 0, kInf},   {"y", kContinuous, -kInf, kInf}, {"z", kInteger, 2, 8},
                 {"b", kBinary, 0, 1},          {"i01", kBinary, 0, 1},          {"s", kSemiContinuous, 1, 5},
                 {"si", kSemiInteger, 1, 5}, {"n", kContinuous, -3, kInf},    {"m", kContinuous, -kInf, 4},
                 {"unused", kContinuous, 0, kInf}};
  // Each expected column is looked up by name; ASSERT stops at a missing one before back.variables
  // is indexed with -1.
  for (const Expected& e : columns) {
    const int j = column(back, e.name);
    ASSERT_GE(j, 0) << e.name;
    EXPECT_EQ(back.variables[j].type, e.type) << e.name;
    EXPECT_EQ(back.variables[j].lower, e.lower) << e.name;
    EXPECT_EQ(back.variables[j].upper, e.upper) << e.name;
  }

  ASSERT_EQ(rows(back, "c1").size(), 1u);
  EXPECT_EQ(linearText(back, rows(back, "c1")[0]->expression), "1 x + 1 y");
  EXPECT_EQ(rows(back, "c1")[0]->upper, 10);
  EXPECT_EQ(rows(back, "c2")[0]->lower, 2);
  EXPECT_EQ(linearText(back, rows(back, "c2")[0]->expression), "3 x + -1 z");
  EXPECT_EQ(rows(back, "e")[0]->lower, 4);
  EXPECT_EQ(rows(back, "e")[0]->upper, 4);
  // A ranged row comes back as two rows of its name, the upper side first.
  auto ranged = rows(back, "r");
  ASSERT_EQ(ranged.size(), 2u);
  EXPECT_EQ(ranged[0]->lower, -kInf);
  EXPECT_EQ(ranged[0]->upper, 8);
  EXPECT_EQ(ranged[1]->lower, 2);
  EXPECT_EQ(ranged[1]->upper, kInf);
  // The row constant moves to the right-hand side.
  EXPECT_EQ(rows(back, "k")[0]->upper, 7);
  EXPECT_EQ(rows(back, "k")[0]->expression.constant, 0);
  EXPECT_EQ(rows(back, "open")[0]->lower, -kInf);
  EXPECT_EQ(rows(back, "open")[0]->upper, kInf);
  // Seven rows: the six named rows, plus the second row that the ranged row r became.
  EXPECT_EQ(back.rows.size(), 7u);
}

TEST(LpRoundTrip, QuadraticPartsAndIndicators) {
  TestModel t;
  const int x = t.addVariable("x");
  const int y = t.addVariable("y");
  const int b = t.addVariable("b", 0, 1, kBinary);
  t.setObjective({{x, 1}});
  // Objective quadratic terms as (column, column, coefficient); they must come back with the same
  // coefficients, in the same order.
  t.addObjectiveQuadratic({{x, x, 1.5}, {x, y, -2}});
  // Row q has no linear terms, so its expression is purely quadratic.
  const int q = t.addRow("q", -kInf, 3, {});
  t.addRowQuadratic(q, {{x, x, 1}, {x, y, 4}});
  const int ind = t.addRow("ind", -kInf, 3, {{x, 2}});
  // Both indicator rows hang on b: ind with the value true, off with the value false, and each
  // must keep its own value and bound side.
  t.setIndicator(ind, b, true);
  const int off = t.addRow("off", 1, kInf, {{x, 1}, {y, 1}});
  t.setIndicator(off, b, false);

  auto read = writeAndReadLp(t.model);
  const Model& back = *read;
  EXPECT_EQ(quadraticText(back, back.objective), "1.5 x*x + -2 x*y");
  EXPECT_EQ(quadraticText(back, rows(back, "q")[0]->expression), "1 x*x + 4 x*y");
  EXPECT_EQ(rows(back, "q")[0]->upper, 3);
  // indicator_count covers both indicator rows.
  EXPECT_EQ(back.indicator_count, 2);
  const Constraint& on = *rows(back, "ind")[0];
  EXPECT_EQ(nameText(back.variables[on.indicator_variable].name_id), "b");
  EXPECT_TRUE(on.indicator_value);
  EXPECT_EQ(linearText(back, on.expression), "2 x");
  EXPECT_EQ(on.upper, 3);
  const Constraint& offRow = *rows(back, "off")[0];
  EXPECT_FALSE(offRow.indicator_value);
  EXPECT_EQ(offRow.lower, 1);
}

TEST(LpRoundTrip, GeneralConstraints) {
  TestModel t;
  const int x = t.addVariable("x");
  const int y = t.addVariable("y", -kInf, kInf);
  t.setObjective({{x, 1}});
  // Nodes are listed with their parent's index, -1 for the root: the plus at 0 has the children x,
  // 2.5 and the sine at 3, and the sine has the child -1e-20; y takes the result.
  GeneralConstraintRecord g{"g1",
                            {ExprNodeRecord::operation(static_cast<int>(gen_expr_type::plus), -1),
                             ExprNodeRecord::variable(x, 0), ExprNodeRecord::constant(2.5, 0),
                             ExprNodeRecord::operation(static_cast<int>(gen_expr_type::func_sin), 0),
                             ExprNodeRecord::constant(-1e-20, 3)},
                            y};
  t.model.general_constraints.push_back(g);
  auto read = writeAndReadLp(t.model);
  const Model& back = *read;
  ASSERT_EQ(back.general_constraints.size(), 1u);
  const GeneralConstraintRecord& r = back.general_constraints[0];
  EXPECT_EQ(r.name, "g1");
  EXPECT_EQ(nameText(back.variables[r.result_variable].name_id), "y");
  ASSERT_EQ(r.nodes.size(), g.nodes.size());
  // Only type and parent are compared node by node; variable nodes are checked by column name
  // below, since the read model numbers columns anew.
  for (std::size_t i = 0; i < g.nodes.size(); ++i) {
    EXPECT_EQ(r.nodes[i].type, g.nodes[i].type) << i;
    EXPECT_EQ(r.nodes[i].parent, g.nodes[i].parent) << i;
  }
  EXPECT_EQ(nameText(back.variables[r.nodes[1].variable_index()].name_id), "x");
  EXPECT_EQ(r.nodes[2].constant_value(), 2.5);
  // A constant as small as -1e-20 must come back exactly, not be written rounded to zero.
  EXPECT_EQ(r.nodes[4].constant_value(), -1e-20);
}

TEST(LpRoundTrip, GeneralConstraintNamesAreMadeLegal) {
  // A name with a blank or a keyword would not lex as one label; the writer changes it.
  TestModel t;
  const int x = t.addVariable("x");
  t.setObjective({{x, 1}});
  // "my g" holds a blank and "end" is a keyword; the checks below only require that the read names
  // are no longer these, not what they became.
  t.model.general_constraints.push_back(GeneralConstraintRecord{"my g", {ExprNodeRecord::variable(x, -1)}, x});
  t.model.general_constraints.push_back(GeneralConstraintRecord{"end", {ExprNodeRecord::constant(1, -1)}, x});
  auto read = writeAndReadLp(t.model);
  ASSERT_EQ(read->general_constraints.size(), 2u);
  EXPECT_EQ(read->general_constraints[0].name.find(' '), std::string::npos);
  EXPECT_NE(read->general_constraints[1].name, "end");
}

TEST(LpRoundTrip, EmptyModel) {
  Model empty;
  auto read = writeAndReadLp(empty);
  EXPECT_TRUE(read->variables.empty());
  EXPECT_TRUE(read->rows.empty());
  EXPECT_EQ(read->objective_sense, 0);
  EXPECT_EQ(nameText(read->objective.name_id), "obj");  // the writer's label for an unnamed objective
}

TEST(LpRoundTrip, LongLinesAndIllegalNames) {
  // Names that the writer must change, and a row long enough to wrap.
  TestModel t;
  std::vector<std::pair<int, double>> terms;
  // The name holds a blank and a colon, so the writer must change it.
  const int weird = t.addVariable("a b:c");
  for (int j = 0; j < 300; ++j) t.addVariable("long_variable_name_" + std::to_string(j));
  // The row is built and named directly instead of through addRow: 300 terms on columns 1 to 300
  // with coefficient 1 + j, so the last is 301.
  Constraint row(-kInf, 1000);
  row.expression.name_id = test::nameId("wide");
  for (int j = 1; j <= 300; ++j) row.expression.linear_terms.push_back({j, 1.0 + j});
  t.model.rows.push_back(row);
  t.setObjective({{weird, 1}});
  auto read = writeAndReadLp(t.model);
  // 301 columns: the renamed one plus the 300 long names, each used by the wide row.
  EXPECT_EQ(read->variables.size(), 301u);
  ASSERT_EQ(rows(*read, "wide").size(), 1u);
  EXPECT_EQ(rows(*read, "wide")[0]->expression.linear_terms.size(), 300u);
  EXPECT_EQ(rows(*read, "wide")[0]->expression.linear_terms.back().coefficient, 301);
}

// A name as a description shows it: long ones by their first letter and length.
std::string shownName(const std::string& name) {
  // Names up to 12 characters show unchanged; a 4000-character name that begins with v shows as
  // "v[4000]", so a failing comparison stays short.
  return name.size() <= 12 ? name : name.substr(0, 1) + "[" + std::to_string(name.size()) + "]";
}

// Each term gets a leading blank; linear terms come first, then quadratic ones, each in stored
// order.
std::string shownTerms(const Model& model, const Expression& expression) {
  std::string text;
  for (const LinearTerm& term : expression.linear_terms) {
    text += " " + test::coefficientText(term.coefficient) + " " + shownName(test::columnName(model, term.variable));
  }
  for (const QuadTerm& term : expression.quadratic_terms) {
    text += " " + test::coefficientText(term.coefficient) + " " + shownName(test::columnName(model, term.variable1)) +
            "*" + shownName(test::columnName(model, term.variable2));
  }
  return text;
}

// Everything an LP file carries of a model, by names (a read model numbers its columns anew).
std::string describe(const Model& model) {
  // The map orders columns by shown name, so column order, which reading changes, does not matter;
  // names sharing a first letter and length would share one entry, which the long names below
  // avoid by each having its own first letter.
  std::map<std::string, std::string> columns;
  for (const Variable& variable : model.variables) {
    columns[shownName(nameText(variable.name_id))] = std::to_string(variable.type) + " [" +
                                                     test::coefficientText(variable.lower) + ", " +
                                                     test::coefficientText(variable.upper) + "]";
  }
  std::string text;
  for (const auto& [name, column] : columns) text += "column " + name + " " + column + "\n";
  text += "objective " + shownName(nameText(model.objective.name_id)) + " sense " +
          std::to_string(model.objective_sense) + shownTerms(model, model.objective) + " + " +
          test::coefficientText(model.objective.constant) + "\n";
  // Rows and general constraints stay in stored order, so both models must hold them in the same
  // order.
  for (const Constraint& row : model.rows) {
    text += "row " + shownName(nameText(row.expression.name_id)) + shownTerms(model, row.expression) + " in [" +
            test::coefficientText(row.lower) + ", " + test::coefficientText(row.upper) + "]";
    // A negative indicator_variable marks an ordinary row.
    if (row.indicator_variable >= 0) {
      text += " if " + shownName(test::columnName(model, row.indicator_variable)) + " = " +
              std::to_string(row.indicator_value);
    }
    text += "\n";
  }
  for (const GeneralConstraintRecord& general : model.general_constraints) {
    text += "general " + shownName(general.name) + " " + shownName(test::columnName(model, general.result_variable)) + " =";
    for (const ExprNodeRecord& node : general.nodes) {
      text += " (" + std::to_string(node.type) + " ";
      // An operation node shows only its type and parent; variable nodes add the column name,
      // constant nodes the value.
      if (node.type == ExprNodeRecord::kVariableType) {
        text += shownName(test::columnName(model, node.variable_index()));
      } else if (node.type == ExprNodeRecord::kConstantType) {
        text += test::coefficientText(node.constant_value());
      }
      text += " " + std::to_string(node.parent) + ")";
    }
    text += "\n";
  }
  return text;
}

// A legal name of `length` characters that begins with `first`.
std::string longName(char first, std::size_t length) {
  std::string name(1, first);
  while (name.size() < length) name += "abcdefghij0123456789_"[name.size() % 21];
  return name;
}

// The writer wraps its lines before the column 560; names around and far beyond it, in every
// section and in every bound form, must read back to the same model.
TEST(LpRoundTrip, LongNamesInEverySection) {
  struct Bounds {
    const char* title;
    double lower, upper;
  };
  const Bounds bounds[] = {{"[0, 5]", 0, 5}, {"[-2, 5]", -2, 5}, {"[3, inf]", 3, kInf}, {"free", -kInf, kInf},
                           {"[-inf, 4]", -kInf, 4}};
  // 556 and 557 sit just before the column where the writer wraps, 1000 and 4000 far beyond one
  // line.
  for (const std::size_t length : {556, 557, 1000, 4000}) {
    for (const Bounds& bound : bounds) {
      SCOPED_TRACE(std::to_string(length) + " characters, bounds " + bound.title);
      TestModel t;
      // Only v takes each bound form; the other columns keep fixed types and bounds, so every case
      // also covers integer, binary, free and semi-continuous columns.
      const int v = t.addVariable(longName('v', length), bound.lower, bound.upper);
      const int w = t.addVariable(longName('w', length), 0, 7, kInteger);
      const int b = t.addVariable(longName('b', length), 0, 1, kBinary);
      const int z = t.addVariable(longName('z', length), -kInf, kInf);
      const int s = t.addVariable(longName('s', length), 1, 8, kSemiContinuous);
      const int y = t.addVariable("y");
      t.setObjective({{v, 2}, {w, 3}, {y, 1}, {z, -1}, {s, 1}}, 1.5, 1);
      t.addObjectiveQuadratic({{v, v, 1}, {v, w, -2}});
      t.nameObjective(longName('o', length));
      t.addRow(longName('r', length), 1, kInf, {{v, 2}, {w, 3}, {y, -1}});
      const int q = t.addRow(longName('q', length), -kInf, 9, {{w, 1}});
      t.addRowQuadratic(q, {{v, w, 4}});
      t.setIndicator(t.addRow(longName('i', length), -kInf, 3, {{v, 1}, {z, 1}}), b, true);
      t.addRow(longName('n', length), -kInf, 10, {});  // written with a zero term of v
      t.model.general_constraints.push_back(
          {longName('g', length),
           {ExprNodeRecord::operation(static_cast<int>(gen_expr_type::plus), -1), ExprNodeRecord::variable(v, 0),
            ExprNodeRecord::operation(static_cast<int>(gen_expr_type::func_sin), 0), ExprNodeRecord::variable(w, 2),
            ExprNodeRecord::constant(2.5, 0)},
           z});
      auto read = writeAndReadLp(t.model);
      // describe compares every part by shown names, so column renumbering is ignored, while row
      // count and order must match; no row here is ranged, so none is split.
      EXPECT_EQ(describe(*read), describe(t.model));
    }
  }
}

}  // namespace
}  // namespace velorium
