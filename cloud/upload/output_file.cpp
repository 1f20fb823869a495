/*
 * Writes a new upload file through the Descriptor that OutputFile owns. Writes loop over partial
 * results, finish checks the close, and each failure throws with errno's text.
 */
#include "cloud/upload/output_file.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "cloud/upload/temporary_file.hpp"

namespace velorium::nimbrova {

Descriptor::~Descriptor() {
  if (fd_ >= 0) ::close(fd_);
}

bool Descriptor::close() {
  const int fd = fd_;
  // The field is cleared before closing, so the destructor never closes this number again, even
  // when this close fails.
  fd_ = -1;
  return ::close(fd) == 0;
}

OutputFile::OutputFile(const TemporaryFile& file, std::string what)
    : path_(file.path()), what_(std::move(what)), fd_(file.create()) {
  if (fd_.get() < 0) fail("create");
}

void OutputFile::write(const void* data, std::size_t size) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t wrote = ::write(fd_.get(), bytes, size);
    if (wrote < 0 && errno == EINTR) continue;
    // A zero-byte write counts as failure, so the loop cannot spin forever.
    if (wrote <= 0) fail("write");
    bytes += wrote;
    size -= static_cast<std::size_t>(wrote);
  }
}

void OutputFile::finish() {
  if (!fd_.close()) fail("close");
}

void OutputFile::fail(const char* action) const {
  throw std::runtime_error(std::string("cannot ") + action + " " + what_ + " " + path_ + ": " + std::strerror(errno));
}

}  // namespace velorium::nimbrova
