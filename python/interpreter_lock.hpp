// Letting the interpreter's lock go and taking it back on a thread that may still be inside a
// library operation when the program ends.
//
// Once the interpreter finalizes, CPython ends every other thread that asks for the lock: it
// calls pthread_exit, whose forced unwinding runs the C++ cleanups of the thread's frames and
// calls std::terminate when it leaves a noexcept frame (a destructor, the library's interface
// functions). Such a thread is parked instead, for good, before it asks or where the forced
// unwinding begins: it holds neither the lock nor anything CPython waits for, and the process
// ends around it with its own status, as it does around CPython's own daemon threads.
#pragma once

#include <Python.h>

namespace veloriumpy {

// Never returns: the thread sleeps until the process ends.
[[noreturn]] void park_thread() noexcept;

// Takes the lock back for `state` (from PyEval_SaveThread), or parks the thread when the
// interpreter finalizes.
void retake_lock(PyThreadState* state) noexcept;

// Lets the lock go for its scope.
class LockReleased {
 public:
  LockReleased() noexcept : state_(PyEval_SaveThread()) {}
  ~LockReleased() { retake_lock(state_); }
  LockReleased(const LockReleased&) = delete;
  LockReleased& operator=(const LockReleased&) = delete;

 private:
  PyThreadState* state_;
};

// Holds the lock for its scope on any thread (one that holds it already included), unless the
// interpreter finalizes and the thread does not hold it: then taken() is false, and the thread
// must not run Python code.
class LockTaken {
 public:
  LockTaken() noexcept;
  ~LockTaken() {
    if (taken_) PyGILState_Release(state_);
  }
  LockTaken(const LockTaken&) = delete;
  LockTaken& operator=(const LockTaken&) = delete;

  bool taken() const noexcept { return taken_; }

 private:
  PyGILState_STATE state_{};
  bool taken_ = false;
};

}  // namespace veloriumpy
