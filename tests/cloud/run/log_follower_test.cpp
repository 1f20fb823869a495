// Where a log reply's bytes belong in the log, and which of the log's lines are shown when.
#include "cloud/run/log_follower.hpp"

#include <gtest/gtest.h>

#include <exception>
#include <optional>
#include <string>

namespace velorium::nimbrova {
namespace {

LogDownload whole_log(std::string bytes) { return LogDownload{std::move(bytes), false, "", nullptr}; }
LogDownload range_of_log(std::string bytes, std::string content_range, bool cut = false) {
  return LogDownload{std::move(bytes), true, std::move(content_range),
                     cut ? std::make_exception_ptr(std::runtime_error("cut")) : nullptr};
}

TEST(LogFollowerTest, ReadsAContentRangeAsOneRangeOfBytes) {
  struct Case {
    const char* text;
    std::optional<ByteRange> range;
  };
  const Case cases[] = {
      {"bytes 0-9599/9600", ByteRange{0, 9599}},
      {"bytes 7-7/8", ByteRange{7, 7}},
      {"Bytes 3-5/*", ByteRange{3, 5}},
      {"bytes 3-5/6 ", std::nullopt},
      {"bytes 5-3/9", std::nullopt},
      {"bytes 3-9/9", std::nullopt},
      {"bytes */9", std::nullopt},
      {"bytes 3-/9", std::nullopt},
      {"bytes -3-5/9", std::nullopt},
      {"bytes 3-5", std::nullopt},
      {"items 3-5/9", std::nullopt},
      {"bytes 0-99999999999999999999/*", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<ByteRange> range = parse_content_range(c.text);
    EXPECT_EQ(range.has_value(), c.range.has_value()) << c.text;
    if (range && c.range) {
      EXPECT_EQ(range->first, c.range->first) << c.text;
      EXPECT_EQ(range->last, c.range->last) << c.text;
    }
  }
}

// 10 bytes held ("line 1\nabc"): the next request asks from byte 9 ("c" again). Whatever a
// reply holds, only the bytes after the 10 held are taken, placed by where the reply says it
// starts; a reply that cannot be placed is refused, whatever it brings.
TEST(LogFollowerTest, PlacesAReplyByWhereItSaysItStarts) {
  struct Case {
    const char* what;
    LogDownload reply;
    const char* taken;    // null: refused
    const char* refusal;  // a part of the refusal's text
  };
  const Case cases[] = {
      {"the range asked for", range_of_log("cd\n", "bytes 9-11/12"), "d\n", ""},
      {"the range from what is held on", range_of_log("d\n", "bytes 10-11/12"), "d\n", ""},
      {"a 206 of the whole log", range_of_log("line 1\nabcd\n", "bytes 0-11/12"), "d\n", ""},
      {"a 206 of a range that ends before what is held", range_of_log("line", "bytes 0-3/12"), "", ""},
      {"the whole log from a service that ignores the range", whole_log("line 1\nabcd\n"), "d\n", ""},
      {"a log no longer than what is held", whole_log("line 1\nabc"), "", ""},
      {"a range cut short by its bound", range_of_log("cd", "bytes 9-11/12", true), "d", ""},
      {"a range starting after what is held", range_of_log("\n", "bytes 11-11/12"), nullptr,
       "the log's reply starts at byte 11, after the 10 bytes held"},
      {"a range starting 100 bytes late", range_of_log("x\n", "bytes 109-110/111"), nullptr,
       "starts at byte 109, after the 10 bytes held"},
      {"a repeated byte that is another", range_of_log("Xd\n", "bytes 9-11/12"), nullptr,
       "holds another byte at byte 9 than the one held"},
      {"a whole log that is another", whole_log("line 1\nxyzw\n"), nullptr, "another byte at byte 9"},
      {"a 206 without its range", range_of_log("cd\n", ""), nullptr, "has no Content-Range"},
      {"a 206 with a range that is none", range_of_log("cd\n", "bytes 9-/12"), nullptr,
       "a Content-Range that is no range of bytes: \"bytes 9-/12\""},
      {"a 206 with a control character in its range", range_of_log("cd\n", "bytes\x1b[2J"), nullptr,
       "\"bytes?[2J\""},
      {"a 206 longer than its range", range_of_log("cde\n", "bytes 9-11/12"), nullptr,
       "holds 4 bytes, its Content-Range \"bytes 9-11/12\" 3"},
      {"a 206 shorter than its range, not cut", range_of_log("c", "bytes 9-11/12"), nullptr, "holds 1 bytes"},
  };
  for (const Case& c : cases) {
    LogFollower log;
    log.take("line 1\nabc");
    ASSERT_EQ(log.held(), 10u);
    try {
      const std::string taken(log.new_bytes(c.reply));
      EXPECT_NE(c.taken, nullptr) << c.what << ": took " << taken;
      if (c.taken) EXPECT_EQ(taken, c.taken) << c.what;
    } catch (const LogReplyUnplaced& refused) {
      EXPECT_EQ(c.taken, nullptr) << c.what << ": refused: " << refused.what();
      EXPECT_NE(std::string(refused.what()).find(c.refusal), std::string::npos) << c.what << ": " << refused.what();
    }
  }
}

// The first request asks for the whole log: a 206 that starts elsewhere than at its first byte
// cannot be placed.
TEST(LogFollowerTest, TheFirstReplyStartsAtTheLogsStart) {
  LogFollower log;
  EXPECT_EQ(std::string(log.new_bytes(range_of_log("ab", "bytes 0-1/2"))), "ab");
  EXPECT_THROW(log.new_bytes(range_of_log("b", "bytes 1-1/2")), LogReplyUnplaced);
  EXPECT_EQ(std::string(log.new_bytes(whole_log(""))), "");
}

// A line is shown once it is whole, with the piece that ends it, however many pieces it came
// in; the log's end shows the line it ends on without a line end.
TEST(LogFollowerTest, ShowsALineOnceItIsWhole) {
  LogFollower log;
  EXPECT_EQ(log.take("first\nsec"), "first\n");
  EXPECT_EQ(log.take("ond li"), "");
  EXPECT_EQ(log.take("ne\nthird\nfou"), "second line\nthird\n");
  EXPECT_EQ(log.take("rth ж"), "");
  EXPECT_EQ(log.held(), std::string("first\nsecond line\nthird\nfourth ж").size());
  EXPECT_EQ(log.rest(true), "fourth ж");
  EXPECT_EQ(log.rest(true), "");
}

// Given up, the log shows the line it held as far as it came, in whole characters.
TEST(LogFollowerTest, ALogGivenUpShowsTheLineItHeldInWholeCharacters) {
  LogFollower log;
  EXPECT_EQ(log.take("done\nhalf \xd0"), "done\n");
  EXPECT_EQ(log.rest(false), "half ");
}

// A line of up to kLongestHeldLogLine bytes is shown whole; a longer one in parts of whole
// characters, each as it grows past that, so what the log holds back stays bounded.
TEST(LogFollowerTest, OnlyALineLongerThanTheLongestHeldIsShownInParts) {
  const std::string letter = "ж";
  const std::string piece(64 << 10, 'x');
  LogFollower log;
  std::size_t shown = 0;
  for (std::size_t held = 0; held < kLongestHeldLogLine; held += piece.size()) shown += log.take(piece).size();
  EXPECT_EQ(shown, 0u);  // exactly the longest held: still held
  EXPECT_EQ(log.take("\n"), std::string(kLongestHeldLogLine, 'x') + "\n");

  // Past it, a part ends before a character the piece cuts short; the rest follows it.
  std::string longer(kLongestHeldLogLine, 'y');
  longer += letter.substr(0, 1);
  const std::string part = log.take(longer);
  EXPECT_EQ(part, std::string(kLongestHeldLogLine, 'y'));
  EXPECT_EQ(log.take(letter.substr(1) + "end\nnext"), letter + "end\n");
  EXPECT_EQ(log.rest(true), "next");
}

}  // namespace
}  // namespace velorium::nimbrova
