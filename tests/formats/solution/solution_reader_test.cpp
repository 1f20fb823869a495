#include "formats/solution/solution_reader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "formats/common/file_replacement.hpp"
#include "formats/solution/solution_text.hpp"
#include "formats/solution/solution_writer.hpp"
#include "support/comma_locale.hpp"
#include "support/scratch_dir.hpp"
#include "support/text_in_memory.hpp"

namespace velorium {
namespace {

using test::solutionText;

SolutionData readText(const std::string& text) {
  SolutionData data;
  EXPECT_TRUE(readSolutionFile(data, test::textSource(text)));
  return data;
}

// The file at `path`, which must open, read into `data`.
bool readFile(SolutionData& data, const std::string& path, std::string* failure = nullptr) {
  const TextSource source = TextSource::openFile(path);
  EXPECT_TRUE(source.isOpen()) << path;
  return source.isOpen() && readSolutionFile(data, source, failure);
}

// `body` as a calculation's result text: behind the heading, and behind a "# Columns" line
// that counts every value when the body has none.
std::string resultText(const std::string& body) {
  const bool counted = body.find("# Columns ") != std::string::npos;
  return "# Velorium Solution File Version 1.1\n" + std::string(counted ? "" : "# Columns  99\n") + body;
}

// That text read as a calculation's result is (in order), its maps taken from its source when
// it has one; nothing when the reading refuses it.
std::optional<SolutionData> readResult(const std::string& body) {
  const std::string text = resultText(body);
  SolutionData data;
  if (!readResultText(data, text.data(), text.size()).empty()) return std::nullopt;
  if (data.source) {
    ensure_solution_index(*data.source);
    data.values = data.source->values_by_name;
    data.duals = data.source->duals_by_name;
    data.reduced_costs = data.source->reduced_costs_by_name;
  }
  return data;
}

TEST(SolutionReader, ParserTable) {
  struct Case {
    const char* title;
    std::string text;
    SolutionValues values;
    SolutionValues duals;
    SolutionValues reduced_costs;
    bool has_duals;
    bool has_reduced_costs;
  };
  const std::vector<Case> cases = {
      {"name with a blank", "my var 2.5\n", {{"my var", 2.5}}, {}, {}, false, false},
      {"blanks around the name", "  x   3\n", {{"x", 3}}, {}, {}, false, false},
      {"no blank: skipped", "x\n", {}, {}, {}, false, false},
      {"a tab is no blank", "x\t1\n", {}, {}, {}, false, false},
      {"value not a number", "x abc\n", {{"x", 0}}, {}, {}, false, false},
      {"value with trailing text", "x 7abc\n", {{"x", 7}}, {}, {}, false, false},
      {"blanks after the value", "x 4  \n", {{"x", 4}}, {}, {}, false, false},
      {"empty name", " 5\n", {{"", 5}}, {}, {}, false, false},
      {"name beginning with # is a comment", "#x 1\n", {}, {}, {}, false, false},
      {"first value of a name stays", "x 1\nx 2\n", {{"x", 1}}, {}, {}, false, false},
      {"empty lines skipped", "\n\nx 1\n\n", {{"x", 1}}, {}, {}, false, false},
      {"CR LF ends", "x 1\r\ny 2\r\n", {{"x", 1}, {"y", 2}}, {}, {}, false, false},
      {"last line without line end", "x 1\ny 2", {{"x", 1}, {"y", 2}}, {}, {}, false, false},
      {"header, objective, bound and gap lines are comments",
       "# Velorium Solution File Version 1.1\n\n# Objective Value  10\n# Dual Bound       9\n# Gap  10.000000 %\n\n"
       "# Columns  1\nx 1\n",
       {{"x", 1}}, {}, {}, false, false},
      {"sections",
       "a 1\n# Dual Solution\nr 2\n# Reduced Costs\na 3\n# Columns  1\nb 4\n",
       {{"a", 1}, {"b", 4}}, {{"r", 2}}, {{"a", 3}}, true, true},
      {"heading without entries sets its flag", "\n# Dual Solution\n# Columns  0\n", {}, {}, {}, true, false},
      {"# Columns without the blank is ignored", "# Dual Solution\n# Columns\nr 1\n", {}, {{"r", 1}}, {}, true, false},
      {"headings match by their beginning", "# Reduced Costs (extra)\nq 1\n", {}, {}, {{"q", 1}}, false, true},
      {"exponent, sign and hexadecimal values", "a 1e3\nb -2.5E-1\nc +4\nd 0x10\n",
       {{"a", 1000}, {"b", -0.25}, {"c", 4}, {"d", 16}}, {}, {}, false, false},
      {"numbers out of range", "big 1e999\ntiny 1e-999\n",
       {{"big", std::numeric_limits<double>::infinity()}, {"tiny", 0}}, {}, {}, false, false},
  };
  // A result text holds a name, a blank and a finite number on every line of data, and no more
  // values than its "# Columns" line counts: it refuses these, which only a file may hold.
  const std::set<std::string> refused_as_result = {"no blank: skipped", "a tab is no blank", "value not a number",
                                                   "value with trailing text", "empty name", "sections",
                                                   "exponent, sign and hexadecimal values", "numbers out of range"};
  for (const Case& c : cases) {
    const std::optional<SolutionData> result = readResult(c.text);
    EXPECT_EQ(result.has_value(), !refused_as_result.contains(c.title)) << c.title;
    std::vector<SolutionData> readings = {readText(c.text)};
    if (result) readings.push_back(*result);
    for (const SolutionData& data : readings) {
      EXPECT_EQ(data.values, c.values) << c.title;
      EXPECT_EQ(data.duals, c.duals) << c.title;
      EXPECT_EQ(data.reduced_costs, c.reduced_costs) << c.title;
      EXPECT_EQ(data.has_duals, c.has_duals) << c.title;
      EXPECT_EQ(data.has_reduced_costs, c.has_reduced_costs) << c.title;
    }
  }
}

TEST(SolutionReader, InOrderKeepsTheTextsOrderAndFallsBackToMapsWhenColumnsDiffer) {
  const std::string ordered = resultText("# Dual Solution\nr2 5\nr1 6\n# Reduced Costs\nb 1\na 2\n# Columns  2\nb 3\na 4\n");
  SolutionData data;
  ASSERT_EQ(readResultText(data, ordered.data(), ordered.size()), "");
  ASSERT_NE(data.source, nullptr);
  EXPECT_EQ(data.source->column_names, (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(data.source->values, (std::vector<double>{3, 4}));
  EXPECT_EQ(data.source->reduced_costs, (std::vector<double>{1, 2}));
  EXPECT_EQ(data.source->row_names, (std::vector<std::string>{"r2", "r1"}));
  EXPECT_TRUE(data.values.empty());

  // Reduced costs of other columns than the values cannot share their names: maps instead.
  const std::string mixed = resultText("# Reduced Costs\na 2\nb 1\n# Columns  2\nb 3\na 4\n");
  ASSERT_EQ(readResultText(data, mixed.data(), mixed.size()), "");
  EXPECT_EQ(data.source, nullptr);
  EXPECT_EQ(data.values, (SolutionValues{{"a", 4}, {"b", 3}}));
  EXPECT_EQ(data.reduced_costs, (SolutionValues{{"a", 2}, {"b", 1}}));
}

TEST(SolutionReader, InOrderNamesOutliveTheText) {
  // The text is overwritten and freed before the names are read: they must be copies.
  auto text = std::make_unique<std::string>(resultText(
      "# Dual Solution\nrow_with_a_long_name_1 5\n# Reduced Costs\ncolumn_with_a_long_name_1 1\n"
      "# Columns  1\ncolumn_with_a_long_name_1 3\n"));
  SolutionData data;
  ASSERT_EQ(readResultText(data, text->data(), text->size()), "");
  std::fill(text->begin(), text->end(), '?');
  text.reset();
  ASSERT_NE(data.source, nullptr);
  EXPECT_EQ(data.source->column_names, (std::vector<std::string>{"column_with_a_long_name_1"}));
  EXPECT_EQ(data.source->row_names, (std::vector<std::string>{"row_with_a_long_name_1"}));
  ensure_solution_index(*data.source);
  EXPECT_EQ(data.source->reduced_costs_by_name, (SolutionValues{{"column_with_a_long_name_1", 1}}));
}

TEST(SolutionReader, ReadReplacesSectionsButKeepsTheRest) {
  SolutionData data;
  data.write_zeros = false;
  data.has_objective_value = true;
  data.objective_value = 7;
  data.has_dual_bound = true;
  data.dual_bound = 6;
  data.has_duals = true;
  data.duals = {{"old", 1}};
  data.values = {{"old", 1}};
  data.has_reduced_costs = true;
  data.source = std::make_shared<SolutionSource>();
  const std::string text = "# Objective Value  99\nx 1\n";
  ASSERT_TRUE(readSolutionFile(data, test::textSource(text)));
  EXPECT_EQ(data.values, (SolutionValues{{"x", 1}}));
  EXPECT_EQ(data.source, nullptr);
  EXPECT_TRUE(data.duals.empty());
  EXPECT_FALSE(data.has_duals);
  EXPECT_FALSE(data.has_reduced_costs);
  EXPECT_FALSE(data.write_zeros);
  EXPECT_EQ(data.objective_value, 7);  // the objective line is only a comment to the reader
  EXPECT_EQ(data.dual_bound, 6);
}

TEST(SolutionReader, TextIsReadOnlyUpToItsLength) {
  // An exactly sized heap copy without a terminator: reading past it is caught by the
  // address sanitizer; the digits behind the given length must not count.
  const std::string text = "x 1\ny 23456";
  auto exact = std::make_unique<char[]>(text.size());
  std::copy(text.begin(), text.end(), exact.get());
  SolutionData data;
  ASSERT_TRUE(readSolutionFile(data, test::textSource(std::string_view(exact.get(), text.size()))));
  EXPECT_EQ(data.values, (SolutionValues{{"x", 1}, {"y", 23456}}));
  ASSERT_TRUE(readSolutionFile(data, test::textSource(std::string_view(exact.get(), text.size() - 3))));
  EXPECT_EQ(data.values, (SolutionValues{{"x", 1}, {"y", 23}}));
  ASSERT_TRUE(readSolutionFile(data, test::textSource(std::string_view(exact.get(), 0))));
  EXPECT_TRUE(data.values.empty());
}

TEST(SolutionReader, FileAndTextReadAlike) {
  test::ScratchDir dir;
  const std::string text = "# Dual Solution\r\nr 1.5\r\n# Columns  2\r\nmy x 2\r\ny -1e-3";
  SolutionData from_file;
  ASSERT_TRUE(readFile(from_file, dir.write("s.sol", text)));
  const SolutionData from_text = readText(text);
  EXPECT_EQ(from_file.values, (SolutionValues{{"my x", 2}, {"y", -1e-3}}));
  EXPECT_EQ(from_file.duals, (SolutionValues{{"r", 1.5}}));
  EXPECT_EQ(from_text.values, from_file.values);
  EXPECT_EQ(from_text.duals, from_file.duals);
  EXPECT_EQ(from_text.has_duals, from_file.has_duals);
}

TEST(SolutionReader, ALineLongerThanTheFileBufferIsReadWhole) {
  test::ScratchDir dir;
  const std::string name(300000, 'n');
  SolutionData data;
  ASSERT_TRUE(readFile(data, dir.write("long.sol", "a 1\n" + name + " 5\nb 2\n")));
  EXPECT_EQ(data.values, (SolutionValues{{"a", 1}, {name, 5}, {"b", 2}}));
}

// A path that does not open is its opener's to report: the reader refuses the source rather
// than read it as an empty solution. A file that opens but cannot be read gives false and
// no values.
TEST(SolutionReader, PathsThatCannotBeReadGiveFalseAndNoValues) {
  test::ScratchDir dir;
  for (const std::string& path : {dir.file("missing.sol"), dir.path().string()}) {
    const TextSource source = TextSource::openFile(path);
    EXPECT_FALSE(source.isOpen()) << path;
    SolutionData data;
    EXPECT_THROW(readSolutionFile(data, source), std::invalid_argument) << path;
  }
  SolutionData data;
  data.values = {{"stale", 1}};
  data.has_duals = true;
  data.source = std::make_shared<SolutionSource>();
  std::string failure;
  EXPECT_FALSE(readFile(data, "/proc/self/mem", &failure));
  EXPECT_EQ(failure, "the file could not be read whole");
  EXPECT_TRUE(data.values.empty());
  EXPECT_FALSE(data.has_duals);
  EXPECT_FALSE(data.has_reduced_costs);
  EXPECT_EQ(data.source, nullptr);
}

// No text file holds a zero byte: a file or a text with one is no solution (nor start values),
// refused at the line that holds it, and a long line of them is never held whole.
TEST(SolutionReader, AFileWithAZeroByteIsRefusedAtItsLine) {
  const std::string valid = "# Velorium Solution File Version 1.1\nx 1.5\ny 2\n";
  auto zeroAt = [&](std::size_t at) { return valid.substr(0, at) + std::string(1, '\0') + valid.substr(at); };
  const struct {
    const char* what;
    std::string text;
    std::size_t line;
  } cases[] = {
      {"at the start", zeroAt(0), 1},
      {"in a name", zeroAt(valid.find("y 2")), 3},
      {"in a number", zeroAt(valid.find("1.5") + 1), 2},
      {"after a whole line", valid + std::string(1, '\0'), 4},
      {"only zero bytes", std::string(1000, '\0'), 1},
      {"a line of zero bytes longer than the read buffer", valid + std::string(600000, '\0') + "\nz 3\n", 4},
  };
  test::ScratchDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.write("zero.sol", c.text);
    const TextSource sources[] = {TextSource::openFile(path), test::textSource(c.text, path)};
    for (const TextSource& source : sources) {
      SCOPED_TRACE(&source == sources ? "from the file" : "from a stream in memory");
      SolutionData data;
      data.values = {{"stale", 1}};
      std::string failure;
      EXPECT_FALSE(readSolutionFile(data, source, &failure));
      EXPECT_EQ(failure, "a zero byte in line " + std::to_string(c.line));
      EXPECT_TRUE(data.values.empty());
    }
  }
}

TEST(SolutionReader, RoundTripThroughTextAndFile) {
  SolutionData data;
  data.has_objective_value = true;
  data.objective_value = -3.25;
  data.has_duals = true;
  data.duals = {{"row 1", 0.1}, {"r2", -1e-300}};
  data.has_reduced_costs = true;
  data.reduced_costs = {{"x", 1.0 / 3.0}};
  data.values = {{"x", 123456789.123456789}, {"y z", -0.0}, {"i", std::numeric_limits<double>::infinity()},
                 {"m", -std::numeric_limits<double>::infinity()}, {"w", 4.9e-324}};

  const std::string text = solutionText(data).value();
  const SolutionData back = readText(text);
  EXPECT_EQ(back.values, data.values);
  EXPECT_EQ(back.duals, data.duals);
  EXPECT_EQ(back.reduced_costs, data.reduced_costs);
  EXPECT_TRUE(back.has_duals);
  EXPECT_TRUE(back.has_reduced_costs);

  test::ScratchDir dir;
  const std::string path = dir.file("round.sol");
  ReplacedFile file(path);
  ASSERT_TRUE(writeSolutionFile(data, file));
  SolutionData from_file;
  ASSERT_TRUE(readFile(from_file, path));
  EXPECT_EQ(from_file.values, data.values);
  EXPECT_EQ(from_file.duals, data.duals);
  EXPECT_EQ(from_file.reduced_costs, data.reduced_costs);
}

TEST(SolutionReader, NamesThatLookLikeCommentsSurviveARoundTrip) {
  // A name that begins with "#" is read from a line with blanks in front. Written at the start
  // of a line, it came back as a comment (lost) or a heading (the entries after it changed
  // section).
  const std::string text = "  #x 1\n # Dual Solution 2\nr 3\n\t# 4\n # Reduced Costs 5\n  # 6\n";
  const SolutionData data = readText(text);
  const SolutionValues expected = {{"#x", 1},  {"# Dual Solution", 2}, {"r", 3},
                                   {"\t#", 4}, {"# Reduced Costs", 5}, {"#", 6}};
  ASSERT_EQ(data.values, expected);
  EXPECT_FALSE(data.has_duals);
  EXPECT_FALSE(data.has_reduced_costs);

  const SolutionData back = readText(solutionText(data).value());
  EXPECT_EQ(back.values, expected);
  EXPECT_TRUE(back.duals.empty());
  EXPECT_FALSE(back.has_duals);
  EXPECT_FALSE(back.has_reduced_costs);
}

TEST(SolutionReader, EmptyDualSectionSurvivesARoundTrip) {
  SolutionData data;
  data.has_duals = true;
  const SolutionData back = readText(solutionText(data).value());
  EXPECT_TRUE(back.has_duals);
  EXPECT_FALSE(back.has_reduced_costs);
  EXPECT_TRUE(back.duals.empty());
}

TEST(SolutionReader, NaNReadsBack) {
  SolutionData data;
  data.values = {{"p", std::numeric_limits<double>::quiet_NaN()}, {"q", -std::numeric_limits<double>::quiet_NaN()}};
  const SolutionData back = readText(solutionText(data).value());
  ASSERT_EQ(back.values.size(), 2u);
  EXPECT_TRUE(std::isnan(back.values.at("p")));
  EXPECT_TRUE(std::isnan(back.values.at("q")));
}

TEST(SolutionReader, IgnoresACommaDecimalLocale) {
  test::ScopedCommaLocale comma;
  if (!comma.active()) GTEST_SKIP() << "no locale with a decimal comma could be made";
  EXPECT_EQ(readText("x 2.5\ny 1,5\n").values, (SolutionValues{{"x", 2.5}, {"y", 1}}));
}

}  // namespace
}  // namespace velorium

namespace velorium {
namespace {

// A calculation's result text is checked as it is read: what the service writes passes, and
// every kind of reply that is no result text is refused with its reason and leaves nothing.
TEST(ResultText, RefusesWhatIsNoResultTextAndSaysWhy) {
  const std::string heading = "# Velorium Solution File Version 1.1\n\n";
  struct Case {
    const char* title;
    std::string text;
    std::string reason;  // "" when the text is read
  };
  const std::vector<Case> cases = {
      {"as the service writes it",
       heading + "# Objective Value  11\n\n\n# Dual Solution\nc1 2\n\n# Reduced Costs\nx 1\ny 0\n# Columns  2\nx 3\ny 1\n",
       ""},
      {"CR LF line ends, no final line end", heading + "# Columns  2\r\nx 1e300\r\ny -1e3", ""},
      // The empty line after the heading then holds blanks only: still an empty line.
      {"CR LF line ends after blanks", "# Velorium Solution File Version 1.1  \r\n  \r\n# Columns  2  \r\n \t\r\n"
       "x 1  \r\ny 2\t\r\n", ""},
      // The count's line ends like any other: blanks and tabs after the count are nothing.
      {"a tab after the count", heading + "# Columns  2\t\nx 1\ny 2\n", ""},
      {"blanks and tabs after the count, CR LF", heading + "# Columns  2 \t \r\nx 1\r\n", ""},
      {"a calculation without a solution", heading + "# Columns  0\n", ""},
      {"an empty body", "", "is empty"},
      {"an HTML page", "<html><head><title>502 Bad Gateway</title></head></html>\n",
       "does not begin with \"# Velorium Solution File Version 1.1\" but with \"<html><head><title>502 Bad Gateway"},
      {"the heading further down", "\n" + heading + "# Columns  0\n", "does not begin with"},
      {"no count line", heading + "x 1\n", "holds no \"# Columns\" line"},
      // Blanks end the heading as they end any other line.
      {"blanks after the heading", "# Velorium Solution File Version 1.1 \t \n# Columns  1\nx 1 \n", ""},
      // A writer may leave out zero values while the count still counts them.
      {"zero values left out", heading + "# Columns  3\nx 1\ny 2\n", ""},
      {"every value left out", heading + "# Dual Solution\n# Reduced Costs\n# Columns  3\n", ""},
      {"cut inside a line", heading + "# Columns  2\nx 1\ny", "a line without a name and a value (line 5: \"y\")"},
      {"more values than counted", heading + "# Columns  1\nx 1\ny 2\n", "counts 1 columns but holds 2 values"},
      {"a count that is none", heading + "# Columns  two\nx 1\n", "has no count in its line \"# Columns  two\""},
      {"two count lines", heading + "# Columns  1\nx 1\n# Columns  1\ny 2\n", "a second \"# Columns\" line (line 5)"},
      {"NaN as a value", heading + "# Columns  2\nx 1\ny nan\n", "has NaN for \"y\" (line 5)"},
      {"NaN as a dual value", heading + "# Dual Solution\nc1 NaN\n# Columns  0\n", "has NaN for \"c1\""},
      {"a value that is no number", heading + "# Columns  1\nx 3x\n", "has no number for \"x\" (line 4: \"3x\")"},
      {"a control character is not quoted", "\x1b[2J\n", "but with \"?[2J\""},
      // What is quoted is valid UTF-8: bytes that are not are escaped, a cut falls between
      // characters.
      {"a compressed reply", std::string("\x1f\x8b\x08\x00\xff\n", 6), "but with \"?\\x8B??\\xFF\""},
      {"a quote cut inside a character", heading + "# Columns  1\n" + std::string(59, 'a') + "\xd0\xb6\n",
       "(line 4: \"" + std::string(59, 'a') + "...\")"},
      // No value of a member is infinite or without its member.
      {"an infinite value", heading + "# Columns  2\nx inf\ny 1\n",
       "has a value that is not finite for \"x\" (line 4: \"inf\")"},
      {"a value below every number", heading + "# Columns  2\nx 1\ny -Infinity\n", "not finite for \"y\" (line 5"},
      {"a value beyond every number", heading + "# Columns  1\nx 1e999999\n", "for \"x\" (line 4: \"1e999999\")"},
      {"an infinite dual value", heading + "# Dual Solution\nc1 -inf\n# Columns  0\n", "not finite for \"c1\""},
      {"a value without a name", heading + "# Columns  2\nx 1\n 7\n", "a value without a name (line 5: \"7\")"},
      {"a reduced cost without a name", heading + "# Reduced Costs\n  2\n# Columns  0\n", "a value without a name"},
      // Read by name (the reduced costs in another order) a repeat would lose a value.
      {"a column named twice, read by name", heading + "# Reduced Costs\ny 0\nx 0\n# Columns  3\nx 99\nx 3\ny 1\n",
       "names the column [x] twice"},
  };
  for (const Case& c : cases) {
    SolutionData data;
    data.values = {{"stale", 1.0}};
    std::uint64_t counted = 99;
    const std::string reason = readResultText(data, c.text.data(), c.text.size(), &counted);
    if (c.reason.empty()) {
      EXPECT_EQ(reason, "") << c.title;
      // What the count says, values left out included: the result object checks it.
      EXPECT_EQ(counted, std::stoull(c.text.substr(c.text.find("# Columns") + 10))) << c.title;
      continue;
    }
    EXPECT_EQ(counted, 99u) << c.title;
    EXPECT_TRUE(reason.starts_with("the calculation's result text ")) << c.title << ": " << reason;
    EXPECT_NE(reason.find(c.reason), std::string::npos) << c.title << ": " << reason;
    EXPECT_EQ(data.source, nullptr) << c.title;
    EXPECT_TRUE(data.values.empty()) << c.title;
  }
}

// Read in order, a result text gives the values, duals and reduced costs a file of it gives.
TEST(ResultText, ReadsAsAFileOfItIs) {
  const std::string text =
      "# Velorium Solution File Version 1.1\n\n# Dual Solution\nr2 5\nr1 6\n# Reduced Costs\nb 1\na 2\n"
      "# Columns  2\nb 3\na 4\n";
  SolutionData checked;
  ASSERT_EQ(readResultText(checked, text.data(), text.size()), "");
  const SolutionData file = readText(text);
  ASSERT_NE(checked.source, nullptr);
  EXPECT_EQ(checked.source->column_names, (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(checked.source->row_names, (std::vector<std::string>{"r2", "r1"}));
  ensure_solution_index(*checked.source);
  EXPECT_EQ(checked.source->values_by_name, file.values);
  EXPECT_EQ(checked.source->duals_by_name, file.duals);
  EXPECT_EQ(checked.source->reduced_costs_by_name, file.reduced_costs);
  EXPECT_TRUE(checked.has_duals && checked.has_reduced_costs);
}

}  // namespace
}  // namespace velorium
