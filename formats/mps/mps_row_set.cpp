/*
 * Switches the row set between slot-per-row and hash modes, and doubles the hash table, which
 * stays a power of two, when it fills up. Only slots stamped with the current generation move to
 * the new table.
 */
#include "formats/mps/mps_row_set.hpp"

namespace velorium {

void MpsRowSet::useSlotPerRow(std::size_t rows) {
  slot_per_row_ = rows > 0;
  // insert stores a row at index row + 2, so the objective's -2 lands in slot 0.
  slots_.assign(slot_per_row_ ? rows + 2 : 0, Slot{});
  count_ = 0;
  generation_ = 1;
}

void MpsRowSet::grow() {
  constexpr std::size_t kInitialSlots = 32;
  std::vector<Slot> old(slots_.empty() ? kInitialSlots : slots_.size() * 2);
  // The new slots start at generation 0, which never equals generation_, so every one of them
  // reads as empty.
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.generation != generation_) continue;
    std::size_t i = slotOf(slot.row, mask);
    while (slots_[i].generation == generation_) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

}  // namespace velorium
