// A whole remote calculation run by the client against the local service: what its log shows
// for scripted status sequences, outages and a missing key (interrupts: interrupt_cancel_test).
#include "cloud/run/nimbrova_client.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "cloud/run/client_log.hpp"
#include "cloud/run/operation_interruption.hpp"
#include "cloud/service/calculation_state.hpp"
#include "cloud/service/service_requests.hpp"
#include "cloud/support/service_fixture.hpp"
#include "cloud/support/skipped_waits_clock.hpp"
#include "core/text/message_catalogue.hpp"

namespace velorium::nimbrova {
namespace {

namespace json = boost::json;
using namespace std::chrono_literals;

// A value of the result's solution, held by name or in the file's order.
double value_in(const SolutionData& solution, const std::string& name) {
  if (!solution.source) return solution.values.at(name);
  ensure_solution_index(*solution.source);
  return solution.source->values_by_name.at(name);
}

json::object status(const char* word, bool log_full) { return json::object{{"status", word}, {"log_full", log_full}}; }

class RemoteRunTest : public test::ServiceTest {
 protected:
  void SetUp() override {
    test::ServiceTest::SetUp();
    if (IsSkipped()) return;
    set_client_log_tap_for_testing([this](std::string_view text) {
      std::lock_guard lock(log_mutex_);
      log_ += text;
    });
  }
  // A client for the small model, as a model's remote solve makes it.
  std::unique_ptr<Client> client(int remote_timeout = 300) {
    RemoteParameters parameters;
    parameters.string_params["solver"] = "best";
    parameters.int_params["remote_timeout"] = remote_timeout;
    parameters.bool_params["log_to_console"] = false;
    files_.write("small.mps", test::kSmallMps);
    auto model = std::make_unique<TemporaryFile>("small.mps", "", files_.path().string(), true, false);
    return std::make_unique<Client>(std::move(model), parameters, nullptr);
  }
  // Scripts for the next calculation created.
  void script(json::array statuses, json::array pieces = {}) {
    service_->status_script(statuses);
    if (!pieces.empty()) service_->log_script(pieces);
  }
  // Installs `rule` and scripts the next calculation: `calculating` polls see it calculating,
  // every later one done with its whole log, one line. Clears the journal.
  void script_calculating_then_done(const json::object& rule, int calculating) {
    service_->faults({rule});
    service_->clear_journal();
    json::array statuses;
    for (int k = 0; k < calculating; ++k) statuses.push_back("calculating");
    for (int k = 0; k < 40; ++k) statuses.push_back(status("done", true));
    script(statuses, {"the whole log\n"});
  }
  // A solve in virtual time; none, and the test fails, when it still waits after 5 minutes.
  std::optional<RemoteCalculationResult> solve_within_minutes(int remote_timeout, const std::string& what) {
    const std::size_t mark = log().size();
    clock_->limit(std::chrono::minutes(5));
    try {
      return client(remote_timeout)->solve();
    } catch (const test::VirtualTimeExceeded&) {
      ADD_FAILURE() << what << ": still waiting after 5 minutes: " << log().substr(mark);
      return std::nullopt;
    }
  }
  std::string log() {
    std::lock_guard lock(log_mutex_);
    return log_;
  }
  // What the log shows from the first poll on.
  std::string polling_log() {
    const std::string text = log();
    const std::size_t start = text.find(get_message(167));
    return start == std::string::npos ? "<no first poll>" : text.substr(start);
  }
  void TearDown() override {
    if (service_) {
      service_->status_script({});
      service_->log_script({});
    }
    test::ServiceTest::TearDown();
  }
  test::ScratchDir files_;
  std::mutex log_mutex_;
  std::string log_;
};

TEST_F(RemoteRunTest, DoneWithTheWholeLogAtTheFirstPoll) {
  script({status("done", true)}, {"the whole log\n"});
  const RemoteCalculationResult result = client()->solve();
  EXPECT_EQ(polling_log(), std::string(get_message(167)) + "\n\n" + "the whole log\n");
  ASSERT_EQ(result.outcome_text, "done");
  ASSERT_EQ(result.statistics.count("objective"), 1u) << log();
  EXPECT_EQ(result.statistics.at("objective"), 11.0);
  EXPECT_EQ(value_in(result.solution, "x0"), 3.0);
  EXPECT_EQ(result.solution_status_word, "optimal");
  EXPECT_EQ(sent("result").size(), 1u);
  EXPECT_EQ(sent("details").size(), 1u);
}

TEST_F(RemoteRunTest, QueuedThenCalculatingThenDone) {
  script({"queued", "queued", "calculating", "calculating", status("done", false), status("done", true)},
         {"p1\n", "p2\n", "p3\n", "p4\n", "p5\n", "p6\n"});
  const RemoteCalculationResult result = client()->solve();
  EXPECT_EQ(polling_log(), std::string(get_message(167)) + " ." + "\n\n" + "p1\np2\np3\n" + "p4\n" + "p5\np6\n");
  EXPECT_EQ(result.outcome_text, "done");
  EXPECT_EQ(sent("status").size(), 6u);
  EXPECT_EQ(sent("result").size(), 1u);
}

// The calculation's log never starts on the waiting line: below it, after an empty line.
TEST_F(RemoteRunTest, CalculatingFromTheStartShowsTheLogBelowTheWaitingLine) {
  script({"calculating", "calculating", status("done", true)}, {"a\n", "b\n", "c\n"});
  client()->solve();
  EXPECT_EQ(polling_log(), std::string(get_message(167)) + "\n\n" + "a\nb\n" + "c\n");
}

TEST_F(RemoteRunTest, ALogThatGrowsByOneByteShowsThatByte) {
  script({"calculating", "calculating", "calculating", status("done", true)}, {"abc", "", "d", ""});
  client()->solve();
  EXPECT_EQ(polling_log(), std::string(get_message(167)) + "\n\n" + "abc" + "d" + "\n");  // the last line ended
  const json::array logs = sent("log");
  ASSERT_GE(logs.size(), 2u);
  EXPECT_EQ(test::journal_header(logs.at(1), "Range"), "bytes=2-");
}

TEST_F(RemoteRunTest, ALogThatIgnoresTheRangeShowsEachByteOnce) {
  service_->faults({json::object{{"endpoint", "log"}, {"action", "ignore_range"}}});
  script({"calculating", "calculating", "calculating", status("done", true)}, {"abc", "def", "", "ghi"});
  client()->solve();
  EXPECT_EQ(polling_log(), std::string(get_message(167)) + "\n\n" + "abcdef" + "ghi" + "\n");
  const json::array logs = sent("log");
  ASSERT_EQ(logs.size(), 3u);
  EXPECT_EQ(test::journal_header(logs.at(1), "Range"), "bytes=5-");  // asked for, and ignored
  EXPECT_EQ(logs.at(1).at("reply_status").to_number<int>(), 200);
}

// A log piece may end inside a character: its first bytes wait for the rest, so the log shows
// the character whole, never escaped as bytes that are not UTF-8.
TEST_F(RemoteRunTest, ACharacterSplitBetweenTwoLogPiecesIsShownWhole) {
  const auto whole_log = [](const char* base64, int attempt) {
    return json::object{{"endpoint", "log"}, {"action", "status"}, {"code", 200}, {"body_base64", base64},
                        {"attempts", {attempt}}};
  };
  // "ab" and the first byte of "ж", then the whole log "abжcd" (a service that ignores ranges).
  service_->faults({whole_log("YWLQ", 1), whole_log("YWLQtmNk", 2)});
  script({"calculating", "calculating", status("done", true)});
  client()->solve();
  EXPECT_EQ(polling_log(), std::string(get_message(167)) + "\n\n" + "ab" + "жcd" + "\n");
}

TEST_F(RemoteRunTest, TheResultIsTheRealReplyNeverAnInterimOneNorAnotherStatusesBody) {
  const auto rule = [](const char* endpoint, const char* action) {
    return json::object{{"endpoint", endpoint}, {"action", action}};
  };
  json::object moved = rule("result", "status");
  moved["code"] = 307;
  moved["body"] = "# Velorium Solution File Version 1.1\n\n# Objective Value 99\n# Columns 2\nx0 9\nx1 9\n";
  json::object hints = rule("result", "interim");
  hints["codes"] = json::array{100, 103};
  struct Case {
    const char* what;
    json::array faults;
    const char* failure;  // in the client log; "" for a result read whole
  };
  const Case cases[] = {
      {"interim replies before the result and the details", {hints, rule("details", "interim")}, ""},
      {"a 307 with a solution text", {moved}, "Http result : 307"},
      {"a redirect to a redirect", {rule("result", "redirect"), rule("storage_result", "redirect")},
       "Http result : 302"},
  };
  for (const Case& c : cases) {
    service_->faults(c.faults);
    const RemoteCalculationResult result = client()->solve();
    const std::string failure = c.failure;
    if (failure.empty()) {
      EXPECT_EQ(result.outcome_text, "done") << c.what;
      EXPECT_EQ(value_in(result.solution, "x0"), 3.0) << c.what;
      EXPECT_EQ(result.solution_status_word, "optimal") << c.what;
    } else {
      EXPECT_NE(log().find(std::string(get_message(170)) + failure), std::string::npos) << c.what << ": " << log();
      EXPECT_EQ(result.solution.source, nullptr) << c.what;
      EXPECT_TRUE(result.solution.values.empty()) << c.what;
      EXPECT_TRUE(result.statistics.empty()) << c.what;
    }
  }
}

TEST_F(RemoteRunTest, AnErrorShowsTheLastLogPieceAndTheReason) {
  json::object error{{"status", "error"}, {"minor", "TIME_PER_CALC_VIOLATED"}};
  script({"calculating", error}, {"x\n", "y\n"});
  const RemoteCalculationResult result = client()->solve();
  EXPECT_EQ(polling_log(), std::string(get_message(167)) + "\n\n" + "x\ny\n" + "error: TIME_PER_CALC_VIOLATED\n");
  EXPECT_EQ(result.outcome_text, "error: TIME_PER_CALC_VIOLATED");
  EXPECT_TRUE(result.solution.values.empty());
  EXPECT_EQ(result.solution.source, nullptr);
  EXPECT_TRUE(sent("result").empty());
}

// What the service sends reaches the console and the log file without the control characters
// a terminal acts on (escape sequences, bells, C1 controls); line feeds and tabs stay.
TEST_F(RemoteRunTest, ServiceTextsAreShownWithoutControlCharacters) {
  json::object error{{"status", "error"}, {"minor", "BAD\x1b[31mREASON\x07"}};
  script({"calculating", error}, {"one\x1b]0;title\x07\tend\r\n", "two\xc2\x9b""2J\x7f\n"});
  const RemoteCalculationResult result = client()->solve();
  EXPECT_EQ(polling_log(),
            std::string(get_message(167)) + "\n\n" + "one]0;title\tend\n" + "two2J\n" + "error: BAD[31mREASON\n");
  EXPECT_EQ(result.outcome_text, "error: BAD[31mREASON");
  const std::string text = log();
  EXPECT_EQ(text.find_first_of("\x1b\x07\x7f\r"), std::string::npos);
  EXPECT_EQ(text.find("\xc2\x9b"), std::string::npos);
  EXPECT_NE(text.find("UID: " + current_calc_uid() + "\n"), std::string::npos);
}

// A text the client shows within one line cannot start a line of its own: a line feed in a
// status's reason, or in a status word the client refuses, becomes a blank.
TEST_F(RemoteRunTest, ALineFeedInAOneLineServiceTextForgesNoLine) {
  json::object error{{"status", "error"}, {"minor", "X\nFAKE: solved OK"}};
  script({json::object{{"status", "weird\nFAKE: polled OK"}}, "calculating", error});
  const RemoteCalculationResult result = client()->solve();
  EXPECT_EQ(result.outcome_text, "error: X FAKE: solved OK");
  const std::string text = log();
  EXPECT_NE(text.find("\nerror: X FAKE: solved OK\n"), std::string::npos) << text;
  EXPECT_NE(text.find("unknown calculation status \"weird FAKE: polled OK\""), std::string::npos) << text;
  EXPECT_EQ(text.find("\nFAKE"), std::string::npos) << text;
}

// A reply that is no result text fails the solve as any reply the client cannot read: logged
// with its reason, which the record keeps; no solution, no statistics.
TEST_F(RemoteRunTest, AResultTextThatIsNoneFailsTheSolveWithItsReason) {
  script({status("done", true)});
  service_->faults({json::object{{"endpoint", "result"}, {"action", "empty"}}});
  const RemoteCalculationResult result = client()->solve();
  const std::string reason = "the calculation's result text is empty";
  // The calculation ended all the same: its result can be asked for again by its identifier.
  const std::string ended = "Расчет " + current_calc_uid() + " завершен, но его результат не получен";
  EXPECT_NE(log().find(get_message(170) + reason + "\n" + ended), std::string::npos) << log();
  EXPECT_EQ(result.outcome_text, "");
  EXPECT_TRUE(result.failure_text.starts_with(std::string(get_message(170)).substr(1) + reason + ". " + ended))
      << result.failure_text;
  EXPECT_TRUE(result.statistics.empty());
  EXPECT_EQ(result.solution.source, nullptr);
  EXPECT_TRUE(sent("details").empty());
}

// A back end restarting behind a load balancer answers the finished calculation's result
// with 503 or 429 for a moment: after the three quick attempts the client asks again within
// remote_timeout, after each reply's Retry-After (3 s without one). A failure then says the
// calculation ended and how to fetch its result later.
TEST_F(RemoteRunTest, AResultRefusedForAMomentIsAskedForAgainWithinTheTimeout) {
  const auto refusal = [](const char* endpoint, int code, const char* retry_after, json::array attempts) {
    json::object rule{{"endpoint", endpoint}, {"action", "status"}, {"code", code}};
    if (*retry_after) rule["retry_after"] = retry_after;
    if (!attempts.empty()) rule["attempts"] = std::move(attempts);
    return rule;
  };
  struct Case {
    const char* what;
    json::object rule;
    std::size_t results;                  // result requests sent
    std::chrono::milliseconds virtual_time;  // from the start of the solve: one poll (3 s), then the fetch
    const char* failure;                  // "" for a result read whole
  };
  const Case cases[] = {
      {"503 five times, Retry-After 2", refusal("result", 503, "2", {1, 2, 3, 4, 5}), 6, 3000ms + 300ms + 6000ms, ""},
      {"429 on the details four times, no Retry-After", refusal("details", 429, "", {1, 2, 3, 4}), 1,
       3000ms + 300ms + 6000ms, ""},
      {"503 throughout", refusal("result", 503, "2", {}), 8, 3000ms + 300ms + 10000ms,
       "Http result : 503 (still so after the wait's bound, remote_timeout 10 s)"},
      {"503 with a Retry-After beyond the timeout", refusal("result", 503, "600", {}), 3, 3000ms + 300ms,
       "Http result : 503 (Retry-After 600 s, beyond remote_timeout 10 s)"},
      {"500: no more than the quick attempts", refusal("result", 500, "1", {}), 3, 3000ms + 300ms,
       "Http result : 500"},
      // A date asks for the time until then: none once it has passed (the least gap, 1 s).
      {"503 with a Retry-After date passed", refusal("result", 503, "Sun, 06 Nov 1994 08:49:37 GMT", {1, 2, 3, 4}), 5,
       3000ms + 300ms + 2000ms, ""},
      {"503 with a Retry-After date far ahead", refusal("result", 503, "Fri, 31 Dec 9999 23:59:59 GMT", {}), 3,
       3000ms + 300ms, "Http result : 503 (Retry-After "},
  };
  for (const Case& c : cases) {
    service_->faults({c.rule});
    service_->clear_journal();
    script({status("done", true)});
    const auto start = clock_->now();
    const std::size_t mark = log().size();
    const RemoteCalculationResult result = client(10)->solve();
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::milliseconds>(clock_->now() - start), c.virtual_time) << c.what;
    EXPECT_EQ(sent("result").size(), c.results) << c.what;
    // The client log says that the request is repeated only when one is (after the 3 quick attempts).
    const bool repeated = c.rule.at("endpoint") == "details" ? sent("details").size() > 3 : c.results > 3;
    EXPECT_EQ(log().substr(mark).find("Запрос повторяется до ") != std::string::npos, repeated) << c.what;
    const std::string failure = c.failure;
    if (failure.empty()) {
      EXPECT_EQ(result.failure_text, "") << c.what;
      EXPECT_EQ(value_in(result.solution, "x0"), 3.0) << c.what;
      EXPECT_EQ(result.statistics.at("objective"), 11.0) << c.what;
      continue;
    }
    const std::string uid = current_calc_uid();
    EXPECT_TRUE(result.failure_text.starts_with(std::string(get_message(170)).substr(1) + failure)) << result.failure_text;
    for (const std::string& part : {"Расчет " + uid + " завершен", "CreateSolveResult(\"" + uid + "\", name_map)",
                                    "SolveResult(\"" + uid + "\", name_map)"}) {
      EXPECT_NE(result.failure_text.find(part), std::string::npos) << c.what << ": " << result.failure_text;
      EXPECT_NE(log().find(part), std::string::npos) << c.what;
    }
    EXPECT_TRUE(result.solution.values.empty()) << c.what;
  }
}

// The fetch of an earlier result waits out a busy service the same way, within 60 s.
TEST_F(RemoteRunTest, AFetchedResultRefusedForAMomentIsAskedForAgain) {
  script({status("done", true)});
  client()->solve();
  const std::string uid = current_calc_uid();
  service_->faults({json::object{
      {"endpoint", "result"}, {"action", "status"}, {"code", 503}, {"retry_after", "20"}, {"attempts", {1, 2, 3, 4}}}});
  const auto start = clock_->now();
  const RemoteCalculationResult result = client()->get_result(uid);
  EXPECT_EQ(std::chrono::duration_cast<std::chrono::milliseconds>(clock_->now() - start), 300ms + 40000ms);
  EXPECT_EQ(result.failure_text, "") << log();
  EXPECT_EQ(value_in(result.solution, "x0"), 3.0);
  EXPECT_NE(log().find("Сервис пока не отдает результат завершенного расчета: Http result : 503. "), std::string::npos)
      << log();
}

TEST_F(RemoteRunTest, AnOutageLongerThanTheTimeoutEndsTheSolve) {
  service_->faults({json::object{{"endpoint", "status"}, {"action", "drop"}}});
  const auto start = clock_->now();
  const RemoteCalculationResult result = client(10)->solve();
  const std::string text = log();
  EXPECT_TRUE(text.ends_with(std::string(get_message(166)) + get_message(178))) << text;
  EXPECT_EQ(result.outcome_text, "");
  EXPECT_EQ(text.find(get_message(167)), std::string::npos);
  // Each poll fails after 3 attempts; the run of failures counts from the start of the first
  // (3 s of virtual time), and the fourth, begun at 12.9 s, makes one attempt before the run's
  // bound, 13 s, where it ends. The client's retry gaps (its sleeps longer than the slices of
  // the poll's wait) show its attempts: two in each of the first three polls, one after the
  // fourth's only attempt, ended at the bound.
  std::vector<std::chrono::milliseconds> gaps;
  for (const auto slept : clock_->sleeps()) {
    if (slept > kInterruptionSlice) gaps.push_back(slept);
  }
  EXPECT_EQ(gaps, (std::vector<std::chrono::milliseconds>{100ms, 200ms, 100ms, 200ms, 100ms, 200ms, 100ms}));
  EXPECT_EQ(clock_->now() - start, 13000ms);
  // The service saw the first nine, each begun 3 s or more of real time before the bound; the
  // tenth has 100 ms of it, which a loaded machine may spend before the request is out.
  EXPECT_GE(sent("status").size(), 9u);
  EXPECT_LE(sent("status").size(), 10u);
  // The first failed poll says why and until when the client keeps trying; the others add nothing.
  const std::string failed = "Опрос состояния расчета не удался: ";
  const std::size_t first = text.find(failed);
  ASSERT_NE(first, std::string::npos) << text;
  EXPECT_EQ(text.find(failed, first + 1), std::string::npos) << text;
  const std::size_t line_end = text.find('\n', first);
  EXPECT_TRUE(std::regex_match(text.substr(first, line_end - first),
                               std::regex(failed + ".+\\. Опрос продолжается до \\d\\d:\\d\\d:\\d\\d "
                                                   "\\(remote_timeout 10 с\\)\\.")))
      << text;
}

// Each run of failures (three polls of three attempts, from 3 s to 9.9 s and from 15.9 s to
// 22.8 s of virtual time) ends with the poll 9.9 s after its first began, within remote_timeout
// 14 s: the 4.1 s left is real time for that poll's exchange, seconds of slack for a loaded
// machine (with 100 ms it sometimes ran out). The failures span 19.8 s, more than the bound:
// the second run counts from its own start.
TEST_F(RemoteRunTest, AnOutageThatRecoversInTimeDoesNotEndTheSolve) {
  json::array failing;
  for (int attempt : {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19}) failing.push_back(attempt);
  service_->faults({json::object{{"endpoint", "status"}, {"action", "drop"}, {"attempts", failing}}});
  script({"calculating", status("done", true)});
  const RemoteCalculationResult result = client(14)->solve();
  ASSERT_EQ(result.outcome_text, "done") << log();
  EXPECT_EQ(log().find(get_message(166)), std::string::npos);
  // Each of the two runs of failures is told once, and so is each recovery.
  const auto count = [&](const std::string& part) {
    int found = 0;
    for (std::size_t at = log().find(part); at != std::string::npos; at = log().find(part, at + 1)) ++found;
    return found;
  };
  EXPECT_EQ(count("Опрос состояния расчета не удался: "), 2) << log();
  EXPECT_EQ(count("\nОпрос состояния расчета снова успешен.\n"), 2) << log();
  ASSERT_EQ(result.statistics.count("objective"), 1u) << log();
  EXPECT_EQ(result.statistics.at("objective"), 11.0);
}

// A wait that ends while the log holds a line not yet ended (the polls failing past
// remote_timeout, a poll refused) still shows that line as far as it came, before the line
// that tells why the wait ended: those bytes arrived.
TEST_F(RemoteRunTest, AWaitEndedBeforeTheLogShowsTheLineItHeldUnended) {
  struct Case {
    const char* what;
    json::object fault;  // for the status polls from the third on
    std::string then;    // what the log says next
  };
  json::array third_on;
  for (int attempt = 3; attempt <= 40; ++attempt) third_on.push_back(attempt);
  const Case cases[] = {
      {"polls failing past remote_timeout",
       {{"endpoint", "status"}, {"action", "drop"}, {"attempts", third_on}},
       get_message(166)},
      {"a refused poll (redirected, and the redirect asked without the key)",
       {{"endpoint", "status"}, {"action", "redirect"}, {"location", "{target}?moved=1"}, {"attempts", {3}}},
       get_message(170)},
  };
  for (const Case& c : cases) {
    service_->faults({c.fault});
    json::array statuses;
    for (int k = 0; k < 3; ++k) statuses.push_back("calculating");
    script(statuses, {"line one\npart of line two"});
    const std::size_t mark = log().size();
    const RemoteCalculationResult result = client(10)->solve();
    EXPECT_NE(result.outcome_text, "done") << c.what;
    const std::string text = log().substr(mark);
    EXPECT_NE(text.find("\n\nline one\n"), std::string::npos) << c.what << ": " << text;
    const std::string held = "\npart of line two\n";
    const std::size_t at = text.find(held);
    ASSERT_NE(at, std::string::npos) << c.what << ": " << text;
    EXPECT_TRUE(text.substr(at + held.size()).starts_with(c.then)) << c.what << ": " << text;
  }
}

// A log request that fails in every cycle (a gateway's rate limit answering the log request
// right after the status one, a gateway refusing the log address alone, the service's own 503)
// never holds the wait: the status polls that pass keep the solve going, the log, which is only
// shown, is given up after remote_timeout of failures while the calculation runs (at once when
// refused, and once it ended after one request for the last piece) and the result is fetched.
// The lines name the log request and its status, never the status poll or the key.
TEST_F(RemoteRunTest, ALogRequestThatKeepsFailingIsGivenUpAndTheResultFetched) {
  const auto log_refusal = [](int code, json::array attempts) {
    json::object rule{{"endpoint", "log"}, {"action", "status"}, {"code", code}};
    if (!attempts.empty()) rule["attempts"] = std::move(attempts);
    return rule;
  };
  json::array first_of_each_pair;  // a redirect's follow-up is the next request to the endpoint
  for (int attempt = 1; attempt < 400; attempt += 2) first_of_each_pair.push_back(attempt);
  const json::object moved{{"endpoint", "log"}, {"action", "redirect"}, {"location", "{target}?moved=1"},
                           {"attempts", first_of_each_pair}};
  struct Case {
    const char* what;
    json::object rule;
    int calculating;       // polls that see it calculating, before every later one sees it done
    const char* failed;    // the line of the first failure, or ""
    std::vector<std::string> given_up;  // parts of the line that gives the log up; none: it is not
    std::chrono::milliseconds least;
    std::chrono::milliseconds most;  // virtual time of the solve
    int remote_timeout = 20;
  };
  const std::string outage_too_long = "Лог расчета больше не запрашивается: его запросы не удаются дольше remote_timeout ";
  const std::string without_log = ". Ожидание расчета продолжается без лога";
  const Case cases[] = {
      // The first poll asks for no log. From the second, at 6 s, every 3.3 s (a poll and a
      // failed log request): the seventh, at 25.8 s, is ended at the bound, 26 s, 20 s after
      // the first log request began; at the next poll, 29 s, the calculation is done. The line
      // names the seventh's last failure, whose attempt began 100 ms of real time before the
      // bound: the service's 503, or on a loaded machine that bound (the next case names it).
      {"503 on every log request while it calculates", log_refusal(503, {}), 8,
       "Запрос лога расчета не удался: Http result : 503. ", {outage_too_long + "20 с (", ")" + without_log},
       29000ms, 29000ms},
      // At remote_timeout 23 the bound, 29 s, falls after the seventh request's last attempt
      // (26.1 s: 2.9 s of real time before it), and the next poll, at 29.1 s, gives the log up
      // without a request; at the one after, 32.1 s, the calculation is done.
      {"503 on every log request while it calculates, the bound between two requests", log_refusal(503, {}), 9,
       "Запрос лога расчета не удался: Http result : 503. ",
       {outage_too_long + "23 с (Http result : 503)" + without_log}, 32100ms, 32100ms, 23},
      {"503 on every log request, the calculation ended", log_refusal(503, {}), 2,
       "Запрос лога расчета не удался: Http result : 503. ",
       {"Лог расчета больше не запрашивается: запрос его последней части не удался (Http result : 503). "
        "Расчет завершен"},
       9600ms, 9600ms},
      {"403 on the log address alone", log_refusal(403, {}), 1, "",
       {"Лог расчета больше не запрашивается: Http result : 403 (Forbidden) from https://127.0.0.1:"}, 6000ms, 6000ms},
      {"the log redirected to an address that refuses it", moved, 1, "",
       {"Лог расчета больше не запрашивается: the redirected request was refused: Http result : 401 (Unauthorized) "
        "from https://127.0.0.1:"},
       6000ms, 7000ms},
      {"503 for one cycle, then the log", log_refusal(503, {1, 2, 3}), 2,
       "Запрос лога расчета не удался: Http result : 503. ", {}, 9000ms, 10000ms},
  };
  for (const Case& c : cases) {
    script_calculating_then_done(c.rule, c.calculating);
    const std::size_t mark = log().size();
    const auto start = clock_->now();
    const std::optional<RemoteCalculationResult> solved = solve_within_minutes(c.remote_timeout, c.what);
    if (!solved) continue;
    const RemoteCalculationResult& result = *solved;
    const auto waited = clock_->now() - start;
    const std::string text = log().substr(mark);
    EXPECT_EQ(result.outcome_text, "done") << c.what << ": " << text;
    EXPECT_EQ(result.failure_text, "") << c.what;
    ASSERT_EQ(result.statistics.count("objective"), 1u) << c.what << ": " << text;
    EXPECT_EQ(value_in(result.solution, "x0"), 3.0) << c.what;
    EXPECT_GE(waited, c.least) << c.what;
    EXPECT_LE(waited, c.most) << c.what;
    if (*c.failed) EXPECT_NE(text.find("\n" + std::string(c.failed)), std::string::npos) << c.what << ": " << text;
    if (!c.given_up.empty()) {
      const std::size_t line = text.find("\n" + c.given_up.front());
      EXPECT_NE(line, std::string::npos) << c.what << ": " << text;
      const std::string line_text =
          line == std::string::npos ? "" : text.substr(line, text.find('\n', line + 1) - line);
      for (const std::string& part : c.given_up) {
        EXPECT_NE(line_text.find(part), std::string::npos) << c.what << ": " << line_text;
      }
      EXPECT_NE(text.find("лог можно получить позже по идентификатору " + current_calc_uid()), std::string::npos)
          << c.what;
    } else {
      EXPECT_EQ(text.find("Лог расчета больше не запрашивается"), std::string::npos) << c.what << ": " << text;
      EXPECT_NE(text.find("\nЗапрос лога расчета снова успешен.\n\nthe whole log\n"), std::string::npos)
          << c.what << ": " << text;
    }
    EXPECT_EQ(text.find("Опрос состояния расчета"), std::string::npos) << c.what << ": " << text;
    EXPECT_EQ(text.find("invalid_api_key"), std::string::npos) << c.what << ": " << text;
    EXPECT_EQ(text.find(get_message(168)), std::string::npos) << c.what;
  }
}

// Once a status poll says the calculation ended, its result never waits on its log: the last
// piece gets one request (with its quick attempts), and when that fails the log is given up at
// once, saying how to fetch it later. A gateway's rate limit answering every log request 503
// (or 429 with a Retry-After of more than a day), at remote_timeout 60: the solve ends with the
// result well within 20 s, instead of after remote_timeout of log failures.
TEST_F(RemoteRunTest, AFinishedCalculationsResultNeverWaitsOnItsLog) {
  json::object busy{{"endpoint", "log"}, {"action", "status"}, {"code", 503}};
  json::object limited{{"endpoint", "log"}, {"action", "status"}, {"code", 429}, {"retry_after", "100000"}};
  for (const json::object& rule : {busy, limited}) {
    // The first poll asks for no log; each later one that sees it calculating, one request.
    for (const auto [calculating, logs] : {std::pair{0, 3u}, std::pair{2, 6u}}) {
      const std::string what = "log answered " + std::to_string(rule.at("code").to_number<int>()) + ", " +
                               std::to_string(calculating) + " calculating";
      script_calculating_then_done(rule, calculating);
      const std::size_t mark = log().size();
      const auto start = clock_->now();
      const std::optional<RemoteCalculationResult> solved = solve_within_minutes(60, what);
      if (!solved) continue;
      const RemoteCalculationResult& result = *solved;
      EXPECT_LE(clock_->now() - start, 20s) << what;
      EXPECT_EQ(result.failure_text, "") << what;
      ASSERT_EQ(result.statistics.count("objective"), 1u) << what << ": " << log().substr(mark);
      EXPECT_EQ(result.statistics.at("objective"), 11.0) << what;
      EXPECT_EQ(value_in(result.solution, "x0"), 3.0) << what;
      EXPECT_EQ(sent("log").size(), logs) << what;  // 3 attempts each
      EXPECT_EQ(sent("result").size(), 1u) << what;
      const std::string text = log().substr(mark);
      const std::string code = std::to_string(rule.at("code").to_number<int>());
      EXPECT_NE(text.find("\nЛог расчета больше не запрашивается: запрос его последней части не удался (Http result : " +
                          code + "). Расчет завершен; лог можно получить позже по идентификатору " + current_calc_uid() +
                          " (GetRemoteSolveLog, в Python get_remote_solve_log).\n"),
                std::string::npos)
          << what << ": " << text;
    }
  }
}

// A log or status request still under way when the bound of its wait runs out is ended there:
// the bound counts from the start of the first request of the run that failed, so a reply that
// never comes, or comes a byte at a time, costs remote_timeout once, not its three attempts'
// worth in every cycle. The log is then given up and the result fetched; a status poll ends
// the solve (message 166). Real time: the exchanges wait on the steady clock.
TEST_F(RemoteRunTest, ARequestThatNeverEndsIsEndedWhereTheBoundOfItsWaitRunsOut) {
  clock_.reset();
  struct Case {
    const char* what;
    json::object rule;
    int calculating;  // polls that see it calculating before it is done
    bool solved;
  };
  const Case cases[] = {
      {"a log request held without a reply", {{"endpoint", "log"}, {"action", "hold"}}, 1, true},
      {"a log body dripping a byte every 2 s", {{"endpoint", "log"}, {"action", "drip"}, {"every", 2}}, 0, true},
      {"a chunked log reply whose last chunk never comes", {{"endpoint", "log"}, {"action", "unfinished_chunked"}}, 0,
       true},
      {"a status poll held without a reply", {{"endpoint", "status"}, {"action", "hold"}}, 0, false},
  };
  for (const Case& c : cases) {
    script_calculating_then_done(c.rule, c.calculating);
    const std::size_t mark = log().size();
    const auto start = std::chrono::steady_clock::now();
    const RemoteCalculationResult result = client(10)->solve();
    const auto waited = std::chrono::steady_clock::now() - start;
    const std::string text = log().substr(mark);
    // The first poll comes after 3 s; the request that never ends is ended 10 s after it began.
    EXPECT_GE(waited, 13s) << c.what;
    EXPECT_LE(waited, 25s) << c.what;
    if (c.solved) {
      EXPECT_EQ(result.failure_text, "") << c.what << ": " << text;
      ASSERT_EQ(result.statistics.count("objective"), 1u) << c.what << ": " << text;
      EXPECT_EQ(result.statistics.at("objective"), 11.0) << c.what;
      EXPECT_EQ(value_in(result.solution, "x0"), 3.0) << c.what;
      EXPECT_EQ(sent("log").size(), 1u) << c.what;
      EXPECT_NE(text.find("\nЛог расчета больше не запрашивается: "), std::string::npos) << c.what << ": " << text;
    } else {
      EXPECT_TRUE(text.ends_with(std::string(get_message(166)) + get_message(178))) << c.what << ": " << text;
      EXPECT_NE(result.failure_text.find("ended: the bound of the wait it serves ran out"), std::string::npos)
          << result.failure_text;
      EXPECT_EQ(sent("status").size(), 1u) << c.what;
    }
  }
}

// However slowly a gateway fails the log's requests (a 504 after its read timeout of 15 or 60 s,
// a request held without a reply, a body that drips), each log request ends within 10 s: no
// status poll waits long on the log request before it, and a finished calculation's result
// comes within 20 s of the poll that saw it end. At the default remote_timeout a calculation
// done at the fourth poll (about 30 s in) has its right numbers within a minute, not after
// minutes of log attempts. Real exchanges, the waits between them skipped.
TEST_F(RemoteRunTest, ALogThatFailsSlowlyNeverHoldsThePollsNorTheResult) {
  clock_.reset();
  test::SkippedWaitsClock clock;
  const auto log_fault = [](json::object rule) {
    rule["endpoint"] = "log";
    return rule;
  };
  struct Case {
    const char* what;
    json::object rule;
    int calculating;  // polls that see it calculating before it is done; the first asks for no log
    bool slow;        // every log request is ended at its bound (one attempt), none fails at once
    const char* given_up = "запрос его последней части не удался (";  // why the log is given up
  };
  const Case cases[] = {
      {"503 at once", log_fault({{"action", "status"}, {"code", 503}}), 3, false},
      {"504 after 15 s", log_fault({{"action", "status"}, {"code", 504}, {"delay", 15}}), 3, true},
      {"held without a reply", log_fault({{"action", "hold"}}), 2, true},
      {"504 after 60 s, the calculation ended", log_fault({{"action", "status"}, {"code", 504}, {"delay", 60}}), 0,
       true},
      // What the drip brought in the 10 s is shown all the same.
      {"a body dripping a byte every 2 s, the calculation ended", log_fault({{"action", "drip"}, {"every", 2}}), 0,
       true, "его последняя часть пришла не целиком ("},
  };
  const auto at = [](const json::value& entry) { return entry.as_object().at("time").to_number<double>(); };
  for (const Case& c : cases) {
    script_calculating_then_done(c.rule, c.calculating);
    const std::size_t mark = log().size();
    const auto start = clock.now();
    clock.limit(5min);
    std::optional<RemoteCalculationResult> solved;
    try {
      solved = client()->solve();
    } catch (const test::VirtualTimeExceeded&) {
      ADD_FAILURE() << c.what << ": still waiting after 5 minutes: " << log().substr(mark);
      continue;
    }
    const auto took = clock.now() - start;
    const std::string text = log().substr(mark);
    EXPECT_EQ(solved->failure_text, "") << c.what << ": " << text;
    ASSERT_EQ(solved->statistics.count("objective"), 1u) << c.what << ": " << text;
    EXPECT_EQ(solved->statistics.at("objective"), 11.0) << c.what;
    EXPECT_EQ(value_in(solved->solution, "x0"), 3.0) << c.what;
    EXPECT_LE(took, 60s) << c.what;
    // On the service's clock: the gaps between polls, and from the last poll to the details.
    const json::array polls = sent("status");
    const json::array details = sent("details");
    ASSERT_EQ(polls.size(), static_cast<std::size_t>(c.calculating + 1)) << c.what;
    ASSERT_EQ(details.size(), 1u) << c.what;
    for (std::size_t k = 1; k < polls.size(); ++k) EXPECT_LE(at(polls[k]) - at(polls[k - 1]), 13.0) << c.what;
    EXPECT_LE(at(details[0]) - at(polls.back()), 20.0) << c.what;
    // A log request in each cycle but the first, and one for the last piece.
    const std::size_t requests = static_cast<std::size_t>(std::max(c.calculating - 1, 0)) + 1;
    EXPECT_EQ(sent("log").size(), c.slow ? requests : 3 * requests) << c.what;
    EXPECT_NE(text.find(std::string("\nЛог расчета больше не запрашивается: ") + c.given_up), std::string::npos)
        << c.what << ": " << text;
    if (c.slow) {
      EXPECT_NE(text.find("ended: the bound of the wait it serves ran out"), std::string::npos) << c.what << ": " << text;
      EXPECT_NE(text.find(" (запрос лога ограничен 10 с)"), std::string::npos) << c.what << ": " << text;
    }
    EXPECT_EQ(text.find("Опрос состояния расчета"), std::string::npos) << c.what << ": " << text;
  }
}

// Line `number` of a calculation's log, of about `bytes` bytes: letters of two bytes, so that a
// cut falls inside a character as well as inside a line.
std::string numbered_line(int number, int bytes) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%06d", number);
  std::string line = std::string("строка ") + digits + ": ";
  while (line.size() + 2 < static_cast<std::size_t>(bytes)) line += "ж";
  return line + '\n';
}

// Lines `first` to `first + count - 1` of a calculation's log, 80 bytes each.
std::string numbered_lines(int first, int count) {
  std::string lines;
  for (int k = first; k < first + count; ++k) lines += numbered_line(k, 80);
  return lines;
}

// The log's lines a text shows, in order, without their line ends (the client's own lines are
// left out).
std::vector<std::string> log_lines_in(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string line = text.substr(start, end - start);
    if (line.find("строка ") != std::string::npos) lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// How `shown` differs from `expected`, in a line ("" when it does not): their counts and the
// first line where they part.
std::string difference(const std::vector<std::string>& shown, const std::vector<std::string>& expected) {
  if (shown == expected) return "";
  const auto parted = std::mismatch(shown.begin(), shown.end(), expected.begin(), expected.end());
  return std::to_string(shown.size()) + " lines shown of " + std::to_string(expected.size()) + "; line " +
         std::to_string(parted.first - shown.begin() + 1) + " shown: " +
         (parted.first == shown.end() ? "none" : *parted.first) + ", expected: " +
         (parted.second == expected.end() ? "none" : *parted.second);
}

// The log request bound in force for a scope.
class ScopedLogRequestBound {
 public:
  explicit ScopedLogRequestBound(std::chrono::seconds bound) : before_(exchange_log_request_bound_for_testing(bound)) {}
  ~ScopedLogRequestBound() { exchange_log_request_bound_for_testing(before_); }

 private:
  std::chrono::seconds before_;
};

// A gateway that serves the log at a set rate, a request of the log at a time: each log request
// ends at its bound, and what it brought is kept, the next piece asked for from after it. So
// the log is shown whole, each line once and in order, wherever the link carries more than the
// log gains: a first piece larger than a request brings, a burst, a backlog after the log route
// failed for a while, a line longer than a request brings (shown once it is whole, though a
// status poll and a log request fail between its parts), and a 206 of another range than the
// one asked for (the whole log), placed by its Content-Range. Where it cannot (more log than the
// link brings before the calculation ends; a gateway that ignores the range, whose replies its
// bound ends at about the same byte each time; a 206 that starts after what is held, whose
// byte asked for again is another, or that has no Content-Range), the lines that came are
// shown, each whole (the one the log was given up inside aside, directly before the line that
// gives the log up), and that line names why and the identifier. The result is never held
// longer than a log request's bound. Real exchanges at a bound of 2 s, the waits between them
// skipped.
TEST_F(RemoteRunTest, ALogRequestEndedAtItsBoundKeepsWhatItBrought) {
  clock_.reset();
  test::SkippedWaitsClock clock;
  const ScopedLogRequestBound bound(2s);
  constexpr int kRate = 16 << 10;  // bytes a second: about 400 lines in a request, of 80 bytes each
  struct Case {
    const char* what;
    std::vector<int> lines_added;  // at each poll, from the first
    json::array faults;            // before the rate
    json::object range;            // how the route served at the rate answers the log's "Range"
    int calculating;               // polls that see it calculating before it is done
    std::vector<std::string> given_up;  // parts of the line that gives the log up; none: shown whole
    int long_line_bytes = 0;            // when not 0, the third piece ends with a line this long
  };
  const auto failing = [](const char* endpoint, json::array attempts) {
    return json::object{{"endpoint", endpoint}, {"action", "status"}, {"code", 503}, {"attempts", std::move(attempts)}};
  };
  const std::string last_piece_failed = "запрос его последней части не удался (";
  const Case cases[] = {
      {"a first piece of 600 lines", {600, 1, 1, 1, 1, 1, 1, 1}, {}, {}, 8, {}},
      {"a burst of 600 lines at the third poll", {1, 1, 600, 1, 1, 1, 1, 1, 1, 1}, {}, {}, 10, {}},
      {"a backlog of 600 lines after the log route failed", {200, 200, 200, 1, 1, 1, 1, 1, 1, 1},
       {failing("log", {1, 2, 3, 4, 5, 6})}, {}, 10, {}},
      {"more log than the link brings before the calculation ends", {1500}, {}, {}, 2,
       {"его последняя часть пришла не целиком (", "(запрос лога ограничен 2 с)). Расчет завершен"}},
      // The line comes with the third poll, whose log request brings its first part; the
      // fourth's log request fails (three attempts), and so does the fifth poll.
      {"a line of 50 KB, a failed log request and a failed poll between its parts", {10, 10, 0, 1, 1, 1, 1, 1},
       {failing("log", {3, 4, 5}), failing("status", {5, 6, 7})}, {}, 8, {}, 50000},
      {"a 206 of the whole log", {10, 10, 10, 10, 10}, {}, {{"shift", -1000000000}}, 5, {}},
      {"a gateway that ignores the range, its replies ended at about the same byte", {600, 1, 1, 1}, {},
       {{"ignore", true}}, 4, {"(запрос лога ограничен 2 с)). Расчет завершен"}},
      {"a 206 that starts 100 bytes after the byte asked for", {20, 20, 20, 20}, {}, {{"shift", 100}}, 4,
       {last_piece_failed + "the log's reply starts at byte "}},
      {"a 206 whose byte asked for again is another", {20, 20, 20, 20}, {}, {{"first_byte", "#"}}, 4,
       {last_piece_failed + "the log's reply holds another byte at byte "}},
      {"a 206 without Content-Range", {20, 20, 20, 20}, {}, {{"content_range", false}}, 4,
       {last_piece_failed + "the log's reply 206 has no Content-Range"}},
  };
  const auto at = [](const json::value& entry) { return entry.as_object().at("time").to_number<double>(); };
  for (const Case& c : cases) {
    json::array faults = c.faults;
    json::object served_at_rate{{"endpoint", "log"}, {"action", "padded"}, {"size", 0}, {"rate", kRate}};
    if (!c.range.empty()) served_at_rate["range"] = c.range;
    faults.push_back(served_at_rate);
    service_->faults(faults);
    service_->clear_journal();
    json::array statuses;
    for (int k = 0; k < c.calculating; ++k) statuses.push_back("calculating");
    for (int k = 0; k < 5; ++k) statuses.push_back(status("done", true));
    json::array pieces;
    std::string whole_log;
    int lines = 0;
    for (std::size_t k = 0; k < c.lines_added.size(); ++k) {
      std::string piece = numbered_lines(lines + 1, c.lines_added[k]);
      lines += c.lines_added[k];
      if (k == 2 && c.long_line_bytes > 0) piece += numbered_line(++lines, c.long_line_bytes);
      pieces.push_back(json::string(piece));
      whole_log += piece;
    }
    script(statuses, pieces);
    const std::size_t mark = log().size();
    clock.limit(5min);
    std::optional<RemoteCalculationResult> solved;
    try {
      solved = client()->solve();
    } catch (const test::VirtualTimeExceeded&) {
      ADD_FAILURE() << c.what << ": still waiting after 5 minutes";
      continue;
    }
    const std::string text = log().substr(mark);
    EXPECT_EQ(solved->failure_text, "") << c.what;
    ASSERT_EQ(solved->statistics.count("objective"), 1u) << c.what;
    EXPECT_EQ(solved->statistics.at("objective"), 11.0) << c.what;
    const std::vector<std::string> expected = log_lines_in(whole_log);
    const std::vector<std::string> shown = log_lines_in(text);
    const std::string given_up = "\nЛог расчета больше не запрашивается: ";
    if (c.given_up.empty()) {
      EXPECT_EQ(difference(shown, expected), "") << c.what;  // each line once, whole, in order
      EXPECT_EQ(text.find(given_up), std::string::npos) << c.what;
      // Each log request ended by its bound brought some of the log: none is counted as failed.
      EXPECT_EQ(text.find("Запрос лога расчета не удался: reading"), std::string::npos) << c.what;
    } else {
      // The lines that came: the log's first ones, each once, whole, in order; the line the
      // log was given up inside only just before the line that says so.
      ASSERT_GT(shown.size(), 1u) << c.what;
      ASSERT_LT(shown.size(), expected.size()) << c.what;
      EXPECT_TRUE(std::equal(shown.begin(), shown.end() - 1, expected.begin())) << c.what;
      if (shown.back() != expected[shown.size() - 1]) {
        EXPECT_TRUE(expected[shown.size() - 1].starts_with(shown.back())) << c.what;
        EXPECT_NE(text.find(shown.back() + given_up), std::string::npos) << c.what;
      }
      const std::size_t line = text.find(given_up);
      ASSERT_NE(line, std::string::npos) << c.what << ": " << text.substr(text.size() - std::min<std::size_t>(text.size(), 600));
      const std::string line_text = text.substr(line, text.find('\n', line + 1) - line);
      for (const std::string& part : c.given_up) EXPECT_NE(line_text.find(part), std::string::npos) << c.what << ": " << line_text;
      EXPECT_NE(line_text.find("лог можно получить позже по идентификатору " + current_calc_uid()), std::string::npos)
          << c.what;
    }
    // The failures the faults make are told (between the long line's parts, where it has them).
    for (const json::value& fault : c.faults) {
      const bool log_request = fault.as_object().at("endpoint") == "log";
      EXPECT_NE(text.find(log_request ? "\nЗапрос лога расчета не удался: Http result : 503. "
                                      : "\nОпрос состояния расчета не удался: "),
                std::string::npos)
          << c.what;
    }
    // The result waits on the last piece's request, never longer than its bound.
    const json::array polls = sent("status");
    const json::array details = sent("details");
    ASSERT_EQ(details.size(), 1u) << c.what;
    EXPECT_LE(at(details[0]) - at(polls.back()), 2.0 + 3.0) << c.what;
  }
}

// A rule that answers the log's requests as a gateway or cache would, `range` shaping its
// replies (at the attempts given; none: at every one).
json::object serve_log(json::object range, json::array attempts = {}) {
  json::object rule{{"endpoint", "log"}, {"action", "serve"}, {"range", std::move(range)}};
  if (!attempts.empty()) rule["attempts"] = std::move(attempts);
  return rule;
}

// The log's lines added at the polls as `lines_added` says: the log script's pieces, and the
// whole log.
std::pair<json::array, std::string> log_pieces(const std::vector<int>& lines_added) {
  json::array pieces;
  std::string whole_log;
  int lines = 0;
  for (int added : lines_added) {
    const std::string piece = numbered_lines(lines + 1, added);
    lines += added;
    pieces.push_back(json::string(piece));
    whole_log += piece;
  }
  return {pieces, whole_log};
}

// A gateway or cache may answer a log request with a part of what is left ("Content-Range:
// bytes 6399-7398/22400"), or with a stale reply of the log's start. A slice is followed while
// the calculation runs, and the last piece is asked for on from each reply's end until the log
// reaches the length the replies state; a slice of unknown length ("/*") ends where the log
// does, as a 200 does. A stale reply, which ends before the bytes held, is a failed request told
// with its reason: while the calculation runs the next poll asks again; as the last piece it
// gives the log up, naming the identifier. Each line is shown once, whole and in order, or a
// line says why the rest is not; none is lost without a word. Virtual time.
TEST_F(RemoteRunTest, ALogIsReadToTheLengthItsRepliesState) {
  struct Case {
    const char* what;
    std::vector<int> lines_added;  // at each poll, from the first; the last poll sees it done
    json::object fault;
    std::string failed;    // a part of the line that tells of a failed log request; "": none
    std::string given_up;  // a part of the line that gives the log up; "": the log comes whole
  };
  const std::string last_piece_failed = "запрос его последней части не удался (";
  // Of 80 bytes a line, 20 lines are 1,600 bytes, 30 are 2,400: the stale replies below come
  // with the fourth poll's log request, and with the last piece's (the fifth poll's).
  const Case cases[] = {
      {"a slice of 1,000 bytes stating the log's length, the log gaining more at each poll",
       {20, 40, 40, 40, 40, 40, 10}, serve_log({{"slice", 1000}}), "", ""},
      {"a slice of 1,000 bytes of unknown length, the log gaining less at each poll", {5, 5, 5, 5, 5},
       serve_log({{"slice", 1000}, {"length", "*"}}), "", ""},
      {"a stale 206 of the log's first 100 bytes stating /100, while it calculates", {10, 10, 10, 10, 10},
       serve_log({{"start", 0}, {"slice", 100}, {"length", 100}}, {3}),
       "Запрос лога расчета не удался: the log's reply ends at byte 100, before the 2400 bytes held. ", ""},
      {"a stale 206 of the log's first 100 bytes stating /100, as the last piece", {10, 10, 10, 10, 10},
       serve_log({{"start", 0}, {"slice", 100}, {"length", 100}}, {4}), "",
       last_piece_failed + "the log's reply ends at byte 100, before the 3200 bytes held). Расчет завершен"},
      {"a stale 206 of the log's first 100 bytes stating its true length, as the last piece", {10, 10, 10, 10, 10},
       serve_log({{"start", 0}, {"slice", 100}}, {4}), "",
       last_piece_failed + "the log's reply ends at byte 100, before the 3200 bytes held)"},
      {"a stale 200 of the log's first 100 bytes, as the last piece", {10, 10, 10, 10, 10},
       serve_log({{"ignore", true}, {"slice", 100}}, {4}), "",
       last_piece_failed + "the log's reply ends at byte 100, before the 3200 bytes held)"},
  };
  for (const Case& c : cases) {
    service_->faults({c.fault});
    service_->clear_journal();
    const int calculating = static_cast<int>(c.lines_added.size()) - 1;
    json::array statuses;
    for (int k = 0; k < calculating; ++k) statuses.push_back("calculating");
    for (int k = 0; k < 5; ++k) statuses.push_back(status("done", true));
    const auto [pieces, whole_log] = log_pieces(c.lines_added);
    script(statuses, pieces);
    const std::size_t mark = log().size();
    const std::optional<RemoteCalculationResult> solved = solve_within_minutes(300, c.what);
    if (!solved) continue;
    const std::string text = log().substr(mark);
    EXPECT_EQ(solved->failure_text, "") << c.what;
    ASSERT_EQ(solved->statistics.count("objective"), 1u) << c.what << ": " << text;
    const std::vector<std::string> expected = log_lines_in(whole_log);
    const std::vector<std::string> shown = log_lines_in(text);
    const std::string given_up = "\nЛог расчета больше не запрашивается: ";
    if (c.failed.empty()) {
      EXPECT_EQ(text.find("Запрос лога расчета не удался"), std::string::npos) << c.what << ": " << text;
    } else {
      EXPECT_NE(text.find("\n" + c.failed), std::string::npos) << c.what << ": " << text;
    }
    if (c.given_up.empty()) {
      EXPECT_EQ(difference(shown, expected), "") << c.what;  // each line once, whole, in order
      EXPECT_EQ(text.find(given_up), std::string::npos) << c.what << ": " << text;
      continue;
    }
    // The lines that came: the log's first ones, each once, whole, in order; then the line that
    // gives the log up, with why and the identifier.
    ASSERT_LT(shown.size(), expected.size()) << c.what;
    EXPECT_TRUE(std::equal(shown.begin(), shown.end(), expected.begin())) << c.what << ": " << text;
    const std::size_t line = text.find(given_up);
    ASSERT_NE(line, std::string::npos) << c.what << ": " << text;
    const std::string line_text = text.substr(line, text.find('\n', line + 1) - line);
    EXPECT_NE(line_text.find(c.given_up), std::string::npos) << c.what << ": " << line_text;
    EXPECT_NE(line_text.find("лог можно получить позже по идентификатору " + current_calc_uid()), std::string::npos)
        << c.what;
  }
}

// The log fetched by its identifier is the whole log or a failure that says why, never a part
// of it given as all of it: a slice that states a longer log is followed by requests from its
// end; a cache's 206 of another request's range (nginx's proxy_cache keyed without the range
// gives the solve's last piece, "bytes 6400-.../N") or of the log's start alone fails the fetch.
TEST_F(RemoteRunTest, ALogFetchedByItsIdentifierIsWholeOrFails) {
  const auto [pieces, whole_log] = log_pieces({280});  // 22,400 bytes
  script({status("done", true)}, pieces);
  ASSERT_EQ(client()->solve().failure_text, "") << log();
  const std::string uid = current_calc_uid();
  struct Case {
    const char* what;
    json::array faults;
    const char* failure;  // a part of the failure's text; null: the whole log comes
  };
  const Case cases[] = {
      {"the whole log at once", {}, nullptr},
      {"a 206 of the log's first 1,000 bytes, then slices of 1,000 bytes",
       {serve_log({{"start", 0}, {"slice", 1000}}, {1}), serve_log({{"slice", 1000}})}, nullptr},
      {"a 206 from byte 6,400", {serve_log({{"start", 6400}})},
       "the log did not come whole: the log's reply starts at byte 6400, after the 0 bytes held"},
      {"the log's first 1,000 bytes to every request", {serve_log({{"start", 0}, {"slice", 1000}})},
       "the log did not come whole: its reply brings nothing beyond the 1000 bytes held, though its "
       "Content-Range says the log is 22400 bytes long"},
  };
  for (const Case& c : cases) {
    service_->faults(c.faults);
    try {
      const std::string fetched = client()->get_log(uid);
      EXPECT_EQ(c.failure, nullptr) << c.what << ": " << fetched.size() << " bytes given";
      EXPECT_EQ(fetched, whole_log) << c.what;
    } catch (const std::runtime_error& failure) {
      ASSERT_NE(c.failure, nullptr) << c.what << ": " << failure.what();
      EXPECT_NE(std::string(failure.what()).find(c.failure), std::string::npos) << c.what << ": " << failure.what();
    }
  }
}

// A 401 or 403 to a request sent with the key that the status polls pass with (the result, the
// details, the log; of a solve, of a fetch by identifier, of GetRemoteSolveLog) is a gateway
// refusing that address: told by its status and address, asked once, never a wrong key. A
// solve or fetch whose calculation ended keeps the sentence naming the identifier. Only the
// status poll may mean the key.
TEST_F(RemoteRunTest, ARefusalOfARequestOtherThanTheStatusPollIsToldByItsStatus) {
  const auto refusal = [](const char* endpoint, int code) {
    return json::object{{"endpoint", endpoint}, {"action", "status"}, {"code", code}};
  };
  struct Case {
    const char* endpoint;
    int code;
    const char* reason;
  };
  std::string uid;
  for (const Case& c : {Case{"result", 403, "Forbidden"}, Case{"details", 401, "Unauthorized"}}) {
    service_->faults({refusal(c.endpoint, c.code)});
    service_->clear_journal();
    script({status("done", true), status("done", true)});  // for the solve, then the fetch
    const std::size_t mark = log().size();
    const RemoteCalculationResult solved = client(10)->solve();
    uid = current_calc_uid();
    const std::string refused = std::string(get_message(170)).substr(1) + "Http result : " + std::to_string(c.code) +
                                " (" + c.reason + ") from " + service_->base() + uid + "/" + c.endpoint;
    service_->faults({refusal(c.endpoint, c.code)});  // the attempts counted anew
    const RemoteCalculationResult fetched = client()->get_result(uid);
    for (const RemoteCalculationResult* result : {&solved, &fetched}) {
      EXPECT_TRUE(result->failure_text.starts_with(refused)) << c.endpoint << ": " << result->failure_text;
      EXPECT_NE(result->failure_text.find("Расчет " + uid + " завершен"), std::string::npos) << result->failure_text;
      EXPECT_EQ(result->outcome_text, "") << c.endpoint;  // not invalid_api_key
      EXPECT_TRUE(result->statistics.empty()) << c.endpoint;
    }
    EXPECT_EQ(sent(c.endpoint).size(), 2u) << c.endpoint;  // once each, no retry
    const std::string text = log().substr(mark);
    EXPECT_EQ(text.find(get_message(168)), std::string::npos) << text;
    EXPECT_EQ(text.find("invalid_api_key"), std::string::npos) << text;
  }
  service_->faults({refusal("log", 403)});
  service_->clear_journal();
  try {
    client()->get_log(uid);
    ADD_FAILURE() << "a refused log was given";
  } catch (const std::runtime_error& refused) {
    EXPECT_EQ(std::string(refused.what()), "Http result : 403 (Forbidden) from " + service_->base() + uid + "/log");
  }
  EXPECT_EQ(sent("log").size(), 1u);
  // The status poll, which every request of the calculation passes with the same key, may mean it.
  service_->faults({refusal("status", 403)});
  EXPECT_EQ(client()->get_result(uid).outcome_text, "invalid_api_key");
}

// A gateway that redirects the requests (an API moved under a new prefix) to an address that
// asks for the key: a redirect is followed without the key, so the 401 there is that request's
// refusal, not a wrong key. It is final: the solve ends at once, naming the status and the
// address, instead of polling on for remote_timeout and then blaming the key.
TEST_F(RemoteRunTest, ARedirectedRequestRefusedWithoutTheKeyEndsTheSolveNamingItsAddress) {
  json::array first_of_each_pair;
  for (int attempt = 1; attempt < 400; attempt += 2) first_of_each_pair.push_back(attempt);
  struct Case {
    const char* endpoint;
    std::size_t requests;  // to the endpoint
    bool ended;  // the calculation ended "done" before
    const char* location;  // its query or fragment is not shown
  };
  for (const Case& c : {Case{"status", 2, false, "{target}?moved=1"}, Case{"result", 2, true, "{target}?moved=1"},
                        Case{"status", 2, false, "{target}#moved?to=/x"}}) {
    service_->faults({json::object{{"endpoint", c.endpoint}, {"action", "redirect"}, {"location", c.location},
                                   {"attempts", first_of_each_pair}}});
    service_->clear_journal();
    script({status("done", true)});
    const std::size_t mark = log().size();
    const auto start = clock_->now();
    clock_->limit(std::chrono::minutes(5));
    const RemoteCalculationResult result = client(10)->solve();
    const std::string uid = current_calc_uid();
    const std::string refused = std::string(get_message(170)).substr(1) +
                                "the redirected request was refused: Http result : 401 (Unauthorized) from " +
                                service_->base() + uid + "/" + c.endpoint +
                                " (a redirect's target is asked without the API key)";
    EXPECT_TRUE(result.failure_text.starts_with(refused)) << c.endpoint << ": " << result.failure_text;
    EXPECT_EQ(result.failure_text.find("Расчет " + uid + " завершен") != std::string::npos, c.ended)
        << result.failure_text;
    EXPECT_EQ(result.outcome_text, "") << c.endpoint;  // not invalid_api_key
    EXPECT_EQ(sent(c.endpoint).size(), c.requests) << c.endpoint;
    EXPECT_EQ(clock_->now() - start, 3000ms) << c.endpoint;  // the first poll, and no retry
    const std::string text = log().substr(mark);
    EXPECT_NE(text.find("\n" + refused), std::string::npos) << text;
    EXPECT_EQ(text.find(get_message(168)), std::string::npos) << text;
  }
}

// An upload refused with a 4xx other than 408 and 429 (a gateway's body limit, a gateway that
// refuses the storage address) is not sent again: asking again brings the same answer. The
// failure says so, with the status, the reply's reason, the address and the calculation that
// was created for it and now waits at the service for its upload.
TEST_F(RemoteRunTest, AnUploadRefusedWithA4xxIsSentOnceAndNamesItsCalculation) {
  const std::string storage = service_->base().substr(0, service_->base().find("/api/")) + "/storage/upload";
  const struct {
    int code;
    const char* reason;
  } cases[] = {{413, "Content Too Large"}, {403, "Forbidden"}};
  for (const auto& c : cases) {
    service_->faults({json::object{{"endpoint", "upload"}, {"action", "status"}, {"code", c.code}}});
    service_->clear_journal();
    const std::size_t mark = log().size();
    const RemoteCalculationResult result = client()->solve();
    const std::string uid = current_calc_uid();
    const std::string refused = "the upload was refused: Http result : " + std::to_string(c.code) + " (" + c.reason +
                                ") from " + storage + "; the calculation " + uid +
                                " created for it stays at the service, awaiting its upload";
    EXPECT_EQ(result.failure_text, std::string(get_message(170)).substr(1) + refused) << c.code;
    EXPECT_EQ(result.outcome_text, "") << c.code;  // a refused upload is no key failure
    EXPECT_NE(log().substr(mark).find(get_message(170) + refused + "\n"), std::string::npos) << log().substr(mark);
    EXPECT_EQ(sent("upload").size(), 1u) << c.code;
    EXPECT_TRUE(sent("status").empty()) << c.code;
    EXPECT_EQ(service_->calculations().back().at("state").as_string(), "awaiting_upload") << c.code;
  }
}

TEST_F(RemoteRunTest, WithoutApiKeyTheSolveSaysSoAndSendsNothing) {
  test::ScopedEnv unset("X_API_KEY", std::nullopt);
  const RemoteCalculationResult result = client()->solve();
  EXPECT_EQ(result.outcome_text, "api_key_not_set");
  EXPECT_TRUE(log().ends_with(std::string(get_message(177)) + get_message(169))) << log();
  client()->solve_async();
  EXPECT_TRUE(log().ends_with(std::string(get_message(170)) + "api_key_not_set\n")) << log();
  EXPECT_TRUE(service_->journal().empty());
}

TEST_F(RemoteRunTest, GetResultOfACalculationStillQueued) {
  auto fetcher = client();
  create_calculation();
  const std::string uid = current_calc_uid();
  const RemoteCalculationResult result = fetcher->get_result(uid);
  EXPECT_EQ(result.outcome_text, "queued");
  EXPECT_TRUE(log().ends_with(std::string(get_message(179)) + get_message(180) + "queued\n")) << log();
  // The text the result's GetSolveResult then gives.
  EXPECT_EQ(result.failure_text, "Расчет не завершен. Невозможно получить результат. Текущий статус : queued");
}

}  // namespace
}  // namespace velorium::nimbrova
