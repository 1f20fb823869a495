/*
 * Keeps resolved proxy endpoints in one map keyed by the proxy address string, guarded by one
 * mutex. A lookup hands back a copy, so the caller can use it after the lock is gone, and storing
 * replaces the whole list.
 */
#include "cloud/https/proxy_endpoint_cache.hpp"
#include "core/base/process_state_users.hpp"

#include <mutex>
#include <unordered_map>

namespace velorium::nimbrova {

namespace {

struct Cache {
  std::mutex mutex;
  std::unordered_map<std::string, Endpoints> endpoints;
};

Cache& cache() {
  static UntilUnused<Cache> instance;
  return instance.get();
}

}  // namespace

std::optional<Endpoints> cached_proxy_endpoints(const std::string& proxy_url) {
  Cache& c = cache();
  std::lock_guard lock(c.mutex);
  const auto found = c.endpoints.find(proxy_url);
  if (found == c.endpoints.end()) return std::nullopt;
  return found->second;
}

void remember_proxy_endpoints(const std::string& proxy_url, const Endpoints& endpoints) {
  Cache& c = cache();
  std::lock_guard lock(c.mutex);
  c.endpoints.insert_or_assign(proxy_url, endpoints);
}

std::size_t proxy_endpoint_cache_size() {
  Cache& c = cache();
  std::lock_guard lock(c.mutex);
  return c.endpoints.size();
}

}  // namespace velorium::nimbrova
