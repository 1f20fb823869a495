// Reads a free-format MPS file into a flat model record.
#pragma once

#include <array>
#include <cstring>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/log/log_options.hpp"
#include "core/names/name_index_map.hpp"
#include "core/records/model.hpp"
#include "formats/common/byte_order_mark.hpp"
#include "formats/common/line_reader.hpp"
#include "formats/common/text_source.hpp"
#include "formats/mps/mps_columns_parser.hpp"
#include "formats/mps/mps_columns_row_look_up.hpp"
#include "formats/mps/mps_entry_buffer.hpp"
#include "formats/mps/mps_line.hpp"
#include "formats/mps/mps_line_name.hpp"
#include "formats/common/name_index.hpp"
#include "formats/mps/mps_row_set.hpp"
#include "formats/mps/mps_section.hpp"

namespace velorium {

// The model read from `source` (a file its caller opened at its start), or null when reading
// failed for any reason (the reason is logged to `log`). The model's source path is the
// source's name and its name the file-name part of it. Never throws.
std::shared_ptr<Model> readMpsFile(const VeloriumLogOptions& log, const TextSource& source);
// The same with the way COLUMNS pairs find their rows chosen (tests read files every way).
std::shared_ptr<Model> readMpsFile(const VeloriumLogOptions& log, const TextSource& source,
                                   MpsColumnsRowLookUp::Way row_look_up);

// The state of one reading. Each section reader starts on the keyword line of its section
// (held in the current line) and returns the section whose keyword line ended it, or
// EndOfReading on a failure or at the end of the file.
class MpsReader {
 public:
  explicit MpsReader(const VeloriumLogOptions& log,
                     MpsColumnsRowLookUp::Way row_look_up = MpsColumnsRowLookUp::Way::BySize);

  // 0 when ENDATA was reached and the model is complete, non-zero otherwise.
  int readSections(const TextSource& source);

  // Its tables get their room as the file shows how much it needs: rows at the end of each
  // ROWS section, columns from the size of the file (a small file costs little).
  Model model{Model::NoReservation{}};

 private:
  // What a ROWS line, RHS and RANGES say about a row; its bounds follow from them once the
  // whole file is read, so the order of RHS and RANGES does not matter.
  struct RowSpec {
    char type = 'N';
    bool has_range = false;
    double rhs = 0.0;
    double range = 0.0;
  };

  // A ROWS line waiting to be completed (mps_reader_rows.cpp).
  struct PendingRow {
    MpsLineName name;
    NameIndex::Key key{};
    std::uint64_t pool_hash = 0;
    char type = 'N';
    bool objective = false;
    std::size_t line_number = 0;
  };
  static constexpr std::size_t kPendingRows = 16;

  // A step of a COLUMNS line waiting to be applied (mps_reader_columns.cpp).
  struct PendingStep {
    MpsColumnsStep step;
    MpsLineName kept_text;        // the step's text once its line is gone
    std::uint64_t name_hash = 0;  // StartColumn: the name's hash in the pool of names
    MpsPairRow row;               // Pair
  };
  static constexpr std::size_t kPendingDepth = 64;
  static_assert(kPendingDepth > MpsColumnsRowLookUp::kLookAhead);

  // Bits of the bounds a BOUNDS line gave a column anywhere in the file.
  static constexpr std::uint8_t kLowerGiven = 1;
  static constexpr std::uint8_t kUpperGiven = 2;

  // Input: the next line that is neither empty nor a comment, cut into its fields.
  bool readLine() {
    std::string_view text;
    while (input_->nextLine(text)) {
      ++line_number_;
      if (line_number_ == 1) text = withoutByteOrderMark(text);
      splitReadableMpsLine(text, line_);
      if (line_.empty() || line_.isComment()) continue;
      return line_.has_nul ? failNulByte() : true;
    }
    if (input_->zeroByte()) {
      ++line_number_;  // the line that holds it
      return failNulByte();
    }
    return inputEnded();
  }
  bool failNulByte();
  bool inputEnded();
  MpsSection keywordOfLine() const;

  // Messages. Failures return EndOfReading and name the line they stopped at.
  MpsSection fail(const char* format, ...) __attribute__((format(printf, 2, 3)));
  MpsSection failedAtLine();
  void warn(const char* format, ...) __attribute__((format(printf, 2, 3)));
  MpsSection failNumber(std::string_view field);
  // Reads a value field that enters the model: false, with the failure logged, when it is no
  // number or NaN, or infinite where only a finite value makes sense (`bound` false: a
  // coefficient or a constant). Infinite bounds of rows and columns are kept. `field` is a
  // field of the current line.
  bool readValue(std::string_view field, MpsSection section, bool bound, double& value);
  static const char* refusedValueMessage(double value, bool bound);
  MpsSection endOfFile();

  // Names.
  std::int32_t findRowIndex(std::string_view name) const;
  std::int32_t findColumnIndex(std::string_view name) const;
  std::int32_t addColumn(std::int32_t name_id);
  void reserveColumnTables();

  // Sections.
  MpsSection readOutsideSections();
  MpsSection readObjectiveSense();
  bool applySense(std::string_view field);
  MpsSection readRows();
  MpsSection readRowLines(std::vector<std::int32_t>& name_ids);
  std::size_t rowLinesAhead();
  bool completeOldestRow(std::vector<std::int32_t>& name_ids);
  bool flushPendingRows(std::vector<std::int32_t>& name_ids);
  MpsSection readColumns();
  // The section's every step goes through these three: inlined into the loop.
  [[gnu::always_inline]] bool queueStep(const MpsColumnsStep& parsed);
  [[gnu::always_inline]] void prepareStep(const MpsColumnsStep& step, std::uint64_t& name_hash, MpsPairRow& row);
  bool completeOldestStep();
  // False when the reading ends at the step (its message logged).
  [[gnu::always_inline]] bool applyStep(const MpsColumnsStep& step, std::uint64_t name_hash, MpsPairRow& row);
  bool startColumn(std::string_view name, std::uint64_t name_hash, bool integer, std::size_t line_number);
  void markColumnInteger();
  [[gnu::always_inline]] bool applyPair(std::int32_t row, double value, std::string_view row_name, std::size_t line_number);
  bool applyOtherPair(std::int32_t row, double value, std::string_view row_name, std::size_t line_number);
  void failColumnsLine(const MpsColumnsStep& step);
  bool flushPendingSteps();
  MpsSection readRowValues(MpsSection section, bool (MpsReader::*apply)(std::string_view, std::string_view, double));
  bool applyRhs(std::string_view row_name, std::string_view value_field, double value);
  bool applyRange(std::string_view row_name, std::string_view value_field, double value);
  static void rowBoundsOf(const RowSpec& spec, double& lower, double& upper);
  bool checkRowBounds(std::string_view row_name, const RowSpec& spec);
  MpsSection readBounds();
  MpsSection readQuadraticSection(MpsSection section);
  MpsSection readIndicators();
  MpsSection readGeneralConstraints();
  void finish();
  void applyRowBounds();
  void applyLoneColumnBounds();
  void dealOutRowTerms();

  const VeloriumLogOptions& log_;
  std::string path_;  // for messages
  LineReader* input_ = nullptr;
  MpsLine line_;
  std::size_t line_number_ = 0;
  bool input_failed_ = false;  // the input ended by a failure already reported

  NameIndex rows_by_name_;  // row index, or -2 for the objective row
  mutable std::size_t last_row_found_ = static_cast<std::size_t>(-1);  // none yet: the next is row 0
  mutable std::size_t last_column_found_ = 0;
  NameIndexMap column_of_name_id_;
  // The column of a pool id, or -1 (for a negative id too: a name the pool does not hold).
  std::int32_t columnOfNameId(std::int32_t name_id) const {
    const std::int32_t* column = name_id < 0 ? nullptr : column_of_name_id_.find(static_cast<std::uint32_t>(name_id));
    return column != nullptr ? *column : -1;
  }
  std::vector<RowSpec> row_specs_;
  MpsEntryBuffer row_entries_;                       // the rows' COLUMNS entries, in file order
  std::vector<std::uint8_t> bounds_given_;           // per column
  std::vector<std::uint32_t> described_in_section_;  // per column: the COLUMNS section that described it
  std::uint32_t columns_sections_ = 0;  // the COLUMNS sections begun: the current one's number

  // ROWS: the lines queued for completion.
  std::array<PendingRow, kPendingRows> pending_rows_;
  std::size_t pending_rows_first_ = 0;
  std::size_t pending_rows_count_ = 0;
  bool objective_declared_ = false;  // by a ROWS line read, completed or not

  // COLUMNS: the parser of its lines, and the steps queued for applying.
  MpsColumnsParser columns_parser_;
  const MpsColumnsRowLookUp::Way row_look_up_way_;
  MpsColumnsRowLookUp row_look_up_;
  std::uint64_t columns_section_offset_ = 0;  // where the section's lines start in the file
  std::size_t columns_at_section_start_ = 0;
  bool column_tables_reserved_ = false;       // in this section
  std::array<PendingStep, kPendingDepth> pending_;
  std::size_t pending_first_ = 0;
  std::size_t pending_count_ = 0;
  std::int32_t resolved_column_ = -1;  // the column of the last step applied
  MpsRowSet resolved_column_rows_;     // the rows (and -2, the objective) it has entries in
};

}  // namespace velorium
