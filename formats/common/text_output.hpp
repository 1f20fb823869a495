// Collects the text of a file being written and writes it out in large pieces, or keeps it
// in memory when no file is opened.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "formats/common/file_replacement.hpp"

namespace velorium {

// Sees the pieces of one file as they are written to it, so that a caller can use the text
// (compress it, say) while the rest is still being made.
class TextOutputTap {
 public:
  virtual ~TextOutputTap() = default;
  // The next piece written to the file, in order. The tap may keep the text by swapping
  // `piece` with a string of its own (its content does not matter), which the writer then
  // empties and fills again.
  virtual void written(std::string& piece) noexcept = 0;
};

// Shows `tap` every piece written to a file opened at exactly `path` on this thread while the
// scope lasts; files of other paths or threads are not shown. Scopes do not nest.
class ScopedTextOutputTap {
 public:
  ScopedTextOutputTap(const std::string& path, TextOutputTap& tap);
  ~ScopedTextOutputTap();
  ScopedTextOutputTap(const ScopedTextOutputTap&) = delete;
  ScopedTextOutputTap& operator=(const ScopedTextOutputTap&) = delete;

 private:
  std::string path_;
};

// Creates the file a TextOutput opens at exactly `path` on this thread while the scope lasts
// with `create` (a new descriptor open for writing, or -1 with errno set) instead of by the
// path: so a caller that holds the file's folder open creates it relative to that folder, and
// a folder swapped for another meanwhile never receives it. Scopes do not nest.
class ScopedTextOutputCreation {
 public:
  ScopedTextOutputCreation(const std::string& path, std::function<int()> create);
  ~ScopedTextOutputCreation();
  ScopedTextOutputCreation(const ScopedTextOutputCreation&) = delete;
  ScopedTextOutputCreation& operator=(const ScopedTextOutputCreation&) = delete;

 private:
  std::string path_;
  std::function<int()> create_;
};

class TextOutput {
 public:
  TextOutput() = default;
  ~TextOutput();
  TextOutput(const TextOutput&) = delete;
  TextOutput& operator=(const TextOutput&) = delete;

  // Opens `path` for writing as text (as a FileReplacement of it, or as the
  // ScopedTextOutputCreation of the path says); false when it cannot be created. Without a
  // successful open the text stays in memory.
  bool open(const std::string& path);

  std::string& text() { return text_; }
  // Writes `size` characters of `data` after the text collected so far: straight to the file
  // when one is open and no tap sees it, which spares a copy of a large piece; otherwise as
  // text().append does.
  void write(const char* data, std::size_t size);
  // Writes the collected text to the file once it has grown large; keeps memory bounded.
  void flushIfFull();
  // Writes the rest, closes the file and puts it in place of the target (or hands it to the
  // ScopedHeldReplacements in force); false when any write, the close or the rename failed,
  // and then the target is as it was before. A TextOutput dropped unfinished leaves the
  // target as it was too.
  bool finish();
  // The system's error number (errno) of the first failure of open or finish; 0 for none.
  int error() const { return error_; }
  std::string takeText() { return std::move(text_); }

 private:
  void flush();
  bool writeToFile(const char* data, std::size_t size);  // false when the write failed

  std::FILE* file_ = nullptr;
  std::unique_ptr<FileReplacement> replacement_;
  std::string path_;
  TextOutputTap* tap_ = nullptr;
  std::string text_;
  bool failed_ = false;
  int error_ = 0;
};

// Runs `write` (taking a TextOutput&) into the file at `path`; false when the file cannot
// be created or not all of it was written.
template <class Write>
bool writeTextFile(const std::string& path, Write&& write) {
  TextOutput out;
  if (!out.open(path)) return false;
  write(out);
  return out.finish();
}

// Runs `write` into memory and returns the text.
template <class Write>
std::string collectText(Write&& write) {
  TextOutput out;
  write(out);
  return out.takeText();
}

}  // namespace velorium
