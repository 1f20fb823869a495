// Which thread uses a model now: one flag per model, shared by the model object and by every
// store it has worked on, so that the model, its members, views, expressions, general
// constraints and results all answer to it.
//
// A model and the objects made from it are used from one thread at a time. Every interface
// operation on them takes the flag for its length: the first operation of a thread takes it
// with one atomic exchange, operations nested on the same thread (a log function calling back
// into the model) count a depth. An operation of another thread meanwhile is refused, and so
// is every use from a log function while the line it is handed comes from the middle of a
// change of the model (a name given again is warned about between its look-up and the
// change; a file is read, written or solved over while it logs). A refused operation changes
// nothing, not even the error information that the thread in charge is writing: its failure
// is kept for the refused thread alone (see ErrorInfoBase). Two models never share a flag.
#pragma once

#include <atomic>
#include <thread>

namespace velorium::cpp_impl {

// The texts of the two refusals.
extern const char* const kModelBusyText;
extern const char* const kModelMidChangeText;

class ModelUseFlag {
 public:
  ModelUseFlag() = default;
  ModelUseFlag(const ModelUseFlag&) = delete;
  ModelUseFlag& operator=(const ModelUseFlag&) = delete;

  // Null when this thread may use the model now (and then it must leave()), else the text of
  // the refusal.
  const char* enter() noexcept {
    const std::thread::id me = std::this_thread::get_id();
    if (owner_.load(std::memory_order_relaxed) == me) {
      if (delivering_mid_change_ != 0) return kModelMidChangeText;
      ++depth_;
      return nullptr;
    }
    std::thread::id none;
    if (!owner_.compare_exchange_strong(none, me, std::memory_order_acquire, std::memory_order_relaxed)) {
      return kModelBusyText;
    }
    depth_ = 1;
    return nullptr;
  }
  void leave() noexcept {
    if (--depth_ == 0) owner_.store(std::thread::id(), std::memory_order_release);
  }

  // While it lives (inside an operation that holds the flag), the operation is in the middle of
  // a change or walk of the store that may log. Nests.
  class Changing {
   public:
    explicit Changing(ModelUseFlag* flag) noexcept : flag_(flag) {
      if (flag_) ++flag_->changing_;
    }
    ~Changing() {
      if (flag_) --flag_->changing_;
    }
    Changing(const Changing&) = delete;
    Changing& operator=(const Changing&) = delete;

   private:
    ModelUseFlag* flag_;
  };

  // While it lives, a log line of the model is with the program's log function. A line from the
  // middle of a change, on the thread that holds the flag, refuses every use meanwhile.
  class Delivering {
   public:
    explicit Delivering(ModelUseFlag* flag) noexcept
        : flag_(flag && flag->owner_.load(std::memory_order_relaxed) == std::this_thread::get_id() &&
                        flag->changing_ != 0
                    ? flag
                    : nullptr) {
      if (flag_) ++flag_->delivering_mid_change_;
    }
    ~Delivering() {
      if (flag_) --flag_->delivering_mid_change_;
    }
    Delivering(const Delivering&) = delete;
    Delivering& operator=(const Delivering&) = delete;

   private:
    ModelUseFlag* flag_;
  };

 private:
  std::atomic<std::thread::id> owner_{};
  // Read and written only by the thread that holds the flag.
  int depth_ = 0;
  int changing_ = 0;
  int delivering_mid_change_ = 0;
};

// Holds the flag (may be null: nothing to hold) for the length of one operation.
class ModelUseScope {
 public:
  explicit ModelUseScope(ModelUseFlag* flag) noexcept : flag_(flag), refusal_(flag ? flag->enter() : nullptr) {}
  ~ModelUseScope() {
    if (flag_ && !refusal_) flag_->leave();
  }
  ModelUseScope(const ModelUseScope&) = delete;
  ModelUseScope& operator=(const ModelUseScope&) = delete;

  // Null when the operation may go on, else why not.
  const char* refusal() const noexcept { return refusal_; }

 private:
  ModelUseFlag* flag_;
  const char* refusal_;
};

// The refusal that this thread's last call on `object` met, kept for this thread alone until its
// next call on that object: null when there is none.
const char* refusal_seen(const void* object) noexcept;
// Keeps `text` as the refusal of `object` for this thread.
void keep_refusal(const void* object, const char* text) noexcept;
// Drops this thread's refusal of `object`, if it has one.
void drop_refusal(const void* object) noexcept;

// Whether any thread keeps a refusal: while none does, the three above need not be asked.
extern std::atomic<int> threads_with_refusal;

}  // namespace velorium::cpp_impl
