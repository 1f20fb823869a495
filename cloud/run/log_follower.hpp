// What a solve has of its calculation's log: the bytes held so far, and which of them are
// shown. The log is asked for in pieces, each from the byte before the end of what is held
// ("Range: bytes=N-1-"), and a reply is placed by where it says it starts, never by where it
// was asked to: a 200 (a service or gateway that ignores "Range") from the log's first byte, a
// 206 from the first byte of its "Content-Range". Only the bytes beyond those held are taken.
// A reply that cannot be placed (a 206 without a byte range, one that starts after what is
// held, one whose byte at the end of what is held is another than the one held) is refused, so
// nothing is shown twice, lost or shown out of place.
//
// A line is shown once it is whole: the bytes of a line not yet ended are held, up to
// kLongestHeldLogLine, so a line a piece's end (or a request's bound) splits is shown whole with
// the piece that ends it, and none of the client's own lines falls inside it. Only a longer
// line is shown in parts, in whole characters. The log's end shows what is held whatever it is.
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
};
// None when `text` is no such range (RFC 9110, 14.4), or its last byte is before its first or
// not before its length.
std::optional<ByteRange> parse_content_range(std::string_view text);

class LogFollower {
 public:
  // The bytes of the log held: the next piece is asked for from after them.
  std::uint64_t held() const { return held_; }
  // The bytes `reply` brings beyond those held (a view into it); none when it ends before.
  // LogReplyUnplaced when it cannot be placed.
  std::string_view new_bytes(const LogDownload& reply) const;
  // Holds `bytes`, the log's next ones, and gives what is now to be shown: the lines they end,
  // and of a line longer than kLongestHeldLogLine its whole characters.
  std::string take(std::string_view bytes);
  // Gives what is held and not shown: at the log's end (`log_ended`) all of it, the line the log
  // ends on without a line end; when the log is given up, its whole characters (a line that
  // will not come whole, shown as far as it came).
  std::string rest(bool log_ended);

 private:
  std::uint64_t held_ = 0;
  char last_byte_ = 0;    // the last byte held, when any is
  std::string unshown_;   // the held bytes after the last line end shown
};

}  // namespace velorium::nimbrova
