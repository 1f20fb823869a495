/*
 * Tests the report of names changed for export. Each change is quoted as "[model name] в [file
 * name]". A line lists up to a limit of changes and then appends catalogue message 498 with the
 * number left over. reportRenamedNames logs at level 4 one line for columns (message 496) and one
 * for rows, objective and general constraints (message 497), and logs nothing when no name
 * changed. Names are quoted safely: a control character becomes "?", an invalid byte becomes
 * "\xFF", and a long name is cut to 60 characters plus "...".
 */
#include "formats/export/rename_report.hpp"

#include <gtest/gtest.h>

#include "core/text/message_catalogue.hpp"
#include "core/text/text_utils.hpp"
#include "support/log_capture.hpp"
#include "support/test_models.hpp"

namespace velorium {
namespace {

using test::LogCapture;
using test::TestModel;

// Wraps plain string pairs as RenamedName values for composeRenamedNamesLine.
std::vector<RenamedName> pairsOf(const std::vector<std::pair<std::string, std::string>>& pairs) {
  std::vector<RenamedName> views;
  for (const auto& [model_name, name] : pairs) views.emplace_back(model_name, name);
  return views;
}

TEST(RenameReport, ListsThreeRenamingsThenCountsTheRest) {
  const std::vector<std::pair<std::string, std::string>> five = {
      {"a", "a#1"}, {"b c", "b_c"}, {"1", "_1"}, {"d", "d#1"}, {"e", "e#1"}};
  const std::string list3 = "[a] в [a#1], [b c] в [b_c], [1] в [_1]";
  // Worked case: five changes with limit 3 list a, b c and 1, then message 498 formatted with 2
  // for d and e. At exactly 3 or fewer no tail follows.
  EXPECT_EQ(composeRenamedNamesLine("M: ", 3, pairsOf(five)),
            "M: " + list3 + formatString(get_message(498), std::size_t{2}) + "\n");
  EXPECT_EQ(composeRenamedNamesLine("M: ", 3, pairsOf({five.begin(), five.begin() + 3})), "M: " + list3 + "\n");
  EXPECT_EQ(composeRenamedNamesLine("M: ", 3, pairsOf({five.begin(), five.begin() + 1})), "M: [a] в [a#1]\n");
  // The catalogue in force is Russian.
  EXPECT_EQ(formatString(get_message(498), std::size_t{2}), " и ещё 2 переименований");
}

TEST(RenameReport, QuotesEachNameAsAReadersWarningDoes) {
  const std::string long_name(5000, 'n');
  const std::string cut = std::string(60, 'n') + "...";
  // The escape byte is quoted as "?", so no terminal control sequence reaches the log.
  EXPECT_EQ(composeRenamedNamesLine("M: ", 3, pairsOf({{"\x1b[31mred", "_31mred"}})), "M: [?[31mred] в [_31mred]\n");
  EXPECT_EQ(composeRenamedNamesLine("M: ", 3, pairsOf({{"a\xFF b", "a\xFF_b"}})), "M: [a\\xFF b] в [a\\xFF_b]\n");
  // The 5000-character name is cut to its first 60 characters plus "...".
  EXPECT_EQ(composeRenamedNamesLine("M: ", 3, pairsOf({{long_name + " x", long_name + "_x"}})),
            "M: [" + cut + "] в [" + cut + "]\n");
}

TEST(RenameReport, LogsColumnsThenConstraintsAsWarningsWithoutPrefix) {
  TestModel m;
  int x = m.addVariable("a");
  m.addVariable("a");
  // Both rows are named "r 1": the blank becomes "_" and the second copy also gets "#1".
  m.addRow("r 1", -test::kInf, 1, {{x, 1}});
  m.addRow("r 1", -test::kInf, 1, {{x, 1}});
  m.nameObjective("the cost");
  m.model.general_constraints.push_back({"g-1", {ExprNodeRecord::variable(x, -1)}, x});
  ExportModel copy = buildExportModel(m.model);
  LogCapture log;
  reportRenamedNames(copy, log.options());
  // The first "a" keeps its name, so the column line lists one change. The rows, objective and
  // general constraint share the second line.
  ASSERT_EQ(log.texts().size(), 2u);
  EXPECT_EQ(log.texts()[0].level, 4);
  EXPECT_EQ(log.texts()[0].text, std::string(get_message(496)) + "[a] в [a#1]\n");
  EXPECT_EQ(log.texts()[1].level, 4);
  // Three changes are listed and the fourth is counted by message 498 with 1.
  EXPECT_EQ(log.texts()[1].text, std::string(get_message(497)) +
                                     "[r 1] в [r_1], [r 1] в [r_1#1], [the cost] в [the_cost]" +
                                     formatString(get_message(498), std::size_t{1}) + "\n");
}

// General constraints may share a name in a model; the file gives each its own, and the
// report says so, as it does for rows.
TEST(RenameReport, NamesGeneralConstraintsThatShareAName) {
  TestModel m;
  int x = m.addVariable("x");
  // Three general constraints named "h": the first keeps its name, the others become h#1 and h#2.
  for (int k = 0; k < 3; ++k) m.model.general_constraints.push_back({"h", {ExprNodeRecord::variable(x, -1)}, x});
  LogCapture log;
  reportRenamedNames(buildExportModel(m.model), log.options());
  ASSERT_EQ(log.texts().size(), 1u);
  EXPECT_EQ(log.texts()[0].text, std::string(get_message(497)) + "[h] в [h#1], [h] в [h#2]\n");
}

TEST(RenameReport, LogsNothingWhenNoNameChanged) {
  TestModel m;
  int x = m.addVariable("x");
  m.addVariable(std::nullopt);
  m.addRow(std::nullopt, -test::kInf, 1, {{x, 1}});
  // An unnamed variable, an unnamed row and an empty name count as no change.
  m.addVariable("");
  LogCapture log;
  reportRenamedNames(buildExportModel(m.model), log.options());
  EXPECT_TRUE(log.texts().empty());
}

// A name is data, never a format: "%s" and "%n" must come out as they are.
TEST(RenameReport, LogsNamesVerbatim) {
  TestModel m;
  m.addVariable("%s%n %d");
  m.addVariable("%s%n %d");
  LogCapture log;
  reportRenamedNames(buildExportModel(m.model), log.options());
  ASSERT_EQ(log.texts().size(), 1u);
  // Each blank becomes "_" and the duplicate gets "#1". The "%" sequences pass through as plain
  // text.
  EXPECT_EQ(log.texts()[0].text, std::string(get_message(496)) + "[%s%n %d] в [%s%n_%d], [%s%n %d] в [%s%n_%d#1]\n");
}

}  // namespace
}  // namespace velorium
