// Asking for fresh pages is a hint about memory already in use: whatever it does, the bytes a
// program wrote there stay as they were.
#include "formats/common/fresh_memory.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace velorium {
namespace {

std::vector<std::uint8_t> pattern(std::size_t bytes) {
  std::vector<std::uint8_t> bytes_written(bytes);
  for (std::size_t i = 0; i < bytes; ++i) bytes_written[i] = static_cast<std::uint8_t>(i * 131 + 7);
  return bytes_written;
}

TEST(FreshMemoryTest, PopulatingKeepsWhatWasWritten) {
  for (std::size_t bytes : {std::size_t{1}, std::size_t{5000}, std::size_t{3} << 20}) {
    const std::vector<std::uint8_t> expected = pattern(bytes);
    std::vector<std::uint8_t> table = expected;
    populateForWrite(table.data(), table.size());
    EXPECT_EQ(table, expected) << bytes << " bytes";
  }
}

// Blocks of the sizes a reader's rows take (from the heap's end) and one large enough to get a
// mapping of its own; each block's end is handed over as the reader hands it, twice.
TEST(FreshMemoryTest, PresentingTheHeapAfterBlocksKeepsTheirBytes) {
  HeapEndPresenter presenter;
  for (std::size_t bytes : {std::size_t{200}, std::size_t{4096}, std::size_t{100000}, std::size_t{2} << 20}) {
    const std::vector<std::uint8_t> expected = pattern(bytes);
    std::unique_ptr<std::uint8_t[]> block(new std::uint8_t[bytes]);
    std::copy(expected.begin(), expected.end(), block.get());
    const auto begin = reinterpret_cast<std::uintptr_t>(block.get());
    presenter.blockEndsAt(begin);
    presenter.blockEndsAt(begin + bytes);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), block.get())) << bytes << " bytes";
  }
}

}  // namespace
}  // namespace velorium
