#include "cloud/run/log_follower.hpp"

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
  if (text == "*") return ByteRange{*first, *last};
  const auto length = read_position(text);
  if (!length || !text.empty() || *last >= *length) return std::nullopt;
  return ByteRange{*first, *last};
}

std::string_view LogFollower::new_bytes(const LogDownload& reply) const {
  std::uint64_t first = 0;  // the place in the log of the reply's first byte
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
  }
  if (first > held_) {
    throw LogReplyUnplaced("the log's reply starts at byte " + std::to_string(first) + ", after the " +
                           std::to_string(held_) + " bytes held");
  }
  // The bytes of the reply that are held already; the last of them must be the byte held there.
  const std::uint64_t known = held_ - first;
  if (known > 0 && reply.bytes.size() >= known && reply.bytes[known - 1] != last_byte_) {
    throw LogReplyUnplaced("the log's reply holds another byte at byte " + std::to_string(held_ - 1) +
                           " than the one held: its bytes are not the log's that are held");
  }
  if (reply.bytes.size() <= known) return {};
  return std::string_view(reply.bytes).substr(known);
}

std::string LogFollower::take(std::string_view bytes) {
  if (bytes.empty()) return {};
  held_ += bytes.size();
  last_byte_ = bytes.back();
  std::string shown;
  const std::size_t line_end = bytes.rfind('\n');
  if (line_end != std::string_view::npos) {
    shown = std::exchange(unshown_, std::string());
    shown.append(bytes.substr(0, line_end + 1));
    bytes.remove_prefix(line_end + 1);
  }
  unshown_.append(bytes);
  if (unshown_.size() > kLongestHeldLogLine) {
    const std::size_t whole = utf8WholePrefixLength(unshown_);
    shown.append(unshown_, 0, whole);
    unshown_.erase(0, whole);
  }
  // A piece that ended in a long run without a line end leaves no large buffer behind.
  if (unshown_.capacity() > 2 * kLongestHeldLogLine) unshown_.shrink_to_fit();
  return shown;
}

std::string LogFollower::rest(bool log_ended) {
  std::string shown = std::exchange(unshown_, std::string());
  // A character cut short is the log's own only at its end; elsewhere its rest did not come.
  if (!log_ended) shown.resize(utf8WholePrefixLength(shown));
  return shown;
}

}  // namespace velorium::nimbrova
