/*
 * Checks TemporaryFile, PrivateFolder and OutputFile. TemporaryFile builds a path and, only when
 * asked, deletes what it finds there on destruction. PrivateFolder makes a user-only folder under
 * a parent and hands out TemporaryFiles inside it, and OutputFile writes through one of them.
 * Several tests rename the private folder and put a link or another folder at its path, to check
 * that creating, reading, sizing and deleting still act on the folder actually made.
 */
#include "cloud/upload/temporary_file.hpp"

#include "cloud/upload/output_file.hpp"
#include "cloud/upload/private_folder.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <functional>
#include <memory>
#include <type_traits>
#include <regex>
#include <utility>

#include "support/scratch_dir.hpp"

namespace velorium::nimbrova {
namespace {

namespace fs = std::filesystem;

TEST(TemporaryFile, PathIsFolderNameUniquePartAndSuffix) {
  // Arguments as used here: name, suffix, folder, delete on destruction, unique part. An empty
  // folder means the system temporary directory, and without the unique part the path is
  // folder/name+suffix.
  const TemporaryFile start("start.sol", "", "", true, false);
  EXPECT_EQ(start.path(), (fs::temp_directory_path() / "start.sol").string());

  test::ScratchDir dir;
  // With the unique part, 32 uppercase hex digits go between name and suffix; the suffix is joined
  // as given, with no dot added.
  const TemporaryFile a("mltprt", "tmp", dir.path().string(), true, true);
  const TemporaryFile b("mltprt", "tmp", dir.path().string(), true, true);
  const std::regex unique_name("mltprt[0-9A-F]{32}tmp");
  EXPECT_TRUE(std::regex_match(fs::path(a.path()).filename().string(), unique_name)) << a.path();
  EXPECT_EQ(fs::path(a.path()).parent_path(), dir.path());
  EXPECT_NE(a.path(), b.path());
  EXPECT_FALSE(fs::exists(a.path()));  // nothing is created on disk
}

// A failed deletion must not escape the destructor, which may run during stack unwinding.
static_assert(std::is_nothrow_destructible_v<TemporaryFile>);

// Only a regular file or a link is removed, and a link is removed itself rather than its target. A
// folder at the path, or nothing there, is left alone without error.
TEST(TemporaryFile, DestructorDeletesOnlyAFileOrALinkWhenAskedTo) {
  test::ScratchDir dir;
  const std::string target = dir.write("target.txt", "keep me");
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;  // puts something at the path
    bool delete_on_destroy;
    bool gone;
  };
  const Case cases[] = {
      {"regular file", [](const std::string& p) { std::ofstream(p) << "x"; }, true, true},
      {"regular file kept", [](const std::string& p) { std::ofstream(p) << "x"; }, false, false},
      {"symbolic link", [&](const std::string& p) { fs::create_symlink(target, p); }, true, true},
      {"folder", [](const std::string& p) { fs::create_directory(p); }, true, false},
      {"nothing", [](const std::string&) {}, true, false},
  };
  // Its folder is a regular file, so its path can never exist; destruction must pass quietly.
  const TemporaryFile under_a_file("child", "", target, true, false);  // no folder there: nothing to do
  for (const Case& c : cases) {
    std::string path;
    {
      // The unique part is off, so the path is the scratch folder, then the case's title and .tmp.
      const TemporaryFile file(c.what, ".tmp", dir.path().string(), c.delete_on_destroy, false);
      path = file.path();
      c.make(path);
    }
    struct stat status{};
    // lstat so a link is seen itself, not through its target.
    const bool present = ::lstat(path.c_str(), &status) == 0;
    // Nothing was made in the nothing case, so its path is absent either way.
    EXPECT_EQ(!present, c.gone || std::string(c.what) == "nothing") << c.what;
  }
  EXPECT_EQ(test::readFileBytes(target), "keep me");  // a link's target stays
}

TEST(TemporaryFile, MovingTheOwnerMovesTheDeletion) {
  test::ScratchDir dir;
  auto owner = std::make_unique<TemporaryFile>("moved", "", dir.path().string(), true, false);
  const std::string path = owner->path();
  std::ofstream(path) << "x";
  // owner is empty after the move, so its reset deletes nothing; next's reset destroys the object
  // and removes the file.
  std::unique_ptr<TemporaryFile> next = std::move(owner);
  owner.reset();
  EXPECT_TRUE(fs::exists(path));
  next.reset();
  EXPECT_FALSE(fs::exists(path));
}

TEST(TemporaryFile, AFolderSwappedForALinkLeadsNoDeletionElsewhere) {
  // Another user, where the parent folder lets them, renames the operation's folder and puts a
  // link to a folder of the victim's in its place: its files must survive the operation's end.
  test::ScratchDir dir;
  test::ScratchDir victim;
  for (const char* name : {"model.mps", "start.sol", "other.txt"}) victim.write(name, "the victim's");
  std::string moved_away;
  {
    // Makes a private folder under the parent; the files it hands out live inside it.
    const PrivateFolder folder(dir.path().string());
    std::unique_ptr<TemporaryFile> model = folder.file("model.mps");
    std::unique_ptr<TemporaryFile> start = folder.file("start.sol");
    std::ofstream(model->path()) << "ours";
    std::ofstream(start->path()) << "ours";
    moved_away = folder.path() + ".moved";
    fs::rename(folder.path(), moved_away);
    // The folder's path now leads to the victim's folder, which holds files of the same names.
    fs::create_directory_symlink(victim.path(), folder.path());
    model.reset();
    EXPECT_FALSE(fs::exists(moved_away + "/model.mps"));  // deleted where it really is
  }
  for (const char* name : {"model.mps", "start.sol", "other.txt"}) {
    EXPECT_EQ(test::readFileBytes(victim.file(name)), "the victim's") << name;
  }
  EXPECT_TRUE(fs::is_empty(moved_away));  // the folder's own files went, through its descriptor
}

// Descriptor takes the file descriptor and closes it on return; a negative descriptor from a
// failed open reads as an empty text.
std::string read_all(int fd) {
  const Descriptor file(fd);
  std::string text;
  char buffer[256];
  ssize_t got = 0;
  while (fd >= 0 && (got = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(got));
  return text;
}

TEST(PrivateFolder, AFolderSwappedForAnotherNeitherReceivesNorGivesAFile) {
  // Another user, where the parent folder lets them, renames the operation's folder and puts a
  // folder of theirs in its place holding files under the operation's names.
  test::ScratchDir dir;
  std::string theirs;
  std::string moved;
  {
    const PrivateFolder folder(dir.path().string());
    std::unique_ptr<TemporaryFile> model = folder.file("model.mps");
    // Creates model.mps in the private folder and writes through it; finish completes the file
    // before the swap.
    OutputFile written(*model, "the model file");
    written.write("ours");
    written.finish();
    theirs = folder.path();
    moved = theirs + ".moved";
    fs::rename(theirs, moved);
    fs::create_directory(theirs);
    // A file of the operation's name, placed in the folder that now sits at the operation's path.
    std::ofstream(theirs + "/model.mps") << "their model";

    // Reading and size go to the file in the folder actually made: "ours", 4 bytes.
    EXPECT_EQ(read_all(model->open_for_reading()), "ours");
    EXPECT_EQ(model->size(), std::optional<std::uint64_t>(4));
    std::unique_ptr<TemporaryFile> body = folder.file("body", ".tmp");
    // A file made after the swap also lands in the real, moved folder.
    OutputFile(*body, "the upload body").finish();
    EXPECT_TRUE(fs::exists(moved + "/body.tmp"));
    EXPECT_FALSE(fs::exists(theirs + "/body.tmp"));
  }
  EXPECT_EQ(test::readFileBytes(theirs + "/model.mps"), "their model");  // their folder stays whole
  EXPECT_EQ(std::distance(fs::directory_iterator(theirs), fs::directory_iterator()), 1);
  // At the end both of the operation's files are gone from the moved folder, while their folder
  // keeps its one file.
  EXPECT_TRUE(fs::is_empty(moved));
}

TEST(PrivateFolder, AFileIsNeverCreatedOverOneThereNorReadThroughALink) {
  test::ScratchDir dir;
  test::ScratchDir victim;
  const std::string target = victim.write("target", "the victim's");
  const PrivateFolder folder(dir.path().string());
  std::ofstream(folder.path() + "/there") << "there before";
  fs::create_symlink(target, folder.path() + "/link");
  const std::unique_ptr<TemporaryFile> there = folder.file("there");
  const std::unique_ptr<TemporaryFile> link = folder.file("link");
  for (const TemporaryFile* file : {there.get(), link.get()}) {
    // errno is cleared so the check sees the value set by create.
    errno = 0;
    // Creation is exclusive: an existing file or a link at the name gives -1 with EEXIST, and
    // nothing is overwritten or followed.
    EXPECT_EQ(file->create(), -1) << file->path();
    EXPECT_EQ(errno, EEXIST) << file->path();
    // OutputFile reports the same refusal by throwing.
    EXPECT_THROW(OutputFile(*file, "the file"), std::runtime_error) << file->path();
  }
  errno = 0;
  // Reading does not follow a link: it gives -1 with ELOOP, and size has no value.
  EXPECT_EQ(link->open_for_reading(), -1);
  EXPECT_EQ(errno, ELOOP);
  EXPECT_EQ(link->size(), std::nullopt);
  EXPECT_EQ(test::readFileBytes(target), "the victim's");
  EXPECT_EQ(test::readFileBytes(there->path()), "there before");
}

TEST(PrivateFolder, ANewFolderIsTheUsersAloneAndAParentThatIsNoFolderIsNamed) {
  test::ScratchDir dir;
  {
    // The second argument is the name prefix; six letters or digits follow it.
    const PrivateFolder folder(dir.path().string(), "velorium-remote-");
    const std::string name = fs::path(folder.path()).filename().string();
    EXPECT_TRUE(std::regex_match(name, std::regex("velorium-remote-[A-Za-z0-9]{6}"))) << name;
    struct stat status{};
    ASSERT_EQ(::lstat(folder.path().c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    // Exactly 0700, with no setuid, setgid or sticky bit.
    EXPECT_EQ(status.st_mode & 07777, 0700u);
  }
  // Destroying the PrivateFolder removes the folder from the parent.
  EXPECT_TRUE(fs::is_empty(dir.path()));
  // A parent that does not exist, and one that is a regular file.
  for (const std::string& parent : {dir.file("missing"), dir.write("a-file", "")}) {
    try {
      const PrivateFolder folder(parent);
      // Reached only if the constructor did not throw.
      ADD_FAILURE() << parent;
    } catch (const std::runtime_error& e) {
      // The message starts with fixed text and the parent's path, and the cause follows.
      EXPECT_EQ(std::string(e.what()).rfind("cannot create a folder for temporary files in " + parent + ": ", 0), 0u)
          << e.what();
    }
  }
}

}  // namespace
}  // namespace velorium::nimbrova
