// MPS reader: the COLUMNS section.
//
// The parser (mps_columns_parser) turns each line into steps: the start of a column, its
// marking as integer, its pairs, or the failure the line ends the reading with. The steps are
// applied here, in file order, by the only code of the section that changes the model or
// writes a message, so every message names the line it is about.
//
// A large file has far more names than fit in the processor's nearer caches, so finding a
// column's name in the pool, and a pair's row in the row index, are waits on memory. With
// many rows the steps therefore wait in a queue before they are applied: a column's name is
// asked for in the pool when its step is queued, and a pair's row is looked up in stages
// (mps_columns_row_look_up), so the waits of many steps overlap. With few rows each step is
// applied as soon as its line is parsed. A row named twice in one column is found in a small
// set of the column's rows, not in per-row memory.

#include <cmath>
#include <cstdarg>

#include "core/log/logger.hpp"
#include "core/names/names_holder.hpp"
#include "core/text/quoted_text.hpp"
#include "formats/common/fresh_memory.hpp"
#include "formats/mps/mps_reader.hpp"

namespace velorium {

namespace {
constexpr std::size_t kObjectiveTermsPopulated = 4096;
}  // namespace

inline bool MpsReader::queueStep(const MpsColumnsStep& parsed) {
  if (!row_look_up_.looksAhead()) {
    std::uint64_t name_hash = 0;
    MpsPairRow row;
    prepareStep(parsed, name_hash, row);
    return applyStep(parsed, name_hash, row);
  }
  if (pending_count_ == kPendingDepth && !completeOldestStep()) return false;
  PendingStep& pending = pending_[(pending_first_ + pending_count_) % kPendingDepth];
  ++pending_count_;
  pending.step = parsed;
  if (!parsed.text.empty()) {  // a queued step outlives its line
    pending.kept_text.assign(parsed.text);
    pending.step.text = pending.kept_text.view();
  }
  prepareStep(parsed, pending.name_hash, pending.row);
  if (parsed.kind == MpsColumnsStep::Kind::Failure) return flushPendingSteps();
  if (pending_count_ > MpsColumnsRowLookUp::kLookAhead) {
    PendingStep& earlier = pending_[(pending_first_ + pending_count_ - 1 - MpsColumnsRowLookUp::kLookAhead) % kPendingDepth];
    if (earlier.step.kind == MpsColumnsStep::Kind::Pair) row_look_up_.readSlot(earlier.step.text, earlier.row);
  }
  return true;
}

// What can be asked of memory while the line is at hand: the pool slot of a column's name,
// the row index slot of a pair's row.
inline void MpsReader::prepareStep(const MpsColumnsStep& step, std::uint64_t& name_hash, MpsPairRow& row) {
  if (step.kind == MpsColumnsStep::Kind::Pair) {
    row_look_up_.ask(step.text, row);
  } else if (step.kind == MpsColumnsStep::Kind::StartColumn) {
    if (row_look_up_.looksAhead()) {
      const VeloriumNamesHolder::HashedName hashed = VeloriumNamesHolder::hash_name(step.text);
      names_pool().prefetch_name(hashed);
      name_hash = hashed.spread_hash;
    } else {
      // No queue to overlap the pool's memory waits: the slot of the name that would follow
      // in a numbered run (x7 -> x8), the next column of most files, is asked for now.
      const VeloriumNamesHolder::HashedNameAndNext hashed = VeloriumNamesHolder::hash_name_and_next(step.text);
      if (hashed.has_next) names_pool().prefetch_hash(hashed.next_spread_hash);
      name_hash = hashed.name.spread_hash;
    }
  }
}

bool MpsReader::completeOldestStep() {
  PendingStep& pending = pending_[pending_first_];
  pending_first_ = (pending_first_ + 1) % kPendingDepth;
  --pending_count_;
  const bool applied = applyStep(pending.step, pending.name_hash, pending.row);
  if (!applied) pending_count_ = 0;  // the reading ends here; nothing queued after this step counts
  return applied;
}

inline bool MpsReader::applyStep(const MpsColumnsStep& step, std::uint64_t name_hash, MpsPairRow& row) {
  switch (step.kind) {
    case MpsColumnsStep::Kind::StartColumn:
      return startColumn(step.text, name_hash, step.integer, step.line_number);
    case MpsColumnsStep::Kind::MarkInteger:
      markColumnInteger();
      return true;
    case MpsColumnsStep::Kind::Pair:
      return applyPair(row_look_up_.row(step.text, row), step.value, step.text, step.line_number);
    case MpsColumnsStep::Kind::Failure:
      failColumnsLine(step);
      return false;
  }
  return false;
}

MpsSection MpsReader::readColumns() {
  ++columns_sections_;
  columns_section_offset_ = input_->offset();
  columns_at_section_start_ = model.variables.size();
  column_tables_reserved_ = false;
  row_entries_.expectRows(model.rows.size());
  resolved_column_ = -1;
  columns_parser_.startSection();
  row_look_up_.start(rows_by_name_, row_look_up_way_);
  resolved_column_rows_.useSlotPerRow(row_look_up_.looksAhead() ? 0 : model.rows.size());
  for (;;) {
    if (!readLine()) return endOfFile();  // readLine has applied the queued steps
    const MpsSection section = keywordOfLine();
    if (section != MpsSection::None) return flushPendingSteps() ? section : MpsSection::EndOfReading;
    for (const MpsColumnsStep& step : columns_parser_.parseLine(line_, line_number_)) {
      if (!queueStep(step)) return MpsSection::EndOfReading;
    }
  }
}

bool MpsReader::startColumn(std::string_view name, std::uint64_t name_hash, bool integer, std::size_t line_number) {
  const auto id = static_cast<std::int32_t>(names_pool().find_or_add_name({name, name_hash}));
  std::int32_t column = columnOfNameId(id);
  if (column < 0) column = addColumn(id);
  std::uint32_t& described = described_in_section_[static_cast<std::size_t>(column)];
  if (described == columns_sections_) {
    // The lines of one column must follow each other within a section.
    line_number_ = line_number;
    fail("Повторение описания переменной [%s]\n", quotedPart(name).c_str());
    return false;
  }
  described = columns_sections_;
  resolved_column_ = column;
  resolved_column_rows_.clear();
  if (integer) markColumnInteger();
  return true;
}

void MpsReader::markColumnInteger() {
  Variable& variable = model.variables[static_cast<std::size_t>(resolved_column_)];
  variable.type = 2;
  variable.lower = 0.0;
  variable.upper = 1.0;
}

inline bool MpsReader::applyPair(std::int32_t row, double value, std::string_view row_name, std::size_t line_number) {
  // Most pairs: a row's first entry in the column, dealt out to the rows once the file is
  // read (finish()).
  if (row >= 0 && resolved_column_rows_.insert(row)) [[likely]] {
    row_entries_.push(row, resolved_column_, value);
    return true;
  }
  return applyOtherPair(row, value, row_name, line_number);
}

// The objective's, an unknown row's, a repeated row's.
bool MpsReader::applyOtherPair(std::int32_t row, double value, std::string_view row_name, std::size_t line_number) {
  const std::int32_t column = resolved_column_;
  auto columnName = [&] {
    return names_pool().names_holder_get(model.variables[static_cast<std::size_t>(column)].name_id);
  };
  if (row == NameIndex::kMissing) {
    warn("Столбец \"%s\" ссылается на несуществующую строку \"%s\" в секции COLUMNS MPS файла\n",
         quotedPart(columnName()).c_str(), quotedPart(row_name).c_str());
    return true;
  }
  if (row >= 0 || !resolved_column_rows_.insert(row)) {
    line_number_ = line_number;
    fail("Столбец \"%s\" уже присутствует в строке \"%s\" в секции COLUMNS MPS файла\n", quotedPart(columnName()).c_str(),
         quotedPart(row_name).c_str());
    return false;
  }
  // The objective's term (row -2), its first in the column.
  LinearTerms& objective = model.objective.linear_terms;
  if (objective.size() % kObjectiveTermsPopulated == 0) populateAhead(objective, kObjectiveTermsPopulated);
  objective.push_back(LinearTerm{column, value});
  return true;
}

void MpsReader::failColumnsLine(const MpsColumnsStep& step) {
  line_number_ = step.line_number;
  switch (step.failure) {
    case MpsColumnsStep::Failure::Marker:
      fail("Ошибка интегрального маркера в секции COLUMNS MPS файла\n");
      break;
    case MpsColumnsStep::Failure::NotNumber:
      failNumber(step.text);
      break;
    case MpsColumnsStep::Failure::RefusedValue:
      fail(refusedValueMessage(step.value, false), quotedPart(step.text).c_str(), "COLUMNS");
      break;
    case MpsColumnsStep::Failure::Line:
    case MpsColumnsStep::Failure::None:
      fail("Ошибка в секции COLUMNS MPS файла\n");
      break;
  }
}

bool MpsReader::flushPendingSteps() {
  while (pending_count_ > 0) {
    if (!completeOldestStep()) return false;
  }
  return true;
}

}  // namespace velorium
