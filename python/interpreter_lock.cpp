#include "python/interpreter_lock.hpp"

#include <unistd.h>

namespace veloriumpy {

namespace {

bool finalizing() noexcept {
#if PY_VERSION_HEX >= 0x030D0000
  return Py_IsFinalizing() != 0;
#else
  return _Py_IsFinalizing() != 0;
#endif
}

// Runs `take`, which asks CPython for the lock. The interpreter may begin to finalize while the
// thread waits: CPython then ends the thread from inside `take`, and the forced unwinding is
// stopped here, before any frame of ours, and never resumed (it must not be swallowed either:
// the handler never ends). CPython's functions raise no C++ exception, so whatever unwinds out
// of them is that forced unwinding (caught with `...`: its exception object is no C++ object).
template <class Take>
auto take_or_park(Take take) noexcept {
  try {
    return take();
  } catch (...) {
    park_thread();
  }
}

}  // namespace

void park_thread() noexcept {
  for (;;) pause();
}

void retake_lock(PyThreadState* state) noexcept {
  if (finalizing()) park_thread();
  take_or_park([state] {
    PyEval_RestoreThread(state);
    return 0;
  });
}

LockTaken::LockTaken() noexcept {
  // A thread that holds the lock (the one that finalizes included) keeps it.
  if (PyGILState_Check()) {
    state_ = PyGILState_Ensure();
  } else {
    if (finalizing()) return;
    state_ = take_or_park([] { return PyGILState_Ensure(); });
  }
  taken_ = true;
}

}  // namespace veloriumpy
