// The addresses of proxies already resolved, by proxy address exactly as configured: every
// address the proxy's name gave, the one that last answered first. Kept for the life of the
// process (a proxy's later change of address is not seen); safe from any thread.
#pragma once

#include <optional>
#include <string>

#include "cloud/https/name_resolution.hpp"

namespace velorium::nimbrova {

std::optional<Endpoints> cached_proxy_endpoints(const std::string& proxy_url);
// Stores `endpoints` for `proxy_url`, replacing what was there.
void remember_proxy_endpoints(const std::string& proxy_url, const Endpoints& endpoints);
std::size_t proxy_endpoint_cache_size();

}  // namespace velorium::nimbrova
