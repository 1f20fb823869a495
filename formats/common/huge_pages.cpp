/*
 * Asks the kernel to back the whole huge pages that lie inside a range with huge pages.
 */
#include "formats/common/huge_pages.hpp"

#include <sys/mman.h>

#include <cstdint>

#include "core/base/huge_page_size.hpp"

namespace velorium {

void adviseHugePages(void* data, std::size_t bytes) noexcept {
#if defined(MADV_HUGEPAGE)
  if (data == nullptr || bytes < 2 * kHugePageBytes) return;
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  // The masks need kHugePageBytes to be a power of two. With 2 MiB pages, a block at 1 MiB of 5
  // MiB is advised over [2 MiB, 6 MiB).
  const std::uintptr_t first = (start + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
  const std::uintptr_t last = (start + bytes) & ~(kHugePageBytes - 1);
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}

}  // namespace velorium
