// The grammar of the COLUMNS section: what each of its lines asks of the model, as steps.
// The section's four rules that need the model are kept where the steps are applied
// (MpsReader::applyStep, mps_reader_columns.cpp): a column's lines follow each other within a
// section (a column started again in the same section fails); a column of an earlier COLUMNS
// section named again is that column, continued; a pair of a row that ROWS did not declare is
// skipped with a warning; a row named twice in one column fails, the objective's row too.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "formats/mps/mps_line.hpp"
#include "formats/mps/mps_line_name.hpp"

namespace velorium {

// One thing a COLUMNS line asks for. The reader carries the steps out in file order, and only
// it changes the model or writes a message; the parser only reads the line. The fields a
// kind does not use hold anything.
struct MpsColumnsStep {
  enum class Kind : std::uint8_t {
    StartColumn,  // `text` names the column of this and the following lines
    MarkInteger,  // the current column becomes integer with bounds [0, 1]
    Pair,         // `value` for the row named `text` in the current column
    Failure,      // the reading ends at this line, for `failure`
  };
  enum class Failure : std::uint8_t {
    None,
    Line,          // a line of the wrong shape
    Marker,        // a marker out of turn, or an unknown one
    NotNumber,     // `text` is the value field
    RefusedValue,  // `text` is the value field, `value` its NaN or infinity
  };

  Kind kind = Kind::Pair;
  Failure failure = Failure::None;
  bool integer = false;  // StartColumn: the line stands in a marker block
  std::string_view text;  // a field of the line
  double value = 0.0;
  std::size_t line_number = 0;
};

// Reads the lines of one COLUMNS section in file order: "column row value [row value]", or
// the same without the column (two or four fields, as fixed-format files continue a column),
// or a marker line ("name 'MARKER' 'INTORG'" or "'INTEND'"). Pairs with the value 0 give no
// step. The reader gives it the lines that are neither empty, comments nor keyword lines.
class MpsColumnsParser {
 public:
  // The most steps a line gives: a column's start, its marking, two pairs.
  static constexpr std::size_t kMostSteps = 4;

  // A new section: no column and no marker block open.
  void startSection() {
    column_open_ = false;
    column_marked_ = false;
    integer_block_ = false;
  }

  // The steps of `line`, a line of LineReader (bytes behind its end may be read), valid until
  // the next call; their texts are views into the line. A Failure step comes last, and the
  // reading ends with it.
  std::span<const MpsColumnsStep> parseLine(const MpsLine& line, std::size_t line_number);

 private:
  MpsColumnsStep& add(MpsColumnsStep::Kind kind, std::size_t line_number) {
    MpsColumnsStep& step = steps_[count_++];
    step.kind = kind;
    step.line_number = line_number;
    return step;
  }
  std::span<const MpsColumnsStep> fail(MpsColumnsStep::Failure failure, std::size_t line_number,
                                       std::string_view field = {}, double value = 0.0);

  std::array<MpsColumnsStep, kMostSteps> steps_{};
  std::size_t count_ = 0;
  MpsLineName column_name_;    // of the last line that named its column
  bool column_open_ = false;   // a column line was read in this section
  bool column_marked_ = false; // the open column has been made integer on one of its lines
  bool integer_block_ = false;
};

// Inline: the section's every line goes through it.
inline std::span<const MpsColumnsStep> MpsColumnsParser::parseLine(const MpsLine& line, std::size_t line_number) {
  using Kind = MpsColumnsStep::Kind;
  using Failure = MpsColumnsStep::Failure;
  count_ = 0;
  const std::size_t count = line.field_count;
  if (count < 2 || count > 5) return fail(Failure::Line, line_number);
  // Three or five fields: a column and one or two pairs. Two or four: the column is left
  // out, as fixed-format files do on the lines that continue a column.
  const std::size_t first_pair = count % 2 == 1 ? 1 : 0;
  if (line.field(first_pair) == "'MARKER'") {
    // The first field of a marker line is its own name, not a column.
    if (line.field(first_pair + 1) != (integer_block_ ? "'INTEND'" : "'INTORG'")) return fail(Failure::Marker, line_number);
    integer_block_ = !integer_block_;
    return {};
  }
  if (first_pair == 0) {
    if (!column_open_) return fail(Failure::Line, line_number);
  } else if (!column_open_ || !column_name_.equals(line.field(0))) {
    // A column is declared by its first line, even when all its values are 0.
    MpsColumnsStep& start = add(Kind::StartColumn, line_number);
    start.text = line.field(0);
    start.integer = integer_block_;
    column_name_.assign(line.field(0));
    column_open_ = true;
    column_marked_ = integer_block_;
  }
  // Inside a marker block every line makes its column integer with bounds [0, 1]: a column
  // begun before the block becomes integer on its first line inside it.
  if (integer_block_ && !column_marked_) {
    add(Kind::MarkInteger, line_number);
    column_marked_ = true;
  }
  for (std::size_t pair = first_pair; pair + 1 < count; pair += 2) {
    const std::string_view value_field = line.field(pair + 1);
    double value = 0.0;
    if (!parseMpsLineNumber(value_field, value)) return fail(Failure::NotNumber, line_number, value_field);
    if (!std::isfinite(value)) return fail(Failure::RefusedValue, line_number, value_field, value);
    if (value == 0.0) continue;  // dropped before its row is even looked up
    MpsColumnsStep& step = add(Kind::Pair, line_number);
    step.text = line.field(pair);
    step.value = value;
  }
  return {steps_.data(), count_};
}

inline std::span<const MpsColumnsStep> MpsColumnsParser::fail(MpsColumnsStep::Failure failure, std::size_t line_number,
                                                              std::string_view field, double value) {
  MpsColumnsStep& step = add(MpsColumnsStep::Kind::Failure, line_number);
  step.failure = failure;
  step.text = field;
  step.value = value;
  return {steps_.data(), count_};
}

}  // namespace velorium
