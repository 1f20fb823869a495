// How the pairs of a COLUMNS section find their rows in the row index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "formats/common/name_index.hpp"

namespace velorium {

// A pair's look-up, carried from the moment the pair is queued to the moment it is applied.
struct MpsPairRow {
  NameIndex::Key key{};
  std::int32_t row = 0;   // as the index gave it, or kNotLookedUp
  std::size_t slot = 0;   // where the index goes on when it gave kCompareRest
  static constexpr std::int32_t kNotLookedUp = INT32_MAX;
};

// Up to kAtOnceRows rows the index stays in the nearest caches: a pair's row is found when the
// pair is queued, and the reader applies each step as soon as it has it. With more rows the
// index is far larger than those caches and a look-up is a wait on memory: the reader then
// keeps a queue of steps, and a pair's look-up is spread over it so that the waits of many
// pairs overlap: its slot is asked for when the pair is queued, read kLookAhead steps later,
// and a name longer than the slot keeps compared only when the pair is applied.
class MpsColumnsRowLookUp {
 public:
  enum class Way : std::uint8_t {
    BySize,     // as the number of rows suits
    AtOnce,     // tests: as with few rows, whatever their number
    LookAhead,  // tests: as with many rows, whatever their number
  };
  static constexpr std::size_t kAtOnceRows = 1024;
  static constexpr std::size_t kLookAhead = 48;

  // For a section, whose rows `rows` holds (nothing changes them while COLUMNS is read).
  void start(const NameIndex& rows, Way way) {
    rows_ = &rows;
    ahead_ = way == Way::LookAhead || (way == Way::BySize && rows.size() > kAtOnceRows);
  }
  bool looksAhead() const { return ahead_; }

  // The pair for the row `name` (a field of a line of LineReader) is queued.
  void ask(std::string_view name, MpsPairRow& pair) const {
    pair.key = NameIndex::keyOfReadable(name);
    pair.row = MpsPairRow::kNotLookedUp;
    if (ahead_) {
      rows_->prefetch(pair.key);
      return;
    }
    row(name, pair);
  }

  // kLookAhead steps after ask: the slot asked for has had time to arrive.
  void readSlot(std::string_view name, MpsPairRow& pair) const {
    if (pair.row == MpsPairRow::kNotLookedUp) pair.row = rows_->findByHead(name, pair.key, pair.slot);
  }

  // The pair is applied: its row, or NameIndex::kMissing.
  std::int32_t row(std::string_view name, MpsPairRow& pair) const {
    readSlot(name, pair);
    if (pair.row == NameIndex::kCompareRest) pair.row = rows_->findFrom(name, pair.key, pair.slot);
    return pair.row;
  }

 private:
  const NameIndex* rows_ = nullptr;
  bool ahead_ = false;
};

}  // namespace velorium
