/*
 * Keeps two pieces of per-thread state: the check in force and whether a reply is being read. Each
 * scope saves the value it found and restores it when it ends, so scopes nest and must end in the
 * reverse order they began. Sleeps under a check wake every kInterruptionSlice to ask it.
 */
#include "cloud/run/operation_interruption.hpp"

#include <algorithm>
#include <utility>

#include "cloud/run/client_clock.hpp"

namespace velorium::nimbrova {

namespace {

// Points at the check_ of the innermost live ScopedInterruptionCheck; null means no check, and
// interruption_requested then gives false.
thread_local const std::function<bool()>* check_in_force = nullptr;
thread_local bool reading_reply = false;

}  // namespace

ScopedInterruptionCheck::ScopedInterruptionCheck(std::function<bool()> check)
    : check_(std::move(check)), previous_(check_in_force) {
  check_in_force = &check_;
}

ScopedInterruptionCheck::~ScopedInterruptionCheck() { check_in_force = previous_; }

ScopedAwaitingReply::ScopedAwaitingReply() : previous_(reading_reply) { reading_reply = true; }

ScopedAwaitingReply::~ScopedAwaitingReply() { reading_reply = previous_; }

bool awaiting_reply() noexcept { return reading_reply; }

bool interruption_check_in_force() noexcept { return check_in_force != nullptr; }

bool interruption_requested() { return check_in_force && (*check_in_force)(); }

void throw_if_interrupted() {
  if (interruption_requested()) throw OperationInterrupted{};
}

void sleep_unless_interrupted(std::chrono::nanoseconds duration) {
  ClientClock& clock = client_clock();
  // Without a check there is nothing to ask, so it does one plain sleep on the client clock.
  if (!interruption_check_in_force()) return clock.sleep_for(duration);
  const ClientClock::time_point deadline = clock.now() + duration;
  // E.g. 120 ms gives slices of 50, 50 and 20 ms, with the check asked before each; the last ask
  // catches an interrupt raised during the final slice.
  for (ClientClock::time_point now = clock.now(); now < deadline; now = clock.now()) {
    throw_if_interrupted();
    clock.sleep_until(std::min<ClientClock::time_point>(deadline, now + kInterruptionSlice));
  }
  throw_if_interrupted();
}

}  // namespace velorium::nimbrova
