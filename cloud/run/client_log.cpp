/*
 * Sends each text of a remote operation to up to three sinks (the console, the client log file and
 * a test tap) under the process state's log lock. For each sink it records whether the last text
 * left a line unfinished, so whole lines and progress lines always start on a fresh line. It also
 * strips terminal control characters from service text and formats launch parameters and numbers.
 * Every call does nothing once the process state is gone.
 */
#include "cloud/run/client_log.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <locale>
#include <sstream>
#include <utility>
#include <vector>

#include "cloud/https/server_url.hpp"
#include "cloud/run/client_process_state.hpp"
#include "core/log/console_output.hpp"
#include "core/text/message_catalogue.hpp"
#include "core/text/text_utils.hpp"

namespace velorium::nimbrova {

namespace {

// The tap is kept in a function-local static rather than in ClientProcessState; it is read and
// replaced only while log_mutex is held.
std::function<void(std::string_view)>& tap() {
  static std::function<void(std::string_view)> receiver;
  return receiver;
}

// Setting the descriptor back to -1 makes a second close do nothing and lets set_log_output open a
// file again.
void close_file(ClientLogState& log) {
  if (log.file >= 0) ::close(log.file);
  log.file = -1;
}

// Copies the entries into pairs sorted by name, so parameter lines come out in the same order
// whatever order the map iterates in.
template <class Map>
std::vector<std::pair<std::string, typename Map::mapped_type>> sorted(const Map& map) {
  std::vector<std::pair<std::string, typename Map::mapped_type>> entries(map.begin(), map.end());
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return entries;
}

}  // namespace

ClientLogState::~ClientLogState() { close_file(*this); }

void set_log_output(bool to_console, const std::string& path) {
  ClientProcessState* state = client_process_state();
  if (!state) return;
  std::lock_guard lock(state->log_mutex);
  state->log.to_console = to_console;
  // A failed open stores -1, so file output stays off and a later call with a path tries again.
  if (!path.empty() && state->log.file < 0) {
    // It shows the calculation's parameters and log: created for its owner alone.
    state->log.file = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  }
}

bool client_log_file_open() {
  ClientProcessState* state = client_process_state();
  if (!state) return false;
  std::lock_guard lock(state->log_mutex);
  return state->log.file >= 0;
}

namespace {

bool ends_line(std::string_view text) { return text.ends_with('\n'); }

void write_console(ClientLogState& log, std::string_view text) {
  if (!log.to_console || text.empty()) return;
  // Any plain console text also ends a progress line being redrawn, which is why
  // console_progress_open is cleared here.
  writeConsoleText(std::string(text).c_str());
  log.console_line_open = !ends_line(text);
  log.console_progress_open = false;
}

void write_file(ClientLogState& log, std::string_view text) {
  if (log.file < 0 || text.empty()) return;
  console_detail::writeAll(log.file, text.data(), text.size(), ::write);
  log.file_line_open = !ends_line(text);
}

void write_tap(ClientLogState& log, std::string_view text) {
  if (!tap() || text.empty()) return;
  tap()(text);
  log.tap_line_open = !ends_line(text);
}

// The same text to every sink; the caller holds the log's lock.
void write_all(ClientLogState& log, std::string_view text) {
  write_console(log, text);
  write_file(log, text);
  write_tap(log, text);
}

// Each sink is ended only if it has an open line: after a line of dots on the console only, only
// the console gets "\n".
void end_open_lines(ClientLogState& log) {
  if (log.console_line_open) write_console(log, "\n");
  if (log.file_line_open) write_file(log, "\n");
  if (log.tap_line_open) write_tap(log, "\n");
}

}  // namespace

void log_line(std::string_view text) {
  ClientProcessState* state = client_process_state();
  if (!state || text.empty()) return;
  std::lock_guard lock(state->log_mutex);
  write_all(state->log, text);
}

void log_message(int id) { log_line(get_message(id)); }

void log_whole_line(std::string_view text) {
  ClientProcessState* state = client_process_state();
  if (!state) return;
  std::lock_guard lock(state->log_mutex);
  end_open_lines(state->log);
  // For example, "done" is written as "done\n", and "done\n" is written unchanged.
  const std::string line = ends_line(text) ? std::string(text) : std::string(text) + "\n";
  write_all(state->log, line);
}

void end_open_line() {
  ClientProcessState* state = client_process_state();
  if (!state) return;
  std::lock_guard lock(state->log_mutex);
  end_open_lines(state->log);
}

void log_progress(std::string_view line, bool finished) {
  ClientProcessState* state = client_process_state();
  if (!state) return;
  std::lock_guard lock(state->log_mutex);
  ClientLogState& log = state->log;
  const std::string whole = std::string(line) + "\n";
  if (log.to_console) {
    if (::isatty(STDOUT_FILENO) == 1) {
      // A plain open line (such as dots) is ended first. An open progress line is overwritten by
      // the "\r" instead.
      if (log.console_line_open && !log.console_progress_open) write_console(log, "\n");
      // The trailing blanks clear what a longer state before left on the line.
      std::string redrawn = "\r";
      redrawn.append(line).append(finished ? "    \n" : "    ");
      write_console(log, redrawn);
      log.console_progress_open = !finished;
    } else {
      // A pipe or file cannot redraw, so each state becomes its own line.
      if (log.console_line_open) write_console(log, "\n");
      write_console(log, whole);
    }
  }
  // The file and the tap get every state as a whole line, whether or not the console is a
  // terminal.
  if (log.file_line_open) write_file(log, "\n");
  write_file(log, whole);
  if (log.tap_line_open) write_tap(log, "\n");
  write_tap(log, whole);
}

std::string printable_service_text(std::string_view text) {
  std::string shown;
  append_printable_service_text(shown, text);
  return shown;
}

void append_printable_service_text(std::string& shown, std::string_view text) {
  shown.reserve(shown.size() + text.size());
  while (!text.empty()) {
    const std::size_t length = utf8CharacterLength(text);
    const auto byte = static_cast<unsigned char>(text.front());
    // For example, "\xC2\x85" (U+0085) is dropped, but "\xC2\xA0" is kept. Byte 0x1B is dropped,
    // while '\n' and '\t' stay.
    const bool c1 = length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[1]) <= 0x9F;
    const bool c0 = length == 1 && ((byte < 0x20 && byte != '\n' && byte != '\t') || byte == 0x7F);
    if (length == 0) {
      shown += escapeMalformedUtf8(text.substr(0, 1));  // so every text shown is valid UTF-8
    } else if (!c0 && !c1) {
      shown.append(text.substr(0, length));
    }
    // A length of 0 still advances by one byte, so each malformed byte is escaped on its own and
    // the loop always ends.
    text.remove_prefix(std::max<std::size_t>(length, 1));
  }
}

std::string one_line_service_text(std::string_view text) {
  std::string shown = printable_service_text(text);
  // After printable_service_text, line feed and tab are the only control characters left, so
  // replacing them leaves a single line.
  std::replace_if(shown.begin(), shown.end(), [](char c) { return c == '\n' || c == '\t'; }, ' ');
  return shown;
}

void print_banner() {
  log_line("Запуск Nimbrova\n");
  log_line("Расчеты выполняются сервисом Nimbrova по условиям его лицензии.\n\n");
}

void print_launch_parameters(const RemoteParameters& parameters) {
  log_line("Параметры запуска:\n");
  for (const auto& [name, value] : sorted(parameters.string_params)) {
    if (name == "solver" || name == kRemoteSolverAddressParameter) continue;
    // A proxy's user information is a secret: never shown, though the client refuses it anyway.
    log_line(name + " : " + (name == "http_proxy" ? url_without_user_info(value) : value) + "\n");
  }
  for (const auto& [name, value] : sorted(parameters.double_params)) {
    log_line(name + " : " + double_to_text(value) + "\n");
  }
  for (const auto& [name, value] : sorted(parameters.int_params)) {
    // Integers pass through the double format, so 1000000 shows as "1e+06".
    log_line(name + " : " + double_to_text(static_cast<double>(value)) + "\n");
  }
}

std::string double_to_text(double value) {
  std::ostringstream text;
  // The classic locale keeps "." under any global locale, so 0.5 stays "0.5".
  text.imbue(std::locale::classic());
  text << value;
  return text.str();
}

void reset_client_log_for_testing() {
  ClientProcessState* state = client_process_state();
  if (!state) return;
  std::lock_guard lock(state->log_mutex);
  // The tap is left in place; only the file and the console are reset.
  close_file(state->log);
  state->log.to_console = false;
  state->log.console_line_open = state->log.file_line_open = state->log.tap_line_open = false;
  state->log.console_progress_open = false;
}

void set_client_log_tap_for_testing(std::function<void(std::string_view)> receiver) {
  ClientProcessState* state = client_process_state();
  if (!state) return;
  std::lock_guard lock(state->log_mutex);
  tap() = std::move(receiver);
  // A newly set receiver starts with no open line, so the first text it gets is not preceded by a
  // "\n".
  state->log.tap_line_open = false;
}

}  // namespace velorium::nimbrova
