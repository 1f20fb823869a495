// The MPS writer's COLUMNS section: most of an MPS file, and the part whose speed counts. Its
// lines run down the columns, so each line looks a row name up at random; the names are kept
// padded in small fixed slots, fetched a few lines ahead of use. The lines are composed in a
// block of memory that goes to the file whole, without a copy into the output's text. (The
// reader's COLUMNS section: mps_reader_columns.cpp.)
#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "formats/common/text_block.hpp"
#include "formats/export/name_slots.hpp"
#include "formats/mps/mps_writer_lines.hpp"
#include "formats/mps/mps_writer.hpp"

namespace velorium {

namespace {

using namespace mps_writer_lines;

constexpr std::size_t kBlockSize = std::size_t{1} << 18;  // the COLUMNS lines composed at a time

// Prints the lines "<prefix><row>  <value>" of one column's entries, `prefix` being
// "    <column>  ". `following_rows` holds the rows of the entries that come after this
// column's, to be fetched ahead.
void writeEntryLines(TextBlock& block, const std::string& prefix, const NameSlots& rows, ColumnEntries entries,
                     std::span<const std::int32_t> following_rows) {
  constexpr std::size_t kLinesAtOnce = 1024;
  constexpr std::size_t kAhead = 32;  // how many lines ahead a row name is fetched
  // The prefix is copied whole when short: a copy of a fixed size is much cheaper.
  constexpr std::size_t kShortPrefix = 32;
  char short_prefix[kShortPrefix];
  const bool short_one = prefix.size() <= kShortPrefix;
  if (short_one) std::memcpy(short_prefix, prefix.data(), prefix.size());
  // The name copy may run 15 characters past the name, a number's kGeneralTextCapacity past it.
  const std::size_t line_bound = std::max(prefix.size(), kShortPrefix) + rows.longest() + 15 + 2 + kGeneralTextCapacity;
  for (std::size_t begin = 0; begin < entries.size(); begin += kLinesAtOnce) {
    const std::size_t end = std::min(entries.size(), begin + kLinesAtOnce);
    char* p = block.room((end - begin) * line_bound);
    for (std::size_t k = begin; k < end; ++k) {
      // Columns are short, so the lines ahead are mostly those of the next columns.
      std::size_t ahead = k + kAhead;
      if (ahead < entries.size()) {
        rows.prefetch(static_cast<std::size_t>(entries.rows[ahead]));
      } else if (ahead - entries.size() < following_rows.size()) {
        rows.prefetch(static_cast<std::size_t>(following_rows[ahead - entries.size()]));
      }
      if (short_one) {
        std::memcpy(p, short_prefix, kShortPrefix);
      } else {
        std::memcpy(p, prefix.data(), prefix.size());
      }
      p = rows.copy(p + prefix.size(), static_cast<std::size_t>(entries.rows[k]));
      p[0] = ' ';
      p[1] = ' ';
      p = writeGeneral(p + 2, withoutMinusZero(entries.coefficients[k]), kPrecision);
      *p++ = '\n';
    }
    block.end(p);
  }
}

}  // namespace

void writeMpsColumns(TextOutput& out, const ExportModel& copy, bool write_empty_columns) {
  NameSlots row_names(copy.rows, kNameWidth);
  out.text() += "COLUMNS\n";
  TextBlock block(out, kBlockSize);
  std::string objective_field;  // "<objective>  "
  appendPadded(objective_field, copy.objective.name);
  objective_field += "  ";
  std::string prefix;
  std::string marker_line;
  const std::span<const std::int32_t> all_rows = copy.allEntryRows();
  int marker = 0;
  bool integer_block = false;
  for (std::size_t j = 0; j < copy.columns.size(); ++j) {
    const ExportColumn& column = copy.columns[j];
    const ColumnEntries entries = copy.entries(j);
    bool empty = entries.empty() && column.objective_coefficient == 0.0;
    if (empty && !write_empty_columns) continue;
    bool integer = column.kind == kExportInteger;
    if (integer != integer_block) {
      marker_line.clear();
      writeMarkerLine(marker_line, marker++, integer);
      block.append(marker_line);
      integer_block = integer;
    }
    prefix.assign("    ");
    appendPadded(prefix, column.name);
    prefix += "  ";
    // A column without coefficients still gets a line, so that the reader declares it.
    if (empty || column.objective_coefficient != 0.0) {
      char* p = block.room(prefix.size() + objective_field.size() + kGeneralTextCapacity + 1);
      p = TextBlock::copyTo(TextBlock::copyTo(p, prefix), objective_field);
      p = writeGeneral(p, withoutMinusZero(column.objective_coefficient), kPrecision);
      *p++ = '\n';
      block.end(p);
    }
    auto following = static_cast<std::size_t>(entries.rows.data() + entries.size() - all_rows.data());
    writeEntryLines(block, prefix, row_names, entries, all_rows.subspan(following));
  }
  if (integer_block) {
    marker_line.clear();
    writeMarkerLine(marker_line, marker, false);
    block.append(marker_line);
  }
  block.flush();
}

}  // namespace velorium
