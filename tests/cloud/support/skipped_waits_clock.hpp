// Real time whose waits are skipped: the client's sleeps (the 3-second poll, retry gaps) move
// the clock on at once, while an exchange takes the time it takes. For runs in which exchanges
// are ended by bounds on the client clock (a reply that never comes), which virtual time alone
// would never reach, without waiting out every poll.
#pragma once

#include <chrono>
#include <mutex>
#include <optional>

#include "cloud/support/fake_clock.hpp"

namespace velorium::test {

class SkippedWaitsClock final : public InstalledClock {
 public:
  time_point now() override {
    std::lock_guard lock(mutex_);
    return std::chrono::steady_clock::now() + skipped_;
  }
  void sleep_until(time_point deadline) override {
    std::lock_guard lock(mutex_);
    if (limit_ && deadline > *limit_) throw VirtualTimeExceeded{};
    const time_point now = std::chrono::steady_clock::now() + skipped_;
    if (deadline > now) skipped_ += deadline - now;
  }
  // From now on, a sleep that would end more than `span` later throws VirtualTimeExceeded.
  void limit(std::chrono::steady_clock::duration span) {
    std::lock_guard lock(mutex_);
    limit_ = std::chrono::steady_clock::now() + skipped_ + span;
  }

 private:
  std::mutex mutex_;
  std::chrono::steady_clock::duration skipped_{};
  std::optional<time_point> limit_;
};

}  // namespace velorium::test
