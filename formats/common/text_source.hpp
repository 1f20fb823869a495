// What a reader reads, as its caller chose it: a file the caller opened (the front opens the
// file and logs that it cannot). The reader sees only this object and opens nothing itself.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "core/log/log_options.hpp"

namespace velorium {

// A file that is closed when its owner goes.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using OwnedFile = std::unique_ptr<std::FILE, FileCloser>;

class TextSource {
 public:
  TextSource() = default;
  // Reads `file`, which the caller opened at the start of the text (a regular file, a pipe, a
  // stream in memory), under `name`: the path that messages and the model read name ("" for
  // none). The source closes it.
  TextSource(std::string name, OwnedFile file) : name_(std::move(name)), file_(std::move(file)) {}
  // `path` opened for reading; when it cannot be (a directory cannot either), isOpen() is false
  // and openError() gives the system's error number (EISDIR for a directory).
  static TextSource openFile(const std::string& path);

  const std::string& name() const { return name_; }
  // The opened file, at its start as its opener gave it; null when it did not open. A reader
  // may position it anywhere (the MPS reader reads parts of a regular file again).
  std::FILE* file() const { return file_.get(); }
  bool isOpen() const { return file_ != nullptr; }
  int openError() const { return open_error_; }
  // For a reader: throws std::invalid_argument when the source did not open, whose failure
  // was its opener's to log (a reader must not take it for an empty text).
  void requireOpen() const;

 private:
  std::string name_;
  OwnedFile file_;
  int open_error_ = 0;
};

// Opens `path` for a reader: false, with catalogue message 69 and the system's reason logged,
// when it cannot be opened.
bool openReadSource(const VeloriumLogOptions& log, const std::string& path, TextSource& source);

}  // namespace velorium
