#include "formats/common/file_replacement.hpp"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstdint>
#include <utility>

namespace velorium {

namespace {

constexpr int kMostLinks = 40;  // as the system's own limit on links in a row
constexpr int kNameAttempts = 100;
// Room for the added prefix and suffix within the longest file name a folder takes (255).
constexpr std::size_t kLongestKeptName = 200;

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Whether `folder` lies in the process file system, whose links (/proc/self/fd/1 behind
// /dev/stdout) stand for open files rather than name paths.
bool inProcessFileSystem(const std::string& folder) {
  char* real = ::realpath(folder.c_str(), nullptr);
  if (real == nullptr) return false;
  const std::string text(real);
  std::free(real);
  return text == "/proc" || text.starts_with("/proc/");
}

// The path that the links at `path` lead to, link after link; `path` itself when it is no
// link; empty when the links go round or one stands for an open file (written in place).
std::string followLinks(std::string path) {
  for (int i = 0; i < kMostLinks; ++i) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
    if (inProcessFileSystem(folderOf(path))) return std::string();
    std::string target(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 255) + 1, '\0');
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length < 0 || static_cast<std::size_t>(length) >= target.size()) return std::string();
    target.resize(static_cast<std::size_t>(length));
    path = !target.empty() && target[0] == '/' ? target : folderOf(path) + "/" + target;
  }
  return std::string();
}

std::string randomSuffix() {
  std::uint64_t bits = 0;
  if (::getrandom(&bits, sizeof bits, 0) != static_cast<ssize_t>(sizeof bits)) {
    bits = static_cast<std::uint64_t>(::getpid()) * 0x9E3779B97F4A7C15ull ^ reinterpret_cast<std::uintptr_t>(&bits);
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (int i = 0; i < 12; ++i, bits >>= 4) text += kDigits[bits & 0xF];
  return text;
}

// A sticky folder (/tmp) lets only the owners of the file or the folder replace the file.
bool stickyForbidsReplacing(const struct stat& folder, const struct stat& file) {
  const uid_t me = ::geteuid();
  return (folder.st_mode & S_ISVTX) != 0 && me != 0 && me != file.st_uid && me != folder.st_uid;
}

}  // namespace

FileReplacement::FileReplacement(const std::string& path) {
  const std::string target = followLinks(path);
  struct stat status {};
  const bool exists = !target.empty() && ::stat(target.c_str(), &status) == 0;
  const bool regular = exists && S_ISREG(status.st_mode);
  const bool absent = !target.empty() && !exists && errno == ENOENT;
  target_name_ = nameOf(target);
  if ((regular || absent) && !target_name_.empty()) {
    if (regular) {
      // The file must take writing as it would in place: a write-protected file stays so.
      const int probe = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
      if (probe < 0) {
        error_ = errno;
        return;
      }
      ::close(probe);
    }
    folder_ = ::open(folderOf(target).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat folder_status {};
    if (folder_ >= 0 && regular && ::fstat(folder_, &folder_status) == 0 &&
        stickyForbidsReplacing(folder_status, status)) {
      ::close(folder_);
      folder_ = -1;
    }
    if (folder_ >= 0) {
      // Appended rather than "." + name + ".": GCC 12 at -O2 warns (-Wrestrict) of an overlap
      // that cannot happen in the operator+ that inserts before a temporary string.
      std::string base = ".";
      base.append(target_name_, 0, kLongestKeptName).push_back('.');
      for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        new_name_ = base + randomSuffix() + ".new";
        // The mode that a new file gets by its path (the process's umask applied).
        fd_ = ::openat(folder_, new_name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd_ >= 0 || errno != EEXIST) break;
      }
      if (fd_ >= 0) {
        if (regular) {
          // The replaced file's owner where the process may give it, then its mode (a change of
          // owner clears the set-id bits).
          if (status.st_uid != ::geteuid() || status.st_gid != ::getegid()) {
            [[maybe_unused]] const int ignored = ::fchown(fd_, status.st_uid, status.st_gid);
          }
          ::fchmod(fd_, status.st_mode & 07777);
        }
        return;
      }
      error_ = errno;
      new_name_.clear();
      ::close(folder_);
      folder_ = -1;
      // A folder that takes no new file from this process: an existing file is written in
      // place, as it can be; otherwise the reason stands.
      if (!regular || (error_ != EACCES && error_ != EPERM)) return;
      error_ = 0;
    } else if (!regular) {
      error_ = errno;
      return;
    }
  }
  // Not a regular file (a device, a pipe), or one that cannot be replaced: in place, as fopen's
  // "w" opens it.
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) error_ = errno;
}

FileReplacement::~FileReplacement() {
  if (fd_ >= 0) ::close(fd_);
  discard();
}

int FileReplacement::releaseFd() { return std::exchange(fd_, -1); }

bool FileReplacement::commit() {
  if (folder_ < 0) return true;
  if (::renameat(folder_, new_name_.c_str(), folder_, target_name_.c_str()) != 0) {
    error_ = errno;
    discard();
    return false;
  }
  ::close(folder_);
  folder_ = -1;
  return true;
}

void FileReplacement::discard() {
  if (folder_ < 0) return;
  ::unlinkat(folder_, new_name_.c_str(), 0);
  ::close(folder_);
  folder_ = -1;
}

ReplacedFile::ReplacedFile(std::string path, Commit commit) : path_(std::move(path)), mode_(commit) {}

int ReplacedFile::open() {
  replacement_ = std::make_unique<FileReplacement>(path_);
  const int fd = replacement_->releaseFd();
  if (fd < 0) {
    errno = replacement_->error();
    replacement_.reset();
  }
  return fd;
}

bool ReplacedFile::finished(bool whole, int& error) {
  if (!whole) {
    replacement_.reset();  // removes the new file
    return false;
  }
  return mode_ == Commit::held || commit(error);
}

bool ReplacedFile::commit(int& error) {
  if (replacement_ == nullptr) return true;
  const bool put = replacement_->commit();
  if (!put) error = replacement_->error();
  replacement_.reset();
  return put;
}

}  // namespace velorium
