// What a writer's text goes to, as the caller chose it: a file replaced whole (ReplacedFile), a
// file the caller creates itself (the remote upload's temporary files), or a pipe. The writer
// sees only this object, so the caller's choice is visible where the writer is called.
#pragma once

#include <string>

namespace velorium {

// Sees the pieces of one output as they are written to it, so that a caller can use the text
// (compress it, say) while the rest is still being made.
class TextOutputTap {
 public:
  virtual ~TextOutputTap() = default;
  // The next piece written, in order. The tap may keep the text by swapping `piece` with a
  // string of its own (its content does not matter), which the writer then empties and fills
  // again.
  virtual void written(std::string& piece) noexcept = 0;
};

class TextTarget {
 public:
  virtual ~TextTarget() = default;
  // The path that messages about this output name.
  virtual const std::string& name() const = 0;
  // A new descriptor open for writing, which the writer closes; -1 with errno set when nothing
  // can be written. Called once, when the writer starts.
  virtual int open() = 0;
  // Sees the text as it is written; null for none.
  virtual TextOutputTap* tap() { return nullptr; }
  // The descriptor was closed: `whole` when every byte was written. Puts the text where it
  // belongs and gives true, or false with the system's error number in `error` (the text is
  // then not put in place). A text not written whole is never put in place.
  virtual bool finished(bool whole, int& error) {
    (void)error;
    return whole;
  }
  // For a target whose text the caller puts in place later (ReplacedFile's held mode): does it,
  // or gives false with `error` set. True when there is nothing left to do.
  virtual bool commit(int& error) {
    (void)error;
    return true;
  }
};

}  // namespace velorium
