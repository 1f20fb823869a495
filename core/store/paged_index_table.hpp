// A number per store index, -1 by default, kept in pages: a page whose entries are all -1 is
// given back. A member table whose members come and go (many store indices given, few live)
// thus holds pages for its live members only, and 8 bytes per 1,024 store indices besides.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace velorium::cpp_impl {

class PagedIndexTable {
 public:
  static constexpr std::size_t kPageBits = 10;
  static constexpr std::size_t kPageSize = std::size_t{1} << kPageBits;

  std::size_t size() const noexcept { return size_; }
  // The pages held: what the table costs beyond its directory.
  std::size_t pages_held() const noexcept {
    return static_cast<std::size_t>(std::count_if(pages_.begin(), pages_.end(), [](const auto& page) { return page != nullptr; }));
  }
  bool empty() const noexcept { return size_ == 0; }

  std::int32_t operator[](std::size_t index) const noexcept {
    const Page* page = pages_[index >> kPageBits].get();
    return page ? page->entries[index & (kPageSize - 1)] : -1;
  }

  // Sets an entry below size(). Setting -1 never fails (it may give a full page back); setting
  // another number fails only when its page must be made (never on a page that holds a number,
  // nor on the last page, which stays for the entries still to come).
  void set(std::size_t index, std::int32_t value) {
    std::unique_ptr<Page>& page = pages_[index >> kPageBits];
    if (!page) {
      if (value < 0) return;
      page = std::make_unique<Page>();
    }
    std::int32_t& entry = page->entries[index & (kPageSize - 1)];
    page->numbers += (value >= 0 ? 1 : 0) - (entry >= 0 ? 1 : 0);
    entry = value;
    if (page->numbers == 0 && (index >> kPageBits) < (size_ >> kPageBits)) page.reset();
  }

  // Room for `count` more entries, their pages made, so that as many push_backs cannot fail.
  void reserve_more(std::size_t count) {
    const std::size_t end = size_ + count;
    const std::size_t page_count = (end + kPageSize - 1) >> kPageBits;
    if (pages_.size() < page_count) pages_.resize(page_count);
    for (std::size_t p = size_ >> kPageBits; p < page_count; ++p) {
      if (!pages_[p]) pages_[p] = std::make_unique<Page>();
    }
  }
  // After reserve_more (1): appends `value`.
  void push_back(std::int32_t value) noexcept {
    const std::size_t index = size_++;
    Page& page = *pages_[index >> kPageBits];
    page.entries[index & (kPageSize - 1)] = value;
    if (value >= 0) ++page.numbers;
  }

  // `count` entries, all -1.
  void assign_empty(std::size_t count) {
    std::vector<std::unique_ptr<Page>> none((count + kPageSize - 1) >> kPageBits);
    pages_.swap(none);
    size_ = count;
  }
  // `count` entries, entry i holding i.
  void assign_identity(std::size_t count) {
    PagedIndexTable made;
    made.reserve_more(count);
    for (std::size_t i = 0; i < count; ++i) made.push_back(static_cast<std::int32_t>(i));
    swap(made);
  }
  void clear() noexcept {
    pages_.clear();
    size_ = 0;
  }
  void swap(PagedIndexTable& other) noexcept {
    pages_.swap(other.pages_);
    std::swap(size_, other.size_);
  }

 private:
  struct Page {
    std::int32_t numbers = 0;  // entries that hold a number (not -1)
    std::int32_t entries[kPageSize];
    Page() { std::fill(entries, entries + kPageSize, -1); }
  };

  std::vector<std::unique_ptr<Page>> pages_;
  std::size_t size_ = 0;
};

}  // namespace velorium::cpp_impl
