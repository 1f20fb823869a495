/*
 * Builds the text that tells why a remote operation failed, from a catalogue message and a reason,
 * and appends the note that an ended calculation's result can be fetched later.
 */
#include "cloud/run/remote_failure.hpp"

#include "cloud/run/client_log.hpp"
#include "core/text/message_catalogue.hpp"

namespace velorium::nimbrova {

namespace {

// Strips only line feeds and blanks from both ends; tabs and carriage returns stay.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == '\n' || text.front() == ' ')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
  return text;
}

}  // namespace

std::string failure_text(int message, std::string_view reason) {
  std::string text(trimmed(get_message(message)));
  const std::string shown = one_line_service_text(trimmed(reason));
  if (shown.empty()) return text;
  // The separator is a blank after a message ending in ':' or '.', else ": "; an empty message
  // gets none, so the reason stands alone.
  if (!text.empty()) text += text.back() == ':' || text.back() == '.' ? " " : ": ";
  return text + shown;
}

void add_ended_calculation_text(std::string& failure, const std::string& uid) {
  const std::string shown = one_line_service_text(uid);
  const std::string ended = "Расчет " + shown + " завершен, но его результат не получен; его можно получить позже по " +
                            "идентификатору " + shown + ": CreateSolveResult(\"" + shown +
                            "\", name_map), в Python SolveResult(\"" + shown + "\", name_map).";
  // The note is logged on a line of its own and also appended; a failure already ending in '.'
  // gets only a blank before it.
  log_whole_line(ended);
  failure += (failure.ends_with('.') ? " " : ". ") + ended;
}

}  // namespace velorium::nimbrova
