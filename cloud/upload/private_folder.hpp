// A folder of one remote operation's own, readable by its owner only (mode 0700), so that no
// other user can read, replace or pre-plant the files written there. It goes with its owner.
// It is made and held open relative to its parent folder's descriptor, and every file in it is
// created, read and deleted relative to its own: where the parent folder lets another user
// swap the folder for one of theirs or for a symbolic link, nothing of the operation follows
// the swap, and nothing of theirs is read or sent.
#pragma once

#include <memory>
#include <string>

#include "cloud/upload/output_file.hpp"
#include "cloud/upload/temporary_file.hpp"

namespace velorium::nimbrova {

class PrivateFolder {
 public:
  // Creates a new folder with a unique name beginning with `prefix` inside `parent` (the
  // system's temporary folder when empty); std::runtime_error naming the parent and the
  // reason when it cannot be made, or when what stands at the name once made is not a
  // folder of this user's alone.
  explicit PrivateFolder(const std::string& parent, const std::string& prefix = "velorium-");
  // Deletes the regular files and symbolic links directly inside the folder (never what a
  // link points to), then the folder, when it still stands at its name in its parent (one
  // moved away stays, empty). Never throws.
  ~PrivateFolder();
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  const std::string& path() const noexcept { return path_; }
  // A file of this folder: `name`, 32 random hexadecimal digits when `unique`, then `suffix`;
  // created, read and deleted relative to the folder's descriptor.
  std::unique_ptr<TemporaryFile> file(const std::string& name, const std::string& suffix = "",
                                      bool unique = false) const;

 private:
  std::string path_;
  std::string name_;  // within the parent
  std::unique_ptr<Descriptor> parent_;
  std::shared_ptr<const Descriptor> descriptor_;
};

}  // namespace velorium::nimbrova
