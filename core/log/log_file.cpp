#include "core/log/log_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace velorium {

void replaceLogFile(VeloriumLogOptions& log_options, const std::string& file_name) {
  if (log_options.log_stream != nullptr) {
    std::fflush(log_options.log_stream);
    // A record may log to a standard stream it does not own; that one stays open.
    if (log_options.log_stream != stdout && log_options.log_stream != stderr) std::fclose(log_options.log_stream);
    log_options.log_stream = nullptr;
  }
  if (file_name.empty()) return;
  // The log may hold the model's names and a remote calculation's parameters and identifier:
  // a file it creates is its owner's alone (an existing one keeps its mode).
  const int fd = ::open(file_name.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  log_options.log_stream = ::fdopen(fd, "a+");
  if (log_options.log_stream == nullptr) {
    const int error = errno;
    ::close(fd);
    errno = error;
  }
}

}  // namespace velorium
