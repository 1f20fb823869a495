/*
 * Tests for reading a model file into a ModelBuilder store with load_model and writing the store's
 * flat model back with export_flat_model. A read goes through an IModelImportExport front. The
 * file tests use ModelImportExport; the others pass a ready Model through PreparedFront, which is
 * how they build general-constraint records no reader produces. A failure arrives as a
 * velorium_exception with code -1. Its text starts with catalogue entry 117 (read) or 118 (write)
 * and the path, then gives the reason. The tests check that a load moves the read model into the
 * store, and that long or odd tokens quoted in a reason are cut and escaped.
 */
#include "model/object/model_file_exchange.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/base/kernel.hpp"
#include "core/general/general_expression_impl_base.hpp"
#include "core/names/names_holder.hpp"
#include "core/store/model_builder.hpp"
#include "formats/front/model_import_export.hpp"
#include "formats/namemap/name_map_file.hpp"
#include "support/catalogue_failure.hpp"
#include "support/hostile_names.hpp"
#include "support/scratch_dir.hpp"

namespace velorium::cpp_impl {
namespace {

using velorium::test::fails_with;

// An import/export object that hands out a prepared model, for models no reader produces.
class PreparedFront final : public IModelImportExport {
 public:
  // Import succeeds without reading anything, so load_model takes model_ exactly as given. Export
  // always fails. Release deletes the object, so it must be allocated with new, as the tests below
  // do.
  explicit PreparedFront(Model model) : model_(std::move(model)) {}
  bool Import(const char*, std::uint8_t, VeloriumLogOptions*) override { return true; }
  Model* GetModel() override { return &model_; }
  bool Export(const Model*, const char*, std::uint8_t, VeloriumLogOptions*) override { return false; }
  void Release() override { delete this; }

 private:
  Model model_;
};

// Has four variables (x, y, z, b), three rows (c1, the indicator row ind on b, the quadratic row
// q1), a maximised objective with two quadratic terms and a constant, and one general constraint
// g1 on z. g1 is written as an NL tree: a PLUS node over x and a constant. The load test below
// checks each of these.
constexpr const char* kLpWithEverything =
    "Maximize\n obj: 2 x + 3 y + [ x ^ 2 + 2 x * y ] / 2 + 5\n"
    "Subject To\n c1: x + y <= 4\n ind: b = 1 -> x - y >= -1\n q1: x + [ y ^ 2 ] <= 9\n"
    "Bounds\n x <= 10\n -2 <= y <= 3\n z free\n"
    "Binaries\n b\nGenerals\n y\n"
    "General Constraints\n g1 : z = NL : ( PLUS , -1 , -1 ) ( VARIABLE , x , 0 ) ( CONSTANT , 2.5 , 0 )\n"
    "End\n";

// Returns "" when the names holder has no text for the id, so a comparison never reads from null.
std::string pool_text(std::int32_t id) {
  const char* text = get_names_holder()->names_holder_get(id);
  return text ? text : "";
}

class ModelFileExchangeTest : public ::testing::Test {
 protected:
  // Every load and export needs the kernel, so the test stops at once if it cannot be created.
  void SetUp() override { ASSERT_TRUE(get_or_create_kernel()); }

  test::ScratchDir dir;
  // Held in a shared_ptr because loaded variable nodes point back to their store, which the load
  // test compares with this pointer.
  std::shared_ptr<ModelBuilder> builder = std::make_shared<ModelBuilder>();
  ModelImportExport front;
  VeloriumLogOptions quiet;  // output off: the readers and writers show nothing
};

// After a load, a variable's position and its store index agree; z is used to check this. Maximize
// gives objective_sense 1, and x^2 plus 2xy gives two quadratic terms.
TEST_F(ModelFileExchangeTest, LoadsEveryMemberAndRebuildsGeneralConstraints) {
  const std::string path = dir.write("model.lp", kLpWithEverything);
  load_model(*builder, front, path.c_str(), 0, &quiet);
  EXPECT_EQ(builder->variable_count(), 4);
  EXPECT_EQ(builder->row_count(), 3);
  EXPECT_EQ(builder->find_variable_index("z"), builder->column_table.position_of_index(builder->find_variable_index("z")))
      << "positions are store indices after a load";
  const Constraint& indicator = builder->row_record(builder->find_constraint_index("ind"));
  EXPECT_EQ(indicator.indicator_variable, builder->find_variable_index("b"));
  EXPECT_EQ(builder->model->objective_sense, 1);
  EXPECT_EQ(builder->model->objective.quadratic_terms.size(), 2u);
  EXPECT_EQ(builder->model->source_path, path);

  ASSERT_EQ(builder->general_constraint_count(), 1);
  const std::shared_ptr<GeneralConstraint> g1 = builder->general_constraint_by_name("g1");
  // The map from general-constraint object to index must hold the single loaded record at index 0.
  EXPECT_EQ(builder->gc_index_by_object.at(g1.get()), 0);
  EXPECT_EQ(g1->result_variable, builder->find_variable_index("z"));
  ASSERT_NE(g1->expression, nullptr);
  EXPECT_EQ(g1->expression->type(), gen_expr_type::plus);
  EXPECT_EQ(g1->expression->child_count(), 2);
  EXPECT_EQ(g1->expression->GetChild(0)->own_model(), builder) << "variable nodes refer to the new store";
  // The load moves the front's model into the store, so the front has no variables left
  // afterwards.
  EXPECT_EQ(front.GetModel()->variables.size(), 0u) << "the read model was moved, not copied";
}

// The read's failure: 117 with the path, then why.
std::string read_failure(const char* path, std::uint8_t mode, IModelImportExport& front, ModelBuilder& builder) {
  const VeloriumLogOptions quiet;
  try {
    load_model(builder, front, path, mode, &quiet);
  } catch (const velorium_exception& e) {
    EXPECT_EQ(e.code(), -1);
    return e.what();
  }
  return "<read>";
}

// The reason after 117 depends on the cause. A missing file gives entry 69 plus the system text
// for ENOENT. A null path gives 117 with "null" and nothing after it. An extension that picks no
// reader gives entry 384.
TEST_F(ModelFileExchangeTest, AnUnreadableFileGives117WithTheReason) {
  using velorium::test::catalogue_line;
  using velorium::test::catalogue_text;
  const std::string missing = dir.file("missing.lp");
  EXPECT_EQ(read_failure(missing.c_str(), 0, front, *builder), catalogue_text(117, missing.c_str()) + ": " +
                                                                    catalogue_line(69, missing.c_str()) + ": " +
                                                                    std::strerror(ENOENT));
  EXPECT_EQ(read_failure(nullptr, 0, front, *builder), catalogue_text(117, "null"));
  const std::string text = dir.write("model.txt", kLpWithEverything);
  EXPECT_EQ(read_failure(text.c_str(), 0, front, *builder),
            catalogue_text(117, text.c_str()) + ": " + catalogue_line(384, ".txt"));
  const std::string broken = dir.write("broken.mps", "NAME x\nROWS\n N obj\nCOLUMNS\n x obj 1 zz\nENDATA\n");
  const std::string reason = read_failure(broken.c_str(), 0, front, *builder);
  EXPECT_EQ(reason.rfind(catalogue_text(117, broken.c_str()) + ": ", 0), 0u) << reason;
  EXPECT_NE(reason.find("5"), std::string::npos) << "the line of the fault: " << reason;
}

// A reason that holds a name or a number of thousands of bytes is cut, not dropped: the
// failure keeps its start and the line.
TEST_F(ModelFileExchangeTest, ALongReasonIsCutKeepingItsStartAndItsLine) {
  using velorium::test::catalogue_text;
  // The MPS file declares two rows with the same 3000-byte name. The LP row has a 3000-digit token
  // followed by ".2.3", which is no number.
  const std::string name(3000, 'r');
  const std::string mps = dir.write("long.mps", "NAME x\nROWS\n N obj\n L " + name + "\n G " + name +
                                                    "\nCOLUMNS\n x obj 1\nENDATA\n");
  const std::string lp = dir.write("long.lp", "Minimize\n obj: x\nSubject To\n c: " + std::string(3000, '1') +
                                                  ".2.3 x >= 1\nEnd\n");
  const struct {
    std::string path;
    std::string reason_start;
    std::string line;
  } cases[] = {
      {mps, "Линейные ограничения имеют одинаковые имена", "строка 5 MPS файла " + mps},
      {lp, lp + ":4: ", ":4: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string failure = read_failure(c.path.c_str(), 0, front, *builder);
    const std::string head = catalogue_text(117, c.path.c_str()) + ": ";
    ASSERT_EQ(failure.rfind(head, 0), 0u) << failure;
    EXPECT_NE(failure.find(c.reason_start, head.size()), std::string::npos) << failure;
    EXPECT_NE(failure.find(c.line, head.size()), std::string::npos) << failure;
    // A cut token shows its start and then "...". The whole failure must also stay under 2100
    // bytes past the head, even though the file held thousands of bytes in one token.
    const bool cut = failure.find("1111111111...") != std::string::npos || failure.find("rrrrrrrrrr...") != std::string::npos;
    EXPECT_TRUE(cut) << failure;
    EXPECT_LT(failure.size(), head.size() + 2100) << failure;
  }
}

// A long name, field or number that a failure quotes shows its first 60 bytes, cut between
// characters and marked "...", so that the reason after it and the line stay in the failure
// text (once the token came whole and the text's cut at 1,000 bytes took the reason). Control
// bytes show as "?" and bytes that are no UTF-8 escaped.
TEST_F(ModelFileExchangeTest, AQuotedTokenIsCutSoThatTheReasonAndTheLineStay) {
  using velorium::test::catalogue_line;
  using velorium::test::catalogue_text;
  // Alternating "1." for 3000 bytes makes a token that never parses, so the LP reader quotes it.
  // Only its first 60 bytes should show.
  std::string dotted;  // "1.1.1...": no number
  while (dotted.size() < 3000) dotted += "1.";
  // After 59 bytes of '1', 'n' or 'r', the two-byte "ж" fills bytes 60 and 61. The cut then falls
  // before it, leaving 59 bytes and "...", so no character is split.
  const std::string straddling = "ж" + std::string(3000, 'r');  // its "ж" holds bytes 60 and 61
  const std::string lp_number_reason =
      " is no number: a number ends at a blank, an operator or the letter that begins a name (\"3x\"); an exponent "
      "needs digits, and hexadecimal numbers are not read";
  const std::string mps_head = "NAME m\nROWS\n N obj\n L c1\nCOLUMNS\n";
  const struct {
    const char* file;
    std::string text;
    std::string expected;  // after 117's text; "%s" stands for the path
  } cases[] = {
      {"number.lp", "Minimize\n obj: x\nSubject To\n c1: x + " + dotted + " y <= 5\nEnd\n",
       catalogue_line(385, ("%s:4: \"" + dotted.substr(0, 60) + "...\"" + lp_number_reason).c_str())},
      {"straddling_number.lp", "Minimize\n obj: x\nSubject To\n c1: x + " + std::string(59, '1') + straddling + " <= 5\n",
       catalogue_line(385, ("%s:4: \"" + std::string(59, '1') + "...\"" + lp_number_reason).c_str())},
      {"stray.lp", std::string(59, 'n') + straddling + "\nMinimize\n obj: x\nEnd\n",
       catalogue_line(385, ("%s:1: \"" + std::string(59, 'n') +
                            "...\" stands before the first section (Minimize, Maximize, Subject To, ...): a misspelt "
                            "keyword?").c_str())},
      {"number.mps", mps_head + " x obj 1 c1 " + std::string(3000, '1') + "x\nENDATA\n",
       "Поле \"" + std::string(60, '1') + "...\" не является числом; Место ошибки: строка 6 MPS файла %s"},
      {"straddling_row.mps", mps_head + " x obj 1 c1 1\nRHS\n rhs " + std::string(59, 'r') + straddling + " 4\nENDATA\n",
       "Ссылка на несуществующее ограничение \"" + std::string(59, 'r') +
           "...\" в разделе RHS; Место ошибки: строка 8 MPS файла %s"},
      {"row_of_60.mps", mps_head + " x obj 1 c1 1\nRHS\n rhs " + std::string(60, 'q') + " 4\nENDATA\n",
       "Ссылка на несуществующее ограничение \"" + std::string(60, 'q') + "\" в разделе RHS; Место ошибки: строка 8 MPS файла %s"},
      {"row_of_61.mps", mps_head + " x obj 1 c1 1\nRHS\n rhs " + std::string(61, 'q') + " 4\nENDATA\n",
       "Ссылка на несуществующее ограничение \"" + std::string(60, 'q') +
           "...\" в разделе RHS; Место ошибки: строка 8 MPS файла %s"},
      {"bytes.mps", mps_head + " x obj 1 c1 2\xff\x01\nENDATA\n",
       "Поле \"2\\xFF?\" не является числом; Место ошибки: строка 6 MPS файла %s"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = dir.write(c.file, c.text);
    const std::string failure = read_failure(path.c_str(), 0, front, *builder);
    std::string expected = catalogue_text(117, path.c_str()) + ": " + c.expected;
    // The search for "%s" starts where c.expected begins within the full text. A "%s" in the 117
    // head or the path is therefore never replaced.
    expected.replace(expected.find("%s", expected.size() - c.expected.size()), 2, path);
    EXPECT_EQ(failure, expected);
  }
}

// The model has one variable. Each record list passes through a fresh PreparedFront copy that is
// released after the load, and the text of any exception is returned.
TEST_F(ModelFileExchangeTest, AGeneralConstraintRecordWithoutItsTreeFailsWithItsName) {
  Model model;
  model.variables.push_back(Variable{0, 0.0, 1.0, -1});
  // The failure text of loading `records`, "" when the load succeeds.
  auto load_failure = [&](std::vector<GeneralConstraintRecord> records) -> std::string {
    model.general_constraints = std::move(records);
    IModelImportExport* prepared = new PreparedFront(model);
    std::string failure;
    try {
      load_model(*builder, *prepared, "any.lp", 0, &quiet);
    } catch (const velorium_exception& e) {
      EXPECT_EQ(e.code(), -1);
      failure = e.what();
    }
    prepared->Release();
    return failure;
  };
  const GeneralConstraintRecord empty{"nothing", {}, 0};
  // Each list starts with a record with no nodes, which loads without failing. The second record
  // then fails with its own name. The three failing records are an operation node with only one
  // child, a variable node for index 5 when only index 0 exists, and an operation of type 25.
  EXPECT_EQ(load_failure({empty, {"half", {ExprNodeRecord::operation(4, -1), ExprNodeRecord::variable(0, 0)}, 0}}),
            "Не удалось прочитать ограничение half\n");
  EXPECT_EQ(load_failure({empty, {"bad variable", {ExprNodeRecord::variable(5, -1)}, 0}}),
            "Не удалось прочитать ограничение bad variable\n");
  EXPECT_EQ(load_failure({{"unknown type", {ExprNodeRecord::operation(25, -1)}, 0}}),
            "Не удалось прочитать ограничение unknown type\n");
  EXPECT_EQ(load_failure({empty}), "");
  EXPECT_EQ(builder->general_constraint_count(), 0) << "a record without nodes adds nothing";
  // The name is quoted as every failure quotes a name: a file's names may hold anything.
  for (const auto& n : velorium::test::hostileNames()) {
    EXPECT_EQ(load_failure({{n.name, {ExprNodeRecord::operation(4, -1)}, 0}}),
              "Не удалось прочитать ограничение " + n.shown + "\n")
        << n.what;
  }
}

// Two records named "g" (constants 1.0 and 2.0) both load. The name finds the later one at index
// 1. Once that one is removed, the name finds the one at index 0.
TEST_F(ModelFileExchangeTest, LoadedGeneralConstraintsOfOneNameStayFoundByItAfterARemoval) {
  Model model;
  model.variables.push_back(Variable{0, 0.0, 1.0, -1});
  model.general_constraints = {GeneralConstraintRecord{"g", {ExprNodeRecord::constant(1.0, -1)}, 0},
                               GeneralConstraintRecord{"g", {ExprNodeRecord::constant(2.0, -1)}, 0}};
  auto* prepared = new PreparedFront(model);
  load_model(*builder, *prepared, "any.lp", 0, &quiet);
  prepared->Release();
  ASSERT_EQ(builder->general_constraint_count(), 2);
  const std::shared_ptr<GeneralConstraint> later = builder->general_constraint_by_name("g");
  EXPECT_EQ(later, builder->general_constraint_at(1));
  builder->remove_general_constraint(*later);
  EXPECT_EQ(builder->general_constraint_by_name("g"), builder->general_constraint_at(0));
}

// An LP ranged row reads as two rows r: the name finds the later (its lower side), whether
// another row (c0) was removed before any look-up, moving the last row forward, or after one.
TEST_F(ModelFileExchangeTest, ARangedRowsNameFindsItsLaterRowWhateverCameBefore) {
  // The rows load in the order c0, r (upper 4), r (lower 1). Removing position 0 moves the last
  // row, the lower side, into the gap. The name must still find that row, both with and without an
  // earlier look-up.
  const std::string path =
      dir.write("ranged.lp", "Maximize\n obj: x + y\nSubject To\n c0: x <= 10\n r: x + y <= 4\n r: x + y >= 1\nEnd\n");
  for (const bool look_up_first : {false, true}) {
    SCOPED_TRACE(look_up_first ? "a look-up, then the removal" : "the removal before any look-up");
    // A fresh store in each pass, so the second load does not add to the rows of the first.
    builder = std::make_shared<ModelBuilder>();
    load_model(*builder, front, path.c_str(), 0, &quiet);
    ASSERT_EQ(builder->row_count(), 3);
    if (look_up_first) EXPECT_EQ(builder->row_record(builder->find_constraint_index("r")).lower, 1.0);
    builder->remove_row(builder->row_at_position(0));
    const Constraint& found = builder->row_record(builder->find_constraint_index("r"));
    EXPECT_EQ(found.lower, 1.0);
    EXPECT_TRUE(std::isinf(found.upper));
  }
}

TEST_F(ModelFileExchangeTest, ExportWithoutAndWithANameMap) {
  const std::string source = dir.write("model.lp", kLpWithEverything);
  load_model(*builder, front, source.c_str(), 0, &quiet);
  const Model& flat = *builder->model;

  const std::string plain = dir.file("plain.lp");
  export_flat_model(flat, plain.c_str(), 0, "", &quiet);
  // Without a map the LP file keeps the original row names, so the indicator row shows as "ind :".
  EXPECT_NE(test::readFileBytes(plain).find("\nind :"), std::string::npos) << test::readFileBytes(plain);

  const std::string mapped = dir.file("mapped.mps");
  const std::string map = dir.file("names.map");
  export_flat_model(flat, mapped.c_str(), 0, map, &quiet);
  const std::string text = test::readFileBytes(mapped);
  // With a map the MPS file holds mapped names and no original ones. The originals go to the map
  // file. Writing leaves the flat model's rows and their names unchanged.
  EXPECT_EQ(text.find("ind"), std::string::npos) << text;
  EXPECT_NE(text.find(" IF c1        x2        1"), std::string::npos) << text;
  EXPECT_NE(test::readFileBytes(map).find("ind"), std::string::npos);
  EXPECT_EQ(flat.rows.size(), 3u);
  EXPECT_EQ(pool_text(flat.rows[0].expression.name_id), "c1") << "the flat model keeps its names";
}

TEST_F(ModelFileExchangeTest, AMapThatCannotBeWrittenStopsTheModelFile) {
  using velorium::test::catalogue_line;
  using velorium::test::catalogue_text;
  const std::string source = dir.write("model.lp", kLpWithEverything);
  load_model(*builder, front, source.c_str(), 0, &quiet);
  // The failure's text of writing the loaded model to `path` with the map `map`.
  auto write_failure = [&](const char* path, const std::string& map) -> std::string {
    try {
      // A null path is written with mode 1 and any other path with mode 0. "<written>" means the
      // write succeeded.
      export_flat_model(*builder->model, path, path ? 0 : 1, map, &quiet);
    } catch (const velorium_exception& e) {
      EXPECT_EQ(e.code(), -1);
      return e.what();
    }
    return "<written>";
  };
  // 118 with the path, then the line logged for a file that does not open.
  auto unopened = [](const std::string& path, const std::string& file) {
    // The expected text for a file that does not open: 118 with the model path, then entry 69
    // naming whichever file failed to open, then the system text for ENOENT.
    return catalogue_text(118, path.c_str()) + ": " + catalogue_line(69, file.c_str()) + ": " + std::strerror(ENOENT);
  };
  const std::string path = dir.file("model_out.lp");
  const std::string no_dir_map = dir.file("no_dir/names.map");
  // The map lives in a missing directory, so the failure names the map file. The model file is
  // never created, because the map is written before it.
  EXPECT_EQ(write_failure(path.c_str(), no_dir_map), unopened(path, no_dir_map));
  EXPECT_FALSE(std::filesystem::exists(path));

  const std::string text = dir.file("model_out.txt");
  const std::string map = dir.file("names.map");
  EXPECT_EQ(write_failure(text.c_str(), map),
            catalogue_text(118, text.c_str()) + ": Расширение [.txt] не выбирает формат записи: .lp, .ilp или .mps");
  EXPECT_FALSE(std::filesystem::exists(map)) << "no map beside a model file that cannot be written";
  const std::string unwritable = dir.file("no_dir/model_out.lp");
  // Here the map opens but the model file does not. The failure names the model file, and the map
  // written first is removed again.
  EXPECT_EQ(write_failure(unwritable.c_str(), map), unopened(unwritable, unwritable));
  EXPECT_FALSE(std::filesystem::exists(map)) << "the map written first goes again with its model file";
  EXPECT_EQ(write_failure(nullptr, ""), catalogue_text(118, "null"));
}

}  // namespace
}  // namespace velorium::cpp_impl
