// Small text utilities shared by the whole library.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

namespace velorium {

// printf-style formatting to whatever length the output has (nothing is cut). A NUL produced
// by the format ends the result.
std::string formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatStringV(const char* format, va_list args);

// Replaces every occurrence of `from`, left to right, never searching inserted text.
// An empty `from` returns the text unchanged.
std::string replaceAll(std::string text, const std::string& from, const std::string& to);

// ASCII-only case changes; every other byte (so every byte of a UTF-8 sequence) stays.
constexpr char toLowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
void toLowerInPlace(char* text);
std::string toUpperCopy(std::string text);

// The six ASCII whitespace characters: tab, line feed, vertical tab, form feed, carriage
// return, blank.
inline constexpr const char* kWhitespaceChars = "\t\n\v\f\r ";

// Removes the bytes of `set` from both ends of `text`, in place.
std::string& trimChars(std::string& text, const std::string& set);
// Drops leading and trailing blanks (0x20 only).
std::string_view trimSpaces(std::string_view text);
// Drops trailing blanks and tabs; both ends' (HTTP's optional white space, say).
std::string_view trimTrailingBlanksAndTabs(std::string_view text);
std::string_view trimBlanksAndTabs(std::string_view text);

// The length of the well-formed UTF-8 character that begins `text`, or 0 when its first bytes
// form none (a stray continuation byte, a sequence cut short, an overlong form, a surrogate, a
// code point above U+10FFFF; 0xC0, 0xC1 and 0xF5 to 0xFF never begin one). 0 for empty text.
std::size_t utf8CharacterLength(std::string_view text);
// `text` with every byte that belongs to no well-formed UTF-8 character written as "\xNN"
// (two upper-case hexadecimal digits): what comes back is always valid UTF-8, and well-formed
// text comes back unchanged. For texts that quote bytes from outside (a reply, a file).
std::string escapeMalformedUtf8(std::string_view text);
// The length of the longest prefix of `text` that does not end inside a UTF-8 character its end
// cuts short (the text's size when it ends on a whole one).
std::size_t utf8WholePrefixLength(std::string_view text);
// The longest prefix of `text` of at most `most` bytes that does not end inside a UTF-8
// character (the whole text when it is no longer).
std::string_view utf8PrefixOf(std::string_view text, std::size_t most);
// The longest suffix of `text` of at most `most` bytes that does not begin inside a UTF-8
// character (the whole text when it is no longer).
std::string_view utf8SuffixOf(std::string_view text, std::size_t most);

// Conversion between UTF-8 and windows-1251; characters that cannot be converted are skipped.
std::string convertUtf8ToCp1251(const std::string& text);
std::string convertCp1251ToUtf8(const std::string& text);

}  // namespace velorium
