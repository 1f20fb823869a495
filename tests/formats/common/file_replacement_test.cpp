// Every file writer replaces its file whole or not at all: a write that fails part way leaves
// the earlier file as it was (its bytes, its mode, the link that leads to it) and nothing
// beside it; one that succeeds replaces the file a link names, and keeps the file's mode.
#include "formats/common/file_replacement.hpp"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "cloud/support/process_limits.hpp"
#include "formats/common/text_output.hpp"
#include "formats/lp/lp_writer.hpp"
#include "formats/mps/mps_writer.hpp"
#include "formats/namemap/name_map_file.hpp"
#include "formats/solution/solution_writer.hpp"
#include "support/log_capture.hpp"
#include "support/scratch_dir.hpp"
#include "support/test_models.hpp"

namespace velorium {
namespace {

namespace fs = std::filesystem;

constexpr rlim_t kSizeLimit = 4096;  // far below every writer's text here
constexpr std::size_t kMembers = 2000;

const test::TestModel& largeModel() {
  static const test::TestModel model = [] {
    test::TestModel m;
    for (std::size_t i = 0; i < kMembers; ++i) {
      const int x = m.addVariable("x" + std::to_string(i), 0, 4516);
      m.addRow("c" + std::to_string(i), -test::kInf, 9, {{x, 1}});
    }
    return m;
  }();
  return model;
}

struct Writer {
  const char* what;
  std::function<bool(TextTarget&)> write_to;
  // Writes to the file at `path`, replaced whole.
  bool write(const std::string& path) const {
    ReplacedFile file(path);
    return write_to(file);
  }
};

test::LogCapture* writerLog() {
  static test::LogCapture log;
  return &log;
}

std::vector<Writer> writers() {
  test::LogCapture* log = writerLog();
  return {
      {"LP", [=](TextTarget& file) { return LpWriter().writeModelToFile(log->options(), file, largeModel().model) == 0; }},
      {"MPS", [=](TextTarget& file) { return MpsWriter().writeModelToFile(log->options(), file, largeModel().model) == 0; }},
      {"solution",
       [](TextTarget& file) {
         SolutionData data;
         for (std::size_t i = 0; i < kMembers; ++i) data.values["x" + std::to_string(i)] = 1.5;
         return writeSolutionFile(data, file);
       }},
      {"name map",
       [](TextTarget& file) {
         NameMapEntries entries;
         for (std::size_t i = 0; i < kMembers; ++i) entries.push_back({"member " + std::to_string(i), "x" + std::to_string(i)});
         return writeNameMap(file, entries);
       }},
  };
}

std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

mode_t modeOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

bool isLink(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

// How the earlier file is reached: by its own path, or through one or two links.
struct Target {
  const char* what;
  std::vector<std::string> links;  // written through the first; each names the next
};

const Target kTargets[] = {
    {"the file itself", {}},
    {"a link to it", {"link"}},
    {"a link to a relative link", {"outer", "inner"}},
};

// Sets up `earlier` (mode 0640) in `dir` and the links of `target` before it; the path to write.
std::string prepare(const test::ScratchDir& dir, const Target& target, const std::string& earlier) {
  fs::create_directory(dir.path() / "sub");
  const std::string file = dir.write("sub/model.out", earlier);
  ::chmod(file.c_str(), 0640);
  std::string next = "sub/model.out";
  for (auto it = target.links.rbegin(); it != target.links.rend(); ++it) {
    fs::create_symlink(next, dir.path() / *it);
    next = *it;
  }
  return target.links.empty() ? file : dir.file(target.links.front());
}

TEST(FileReplacement, AWriteThatFailsPartWayLeavesTheEarlierFileAndNothingBeside) {
  for (const Writer& writer : writers()) {
    for (const Target& target : kTargets) {
      SCOPED_TRACE(std::string(writer.what) + ", " + target.what);
      test::ScratchDir dir;
      const std::string earlier = "the earlier file\n";
      const std::string path = prepare(dir, target, earlier);
      const std::set<std::string> before = namesIn(dir.path() / "sub");
      bool written = true;
      {
        const test::ScopedFileSizeLimit limit(kSizeLimit);
        written = writer.write(path);
      }
      EXPECT_FALSE(written);
      EXPECT_EQ(test::readFileBytes(dir.file("sub/model.out")), earlier);
      EXPECT_EQ(modeOf(dir.file("sub/model.out")), 0640u);
      EXPECT_EQ(namesIn(dir.path() / "sub"), before);
      for (const std::string& link : target.links) EXPECT_TRUE(isLink(dir.file(link))) << link;
    }
  }
}

TEST(FileReplacement, AWriteThatSucceedsReplacesTheFileALinkNamesAndKeepsItsMode) {
  for (const Writer& writer : writers()) {
    for (const Target& target : kTargets) {
      SCOPED_TRACE(std::string(writer.what) + ", " + target.what);
      test::ScratchDir dir;
      const std::string path = prepare(dir, target, "the earlier file\n");
      ASSERT_TRUE(writer.write(path));
      ASSERT_TRUE(writer.write(dir.file("fresh.out")));
      EXPECT_EQ(test::readFileBytes(dir.file("sub/model.out")), test::readFileBytes(dir.file("fresh.out")));
      EXPECT_EQ(modeOf(dir.file("sub/model.out")), 0640u);
      EXPECT_EQ(namesIn(dir.path() / "sub"), std::set<std::string>{"model.out"});
      for (const std::string& link : target.links) EXPECT_TRUE(isLink(dir.file(link))) << link;
    }
  }
}

// A new file gets the mode that creating it by its path gives (the umask applied); a link
// that leads nowhere yet gets its file made where it points.
TEST(FileReplacement, ANewFileGetsTheModeOfAFileCreatedByItsPath) {
  test::ScratchDir dir;
  const std::string plain = dir.file("plain.out");
  const int fd = ::open(plain.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
  ASSERT_GE(fd, 0);
  ::close(fd);
  fs::create_symlink("made.out", dir.path() / "dangling");
  for (const Writer& writer : writers()) {
    SCOPED_TRACE(writer.what);
    fs::remove(dir.path() / "new.out");
    fs::remove(dir.path() / "made.out");
    ASSERT_TRUE(writer.write(dir.file("new.out")));
    EXPECT_EQ(modeOf(dir.file("new.out")), modeOf(plain));
    ASSERT_TRUE(writer.write(dir.file("dangling")));
    EXPECT_TRUE(isLink(dir.file("dangling")));
    EXPECT_EQ(test::readFileBytes(dir.file("made.out")), test::readFileBytes(dir.file("new.out")));
  }
}

// A target that is no regular file is written in place: a pipe stays a pipe, reached by its
// path or through a link, and gets the text; nothing is made beside it.
TEST(FileReplacement, APipeIsWrittenInPlaceAndNeverRemoved) {
  test::ScratchDir dir;
  const std::string fifo = dir.file("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_symlink("pipe", dir.path() / "to-pipe");
  for (const std::string& path : {fifo, dir.file("to-pipe")}) {
    SCOPED_TRACE(path);
    // Held open for reading, so that opening it for writing does not wait.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ReplacedFile file(path);
    EXPECT_TRUE(writeTextFile(file, [](TextOutput& out) { out.text() = "through the pipe\n"; }));
    char bytes[64] = {};
    EXPECT_EQ(::read(reader, bytes, sizeof bytes), 17);
    EXPECT_EQ(std::string(bytes), "through the pipe\n");
    ::close(reader);
    struct stat status {};
    ASSERT_EQ(::lstat(fifo.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"pipe", "to-pipe"}));
  }
}

// A writer that gives up (throws) before finishing leaves the target as it was.
TEST(FileReplacement, AnUnfinishedWriteLeavesTheTarget) {
  test::ScratchDir dir;
  const std::string path = dir.write("model.lp", "kept\n");
  {
    ReplacedFile file(path);
    TextOutput out;
    ASSERT_TRUE(out.open(file));
    out.text() = "half";
    out.flushIfFull();
  }
  EXPECT_EQ(test::readFileBytes(path), "kept\n");
  EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"model.lp"});
}

// Held files are put in place by their commits, each after the other; without a commit none is.
TEST(FileReplacement, HeldFilesArePutInPlaceTogetherOrNotAtAll) {
  for (const bool commit : {true, false}) {
    SCOPED_TRACE(commit ? "committed" : "dropped");
    test::ScratchDir dir;
    const std::string first = dir.write("first.txt", "first before\n");
    const std::string second = dir.file("second.txt");
    {
      ReplacedFile first_file(first, ReplacedFile::Commit::held);
      ReplacedFile second_file(second, ReplacedFile::Commit::held);
      ASSERT_TRUE(writeTextFile(first_file, [](TextOutput& out) { out.text() = "first after\n"; }));
      ASSERT_TRUE(writeTextFile(second_file, [](TextOutput& out) { out.text() = "second after\n"; }));
      EXPECT_EQ(test::readFileBytes(first), "first before\n");
      EXPECT_FALSE(fs::exists(second));
      int error = 0;
      if (commit) EXPECT_TRUE(first_file.commit(error) && second_file.commit(error));
    }
    EXPECT_EQ(test::readFileBytes(first), commit ? "first after\n" : "first before\n");
    EXPECT_EQ(fs::exists(second), commit);
    EXPECT_EQ(namesIn(dir.path()).size(), commit ? 2u : 1u);
  }
}

}  // namespace
}  // namespace velorium
