// What a client has of a calculation's log: the bytes held so far, and which of them are
// shown. The log is asked for in pieces, each from the byte before the end of what is held
// ("Range: bytes=N-1-"), and a reply is placed by where it says it starts, never by where it
// was asked to: a 200 (a service or gateway that ignores "Range") from the log's first byte, a
// 206 from the first byte of its "Content-Range". Only the bytes beyond those held are taken.
// A reply that cannot be placed (a 206 without a byte range, one that starts after what is
// held or ends before it, one whose byte at the end of what is held is another than the one
// held) is refused, so nothing is shown twice, lost or shown out of place.
//
// Where the log ends: a 206 whose "Content-Range" states the log's complete length ("/LENGTH")
// ends before the log when its range does; then the rest is to be asked for. A 206 with an
// unknown length ("/*") and a 200 end where the log does, as far as anyone can tell.
//
// A line is shown once it is whole: the bytes of a line not yet ended are held, up to
// kLongestHeldLogLine, so a line a piece's end (or a request's bound) splits is shown whole with
// the piece that ends it, and none of the client's own lines falls inside it. Only a longer
// line is shown in parts, in whole characters. The log's end shows what is held whatever it is.
// A piece is never copied to be shown: what is shown of it is a view into it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "cloud/service/service_requests.hpp"

namespace velorium::nimbrova {

// The longest line held back until it ends; a longer one is shown in parts.
inline constexpr std::size_t kLongestHeldLogLine = std::size_t{1} << 20;

// A log reply that cannot be placed in the log: the request failed, nothing of it is shown.
struct LogReplyUnplaced : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A "Content-Range" of one range of bytes: "bytes FIRST-LAST/LENGTH" (LENGTH "*" when unknown).
struct ByteRange {
  std::uint64_t first = 0;
  std::uint64_t last = 0;
  std::optional<std::uint64_t> length;  // none for "*"
};
// None when `text` is no such range (RFC 9110, 14.4), or its last byte is before its first or
// not before its length.
std::optional<ByteRange> parse_content_range(std::string_view text);

// A reply placed in the log.
struct PlacedLogReply {
  std::string_view news;                         // its bytes beyond those held (a view into it)
  std::optional<std::uint64_t> stated_length;  // the log's length, when a 206 states it
};

// What a piece gives to show, in this order: the line held from before (completed to a whole
// character), then a view into the piece. Either may be empty.
struct LogText {
  std::string held;
  std::string_view piece;
};

class LogFollower {
 public:
  // The bytes of the log held: the next piece is asked for from after them.
  std::uint64_t held() const { return held_; }
  // Where `reply` belongs: the bytes it brings beyond those held (none when it ends where they
  // do) and the log's length it states. LogReplyUnplaced when it cannot be placed.
  PlacedLogReply place(const LogDownload& reply) const;
  // True when the log goes on beyond the bytes held, as `reply` states it.
  bool stated_beyond_held(const PlacedLogReply& reply) const {
    return reply.stated_length && *reply.stated_length > held_;
  }
  // Counts `bytes`, the log's next ones, as held, showing nothing: for a caller that keeps the
  // log's bytes itself.
  void hold(std::string_view bytes);
  // Holds `bytes`, the log's next ones, and gives what is now to be shown: the lines they end,
  // and of a line longer than kLongestHeldLogLine its whole characters. The view is into `bytes`.
  LogText take(std::string_view bytes);
  // Gives what is held and not shown: at the log's end (`log_ended`) all of it, the line the log
  // ends on without a line end; when the log is given up, its whole characters (a line that
  // will not come whole, shown as far as it came).
  std::string rest(bool log_ended);

 private:
  std::uint64_t held_ = 0;
  char last_byte_ = 0;    // the last byte held, when any is
  std::string unshown_;   // the held bytes after the last line end shown; no longer than kLongestHeldLogLine
};

}  // namespace velorium::nimbrova
