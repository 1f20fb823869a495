// First stage of the LP reader: the text cut into raw tokens, seen through a window of three.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "formats/lp/lp_keywords.hpp"
#include "formats/lp/lp_line_reader.hpp"

namespace velorium {

enum class LpRawKind : std::uint8_t {
  word = 1,
  number = 2,
  less = 3,
  greater = 4,
  equal = 5,
  colon = 6,
  end_of_file = 8,
  open_bracket = 9,
  close_bracket = 10,
  plus = 11,
  minus = 12,
  caret = 13,
  slash = 14,
  star = 15,
  arrow = 16,
  // A number run into something that is neither a delimiter nor the letter that begins a
  // name: "1,5", "1.2.3", "1_x", an exponent without digits ("1e", "2ex"), a hexadecimal
  // number ("0x1F"), an overflow ("1e999z"); in the bounds a number run into any letter
  // ("x <= 1abc").
  // It fails the reading only where it would become a token, not inside a block comment.
  malformed_number = 17,
  // "+" or "-" and the decimal number behind it on the same line, joined as the second stage
  // would join them.
  signed_number = 18,
  // A section keyword in any case: its word, or the first word of a keyword of two ("subject"
  // of "subject to", "semi" of "semi-continuous"), whose other tokens follow it.
  keyword = 19,
};

struct LpRawToken {
  LpRawKind kind = LpRawKind::end_of_file;
  // A word that can only be a name: no keyword, "free", "inf" or bracket of a general
  // constraint begins with its first byte.
  bool plainName = false;
  LpSection section = LpSection::none;  // a keyword's section
  std::uint8_t parts = 0;               // the raw tokens a keyword takes, this one included
  LpLineNumber line = 0;
  double value = 0;  // a number's value; NaN is a number here and refused where it is used
  // A word's text, or the text of a malformed number; at least LpLineReader::kReadableAfterLine
  // bytes behind it may be read.
  std::string_view text;
};

// Gives the raw tokens of a text through a window of three (R0, R1, R2). The tokens of a
// line are read in batches, so the work per token is a turn of one loop; words are views into
// the current line, and the few tokens still unread when the lexer moves on to the next line
// get copies of their words, so every token stays readable while it is in the window.
//
// The lexer is where keywords are recognised, from the section table (lp_section_table.hpp):
// it gives them as keyword tokens, and the keyword it read last decides how it cuts what
// follows (its mode). The mode follows what the lexer reads, before the sections are known:
// a keyword inside a block comment sets it too, and a keyword of two words sets it only when
// the two open a line (read together before the first is cut) or its first word is a keyword
// of its own ("General"): after "x subject to" on one line, or "subject" at the end of a line
// and "to" on the next, names are cut as before the keyword.
class LpLexer {
 public:
  explicit LpLexer(LpLineReader& lines);
  LpLexer(const LpLexer&) = delete;
  LpLexer& operator=(const LpLexer&) = delete;

  // The window: R0, R1 and R2 one after the other, end-of-file tokens past the end of the
  // text. Valid until the next call of window() or advance().
  const LpRawToken* window() {
    if (count_ - head_ < 3) refill();
    return &raw_[head_];
  }
  // Drops the first `count` tokens of the window; the end-of-file token stays.
  void advance(std::size_t count) {
    head_ += count;
    if (head_ >= count_ && atEnd_) head_ = count_ - 1;
  }

 private:
  static constexpr std::size_t kBatch = 64;

  // Reads tokens until the window holds three.
  void refill();
  // Reads up to kBatch tokens of the current line.
  void lexBatch();
  bool nextLine();
  void keepUnreadWords();
  void readNumberOrWord(LpRawToken& token);
  bool readSignedNumber(LpRawToken& token, bool minus);
  void readWord(LpRawToken& token);
  // A word that may be a keyword or the first or second word of one; `joining` as joining_.
  void noteWord(LpRawToken& token, std::uint8_t joining);
  // A "-" read last: right behind the first word of a keyword of two words, it may join it to
  // the next ("semi-continuous").
  void noteMinus();
  // Whether `word`, the token read last, completes a keyword of two words with the token or
  // tokens before it; the first is then the keyword token, and takes them all.
  bool joinKeyword(const LpRawToken& word, std::uint8_t joining);
  bool plainKeywordAtLineStart();
  std::size_t plainWordEnd(std::size_t from) const;
  std::size_t boundsWordEnd(std::size_t lineEnd) const;
  void enterSection(LpSection section);
  // Whether the number that takes the first `used` bytes of `text` (its value `value`) ends
  // there: at the end of the line, a delimiter, or (outside the bounds) a letter that begins a
  // name.
  bool numberEndsAt(std::string_view text, std::size_t used, double value) const;

  LpLineReader& lines_;
  std::string_view line_;
  std::size_t pos_ = 0;
  std::size_t firstNonBlank_ = 0;
  bool atEnd_ = false;
  // Mode: whether names may hold blanks, and the section of the last keyword seen.
  bool namesHoldBlanks_ = false;
  LpSection lastKeyword_ = LpSection::none;
  // Words still to be cut at blanks whatever the mode (the second word of "subject to").
  int plainWordsPending_ = 0;
  // The token before was the first word of a keyword of two words: 1 + its place in
  // kLpFirstWords; with kAfterMinus, the token before was a "-" right behind that word.
  static constexpr std::uint8_t kAfterMinus = 0x80;
  std::uint8_t joining_ = 0;

  // Tokens read and not yet dropped: [head_, count_).
  std::array<LpRawToken, kBatch + 4> raw_;
  std::size_t head_ = 0;
  std::size_t count_ = 0;
  // Copies of unread words whose line has been left, by place in raw_; they move with their
  // tokens, so a copy never changes its address.
  struct KeptWord {
    std::unique_ptr<char[]> bytes;
    std::size_t capacity = 0;
  };
  std::array<KeptWord, 4> kept_;
};

}  // namespace velorium
