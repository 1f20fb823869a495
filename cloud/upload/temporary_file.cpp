/*
 * Names, creates, opens, measures and deletes the remote operation's scratch files. When the
 * object holds a folder descriptor, every operation works on name_ relative to that descriptor;
 * otherwise it works through path_. Nothing touches the disk until create is called.
 */
#include "cloud/upload/temporary_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <system_error>
#include <utility>

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid.hpp>

namespace velorium::nimbrova {

std::string unique_hex_name() {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const boost::uuids::uuid id = boost::uuids::random_generator()();
  std::string text;
  text.reserve(32);
  // Each byte gives two digits, high nibble first: a byte 0x3C adds '3' and then 'C'.
  for (const std::uint8_t byte : id) {
    text.push_back(kDigits[byte >> 4]);
    text.push_back(kDigits[byte & 0x0F]);
  }
  return text;
}

TemporaryFile::TemporaryFile(const std::string& name, const std::string& suffix, const std::string& folder,
                             bool delete_on_destroy, bool unique)
    : delete_on_destroy_(delete_on_destroy) {
  const std::filesystem::path base = folder.empty() ? std::filesystem::temp_directory_path() : std::filesystem::path(folder);
  path_ = (base / (name + (unique ? unique_hex_name() : std::string()) + suffix)).string();
}

TemporaryFile::TemporaryFile(std::shared_ptr<const Descriptor> folder, const std::string& folder_path,
                             const std::string& name, const std::string& suffix, bool unique)
    : delete_on_destroy_(true),
      folder_(std::move(folder)),
      name_(name + (unique ? unique_hex_name() : std::string()) + suffix) {
  // Here path_ only serves as the shown name, while create, reading and deletion all go through
  // name_ under the descriptor.
  path_ = (std::filesystem::path(folder_path) / name_).string();
}

int TemporaryFile::create() const noexcept {
  // O_EXCL makes the call fail with EEXIST when anything already stands at the name, and
  // O_NOFOLLOW makes it fail when the last component is a link. O_CLOEXEC keeps the descriptor out
  // of programs started later.
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  return folder_ ? ::openat(folder_->get(), name_.c_str(), kFlags, 0600) : ::open(path_.c_str(), kFlags, 0600);
}

int TemporaryFile::open_for_reading() const noexcept {
  constexpr int kFlags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC;
  return folder_ ? ::openat(folder_->get(), name_.c_str(), kFlags) : ::open(path_.c_str(), kFlags);
}

std::optional<std::uint64_t> TemporaryFile::size() const noexcept {
  const Descriptor file(open_for_reading());
  struct stat status{};
  if (file.get() < 0 || ::fstat(file.get(), &status) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(status.st_size);
}

TemporaryFile::~TemporaryFile() {
  if (!delete_on_destroy_ || path_.empty()) return;
  struct stat status{};
  if (folder_) {
    // AT_SYMLINK_NOFOLLOW describes a link itself, so a link is removed rather than followed, and
    // a name that is already gone ends the destructor here.
    if (::fstatat(folder_->get(), name_.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return;
    if (S_ISREG(status.st_mode) || S_ISLNK(status.st_mode)) ::unlinkat(folder_->get(), name_.c_str(), 0);
    return;
  }
  if (::lstat(path_.c_str(), &status) != 0) return;
  if (S_ISREG(status.st_mode) || S_ISLNK(status.st_mode)) ::unlink(path_.c_str());
}

}  // namespace velorium::nimbrova
