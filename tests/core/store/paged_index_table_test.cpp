// The paged table of numbers by store index: -1 by default, pages of -1 only given back.
#include <gtest/gtest.h>

#include "core/store/paged_index_table.hpp"

namespace velorium::cpp_impl {
namespace {

constexpr std::size_t kPage = PagedIndexTable::kPageSize;

TEST(PagedIndexTableTest, EntriesReadBackAndPagesOfMinusOneAreGivenBack) {
  PagedIndexTable table;
  table.assign_identity(3 * kPage + 5);
  EXPECT_EQ(table.size(), 3 * kPage + 5);
  EXPECT_EQ(table[kPage + 7], static_cast<std::int32_t>(kPage + 7));
  EXPECT_EQ(table.pages_held(), 4u);
  // Emptying the second page gives it back; its entries still read -1.
  for (std::size_t i = kPage; i < 2 * kPage; ++i) table.set(i, -1);
  EXPECT_EQ(table.pages_held(), 3u);
  EXPECT_EQ(table[kPage + 7], -1);
  // The last page stays while entries are still to come, even with nothing in it.
  for (std::size_t i = 3 * kPage; i < table.size(); ++i) table.set(i, -1);
  EXPECT_EQ(table.pages_held(), 3u);
  table.reserve_more(kPage);
  for (std::size_t k = 0; k < kPage; ++k) table.push_back(7);
  EXPECT_EQ(table[table.size() - 1], 7);
  // A number set on a page given back makes it anew.
  table.set(kPage + 1, 42);
  EXPECT_EQ(table[kPage + 1], 42);
  EXPECT_EQ(table[kPage + 2], -1);
}

TEST(PagedIndexTableTest, EmptyTableHoldsNoPage) {
  PagedIndexTable table;
  table.assign_empty(10 * kPage);
  EXPECT_EQ(table.size(), 10 * kPage);
  EXPECT_EQ(table.pages_held(), 0u);
  EXPECT_EQ(table[5 * kPage], -1);
  table.set(5 * kPage, -1);  // nothing to give back, nothing made
  EXPECT_EQ(table.pages_held(), 0u);
}

}  // namespace
}  // namespace velorium::cpp_impl
