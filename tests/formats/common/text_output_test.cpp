// Where a TextOutput writes: wherever its target opens, with the target told how it ended.
#include "formats/common/text_output.hpp"

#include <gtest/gtest.h>
#include <fcntl.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "formats/common/file_replacement.hpp"

#include "support/scratch_dir.hpp"
#include "support/text_in_memory.hpp"

namespace velorium {
namespace {

namespace fs = std::filesystem;

// A target that creates its text as a new file at `elsewhere` (never one that stands there) and
// remembers how each writing ended.
class ElsewhereTarget final : public TextTarget {
 public:
  ElsewhereTarget(std::string name, std::string elsewhere) : name_(std::move(name)), elsewhere_(std::move(elsewhere)) {}
  const std::string& name() const override { return name_; }
  int open() override {
    ++opens;
    return ::open(elsewhere_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  }
  bool finished(bool whole, int& error) override {
    endings.push_back(whole);
    return TextTarget::finished(whole, error);
  }
  int opens = 0;
  std::vector<bool> endings;

 private:
  std::string name_;
  std::string elsewhere_;
};

bool write_text(TextTarget& target, const std::string& text, int* error = nullptr) {
  TextOutput out;
  if (!out.open(target)) {
    if (error) *error = out.error();
    return false;
  }
  out.text() = text;
  return out.finish();
}

TEST(TextOutput, WritesWhereItsTargetOpensAndTellsTheTargetHowItEnded) {
  test::ScratchDir dir;
  const std::string named = dir.file("model.mps");
  const std::string elsewhere = dir.file("elsewhere");
  ElsewhereTarget target(named, elsewhere);
  ASSERT_TRUE(write_text(target, "through the target"));
  // A second open asks the target again, and it refuses as it will.
  int error = 0;
  EXPECT_FALSE(write_text(target, "again", &error));
  EXPECT_EQ(error, EEXIST);
  EXPECT_EQ(target.opens, 2);
  EXPECT_FALSE(fs::exists(named)) << "the name is only for messages";
  EXPECT_EQ(test::readFileBytes(elsewhere), "through the target");
  // A writer that stops midway (it threw) leaves a text that is not whole.
  fs::remove(elsewhere);
  {
    TextOutput out;
    ASSERT_TRUE(out.open(target));
    out.text() = "half";
  }
  EXPECT_EQ(target.endings, (std::vector<bool>{true, false, false}));
}

// Pieces given to write() go straight to the file, after the text collected before them.
TEST(TextOutput, WrittenPiecesKeepTheirPlaceAmongTheCollectedText) {
  test::ScratchDir dir;
  const std::string path = dir.file("pieces.txt");
  const std::string large(3 << 20, 'x');
  ReplacedFile file(path);
  TextOutput out;
  ASSERT_TRUE(out.open(file));
  out.text() += "first ";
  out.write(large.data(), large.size());
  out.text() += " then ";
  out.write("last", 4);
  out.write("", 0);
  ASSERT_TRUE(out.finish());
  EXPECT_EQ(test::readFileBytes(path), "first " + large + " then last");
  // With a tap, the pieces are collected as text and the tap sees them in their order.
  test::TextSeenByTap tapped;
  TextOutput memory;
  ASSERT_TRUE(memory.open(tapped));
  memory.text() += "a";
  memory.write("b", 1);
  memory.text() += "c";
  ASSERT_TRUE(memory.finish());
  EXPECT_EQ(tapped.text(), "abc");
}

}  // namespace
}  // namespace velorium
