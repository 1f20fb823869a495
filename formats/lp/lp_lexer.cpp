#include "formats/lp/lp_lexer.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "core/text/decimal_reader.hpp"
#include "core/text/text_utils.hpp"
#include "formats/lp/lp_section_table.hpp"

namespace velorium {

namespace {

// Byte classes, one bit each, so that every scan is one table look-up per byte.
enum : std::uint8_t {
  kWhite = 1,             // "\t\n\v\f\r "
  kEndsWord = 2,          // "\t\n\\:+<>^= /-*[]": where a word ends where names hold no blanks
  kEndsWordInBlanks = 4,  // the same without the blank
  kEndsNumber = 8,        // white space and the operators: what may follow a number
  kDigit = 16,
  kMayStartOther = 32,  // a word beginning so may be more than a name
};

// Besides the keywords, the words the second stage tells from names: "free", "inf" and
// "infinity" (and "nan", which the lexer reads as a number), and the brackets and commas of a
// general constraint's node.
constexpr std::string_view kStartsOtherWords = "fFiInN(),";

struct LpByteClasses {
  std::uint8_t table[256] = {};
  constexpr LpByteClasses() {
    for (unsigned char c : std::string_view("\t\n\v\f\r ")) table[c] |= kWhite | kEndsNumber;
    for (unsigned char c : std::string_view("\t\n\\:+<>^= /-*[]")) table[c] |= kEndsWord;
    for (unsigned char c : std::string_view("\t\n\\:+<>^=/-*[]")) table[c] |= kEndsWordInBlanks;
    for (unsigned char c : std::string_view("\\:+<>^=/-*[];")) table[c] |= kEndsNumber;
    for (unsigned char c = '0'; c <= '9'; ++c) table[c] |= kDigit;
    for (unsigned char c : kStartsOtherWords) table[c] |= kMayStartOther;
    for (int c = 0; c < 256; ++c) {
      if (lpMayBeginKeyword(static_cast<char>(c))) table[c] |= kMayStartOther;
    }
  }
  constexpr bool is(char c, std::uint8_t classes) const { return (table[static_cast<unsigned char>(c)] & classes) != 0; }
};
constexpr LpByteClasses kBytes;

// A keyword is read as the words it is made of: its first byte sends it to the keyword
// look-up, no byte but the one between its two words ends a word or is white space, and that
// one ends a word in every mode (a "-"), or is a blank, which ends words where names may not
// hold blanks and is held by the one word that holds a whole keyword where they may.
constexpr bool keywordsReadAsWords() {
  bool read = true;
  lp_section_table::forEachKeyword([&](std::string_view keyword) {
    const std::size_t joiner = lp_section_table::joinerOf(keyword);
    if (!kBytes.is(keyword.front(), kMayStartOther) || !kBytes.is(static_cast<char>(keyword.front() - 'a' + 'A'), kMayStartOther)) {
      read = false;
    }
    for (std::size_t i = 0; i < keyword.size(); ++i) {
      if (i != joiner && kBytes.is(keyword[i], kEndsWord | kWhite)) read = false;
    }
    if (joiner != lp_section_table::kNoJoiner && keyword[joiner] == '-' && !kBytes.is('-', kEndsWordInBlanks)) read = false;
  });
  return read;
}
static_assert(keywordsReadAsWords(), "a keyword must lex as its words, its first byte marked kMayStartOther in either case");

bool isDigit(char c) { return static_cast<unsigned char>(c) - 48u < 10u; }

// The first position from `from` that is no white space, or whose byte is of one of `classes`.
[[gnu::always_inline]] inline std::size_t skipWhite(std::string_view text, std::size_t from) {
  while (from < text.size() && kBytes.is(text[from], kWhite)) ++from;
  return from;
}
[[gnu::always_inline]] inline std::size_t findClass(std::string_view text, std::size_t from, std::uint8_t classes) {
  while (from < text.size() && !kBytes.is(text[from], classes)) ++from;
  return from;
}
// `text` without white space at its end.
[[gnu::always_inline]] inline std::string_view trimEnd(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && kBytes.is(text[end - 1], kWhite)) --end;
  return text.substr(0, end);
}
std::string_view trimWhitespace(std::string_view text) {
  const std::size_t first = skipWhite(text, 0);
  return trimEnd(text.substr(first));
}

// The count of bytes of the number at `from` when the decimal reader's common way reads it
// and it ends as most do, at the line's end, white space or an operator; 0 otherwise, and
// the lexer's general reading decides. Only the common way is inlined here: the whole reader,
// inlined in the batch loop, crowded its registers (2.5 % more instructions on a 17-digit file).
[[gnu::always_inline]] inline std::size_t readPlainNumber(std::string_view line, std::size_t from, double& value) {
  std::size_t used;
  if (!decimal_reading::readCommonDecimal(line.data() + from, line.data() + line.size(), value, used)) return 0;
  const std::size_t end = from + used;
  return end == line.size() || kBytes.is(line[end], kEndsNumber) ? used : 0;
}

}  // namespace

LpLexer::LpLexer(LpLineReader& lines) : lines_(lines) {}

void LpLexer::enterSection(LpSection section) {
  namesHoldBlanks_ = lpSectionRow(section).namesHoldBlanks;
  lastKeyword_ = section;
}

void LpLexer::refill() {
  while (count_ - head_ < 3) {
    // The unread tokens move to the front; a batch never spans lines, so at most the last
    // two are left when the line runs out.
    const std::size_t unread = count_ - head_;
    for (std::size_t k = 0; k < unread && head_ > 0; ++k) {
      raw_[k] = raw_[head_ + k];
      // A kept word goes with its token; words are kept only in the first places.
      if (head_ + k < kept_.size()) std::swap(kept_[k], kept_[head_ + k]);
    }
    head_ = 0;
    count_ = unread;
    pos_ = skipWhite(line_, pos_);
    if (pos_ < line_.size()) {
      lexBatch();
      continue;
    }
    keepUnreadWords();
    if (atEnd_ || !nextLine()) {
      atEnd_ = true;
      line_ = {};
      pos_ = 0;
      while (count_ < 3) {
        LpRawToken& token = raw_[count_++];
        token.kind = LpRawKind::end_of_file;
        token.line = lines_.lineNumber();
        token.text = {};
      }
    }
  }
}

// The words of unread tokens point into the current line; before it is replaced they are copied.
void LpLexer::keepUnreadWords() {
  const auto lineBegin = reinterpret_cast<std::uintptr_t>(line_.data());
  for (std::size_t k = head_; k < count_; ++k) {
    LpRawToken& token = raw_[k];
    if (token.text.empty() || reinterpret_cast<std::uintptr_t>(token.text.data()) - lineBegin >= line_.size()) continue;
    // Room behind the copy as behind a line, so that a word may be read in whole pieces.
    KeptWord& kept = kept_[k];
    if (kept.capacity < token.text.size() + LpLineReader::kReadableAfterLine) {
      kept.capacity = std::max<std::size_t>(token.text.size() + LpLineReader::kReadableAfterLine, 64);
      kept.bytes = std::make_unique<char[]>(kept.capacity);
    }
    // A short word in one piece: bytes behind it may be read, and the copy has room for them.
    if (token.text.size() <= LpLineReader::kReadableAfterLine) {
      std::memcpy(kept.bytes.get(), token.text.data(), LpLineReader::kReadableAfterLine);
    } else {
      std::memcpy(kept.bytes.get(), token.text.data(), token.text.size());
    }
    token.text = std::string_view(kept.bytes.get(), token.text.size());
  }
}

bool LpLexer::nextLine() {
  if (!lines_.nextLine(line_)) return false;
  pos_ = 0;
  firstNonBlank_ = skipWhite(line_, 0);
  plainWordsPending_ = 0;
  return true;
}

void LpLexer::lexBatch() {
  const LpLineNumber line = lines_.lineNumber();
  const std::size_t size = line_.size();
  for (std::size_t budget = kBatch; budget > 0; --budget) {
    pos_ = skipWhite(line_, pos_);
    if (pos_ >= size) return;
    LpRawToken& token = raw_[count_++];
    const char c = line_[pos_];
    token.line = line;
    token.text = {};
    const std::uint8_t joining = std::exchange(joining_, 0);
    switch (c) {
      case '*': token.kind = LpRawKind::star; break;
      case '+':
      case '-': {
        if (c == '-' && pos_ + 1 < size && line_[pos_ + 1] == '>') {
          token.kind = LpRawKind::arrow;
          ++pos_;
          break;
        }
        // The coefficient of a term, "- 12.345678901234567".
        const std::size_t start = skipWhite(line_, pos_ + 1);
        double value;
        if (start < size) {
          if (const std::size_t used = readPlainNumber(line_, start, value)) {
            token.kind = LpRawKind::signed_number;
            token.value = c == '-' ? -value : value;
            pos_ = start + used;
            continue;
          }
        }
        if (readSignedNumber(token, c == '-')) continue;
        token.kind = c == '-' ? LpRawKind::minus : LpRawKind::plus;
        if (c == '-') noteMinus();
        break;
      }
      case '/': token.kind = LpRawKind::slash; break;
      case ':': token.kind = LpRawKind::colon; break;
      case '<': token.kind = LpRawKind::less; break;
      case '=': token.kind = LpRawKind::equal; break;
      case '>': token.kind = LpRawKind::greater; break;
      case '[': token.kind = LpRawKind::open_bracket; break;
      case ']': token.kind = LpRawKind::close_bracket; break;
      case '^': token.kind = LpRawKind::caret; break;
      default:
        if (!kBytes.is(c, kDigit | kMayStartOther) && c != '.') {
          // A name, the common word: no number, keyword, "free" or "inf" begins so.
          readWord(token);
          token.plainName = true;
          if (joining != 0) joinKeyword(token, joining);
          continue;
        }
        if (kBytes.is(c, kDigit)) {
          if (const std::size_t used = readPlainNumber(line_, pos_, token.value)) {
            token.kind = LpRawKind::number;
            pos_ += used;
            continue;
          }
        }
        readNumberOrWord(token);
        if (token.kind == LpRawKind::word) {
          token.plainName = !kBytes.is(token.text.front(), kMayStartOther);
          if (joining != 0 || lpMayBeginKeyword(token.text.front())) noteWord(token, joining);
        }
        continue;
    }
    ++pos_;
  }
}

// "+ 3" or "-2.5" on one line as one token. False, having read nothing, when no well-formed
// decimal number follows the sign on its line.
bool LpLexer::readSignedNumber(LpRawToken& token, bool minus) {
  const std::size_t start = skipWhite(line_, pos_ + 1);
  if (start >= line_.size() || !(kBytes.is(line_[start], kDigit) || line_[start] == '.')) return false;
  const std::string_view rest = line_.substr(start);
  double value = 0;
  const std::size_t used = readDecimal<true>(rest.data(), rest.data() + rest.size(), value);
  if (used == 0 || !numberEndsAt(rest, used, value)) return false;
  token.kind = LpRawKind::signed_number;
  token.value = minus ? -value : value;
  pos_ = start + used;
  return true;
}

bool LpLexer::numberEndsAt(std::string_view text, std::size_t used, double value) const {
  if (used == text.size()) return true;
  const char c = text[used];
  if (kBytes.is(c, kEndsNumber)) return true;
  // The items of a general constraint's node may be written "( CONSTANT , 2.5, 0)".
  if (lastKeyword_ == LpSection::general_constraints && (c == ',' || c == '(' || c == ')')) return true;
  // A bound has no coefficient: there "x <= 1abc" is a mistyped number, not x <= 1 and a name.
  if (lastKeyword_ == LpSection::bounds) return false;
  // A letter begins a name: "3x" is 3 times x, as glpsol reads it. Not so an "e" (an exponent
  // without digits), the "x" of a hexadecimal number, or a letter behind an overflow, which
  // would each turn a mistyped number into a term without a word.
  const char lower = toLowerAscii(c);
  if (lower < 'a' || lower > 'z' || lower == 'e' || !std::isfinite(value)) return false;
  if (lower == 'x' && text.substr(0, used) == "0" && used + 1 < text.size()) {
    const char next = toLowerAscii(text[used + 1]);
    if (isDigit(next) || (next >= 'a' && next <= 'f') || next == '.') return false;
  }
  return true;
}

void LpLexer::readNumberOrWord(LpRawToken& token) {
  const std::string_view rest = line_.substr(pos_);
  const char c = rest.front();
  if (kBytes.is(c, kDigit) || c == '.') {
    const std::size_t used = readDecimal<true>(rest.data(), rest.data() + rest.size(), token.value);
    if (used > 0) {
      if (numberEndsAt(rest, used, token.value)) {
        token.kind = LpRawKind::number;
        pos_ += used;
        return;
      }
      // Keep the whole run for the message: "1,5", "1.2.3", "0x1F".
      const std::size_t end = findClass(rest, used, kEndsWord);
      token.kind = LpRawKind::malformed_number;
      token.text = rest.substr(0, end);
      pos_ += end;
      return;
    }
  } else if (const char lower = toLowerAscii(c); lower == 'i' || lower == 'n') {
    // "inf", "infinity" and "nan" are numbers only when a delimiter follows: "infeasible" and
    // "nancy" are names.
    std::size_t used = 0;
    if (rest.size() >= 8 && lpEqualsNoCase(rest.substr(0, 8), "infinity")) {
      used = 8;
    } else if (rest.size() >= 3 && (lpEqualsNoCase(rest.substr(0, 3), "inf") || lpEqualsNoCase(rest.substr(0, 3), "nan"))) {
      used = 3;
    }
    if (used > 0 && (used == rest.size() || kBytes.is(rest[used], kEndsWord))) {
      token.kind = LpRawKind::number;
      token.value = lower == 'i' ? std::numeric_limits<double>::infinity() : std::numeric_limits<double>::quiet_NaN();
      pos_ += used;
      return;
    }
  }
  readWord(token);
}

std::size_t LpLexer::plainWordEnd(std::size_t from) const { return findClass(line_, from, kEndsWord); }

// A keyword that opens a line counts before names may run on over blanks: in the bounds
// section "Generals x y" starts the generals, and "Subject To" after the generals switches
// the mode as the single words "subject" and "to" could not.
bool LpLexer::plainKeywordAtLineStart() {
  if (!lpMayBeginKeyword(line_[pos_])) return false;
  const std::size_t end1 = plainWordEnd(pos_);
  const std::string_view first = trimWhitespace(line_.substr(pos_, end1 - pos_));
  if (findLpSectionOfWord(first) != LpSection::none) return true;
  const std::size_t start2 = line_.find_first_not_of(" \t", end1);
  if (start2 == end1 || start2 == std::string_view::npos) return false;
  const std::size_t end2 = plainWordEnd(start2);
  if (end2 == start2) return false;
  const LpSection section = findLpSectionOfWords(first, ' ', line_.substr(start2, end2 - start2));
  if (section == LpSection::none) return false;
  enterSection(section);
  plainWordsPending_ = 1;
  return true;
}

// In the bounds section a line such as "my var free" holds the name "my var" and "free".
std::size_t LpLexer::boundsWordEnd(std::size_t lineEnd) const {
  constexpr std::string_view separators = "\t\n\v\f\r ,";
  std::string_view rest = line_.substr(pos_, lineEnd - pos_);
  std::size_t lastEnd = rest.find_last_not_of(separators);
  if (lastEnd == std::string_view::npos) return lineEnd;
  std::size_t lastStart = rest.find_last_of(separators, lastEnd);
  lastStart = lastStart == std::string_view::npos ? 0 : lastStart + 1;
  if (lastStart == 0 || !lpEqualsNoCase(rest.substr(lastStart, lastEnd + 1 - lastStart), "free")) return lineEnd;
  if (rest.substr(0, lastStart).find_first_not_of(separators) == std::string_view::npos) return lineEnd;
  return pos_ + lastStart;
}

void LpLexer::readWord(LpRawToken& token) {
  bool plain = !namesHoldBlanks_ || plainWordsPending_ > 0;
  if (plainWordsPending_ > 0) --plainWordsPending_;
  if (pos_ == firstNonBlank_ && plainKeywordAtLineStart()) plain = true;
  const std::uint8_t ends = plain ? kEndsWord : kEndsWordInBlanks;
  const std::size_t size = line_.size();
  std::size_t end = findClass(line_, pos_, ends);
  // A "/" between two name characters ("B/A", as glpsol writes names taken from MPS files)
  // stays in the name: there it could only have been an error, never a division or "/*".
  while (end < size && line_[end] == '/' && !kBytes.is(line_[end - 1], kWhite) && end + 1 < size &&
         !kBytes.is(line_[end + 1], kEndsWord | kWhite)) {
    end = findClass(line_, end + 1, ends);
  }
  if (end == size && !plain && lastKeyword_ == LpSection::bounds) end = boundsWordEnd(end);
  token.kind = LpRawKind::word;
  // A word begins at a byte that is no white space; only its end may need trimming.
  token.text = trimEnd(line_.substr(pos_, end - pos_));
  pos_ = end;
}

void LpLexer::noteWord(LpRawToken& token, std::uint8_t joining) {
  if (joining != 0 && joinKeyword(token, joining)) return;
  if (!lpMayBeginKeyword(token.text.front())) return;
  if (const LpSection section = findLpSectionOfWord(token.text); section != LpSection::none) {
    token.kind = LpRawKind::keyword;
    token.section = section;
    token.parts = 1;
    enterSection(section);
  }
  joining_ = lpFirstWordNumber(token.text);
}

void LpLexer::noteMinus() {
  // The token before, when there is one, is still here: it is not passed before the token
  // after it is read.
  if (count_ < 2) return;
  const LpRawToken& before = raw_[count_ - 2];
  if (before.kind != LpRawKind::word && before.kind != LpRawKind::keyword) return;
  // The word that set joining_ as it was read.
  if (const std::uint8_t first = lpFirstWordNumber(before.text)) joining_ = first | kAfterMinus;
}

bool LpLexer::joinKeyword(const LpRawToken& word, std::uint8_t joining) {
  const bool afterMinus = (joining & kAfterMinus) != 0;
  const std::string_view first = kLpFirstWords[(joining & ~kAfterMinus) - 1];
  const LpSection section = findLpSectionOfWords(first, afterMinus ? '-' : ' ', word.text);
  if (section == LpSection::none) return false;
  // The first word is still here: the reader passes no token before it has seen the next two.
  // Its tokens stay, so the lexer reads ahead of the reader as far in tokens as for any text.
  const std::uint8_t parts = afterMinus ? 3 : 2;
  LpRawToken& keyword = raw_[count_ - parts];
  // "General Constraints": the first word set the mode, the second decides it.
  if (keyword.kind == LpRawKind::keyword) enterSection(section);
  keyword.kind = LpRawKind::keyword;
  keyword.section = section;
  keyword.parts = parts;
  return true;
}

}  // namespace velorium
