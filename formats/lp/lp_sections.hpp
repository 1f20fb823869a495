// Reads the sections of an LP text, as its tokens stream in, into a model record.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/records/model.hpp"
#include "formats/common/fresh_memory.hpp"
#include "formats/common/huge_pages.hpp"
#include "formats/lp/lp_column_index.hpp"
#include "formats/lp/lp_syntax_error.hpp"
#include "formats/lp/lp_tokens.hpp"

namespace velorium {

class VeloriumNamesHolder;

// The sections are read in the order of the file, in one pass, with the result of reading
// them in a fixed order, the ranks of the section table (lp_section_table.hpp; the objective
// first). So columns are numbered in the order in which that fixed order first names them
// (when the file's order differs they are renumbered at the end), column types are settled
// once every section is read, and a Maximize section is not read when the file has a Minimize
// section too.
class LpSectionReader {
 public:
  // Names are interned in `pool` as the model records need them. With `skipMaximize`, a
  // Maximize section is passed over unread.
  LpSectionReader(LpTokenStream& tokens, LpColumnIndex& columns, VeloriumNamesHolder& pool, Model& model,
                  bool skipMaximize);

  // Reads the whole text. False when a Minimize section follows a Maximize section that was
  // read: the text must then be read again, skipping the Maximize section. Throws
  // LpSyntaxError.
  bool readAll();

  // The readers of the sections, named by the section table. Each is called with the cursor
  // behind its section's keyword, on a section that holds tokens, and reads them up to the next
  // keyword or the end of the text.
  void readMinimize();
  void readMaximize();
  void readConstraints();
  void readGeneralConstraints();
  void readBounds();
  void readColumnTypes();  // generals, binaries and semi-continuous
  void readSos();
  void readEnd();

 private:
  // A mention that moved a column to a lower rank than the one it was made in.
  struct RankChange {
    std::int32_t column;
    std::uint8_t rank;
    std::size_t columnsBefore;  // how many columns existed at that mention
  };

  // The token `i` places ahead within the section being read; null at its end.
  const LpToken* at(std::size_t i) {
    const LpToken& token = tokens_.peek(i);
    return token.kind == LpTokenKind::section_keyword || token.kind == LpTokenKind::end_of_text ? nullptr : &token;
  }
  bool isAt(std::size_t i, LpTokenKind kind) {
    const LpToken* token = at(i);
    return token != nullptr && token->kind == kind;
  }
  bool atSectionEnd() { return at(0) == nullptr; }
  // The token of `kind` at `i`, or a syntax error on its line.
  const LpToken& expect(std::size_t i, LpTokenKind kind, const char* reason);
  // The line of the token at `i`, or of the section's last token when `i` is past its end.
  LpLineNumber lineAt(std::size_t i);
  void consume(std::size_t count) { tokens_.consume(count); }

  // The first mention of a column in the lowest ranked section decides its place.
  void enterSection(std::uint8_t rank);
  // The column of a name token, appended (continuous, bounds 0 and +infinity) on first use.
  // The look-up of a known column is inline: it is made for every term.
  std::int32_t getColumn(const LpToken& name) {
    // An SOS member is a label; its text has zero bytes behind it like every name's.
    const LpColumnIndex::Key key =
        name.kind == LpTokenKind::name ? name.key : LpColumnIndex::keyOfReadable(name.text.data(), name.text.size());
    const std::int32_t column = columns_.find(name.text, key);
    if (column == LpColumnIndex::kMissing) return newColumn(name, key);
    if (rankMayFall_ && columnRank_[column] > rank_) lowerRank(column);
    return column;
  }
  std::int32_t newColumn(const LpToken& name, const LpColumnIndex::Key& key);
  // A column made in a higher-ranked section is named in this one.
  void lowerRank(std::int32_t column);
  std::int32_t labelId(const LpToken& label);

  void readObjective(bool maximize);
  void readExpression(Expression& target, bool objective);
  void addTerm(std::int32_t column, double coefficient) {
    if (linear_.size() == linear_.capacity()) roomForOneMore(linear_, 64);
    linear_.push_back(LinearTerm{column, coefficient});
  }
  // A row's terms past the few kept inline take a block of the general allocator's heap.
  void presentHeapAfter(const Expression& expression) {
    if (expression.linear_terms.capacity() <= LinearTerms::inline_capacity) return;
    const auto end = reinterpret_cast<std::uintptr_t>(expression.linear_terms.data() + expression.linear_terms.capacity());
    heapEnd_.blockEndsAt(end);
  }
  void readQuadraticBlock(bool objective);
  void addConstant(Expression& target, const LpToken& number);
  void skipSection();
  // The sections of the text in file order; false as readAll.
  bool readSections();
  // Whether a Minimize section with terms comes further on (read from the failure of a later
  // section onwards): it would replace a Maximize objective that failed. False when the text
  // fails before one is met.
  bool minimizeFollows();

  void settleColumnTypes();
  void renumberColumns();

  LpTokenStream& tokens_;
  LpColumnIndex& columns_;
  VeloriumNamesHolder& pool_;
  Model& model_;
  const bool skipMaximize_;

  // Terms of the expression being read, copied to it at their exact size once it is read.
  std::vector<LinearTerm> linear_;
  std::vector<QuadTerm> quadratic_;

  LpSection section_ = LpSection::none;  // the section being read
  std::uint32_t held_ = 0;               // bit by section code: the sections met that held tokens
  bool maximizeRead_ = false;
  bool readAgain_ = false;  // a Minimize section follows a Maximize section that was read
  std::uint8_t rank_ = 0;
  std::vector<std::uint8_t> columnRank_;  // by column: the rank of the section that made it
  std::uint8_t highestRank_ = 0;          // of every column made so far
  bool rankMayFall_ = false;              // a column made in a higher-ranked section may be named here
  bool renumber_ = false;
  std::vector<RankChange> rankChanges_;
  // By column: bit 0 generals, bit 1 binaries, bits 2-3 how often semi-continuous (up to 2).
  std::vector<std::uint8_t> typeMentions_;
  std::optional<LpSyntaxError> maximizeFailure_;
  HeapEndPresenter heapEnd_;
};

}  // namespace velorium
