#include "formats/common/text_output.hpp"

#include <unistd.h>

#include <cerrno>
#include <memory>
#include <utility>

namespace velorium {

namespace {

constexpr std::size_t kFlushThreshold = 1 << 20;

struct TapSlot {
  const std::string* path = nullptr;
  TextOutputTap* tap = nullptr;
};
thread_local TapSlot current_tap;

struct CreationSlot {
  const std::string* path = nullptr;
  const std::function<int()>* create = nullptr;
};
thread_local CreationSlot current_creation;

std::FILE* open_stream(int fd) {
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, "w");
  if (file == nullptr) {
    const int error = errno;
    ::close(fd);
    errno = error;
  }
  return file;
}

}  // namespace

ScopedTextOutputTap::ScopedTextOutputTap(const std::string& path, TextOutputTap& tap) : path_(path) {
  current_tap = {&path_, &tap};
}

ScopedTextOutputTap::~ScopedTextOutputTap() { current_tap = {}; }

ScopedTextOutputCreation::ScopedTextOutputCreation(const std::string& path, std::function<int()> create)
    : path_(path), create_(std::move(create)) {
  current_creation = {&path_, &create_};
}

ScopedTextOutputCreation::~ScopedTextOutputCreation() { current_creation = {}; }

TextOutput::~TextOutput() {
  // Unfinished (the writer threw): the new file goes with it, and the target stays as it was.
  if (file_ != nullptr) std::fclose(file_);
}

bool TextOutput::open(const std::string& path) {
  errno = 0;
  if (current_creation.create != nullptr && *current_creation.path == path) {
    // The creator makes a new file of its own, which it removes on failure: nothing to replace.
    file_ = open_stream((*current_creation.create)());
  } else {
    replacement_ = std::make_unique<FileReplacement>(path);
    errno = replacement_->error();
    file_ = open_stream(replacement_->releaseFd());
    path_ = path;
  }
  if (file_ == nullptr) {
    error_ = errno;
    replacement_.reset();
  }
  if (file_ != nullptr && current_tap.tap != nullptr && *current_tap.path == path) tap_ = current_tap.tap;
  return file_ != nullptr;
}

bool TextOutput::writeToFile(const char* data, std::size_t size) {
  if (std::fwrite(data, 1, size, file_) == size) return true;
  if (!failed_) error_ = errno;
  failed_ = true;
  return false;
}

void TextOutput::flush() {
  if (file_ == nullptr || text_.empty()) return;
  if (writeToFile(text_.data(), text_.size()) && tap_ != nullptr) tap_->written(text_);
  text_.clear();
}

void TextOutput::write(const char* data, std::size_t size) {
  if (file_ == nullptr || tap_ != nullptr) {
    text_.append(data, size);
    flushIfFull();
    return;
  }
  flush();
  if (size != 0) writeToFile(data, size);
}

void TextOutput::flushIfFull() {
  if (text_.size() >= kFlushThreshold) flush();
}

bool TextOutput::finish() {
  if (file_ == nullptr) return !failed_;
  flush();
  // The close writes the stream's own buffer; a full disk often shows only here.
  errno = 0;
  if (std::fclose(file_) != 0) {
    if (!failed_) error_ = errno;
    failed_ = true;
  }
  file_ = nullptr;
  if (replacement_ == nullptr) return !failed_;
  // A failed write is not put in place: dropping the replacement removes the new file.
  if (!failed_ && !ScopedHeldReplacements::hold(replacement_, path_) && !replacement_->commit()) {
    error_ = replacement_->error();
    failed_ = true;
  }
  replacement_.reset();
  return !failed_;
}

}  // namespace velorium
