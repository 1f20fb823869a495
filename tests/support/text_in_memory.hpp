// Texts in memory for the tests, fuzz targets and benchmarks of the readers and writers, which
// read only a TextSource and write only to a TextTarget, as the library calls them: a source
// over a text in memory, and a target that keeps what a writer wrote. Header only, so that
// the fuzz targets, built apart, use them too.
#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "formats/common/text_source.hpp"
#include "formats/common/text_target.hpp"
#include "formats/export/model_file_writer.hpp"

namespace velorium::test {

// A source that reads `text` (which must outlive it) as a stream in memory, named `name` in
// messages and in the model read. Such a stream has no size, as a pipe has none: a reader
// takes the ways it takes for a pipe, not those for a regular file (ScratchDir::write and
// TextSource::openFile give that).
inline TextSource textSource(std::string_view text, std::string name = {}) {
  static char no_text[1] = {};
  char* bytes = text.empty() ? no_text : const_cast<char*>(text.data());
  OwnedFile file(::fmemopen(bytes, text.size(), "r"));
  if (!file) throw std::bad_alloc();
  return TextSource(std::move(name), std::move(file));
}

// A target whose text stays in memory: a file of the kernel's memory, written as any file is,
// read back once the writer finished it whole.
class TextInMemory final : public TextTarget {
 public:
  explicit TextInMemory(std::string name = "text in memory") : name_(std::move(name)) {}
  ~TextInMemory() override {
    if (kept_ >= 0) ::close(kept_);
  }
  TextInMemory(const TextInMemory&) = delete;
  TextInMemory& operator=(const TextInMemory&) = delete;

  const std::string& name() const override { return name_; }
  int open() override {
    if (kept_ >= 0) ::close(kept_);
    kept_ = ::memfd_create("velorium-text", MFD_CLOEXEC);
    return kept_ < 0 ? -1 : ::dup(kept_);
  }
  bool finished(bool whole, int& error) override {
    text_.clear();
    if (!whole) return false;
    char piece[65536];
    for (off_t at = 0;;) {
      const ssize_t got = ::pread(kept_, piece, sizeof piece, at);
      if (got == 0) return true;
      if (got < 0) {
        error = errno;
        return false;
      }
      text_.append(piece, static_cast<std::size_t>(got));
      at += got;
    }
  }
  // What was written, once finished whole; empty before.
  const std::string& text() const { return text_; }

 private:
  std::string name_;
  int kept_ = -1;
  std::string text_;
};

// A target that throws its file away and keeps what its tap sees: the text a writer collects
// before each piece goes out, as the remote upload's compressor sees the model file.
class TextSeenByTap final : public TextTarget, public TextOutputTap {
 public:
  const std::string& name() const override { return name_; }
  int open() override { return ::open("/dev/null", O_WRONLY | O_CLOEXEC); }
  TextOutputTap* tap() override { return this; }
  void written(std::string& piece) noexcept override { text_ += piece; }
  const std::string& text() const { return text_; }

 private:
  std::string name_ = "text seen by a tap";
  std::string text_;
};

// What `write` (called with a TextTarget&, giving true when it wrote its text whole) writes:
// the text, or nothing when it gives false. A writer that writes nothing and succeeds gives "".
template <class Write>
std::optional<std::string> writtenText(Write&& write) {
  TextInMemory target;
  if (!write(static_cast<TextTarget&>(target))) return std::nullopt;
  return target.text();
}

// The text that `writer` writes to a file for `model` (nothing logged). Throws as the writer
// does for a model that no file can carry.
inline std::string modelFileText(ModelFileWriter& writer, const Model& model) {
  const VeloriumLogOptions silent;  // no output flag: nothing is logged
  std::optional<std::string> text =
      writtenText([&](TextTarget& target) { return writer.writeModelToFile(silent, target, model) == kVeloriumStatusOk; });
  if (!text) throw std::runtime_error("the model file could not be written in memory");
  return std::move(*text);
}
inline std::string modelFileText(ModelFileWriter&& writer, const Model& model) { return modelFileText(writer, model); }

}  // namespace velorium::test
