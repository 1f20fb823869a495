// Replacing a file whole or not at all: the new text goes into a new file beside the one it
// replaces, which takes the old one's place by a rename only once it is written whole. A
// failed write leaves the earlier file as it was and removes only the new file.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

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

// While the scope lasts, files that TextOutputs on this thread write by replacement stay
// beside their targets after a successful finish, and are put in place together by commit; the
// scope removes those it did not put in place. So two files that belong together (a model file
// and its name map) are both replaced, or neither. Scopes do not nest.
class ScopedHeldReplacements {
 public:
  ScopedHeldReplacements();
  ~ScopedHeldReplacements();
  ScopedHeldReplacements(const ScopedHeldReplacements&) = delete;
  ScopedHeldReplacements& operator=(const ScopedHeldReplacements&) = delete;

  // Puts every held file in place, in the order written. On a failed rename the rest are
  // removed and false is given, with the target's path and the error number.
  bool commit();
  const std::string& failedPath() const { return failed_path_; }
  int error() const { return error_; }

  // Takes a written file to put in place at commit; false when no scope holds files on this
  // thread (the caller commits it itself).
  static bool hold(std::unique_ptr<FileReplacement>& file, const std::string& path);

 private:
  struct Held {
    std::unique_ptr<FileReplacement> file;
    std::string path;
  };
  std::vector<Held> held_;
  std::string failed_path_;
  int error_ = 0;
};

}  // namespace velorium
