/*
 * Opens a named file for binary reading into a TextSource that owns the stream. A failed open
 * records errno, and a directory is closed and recorded as EISDIR. requireOpen turns a failed open
 * into std::invalid_argument, while openReadSource logs it and returns false.
 */
#include "formats/common/text_source.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <stdexcept>

#include "formats/common/file_failures.hpp"

namespace velorium {

TextSource TextSource::openFile(const std::string& path) {
  // errno is cleared first, so a failing fopen that sets none records 0.
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  const int error = file == nullptr ? errno : 0;
  TextSource source(path, OwnedFile(file));
  source.open_error_ = error;
  // A directory opens on some systems but never gives data.
  struct stat info {};
  if (source.file_ != nullptr && ::fstat(::fileno(source.file_.get()), &info) == 0 && S_ISDIR(info.st_mode)) {
    source.file_.reset();
    source.open_error_ = EISDIR;
  }
  return source;
}

void TextSource::requireOpen() const {
  if (!isOpen()) throw std::invalid_argument(unopenedFileText(name_, open_error_));
}

bool openReadSource(const VeloriumLogOptions& log, const std::string& path, TextSource& source) {
  source = TextSource::openFile(path);
  if (source.isOpen()) return true;
  logUnopenedFile(log, path, source.openError());
  return false;
}

}  // namespace velorium
