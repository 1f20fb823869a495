// The client's side of the calculation service's protocol: create a calculation, fetch its
// status, log, result and details (with retries and the one redirect), cancel it, and read the
// status and details replies. Addresses, proxy and parameters come from the process-wide
// calculation state, read afresh at every request.
//
// Failures: boost::system::system_error for the network (exchange and redirects);
// std::runtime_error for HTTP errors ("invalid_api_key" for a 401 or 403 to the create or a
// status poll, "Http result : N"; RequestRefused for the other refusals), for a create
// that failed (catalogue message 364 or 365 with the reason) and for replies the client cannot
// read; std::logic_error "api_key_not_set" when X_API_KEY is not set (nothing is sent then).
#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "cloud/https/cloud_request.hpp"
#include "cloud/result/remote_calculation_result.hpp"
#include "cloud/run/client_clock.hpp"
#include "cloud/service/remote_parameters.hpp"

namespace velorium::nimbrova {

// Status words and their codes.
inline constexpr int kStatusCalculating = 0;
inline constexpr int kStatusQueued = 1;
inline constexpr int kStatusDone = 2;
inline constexpr int kStatusError = 3;

struct CalculationStatus {
  int status = kStatusQueued;
  bool log_full = false;
  std::optional<std::string> minor;  // only for "error"
};

using ExtraHeaders = std::vector<std::pair<std::string, std::string>>;

// The end, on the client clock, of the wait that a request serves (a run of failed status polls
// or log requests): an exchange still under way then is ended (network_errc::bound_passed), and
// no attempt starts, nor a retry gap reaches, past it. None: the request's own bounds alone.
using WaitBound = std::optional<ClientClock::time_point>;

// The deadline of each step of a request: `remote_timeout` seconds of the running calculation
// when it is set, else 60 seconds (also what fetching an earlier result or a log uses).
inline constexpr std::chrono::seconds kFetchTimeout{60};
std::chrono::milliseconds calculation_request_timeout();

// Every reply has a total bound, so no service (or anything posing as one) holds a caller
// longer by sending slowly. The create, status, details and cancel replies are a few hundred
// bytes: at most kShortReplyLimit, whole within the step deadline. The result and the log are
// whole within the step deadline plus the time their size needs at kLeastLongReplyRate: the
// result's at most what the uploaded model allows (expected_result_bytes), the log's (and a
// result fetched by its identifier, whose model the client does not know) kReplyBodyLimit.
inline constexpr std::uint64_t kShortReplyLimit = 1u << 20;
inline constexpr std::uint64_t kLeastLongReplyRate = 64u << 10;  // bytes per second
// What a result text of the uploaded model can hold: a line per column (the values), per row
// (the dual values) and per column again (the reduced costs), each a name the client wrote, a
// blank, a number of at most kWidestNumberBytes ("%.17g" at its widest:
// "-2.2250738585072014e-308") and a line end (CR LF at most); besides, the headings.
inline constexpr std::uint64_t kWidestNumberBytes = 24;
inline constexpr std::uint64_t kResultHeadingBytes = 4096;
struct ResultShape {
  std::uint64_t columns = 0;
  std::uint64_t rows = 0;
  std::uint64_t column_name_bytes = 0;  // of all the columns' written names
  std::uint64_t row_name_bytes = 0;
};
std::uint64_t expected_result_bytes(const ResultShape& shape);
// A result text longer than its model allows (no retry: the service would send it again).
struct ResultTooLarge : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// A refusal that asking again would only bring again: a log, result or details request (sent
// with the API key, which the status polls pass with: so not about the key) answered 401 or
// 403, so too a request sent without the key (a redirect's follow-up), an upload answered with
// a 4xx other than 408 and 429. Never retried; a status poll that meets it ends the wait at once.
struct RequestRefused : std::runtime_error {
  using std::runtime_error::runtime_error;
};
class HttpStatusError;
// How a refusal names itself: "Http result : N (REASON) from ADDRESS" ("Http result : 401",
// never the words of a wrong key), the reason when the reply's status line gave one, the
// address without its query and fragment (a pre-signed address's signature stays out of logs)
// as url_shown_without_query shows it.
std::string refusal_text(const HttpStatusError& refusal, const std::string& address);
// The whole-reply deadline of a reply of `bytes` at most, with the step deadline `timeout`.
std::chrono::milliseconds long_reply_deadline(std::chrono::milliseconds timeout, std::uint64_t bytes);

// The texts of the create failures that the client finds in the reply itself (each inside
// catalogue message 364).
inline constexpr const char* kMalformedCreateReply =
    "the service's reply to the create request is not a JSON object of the expected shape";
inline constexpr const char* kCreateReplyWithoutUid = "the service's reply to the create request holds no calc_uid";
inline constexpr const char* kCreateReplyWithoutUrl = "the service's reply to the create request holds no upload url";

// Sets "X-API-KEY" from X_API_KEY (an empty value is sent empty); std::logic_error
// "api_key_not_set" when the variable is not set.
void add_api_key_header(CloudRequest& request);

// One JSON object: the string, then the double, then the integer parameters (each group by
// name; a name in two groups keeps the later value); the bool parameters are not sent.
std::string parameters_to_json(const RemoteParameters& parameters);

// One create request; its reply body.
std::string post_calculation_request();
// Creates the calculation and fills the current calculation from the reply. Network errors
// are retried after 100 and 200 ms, an empty reply at once (3 attempts in all); HTTP errors
// and a missing key are not. A "calc_uid" that is not a valid identifier (calculation_uid.hpp)
// fails the create (message 364 with the reason) and is not kept.
void create_calculation();

// Every request for one calculation (polling, log, cancel) first checks its identifier
// (check_calc_uid: std::invalid_argument, nothing sent); an empty one is refused too.
// One polling request for base + uid + "/" + word; a 302 is followed once, to its "Location"
// (a path from the root on the same scheme, host and port: resolve_redirect), without the API
// key and with the same extra headers. Any other status than 2xx (a 302 of the redirect's
// target included) fails as an HTTP error; the target's 401 or 403, which cannot be about a
// key it was not sent, as RequestRefused naming the target; so does a 401 or 403 to any word but
// "status", naming the address (only a status poll tells a wrong key). The reply's bounds follow the word
// ("result": at most `result_bytes`, a longer one fails as ResultTooLarge, or kReplyBodyLimit
// when it is 0 for a model the client does not know; "log"; any other a short reply).
std::string get_calc_data(const std::string& uid, const std::string& word, const ExtraHeaders& extra,
                          std::chrono::milliseconds timeout, std::uint64_t result_bytes = 0,
                          const WaitBound& bound = {});
// The same with up to 3 attempts, 100 and 200 ms apart; the third failure is thrown on. An
// identifier that is not valid, a result larger than its model allows and a RequestRefused are
// not retried.
std::string get_calc_data_with_retries(const std::string& uid, const std::string& word, const ExtraHeaders& extra,
                                       std::chrono::milliseconds timeout, std::uint64_t result_bytes = 0,
                                       const WaitBound& bound = {});
// The log from byte `offset` − 1 on ("Range: bytes=N-"), or the whole log for offset 0: the
// range starts one byte early, so a reply with nothing new still holds that one byte.
std::string download_log(const std::string& uid, std::uint64_t offset, std::chrono::milliseconds timeout);
// The same, telling whether the reply is a range of the log (206, with its "Content-Range" as
// sent, empty when it had none) or, from a service that ignores ranges, the whole log (200),
// and whether the wait's `bound` ended it: its bytes are then what came of it, the failure
// that ended it in `cut_by`. Where the bytes belong in the log is the caller's to judge
// (LogFollower).
struct LogDownload {
  std::string bytes;
  bool partial = false;
  std::string content_range;
  std::exception_ptr cut_by;
};
LogDownload download_log_from(const std::string& uid, std::uint64_t offset, std::chrono::milliseconds timeout,
                              const WaitBound& bound = {});
// Announces the cancel (message 165) and sends PATCH base + uid of the current calculation,
// without a body; the reply is not used and failures go to the caller.
void cancel_calculation();

// The status reply: "status" one of "calculating", "queued", "done", "error"; "log_full" a
// boolean (false when absent or not one); "minor" required for "error", kept without control
// characters and on one line (one_line_service_text).
CalculationStatus parse_status(const std::string& reply);
// "word" or "word: minor".
std::string status_text(const CalculationStatus& status);
// The details reply: the six statistics (a number, null, or the texts "null", "nan",
// "infinity", "-infinity" in any letter case) and "solution_status_v2", all required.
void read_result_json(const std::string& details, RemoteCalculationResult& result);

}  // namespace velorium::nimbrova
