// The objects that keep the library's process-wide objects (model/startup/process_state.hpp)
// from being destroyed: every model's store. A thread of the host may still be inside an
// operation of a model when the process ends (main returned, the interpreter finalized), and
// the operation reads the pool of names, the core object and the rest as long as it runs. So
// while a store lives the teardown keeps them: the process ends around them, and a library
// unloaded once every model is gone still frees them.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace velorium {

// Counts itself among the users for its life.
class ProcessStateUser {
 public:
  ProcessStateUser() noexcept;
  ProcessStateUser(const ProcessStateUser&) noexcept : ProcessStateUser() {}
  ProcessStateUser& operator=(const ProcessStateUser&) noexcept { return *this; }
  ~ProcessStateUser();

  // The users alive now. The count is sequentially consistent with the teardown's own mark, so
  // of a user made during the teardown and the teardown, one always sees the other.
  static std::size_t count() noexcept;
};

// A process-wide object made at first use (a function-local static), kept by the same rule: the
// runtime's exit handlers destroy it only when no user is left, else it stays, reachable from
// the static, until the process is gone.
template <class T>
class UntilUnused {
 public:
  template <class... Args>
  explicit UntilUnused(Args&&... args) {
    ::new (static_cast<void*>(storage_)) T(std::forward<Args>(args)...);
  }
  ~UntilUnused() {
    if (ProcessStateUser::count() == 0) get().~T();
  }
  UntilUnused(const UntilUnused&) = delete;
  UntilUnused& operator=(const UntilUnused&) = delete;

  T& get() noexcept { return *std::launder(reinterpret_cast<T*>(storage_)); }

 private:
  alignas(T) unsigned char storage_[sizeof(T)];
};

}  // namespace velorium
