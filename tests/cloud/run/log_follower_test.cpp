// Where a log reply's bytes belong in the log, and which of the log's lines are shown when.
#include "cloud/run/log_follower.hpp"

#include <gtest/gtest.h>

#include <cstdint>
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
LogDownload cut_whole_log(std::string bytes) {
  return LogDownload{std::move(bytes), false, "", std::make_exception_ptr(std::runtime_error("cut"))};
}

// What a piece gives to show, as one text.
std::string text_of(const LogText& shown) { return shown.held + std::string(shown.piece); }

TEST(LogFollowerTest, ReadsAContentRangeAsOneRangeOfBytes) {
  struct Case {
    const char* text;
    std::optional<ByteRange> range;
  };
  const Case cases[] = {
      {"bytes 0-9599/9600", ByteRange{0, 9599, 9600}},
      {"bytes 7-7/8", ByteRange{7, 7, 8}},
      {"bytes 6399-7398/22400", ByteRange{6399, 7398, 22400}},
      {"Bytes 3-5/*", ByteRange{3, 5, std::nullopt}},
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
      EXPECT_EQ(range->length, c.range->length) << c.text;
    }
  }
}

// 10 bytes held ("line 1\nabc"): the next request asks from byte 9 ("c" again). Whatever a
// reply holds, only the bytes after the 10 held are taken, placed by where the reply says it
// starts; a reply that cannot be placed is refused, whatever it brings, and so is one that
// ends before the bytes held (a stale one), unless its bound cut it.
TEST(LogFollowerTest, PlacesAReplyByWhereItSaysItStarts) {
  struct Case {
    const char* what;
    LogDownload reply;
    const char* taken;    // null: refused
    const char* refusal;  // a part of the refusal's text
    std::optional<std::uint64_t> stated = std::nullopt;  // the log's length the reply states
  };
  const Case cases[] = {
      {"the range asked for", range_of_log("cd\n", "bytes 9-11/12"), "d\n", "", 12},
      {"the range from what is held on", range_of_log("d\n", "bytes 10-11/12"), "d\n", "", 12},
      {"a 206 of the whole log", range_of_log("line 1\nabcd\n", "bytes 0-11/12"), "d\n", "", 12},
      {"a slice of a longer log", range_of_log("cd", "bytes 9-10/40"), "d", "", 40},
      {"a slice of a log of unknown length", range_of_log("cd", "bytes 9-10/*"), "d", ""},
      {"nothing new", range_of_log("c", "bytes 9-9/10"), "", "", 10},
      {"the whole log from a service that ignores the range", whole_log("line 1\nabcd\n"), "d\n", ""},
      {"a log no longer than what is held", whole_log("line 1\nabc"), "", ""},
      {"a range cut short by its bound", range_of_log("cd", "bytes 9-11/12", true), "d", "", 12},
      {"a whole log cut short by its bound before what is held", cut_whole_log("line"), "", ""},
      {"a stale 206 of the log's start", range_of_log("line", "bytes 0-3/4"), nullptr,
       "the log's reply ends at byte 4, before the 10 bytes held"},
      {"a stale 206 of the log's start stating its true length", range_of_log("line", "bytes 0-3/12"), nullptr,
       "ends at byte 4, before the 10 bytes held"},
      {"a stale 206 cut short by its bound", range_of_log("li", "bytes 0-3/12", true), nullptr,
       "ends at byte 4, before the 10 bytes held"},
      {"a stale 200 of the log's start", whole_log("line 1"), nullptr, "ends at byte 6, before the 10 bytes held"},
      {"an empty 200", whole_log(""), nullptr, "ends at byte 0, before the 10 bytes held"},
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
      const PlacedLogReply placed = log.place(c.reply);
      EXPECT_NE(c.taken, nullptr) << c.what << ": took " << placed.news;
      if (c.taken) EXPECT_EQ(std::string(placed.news), c.taken) << c.what;
      EXPECT_EQ(placed.stated_length, c.stated) << c.what;
    } catch (const LogReplyUnplaced& refused) {
      EXPECT_EQ(c.taken, nullptr) << c.what << ": refused: " << refused.what();
      EXPECT_NE(std::string(refused.what()).find(c.refusal), std::string::npos) << c.what << ": " << refused.what();
    }
  }
}

// The log goes on beyond what is held only where a reply says so; once the held bytes reach
// the length it states, nothing more is to be asked for.
TEST(LogFollowerTest, TheLogGoesOnWhereAReplyStatesALongerLog) {
  LogFollower log;
  const LogDownload first = range_of_log("abc", "bytes 0-2/6");
  const PlacedLogReply placed = log.place(first);
  log.hold(placed.news);
  EXPECT_TRUE(log.stated_beyond_held(placed));
  const LogDownload second = range_of_log("cdef", "bytes 2-5/6");
  const PlacedLogReply rest = log.place(second);
  EXPECT_EQ(std::string(rest.news), "def");
  log.hold(rest.news);
  EXPECT_EQ(log.held(), 6u);
  EXPECT_FALSE(log.stated_beyond_held(rest));
  EXPECT_FALSE(log.stated_beyond_held(log.place(range_of_log("f", "bytes 5-5/*"))));
  EXPECT_FALSE(log.stated_beyond_held(log.place(whole_log("abcdef"))));
}

// The first request asks for the whole log: a 206 that starts elsewhere than at its first byte
// cannot be placed.
TEST(LogFollowerTest, TheFirstReplyStartsAtTheLogsStart) {
  LogFollower log;
  EXPECT_EQ(std::string(log.place(range_of_log("ab", "bytes 0-1/2")).news), "ab");
  EXPECT_THROW(log.place(range_of_log("b", "bytes 1-1/2")), LogReplyUnplaced);
  EXPECT_EQ(std::string(log.place(whole_log("")).news), "");
}

// A line is shown once it is whole, with the piece that ends it, however many pieces it came
// in; the log's end shows the line it ends on without a line end.
TEST(LogFollowerTest, ShowsALineOnceItIsWhole) {
  LogFollower log;
  EXPECT_EQ(text_of(log.take("first\nsec")), "first\n");
  EXPECT_EQ(text_of(log.take("ond li")), "");
  EXPECT_EQ(text_of(log.take("ne\nthird\nfou")), "second line\nthird\n");
  EXPECT_EQ(text_of(log.take("rth ж")), "");
  EXPECT_EQ(log.held(), std::string("first\nsecond line\nthird\nfourth ж").size());
  EXPECT_EQ(log.rest(true), "fourth ж");
  EXPECT_EQ(log.rest(true), "");
}

// What a piece shows is a view into it, never a copy: only the line held from before (at most
// the longest held, and the bytes that end its last character) is copied. So a piece of tens of
// megabytes costs no second buffer of its size to be shown.
TEST(LogFollowerTest, ShowsAPieceAsAViewIntoIt) {
  const std::string letter = "ж";
  struct Case {
    const char* what;
    std::string before;  // taken first
    std::string piece;
    std::string held;    // the held part of what the piece shows
  };
  const std::string lines = "line 1\nline 2\n";
  const Case cases[] = {
      {"lines, nothing held before", "", lines, ""},
      {"lines after a held line start", "start of ", lines, "start of "},
      {"a held character ended by the piece", "half " + letter.substr(0, 1), letter.substr(1) + lines,
       "half " + letter},
      {"a line longer than the longest held", "", std::string(kLongestHeldLogLine + 10, 'z'), ""},
  };
  for (const Case& c : cases) {
    LogFollower log;
    log.take(c.before);
    const LogText shown = log.take(c.piece);
    EXPECT_EQ(shown.held, c.held) << c.what;
    ASSERT_FALSE(shown.piece.empty()) << c.what;
    EXPECT_GE(shown.piece.data(), c.piece.data()) << c.what;
    EXPECT_LE(shown.piece.data() + shown.piece.size(), c.piece.data() + c.piece.size()) << c.what;
    EXPECT_EQ(text_of(shown), c.before + c.piece) << c.what;  // each case's piece is shown whole
  }
}

// Given up, the log shows the line it held as far as it came, in whole characters.
TEST(LogFollowerTest, ALogGivenUpShowsTheLineItHeldInWholeCharacters) {
  LogFollower log;
  EXPECT_EQ(text_of(log.take("done\nhalf \xd0")), "done\n");
  EXPECT_EQ(log.rest(false), "half ");
}

// A line of up to kLongestHeldLogLine bytes is shown whole; a longer one in parts of whole
// characters, each as it grows past that, so what the log holds back stays bounded.
TEST(LogFollowerTest, OnlyALineLongerThanTheLongestHeldIsShownInParts) {
  const std::string letter = "ж";
  const std::string piece(64 << 10, 'x');
  LogFollower log;
  std::size_t shown = 0;
  for (std::size_t held = 0; held < kLongestHeldLogLine; held += piece.size()) shown += text_of(log.take(piece)).size();
  EXPECT_EQ(shown, 0u);  // exactly the longest held: still held
  EXPECT_EQ(text_of(log.take("\n")), std::string(kLongestHeldLogLine, 'x') + "\n");

  // Past it, a part ends before a character the piece cuts short; the rest follows it.
  std::string longer(kLongestHeldLogLine, 'y');
  longer += letter.substr(0, 1);
  const std::string part = text_of(log.take(longer));
  EXPECT_EQ(part, std::string(kLongestHeldLogLine, 'y'));
  EXPECT_EQ(text_of(log.take(letter.substr(1) + "end\nnext")), letter + "end\n");
  EXPECT_EQ(log.rest(true), "next");

  // A line that ends, then one that runs past the longest held in the same piece: the second
  // is shown as far as its whole characters go, the character it ends inside held.
  std::string both = "short\n" + std::string(kLongestHeldLogLine, 'w') + letter.substr(0, 1);
  EXPECT_EQ(text_of(log.take(both)), "short\n" + std::string(kLongestHeldLogLine, 'w'));
  EXPECT_EQ(text_of(log.take(letter.substr(1) + "\n")), letter + "\n");
}

}  // namespace
}  // namespace velorium::nimbrova
