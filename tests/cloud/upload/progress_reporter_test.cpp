/*
 * Checks SimpleProgressReporter through a sink that records each printed state as a string, plus a
 * "\n" entry whenever the reporter flags the total as reached. Advancing a FakeClock between
 * SetProgress calls decides which calls print, measured against the interval given as the last
 * constructor argument. A call that completes the total prints regardless of the interval.
 */
#include "cloud/upload/progress_reporter.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "cloud/support/fake_clock.hpp"

namespace velorium::nimbrova {
namespace {

using namespace std::chrono_literals;

// Each state as its line, and "\n" after the one that reached the total.
struct Lines {
  // Points at the test's vector, which must outlive the reporter that calls this sink.
  std::vector<std::string>* out;
  void operator()(const std::string& line, bool finished) const {
    out->push_back(line);
    if (finished) out->push_back("\n");
  }
};

TEST(SimpleProgressReporter, PrintsPercentLinesCappedAt100AndEndsTheLine) {
  test::FakeClock clock;
  std::vector<std::string> lines;
  SimpleProgressReporter<Lines> reporter(Lines{&lines}, 1000, "Cap", 100);
  reporter.SetProgress(250);
  clock.advance(200ms);
  // 200 ms after the first line, past the interval of 100: 1000 of 1000 prints 100.00 % and is
  // flagged finished, so "\n" follows.
  reporter.SetProgress(1000);
  clock.advance(200ms);
  // 2000 of 1000 is shown as 100.00 %, not 200.00 %, and ends the line again.
  reporter.SetProgress(2000);
  EXPECT_EQ(lines, (std::vector<std::string>{"Cap :  25.00 %", "Cap : 100.00 %", "\n",
                                             "Cap : 100.00 %", "\n"}));
}

TEST(SimpleProgressReporter, PrintsAtMostOnceAnIntervalPlusTheFinalLine) {
  test::FakeClock clock;
  std::vector<std::string> lines;
  SimpleProgressReporter<Lines> reporter(Lines{&lines}, 1000, "Up", 100);
  for (int k = 0; k < 100; ++k) {
    reporter.SetProgress(static_cast<std::uint64_t>(k * 10));
    clock.advance(10ms);
  }
  reporter.SetProgress(1000);  // reaching the total always prints, even within the interval
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[0], "Up :   0.00 %");
  EXPECT_EQ(lines[1], "Up :  10.00 %");
  EXPECT_EQ(lines[9], "Up :  90.00 %");
  EXPECT_EQ(lines[10], "Up : 100.00 %");
  EXPECT_EQ(lines[11], "\n");
}

TEST(SimpleProgressReporter, ATotalOfZeroShowsCompleteAtEveryCall) {
  test::FakeClock clock;
  std::vector<std::string> lines;
  SimpleProgressReporter<Lines> reporter(Lines{&lines}, 0, "Z", 1000);
  // Start prints as well; with a total of zero both calls are complete, so both print and end the
  // line although no time passes.
  reporter.Start();
  reporter.SetProgress(5);
  EXPECT_EQ(lines, (std::vector<std::string>{"Z : 100.00 %", "\n", "Z : 100.00 %", "\n"}));
  EXPECT_TRUE(reporter.IsFinished());
}

TEST(SimpleProgressReporter, SetTotalPrintsNothingAndRescalesLaterLines) {
  test::FakeClock clock;
  std::vector<std::string> lines;
  SimpleProgressReporter<Lines> reporter(Lines{&lines}, 0, "T", 100);
  reporter.SetTotal(400);
  EXPECT_TRUE(lines.empty());
  // Start prints the 0 % state of the new total; after 1 s, 100 of 400 shows 25.00 %.
  reporter.Start();
  clock.advance(1s);
  reporter.SetProgress(100);
  EXPECT_EQ(lines, (std::vector<std::string>{"T :   0.00 %", "T :  25.00 %"}));
  EXPECT_FALSE(reporter.IsFinished());
}

}  // namespace
}  // namespace velorium::nimbrova
