// COLUMNS read with each line's steps applied at once (few rows) and with the steps queued and
// the row look-ups spread over the queue (many rows) gives the same model, the same warnings,
// and the same first failure with the same line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/mps/mps_read_helper.hpp"

namespace velorium {
namespace {

using mps_test::expectIdenticalReadings;
using mps_test::MpsRead;
using mps_test::readMpsPathWith;
using mps_test::readMpsText;
using Way = MpsColumnsRowLookUp::Way;

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

const std::string kRows =
    "NAME cuts\n"
    "ROWS\n"
    " N obj\n"
    " L r1\n"
    " G a_row_name_longer_than_sixteen\n"
    " E r3\n"
    "COLUMNS\n";  // the section's lines start at line 8

const std::string kTail =
    "RHS\n"
    " rhs r1 4 r3 1\n"
    "BOUNDS\n"
    " UP bnd x1 8\n"
    "ENDATA\n";

TEST(MpsReaderColumnsTest, EveryWayGivesTheSameModel) {
  const std::string columns =
      "    x1  obj  1   r1  2\n"
      "    x1  a_row_name_longer_than_sixteen  -3.5\n"
      "* a comment between the lines of a column\n"
      "\n"
      "        r3  7\n"                                          // the column left out
      "    M1  'MARKER'  'INTORG'\n"
      "    y  obj  0   r1  1e-3\n"                               // a zero dropped
      "    y  r3  2\r\n"
      "    a_column_name_that_is_longer_than_thirty_two_bytes  r1  1\n"
      "\ta_column_name_that_is_longer_than_thirty_two_bytes\tr3\t-1\n"
      "    M2  'MARKER'  'INTEND'\n"
      "    v  r1  1\n"
      "    M3  'MARKER'  'INTORG'\n"
      "    v  r3  1\n"                                          // a column made integer by a later line
      "    M4  'MARKER'  'INTEND'\n"
      "    z  nowhere  5   r1  6\n"                              // an unknown row: a warning
      "    z  obj  0.25\n"
      "    RHS  r1  9\n";                                        // an indented column named RHS
  const MpsRead read = readMpsText(kRows + columns + kTail);
  ASSERT_NE(read.model, nullptr) << read.log;
  EXPECT_EQ(read.model->variables.size(), 6u);
  EXPECT_EQ(read.model->objective.linear_terms.size(), 2u);
  EXPECT_EQ(read.model->variables[static_cast<std::size_t>(mps_test::columnNamed(*read.model, "v"))].type, 2);
  EXPECT_EQ(occurrences(read.log, "несуществующую строку \"nowhere\""), 1u) << read.log;
  // A second section describes a column of the first again.
  readMpsText(kRows + columns + "COLUMNS\n    x1  r3  3\n    w  r1  1\n" + kTail);
  // The file ends inside the section, with and without a line feed at its end.
  readMpsText(kRows + columns);
  readMpsText(kRows + columns + "    w  r1  1");
}

// Each case's failure is the first in the file: it alone is logged, with its line.
TEST(MpsReaderColumnsTest, TheFirstFailureInTheFileWins) {
  const std::string good = "    x1  obj  1   r1  2\n    x2  r1  1\n    x2  r3  1\n    x3  r3  4\n";  // lines 8 to 11
  struct Case {
    const char* what;
    std::string columns;
    const char* message;
    std::size_t line;
  };
  const std::vector<Case> cases = {
      {"a row twice in a column, on the first line", "    x0  r1  1  r1  2\n" + good, "Столбец \"x0\" уже присутствует в строке \"r1\"", 8},
      {"a row twice in a column, on the last line", good + "    x3  r3  5\n", "Столбец \"x3\" уже присутствует в строке \"r3\"", 12},
      {"a row twice in a column between others", "    x0  r1  1\n    xa  r1  1   r3  2\n    xa  r3  1\n" + good,
       "Столбец \"xa\" уже присутствует в строке \"r3\"", 10},
      {"the objective twice in a column", "    x0  obj  1\n    x0  obj  2\n" + good, "Столбец \"x0\" уже присутствует в строке \"obj\"", 9},
      {"a column described twice, then a bad number", good + "    x1  r3  1\n    x9  r1  one\n", "Повторение описания переменной [x1]", 12},
      {"a bad number, then a column described twice", "    x9  r1  one\n" + good + "    x1  r3  1\n", "Поле \"one\" не является числом", 8},
      {"a NaN after warnings", "    x0  nowhere  1\n" + good + "    x4  r1  nan\n", "Значение NaN в поле \"nan\" раздела COLUMNS", 13},
      {"an infinite coefficient", good + "    x4  r1  -inf\n", "Бесконечное значение в поле \"-inf\" раздела COLUMNS", 12},
      {"a marker out of turn", good + "    M  'MARKER'  'INTEND'\n    x5  r1  1\n", "Ошибка интегрального маркера", 12},
      {"an unknown marker", good + "    M  'MARKER'  'INTXXX'\n", "Ошибка интегрального маркера", 12},
      {"a column left out on the first line", "        r1  1\n" + good, "Ошибка в секции COLUMNS MPS файла", 8},
      {"too many fields", good + "    x4  r1  1  r3  2  r1\n", "Ошибка в секции COLUMNS MPS файла", 12},
      {"a NUL byte", good + std::string("    x4  r1 \0 1\n", 15) + good, "Нулевой байт в строке MPS файла", 12},
      {"a section the reader refuses", good + "SOS\n", "SOS не поддерживаются Velorium", 12},
      // Failures found by parsing a line come after those of the steps of the lines before it.
      {"a row twice, then a bad number", "    x0  r1  1  r1  2\n    x1  r1  one\n" + good, "Столбец \"x0\" уже присутствует в строке \"r1\"", 8},
      {"a row twice, then a NUL byte", "    x0  r1  1  r1  2\n" + std::string("    x4  r1 \0 1\n", 15) + good,
       "Столбец \"x0\" уже присутствует в строке \"r1\"", 8},
      {"a column described twice, then the end of the file", good + "    x1  r3  1\n", "Повторение описания переменной [x1]", 12},
  };
  for (const Case& c : cases) {
    const MpsRead read = readMpsText(kRows + c.columns + (std::string(c.what).ends_with("end of the file") ? "" : kTail));
    EXPECT_EQ(read.model, nullptr) << c.what;
    EXPECT_EQ(occurrences(read.log, c.message), 1u) << c.what << "\n" << read.log;
    EXPECT_EQ(occurrences(read.log, "Место ошибки"), 1u) << c.what << "\n" << read.log;
    EXPECT_EQ(occurrences(read.log, "Место ошибки: строка " + std::to_string(c.line) + " "), 1u) << c.what << "\n" << read.log;
    EXPECT_EQ(occurrences(read.log, "закончился без строки ENDATA"), 0u) << c.what << "\n" << read.log;
  }
}

// A file with more rows than are looked up at once, read both ways.
TEST(MpsReaderColumnsTest, ALargeFileGivesTheSameModelEitherWay) {
  std::string text = "ROWS\n N obj\n";
  for (int r = 0; r < 3000; ++r) text += " L r" + std::to_string(r) + "\n";
  text += "COLUMNS\n";
  for (int c = 0; c < 60000; ++c) {
    const std::string column = "    x" + std::to_string(c);
    if (c % 1000 == 0) text += "    M  'MARKER'  '" + std::string(c % 2000 == 0 ? "INTORG" : "INTEND") + "'\n";
    text += column + "  obj  " + std::to_string(c % 7) + "\n";
    for (int k = 0; k < 8; ++k) {
      text += column + "  r" + std::to_string((c * 13 + k * 101) % 3000) + "  " + std::to_string(k + 1) + ".25\n";
    }
    if (c % 5000 == 17) text += column + "  missing" + std::to_string(c) + "  1\n";
  }
  mps_test::ScratchDir dir;
  const std::string good = dir.write("large.mps", text + "RHS\n r r0 1\nENDATA\n");
  const MpsRead ahead = readMpsPathWith(good, Way::BySize);
  ASSERT_NE(ahead.model, nullptr) << ahead.log;
  EXPECT_EQ(ahead.model->variables.size(), 60000u);
  expectIdenticalReadings(ahead, readMpsPathWith(good, Way::AtOnce), "looked up at once");

  // Deep in the file, a column described again after its neighbours.
  const std::string bad = dir.write("late.mps", text + "    x30000  r1  1\n    x59999  r2  1\nENDATA\n");
  const MpsRead late = readMpsPathWith(bad, Way::BySize);
  EXPECT_NE(late.log.find("Повторение описания переменной [x30000]"), std::string::npos) << late.log;
  expectIdenticalReadings(late, readMpsPathWith(bad, Way::AtOnce), "late failure");
}

// Many lines of few rows, whole and with a failure early or late.
TEST(MpsReaderColumnsTest, ManyLinesGiveTheSameReadingEitherWay) {
  std::string text = kRows;
  for (int c = 0; c < 400; ++c) {
    const std::string column = "    x" + std::to_string(c);
    text += column + "  obj  " + std::to_string(c % 5) + "  r1  1\n";
    text += column + "  r3  " + std::to_string(c + 1) + ".5\n";
  }
  const struct {
    std::string what;
    std::string text;
  } cases[] = {
      {"whole", text + kTail},
      {"early failure", kRows + "    x0  r1  1\n    x1  r1  1\n    x0  r3  1\n" + text.substr(kRows.size()) + kTail},
      {"late failure", text + "    x5  r1  1\n" + kTail},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    readMpsText(c.text);
  }
}

}  // namespace
}  // namespace velorium
