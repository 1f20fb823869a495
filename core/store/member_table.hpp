// The member table of the model store: turns an append-only record sequence (the rows or the
// variables of the working model) into members that can be removed, found by position or by
// name, and renamed.
//
// The store's rule, stated here once:
// - A store index is given to a member once, when it is appended, and fixed for its life:
//   handles, terms, indicator rows and general constraints refer to members by it. Indices
//   are never given again; store_indices_given() counts every one so far, removed ones too.
// - A store index is not a place in `records`. It is one only until the table first compacts:
//   once removed records outnumber live ones (by more than kCompactionFloor), `compact` drops
//   them and `place_of` maps every store index to its record's place (-1 for a removed one).
//   Reach a record through `record` or `place`, never as `records[store_index]`, which is
//   right in every model with fewer than 4,096 removals and wrong after.
// - A position is a live member's place among the live members (`active`), as GetVariable
//   and GetConstraint number them. Removing a member moves the last live member into its
//   position.
// - `removed_count` counts the removals of the table's life and never goes down (a compaction
//   keeps it, remove_all only raises it, reset runs only on records just taken over, before
//   anyone has read it): a client that finds the count it noted has nothing new removed to
//   look for. Two rely on it: an expression's sweep for terms of removed variables
//   (TermLookup's `free_of_removed_at`) and the remote result's check that the members it
//   was solved for are all still there (SolvedMembers' `removed_when_checked`).
// Until the first removal every position is its member's store index and `active` and
// `position_of` stay empty: a model that is only added to pays nothing for them. The first
// removal fills them (once, O(records)); the accessors below answer in both states. Both
// tables by store index are paged and give back the pages of removed members, so a model
// whose members come and go holds what its live members need. Failures are
// velorium_exception with code -1 and a catalogue text.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/names/fnv1a_hash.hpp"
#include "core/names/name_index_map.hpp"
#include "core/records/constraint.hpp"
#include "core/records/variable.hpp"
#include "core/store/paged_index_table.hpp"
#include "core/store/same_name_rings.hpp"
#include "core/store/taken_numbers.hpp"

namespace velorium {
class VeloriumNamesHolder;
}

namespace velorium::cpp_impl {

// The name id field of a record.
inline std::int32_t& name_id_of(Variable& record) { return record.name_id; }
inline std::int32_t name_id_of(const Variable& record) { return record.name_id; }
inline std::int32_t& name_id_of(Constraint& record) { return record.expression.name_id; }
inline std::int32_t name_id_of(const Constraint& record) { return record.expression.name_id; }

template <class Record>
struct MemberTable {
  explicit MemberTable(std::vector<Record>& table_records) : records(table_records) { reset(); }
  MemberTable(const MemberTable&) = delete;
  MemberTable& operator=(const MemberTable&) = delete;

  // The name index: pool id of a name -> store index; built on first use, then kept up by
  // every change. Of a name several live members bear (files may hold such), it holds the one
  // that took the name last (appended or renamed to it), and once that one goes or is renamed,
  // the one that took it before: the same whenever the index was built. Keyed on
  // ids, as every member's name id is the pool's id of its text (the pool's
  // find_or_add_name), so a name costs one look-up of its text in the pool.
  NameIndexMap name_index;
  std::atomic<bool> name_index_built{false};
  std::mutex name_index_lock;
  // Every member so far got a generated default name in one uninterrupted run.
  bool default_names_only = true;
  std::string default_prefix;  // the prefix of that run ("x" or "C"); empty until its first member
  std::int32_t removed_count = 0;  // never goes down (see above)
  // Filled while removed_count is not 0 (see above):
  std::vector<std::int32_t> active;  // position -> store index, live members only
  PagedIndexTable position_of;       // store index -> position; -1 when removed
  // Once compacted: store index -> place in `records`, -1 when removed, an entry for every
  // store index given; empty while every store index is its own place.
  PagedIndexTable place_of;
  std::vector<Record>& records;

  // All records live again, no index, default names only when there are no records.
  void reset();
  // Marks every record removed; the records stay, every store index fails with 111 afterwards.
  void remove_all();

  std::int32_t live_count() const noexcept { return store_indices_given() - removed_count; }
  // The number of store indices given so far, removed ones included (every valid store index
  // is below it): the records until the first compaction, `place_of`'s entries after it.
  std::int32_t store_indices_given() const noexcept {
    return static_cast<std::int32_t>(place_of.empty() ? records.size() : place_of.size());
  }
  // The place in `records` of a store index inside the records that is live (or removed since
  // the last compaction, before any).
  std::size_t place(std::int32_t store_index) const noexcept {
    return static_cast<std::size_t>(place_of.empty() ? store_index : place_of[static_cast<std::size_t>(store_index)]);
  }
  // The pool id of the name of any store index below store_indices_given(), removed ones included
  // while their record is kept; -1 once it has been compacted away.
  std::int32_t name_id_at(std::int32_t store_index) const noexcept {
    if (!place_of.empty() && place_of[static_cast<std::size_t>(store_index)] < 0) return -1;
    return name_id_of(records[place(store_index)]);
  }
  // Whether removed records have come to outnumber the live ones, and compact would pay.
  bool worth_compacting() const noexcept {
    const std::size_t live = static_cast<std::size_t>(live_count());
    return records.size() - live > live + kCompactionFloor;
  }
  // Drops the records of removed members; live members keep their store indices. O(records).
  void compact();
  // The store index at a live position (110 outside the live positions).
  std::int32_t at_position(std::int32_t position) const;
  // For a store index inside the records: whether it is removed, and its position (-1 when removed).
  bool is_removed(std::int32_t store_index) const noexcept {
    return removed_count != 0 && position_of[static_cast<std::size_t>(store_index)] < 0;
  }
  // For any number: whether it is no live member's store index (never given, or removed).
  bool removed_or_outside(std::int32_t store_index) const noexcept {
    return store_index < 0 || store_index >= store_indices_given() || is_removed(store_index);
  }
  std::int32_t position_of_index(std::int32_t store_index) const noexcept {
    return removed_count == 0 ? store_index : position_of[static_cast<std::size_t>(store_index)];
  }
  // The store indices of the live positions, or null while every position is its store index.
  const std::int32_t* live_store_indices() const noexcept { return removed_count == 0 ? nullptr : active.data(); }
  // Calls visit(store index) for every live member in store order, the order of their records
  // (and of the flat model). A table that holds mostly removed records sorts its live members
  // instead of walking every store index, so that a standing model that is edited round after
  // round pays for what it holds live; else nothing is allocated.
  template <class Visit>
  void for_each_live_in_store_order(Visit&& visit) const {
    if (removed_count > live_count()) {
      std::vector<std::int32_t> live(active.begin(), active.end());
      std::sort(live.begin(), live.end());
      for (const std::int32_t store_index : live) visit(store_index);
      return;
    }
    for (std::int32_t store_index = 0, given = store_indices_given(); store_index < given; ++store_index) {
      if (!is_removed(store_index)) visit(store_index);
    }
  }
  // The same store indices in a vector.
  std::vector<std::int32_t> live_in_store_order() const;
  // Room for `count` more members, so that as many appends cannot fail half-way through.
  void reserve_more_members(std::size_t count);
  // The record of a live store index (110 out of range, 111 removed).
  Record& record(std::int32_t store_index);
  const Record& record(std::int32_t store_index) const;
  // Whether a member is removed; 110 for an index outside the records.
  bool is_removed_checked(std::int32_t store_index) const;

  // Builds the name index once; safe when two threads ask for the first time at once.
  // In line, since every look-up by name passes here.
  void ensure_index(const VeloriumNamesHolder& pool) {
    if (!name_index_built.load(std::memory_order_acquire)) build_index(pool);
  }
  // After ensure_index: the store index of the live member named `name`, or null.
  const std::int32_t* find(const VeloriumNamesHolder& pool, std::string_view name) const;
  // After ensure_index: the store index of the live member whose name has the pool id
  // `name_id`, or null (also for a negative id).
  const std::int32_t* find_id(std::int32_t name_id) const noexcept {
    return name_id < 0 ? nullptr : name_index.find(static_cast<std::uint32_t>(name_id));
  }
  bool has_name(const VeloriumNamesHolder& pool, std::string_view name);

  // Appends a record named `name_id`; returns its store index.
  std::int32_t append(Record&& record, std::int32_t name_id, const VeloriumNamesHolder& pool);
  // Gives a live member a new name, keeping the index up to date (built first, when the name
  // changes: it alone keeps the order in which members took a name).
  void rename(std::int32_t store_index, std::int32_t name_id, const VeloriumNamesHolder& pool);
  // Removes a member: 110 for an index outside the records (checked first), nothing for a
  // member already removed; otherwise O(1): a flag and a swap in `active`. Its record stays
  // until the next compaction.
  void remove(std::int32_t store_index, const VeloriumNamesHolder& pool);

  // base + "#" + k for the first k from the live count on such that the name is free in this
  // table and, when given, `also_taken` does not report it taken. Amortised O(1): the numbers
  // found taken are remembered per base and forgotten when a name of that form is freed.
  std::string make_unique_name(const VeloriumNamesHolder& pool, std::string_view base,
                               const std::function<bool(std::string_view)>& also_taken = {});
  // The same name, interned: its pool id.
  std::int32_t make_unique_name_id(VeloriumNamesHolder& pool, std::string_view base,
                                   const std::function<bool(std::string_view)>& also_taken = {});
  // A name of the form base#k was freed outside this table (a general constraint's, which
  // `also_taken` reports): k is worth a look again.
  void forget_taken_number(std::string_view name) noexcept;

 private:
  // Removed records a table keeps at least before it compacts: a small model never moves.
  static constexpr std::size_t kCompactionFloor = 4096;

  void build_index(const VeloriumNamesHolder& pool);
  // Empties the index and what is kept with it; the next look-up builds it again.
  void drop_index() noexcept;
  // Enters a member's name into the index: it leads to this member from now on, and another
  // live member of the name joins this one's ring. On failure nothing has changed.
  void index_add(const VeloriumNamesHolder& pool, std::int32_t name_id, std::int32_t store_index);
  // Offers base#k, k from the live count on (numbers known to be taken skipped), to `claim`
  // until it takes one; numbers it refuses are remembered as taken.
  template <class Claim>
  void claim_unique_name(const VeloriumNamesHolder& pool, std::string_view base, bool with_test, Claim&& claim);
  void index_erase(const VeloriumNamesHolder& pool, std::int32_t name_id, std::int32_t store_index) noexcept;

  // The live members of names that more than one bears; kept with the index.
  SameNameRings<std::int32_t> same_name_;
  // Per base and kind of test: the numbers known to be taken. Dropped with the index.
  std::unordered_map<std::string, TakenNumbers, Fnv1aHash, std::equal_to<>> taken_numbers_;
  std::unordered_map<std::string, TakenNumbers, Fnv1aHash, std::equal_to<>> taken_numbers_with_test_;
};

extern template struct MemberTable<Variable>;
extern template struct MemberTable<Constraint>;

}  // namespace velorium::cpp_impl
