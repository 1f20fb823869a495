// Members that share a name with another live member (a file may hold such names: an LP ranged
// row is two rows of one name). A name index leads to one member of each name; the others of
// that name must stay findable when it goes. Per name, the members form a ring, each knowing
// the one before and after it, so that another member of the name takes it over in O(1) when
// the one found goes or is renamed. A name borne once has no entry: a model of unique names
// pays one test per removal.
#pragma once

#include <optional>
#include <unordered_map>

namespace velorium::cpp_impl {

template <class Key>
class SameNameRings {
 public:
  bool empty() const noexcept { return links_.empty(); }

  // `joining` (in no ring) comes to bear the name that `holder` bears. On failure nothing
  // has changed.
  void join(Key holder, Key joining) {
    links_.try_emplace(joining, Links{holder, holder});
    const auto held = links_.find(holder);
    if (held == links_.end()) {
      try {
        links_.emplace(holder, Links{joining, joining});
      } catch (...) {
        links_.erase(joining);
        throw;
      }
      return;
    }
    // Behind the holder: the ring runs from earlier to later members.
    const Key next = held->second.next;
    links_.find(joining)->second = Links{holder, next};
    held->second.next = joining;
    links_.find(next)->second.previous = joining;
  }

  // Takes `member` out of its ring: the member of its name that joined before it (or, for the
  // first, the last to join), or none when it bore the name alone.
  std::optional<Key> leave(Key member) noexcept {
    const auto found = links_.find(member);
    if (found == links_.end()) return std::nullopt;
    const Links links = found->second;
    links_.erase(found);
    if (links.previous == links.next) {
      links_.erase(links.previous);  // the one left bears the name alone
    } else {
      links_.find(links.previous)->second.next = links.next;
      links_.find(links.next)->second.previous = links.previous;
    }
    return links.previous;
  }

  void clear() noexcept { links_.clear(); }

 private:
  struct Links {
    Key previous;
    Key next;
  };
  std::unordered_map<Key, Links> links_;
};

}  // namespace velorium::cpp_impl
