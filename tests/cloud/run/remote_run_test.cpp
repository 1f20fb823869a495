// A whole remote calculation run by the client against the local service: what its log shows
// for scripted status sequences, outages and a missing key (interrupts: interrupt_cancel_test).
#include "cloud/run/nimbrova_client.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <regex>
#include <string>

#include "cloud/run/client_log.hpp"
#include "cloud/service/calculation_state.hpp"
#include "cloud/service/service_requests.hpp"
#include "cloud/support/service_fixture.hpp"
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
    const RemoteCalculationResult result = client(10)->solve();
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::milliseconds>(clock_->now() - start), c.virtual_time) << c.what;
    EXPECT_EQ(sent("result").size(), c.results) << c.what;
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
  const RemoteCalculationResult result = client(10)->solve();
  const std::string text = log();
  EXPECT_TRUE(text.ends_with(std::string(get_message(166)) + get_message(178))) << text;
  EXPECT_EQ(result.outcome_text, "");
  EXPECT_EQ(text.find(get_message(167)), std::string::npos);
  // Each poll fails after 3 attempts; the run of failures begins with the first (3.3 s of
  // virtual time) and the fifth, 13.2 s later, is the first past 10 s.
  EXPECT_EQ(sent("status").size(), 15u);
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

TEST_F(RemoteRunTest, AnOutageThatRecoversInTimeDoesNotEndTheSolve) {
  json::array failing;
  for (int attempt : {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19}) failing.push_back(attempt);
  service_->faults({json::object{{"endpoint", "status"}, {"action", "drop"}, {"attempts", failing}}});
  script({"calculating", status("done", true)});
  const RemoteCalculationResult result = client(10)->solve();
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
}

}  // namespace
}  // namespace velorium::nimbrova
