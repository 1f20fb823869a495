// Collects the text a writer makes and writes it out to the caller's target in large pieces.
#pragma once

#include <cstdio>
#include <string>

#include "formats/common/text_target.hpp"

namespace velorium {

class TextOutput {
 public:
  TextOutput() = default;
  ~TextOutput();
  TextOutput(const TextOutput&) = delete;
  TextOutput& operator=(const TextOutput&) = delete;

  // Opens `target` for writing (it must outlive the TextOutput); false when it cannot be
  // opened, and then nothing is written.
  bool open(TextTarget& target);

  std::string& text() { return text_; }
  // Writes `size` characters of `data` after the text collected so far: straight to the file
  // when no tap sees it, which spares a copy of a large piece; otherwise as text().append does.
  void write(const char* data, std::size_t size);
  // Writes the collected text to the file once it has grown large; keeps memory bounded.
  void flushIfFull();
  // Writes the rest, closes the file and lets the target put it in place; false when any
  // write, the close or the target's finish failed, and then the target is as it was before.
  // A TextOutput dropped unfinished leaves the target as it was too.
  bool finish();
  // The system's error number (errno) of the first failure of open or finish; 0 for none.
  int error() const { return error_; }

 private:
  void flush();
  bool writeToFile(const char* data, std::size_t size);  // false when the write failed

  std::FILE* file_ = nullptr;
  TextTarget* target_ = nullptr;
  TextOutputTap* tap_ = nullptr;
  std::string text_;
  bool failed_ = false;
  int error_ = 0;
};

// Runs `write` (taking a TextOutput&) into `target`; false when it cannot be opened or not all
// of it was written.
template <class Write>
bool writeTextFile(TextTarget& target, Write&& write) {
  TextOutput out;
  if (!out.open(target)) return false;
  write(out);
  return out.finish();
}

}  // namespace velorium
