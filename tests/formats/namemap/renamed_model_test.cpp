/*
 * Tests that RenamedModel copies a model under generated names ("objective", "x0", "x1"…, "c0"…)
 * while the source keeps its own, and writes a map file that pairs each model name with its
 * generated name. The fixture builds every model on its own names pool, and source and copy both
 * draw their ids from that pool. The map file holds one "model-name generated-name" line per named
 * member, in order: objective, variables, rows. Other tests cover the cases where no file is
 * written and the cases that fail, and read the map back in both directions.
 */
#include "formats/namemap/renamed_model.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/names/names_holder.hpp"
#include "formats/common/file_replacement.hpp"
#include "support/scratch_dir.hpp"
#include "support/text_in_memory.hpp"

namespace velorium {
namespace {

// A small model on a pool of its own: variables and rows named as given (nullptr: no name).
class RenamedModelTest : public ::testing::Test {
 protected:
  // A null name gives -1, the id these tests use for a member without a name. Any other name is
  // found or added in the pool, so equal strings share one id.
  std::int32_t id(const char* name) {
    return name == nullptr ? -1 : static_cast<std::int32_t>(pool.find_or_add_name(name));
  }
  std::string text(std::int32_t name_id) { return std::string(pool.name_view(name_id)); }

  // All variables share the bounds 0 to 1, and all rows share the bounds -1 to 1 with one term,
  // coefficient 2 on variable 0. Models therefore differ only in their names.
  Model makeModel(const char* objective, std::initializer_list<const char*> variables,
                  std::initializer_list<const char*> rows) {
    Model model;
    model.objective.name_id = id(objective);
    for (const char* name : variables) model.variables.push_back(Variable{0, 0.0, 1.0, id(name)});
    for (const char* name : rows) {
      Constraint row(-1.0, 1.0);
      row.expression.name_id = id(name);
      row.expression.linear_terms.push_back({0, 2.0});
      model.rows.push_back(row);
    }
    return model;
  }

  // The pool serves both the source and the copy, so the generated names land in it next to the
  // source's names.
  VeloriumNamesHolder pool;
  test::ScratchDir dir;
};

TEST_F(RenamedModelTest, CopyCarriesGeneratedNamesAndTheMapFileListsThem) {
  Model source = makeModel("cost", {"a", "b"}, {"r1"});
  GeneralConstraintRecord general;
  general.name = "g1";
  source.general_constraints.push_back(general);
  const std::string path = dir.file("map.txt");

  ReplacedFile file(path);
  RenamedModel renamed(&source, &pool, file);
  ASSERT_TRUE(renamed.nameMapWritten());
  const Model& copy = *renamed.model();
  EXPECT_EQ(text(copy.objective.name_id), "objective");
  EXPECT_EQ(text(copy.variables[0].name_id), "x0");
  EXPECT_EQ(text(copy.variables[1].name_id), "x1");
  EXPECT_EQ(text(copy.rows[0].expression.name_id), "c0");
  // A general constraint keeps its own name and gets no line in the map.
  EXPECT_EQ(copy.general_constraints[0].name, "g1");
  // The copy keeps the row's single term, so only names are replaced.
  EXPECT_EQ(copy.rows[0].expression.linear_terms.size(), 1u);
  // The model name comes first and the generated name last, in order objective, variables, rows.
  EXPECT_EQ(test::readFileBytes(path), "cost objective\na x0\nb x1\nr1 c0\n");

  // The source keeps its own names.
  EXPECT_EQ(text(source.objective.name_id), "cost");
  EXPECT_EQ(text(source.variables[1].name_id), "b");
  EXPECT_EQ(text(source.rows[0].expression.name_id), "r1");
}

TEST_F(RenamedModelTest, UnnamedMembersAreRenamedWithoutALine) {
  const Model source = makeModel(nullptr, {"a", nullptr}, {nullptr});
  const std::string path = dir.file("map.txt");
  ReplacedFile file(path);
  RenamedModel renamed(&source, &pool, file);
  EXPECT_EQ(text(renamed.model()->objective.name_id), "objective");
  EXPECT_EQ(text(renamed.model()->variables[1].name_id), "x1");
  EXPECT_EQ(text(renamed.model()->rows[0].expression.name_id), "c0");
  // Only "a" has a name, so the file holds one line. The unnamed objective, x1 and c0 are still
  // given generated names.
  EXPECT_EQ(test::readFileBytes(path), "a x0\n");
}

TEST_F(RenamedModelTest, NothingToMapWritesNoFile) {
  const Model source = makeModel(nullptr, {}, {});
  const std::string path = dir.file("map.txt");
  ReplacedFile file(path);
  RenamedModel renamed(&source, &pool, file);
  // With no named member no file is created, and this still counts as written.
  EXPECT_TRUE(renamed.nameMapWritten());
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(text(renamed.model()->objective.name_id), "objective");
}

TEST_F(RenamedModelTest, SharedNamesAndBlanksMapBackExactly) {
  const Model source = makeModel("same", {"same", "with  blanks", "v"}, {"same", "with  blanks"});
  const std::string path = dir.file("map.txt");
  ReplacedFile file(path);
  RenamedModel renamed(&source, &pool, file);
  ASSERT_TRUE(renamed.nameMapWritten());

  // Repeated model names and runs of blanks come back exactly. For "with  blanks x1" the generated
  // name is the field after the last blank.
  const NameMap back = readNameMap(TextSource::openFile(path), kNameMapGeneratedToModel);
  EXPECT_EQ(back, (NameMap{{"objective", "same"},
                           {"x0", "same"},
                           {"x1", "with  blanks"},
                           {"x2", "v"},
                           {"c0", "same"},
                           {"c1", "with  blanks"}}));
  // Start values are keyed by variable names: the variable's line wins over the row's.
  EXPECT_EQ(readNameMap(TextSource::openFile(path), kNameMapModelToGenerated),
            (NameMap{{"same", "x0"}, {"with  blanks", "x1"}, {"v", "x2"}}));
}

TEST_F(RenamedModelTest, AMapThatCannotBeWrittenIsReported) {
  const Model source = makeModel("cost", {"a"}, {});
  // The folder does not exist, so the file cannot be created.
  ReplacedFile missing_folder(dir.file("no/such/folder/map.txt"));
  RenamedModel renamed(&source, &pool, missing_folder);
  EXPECT_FALSE(renamed.nameMapWritten());
  // The copy is made even when its map fails.
  ASSERT_NE(renamed.model(), nullptr);

  ReplacedFile file(dir.file("map.txt"));
  // Without a pool there is nothing to look names up in, so the map is not written.
  RenamedModel without_pool(&source, nullptr, file);
  EXPECT_FALSE(without_pool.nameMapWritten());

  // A line feed inside a name cannot fit the one-line-per-name format, so the file is refused and
  // none is left on disk.
  const Model with_line_feed = makeModel(nullptr, {"a\nb"}, {});
  ReplacedFile refused_file(dir.file("map.txt"));
  RenamedModel refused(&with_line_feed, &pool, refused_file);
  EXPECT_FALSE(refused.nameMapWritten());
  EXPECT_FALSE(std::filesystem::exists(dir.file("map.txt")));
}

TEST_F(RenamedModelTest, NoSourceGivesNoCopy) {
  ReplacedFile file(dir.file("map.txt"));
  RenamedModel renamed(nullptr, &pool, file);
  EXPECT_EQ(renamed.model(), nullptr);
  // With no source there is nothing to map, which counts as success with no file.
  EXPECT_TRUE(renamed.nameMapWritten());
  EXPECT_FALSE(std::filesystem::exists(dir.file("map.txt")));
}

TEST_F(RenamedModelTest, WritingAgainFindsTheGeneratedNamesInThePool) {
  const Model source = makeModel("cost", {"a", "b"}, {"r"});
  ReplacedFile one(dir.file("one.txt"));
  RenamedModel first(&source, &pool, one);
  const std::uint32_t size = pool.size();
  ReplacedFile two(dir.file("two.txt"));
  RenamedModel second(&source, &pool, two);
  // The second copy finds "objective", "x0", "x1" and "c0" already in the pool, so the pool does
  // not grow and the ids match.
  EXPECT_EQ(pool.size(), size);
  EXPECT_EQ(second.model()->variables[1].name_id, first.model()->variables[1].name_id);
  EXPECT_EQ(test::readFileBytes(dir.file("one.txt")), test::readFileBytes(dir.file("two.txt")));
}

TEST_F(RenamedModelTest, BuildNameMapInMemory) {
  Model model = makeModel(nullptr, {"p q"}, {"r"});
  // The entries are built and written without RenamedModel, into an in-memory target. A blank
  // inside "p q" stays in the model-name part.
  const NameMapEntries entries = buildNameMap(model, pool);
  const std::optional<std::string> text =
      test::writtenText([&](TextTarget& target) { return writeNameMap(target, entries); });
  EXPECT_EQ(text, "p q x0\nr c0\n");
  EXPECT_EQ(readNameMap(test::textSource(text.value()), kNameMapGeneratedToModel),
            (NameMap{{"x0", "p q"}, {"c0", "r"}}));
}

}  // namespace
}  // namespace velorium
