// What a reader reads, as its caller chose it: a text held in memory, or a file the caller
// opened (the front opens the file and logs that it cannot). The reader sees only this object
// and opens nothing itself.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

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
  TextSource(std::string name, OwnedFile file) : name_(std::move(name)), file_(std::move(file)), opened_file_(true) {}
  // A text held in memory, which must outlive the source; `name` is the path that messages and
  // the model read name ("" for none).
  static TextSource ofText(std::string_view text, std::string name = {});
  // `path` opened for reading; when it cannot be (a directory cannot either), isOpen() is false
  // and openError() gives the system's error number.
  static TextSource openFile(const std::string& path);

  const std::string& name() const { return name_; }
  // The opened file, at its start as openFile gives it; null for a text in memory. A reader
  // may position it anywhere (the MPS reader reads parts of a regular file again).
  std::FILE* file() const { return file_.get(); }
  std::string_view text() const { return text_; }
  bool isOpen() const { return file_ != nullptr || !opened_file_; }
  int openError() const { return open_error_; }
  // For a reader: throws std::invalid_argument when the source did not open, whose failure
  // was its opener's to log (a reader must not take it for an empty text).
  void requireOpen() const;

 private:
  std::string name_;
  OwnedFile file_;
  std::string_view text_;
  bool opened_file_ = false;
  int open_error_ = 0;
};

// `path` opened for reading ("rb" when `binary`) or null with `error` set to the system's error
// number; a directory, which opens on some systems but never gives data, gives EISDIR.
std::FILE* openFileForReading(const std::string& path, bool binary, int& error);

// Opens `path` for a reader: false, with catalogue message 69 and the system's reason logged,
// when it cannot be opened.
bool openReadSource(const VeloriumLogOptions& log, const std::string& path, TextSource& source);

}  // namespace velorium
