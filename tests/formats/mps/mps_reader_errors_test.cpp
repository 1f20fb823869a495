/*
 * Checks that the MPS reader refuses each malformed file with its own error text and the number of
 * the line at fault. A table of cases, built once on a small valid head (kHead, and kGenHead for
 * GENCONS), is read through readMpsText. That helper writes each text to a scratch file and reads
 * it every way, which must agree. The test then looks among the logged messages for the expected
 * error, with "@" replaced by the file's path, and checks that the last message names the line.
 * Two tests compare the whole message sequence for COLUMNS and ROWS, whose work is completed after
 * its line is read, and two check that an unopenable path or source gives a single error.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "formats/front/model_file_format.hpp"
#include "formats/front/model_import_export.hpp"
#include "formats/mps/mps_read_helper.hpp"
#include "support/catalogue_failure.hpp"

namespace velorium {
namespace {

using mps_test::readMpsText;

// Line 1 "ROWS", 2 " N obj", 3 " L c1", 4 "COLUMNS", 5 " x obj 1 c1 1", 6 " y c1 1".
const std::string kHead = "ROWS\n N obj\n L c1\nCOLUMNS\n x obj 1 c1 1\n y c1 1\n";
const std::string kGenHead = kHead + "GENCONS\n NL g\n    x\n";  // lines 7 to 9

// One malformed file: `what` labels the case in failure output, and `text` is the whole content
// written to the scratch file, byte for byte, NUL bytes included.
struct Malformed {
  const char* what;
  std::string text;
  std::string message;  // the failure's own text, without the level prefix; "@" stands for the path
  int line;             // the line named by the failure; 0 when none is named
};

// `text` with its "@" replaced by the path of the file read.
std::string withPath(std::string text, const std::string& path) {
  // Only the first "@" is replaced; no message in the table holds more than one, and a message
  // without "@" is returned unchanged.
  const std::size_t at = text.find('@');
  // The path is only known after the read, since readMpsText picks the scratch folder, so expected
  // texts carry "@" until compared.
  if (at != std::string::npos) text.replace(at, 1, path);
  return text;
}

std::string withNul() {
  std::string text = kHead + " z c1 1\nENDATA\n";
  // kHead holds no " z", so find lands on the appended line and +1 is the 'z' itself; the line
  // becomes a blank, a NUL, then " c1 1".
  text[text.find(" z") + 1] = '\0';
  return text;
}

// `text` with a zero byte put in at `at`.
std::string withZeroAt(std::string text, std::size_t at) {
  text.insert(at, 1, '\0');
  return text;
}

// The table is a function-local static, built on the first call and then shared by reference. It
// is built after the file's constant heads, on which many cases are concatenated.
const std::vector<Malformed>& malformedFiles() {
  // Line numbers count from the first line of `text`. A case whose failure is the end of the
  // input, such as "no ENDATA", "empty file" or "end inside ROWS", names no line and carries 0.
  // Every other case names the line the reader stopped at, which for a refused section is its
  // keyword line.
  static const std::vector<Malformed> cases = {
      // The section loop and refused sections.
      {"no ENDATA", kHead, "MPS файл @ закончился без строки ENDATA\n", 0},
      {"empty file", "", "MPS файл @ закончился без строки ENDATA\n", 0},
      {"end inside ROWS", "ROWS\n N obj\n", "Непредвиденный выход в процессе разбора секции ROWS MPS файла\n", 0},
      {"SOS", kHead + "SOS\n S1 SOS s1 1\nENDATA\n", "SOS не поддерживаются Velorium\n", 7},
      {"SETS", kHead + "SETS\nENDATA\n", "SOS не поддерживаются Velorium\n", 7},
      {"CSECTION", kHead + "CSECTION k 0 QUAD\nENDATA\n", "Конусы (Cones) не поддерживаются Velorium\n", 7},
      {"DELAYEDROWS", kHead + "DELAYEDROWS\nENDATA\n", "MPS парсер не может прочитать секцию DELAYEDROWS\n", 7},
      {"MODELCUTS", kHead + "MODELCUTS\nENDATA\n", "MPS парсер не может прочитать секцию MODELCUTS\n", 7},
      {"PWLOBJ", kHead + "PWLOBJ\nENDATA\n", "MPS парсер не может прочитать секцию PWLOBJ\n", 7},
      {"PWLNAM", kHead + "PWLNAM\nENDATA\n", "MPS парсер не может прочитать секцию PWLNAM\n", 7},
      {"PWLCON", kHead + "PWLCON\nENDATA\n", "MPS парсер не может прочитать секцию PWLCON\n", 7},
      {"NUL byte", withNul(), "Нулевой байт в строке MPS файла\n", 7},
      {"NUL byte at the start", withZeroAt(kHead + "ENDATA\n", 0), "Нулевой байт в строке MPS файла\n", 1},
      {"NUL byte in a row name", withZeroAt(kHead + "ENDATA\n", kHead.find("c1")), "Нулевой байт в строке MPS файла\n", 3},
      {"NUL byte in a number", withZeroAt(kHead + "ENDATA\n", kHead.rfind('1')), "Нулевой байт в строке MPS файла\n", 6},
      {"NUL byte after a whole line", kHead + std::string(1, '\0'), "Нулевой байт в строке MPS файла\n", 7},
      {"NUL bytes in a line longer than the read buffer", kHead + std::string(600000, '\0') + "\nENDATA\n",
       "Нулевой байт в строке MPS файла\n", 7},
      // OBJSENSE.
      {"unknown sense on the keyword line", "OBJSENSE MAXIMUM\n" + kHead + "ENDATA\n",
       "Неизвестное направление оптимизации \"MAXIMUM\" в секции OBJSENSE\n", 1},
      {"unknown sense line", "OBJSENSE\n    UP\n" + kHead + "ENDATA\n",
       "Неизвестное направление оптимизации \"UP\" в секции OBJSENSE\n", 2},
      // ROWS.
      {"duplicate row", "ROWS\n N obj\n L c1\n G c1\nENDATA\n", "Линейные ограничения имеют одинаковые имена \"c1\"\n", 4},
      {"row named like the objective", "ROWS\n N obj\n L obj\nENDATA\n", "Линейные ограничения имеют одинаковые имена \"obj\"\n", 3},
      {"unknown row type", "ROWS\n N obj\n X c1\nENDATA\n", "В разделе ROWS MPS файла найдена сущность типа \"X\"\n", 3},
      {"lower-case row type", "ROWS\n N obj\n l c1\nENDATA\n", "В разделе ROWS MPS файла найдена сущность типа \"l\"\n", 3},
      {"ROWS line with one field", "ROWS\n N\nENDATA\n", "Неверный формат строки в разделе ROWS\n", 2},
      // The fixed form allows blanks inside names; read in the free form, "LIM 1" and
      // "LIM 2" are both the row LIM.
      {"fixed-form row names with blanks", "NAME          FIXED\nROWS\n N  COST\n L  LIM 1\n L  LIM 2\nENDATA\n",
       "Линейные ограничения имеют одинаковые имена \"LIM\"\n", 5},
      // COLUMNS.
      {"COLUMNS line with six fields", kHead + " z obj 1 c1 1 c1\nENDATA\n", "Ошибка в секции COLUMNS MPS файла\n", 7},
      {"COLUMNS line with one field", kHead + " z\nENDATA\n", "Ошибка в секции COLUMNS MPS файла\n", 7},
      {"continuation without a column", "ROWS\n N obj\nCOLUMNS\n obj 1\nENDATA\n", "Ошибка в секции COLUMNS MPS файла\n", 4},
      {"INTEND without INTORG", kHead + " M 'MARKER' 'INTEND'\nENDATA\n",
       "Ошибка интегрального маркера в секции COLUMNS MPS файла\n", 7},
      {"INTORG twice", kHead + " M 'MARKER' 'INTORG'\n M 'MARKER' 'INTORG'\nENDATA\n",
       "Ошибка интегрального маркера в секции COLUMNS MPS файла\n", 8},
      {"misspelt marker", kHead + " M 'MARKER' INTORG\nENDATA\n", "Ошибка интегрального маркера в секции COLUMNS MPS файла\n", 7},
      {"interrupted column", kHead + " x c1 2\nENDATA\n", "Повторение описания переменной [x]\n", 7},
      {"two objective entries", kHead.substr(0, kHead.size() - 8) + " x obj 2\nENDATA\n",
       "Столбец \"x\" уже присутствует в строке \"obj\" в секции COLUMNS MPS файла\n", 6},
      {"two entries for one row", "ROWS\n N obj\n L c1\nCOLUMNS\n x c1 1 c1 2\nENDATA\n",
       "Столбец \"x\" уже присутствует в строке \"c1\" в секции COLUMNS MPS файла\n", 5},
      {"COLUMNS value no number", kHead + " z c1 1.5x\nENDATA\n", "Поле \"1.5x\" не является числом\n", 7},
      {"COLUMNS value with a comma", kHead + " z c1 1,5\nENDATA\n", "Поле \"1,5\" не является числом\n", 7},
      {"COLUMNS value NaN", kHead + " z c1 nan\nENDATA\n", "Значение NaN в поле \"nan\" раздела COLUMNS недопустимо\n", 7},
      {"objective coefficient NaN", kHead + " z obj -NaN\nENDATA\n",
       "Значение NaN в поле \"-NaN\" раздела COLUMNS недопустимо\n", 7},
      {"COLUMNS value infinite", kHead + " z obj 1 c1 -inf\nENDATA\n",
       "Бесконечное значение в поле \"-inf\" раздела COLUMNS недопустимо\n", 7},
      {"COLUMNS value beyond the double range", kHead + " z c1 1e999\nENDATA\n",
       "Бесконечное значение в поле \"1e999\" раздела COLUMNS недопустимо\n", 7},
      // RHS and RANGES.
      {"RHS on an unknown row", kHead + "RHS\n RHS c9 1\nENDATA\n", "Ссылка на несуществующее ограничение \"c9\" в разделе RHS\n", 8},
      {"RHS line with one field", kHead + "RHS\n RHS\nENDATA\n", "Неверный формат строки в разделе RHS\n", 8},
      {"RHS value no number", kHead + "RHS\n RHS c1 four\nENDATA\n", "Поле \"four\" не является числом\n", 8},
      {"RHS value NaN", kHead + "RHS\n RHS c1 NAN\nENDATA\n", "Значение NaN в поле \"NAN\" раздела RHS недопустимо\n", 8},
      {"RHS infinite on the objective", kHead + "RHS\n RHS obj Infinity\nENDATA\n",
       "Бесконечная константа целевой функции в поле \"Infinity\" раздела RHS недопустима\n", 8},
      {"RANGES on the objective", kHead + "RANGES\n R obj 1\nENDATA\n",
       "Ссылка на несуществующее ограничение \"obj\" в разделе RANGES\n", 8},
      {"RANGES on an unknown row", kHead + "RANGES\n R c9 1\nENDATA\n",
       "Ссылка на несуществующее ограничение \"c9\" в разделе RANGES\n", 8},
      {"second range for a row", kHead + "RANGES\n R c1 1\nRANGES\n R c1 2\nENDATA\n",
       "Ограничение \"c1\" получает второй диапазон в разделе RANGES\n", 10},
      {"RANGES line with six fields", kHead + "RANGES\n R c1 1 c1 2 c1\nENDATA\n", "Неверный формат строки в разделе RANGES\n", 8},
      {"RANGES value no number", kHead + "RANGES\n R c1 -\nENDATA\n", "Поле \"-\" не является числом\n", 8},
      {"RANGES value NaN", kHead + "RANGES\n R c1 nan\nENDATA\n", "Значение NaN в поле \"nan\" раздела RANGES недопустимо\n", 8},
      // An infinite right-hand side and an infinite range leave the row a bound of no value,
      // found at the later of the two lines.
      {"infinite range after an infinite right-hand side", kHead + "RHS\n RHS c1 inf\nRANGES\n R c1 -inf\nENDATA\n",
       "Правая часть inf и диапазон -inf не задают границ ограничения \"c1\"\n", 10},
      {"infinite right-hand side after an infinite range", kHead + "RANGES\n R c1 inf\nRHS\n RHS c1 inf\nENDATA\n",
       "Правая часть inf и диапазон inf не задают границ ограничения \"c1\"\n", 10},
      // A right-hand side that no value meets, whatever range comes with it.
      {"G row of -inf with a range", "ROWS\n N obj\n G c1\nCOLUMNS\n x c1 1\nRANGES\n R c1 2\nRHS\n RHS c1 -inf\nENDATA\n",
       "Правая часть -inf ограничения \"c1\" типа G не выполняется ни при каком значении\n", 9},
      {"L row below -inf", kHead + "RHS\n RHS c1 -inf\nENDATA\n",
       "Правая часть -inf ограничения \"c1\" типа L не выполняется ни при каком значении\n", 8},
      {"L row below -inf with a range", kHead + "RANGES\n R c1 5\nRHS\n RHS c1 -inf\nENDATA\n",
       "Правая часть -inf ограничения \"c1\" типа L не выполняется ни при каком значении\n", 10},
      {"G row above inf", "ROWS\n N obj\n G c1\nCOLUMNS\n x c1 1\nRHS\n RHS c1 inf\nENDATA\n",
       "Правая часть inf ограничения \"c1\" типа G не выполняется ни при каком значении\n", 7},
      {"E row at inf", "ROWS\n N obj\n E c1\nCOLUMNS\n x c1 1\nRHS\n RHS c1 Infinity\nENDATA\n",
       "Правая часть inf ограничения \"c1\" типа E не выполняется ни при каком значении\n", 7},
      {"E row at -inf with a range", "ROWS\n N obj\n E c1\nCOLUMNS\n x c1 1\nRHS\n RHS c1 -inf\nRANGES\n R c1 -3\nENDATA\n",
       "Правая часть -inf ограничения \"c1\" типа E не выполняется ни при каком значении\n", 7},
      // BOUNDS.
      {"BOUNDS line with one field", kHead + "BOUNDS\n UP\nENDATA\n",
       "Записи в секции BOUNDS MPS файла имеют недостаточное количество столбцов\n", 8},
      {"BOUNDS value type without value", kHead + "BOUNDS\n UP x\nENDATA\n",
       "Записи в секции BOUNDS MPS файла имеют недостаточное количество столбцов\n", 8},
      {"BOUNDS unknown column", kHead + "BOUNDS\n UP B q 1\nENDATA\n",
       "Записи в секции BOUNDS MPS ссылаются на несуществующую переменную q\n", 8},
      {"BOUNDS missing value", kHead + "BOUNDS\n UP B x\nENDATA\n", "Для записи UP не указана граница в разделе BOUNDS\n", 8},
      {"BOUNDS unknown type", kHead + "BOUNDS\n XX B x 1\nENDATA\n", "Записи в секции BOUNDS MPS файла имеет тип \"XX\"\n", 8},
      {"BOUNDS lower-case type", kHead + "BOUNDS\n up B x 1\nENDATA\n", "Записи в секции BOUNDS MPS файла имеет тип \"up\"\n", 8},
      {"BOUNDS value no number", kHead + "BOUNDS\n UP B x 1e\nENDATA\n", "Поле \"1e\" не является числом\n", 8},
      {"BOUNDS value NaN", kHead + "BOUNDS\n LO B x nan\nENDATA\n", "Значение NaN в поле \"nan\" раздела BOUNDS недопустимо\n", 8},
      {"BOUNDS value NaN, vector name left out", kHead + "BOUNDS\n FX x NaN\nENDATA\n",
       "Значение NaN в поле \"NaN\" раздела BOUNDS недопустимо\n", 8},
      {"BOUNDS lower bound inf", kHead + "BOUNDS\n LO B x inf\nENDATA\n",
       "Граница inf переменной x в разделе BOUNDS не выполняется ни при каком значении\n", 8},
      {"BOUNDS upper bound -inf", kHead + "BOUNDS\n UP B y 1\n UP B x -inf\nENDATA\n",
       "Граница -inf переменной x в разделе BOUNDS не выполняется ни при каком значении\n", 9},
      {"BOUNDS fixed at inf", kHead + "BOUNDS\n FX x Infinity\nENDATA\n",
       "Граница inf переменной x в разделе BOUNDS не выполняется ни при каком значении\n", 8},
      // Quadratic sections.
      {"QMATRIX zero", kHead + "QMATRIX\n x y 0\nENDATA\n", "Нулевой коеффициент в разделе QMATRIX\n", 8},
      {"QMATRIX four fields", kHead + "QMATRIX\n x y 1 2\nENDATA\n", "Неверный формат строки в разделе QMATRIX\n", 8},
      {"QUADOBJ unknown column", kHead + "QUADOBJ\n x q 1\nENDATA\n",
       "Ссылка на несуществующую переменную q в разделе QUADOBJ\n", 8},
      {"QUADOBJ value no number", kHead + "QUADOBJ\n x y one\nENDATA\n", "Поле \"one\" не является числом\n", 8},
      {"QMATRIX value NaN", kHead + "QMATRIX\n x y nan\nENDATA\n", "Значение NaN в поле \"nan\" раздела QMATRIX недопустимо\n", 8},
      {"QCMATRIX value infinite", kHead + "QCMATRIX c1\n x x inf\nENDATA\n",
       "Бесконечное значение в поле \"inf\" раздела QCMATRIX недопустимо\n", 8},
      {"QCMATRIX without a row", kHead + "QCMATRIX\n x y 1\nENDATA\n", "В заголовке раздела QCMATRIX не указано ограничение\n", 7},
      {"QSECTION with an unknown row", kHead + "QSECTION c9\n x y 1\nENDATA\n",
       "Ссылка на несуществующее ограничение \"c9\" в разделе QSECTION\n", 7},
      // INDICATORS.
      {"INDICATORS first field", kHead + "INDICATORS\n IS c1 x 1\nENDATA\n", "Ошибка в секции INDICATORS MPS файла\n", 8},
      {"INDICATORS three fields", kHead + "INDICATORS\n IF c1 x\nENDATA\n", "Ошибка в секции INDICATORS MPS файла\n", 8},
      {"INDICATORS on the objective", kHead + "INDICATORS\n IF obj x 1\nENDATA\n",
       "Ссылка не несуществующее ограничение obj в секции INDICATORS MPS файла\n", 8},
      {"INDICATORS unknown column", kHead + "INDICATORS\n IF c1 q 1\nENDATA\n",
       "Ссылка не несуществующую переменную q в секции INDICATORS MPS файла\n", 8},
      {"INDICATORS value no number", kHead + "INDICATORS\n IF c1 x yes\nENDATA\n", "Поле \"yes\" не является числом\n", 8},
      {"INDICATORS value NaN", kHead + "INDICATORS\n IF c1 x nan\nENDATA\n",
       "Значение NaN в поле \"nan\" раздела INDICATORS недопустимо\n", 8},
      // GENCONS.
      {"GENCONS two fields not NL", kHead + "GENCONS\n NX g\nENDATA\n", "Неверный формат строки в разделе GENCONS\n", 8},
      {"GENCONS result before NL", kHead + "GENCONS\n    x\nENDATA\n", "Неожиданная строка 'x' в разделе GENCONS\n", 8},
      {"GENCONS unknown result", kHead + "GENCONS\n NL g\n    q\nENDATA\n", "Неизвестная переменная 'q' в разделе GENCONS\n", 9},
      {"GENCONS node before result", kHead + "GENCONS\n NL g\n    PLUS -1 -1\nENDATA\n",
       "Неожиданная строка '    PLUS -1 -1' в разделе GENCONS\n", 9},
      {"GENCONS unknown node type", kGenHead + "    plus -1 -1\nENDATA\n", "Неожиданная строка 'plus' в разделе GENCONS\n", 10},
      {"GENCONS parent too large", kGenHead + "    PLUS -1 -1\n    VARIABLE x 0\n    CONSTANT 2 3\nENDATA\n",
       "Неожиданный parent index 3 в разделе GENCONS\n", 12},
      {"GENCONS root with a parent", kGenHead + "    PLUS 0 0\nENDATA\n", "Неожиданный parent index 0 в разделе GENCONS\n", 10},
      {"GENCONS second root", kGenHead + "    PLUS -1 -1\n    CONSTANT 2 -1\nENDATA\n",
       "Неожиданный parent index -1 в разделе GENCONS\n", 11},
      {"GENCONS parent below -1", kGenHead + "    PLUS -1 -2\nENDATA\n", "Неожиданный parent index -2 в разделе GENCONS\n", 10},
      {"GENCONS parent beyond 64 bits", kGenHead + "    PLUS -1 99999999999999999999999\nENDATA\n",
       "Поле \"99999999999999999999999\" не является числом\n", 10},
      {"GENCONS parent beyond 32 bits", kGenHead + "    PLUS -1 -1\n    CONSTANT 1 4294967296\nENDATA\n",
       "Неожиданный parent index 4294967296 в разделе GENCONS\n", 11},
      {"GENCONS parent no integer", kGenHead + "    PLUS -1 0.0\nENDATA\n", "Поле \"0.0\" не является числом\n", 10},
      {"GENCONS full parent", kGenHead + "    EXP -1 -1\n    CONSTANT 1 0\n    CONSTANT 2 0\nENDATA\n",
       "У узла 0 общего ограничения g нет места для ещё одного потомка в разделе GENCONS\n", 12},
      {"GENCONS unknown variable node", kGenHead + "    VARIABLE q -1\nENDATA\n",
       "Неизвестная переменная 'q' в разделе GENCONS\n", 10},
      {"GENCONS constant no number", kGenHead + "    CONSTANT two -1\nENDATA\n", "Поле \"two\" не является числом\n", 10},
      {"GENCONS constant NaN", kGenHead + "    CONSTANT nan -1\nENDATA\n",
       "Значение NaN в поле \"nan\" раздела GENCONS недопустимо\n", 10},
      {"GENCONS constant infinite", kGenHead + "    CONSTANT -inf -1\nENDATA\n",
       "Бесконечное значение в поле \"-inf\" раздела GENCONS недопустимо\n", 10},
      {"GENCONS four fields", kGenHead + "    CONSTANT 2 -1 extra\nENDATA\n",
       "Неожиданная строка '    CONSTANT 2 -1 extra' в разделе GENCONS\n", 10},
  };
  // A reference to the static stays valid for the whole run, so the loop below can iterate it
  // without copying the cases.
  return cases;
}

// For every case: no model, at least one message, one of them the expected error at error level,
// and a closing place note naming the line, or no place note at all when the case names none.
TEST(MpsReaderErrorsTest, EveryMalformedFileFailsWithItsMessage) {
  for (const Malformed& c : malformedFiles()) {
    // readMpsText reads the text several ways and compares the readings. A case whose ways
    // disagreed would fail there as well as in the checks below.
    auto read = readMpsText(c.text);
    // The model is a shared_ptr; a failed reading must leave it null, whatever was logged before
    // the failure.
    EXPECT_FALSE(read.model) << c.what;
    // ASSERT rather than EXPECT, because messages.back() below would be undefined on an empty
    // vector.
    ASSERT_FALSE(read.messages.empty()) << c.what;
    // The failure's own text, as an error: a reason that the caller, who keeps the errors,
    // can give.
    bool found = false;
    // Any message may match, since warnings or other lines can come before the error; only its
    // level and full text, prefix included, must be as expected.
    for (const mps_test::LoggedText& m : read.messages) {
      // The expected text is the catalogue prefix "ОШИБКА: " before the case's message, with the
      // real path put in for "@".
      if (m.level == kLogLevelError && m.text == "ОШИБКА: " + withPath(c.message, read.path)) found = true;
    }
    // Fails with the whole log, so a message that differs only slightly from the case's can be
    // seen beside it.
    EXPECT_TRUE(found) << c.what << "\n" << read.log;
    // The note is built for every case but used only when a line is named; a line of 0 would name
    // no real line.
    std::string note = "ОШИБКА: Место ошибки: строка " + std::to_string(c.line) + " MPS файла " + read.path + "\n";
    if (c.line > 0) {
      // The place note must be last: the reader logs nothing after its first failure, neither a
      // later line's fault nor a missing ENDATA.
      EXPECT_EQ(read.messages.back().text, note) << c.what << "\n" << read.log;
    } else {
      // The whole log is searched, not only error messages, so no message of any level may name a
      // place for these cases.
      EXPECT_EQ(read.log.find("Место ошибки"), std::string::npos) << c.what << "\n" << read.log;
    }
  }
}

// COLUMNS work is queued and completed a few steps later; messages still follow the lines.
TEST(MpsReaderErrorsTest, ColumnsMessagesComeInLineOrder) {
  std::string columns = "ROWS\n N obj\n L c1\n L c2\nCOLUMNS\n";  // lines 1 to 5
  for (int i = 0; i < 3; ++i) columns += " a" + std::to_string(i) + " c1 1 c2 1\n";  // lines 6 to 8
  struct Case {
    std::string tail;
    std::vector<std::string> messages;
  };
  const std::vector<Case> cases = {
      // A warning, then a failure two lines later; nothing after the failure.
      {" b c1 1 nosuch 1\n b c2 1\n a0 c1 1\n b nosuch2 1\nENDATA\n",
       {"ПРЕДУПРЕЖДЕНИЕ: Столбец \"b\" ссылается на несуществующую строку \"nosuch\" в секции COLUMNS MPS файла\n",
        "ОШИБКА: Повторение описания переменной [a0]\n", "ОШИБКА: Место ошибки: строка 11 MPS файла @\n"}},
      // A repeated pair fails before a malformed value on the next line is even reported.
      {" b c1 1 c1 2\n b c2 x\nENDATA\n",
       {"ОШИБКА: Столбец \"b\" уже присутствует в строке \"c1\" в секции COLUMNS MPS файла\n",
        "ОШИБКА: Место ошибки: строка 9 MPS файла @\n"}},
      // A warning queued before a malformed value comes first.
      {" b nosuch 1\n b c2 x\nENDATA\n",
       {"ПРЕДУПРЕЖДЕНИЕ: Столбец \"b\" ссылается на несуществующую строку \"nosuch\" в секции COLUMNS MPS файла\n",
        "ОШИБКА: Поле \"x\" не является числом\n", "ОШИБКА: Место ошибки: строка 10 MPS файла @\n"}},
      // The end of the section completes what was queued: the warning, then the next section's failure.
      {" b nosuch 1\nRHS\n RHS c9 1\nENDATA\n",
       {"ПРЕДУПРЕЖДЕНИЕ: Столбец \"b\" ссылается на несуществующую строку \"nosuch\" в секции COLUMNS MPS файла\n",
        "ОШИБКА: Ссылка на несуществующее ограничение \"c9\" в разделе RHS\n", "ОШИБКА: Место ошибки: строка 11 MPS файла @\n"}},
  };
  // Each case compares the exact list of messages, prefixes included. An extra, missing or
  // reordered warning fails it, which the first test's search would not catch.
  for (const Case& c : cases) {
    auto read = readMpsText(columns + c.tail);
    EXPECT_FALSE(read.model) << c.tail;
    std::vector<std::string> texts;
    for (const mps_test::LoggedText& m : read.messages) texts.push_back(m.text);
    std::vector<std::string> expected;
    // Only the place notes hold "@"; other expected texts pass through withPath unchanged.
    for (const std::string& message : c.messages) expected.push_back(withPath(message, read.path));
    // A vector comparison, so the count and the order of the messages are checked together.
    EXPECT_EQ(texts, expected) << c.tail;
  }
}

// ROWS lines are completed some lines after they are read: a repeated name still fails at
// its own line, before anything that a later line holds is reported.
TEST(MpsReaderErrorsTest, RowsMessagesComeInLineOrder) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"ROWS\n N obj\n L a\n G a\n X b\nENDATA\n",
       {"ОШИБКА: Линейные ограничения имеют одинаковые имена \"a\"\n", "ОШИБКА: Место ошибки: строка 4 MPS файла @\n"}},
      {"ROWS\n N obj\n L a\n E obj\n L\nENDATA\n",
       {"ОШИБКА: Линейные ограничения имеют одинаковые имена \"obj\"\n", "ОШИБКА: Место ошибки: строка 4 MPS файла @\n"}},
      {"ROWS\n N obj\n L a\n L b\n X c\n L a\nENDATA\n",
       {"ОШИБКА: В разделе ROWS MPS файла найдена сущность типа \"X\"\n", "ОШИБКА: Место ошибки: строка 5 MPS файла @\n"}},
      {"ROWS\n N obj\n L a\n L a\n",
       {"ОШИБКА: Линейные ограничения имеют одинаковые имена \"a\"\n", "ОШИБКА: Место ошибки: строка 4 MPS файла @\n"}},
  };
  // The same check as the COLUMNS test, over pairs of a file text and the messages expected from
  // it.
  for (const auto& [text, messages] : cases) {
    auto read = readMpsText(text);
    EXPECT_FALSE(read.model) << text;
    std::vector<std::string> texts;
    for (const mps_test::LoggedText& m : read.messages) texts.push_back(m.text);
    std::vector<std::string> expected;
    for (const std::string& message : messages) expected.push_back(withPath(message, read.path));
    EXPECT_EQ(texts, expected) << text;
  }
}

// A file that cannot be opened is one error line of the front, for either format: catalogue
// message 69 with the path and the system's reason.
TEST(MpsReaderErrorsTest, AFileThatCannotBeOpenedIsLoggedAsTheLpReaderLogsIt) {
  // Two paths that cannot be opened as files: one that does not exist (ENOENT) and the scratch
  // folder itself, a directory (EISDIR).
  mps_test::ScratchDir dir;
  for (const auto& [path, error] : {std::pair{dir.file("missing.mps"), ENOENT}, std::pair{dir.path().string(), EISDIR}}) {
    SCOPED_TRACE(path);
    // Neither path is a regular file, so readMpsPath reads it only by path, in its three ways, and
    // skips the reading from memory.
    auto read = mps_test::readMpsPath(path);
    EXPECT_FALSE(read.model);
    // Exactly one message: the front's open failure, and nothing from the reader, such as a
    // missing ENDATA.
    ASSERT_EQ(read.messages.size(), 1u) << read.log;
    EXPECT_EQ(read.messages[0].level, kLogLevelError);
    EXPECT_EQ(read.messages[0].text, velorium::test::catalogue_text(72) +
                                         velorium::test::catalogue_line(69, path.c_str()) + ": " +
                                         std::strerror(error) + "\n");
    // The same path is imported through the front as an LP file. It must log the same single text,
    // so both formats report an unopenable file alike.
    test::LogCapture lp_log;
    ModelImportExport front;
    // options() gives a const reference, while the shown Import call takes a non-const pointer,
    // hence the const_cast.
    EXPECT_FALSE(front.Import(path.c_str(), kModelFileLp, const_cast<VeloriumLogOptions*>(&lp_log.options())));
    ASSERT_EQ(lp_log.texts().size(), 1u);
    // Compared with the MPS message, not with a fixed text, so both readers must agree word for
    // word, path and system reason included.
    EXPECT_EQ(lp_log.texts()[0].text, read.messages[0].text);
  }
}

// A source that did not open is refused with one error naming it, never read as an empty text
// (which would be a file without ENDATA).
TEST(MpsReaderErrorsTest, ASourceThatDidNotOpenIsRefused) {
  // readMpsFile is called directly, without openReadSource, so the reader itself must notice a
  // source that failed to open.
  mps_test::ScratchDir dir;
  const std::string path = dir.file("missing.mps");
  test::LogCapture log;
  // TextSource::openFile on a missing path gives a source that did not open. The reading must
  // return no model.
  EXPECT_FALSE(readMpsFile(log.options(), TextSource::openFile(path)));
  // One message only: an empty text would instead fail for lack of ENDATA, as the "empty file"
  // case does.
  ASSERT_EQ(log.texts().size(), 1u) << log.all();
  EXPECT_NE(log.all().find(path), std::string::npos) << log.all();
  // The absence of "ENDATA" shows the source was not read as an empty text, which would end
  // without ENDATA.
  EXPECT_EQ(log.all().find("ENDATA"), std::string::npos) << log.all();
}

}  // namespace
}  // namespace velorium
