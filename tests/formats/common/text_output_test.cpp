// Where a TextOutput creates its file: by its path, or as a ScopedTextOutputCreation says.
#include "formats/common/text_output.hpp"

#include <gtest/gtest.h>
#include <fcntl.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "support/scratch_dir.hpp"

namespace velorium {
namespace {

namespace fs = std::filesystem;

bool write_text(const std::string& path, const std::string& text, int* error = nullptr) {
  TextOutput out;
  if (!out.open(path)) {
    if (error) *error = out.error();
    return false;
  }
  out.text() = text;
  return out.finish();
}

TEST(ScopedTextOutputCreation, TheScopesPathIsCreatedByItsFunctionAndOthersByTheirPaths) {
  test::ScratchDir dir;
  const std::string named = dir.file("model.mps");
  const std::string elsewhere = dir.file("elsewhere");
  int calls = 0;
  {
    const ScopedTextOutputCreation creation(named, [&] {
      ++calls;
      return ::open(elsewhere.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    });
    ASSERT_TRUE(write_text(named, "through the function"));
    ASSERT_TRUE(write_text(dir.file("other.mps"), "by its path"));
    // A second open of the same path asks again, and the function refuses as it will.
    int error = 0;
    EXPECT_FALSE(write_text(named, "again", &error));
    EXPECT_EQ(error, EEXIST);
  }
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(fs::exists(named));
  EXPECT_EQ(test::readFileBytes(elsewhere), "through the function");
  EXPECT_EQ(test::readFileBytes(dir.file("other.mps")), "by its path");
  ASSERT_TRUE(write_text(named, "after the scope"));  // by the path again
  EXPECT_EQ(test::readFileBytes(named), "after the scope");
  EXPECT_EQ(test::readFileBytes(elsewhere), "through the function");
}

// Pieces given to write() go straight to the file, after the text collected before them.
TEST(TextOutput, WrittenPiecesKeepTheirPlaceAmongTheCollectedText) {
  test::ScratchDir dir;
  const std::string path = dir.file("pieces.txt");
  const std::string large(3 << 20, 'x');
  TextOutput out;
  ASSERT_TRUE(out.open(path));
  out.text() += "first ";
  out.write(large.data(), large.size());
  out.text() += " then ";
  out.write("last", 4);
  out.write("", 0);
  ASSERT_TRUE(out.finish());
  EXPECT_EQ(test::readFileBytes(path), "first " + large + " then last");
  // Without a file, the pieces are collected as text.
  EXPECT_EQ(collectText([](TextOutput& memory) {
              memory.text() += "a";
              memory.write("b", 1);
              memory.text() += "c";
            }),
            "abc");
}

}  // namespace
}  // namespace velorium
