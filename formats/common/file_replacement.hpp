// Replacing a file whole or not at all: the new text goes into a new file beside the one it
// replaces, which takes the old one's place by a rename only once it is written whole. A
// failed write leaves the earlier file as it was and removes only the new file.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "formats/common/text_target.hpp"

namespace velorium {

class FileReplacement {
 public:
  // Where `path` is written. A symbolic link is followed to the file it names, which is the
  // one replaced (the link keeps pointing where it did). A regular file, or no file yet, is
  // written through a new file in the same folder (created exclusively; a replaced file's
  // mode and, where allowed, its owner carried over). A target that is not a regular file (a
  // device such as /dev/stdout, a pipe) is written in place, as is a file whose folder takes
  // no new file from this process while the file itself may be written. `fd()` is the
  // descriptor to write (-1 with `error()` set when nothing can be written); in place it is
  // the target's own, opened as fopen's "w" does.
  explicit FileReplacement(const std::string& path);
  // Removes the new file unless it was put in place.
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  int fd() const { return fd_; }
  int error() const { return error_; }
  // Hands the descriptor over (the caller closes it); fd() is -1 afterwards.
  int releaseFd();
  // True when the text goes to a new file that commit must put in place.
  bool replaces() const { return folder_ >= 0; }
  // Puts the new file in place of the target; the descriptor must be closed (and every write
  // checked) before. False with `error()` set when the rename failed (the new file removed).
  // Nothing to do for a target written in place.
  bool commit();
  // Removes the new file (nothing else); the target is left as it was.
  void discard();

 private:
  int fd_ = -1;
  int error_ = 0;
  int folder_ = -1;  // the target's folder, for a replacement
  std::string new_name_;
  std::string target_name_;
};

// A file at `path` replaced whole or not at all, as a writer's target: the new file is put in
// place once the writer has written it whole (or, held, when the caller commits: so two files
// that belong together, a model file and its name map, are both replaced or neither). Dropped
// uncommitted, it removes the new file and leaves the earlier one as it was.
class ReplacedFile final : public TextTarget {
 public:
  enum class Commit { when_written, held };
  explicit ReplacedFile(std::string path, Commit commit = Commit::when_written);

  const std::string& name() const override { return path_; }
  int open() override;
  bool finished(bool whole, int& error) override;
  bool commit(int& error) override;

 private:
  std::string path_;
  Commit mode_;
  std::unique_ptr<FileReplacement> replacement_;  // from open until put in place or dropped
};

}  // namespace velorium
