// grow_capacity: from 2 MiB on, a growing buffer (the store's records, the objective's terms,
// the name index's run) is sized to whole 2 MiB pages with the allocator's header, which the
// system maps on a 2 MiB boundary; the whole span is advised for huge pages and its first page,
// which the header has touched, collapsed into one, so that filling it takes a page fault per
// 2 MiB.

#include "core/names/table_memory.hpp"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>

#include "core/base/huge_page_size.hpp"

namespace velorium {

namespace {
// Linux's MADV_COLLAPSE (since 6.1), which older C library headers lack; systems without it
// refuse the advice and keep 4 KiB pages.
constexpr int kCollapseIntoHugePages = 25;
}

void* allocate_table_bytes(std::size_t bytes) {
  if (bytes == 0) bytes = 1;
  if (bytes < kHugePageBytes) {
    void* memory = std::calloc(1, bytes);
    if (!memory) throw std::bad_alloc();
    return memory;
  }
  const std::size_t rounded = (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
  void* memory = allocate_huge_page_bytes(rounded);
  std::memset(memory, 0, rounded);
  return memory;
}

void* allocate_huge_page_bytes(std::size_t bytes) {
  void* memory = std::aligned_alloc(kHugePageBytes, bytes);
  if (!memory) throw std::bad_alloc();
  advise_huge_pages(memory, bytes);
  return memory;
}

void advise_huge_pages(void* memory, std::size_t bytes) noexcept {
  const auto start = reinterpret_cast<std::uintptr_t>(memory);
  const std::uintptr_t first = (start + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
  const std::uintptr_t end = (start + bytes) / kHugePageBytes * kHugePageBytes;
  // Without transparent huge pages the range simply keeps normal pages.
  if (first < end) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

std::size_t huge_page_capacity(std::size_t capacity, std::size_t element_bytes) noexcept {
  // Room for the allocator's header of a mapped buffer (two words) and its rounding.
  constexpr std::size_t kHeaderRoom = 32;
  if (capacity > (static_cast<std::size_t>(-1) - kHugePageBytes - kHeaderRoom) / element_bytes) return capacity;
  const std::size_t pages = (capacity * element_bytes + kHeaderRoom + kHugePageBytes - 1) / kHugePageBytes;
  return (pages * kHugePageBytes - kHeaderRoom) / element_bytes;
}

void advise_huge_pages_of_buffer(void* memory, std::size_t bytes) noexcept {
  // The allocator's header of a mapped buffer, at most.
  constexpr std::uintptr_t kHeader = 64;
  const auto start = reinterpret_cast<std::uintptr_t>(memory);
  const std::uintptr_t first = start / kHugePageBytes * kHugePageBytes;
  const std::uintptr_t end = (start + bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
  if (start - first <= kHeader && end - (start + bytes) <= kHeader) {
    ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
    // Writing the header has put a 4 KiB page into the first 2 MiB already, and the system
    // would fill the rest of it 4 KiB page by page; collapsing it now makes it one huge page.
    ::madvise(reinterpret_cast<void*>(first), kHugePageBytes, kCollapseIntoHugePages);
  } else {
    advise_huge_pages(memory, bytes);
  }
}

}  // namespace velorium
