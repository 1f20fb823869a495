// Fresh memory asked for in bulk. Every page a process touches for the first time costs a
// fault: the kernel finds and zeroes a page (and in a virtual machine the host may first have
// to back it). Asking for a whole range at once costs less per page than faulting the pages
// in one by one as they are written.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velorium {

// Makes the pages inside [memory, memory + bytes) present and writable, without changing
// their contents. A hint only: where the system refuses (before Linux 5.14, elsewhere), the
// pages come as they are written.
void populateForWrite(void* memory, std::size_t bytes) noexcept;

// For a table that grows by push_back into room reserved ahead: the pages of its next `count`
// elements (as far as the room goes), asked for at once before they are written.
template <typename Vector>
void populateAhead(Vector& table, std::size_t count) noexcept {
  const std::size_t room = table.capacity() - table.size();
  const std::size_t ahead = count < room ? count : room;
  if (ahead > 0) populateForWrite(table.data() + table.size(), ahead * sizeof(*table.data()));
}

// For blocks that the general allocator hands out one after another from the end of its heap
// (a reader's rows of terms): the heap's next pages are made present in one call each time a
// block reaches past those made present before, instead of faulting in one by one.
class HeapEndPresenter {
 public:
  // A block just taken from the allocator ends at `end`.
  void blockEndsAt(std::uintptr_t end) noexcept {
    if (end > present_to_) presentFrom(end);
  }

 private:
  void presentFrom(std::uintptr_t end) noexcept;
  std::uintptr_t present_to_ = 0;  // the heap's fresh memory is made present up to here
};

}  // namespace velorium
