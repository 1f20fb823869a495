#include "cloud/upload/private_folder.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <stdexcept>

namespace velorium::nimbrova {

namespace {

// Names tried before giving up, as mkdtemp does.
constexpr int kNameAttempts = 100;

// Six random letters and digits, as mkdtemp's "XXXXXX" gives.
std::string random_name_suffix() {
  static constexpr char kCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device source;
  std::string suffix;
  for (int i = 0; i < 6; ++i) suffix.push_back(kCharacters[source() % (sizeof(kCharacters) - 1)]);
  return suffix;
}

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

PrivateFolder::PrivateFolder(const std::string& parent, const std::string& prefix) {
  const std::filesystem::path base = parent.empty() ? std::filesystem::temp_directory_path() : std::filesystem::path(parent);
  const auto failure = [&base](const std::string& reason) {
    return std::runtime_error("cannot create a folder for temporary files in " + base.string() + ": " + reason);
  };
  parent_ = std::make_unique<Descriptor>(::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (parent_->get() < 0) throw failure(std::strerror(errno));
  for (int attempt = 1;; ++attempt) {
    name_ = prefix + random_name_suffix();
    if (::mkdirat(parent_->get(), name_.c_str(), 0700) == 0) break;
    if (errno != EEXIST || attempt == kNameAttempts) throw failure(std::strerror(errno));
  }
  path_ = (base / name_).string();
  const int fd = ::openat(parent_->get(), name_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    ::unlinkat(parent_->get(), name_.c_str(), AT_REMOVEDIR);
    throw failure("cannot open " + path_ + ": " + std::strerror(error));
  }
  descriptor_ = std::make_shared<const Descriptor>(fd);
  // Another user whom the parent lets rename entries could have put a folder of theirs at the
  // name in the instant between; it is left alone, and nothing is written there.
  struct stat status{};
  if (::fstat(fd, &status) != 0 || status.st_uid != ::geteuid() || (status.st_mode & 077) != 0) {
    throw failure(path_ + " was replaced by a folder that is not this user's alone");
  }
}

PrivateFolder::~PrivateFolder() {
  // A descriptor of its own for the listing, which closes it.
  const int folder = ::openat(descriptor_->get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    if (DIR* entries = ::fdopendir(folder)) {
      while (const dirent* entry = ::readdir(entries)) {
        struct stat status{};
        if (::fstatat(folder, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISREG(status.st_mode) || S_ISLNK(status.st_mode)) ::unlinkat(folder, entry->d_name, 0);
      }
      ::closedir(entries);  // closes `folder` too
    } else {
      ::close(folder);
    }
  }
  // Only this folder is removed: what another user put at its name stays theirs.
  struct stat own{};
  struct stat at_name{};
  if (::fstat(descriptor_->get(), &own) == 0 &&
      ::fstatat(parent_->get(), name_.c_str(), &at_name, AT_SYMLINK_NOFOLLOW) == 0 && same_file(own, at_name)) {
    ::unlinkat(parent_->get(), name_.c_str(), AT_REMOVEDIR);
  }
}

std::unique_ptr<TemporaryFile> PrivateFolder::file(const std::string& name, const std::string& suffix,
                                                   bool unique) const {
  return std::make_unique<TemporaryFile>(descriptor_, path_, name, suffix, unique);
}

}  // namespace velorium::nimbrova
