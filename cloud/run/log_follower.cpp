#include "cloud/run/log_follower.hpp"

#include <algorithm>
#include <charconv>
#include <utility>

#include "core/text/quoted_text.hpp"
#include "core/text/text_utils.hpp"

namespace velorium::nimbrova {

namespace {

// The number of decimal digits at the start of `text`, read; none when there are none or it
// does not fit. `text` keeps what follows.
std::optional<std::uint64_t> read_position(std::string_view& text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end == text.data()) return std::nullopt;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return value;
}

bool starts_with_unit(std::string_view text) {
  constexpr std::string_view kUnit = "bytes ";
  if (text.size() < kUnit.size()) return false;
  for (std::size_t at = 0; at < kUnit.size(); ++at) {
    // The unit's name is a token, compared without regard to case.
    const char c = text[at];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != kUnit[at]) return false;
  }
  return true;
}

}  // namespace

std::optional<ByteRange> parse_content_range(std::string_view text) {
  if (!starts_with_unit(text)) return std::nullopt;
  text.remove_prefix(6);
  const auto first = read_position(text);
  if (!first || text.empty() || text.front() != '-') return std::nullopt;
  text.remove_prefix(1);
  const auto last = read_position(text);
  if (!last || *last < *first || text.empty() || text.front() != '/') return std::nullopt;
  text.remove_prefix(1);
  if (text == "*") return ByteRange{*first, *last, std::nullopt};
  const auto length = read_position(text);
  if (!length || !text.empty() || *last >= *length) return std::nullopt;
  return ByteRange{*first, *last, *length};
}

PlacedLogReply LogFollower::place(const LogDownload& reply) const {
  std::uint64_t first = 0;            // the place in the log of the reply's first byte
  std::optional<std::uint64_t> end;   // of its last byte's place + 1, as far as the reply tells
  std::optional<std::uint64_t> length;
  if (reply.partial) {
    if (reply.content_range.empty()) {
      throw LogReplyUnplaced("the log's reply 206 has no Content-Range, so where its bytes belong is unknown");
    }
    const std::optional<ByteRange> range = parse_content_range(reply.content_range);
    if (!range) {
      throw LogReplyUnplaced("the log's reply 206 has a Content-Range that is no range of bytes: " +
                             quoted(reply.content_range));
    }
    // A reply its bound ended holds fewer bytes than it announced, never more.
    const std::uint64_t announced = range->last - range->first + 1;
    if (reply.bytes.size() > announced || (!reply.cut_by && reply.bytes.size() != announced)) {
      throw LogReplyUnplaced("the log's reply 206 holds " + std::to_string(reply.bytes.size()) +
                             " bytes, its Content-Range " + quoted(reply.content_range) + " " +
                             std::to_string(announced));
    }
    first = range->first;
    end = range->last + 1;
    length = range->length;
  } else if (!reply.cut_by) {
    end = reply.bytes.size();  // a whole 200 is the log as its sender has it
  }
  if (first > held_) {
    throw LogReplyUnplaced("the log's reply starts at byte " + std::to_string(first) + ", after the " +
                           std::to_string(held_) + " bytes held");
  }
  // A stale reply (a cache's, a back end's that lags) is no sign that the log ended there.
  if (end && *end < held_) {
    throw LogReplyUnplaced("the log's reply ends at byte " + std::to_string(*end) + ", before the " +
                           std::to_string(held_) + " bytes held");
  }
  // The bytes of the reply that are held already; the last of them must be the byte held there.
  const std::uint64_t known = held_ - first;
  if (known > 0 && reply.bytes.size() >= known && reply.bytes[known - 1] != last_byte_) {
    throw LogReplyUnplaced("the log's reply holds another byte at byte " + std::to_string(held_ - 1) +
                           " than the one held: its bytes are not the log's that are held");
  }
  if (reply.bytes.size() <= known) return {{}, length};
  return {std::string_view(reply.bytes).substr(known), length};
}

void LogFollower::hold(std::string_view bytes) {
  if (bytes.empty()) return;
  held_ += bytes.size();
  last_byte_ = bytes.back();
}

namespace {

bool continues_a_character(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

LogText LogFollower::take(std::string_view bytes) {
  LogText shown;
  hold(bytes);
  // The bytes that end the held line's last character go with it, so that what is shown of the
  // piece begins with a whole character.
  std::size_t completing = 0;
  if (!unshown_.empty()) {
    while (completing < bytes.size() && completing < 3 && continues_a_character(bytes[completing])) ++completing;
  }
  std::size_t shown_end = 0;  // of the bytes of the piece shown
  const std::size_t line_end = bytes.rfind('\n');
  if (line_end != std::string_view::npos) {
    shown_end = line_end + 1;
  } else if (unshown_.size() + bytes.size() <= kLongestHeldLogLine) {
    unshown_.append(bytes);
    return shown;
  }
  // What is left unended: held when it may still end within the longest held line, otherwise
  // shown as far as its whole characters go.
  const std::string_view unended = bytes.substr(shown_end);
  if (line_end == std::string_view::npos || unended.size() > kLongestHeldLogLine) {
    shown_end = std::max(completing, shown_end);
    shown_end += utf8WholePrefixLength(bytes.substr(shown_end));
  }
  shown.held = std::exchange(unshown_, std::string());
  shown.held.append(bytes.substr(0, completing));
  if (shown_end > completing) shown.piece = bytes.substr(completing, shown_end - completing);
  unshown_.assign(bytes.substr(shown_end));  // shown_end is past the completing bytes
  return shown;
}

std::string LogFollower::rest(bool log_ended) {
  std::string shown = std::exchange(unshown_, std::string());
  // A character cut short is the log's own only at its end; elsewhere its rest did not come.
  if (!log_ended) shown.resize(utf8WholePrefixLength(shown));
  return shown;
}

}  // namespace velorium::nimbrova
