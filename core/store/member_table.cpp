// The store's rule (store indices, positions, places, the removal count) is at the top of
// member_table.hpp. The name index (pool id of the name -> store index; a member's name id is
// always the pool's id of its text, so an addition interns its name and tests the id, a look-up by
// name asks the pool for the id first, and a name costs one hash look-up of its text) is built on
// first use and kept up by every change; the members of a name that several bear form a ring, so
// that the name leads to another of them once the one it led to goes. It holds a run of ids
// directly (a number per id, while at least a quarter of the run's range is in it: the names of a
// model interned one after another) and hashes the others; generated names ("x#k", "C#k", "GC#k")
// remember the numbers found taken per base, so they cost amortised O(1) even after removals. While
// every member of a table has its default name (and, for rows, the model has no general constraint,
// whose names share the rows' namespace) an unnamed member takes "x#k" or "C#k" for its store index
// from the pool's cache of generated names, without a look-up.

#include "core/store/member_table.hpp"

#include <algorithm>
#include <charconv>
#include <limits>
#include <numeric>
#include <optional>
#include <stdexcept>

#include "core/base/catalogue_error.hpp"
#include "core/names/names_holder.hpp"
#include "core/store/reserve_one_more.hpp"
#include "core/text/number_text.hpp"

namespace velorium::cpp_impl {

namespace {

// Splits "base#k" (k in plain decimal, as generated names are written) into base and k.
bool split_generated_name(std::string_view name, std::string_view& base, std::uint32_t& number) noexcept {
  const std::size_t hash = name.rfind('#');
  if (hash == std::string_view::npos) return false;
  const std::string_view digits = name.substr(hash + 1);
  if (digits.empty() || digits.size() > 10 || (digits.size() > 1 && digits[0] == '0')) return false;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size() || value > std::numeric_limits<std::uint32_t>::max()) {
    return false;
  }
  base = name.substr(0, hash);
  number = static_cast<std::uint32_t>(value);
  return true;
}

// Whether `name_id` names a text of the pool: the ids the name index keeps.
bool is_pooled(const VeloriumNamesHolder& pool, std::int32_t name_id) noexcept {
  return pool.names_holder_get(name_id) != nullptr;
}

}  // namespace

template <class Record>
void MemberTable<Record>::reset() {
  removed_count = 0;
  active.clear();
  position_of.clear();
  place_of.clear();
  drop_index();
  default_names_only = records.empty();
  default_prefix.clear();
}

template <class Record>
void MemberTable<Record>::remove_all() {
  drop_index();
  default_names_only = false;
  removed_count = store_indices_given();
  active.clear();
  position_of.assign_empty(static_cast<std::size_t>(store_indices_given()));
  if (!place_of.empty()) place_of.assign_empty(static_cast<std::size_t>(store_indices_given()));
}

template <class Record>
void MemberTable<Record>::drop_index() noexcept {
  name_index.clear();
  same_name_.clear();
  name_index_built.store(false, std::memory_order_release);
  taken_numbers_.clear();
  taken_numbers_with_test_.clear();
}

template <class Record>
std::int32_t MemberTable<Record>::at_position(std::int32_t position) const {
  if (position < 0 || position >= live_count()) throw_catalogue_error(110, position);
  return removed_count == 0 ? position : active[static_cast<std::size_t>(position)];
}

template <class Record>
void MemberTable<Record>::reserve_more_members(std::size_t count) {
  reserve_more(records, count);
  if (!place_of.empty()) place_of.reserve_more(count);
  if (removed_count == 0) return;
  position_of.reserve_more(count);
  reserve_more(active, count);
}

template <class Record>
Record& MemberTable<Record>::record(std::int32_t store_index) {
  if (store_index < 0 || store_index >= store_indices_given()) throw_catalogue_error(110, store_index);
  if (is_removed(store_index)) throw_catalogue_error(111, store_index);
  return records[place(store_index)];
}

template <class Record>
const Record& MemberTable<Record>::record(std::int32_t store_index) const {
  return const_cast<MemberTable*>(this)->record(store_index);
}

template <class Record>
bool MemberTable<Record>::is_removed_checked(std::int32_t store_index) const {
  if (store_index < 0 || store_index >= store_indices_given()) throw_catalogue_error(110, store_index);
  return is_removed(store_index);
}

template <class Record>
void MemberTable<Record>::build_index(const VeloriumNamesHolder& pool) {
  std::lock_guard guard(name_index_lock);
  if (name_index_built.load(std::memory_order_relaxed)) return;
  name_index.clear();
  same_name_.clear();
  // In store order, the order in which the members took their names (every rename builds the
  // index first): of a name several bear, the later takes it over from the earlier, as when
  // the index was kept up all along. Positions would not do: a removal moves the last live
  // member forward.
  for_each_live_in_store_order([&](std::int32_t store_index) {
    index_add(pool, name_id_of(records[place(store_index)]), store_index);
  });
  name_index_built.store(true, std::memory_order_release);
}

template <class Record>
const std::int32_t* MemberTable<Record>::find(const VeloriumNamesHolder& pool, std::string_view name) const {
  // A text the pool does not hold is no member's name.
  return find_id(pool.find_name(name));
}

template <class Record>
bool MemberTable<Record>::has_name(const VeloriumNamesHolder& pool, std::string_view name) {
  ensure_index(pool);
  return find(pool, name) != nullptr;
}

template <class Record>
void MemberTable<Record>::index_add(const VeloriumNamesHolder& pool, std::int32_t name_id, std::int32_t store_index) {
  if (!is_pooled(pool, name_id)) return;
  const auto key = static_cast<std::uint32_t>(name_id);
  std::int32_t* held = name_index.find(key);
  if (!held) {
    name_index.assign(key, store_index);
    return;
  }
  if (*held == store_index) return;
  same_name_.join(*held, store_index);
  *held = store_index;
}

template <class Record>
void MemberTable<Record>::index_erase(const VeloriumNamesHolder& pool, std::int32_t name_id,
                                      std::int32_t store_index) noexcept {
  if (!is_pooled(pool, name_id)) return;
  const auto key = static_cast<std::uint32_t>(name_id);
  if (!same_name_.empty()) {
    if (const std::optional<std::int32_t> other = same_name_.leave(store_index)) {
      // Another live member bears the name: the index leads to it when it led to this one.
      std::int32_t* held = name_index.find(key);
      if (held && *held == store_index) *held = *other;
      return;
    }
  }
  if (name_index.erase_if_maps_to(key, store_index)) forget_taken_number(pool.name_view(name_id));
}

template <class Record>
void MemberTable<Record>::forget_taken_number(std::string_view name) noexcept {
  if (taken_numbers_.empty() && taken_numbers_with_test_.empty()) return;
  std::string_view base;
  std::uint32_t number = 0;
  if (!split_generated_name(name, base, number)) return;
  for (auto* memory : {&taken_numbers_, &taken_numbers_with_test_}) {
    const auto found = memory->find(base);
    if (found != memory->end()) found->second.unmark(number);
  }
}

template <class Record>
std::int32_t MemberTable<Record>::append(Record&& record_to_add, std::int32_t name_id, const VeloriumNamesHolder& pool) {
  if (store_indices_given() == std::numeric_limits<std::int32_t>::max()) {
    throw std::length_error("too many members in one model");
  }
  const auto store_index = store_indices_given();
  reserve_one_more(records);
  if (!place_of.empty()) place_of.reserve_more(1);
  if (removed_count != 0) {
    position_of.reserve_more(1);
    reserve_one_more(active);
  }
  if (name_index_built.load(std::memory_order_relaxed)) index_add(pool, name_id, store_index);
  // Nothing below can fail.
  name_id_of(record_to_add) = name_id;
  if (!place_of.empty()) place_of.push_back(static_cast<std::int32_t>(records.size()));
  records.push_back(std::move(record_to_add));
  if (removed_count != 0) {
    position_of.push_back(live_count() - 1);
    active.push_back(store_index);
  }
  return store_index;
}

template <class Record>
void MemberTable<Record>::rename(std::int32_t store_index, std::int32_t name_id, const VeloriumNamesHolder& pool) {
  Record& renamed = record(store_index);
  if (name_id_of(renamed) != name_id) {
    // Only the index remembers who took a name after whom: it is built before the first rename.
    ensure_index(pool);
    name_index.reserve(name_index.size() + 1);  // so that a new name's entry cannot fail after the erasure
    index_erase(pool, name_id_of(renamed), store_index);
    try {
      index_add(pool, name_id, store_index);  // fails only where another live member bears the name
    } catch (...) {
      drop_index();  // the member has left the old name's entry: the index is built anew
      throw;
    }
  }
  name_id_of(renamed) = name_id;
  default_names_only = false;
}

template <class Record>
void MemberTable<Record>::remove(std::int32_t store_index, const VeloriumNamesHolder& pool) {
  if (is_removed_checked(store_index)) return;
  const auto index = static_cast<std::size_t>(store_index);
  if (removed_count == 0) {
    // The first removal: the tables of live members now differ from the identity.
    const auto count = static_cast<std::size_t>(store_indices_given());
    std::vector<std::int32_t> identity(count);
    std::iota(identity.begin(), identity.end(), 0);
    position_of.assign_identity(count);
    active = std::move(identity);
  }
  if (name_index_built.load(std::memory_order_relaxed)) {
    index_erase(pool, name_id_of(records[place(store_index)]), store_index);
  }
  ++removed_count;
  if (!place_of.empty()) place_of.set(index, -1);
  const std::int32_t position = position_of[index];
  const std::int32_t last = active.back();
  active[static_cast<std::size_t>(position)] = last;
  position_of.set(static_cast<std::size_t>(last), position);  // a live member's page: no allocation
  position_of.set(index, -1);
  active.pop_back();
}

template <class Record>
std::vector<std::int32_t> MemberTable<Record>::live_in_store_order() const {
  std::vector<std::int32_t> live;
  live.reserve(static_cast<std::size_t>(live_count()));
  for_each_live_in_store_order([&live](std::int32_t store_index) { live.push_back(store_index); });
  return live;
}

template <class Record>
void MemberTable<Record>::compact() {
  // Kept in store order, so that the records stay in the order of their store indices.
  const std::vector<std::int32_t> live = live_in_store_order();
  std::vector<Record> kept;
  kept.reserve(live.size() + live.size() / 2 + 1);
  PagedIndexTable places;
  places.assign_empty(static_cast<std::size_t>(store_indices_given()));
  for (std::size_t k = 0; k < live.size(); ++k) places.set(static_cast<std::size_t>(live[k]), static_cast<std::int32_t>(k));
  // Nothing below can fail.
  for (const std::int32_t store_index : live) kept.push_back(std::move(records[place(store_index)]));
  place_of.swap(places);
  records.swap(kept);
}

template <class Record>
template <class Claim>
void MemberTable<Record>::claim_unique_name(const VeloriumNamesHolder& pool, std::string_view base, bool with_test,
                                            Claim&& claim) {
  ensure_index(pool);
  auto& memories = with_test ? taken_numbers_with_test_ : taken_numbers_;
  const auto start = static_cast<std::uint32_t>(live_count());
  auto found = memories.find(base);
  if (found == memories.end()) found = memories.emplace(std::string(base), TakenNumbers(start)).first;
  TakenNumbers& taken = found->second;

  std::string candidate;
  candidate.reserve(base.size() + 12);
  candidate.append(base).push_back('#');
  const std::size_t stem = candidate.size();
  // Only numbers seen taken are marked; a marked number is unmarked when its name is freed,
  // so the first unmarked number is the first candidate worth a look-up.
  for (std::uint64_t k = start;; ++k) {
    k = taken.first_unmarked_from(static_cast<std::uint32_t>(k));
    candidate.resize(stem);
    appendDecimal(candidate, k);
    if (claim(candidate)) return;
    taken.mark(static_cast<std::uint32_t>(k));
  }
}

template <class Record>
std::string MemberTable<Record>::make_unique_name(const VeloriumNamesHolder& pool, std::string_view base,
                                                  const std::function<bool(std::string_view)>& also_taken) {
  std::string result;
  claim_unique_name(pool, base, static_cast<bool>(also_taken), [&](const std::string& candidate) {
    if (find(pool, candidate) || (also_taken && also_taken(candidate))) return false;
    result = candidate;
    return true;
  });
  return result;
}

template <class Record>
std::int32_t MemberTable<Record>::make_unique_name_id(VeloriumNamesHolder& pool, std::string_view base,
                                                      const std::function<bool(std::string_view)>& also_taken) {
  std::int32_t result = -1;
  claim_unique_name(pool, base, static_cast<bool>(also_taken), [&](const std::string& candidate) {
    // Interned only once the second test has passed: a name taken by a member is pooled already.
    if (also_taken && also_taken(candidate)) return false;
    const auto name_id = static_cast<std::int32_t>(pool.find_or_add_name(candidate));
    if (find_id(name_id)) return false;
    result = name_id;
    return true;
  });
  return result;
}

template struct MemberTable<Variable>;
template struct MemberTable<Constraint>;

}  // namespace velorium::cpp_impl
