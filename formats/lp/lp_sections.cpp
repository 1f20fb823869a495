/*
 * Turns the LP token stream into a Model in one pass. readAll checks that a section keyword opens
 * the text. readSections then sends each non-empty section to the member function named in its
 * kLpSections row, and each reader consumes tokens up to the section's end through at, isAt,
 * expect and consume. Columns are made in the order the file names them, while columnRank_ and
 * rankChanges_ record each column's section rank, so that renumberColumns can reorder them as the
 * fixed section order would have named them. Type sections only mark typeMentions_;
 * settleColumnTypes applies these marks after all bounds are read. A Minimize met after a read
 * Maximize sets readAgain_, and readAll then returns false so the caller reads the text again with
 * skipMaximize.
 */
#include "formats/lp/lp_sections.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <string>
#include <tuple>

#include "core/names/names_holder.hpp"
#include "core/store/variable_bounds.hpp"
#include "core/text/quoted_text.hpp"
#include "formats/common/fresh_memory.hpp"
#include "formats/common/general_constraint_check.hpp"
#include "formats/common/huge_pages.hpp"
#include "formats/export/gen_expr_type_names.hpp"
#include "formats/lp/lp_section_table.hpp"
#include "velorium/velorium.hpp"

namespace velorium {

namespace {
// Scratch buffers that grew past this many terms are released after their expression, so one long
// line does not keep its memory for the rest of the reading.
constexpr std::size_t kLongExpression = 1 << 16;

constexpr std::uint32_t typeCode(variable_type type) { return static_cast<std::uint32_t>(type); }

// "<" and ">" come as comparisons but are refused wherever a comparison is used.
bool isStrict(LpComparison comparison) { return comparison == LpComparison::less || comparison == LpComparison::greater; }

// A lower bound of +inf or an upper bound of -inf: no value meets it, and a model does not
// take such a row or column.
constexpr const char* kBoundNeverHolds = "a bound of inf from below or of -inf from above can never hold";

// Example: "x >= inf" makes the lower bound +inf and is refused, while "x <= inf" only leaves the
// row without an upper bound.
bool neverHolds(double lower, double upper) { return lower == kVeloriumInf || upper == -kVeloriumInf; }

// "=" sets both sides, "<=" only the upper and ">=" only the lower; strict comparisons are refused
// before this is reached. Example: "x + y >= 3" gives [3, +inf).
void applyBound(Constraint& row, LpComparison comparison, double value) {
  if (comparison != LpComparison::greater_equal) row.upper = value;
  if (comparison != LpComparison::less_equal) row.lower = value;
}

// What stands before the first section keyword, for the message.
std::string describeStray(const LpToken& token) {
  std::string text = "text stands before the first section";
  // Only a name or a label can be quoted; any other token gets the general wording.
  if (token.kind == LpTokenKind::name || token.kind == LpTokenKind::label) {
    text = quoted(token.text) + " stands before the first section";
  }
  return text;
}

// Bits of typeMentions_: bit 0 for Generals, bit 1 for Binaries, and the bits from
// kSemiContinuousShift up count the mentions under Semi-Continuous.
constexpr std::uint8_t kGeneralsMention = 1;
constexpr std::uint8_t kBinariesMention = 2;
constexpr std::uint8_t kSemiContinuousShift = 2;
}  // namespace

// The reader keeps references to the stream, the index, the pool and the model, so all of them
// must outlive it.
LpSectionReader::LpSectionReader(LpTokenStream& tokens, LpColumnIndex& columns, VeloriumNamesHolder& pool, Model& model,
                                 bool skipMaximize)
    : tokens_(tokens), columns_(columns), pool_(pool), model_(model), skipMaximize_(skipMaximize) {}

LpLineNumber LpSectionReader::lineAt(std::size_t i) {
  // j runs i, i-1, ..., 0, so this takes the line of the nearest token at or before i that at()
  // yields. When none does, the stream's last line is used.
  for (std::size_t j = i + 1; j-- > 0;) {
    if (const LpToken* token = at(j)) return token->line;
  }
  return tokens_.lastLine();
}

const LpToken& LpSectionReader::expect(std::size_t i, LpTokenKind kind, const char* reason) {
  requireLpSyntax(isAt(i, kind), lineAt(i), reason);
  return *at(i);
}

void LpSectionReader::enterSection(std::uint8_t rank) {
  rank_ = rank;
  // True when this section ranks below a section that has already made a column, e.g. Subject To
  // (rank 1) coming after Bounds (rank 3).
  rankMayFall_ = rank < highestRank_;
}

std::int32_t LpSectionReader::labelId(const LpToken& label) {
  // Labels go into the same names pool as columns, reusing the hash stored in the token's key.
  return static_cast<std::int32_t>(pool_.find_or_add_name(VeloriumNamesHolder::HashedName{label.text, label.key.hash}));
}

std::int32_t LpSectionReader::newColumn(const LpToken& name, const LpColumnIndex::Key& key) {
  // New columns mostly come as a numbered run (x7, x8, ...): the slot of the next one is
  // asked for now, so that its addition does not wait on memory.
  const VeloriumNamesHolder::HashedNameAndNext hashed = VeloriumNamesHolder::hash_name_and_next(name.text);
  if (hashed.has_next) pool_.prefetch_hash(hashed.next_spread_hash);
  const auto id = static_cast<std::int32_t>(pool_.find_or_add_name(hashed.name));
  const std::size_t made = model_.variables.size();
  // Checked before adding, so the new column's number still fits in int32.
  if (made >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw std::length_error("too many variables in one LP file");
  }
  roomForOneMore(model_.variables);
  // A new column starts continuous with the range [0, +inf); the bounds and type sections change
  // it later.
  model_.variables.push_back(Variable{typeCode(variable_type::continuous), 0.0, kVeloriumInf, id});
  // The index numbers its columns in the order they come, as the model does.
  const std::int32_t added = columns_.insert(pool_.name_view(id), key);
  columnRank_.push_back(rank_);
  // A column made by a section ranked below one that already made columns must move ahead of them:
  // if Bounds names x before Subject To names y, y comes first.
  if (rank_ < highestRank_) renumber_ = true;
  highestRank_ = std::max<std::uint8_t>(highestRank_, rank_);
  return added;
}

void LpSectionReader::lowerRank(std::int32_t column) {
  // columnsBefore records how many columns existed when the rank fell. renumberColumns places the
  // column as if it had first been named at that moment.
  rankChanges_.push_back(RankChange{column, rank_, model_.variables.size()});
  columnRank_[column] = rank_;
  renumber_ = true;
}

bool LpSectionReader::readAll() {
  const LpToken& first = tokens_.peek(0);
  if (first.kind == LpTokenKind::end_of_text) {
    throw LpSyntaxError(0, "no section: an LP file holds Minimize or Maximize, Subject To, Bounds, ... and End");
  }
  if (first.kind != LpTokenKind::section_keyword) {
    throw LpSyntaxError(first.line, describeStray(first) + " (Minimize, Maximize, Subject To, ...): a misspelt keyword?");
  }
  bool complete = false;
  try {
    complete = readSections();
  } catch (const LpSyntaxError&) {
    // A Maximize objective that failed came earlier in the file: its failure is the first one
    // unless a Minimize section further on replaces that objective.
    if (maximizeFailure_ && !minimizeFollows()) throw *maximizeFailure_;
    throw;
  }
  // An incomplete pass means a Minimize followed a read Maximize. The caller reads the text again
  // with Maximize passed over, and nothing made on this pass is kept.
  if (!complete) return false;
  // A stored Maximize failure that reaches this point had no non-empty Minimize after it, so that
  // failure stands.
  if (maximizeFailure_) throw *maximizeFailure_;
  // Types are settled before renumbering because typeMentions_ is indexed by column numbers in
  // file order.
  settleColumnTypes();
  if (renumber_) renumberColumns();
  return true;
}

bool LpSectionReader::readSections() {
  for (;;) {
    const LpToken& keyword = tokens_.peek(0);
    if (keyword.kind == LpTokenKind::end_of_text) return true;
    const LpSectionRow& row = lpSectionRow(keyword.section);
    // Section codes run from 1 to the row count, which stays under 32, so each code has its own
    // bit in held_.
    const std::uint32_t bit = 1u << static_cast<unsigned>(row.section);
    requireLpSyntax((held_ & bit) == 0, keyword.line, "a section comes twice");
    consume(1);
    // An empty section sets no bit, so the same section may come again later with content.
    if (atSectionEnd()) continue;  // an empty section counts as absent
    held_ |= bit;
    section_ = row.section;
    enterSection(row.rank);
    (this->*row.read)();
    // readAgain_ stops the pass at once, and the rest of the text is not read.
    if (readAgain_) return false;
  }
}

void LpSectionReader::readMinimize() {
  // Reading Minimize now would leave the columns made by Maximize in the model, so the whole text
  // is read again with Maximize passed over.
  if (maximizeRead_) {
    readAgain_ = true;
    return;
  }
  readObjective(false);
}

void LpSectionReader::readMaximize() {
  // Maximize is passed over when a Minimize was already read, and on the second pass: Minimize
  // wins either way.
  if ((held_ & 1u << static_cast<unsigned>(LpSection::minimize)) != 0 || skipMaximize_) return skipSection();
  maximizeRead_ = true;
  readObjective(true);
}

// Runs only when End's section holds tokens, and any such token is an error.
void LpSectionReader::readEnd() { throw LpSyntaxError(tokens_.peek(0).line, "text after End"); }

void LpSectionReader::skipSection() {
  while (!atSectionEnd()) consume(1);
}

bool LpSectionReader::minimizeFollows() {
  // Runs only after a syntax error. It consumes the rest of the stream, looking for a non-empty
  // Minimize section. A further syntax error during this scan counts as none found, so the
  // Maximize failure is the one reported.
  try {
    for (;;) {
      const LpToken& token = tokens_.peek(0);
      if (token.kind == LpTokenKind::end_of_text) return false;
      const bool minimize = token.kind == LpTokenKind::section_keyword && token.section == LpSection::minimize;
      consume(1);
      if (minimize && !atSectionEnd()) return true;  // an empty section counts as absent
    }
  } catch (const LpSyntaxError&) {
    return false;
  }
}

void LpSectionReader::readObjective(bool maximize) {
  // Reset first so that a failed or replaced objective keeps no terms of an earlier section.
  model_.objective = Expression{};
  model_.objective_sense = maximize ? 1 : 0;
  try {
    readExpression(model_.objective, true);
    requireLpSyntax(atSectionEnd(), lineAt(0), "the objective holds something other than terms");
  } catch (const LpSyntaxError& error) {
    // A Minimize section later in the file would make this one unread: the failure counts
    // only when none comes. A failure of the text itself comes again as the section is passed.
    if (!maximize) throw;
    maximizeFailure_ = error;
    model_.objective = Expression{};
    skipSection();
  }
}

void LpSectionReader::addConstant(Expression& target, const LpToken& number) {
  // Two checks, first on the number and then on the running sum: 1e308 + 1e308 overflows to
  // infinity and is refused.
  requireLpSyntax(std::isfinite(number.number), number.line, "a constant must be finite");
  target.constant += number.number;
  requireLpSyntax(std::isfinite(target.constant), number.line, "the constant is too large");
}

void LpSectionReader::readExpression(Expression& target, bool objective) {
  if (isAt(0, LpTokenKind::label)) {
    // A leading label names the row or the objective and is stored as an id in the names pool.
    target.name_id = labelId(*at(0));
    consume(1);
  }
  // linear_ and quadratic_ are scratch buffers shared by all expressions; only their contents are
  // cleared here, and their capacity stays.
  linear_.clear();
  quadratic_.clear();
  for (;;) {
    const LpToken* token = at(0);
    if (token == nullptr) break;
    if (token->kind == LpTokenKind::number) {
      const LpToken* next = at(1);
      if (next != nullptr && next->kind == LpTokenKind::name) {
        requireLpSyntax(std::isfinite(token->number), token->line, "a coefficient must be finite");
        // A zero coefficient drops the term, and its name makes no column.
        if (token->number != 0) addTerm(getColumn(*next), token->number);
        consume(2);
      } else {
        // A number with no name right after it is a constant: "x + 3" adds 3 to the constant.
        addConstant(target, *token);
        consume(1);
      }
    } else if (token->kind == LpTokenKind::name) {
      addTerm(getColumn(*token), 1.0);
      consume(1);
    } else if (token->kind == LpTokenKind::open_bracket && at(1) != nullptr) {
      readQuadraticBlock(objective);
    } else {
      // Any other token, such as a comparison or an arrow, ends the expression.
      break;
    }
  }
  // Exactly the room the terms need (a long row's in huge pages: the terms' own growth).
  target.linear_terms.assign(linear_.begin(), linear_.end());
  presentHeapAfter(target);
  target.quadratic_terms.assign(quadratic_.begin(), quadratic_.end());
  // A long objective line would otherwise keep its room here for the rest of the reading.
  if (linear_.capacity() > kLongExpression) std::vector<LinearTerm>().swap(linear_);
  if (quadratic_.capacity() > kLongExpression) std::vector<QuadTerm>().swap(quadratic_);
}

void LpSectionReader::readQuadraticBlock(bool objective) {
  consume(1);  // "["
  // first marks where this block's terms begin, so that only these terms are halved below.
  const std::size_t first = quadratic_.size();
  for (;;) {
    std::size_t c = 0;
    double coefficient = 1.0;
    // A number directly before a name is the term's coefficient. Without one the coefficient is 1
    // and c stays 0.
    if (isAt(0, LpTokenKind::number) && isAt(1, LpTokenKind::name)) {
      coefficient = at(0)->number;
      c = 1;
    }
    if (!isAt(c, LpTokenKind::name)) break;
    if (isAt(c + 1, LpTokenKind::caret) && isAt(c + 2, LpTokenKind::number)) {
      // Only the exponent 2 is accepted: "x ^ 3" is an error.
      requireLpSyntax(at(c + 2)->number == 2, at(c + 2)->line, "a square needs the exponent 2");
      requireLpSyntax(std::isfinite(coefficient), at(0)->line, "a coefficient must be finite");
      const std::int32_t column = getColumn(*at(c));
      // A square is stored as the product of the column with itself.
      quadratic_.push_back(QuadTerm{column, column, coefficient});
    } else if (isAt(c + 1, LpTokenKind::star) && isAt(c + 2, LpTokenKind::name)) {
      requireLpSyntax(std::isfinite(coefficient), at(0)->line, "a coefficient must be finite");
      const std::int32_t column1 = getColumn(*at(c));
      quadratic_.push_back(QuadTerm{column1, getColumn(*at(c + 2)), coefficient});
    } else {
      break;
    }
    // Each term takes c + 3 tokens: "3 x ^ 2" consumes 4, "x * y" consumes 3.
    consume(c + 3);
  }
  expect(0, LpTokenKind::close_bracket, "a quadratic term or \"]\" expected");
  consume(1);
  if (!objective) return;
  // The objective's block is written as [ ... ]/ 2; its terms are stored halved.
  expect(0, LpTokenKind::slash, "\"/ 2\" expected after a quadratic block of the objective");
  requireLpSyntax(isAt(1, LpTokenKind::number) && at(1)->number == 2, lineAt(1),
                  "\"/ 2\" expected after a quadratic block of the objective");
  consume(2);
  // Example: "[ 4 x ^ 2 ] / 2" stores the coefficient 2 for x * x.
  for (std::size_t i = first; i < quadratic_.size(); ++i) quadratic_[i].coefficient /= 2;
}

void LpSectionReader::readConstraints() {
  while (!atSectionEnd()) {
    // A row starts with no bounds; applyBound then sets one side or both from the comparison.
    Constraint row(-kVeloriumInf, kVeloriumInf);
    readExpression(row.expression, false);
    const LpToken& sense = expect(0, LpTokenKind::comparison, "a comparison expected");
    LpComparison comparison = sense.comparison;
    LpLineNumber senseLine = sense.line;
    double rhs = expect(1, LpTokenKind::number, "a right-hand side must be a number").number;
    consume(2);
    if (isAt(0, LpTokenKind::arrow)) {
      // "b = 1 -> body": the first variable before the arrow switches the body on.
      requireLpSyntax(!row.expression.linear_terms.empty(), at(0)->line, "an indicator needs a variable before \"->\"");
      // The head "b = 1" was read as an expression, so its first linear term is the indicator.
      // With "0 b = 1 ->" that term is dropped, and the check above fails.
      row.indicator_variable = row.expression.linear_terms.front().variable;
      // Any non-zero value, e.g. "b = 2", means that the body applies when b is 1.
      row.indicator_value = rhs != 0;
      consume(1);
      Expression body;
      readExpression(body, false);
      const LpToken& bodySense = expect(0, LpTokenKind::comparison, "a comparison expected");
      comparison = bodySense.comparison;
      senseLine = bodySense.line;
      rhs = expect(1, LpTokenKind::number, "a right-hand side must be a number").number;
      consume(2);
      // The body takes the row's label. Its comparison and right-hand side replace those of the
      // head, which bound nothing.
      body.name_id = row.expression.name_id;
      row.expression = std::move(body);
      ++model_.indicator_count;
    }
    // For an indicator, only the body's comparison is checked here.
    requireLpSyntax(!isStrict(comparison), senseLine, "\"<\" and \">\" are not allowed");
    applyBound(row, comparison, rhs);
    requireLpSyntax(!neverHolds(row.lower, row.upper), senseLine, kBoundNeverHolds);
    roomForOneMore(model_.rows);
    model_.rows.push_back(std::move(row));
  }
}

void LpSectionReader::readGeneralConstraints() {
  while (!atSectionEnd()) {
    GeneralConstraintRecord record;
    const LpLineNumber line = at(0)->line;
    // A general constraint keeps its name as text, not as a pool id.
    record.name = std::string(expect(0, LpTokenKind::label, "a general constraint starts with its name").text);
    consume(1);
    record.result_variable = getColumn(expect(0, LpTokenKind::name, "the result variable expected"));
    consume(1);
    const LpToken& equal = expect(0, LpTokenKind::comparison, "\"= NL :\" expected");
    requireLpSyntax(equal.comparison == LpComparison::equal, equal.line, "\"= NL :\" expected");
    consume(1);
    expect(0, LpTokenKind::nl_marker, "\"= NL :\" expected");
    consume(1);
    requireLpSyntax(!atSectionEnd(), lineAt(0), "a general constraint without nodes");
    while (isAt(0, LpTokenKind::open_bracket)) {
      consume(1);
      const LpToken& typeName = expect(0, LpTokenKind::name, "a node type expected");
      const std::optional<int> type = genExprTypeByName(typeName.text);
      requireLpSyntax(type.has_value(), typeName.line, "unknown node type");
      consume(1);
      ExprNodeRecord node = ExprNodeRecord::operation(*type, -1);
      // A variable node takes a column name as its value. Every other type takes a number, which
      // is kept only for a constant node.
      if (*type == ExprNodeRecord::kVariableType) {
        node = ExprNodeRecord::variable(getColumn(expect(0, LpTokenKind::name, "a variable name expected")), -1);
      } else {
        const LpToken& value = expect(0, LpTokenKind::number, "a node value expected");
        if (*type == ExprNodeRecord::kConstantType) {
          requireLpSyntax(std::isfinite(value.number), value.line, "a constant must be finite");
          node = ExprNodeRecord::constant(value.number, -1);
        }
      }
      consume(1);
      const LpToken& parent = expect(0, LpTokenKind::number, "a parent position expected");
      // The parent position is truncated toward zero, so 2.7 gives 2. NaN fails the range check
      // because its comparisons are false, and so do the infinities.
      const double position = std::trunc(parent.number);
      requireLpSyntax(position >= std::numeric_limits<std::int32_t>::min() && position <= std::numeric_limits<std::int32_t>::max(),
                      parent.line, "a parent position out of range");
      node.parent = static_cast<std::int32_t>(position);
      consume(1);
      expect(0, LpTokenKind::close_bracket, "\")\" expected after a node");
      consume(1);
      record.nodes.push_back(node);
    }
    // After the nodes, only the next record's label or the section end may follow.
    requireLpSyntax(atSectionEnd() || isAt(0, LpTokenKind::label), lineAt(0), "a node or the next general constraint expected");
    // The record is checked against the columns made so far before it joins the model; a fault is
    // reported at the record's first line.
    const char* fault = findGeneralConstraintFault(record, model_.variables.size());
    requireLpSyntax(fault == nullptr, line, fault);
    model_.general_constraints.push_back(std::move(record));
  }
}

void LpSectionReader::readBounds() {
  auto comparisonAt = [&](std::size_t i) {
    const LpComparison comparison = at(i)->comparison;
    requireLpSyntax(!isStrict(comparison), at(i)->line, "\"<\" and \">\" are not allowed");
    return comparison;
  };
  // "x <= 4" and "4 >= x" set the upper bound, "x >= 4" and "4 <= x" the lower, "=" both.
  auto setBound = [&](std::int32_t column, LpComparison comparison, double value, bool valueOnTheLeft,
                      LpLineNumber line) {
    Variable& variable = model_.variables[column];
    const bool equal = comparison == LpComparison::equal;
    // upper is the comparison being "<=", flipped when the value stands on the left: "x <= 4" sets
    // the upper bound, "4 <= x" the lower, and "4 >= x" the upper.
    const bool upper = (comparison == LpComparison::less_equal) != valueOnTheLeft;
    if (equal || upper) variable.upper = value;
    if (equal || !upper) variable.lower = value;
    // Each line overwrites the sides it sets, so when lines repeat, the last one wins.
    requireLpSyntax(!neverHolds(variable.lower, variable.upper), line, kBoundNeverHolds);
  };
  // The loop ends when at() yields no token at the section's end.
  while (const LpToken* first = at(0)) {
    if (first->kind == LpTokenKind::name) {
      // A name alone on its line (the next token on a later line, or none) says nothing.
      const LpToken& next = tokens_.peek(1);
      // Only the line of the next token matters here. The lone name is consumed without getColumn,
      // so it makes no column.
      if (next.kind == LpTokenKind::end_of_text || next.line > first->line) {
        consume(1);
      } else if (isAt(1, LpTokenKind::free)) {
        Variable& variable = model_.variables[getColumn(*first)];
        variable.lower = -kVeloriumInf;
        variable.upper = kVeloriumInf;
        consume(2);
      } else {
        expect(1, LpTokenKind::comparison, "a bound expected");
        const LpComparison comparison = comparisonAt(1);
        const double value = expect(2, LpTokenKind::number, "a bound must be a number").number;
        setBound(getColumn(*first), comparison, value, false, at(1)->line);
        consume(3);
      }
      continue;
    }
    const double value = expect(0, LpTokenKind::number, "a bound expected").number;
    expect(1, LpTokenKind::comparison, "a bound expected");
    const LpComparison comparison = comparisonAt(1);
    const std::int32_t column = getColumn(expect(2, LpTokenKind::name, "a variable name expected"));
    if (isAt(3, LpTokenKind::comparison) && isAt(4, LpTokenKind::number)) {
      // Only "l <= x <= u" is accepted; "u >= x >= l" is an error.
      requireLpSyntax(comparison == LpComparison::less_equal && comparisonAt(3) == LpComparison::less_equal, at(3)->line,
                      "a double bound is written lower <= name <= upper");
      model_.variables[column].lower = value;
      model_.variables[column].upper = at(4)->number;
      // The double form checks the two values given, so "inf <= x <= 5" fails.
      requireLpSyntax(!neverHolds(value, at(4)->number), at(3)->line, kBoundNeverHolds);
      consume(5);
    } else {
      setBound(column, comparison, value, true, at(1)->line);
      consume(3);
    }
  }
}

void LpSectionReader::readColumnTypes() {
  // One reader serves Generals, Binaries and Semi-Continuous; section_ tells them apart.
  const LpSection section = section_;
  while (!atSectionEnd()) {
    const std::int32_t column = getColumn(expect(0, LpTokenKind::name, "only variable names may stand here"));
    consume(1);
    // typeMentions_ grows to the current column count, so a column first named here gets a slot
    // too.
    if (typeMentions_.size() < model_.variables.size()) typeMentions_.resize(model_.variables.size());
    std::uint8_t& mentions = typeMentions_[column];
    if (section == LpSection::generals) {
      mentions |= kGeneralsMention;
    } else if (section == LpSection::binaries) {
      mentions |= kBinariesMention;
    } else if ((mentions >> kSemiContinuousShift) < 2) {
      mentions = static_cast<std::uint8_t>(mentions + (1 << kSemiContinuousShift));
    }
  }
}

// The types come out as if the sections were read generals, binaries, semi-continuous, after
// the bounds: a binary column gets the upper bound 1 only when the bounds left it none, and
// each mention under Semi-Continuous turns an integer column semi-integer and any other one
// semi-continuous. A column that stays binary takes only 0 and 1: its range is met with
// {0, 1} (`x free` and `x <= 7` give [0, 1], `2 <= x <= 5` the empty [1, 0]).
void LpSectionReader::settleColumnTypes() {
  for (std::size_t column = 0; column < typeMentions_.size(); ++column) {
    const std::uint8_t mentions = typeMentions_[column];
    if (mentions == 0) continue;
    Variable& variable = model_.variables[column];
    if (mentions & kGeneralsMention) variable.type = typeCode(variable_type::integer);
    // Binaries are applied after Generals, so a column listed in both ends binary.
    if (mentions & kBinariesMention) {
      variable.type = typeCode(variable_type::binary);
      if (variable.upper == kVeloriumInf) variable.upper = 1;
    }
    // Example: an integer column mentioned twice under Semi-Continuous becomes semi-integer, then
    // semi-continuous. A binary column turns semi-continuous at the first turn and is then not
    // fitted to {0, 1}.
    for (int i = 0; i < mentions >> kSemiContinuousShift; ++i) {
      variable.type = typeCode(variable.type == typeCode(variable_type::integer) ? variable_type::semiinteger : variable_type::semicontinuous);
    }
    if (variable.type == typeCode(variable_type::binary)) cpp_impl::fit_binary_bounds(variable.lower, variable.upper);
  }
  // Swapping with an empty vector frees the memory, not just the contents.
  std::vector<std::uint8_t>().swap(typeMentions_);
}

// Columns were numbered as the file named them; the fixed order of the sections names them
// otherwise. A column's place: the lowest-ranked section that names it, then where in that
// section it was first named (counted in the columns that existed by then).
void LpSectionReader::renumberColumns() {
  const std::size_t count = model_.variables.size();
  using Place = std::tuple<std::uint8_t, std::size_t, std::uint8_t, std::size_t>;  // rank, columns before, made, change
  std::vector<Place> places(count);
  // A made column sorts within its rank by its own number. The flag 1 puts it after a rank change
  // recorded at the same count.
  for (std::size_t column = 0; column < count; ++column) places[column] = Place{columnRank_[column], column, 1, 0};
  for (std::size_t i = 0; i < rankChanges_.size(); ++i) {
    const RankChange& change = rankChanges_[i];
    // A later change of the same column overwrites an earlier one, so the last rank it fell to,
    // and the count at that time, decide its place.
    places[change.column] = Place{change.rank, change.columnsBefore, 0, i};
  }
  std::vector<std::int32_t> order(count);
  std::iota(order.begin(), order.end(), 0);
  // Every place is distinct, because column numbers and change indexes are unique, so the unstable
  // sort still gives one order. Example: Bounds names x (column 0), then Subject To reads "x + y".
  // x's change is (1, 1, 0, 0) and y is made as (1, 1, 1, 0), so x comes before y.
  std::sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) { return places[a] < places[b]; });
  std::vector<std::int32_t> renumbered(count);
  std::vector<Variable> variables(count);
  for (std::size_t place = 0; place < count; ++place) {
    // renumbered maps each old column number to its new one, and variables holds the columns in
    // their new order.
    renumbered[order[place]] = static_cast<std::int32_t>(place);
    variables[place] = model_.variables[order[place]];
  }
  model_.variables = std::move(variables);
  auto renumberExpression = [&](Expression& expression) {
    for (LinearTerm& term : expression.linear_terms) term.variable = renumbered[term.variable];
    for (QuadTerm& term : expression.quadratic_terms) {
      term.variable1 = renumbered[term.variable1];
      term.variable2 = renumbered[term.variable2];
    }
  };
  renumberExpression(model_.objective);
  for (Constraint& row : model_.rows) {
    renumberExpression(row.expression);
    // A negative indicator_variable marks a row without an indicator and is not mapped.
    if (row.indicator_variable >= 0) row.indicator_variable = renumbered[row.indicator_variable];
  }
  for (GeneralConstraintRecord& record : model_.general_constraints) {
    record.result_variable = renumbered[record.result_variable];
    for (ExprNodeRecord& node : record.nodes) {
      // Only variable nodes refer to columns; parent positions stay as they are.
      if (node.type == ExprNodeRecord::kVariableType) {
        node = ExprNodeRecord::variable(renumbered[node.variable_index()], node.parent);
      }
    }
  }
  for (SosRecord& set : model_.sos_sets) {
    // SOS entries are remapped too, since a file with sets is still read in full before it is
    // refused.
    for (SosEntry& entry : set.entries) entry.variable = renumbered[entry.variable];
  }
}

void LpSectionReader::readSos() {
  while (!atSectionEnd()) {
    SosRecord set;
    set.name_id = labelId(expect(0, LpTokenKind::label, "an SOS set starts with its name"));
    consume(1);
    set.sos_type = expect(0, LpTokenKind::sos_type, "an SOS type expected").sosType;
    consume(1);
    // Entries follow the type as pairs of a label and a weight, and the first token that breaks
    // this pattern ends the set.
    while (isAt(0, LpTokenKind::label) && isAt(1, LpTokenKind::number)) {
      set.entries.push_back(SosEntry{getColumn(*at(0)), at(1)->number});
      consume(2);
    }
    // The next turn of the loop then requires the following set's label or the section end.
    model_.sos_sets.push_back(std::move(set));
  }
}

}  // namespace velorium
