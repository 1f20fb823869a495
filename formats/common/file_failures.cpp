/*
 * Builds the one-line failure texts for files that do not open or cannot be written, and logs
 * them. Each text is the catalogue message with the path in it, its trailing line ends removed,
 * then ": " and the system's errno text when there is one. The errno overloads get that reason
 * from systemErrorText, and the loggers add back one line end before logging at error level.
 */
#include "formats/common/file_failures.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/log/logger.hpp"
#include "core/text/message_catalogue.hpp"
#include "core/text/text_utils.hpp"

namespace velorium {

namespace {

constexpr int kMessageUnableToOpen = 69;
constexpr int kMessageUnableToWrite = 118;

void logFileFailure(const VeloriumLogOptions& log, int message_id, const std::string& path, int error) {
  // The text goes in as an argument to "%s", not as the format itself, so a % in a path is printed
  // as it stands.
  const std::string text = fileFailureText(message_id, path, error) + '\n';
  logLevelFormat(log, kLogLevelError, "%s", text.c_str());
}

}  // namespace

std::string fileFailureText(int message_id, const std::string& path, const std::string& reason) {
  // The catalogue text may end in line ends; they are trimmed so that the reason can follow on the
  // same line.
  std::string text = formatString(get_message(message_id), path.c_str());
  while (!text.empty() && text.back() == '\n') text.pop_back();
  if (!reason.empty()) text += ": " + reason;
  return text;
}

std::string fileFailureText(int message_id, const std::string& path, int error) {
  return fileFailureText(message_id, path, systemErrorText(error));
}

std::string unopenedFileText(const std::string& path, int error) {
  return fileFailureText(kMessageUnableToOpen, path, error);
}

std::string systemErrorText(int error) {
  if (error == 0) return std::string();
  char buffer[256];
  // The GNU strerror_r: the text may be in the buffer or a static string.
  return ::strerror_r(error, buffer, sizeof buffer);
}

std::string unreadableFileReason(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  int error = fd < 0 ? errno : 0;
  if (fd >= 0) {
    struct stat status {};
    // A folder can open read-only, so fstat tells it apart and reports EISDIR rather than the
    // empty reason of a file that opens.
    if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) error = EISDIR;
    ::close(fd);
  }
  return systemErrorText(error);
}

void logUnopenedFile(const VeloriumLogOptions& log, const std::string& path, int error) {
  logFileFailure(log, kMessageUnableToOpen, path, error);
}

void logUnwrittenFile(const VeloriumLogOptions& log, const std::string& path, int error) {
  logFileFailure(log, kMessageUnableToWrite, path, error);
}

}  // namespace velorium
