#include "formats/common/text_source.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <stdexcept>

#include "formats/common/file_failures.hpp"

namespace velorium {

TextSource TextSource::ofText(std::string_view text, std::string name) {
  TextSource source;
  source.name_ = std::move(name);
  source.text_ = text;
  return source;
}

TextSource TextSource::openFile(const std::string& path) {
  TextSource source;
  source.name_ = path;
  source.opened_file_ = true;
  source.file_.reset(openFileForReading(path, true, source.open_error_));
  return source;
}

void TextSource::requireOpen() const {
  if (!isOpen()) throw std::invalid_argument(unopenedFileText(name_, open_error_));
}

std::FILE* openFileForReading(const std::string& path, bool binary, int& error) {
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), binary ? "rb" : "r");
  error = file == nullptr ? errno : 0;
  struct stat info {};
  if (file != nullptr && ::fstat(::fileno(file), &info) == 0 && S_ISDIR(info.st_mode)) {
    std::fclose(file);
    file = nullptr;
    error = EISDIR;
  }
  return file;
}

bool openReadSource(const VeloriumLogOptions& log, const std::string& path, TextSource& source) {
  source = TextSource::openFile(path);
  if (source.isOpen()) return true;
  logUnopenedFile(log, path, source.openError());
  return false;
}

}  // namespace velorium
