#include "cloud/run/nimbrova_client.hpp"

#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

#include <boost/system/system_error.hpp>

#include "cloud/https/http_status_error.hpp"
#include "cloud/https/network_error.hpp"
#include "cloud/https/server_url.hpp"
#include "cloud/run/client_clock.hpp"
#include "cloud/run/client_log.hpp"
#include "cloud/run/interrupt_cancel.hpp"
#include "cloud/run/log_follower.hpp"
#include "cloud/run/operation_interruption.hpp"
#include "cloud/run/remote_failure.hpp"
#include "cloud/run/remote_operation_lock.hpp"
#include "cloud/service/calculation_state.hpp"
#include "cloud/service/calculation_uid.hpp"
#include "cloud/service/service_requests.hpp"
#include "cloud/upload/multipart_upload.hpp"
#include "cloud/upload/progress_reporter.hpp"
#include "core/text/message_catalogue.hpp"
#include "core/text/text_utils.hpp"
#include "formats/solution/solution_reader.hpp"

namespace velorium::nimbrova {

namespace {

constexpr std::chrono::seconds kPollInterval{3};
// The bound of a solve's log requests in force (kLogRequestBound but in tests), in seconds.
std::atomic<std::int64_t> log_request_bound_seconds{kLogRequestBound.count()};

std::chrono::seconds log_request_bound() { return std::chrono::seconds(log_request_bound_seconds.load()); }

// Catalogue messages of the run.
constexpr int kTimedOut = 166;
constexpr int kWaitingForStart = 167;
constexpr int kInvalidKey = 168;
constexpr int kKeyNotSet = 169;
constexpr int kError = 170;
constexpr int kSuccessfully = 171;
constexpr int kStartingUpload = 172;
constexpr int kPreparingStart = 173;
constexpr int kUploadingStart = 174;
constexpr int kPreparingModel = 175;
constexpr int kUploadingModel = 176;
constexpr int kSendingRequest = 177;
constexpr int kNetworkError = 178;
constexpr int kNotCompleted = 179;
constexpr int kCurrentStatus = 180;

struct LogSink {
  void operator()(const std::string& line, bool finished) const { log_progress(line, finished); }
};
using ClientProgress = SimpleProgressReporter<LogSink>;

// A network failure's message 178, and its text as a result keeps it, with the reason.
std::string report_network_error(const std::string& reason) {
  log_message(kNetworkError);
  return failure_text(kNetworkError, reason);
}

// The wall-clock time `seconds` from now, "HH:MM:SS" in local time.
std::string clock_time_in(int seconds) {
  const std::time_t then = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()) + seconds;
  std::tm local{};
  char text[16] = "";
  if (!localtime_r(&then, &local) || std::strftime(text, sizeof text, "%H:%M:%S", &local) == 0) return "?";
  return text;
}

// The wall-clock time at `moment` of the client clock, "HH:MM:SS" in local time.
std::string clock_time_at(ClientClock::time_point moment) {
  return clock_time_in(static_cast<int>(std::chrono::ceil<std::chrono::seconds>(moment - client_clock().now()).count()));
}

// A service that stops answering is no longer silent: the first failed poll of a run says why
// and until when the client keeps trying (once a cancel is under way, until when the wait for
// its end goes on, which is sooner), and the first poll that succeeds again says so.
void report_failed_poll(const std::exception& failure, const OutageTimer& timer, const InterruptCancel* interrupts) {
  const std::string why = "Опрос состояния расчета не удался: " + one_line_service_text(failure.what()) + ". ";
  if (interrupts && interrupts->cancel_requested()) {
    const auto left = std::chrono::ceil<std::chrono::seconds>(interrupts->cancel_wait_left());
    log_whole_line(why + "Ожидание отмены продолжается до " + clock_time_in(static_cast<int>(left.count())) + ".");
    return;
  }
  log_whole_line(why + "Опрос продолжается до " + clock_time_at(request_bound(timer, timer.start)) +
                 " (remote_timeout " + std::to_string(timer.timeout_seconds) + " с).");
}

// A failed request, begun at `asked`, of a run that has an outage bound (the status polls, the
// log requests): true when it begins the outage, which the caller then announces; while it goes
// on, is_timed_out says when its bound has passed.
bool outage_begins(OutageTimer& timer, ClientClock::time_point asked) {
  if (timer.running) return false;
  timer.start = asked;
  timer.running = true;
  return true;
}

// A request of that run that succeeded: true when it ends an outage, which the caller then says.
bool outage_ends(OutageTimer& timer) {
  const bool ended = timer.running;
  timer.running = false;
  return ended;
}

// Why a request failed, as a line that names it says it: a refusal by its status alone ("Http
// result : 403"): the key, which the status polls pass with, is not what a refusal of another
// request of the same calculation is about.
std::string request_failure_reason(const std::exception& failure) {
  if (const auto* refusal = dynamic_cast<const HttpStatusError*>(&failure)) {
    return HttpStatusError::status_text(refusal->status());
  }
  return one_line_service_text(failure.what());
}

// How a failure line says that a log request's own bound ended it.
std::string log_request_bound_note() {
  return " (запрос лога ограничен " + std::to_string(log_request_bound().count()) + " с)";
}

// A request ended where the bound of the wait it serves ran out.
bool ended_by_its_bound(const std::exception& failure) {
  const auto* network = dynamic_cast<const boost::system::system_error*>(&failure);
  return network && network->code() == network_errc::bound_passed;
}

// The whole log of a calculation: asked for from its start, and, while a reply's
// "Content-Range" says the log goes on beyond it, from the reply's end on. A reply that is not
// the log's from its start on (a cache's 206 of another range) fails the fetch: part of the log
// is never given as all of it.
std::string fetch_whole_log(const std::string& uid) {
  LogFollower follower;
  std::string log;
  for (;;) {
    LogDownload reply = download_log_from(uid, follower.held(), kFetchTimeout);
    PlacedLogReply placed;
    try {
      placed = follower.place(reply);
    } catch (const LogReplyUnplaced& unplaced) {
      throw std::runtime_error(std::string("the log did not come whole: ") + unplaced.what());
    }
    if (placed.news.empty() && follower.stated_beyond_held(placed)) {
      throw std::runtime_error("the log did not come whole: its reply brings nothing beyond the " +
                               std::to_string(follower.held()) + " bytes held, though its Content-Range says the log is " +
                               std::to_string(*placed.stated_length) + " bytes long");
    }
    follower.hold(placed.news);
    if (log.empty() && placed.news.size() == reply.bytes.size()) {
      log = std::move(reply.bytes);  // the common case, a whole log in one reply: not copied
    } else {
      if (log.size() + placed.news.size() > kReplyBodyLimit) {
        throw std::runtime_error("the log did not come whole: it is longer than the " +
                                 std::to_string(kReplyBodyLimit) + " bytes a fetch takes");
      }
      log.append(placed.news);
    }
    if (!follower.stated_beyond_held(placed)) return log;
  }
}

// A result text that is not one (an empty reply, an error page, a text cut short, NaN) fails
// like any other reply the client cannot read.
void read_solution(const std::string& text, RemoteCalculationResult& result) {
  std::uint64_t counted = 0;
  const std::string refused = readResultText(result.solution, text.data(), text.size(), &counted);
  result.counted_columns = counted;
  if (!refused.empty()) throw std::runtime_error(refused);
}

// A service behind a load balancer may answer a finished calculation's result or details
// with 503 or 429 for a while (a back end restarting or draining). After the three quick
// attempts, asking again goes on for T (the requests' own bound: remote_timeout, or 60 s for
// a fetch by identifier), each time after the wait the reply's "Retry-After" asks for (at
// least kLeastBusyGap) or, without one, kBusyGap; a "Retry-After" beyond T ends the wait at once.
constexpr std::chrono::seconds kBusyGap{3};
constexpr std::chrono::seconds kLeastBusyGap{1};

bool asks_to_come_back(const HttpStatusError& refusal) { return refusal.status() == 503 || refusal.status() == 429; }

constexpr std::int64_t kLongestRetryAfter = 1'000'000'000;  // seconds; anything longer reads as this

// An HTTP date in the form servers send ("Sun, 06 Nov 1994 08:49:37 GMT"), in seconds since
// the epoch (years up to 9999 fit; the system clock's own type would not hold them); none for
// any other text.
std::optional<std::int64_t> http_date(std::string_view text) {
  static constexpr std::string_view kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  if (text.size() != 29 || text.substr(3, 2) != ", " || text.substr(25) != " GMT" || text[7] != ' ' ||
      text[11] != ' ' || text[16] != ' ' || text[19] != ':' || text[22] != ':') {
    return std::nullopt;
  }
  const auto number = [text](std::size_t at, std::size_t digits) {
    int value = 0;
    for (char c : text.substr(at, digits)) {
      if (c < '0' || c > '9') return -1;
      value = value * 10 + (c - '0');
    }
    return value;
  };
  const auto month = std::find(std::begin(kMonths), std::end(kMonths), text.substr(8, 3));
  std::tm parts{};
  parts.tm_mday = number(5, 2);
  parts.tm_mon = static_cast<int>(month - std::begin(kMonths));
  parts.tm_year = number(12, 4) - 1900;
  parts.tm_hour = number(17, 2);
  parts.tm_min = number(20, 2);
  parts.tm_sec = number(23, 2);
  if (month == std::end(kMonths) || parts.tm_mday < 1 || parts.tm_mday > 31 || parts.tm_year < 70 ||
      parts.tm_hour < 0 || parts.tm_hour > 23 || parts.tm_min < 0 || parts.tm_min > 59 || parts.tm_sec < 0 ||
      parts.tm_sec > 60) {
    return std::nullopt;
  }
  return static_cast<std::int64_t>(timegm(&parts));
}

// The wait a "Retry-After" asks for: delta-seconds, or an HTTP date (counted from now on the
// system clock; a date passed asks for none); none for an absent field or any other text (the
// client then waits kBusyGap). A wait too long to hold reads as kLongestRetryAfter.
std::optional<std::chrono::seconds> retry_after_seconds(std::string_view field) {
  field = trimBlanksAndTabs(field);
  if (field.empty()) return std::nullopt;
  if (!std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    const auto date = http_date(field);
    if (!date) return std::nullopt;
    const std::int64_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    return std::chrono::seconds(std::clamp<std::int64_t>(*date - now, 0, kLongestRetryAfter));
  }
  std::int64_t seconds = 0;
  for (char digit : field) seconds = std::min<std::int64_t>(seconds * 10 + (digit - '0'), kLongestRetryAfter);
  return std::chrono::seconds(seconds);
}

// How the bound T reads in the client's texts, with the unit of seconds `unit`.
std::string wait_bound_text(std::chrono::seconds bound, const char* unit) {
  const int remote_timeout = get_remote_timeout();
  return (remote_timeout > 0 ? "remote_timeout " + std::to_string(remote_timeout) : std::to_string(bound.count())) +
         " " + unit;
}

// The result ("result") or details ("details") of a calculation that ended "done".
std::string fetch_of_ended(const std::string& uid, const std::string& word, std::chrono::milliseconds timeout,
                           std::uint64_t result_bytes = 0) {
  std::optional<HttpStatusError> busy;
  try {
    return get_calc_data_with_retries(uid, word, {}, timeout, result_bytes);
  } catch (const HttpStatusError& refusal) {
    if (!asks_to_come_back(refusal)) throw;
    busy = refusal;
  }
  const auto bound = std::chrono::ceil<std::chrono::seconds>(timeout);
  const auto deadline = client_clock().now() + bound;
  bool announced = false;
  for (;;) {
    const std::optional<std::chrono::seconds> asked = retry_after_seconds(busy->retry_after());
    const std::chrono::seconds gap = asked ? std::max(*asked, kLeastBusyGap) : kBusyGap;
    if (client_clock().now() + gap > deadline) {
      const std::string why = asked && *asked > bound
                                  ? " (Retry-After " + std::to_string(asked->count()) + " s, beyond "
                                  : " (still so after the wait's bound, ";
      throw std::runtime_error(busy->what() + why + wait_bound_text(bound, "s") + ")");
    }
    // Said once, and only when a request does follow.
    if (!announced) {
      log_whole_line("Сервис пока не отдает " + std::string(word == "result" ? "результат" : "сведения") +
                     " завершенного расчета: " + busy->what() + ". Запрос повторяется до " +
                     clock_time_in(static_cast<int>(bound.count())) + " (" + wait_bound_text(bound, "с") + ").");
      announced = true;
    }
    sleep_unless_interrupted(gap);
    try {
      return get_calc_data(uid, word, {}, timeout, result_bytes);
    } catch (const HttpStatusError& refusal) {
      if (!asks_to_come_back(refusal)) throw;
      busy = refusal;
    }
  }
}

}  // namespace

std::chrono::seconds exchange_log_request_bound_for_testing(std::chrono::seconds bound) noexcept {
  const std::int64_t given = bound.count() > 0 ? bound.count() : kLogRequestBound.count();
  return std::chrono::seconds(log_request_bound_seconds.exchange(given));
}

std::chrono::steady_clock::time_point request_bound(const OutageTimer& timer,
                                                    std::chrono::steady_clock::time_point asked) {
  return (timer.running ? timer.start : asked) + std::chrono::seconds(timer.timeout_seconds);
}

bool is_timed_out(const OutageTimer& timer) {
  return timer.running && client_clock().now() >= request_bound(timer, timer.start);
}

std::string report_cloud_error(const std::string& text, std::string& outcome) {
  if (text == "invalid_api_key") {
    outcome = text;
    log_message(kInvalidKey);
    return failure_text(kInvalidKey, "");
  }
  if (text == "api_key_not_set") {
    outcome = text;
    log_message(kKeyNotSet);
    return failure_text(kKeyNotSet, "");
  }
  // The text may hold what the service sent.
  const std::string shown = one_line_service_text(text);
  log_line(get_message(kError) + shown + "\n");
  return failure_text(kError, shown);
}

Client::Client(std::unique_ptr<TemporaryFile> model_file, const RemoteParameters& parameters,
               std::unique_ptr<TemporaryFile> initial_solution_file, std::unique_ptr<PrivateFolder> folder,
               std::unique_ptr<TemporaryFile> model_gzip_member, std::unique_ptr<InterruptCancel> interrupts,
               std::unique_lock<std::mutex> operation_lock)
    : operation_lock_(operation_lock.owns_lock() ? std::move(operation_lock)
                                                 : std::unique_lock<std::mutex>(remote_operation_mutex())),
      interrupts_(std::move(interrupts)),
      folder_(std::move(folder)),
      model_file_(std::move(model_file)),
      model_gzip_member_(std::move(model_gzip_member)),
      initial_solution_file_(std::move(initial_solution_file)) {
  set_remote_parameters(parameters);
  clear_current_calculation();
  const auto console = parameters.bool_params.find("log_to_console");
  const auto log_file = parameters.string_params.find("log_file");
  set_log_output(console == parameters.bool_params.end() || console->second,
                 log_file == parameters.string_params.end() ? std::string() : log_file->second);
  if (const char* address = std::getenv("NIMBROVA_TEST_SERVER_ADDRESS")) {
    set_remote_solver_address(address);
    // A password in the address is never shown (the address is refused before anything is sent).
    log_line("Set test server address to " + url_without_user_info(address) + "\n");
  }
}

Client::~Client() = default;

std::string Client::get_calc_uid() const { return current_calc_uid(); }

void Client::expect_result_of(const ResultShape& shape) { result_shape_ = shape; }

InterruptCancel& Client::interrupts() {
  // Made here, under the operation's lock: an operation that waited for it takes the handlers
  // only once the one before has given them back.
  if (!interrupts_) interrupts_ = std::make_unique<InterruptCancel>();
  return *interrupts_;
}

RemoteCalculationResult Client::solve() {
  apply_message_locale();
  RemoteCalculationResult result;
  InterruptCancel& interrupts = this->interrupts();
  const ScopedInterruptionCheck ending([&interrupts] { return interrupts.ends_operation(); });
  print_banner();
  print_launch_parameters(remote_parameters_copy());
  log_message(kSendingRequest);
  try {
    throw_if_interrupted();
    init_calculation(interrupts);
    result = wait_for_result();
  } catch (const OperationInterrupted&) {
    result = RemoteCalculationResult();
    result.cancel_asked = true;
    // A cancel that reached nobody cancelled nothing: the operation ended without an outcome.
    // Nor is there anything to cancel once the calculation ended "done": the interrupt only
    // ended the wait for its result, which stays at the service.
    const std::string unreached = interrupts.cancel_unreached();
    if (!ended_uid_.empty()) {
      result.failure_text = report_cloud_error(kInterruptedText, result.outcome_text);
    } else if (unreached.empty()) {
      result.outcome_text = kCancelledOutcome;
    } else {
      result.failure_text = failure_text(kError, kCancelUnreachedText + (": " + unreached));
    }
  } catch (const boost::system::system_error& e) {
    result.failure_text = report_network_error(e.what());
  } catch (const std::exception& e) {
    result.failure_text = report_cloud_error(e.what(), result.outcome_text);
  }
  if (!result.failure_text.empty() && !ended_uid_.empty()) add_ended_calculation_text(result.failure_text, ended_uid_);
  if (interrupts.cancel_requested()) result.cancel_asked = true;
  end_open_line();  // the caller's next output starts a line of its own
  return result;
}

void Client::solve_async() {
  apply_message_locale();
  InterruptCancel& interrupts = this->interrupts();
  const ScopedInterruptionCheck ending([&interrupts] { return interrupts.ends_operation(); });
  print_banner();
  print_launch_parameters(remote_parameters_copy());
  log_message(kSendingRequest);
  try {
    throw_if_interrupted();
    init_calculation(interrupts);
  } catch (const OperationInterrupted&) {
    // Nothing to log: the interrupt is the host's to report, once its handlers are back.
  } catch (const boost::system::system_error&) {
    log_message(kNetworkError);
  } catch (const std::exception& e) {
    log_line(get_message(kError) + one_line_service_text(e.what()) + "\n");
  }
  end_open_line();
}

void Client::init_calculation(InterruptCancel& interrupts) {
  create_calculation();
  interrupts.calculation_created();
  log_message(kSuccessfully);
  log_line("UID: " + one_line_service_text(current_calc_uid()) + "\n");
  log_message(kStartingUpload);
  const std::int64_t interval_ms = client_log_file_open() ? 1000 : 100;
  const auto upload = [&](std::unique_ptr<TemporaryFile>& file, int preparing_caption, int uploading_caption, bool gzip,
                          std::unique_ptr<TemporaryFile> gzip_member) {
    if (!file || interrupts.cancel_requested()) return;
    ClientProgress preparing(LogSink(), get_file_size(*file), get_message(preparing_caption), interval_ms);
    ClientProgress uploading(LogSink(), 0, get_message(uploading_caption), interval_ms);
    upload_file(current_calculation_copy(), std::move(file), gzip, &preparing, &uploading, std::move(gzip_member),
                folder_ ? folder_.get() : nullptr);
  };
  // Once the calculation is being cancelled, uploading to it is pointless: the uploads stop,
  // and the wait tells how the calculation ended.
  const ScopedInterruptionCheck stopping([&interrupts] { return interrupts.cancel_requested(); });
  try {
    upload(initial_solution_file_, kPreparingStart, kUploadingStart, false, nullptr);
    upload(model_file_, kPreparingModel, kUploadingModel, true, std::move(model_gzip_member_));
  } catch (const OperationInterrupted&) {
    if (interrupts.ends_operation()) throw;
    end_open_line();  // the progress line the upload left unfinished
  }
}

RemoteCalculationResult Client::wait_for_result() {
  RemoteCalculationResult result;
  LogFollower log;  // what the calculation's log brought so far, and what of it is shown
  bool first_seen = false;
  bool log_shown = false;
  const std::chrono::milliseconds timeout = calculation_request_timeout();
  OutageTimer timer;  // of the status polls: its bound ends the solve
  timer.timeout_seconds = static_cast<int>(std::chrono::ceil<std::chrono::seconds>(timeout).count());
  std::exception_ptr poll_failure;  // the last failure of the polls' run
  // The log is only shown: every log request ends within kLogRequestBound, a run of failed log
  // requests has a bound of its own, after which (or at once, for a refusal) the log is given
  // up and the wait goes on without it, and once the calculation ended its last piece gets one
  // request's bound (its requests from the end of a reply that says the log goes on included).
  // So a log request that fails in every cycle (a gateway's rate limit, a refused log
  // address), fails slowly or never ends neither hides the status polls' successes from their
  // timer nor holds a poll or the result for long.
  OutageTimer log_timer = timer;
  std::string log_failure;  // why the last log request failed
  bool log_given_up = false;
  const std::string uid = current_calc_uid();
  // The calculation's log starts below the waiting line, after an empty line.
  const auto show_log_text = [&](std::string_view held, std::string_view piece = {}) {
    std::string text;
    text.reserve(held.size() + piece.size());
    append_printable_service_text(text, held);
    append_printable_service_text(text, piece);
    if (text.empty()) return;
    if (!log_shown) log_whole_line("");
    log_shown = true;
    log_line(text);
  };
  const auto give_up_log = [&](const std::string& why, bool ended) {
    log_given_up = true;
    show_log_text(log.rest(false));  // a line the log left unended: as far as it came
    log_whole_line("Лог расчета больше не запрашивается: " + why +
                   (ended ? ". Расчет завершен" : ". Ожидание расчета продолжается без лога") +
                   "; лог можно получить позже по идентификатору " + one_line_service_text(uid) +
                   " (GetRemoteSolveLog, в Python get_remote_solve_log).");
  };
  const auto log_outage_too_long = [&] {
    return "его запросы не удаются дольше remote_timeout " + std::to_string(log_timer.timeout_seconds) + " с (" +
           log_failure + ")";
  };
  // Why a log request failed, as the lines that tell of it say it.
  const auto log_failure_reason = [](const std::exception& failure, bool own_bound_ended) {
    std::string why = request_failure_reason(failure);
    if (own_bound_ended && ended_by_its_bound(failure)) why += log_request_bound_note();
    return why;
  };
  // A request that failed, or that its bound ended before it brought any of the log: while the
  // calculation runs, the run of such requests is tolerated up to its bound; for the last piece
  // the log is given up at once.
  const auto log_request_failed = [&](const std::string& why, ClientClock::time_point asked, bool last) {
    log_failure = why;
    const bool began = outage_begins(log_timer, asked);
    if (last) return give_up_log("запрос его последней части не удался (" + log_failure + ")", true);
    if (is_timed_out(log_timer)) return give_up_log(log_outage_too_long(), false);
    if (began) {
      log_whole_line("Запрос лога расчета не удался: " + log_failure + ". Лог запрашивается снова до " +
                     clock_time_at(request_bound(log_timer, asked)) + " (remote_timeout " +
                     std::to_string(log_timer.timeout_seconds) + " с).");
    }
  };
  // A piece of the log: what a request brings beyond what is held, even when its bound ended
  // it, is taken, and its whole lines shown (LogFollower). A request that brought nothing new
  // because its bound ended it, or whose reply cannot be placed in the log, failed. The last
  // piece is asked for until the log's end, from the end of each reply that says the log goes
  // on, all within one request's bound; then it shows the rest: nothing follows it.
  const auto show_log_piece = [&](bool last) {
    if (log_given_up) return;
    if (is_timed_out(log_timer)) return give_up_log(log_outage_too_long(), last);
    const ClientClock::time_point first_asked = client_clock().now();
    const ClientClock::time_point own_bound = first_asked + log_request_bound();
    const ClientClock::time_point bound = std::min(own_bound, request_bound(log_timer, first_asked));
    for (;;) {
      const ClientClock::time_point asked = client_clock().now();
      LogDownload reply;
      PlacedLogReply placed;
      std::string why;  // why the request failed, or why its reply ended early (its bound)
      try {
        reply = download_log_from(uid, log.held(), timeout, bound);
        placed = log.place(reply);
        if (reply.cut_by) std::rethrow_exception(reply.cut_by);
      } catch (const RequestRefused& refusal) {
        return give_up_log(one_line_service_text(refusal.what()), last);
      } catch (const std::exception& failure) {
        // A reply its bound ended is rethrown above only to be told as a failure is.
        why = log_failure_reason(failure, bound == own_bound);
        if (!reply.cut_by || dynamic_cast<const LogReplyUnplaced*>(&failure)) {
          return log_request_failed(why, asked, last);
        }
      }
      const bool cut = reply.cut_by != nullptr;
      if (cut && placed.news.empty()) return log_request_failed(why, asked, last);
      if (last && !cut && placed.news.empty() && log.stated_beyond_held(placed)) {
        // Asking from the same place again would bring the same.
        return log_request_failed("the log's reply brings nothing beyond the " + std::to_string(log.held()) +
                                      " bytes held, though its Content-Range says the log is " +
                                      std::to_string(*placed.stated_length) + " bytes long",
                                  asked, true);
      }
      // A request that brought some of the log is progress, one its bound ended included.
      if (outage_ends(log_timer)) log_whole_line("Запрос лога расчета снова успешен.");
      const LogText shown = log.take(placed.news);
      show_log_text(shown.held, shown.piece);
      if (!last) return;
      if (cut) return give_up_log("его последняя часть пришла не целиком (" + why + ")", true);
      if (!log.stated_beyond_held(placed)) return show_log_text(log.rest(true));
      // The reply says the log goes on: its rest is asked for from its end, within the bound.
      if (client_clock().now() >= bound) {
        return give_up_log("его последняя часть пришла не целиком (the bound ran out at byte " +
                               std::to_string(log.held()) + " of the " + std::to_string(*placed.stated_length) +
                               " its Content-Range states" +
                               (bound == own_bound ? log_request_bound_note() : std::string()) + ")",
                           true);
      }
    }
  };
  // A wait that ends before the log did (the polls' bound, a refusal, an interrupt) still shows
  // the line the log holds unended, as far as it came: those bytes arrived.
  const auto end_log_line = [&] {
    show_log_text(log.rest(false));
    end_open_line();
  };
  try {
    for (;;) {
      sleep_unless_interrupted(kPollInterval);
      if (is_timed_out(timer)) {
        end_log_line();
        log_message(kTimedOut);
        std::rethrow_exception(poll_failure);
      }
      const ClientClock::time_point asked = client_clock().now();
      CalculationStatus status;
      try {
        status = parse_status(get_calc_data_with_retries(uid, "status", {}, timeout, 0, request_bound(timer, asked)));
      } catch (const RequestRefused&) {
        end_log_line();
        throw;  // asking again would bring it again
      } catch (const std::exception& failure) {
        const bool began = outage_begins(timer, asked);
        poll_failure = std::current_exception();
        if (is_timed_out(timer)) {
          end_log_line();
          log_message(kTimedOut);
          throw;
        }
        if (began) report_failed_poll(failure, timer, interrupts_.get());
        continue;
      }
      if (outage_ends(timer)) log_whole_line("Опрос состояния расчета снова успешен.");
      result.outcome_text = status_text(status);
      if (status.status == kStatusDone && ended_uid_.empty()) {
        // Nothing is left to cancel: an interrupt from now on only ends the wait for the result.
        ended_uid_ = uid;
        result.ended_uid = uid;
        if (interrupts_) interrupts_->calculation_ended();
      }
      if (!first_seen) {
        log_message(kWaitingForStart);
        first_seen = true;
      } else if (status.status == kStatusQueued) {
        if (!log_shown) log_line(" .");
      } else if (status.status == kStatusCalculating) {
        show_log_piece(false);
      }
      const bool ended = (status.status == kStatusDone && (status.log_full || log_given_up)) ||
                         status.status == kStatusError;
      if (!ended) continue;
      show_log_piece(true);
      if (status.status == kStatusError) {
        log_whole_line(status_text(status));
        return result;
      }
      break;
    }
  } catch (const OperationInterrupted&) {
    end_log_line();
    throw;
  }
  const std::uint64_t result_bytes = result_shape_ ? expected_result_bytes(*result_shape_) : 0;
  read_solution(fetch_of_ended(uid, "result", timeout, result_bytes), result);
  read_result_json(fetch_of_ended(uid, "details", timeout), result);
  return result;
}

RemoteCalculationResult Client::get_result(const std::string& uid) {
  set_log_output(true, "");
  InterruptCancel& interrupts = this->interrupts();
  const ScopedInterruptionCheck ending([&interrupts] { return interrupts.ends_operation(); });
  RemoteCalculationResult result;
  // What was read before a failure is no result: a half-read calculation must not pass for a
  // finished one. A failure once the calculation is known to have ended "done" (an interrupt
  // included) says so, with the identifier that fetches its result later.
  const auto failed = [&result](const std::string& text) {
    RemoteCalculationResult failure;
    failure.failure_text = report_cloud_error(text, failure.outcome_text);
    if (!result.ended_uid.empty()) add_ended_calculation_text(failure.failure_text, result.ended_uid);
    return failure;
  };
  try {
    throw_if_interrupted();
    check_calc_uid(uid);
    const CalculationStatus status = parse_status(get_calc_data_with_retries(uid, "status", {}, kFetchTimeout));
    result.outcome_text = status_text(status);
    if (status.status != kStatusDone) {
      log_message(kNotCompleted);
      const std::string current = get_message(kCurrentStatus) + status_text(status);
      log_line(current + "\n");
      result.failure_text = failure_text(kNotCompleted, current);
      return result;
    }
    result.ended_uid = uid;
    read_solution(fetch_of_ended(uid, "result", kFetchTimeout), result);
    read_result_json(fetch_of_ended(uid, "details", kFetchTimeout), result);
  } catch (const std::exception& e) {
    return failed(e.what());
  } catch (const OperationInterrupted&) {
    return failed(kInterruptedText);
  }
  return result;
}

std::string Client::get_log(const std::string& uid) {
  InterruptCancel& interrupts = this->interrupts();
  const ScopedInterruptionCheck ending([&interrupts] { return interrupts.ends_operation(); });
  try {
    throw_if_interrupted();
    return fetch_whole_log(uid);
  } catch (const OperationInterrupted&) {
    throw std::runtime_error(kInterruptedText);
  }
}

}  // namespace velorium::nimbrova
