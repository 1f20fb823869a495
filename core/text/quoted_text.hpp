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
// How much of its start and of its end a text quoted by both ends shows, "..." between them.
inline constexpr std::size_t kQuotedHeadBytes = 40;
inline constexpr std::size_t kQuotedTailBytes = 20;

// `text` as a reason shows it: at most kQuotedBytes, cut between UTF-8 characters and followed
// by "..." when cut; control characters (C0, DEL, C1), the bidirectional controls, the line and
// paragraph separators and the invisible format characters (U+200B, U+2060 to U+2064, U+FEFF,
// U+FFF9 to U+FFFB) shown as "?", bytes that are no UTF-8 escaped ("\xFF"), so that the reason
// is valid UTF-8 on one line whatever the text holds, in a terminal, a browser or an editor,
// nothing in it acts on a terminal or turns the line around, and no character nothing shows
// makes two names read alike.
std::string quotedPart(std::string_view text);
// The same, but a text longer than kQuotedBytes shows its first kQuotedHeadBytes, "..." and its
// last kQuotedTailBytes, each cut between characters: for two long names that differ only at
// their ends (a name given again and its new one with "#1").
std::string quotedEnds(std::string_view text);
// quotedPart in double quotes.
std::string quoted(std::string_view text);

}  // namespace velorium
