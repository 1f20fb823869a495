// A text from a file, a reply or a caller (a member's name) as a failure's reason or a warning
// quotes it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velorium {

// How much of a quoted text a reason shows: enough to recognise a name or a number (or whose
// page a reply is), and short enough that what the reason says after it is never what a cut
// of the whole text drops.
inline constexpr std::size_t kQuotedBytes = 60;

// `text` as a reason shows it: at most kQuotedBytes, cut between UTF-8 characters and followed
// by "..." when cut; control bytes shown as "?" and bytes that are no UTF-8 escaped ("\xFF"),
// so that the reason is valid UTF-8 on one line whatever the text holds.
std::string quotedPart(std::string_view text);
// The same in double quotes.
std::string quoted(std::string_view text);

}  // namespace velorium
