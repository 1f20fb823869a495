// Virtual time for the client's waits: sleeping moves the clock on at once and is recorded.
#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <vector>

#include "cloud/run/client_clock.hpp"

namespace velorium::test {

// Thrown by a FakeClock's sleep past its limit: no std::exception, so no retry loop or timer
// of the client holds it, and a wait that would never end fails its test instead of hanging it.
struct VirtualTimeExceeded {};

// A test's clock, in force for the client from its making to its end.
class InstalledClock : public nimbrova::ClientClock {
 public:
  InstalledClock(const InstalledClock&) = delete;
  InstalledClock& operator=(const InstalledClock&) = delete;

 protected:
  InstalledClock() : previous_(nimbrova::exchange_client_clock_for_testing(this)) {}
  ~InstalledClock() override { nimbrova::exchange_client_clock_for_testing(previous_); }

 private:
  nimbrova::ClientClock* previous_;
};

class FakeClock final : public InstalledClock {
 public:

  time_point now() override {
    std::lock_guard lock(mutex_);
    return now_;
  }
  void sleep_until(time_point deadline) override {
    std::lock_guard lock(mutex_);
    if (limit_ && deadline > *limit_) throw VirtualTimeExceeded{};
    const auto slept = deadline > now_ ? deadline - now_ : std::chrono::steady_clock::duration::zero();
    sleeps_.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(slept));
    now_ += slept;
  }
  void advance(std::chrono::steady_clock::duration by) {
    std::lock_guard lock(mutex_);
    now_ += by;
  }
  // From now on, a sleep that would end more than `span` later throws VirtualTimeExceeded.
  void limit(std::chrono::steady_clock::duration span) {
    std::lock_guard lock(mutex_);
    limit_ = now_ + span;
  }
  std::vector<std::chrono::milliseconds> sleeps() const {
    std::lock_guard lock(mutex_);
    return sleeps_;
  }

 private:
  mutable std::mutex mutex_;
  time_point now_{std::chrono::hours(1)};
  std::vector<std::chrono::milliseconds> sleeps_;
  std::optional<time_point> limit_;
};

}  // namespace velorium::test
