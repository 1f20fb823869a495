/*
 * Resolves a name on a detached thread while the caller waits on a condition variable only until
 * its deadline, checking for interruption in slices. The resolver is the system's unless a test
 * has put another in force, and it is copied under a mutex as each resolution starts. A shared_ptr
 * keeps the shared result alive for a thread that outlives a caller who has already left.
 */
#include "cloud/https/name_resolution.hpp"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include <boost/asio/io_context.hpp>

#include "cloud/https/network_error.hpp"
#include "cloud/run/operation_interruption.hpp"
#include "core/base/process_state_users.hpp"

namespace velorium::nimbrova {

namespace {

namespace net = boost::asio;
using tcp = net::ip::tcp;
using boost::system::error_code;

// Each call gets its own io_context, used only for this blocking resolve on the resolution's
// thread.
error_code system_resolver(const std::string& host, const std::string& port, Endpoints& endpoints) {
  net::io_context io;
  tcp::resolver resolver(io);
  error_code ec;
  const tcp::resolver::results_type results = resolver.resolve(host, port, ec);
  if (ec) return ec;
  for (const auto& entry : results) endpoints.push_back(entry.endpoint());
  return {};
}

std::mutex resolver_mutex;
NameResolver& resolver_in_force() {
  static UntilUnused<NameResolver> resolver;
  return resolver.get();
}

NameResolver current_resolver() {
  std::lock_guard lock(resolver_mutex);
  // An empty resolver converts to false, so clearing the test resolver brings the system's back.
  return resolver_in_force() ? resolver_in_force() : NameResolver(system_resolver);
}

// Shared by the waiting caller and the resolution's thread, which may outlive the wait.
struct Resolution {
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  error_code error;
  Endpoints endpoints;
};

}  // namespace

Endpoints resolve_endpoints(const std::string& host, const std::string& port, std::chrono::milliseconds limit,
                            const std::string& what) {
  throw_if_interrupted();
  auto resolution = std::make_shared<Resolution>();
  try {
    // The lambda holds its own copies of the host, port, resolver and shared result, since the
    // caller may return before the thread ends.
    std::thread([resolution, host, port, resolver = current_resolver()] {
      Endpoints endpoints;
      error_code error;
      try {
        error = resolver(host, port, endpoints);
      } catch (...) {
        // An exception must not escape the detached thread, where it would end the process, so a
        // throwing resolver reads as no host found.
        error = net::error::host_not_found;
      }
      std::lock_guard lock(resolution->mutex);
      resolution->error = error;
      resolution->endpoints = std::move(endpoints);
      resolution->done = true;
      resolution->finished.notify_all();
    }).detach();
  } catch (const std::system_error& e) {
    // Failing to start a thread is a network failure that keeps the system's error number.
    throw_network_error(error_code(e.code().value(), boost::system::generic_category()), what);
  }
  const auto deadline = std::chrono::steady_clock::now() + limit;
  const bool checked = interruption_check_in_force();
  std::unique_lock lock(resolution->mutex);
  while (!resolution->done) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) throw_network_error(network_errc::timed_out, what);
    const auto wake = checked ? std::min(deadline, now + kInterruptionSlice) : deadline;
    resolution->finished.wait_until(lock, wake);
    // The lock is released before the check so that the thread can publish its answer meanwhile;
    // if the check throws, the caller leaves and the thread's answer is dropped.
    if (!resolution->done && checked) {
      lock.unlock();
      throw_if_interrupted();
      lock.lock();
    }
  }
  if (resolution->error) throw_network_error(resolution->error, what);
  // A resolver that reports success but gives no endpoint still fails, as host not found.
  if (resolution->endpoints.empty()) throw_network_error(net::error::host_not_found, what);
  return std::move(resolution->endpoints);
}

NameResolver exchange_name_resolver_for_testing(NameResolver resolver) {
  std::lock_guard lock(resolver_mutex);
  NameResolver previous = std::move(resolver_in_force());
  resolver_in_force() = std::move(resolver);
  return previous;
}

}  // namespace velorium::nimbrova
