/*
 * Tests the name map: formatIndexedName and isGeneratedVariableName make and recognise generated
 * names, writeNameMap writes one "model-name generated-name" line per entry, and readNameMap reads
 * a TextSource into a NameMap in either direction. The helpers route writes through
 * test::writtenText and reads through in-memory or file sources, so most cases are checked both
 * ways. The tests cover line parsing, round trips, which name wins when a model name maps to
 * several generated names, and each way writing or reading fails, including what is left on disk.
 */
#include "formats/namemap/name_map_file.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "formats/common/file_replacement.hpp"
#include "formats/namemap/generated_names.hpp"
#include "support/scratch_dir.hpp"
#include "support/text_in_memory.hpp"

namespace velorium {
namespace {

// The text writeNameMap writes for `entries`; nothing when it refuses them.
std::optional<std::string> nameMapText(const NameMapEntries& entries) {
  return test::writtenText([&](TextTarget& target) { return writeNameMap(target, entries); });
}

// Reads `text` from an in-memory source, with no file involved.
NameMap readText(std::string_view text, int direction) { return readNameMap(test::textSource(text), direction); }

// The map file at `path`, which must open.
NameMap readFile(const std::string& path, int direction, std::string* failure = nullptr) {
  const TextSource source = TextSource::openFile(path);
  EXPECT_TRUE(source.isOpen()) << path;
  return source.isOpen() ? readNameMap(source, direction, failure) : NameMap();
}

TEST(GeneratedNames, IndexedNamesAndTheVariableTest) {
  EXPECT_EQ(formatIndexedName("x", 0), "x0");
  EXPECT_EQ(formatIndexedName("c", 12), "c12");
  // 4294967296 is one past the 32-bit unsigned maximum, so the index must not be cut down to 32
  // bits.
  EXPECT_EQ(formatIndexedName("x", 4294967296u), "x4294967296");
  for (const char* name : {"x0", "x12"}) EXPECT_TRUE(isGeneratedVariableName(name)) << name;
  // Only a lowercase x followed by digits alone counts as a generated variable name.
  for (const char* name : {"x", "c0", "objective", "x1a", "xx1", "X1", ""}) {
    EXPECT_FALSE(isGeneratedVariableName(name)) << name;
  }
}

TEST(NameMapFile, ReadingLinesInBothDirections) {
  struct Case {
    const char* title;
    std::string text;
    NameMap model_to_generated;
    NameMap generated_to_model;
  };
  const std::vector<Case> cases = {
      {"one line", "a x0\n", {{"a", "x0"}}, {{"x0", "a"}}},
      {"no blank maps to itself", "abc\n", {{"abc", "abc"}}, {{"abc", "abc"}}},
      {"empty line maps the empty text", "\n", {{"", ""}}, {{"", ""}}},
      {"later line of a name replaces", "a x0\na x5\n", {{"a", "x5"}}, {{"x0", "a"}, {"x5", "a"}}},
      {"model name with blanks: cut at the last blank", "my var x0\nrow  one c0\n",
       {{"my var", "x0"}, {"row  one", "c0"}}, {{"x0", "my var"}, {"c0", "row  one"}}},
      {"CR LF and a last line without line end", "a x0\r\nb x1", {{"a", "x0"}, {"b", "x1"}}, {{"x0", "a"}, {"x1", "b"}}},
      {"variable and row sharing a name", "s x0\ns c0\n", {{"s", "x0"}}, {{"x0", "s"}, {"c0", "s"}}},
      {"the variable wins whatever the order", "s objective\ns c0\ns x3\ns c1\n", {{"s", "x3"}},
       {{"objective", "s"}, {"c0", "s"}, {"x3", "s"}, {"c1", "s"}}},
  };
  for (const Case& c : cases) {
    // Model to generated keeps one target per model name, and a variable name beats objective and
    // row names whatever the line order; generated to model keeps every line.
    EXPECT_EQ(readText(c.text, kNameMapModelToGenerated), c.model_to_generated) << c.title;
    EXPECT_EQ(readText(c.text, kNameMapGeneratedToModel), c.generated_to_model) << c.title;
    // Any direction other than model to generated reads as generated to model.
    EXPECT_EQ(readText(c.text, 7), c.generated_to_model) << c.title << " (any other direction)";
  }
}

TEST(NameMapFile, WritesOneLinePerEntryInOrder) {
  const NameMapEntries entries = {{"cost", "objective"}, {"a", "x0"}, {"my b", "x1"}, {"a", "c0"}};
  const std::string expected = "cost objective\na x0\nmy b x1\na c0\n";
  EXPECT_EQ(nameMapText(entries), expected);

  test::ScratchDir dir;
  // The file starts with stale content, so the comparison proves it is replaced rather than
  // appended to.
  const std::string path = dir.write("map.txt", "stale line that must vanish\n");
  ReplacedFile file(path);
  ASSERT_TRUE(writeNameMap(file, entries));
  EXPECT_EQ(test::readFileBytes(path), expected);
}

TEST(NameMapFile, RoundTripsInBothDirections) {
  // A variable and a row sharing a name, blanks inside names, a name shared with the
  // objective, and non-ASCII text.
  const NameMapEntries entries = {{"shared", "objective"}, {"shared", "x0"}, {"a b  c", "x1"}, {"вес", "x2"},
                                  {"shared", "c0"},        {"a b  c", "c1"}, {"r", "c2"}};
  test::ScratchDir dir;
  const std::string path = dir.file("map.txt");
  ReplacedFile file(path);
  ASSERT_TRUE(writeNameMap(file, entries));
  // The file and the in-memory text must give the same seven pairs, since every generated name is
  // distinct.
  for (const NameMap& back : {readFile(path, kNameMapGeneratedToModel),
                              readText(nameMapText(entries).value(), kNameMapGeneratedToModel)}) {
    ASSERT_EQ(back.size(), entries.size());
    for (const NameMapEntry& entry : entries) EXPECT_EQ(back.at(entry.generated_name), entry.model_name);
  }
  // "shared" maps to x0, beating objective and c0; "a b  c" maps to x1 over c1; "r" has only c2.
  const NameMap expected_forward = {{"shared", "x0"}, {"a b  c", "x1"}, {"вес", "x2"}, {"r", "c2"}};
  EXPECT_EQ(readFile(path, kNameMapModelToGenerated), expected_forward);
  EXPECT_EQ(readText(nameMapText(entries).value(), kNameMapModelToGenerated), expected_forward);
}

TEST(NameMapFile, NothingToWriteCreatesNoFile) {
  test::ScratchDir dir;
  const std::string path = dir.file("map.txt");
  ReplacedFile file(path);
  // With no entries, writeNameMap reports success but creates no file, and an existing file stays
  // untouched.
  EXPECT_TRUE(writeNameMap(file, {}));
  EXPECT_FALSE(std::filesystem::exists(path));
  ReplacedFile unnamed("");
  EXPECT_TRUE(writeNameMap(unnamed, {{"a", "x0"}}));

  const std::string kept = dir.write("kept.txt", "a x0\n");
  ReplacedFile kept_file(kept);
  EXPECT_TRUE(writeNameMap(kept_file, {}));
  EXPECT_EQ(test::readFileBytes(kept), "a x0\n");
}

TEST(NameMapFile, AMapThatCannotBeWrittenIsReported) {
  test::ScratchDir dir;
  const NameMapEntries entries = {{"a", "x0"}};
  ReplacedFile missing_folder(dir.file("no/such/folder/map.txt"));
  // Each failure, whether a missing folder, a directory or a full device, returns false, and no
  // file is left at a missing path.
  EXPECT_FALSE(writeNameMap(missing_folder, entries));
  EXPECT_FALSE(std::filesystem::exists(dir.file("no/such/folder/map.txt")));
  ReplacedFile folder(dir.path().string());
  EXPECT_FALSE(writeNameMap(folder, entries));
  ReplacedFile full("/dev/full");
  EXPECT_FALSE(writeNameMap(full, entries));
}

TEST(NameMapFile, ANameWithALineFeedIsRefusedBeforeWriting) {
  // Written as is, "a\nx5" would map x0 to "x5" and "a" to itself.
  test::ScratchDir dir;
  const std::string path = dir.file("map.txt");
  // Only the second entry is bad, yet nothing is written: no file appears and the in-memory writer
  // returns nothing.
  const NameMapEntries entries = {{"b", "x1"}, {"a\nx5", "x0"}};
  ReplacedFile file(path);
  EXPECT_FALSE(writeNameMap(file, entries));
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(nameMapText(entries).has_value());
  // A carriage return inside a name is no line end and stays.
  EXPECT_EQ(readText(nameMapText({{"a\rb", "x0"}}).value(), kNameMapGeneratedToModel),
            (NameMap{{"x0", "a\rb"}}));
}

// A path that does not open is its opener's to judge (the reader refuses the source rather
// than read it as an empty map); a file that opens but cannot be read gives an empty map.
TEST(NameMapFile, AMapThatCannotBeReadIsEmpty) {
  test::ScratchDir dir;
  for (const std::string& path : {dir.file("missing.txt"), dir.path().string()}) {
    const TextSource source = TextSource::openFile(path);
    EXPECT_FALSE(source.isOpen()) << path;
    // An unopened source throws instead of reading as an empty map.
    EXPECT_THROW(readNameMap(source, kNameMapModelToGenerated), std::invalid_argument) << path;
  }
  EXPECT_TRUE(readFile("/proc/self/mem", kNameMapModelToGenerated).empty());
  EXPECT_TRUE(readFile("/proc/self/mem", kNameMapGeneratedToModel).empty());
}

// A map file or text with a zero byte is no map: nothing of it is taken (a part would leave the names
// behind the byte unmapped), and the failure names the line.
TEST(NameMapFile, AZeroByteRefusesTheWholeMap) {
  test::ScratchDir dir;
  const struct {
    std::string text;
    std::size_t line;
  } cases[] = {
      {std::string("a x0\nb x1\0\nc x2\n", 15), 2},
      {std::string("\0", 1), 1},
      {"a x0\n" + std::string(300000, '\0'), 2},
  };
  for (const auto& c : cases) {
    const std::string path = dir.write("names.map", c.text);
    for (int direction : {kNameMapModelToGenerated, kNameMapGeneratedToModel}) {
      // The same bytes read from the file and from a memory stream must fail alike, with an empty
      // map and the same line number.
      const TextSource sources[] = {TextSource::openFile(path), test::textSource(c.text, path)};
      for (const TextSource& source : sources) {
        SCOPED_TRACE(&source == sources ? "from the file" : "from a stream in memory");
        std::string failure;
        EXPECT_TRUE(readNameMap(source, direction, &failure).empty());
        EXPECT_EQ(failure, "a zero byte in line " + std::to_string(c.line));
      }
    }
  }
}

}  // namespace
}  // namespace velorium
