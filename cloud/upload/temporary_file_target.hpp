// A temporary file as a writer's target: the remote upload's model and start files are created
// new in the operation's private folder (never one that stands there, never through a link),
// not replaced, and the model file's text can be compressed as it is written.
#pragma once

#include <string>

#include "cloud/upload/temporary_file.hpp"
#include "formats/common/text_target.hpp"

namespace velorium::nimbrova {

class TemporaryFileTarget final : public TextTarget {
 public:
  // `file` and `tap` (may be null) must outlive the target; the file is deleted with its
  // owner, so a text not written whole is left to it.
  explicit TemporaryFileTarget(const TemporaryFile& file, TextOutputTap* tap = nullptr) : file_(file), tap_(tap) {}

  const std::string& name() const override { return file_.path(); }
  int open() override { return file_.create(); }
  TextOutputTap* tap() override { return tap_; }

 private:
  const TemporaryFile& file_;
  TextOutputTap* tap_;
};

}  // namespace velorium::nimbrova
