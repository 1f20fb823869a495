#include "formats/common/fresh_memory.hpp"

#include <algorithm>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace velorium {

namespace {
// How much of the heap beyond a block is made present at once, and how near the heap's end a
// block must lie to count as taken from there.
constexpr std::uintptr_t kHeapPresentAhead = std::uintptr_t{1} << 16;
constexpr std::uintptr_t kHeapEndNear = std::uintptr_t{1} << 20;
}  // namespace

void populateForWrite(void* memory, std::size_t bytes) noexcept {
#if defined(__linux__)
  constexpr int kPopulateWrite = 23;  // MADV_POPULATE_WRITE, Linux 5.14
  static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(memory) + page - 1) & ~(page - 1);
  const std::uintptr_t last = (reinterpret_cast<std::uintptr_t>(memory) + bytes) & ~(page - 1);
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, kPopulateWrite);
#else
  (void)memory;
  (void)bytes;
#endif
}

// A reader's rows of terms (about 200 bytes each) come one after another from the end of the
// allocator's heap, which grows about 128 KiB at a time; each fresh 4 KiB page there cost a
// fault of its own as the allocator or the copy first wrote it (about 5,000 for 200,000 rows
// of 11 terms). When a block near the heap's end reaches past what was made present, the next
// 64 KiB of the heap, up to the program break, are asked for in one call; their contents do
// not change, and no more than that is made present ahead of the blocks. A block from
// elsewhere (a hole, another arena, a mapping of its own) asks nothing.
void HeapEndPresenter::presentFrom(std::uintptr_t end) noexcept {
#if defined(__GLIBC__)
  const auto heap_end = reinterpret_cast<std::uintptr_t>(::sbrk(0));
  present_to_ = end;
  if (heap_end == static_cast<std::uintptr_t>(-1) || end > heap_end || heap_end - end > kHeapEndNear) return;
  const std::uintptr_t until = std::min(heap_end, end + kHeapPresentAhead);
  populateForWrite(reinterpret_cast<void*>(end), until - end);
  present_to_ = until;
#else
  present_to_ = end;
#endif
}

}  // namespace velorium
