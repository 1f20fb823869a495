/*
 * Allocates private anonymous read-write memory with mmap. A request of at least kHugePageBytes is
 * mapped one huge page larger, so that a run of the requested size starting on a huge-page
 * boundary lies inside it. The surplus before and after that run is unmapped, and the kernel is
 * advised to back the run with huge pages. The destructor and move assignment unmap exactly data_
 * for bytes_.
 */
#include "formats/common/mapped_memory.hpp"

#include <sys/mman.h>

#include <cstdint>
#include <new>
#include <utility>

#include "core/base/huge_page_size.hpp"

namespace velorium {

MappedMemory::MappedMemory(std::size_t bytes) {
  if (bytes == 0) return;
  const bool huge = bytes >= kHugePageBytes;
  const std::size_t mapped_bytes = huge ? bytes + kHugePageBytes : bytes;
  // Adding a page to a size near the top of size_t wraps around, and the wrapped sum is smaller
  // than the request.
  if (mapped_bytes < bytes) throw std::bad_alloc();
  void* mapped = ::mmap(nullptr, mapped_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  auto start = reinterpret_cast<std::uintptr_t>(mapped);
  if (huge) {
    // Keep the aligned part only.
    const std::uintptr_t aligned = (start + kHugePageBytes - 1) & ~(std::uintptr_t{kHugePageBytes} - 1);
    if (aligned > start) ::munmap(mapped, aligned - start);
    const std::uintptr_t end = start + mapped_bytes;
    if (aligned + bytes < end) ::munmap(reinterpret_cast<void*>(aligned + bytes), end - aligned - bytes);
    start = aligned;
#if defined(MADV_HUGEPAGE)
    ::madvise(reinterpret_cast<void*>(start), bytes, MADV_HUGEPAGE);
#endif
  }
  data_ = reinterpret_cast<void*>(start);
  bytes_ = bytes;
}

MappedMemory::~MappedMemory() {
  if (data_ != nullptr) ::munmap(data_, bytes_);
}

MappedMemory& MappedMemory::operator=(MappedMemory&& other) noexcept {
  if (this != &other) {
    // The old mapping is released first; the other object is left empty, so its destructor unmaps
    // nothing.
    if (data_ != nullptr) ::munmap(data_, bytes_);
    data_ = std::exchange(other.data_, nullptr);
    bytes_ = std::exchange(other.bytes_, 0);
  }
  return *this;
}

}  // namespace velorium
