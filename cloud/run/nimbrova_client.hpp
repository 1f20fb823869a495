// One remote calculation, run on the caller's thread: create it at the service, upload the
// start values and the model, poll the status every 3 seconds while showing the calculation's
// log, and fetch the result and its details. Also the fetch of an earlier calculation's result.
//
// A client holds the process's remote-operation lock for its whole life, so a second remote
// operation (another thread, another model) waits. Its construction replaces the process-wide
// parameters and clears the current calculation.
#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "cloud/result/remote_calculation_result.hpp"
#include "cloud/run/client_clock.hpp"
#include "cloud/run/interrupt_cancel.hpp"
#include "cloud/service/remote_parameters.hpp"
#include "cloud/service/service_requests.hpp"
#include "cloud/upload/private_folder.hpp"
#include "cloud/upload/temporary_file.hpp"

namespace velorium::nimbrova {

// A run of failed requests of one kind (the status polls, the log requests) and its bound,
// `timeout_seconds` on the client clock from the start of the run's first request: a request
// still under way when the bound runs out is ended there, and none starts after it.
struct OutageTimer {
  std::chrono::steady_clock::time_point start{};
  bool running = false;
  int timeout_seconds = 0;
};
// The bound of a request that starts at `asked`: the run's, or outside a run its own, as it
// would be if the request began one.
std::chrono::steady_clock::time_point request_bound(const OutageTimer& timer,
                                                    std::chrono::steady_clock::time_point asked);
// True when a run is going on and its bound has passed.
bool is_timed_out(const OutageTimer& timer);

// The log is only shown: each of a solve's log requests, its quick attempts included, ends
// within this time of its start, whatever its run's bound. So a gateway that fails it slowly (a
// 504 after its read timeout, a request held without a reply, a body that drips) holds the next
// status poll, or a finished calculation's result, this long at most. What a request so ended
// brought is kept, and the next piece asked for from after it.
inline constexpr std::chrono::seconds kLogRequestBound{10};
// Tests only: puts `bound` in force for the log requests instead (zero: kLogRequestBound
// again) and returns the one before.
std::chrono::seconds exchange_log_request_bound_for_testing(std::chrono::seconds bound) noexcept;

// The outcome of a calculation cancelled at the service, also given when an interrupt ended
// the operation.
inline constexpr const char* kCancelledOutcome = "error: CANCELLED";
// The reason of a fetch that an interrupt ended.
inline constexpr const char* kInterruptedText = "the operation was interrupted";

// Logs a failure: the outcome words of the two key failures (168, 169), catalogue message 170
// and the text for any other. Gives the failure's text as a result keeps it (failure_text).
std::string report_cloud_error(const std::string& text, std::string& outcome);

class Client {
 public:
  // Takes over the files (any may be null) and the folder that holds them (may be null),
  // copies `parameters` into the process-wide set, clears the current calculation, sets the
  // client log's output from "log_to_console" (true when absent) and "log_file", and lets
  // NIMBROVA_TEST_SERVER_ADDRESS replace the calculations address (logged).
  // `model_gzip_member`: the model file's gzip member made while it was written; without it
  // the model file is compressed when it is uploaded. `interrupts`: the interrupt handling
  // installed when the operation began, under `operation_lock` (every operation makes its own
  // otherwise); it goes last, after the files, when the client goes. `operation_lock`: the
  // process's remote-operation lock when the caller took it already; else the client takes it.
  Client(std::unique_ptr<TemporaryFile> model_file, const RemoteParameters& parameters,
         std::unique_ptr<TemporaryFile> initial_solution_file, std::unique_ptr<PrivateFolder> folder = nullptr,
         std::unique_ptr<TemporaryFile> model_gzip_member = nullptr,
         std::unique_ptr<InterruptCancel> interrupts = nullptr,
         std::unique_lock<std::mutex> operation_lock = std::unique_lock<std::mutex>());
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  // The whole calculation. Never throws for the service, the network or the files: failures
  // are logged, and the result then is empty but for its outcome text; a failure to fetch the
  // result of a calculation that ended says so, with the identifier that fetches it later. A
  // result or details request answered 503 or 429 is asked again within remote_timeout,
  // after the reply's Retry-After. Interrupts and
  // termination requests meanwhile cancel the calculation or end the operation
  // (InterruptCancel); an operation so ended gives the outcome kCancelledOutcome. The signals
  // caught are handed on when the client goes, after its files.
  RemoteCalculationResult solve();
  // Creates the calculation and uploads the files; failures are only logged. An interrupt
  // before the create ends the operation; one after it cancels the calculation.
  void solve_async();
  // The result of an existing calculation (console output on, no log file). A failure is
  // logged, and the record then holds only its outcome word (for the key failures) and its
  // failure text: nothing read before it. An identifier that is not valid fails before any
  // request. An interrupt ends the fetch (the failure kInterruptedText).
  RemoteCalculationResult get_result(const std::string& uid);
  // The whole log of an existing calculation, in as many requests as its replies' ranges ask
  // for; std::exception when it cannot be had whole (a reply of another part of the log than
  // the one asked for, say), an interrupted fetch included (kInterruptedText).
  std::string get_log(const std::string& uid);
  // The uploaded model's size and the bytes of the names written, from which the result's
  // largest size, and so the bound of its reply, follows. Without it the result may take the
  // largest reply's time and size.
  void expect_result_of(const ResultShape& shape);
  // The identifier of the current calculation; empty when none was created.
  std::string get_calc_uid() const;

 private:
  // Creates the calculation and uploads the files; `interrupts` stops the uploads once a
  // cancel is asked for.
  void init_calculation(InterruptCancel& interrupts);
  RemoteCalculationResult wait_for_result();
  // The interrupt handling of this operation, made now when none was handed over.
  InterruptCancel& interrupts();

  std::unique_lock<std::mutex> operation_lock_;
  std::unique_ptr<InterruptCancel> interrupts_;  // before the folder and files: it goes after them
  std::unique_ptr<PrivateFolder> folder_;        // before the files: it goes after them
  std::unique_ptr<TemporaryFile> model_file_;
  std::unique_ptr<TemporaryFile> model_gzip_member_;
  std::unique_ptr<TemporaryFile> initial_solution_file_;
  std::optional<ResultShape> result_shape_;  // of the uploaded model
  std::string ended_uid_;  // the calculation whose result is being fetched: it ended "done"
};

}  // namespace velorium::nimbrova
