#include "formats/common/text_output.hpp"

#include <unistd.h>

#include <cerrno>

namespace velorium {

namespace {

constexpr std::size_t kFlushThreshold = 1 << 20;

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

TextOutput::~TextOutput() {
  // Unfinished (the writer threw): the target drops the text and stays as it was.
  if (file_ == nullptr) return;
  std::fclose(file_);
  int ignored = 0;
  target_->finished(false, ignored);
}

bool TextOutput::open(TextTarget& target) {
  errno = 0;
  file_ = open_stream(target.open());
  if (file_ == nullptr) {
    error_ = errno;
    // Nothing was written: the target puts nothing in place.
    int ignored = 0;
    target.finished(false, ignored);
    return false;
  }
  target_ = &target;
  tap_ = target.tap();
  return true;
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
  // A failed write is not put in place: the target drops it.
  int error = 0;
  if (!target_->finished(!failed_, error) && !failed_) {
    error_ = error;
    failed_ = true;
  }
  return !failed_;
}

}  // namespace velorium
