// One HTTPS exchange: a fresh connection (direct or through a proxy tunnel), a TLS 1.2
// handshake verified against the built-in roots and the server's name, one request, one
// reply, then the connection is closed.
//
// Every request asks for its reply as it is ("Accept-Encoding: identity"); a reply with another
// Content-Encoding is refused as a network error naming it. A certificate that does not
// verify fails the handshake with the verifier's reason (and the host, when the certificate
// does not name it). Interim replies (1xx) are skipped. Failures leave as two kinds:
// boost::system::system_error for network failures (resolution, connection, the proxy, TLS,
// writing, reading, a reply over its limits, a deadline), and std::runtime_error for a status
// other than 2xx: "invalid_api_key" for 401 and 403, "Http result : N" for every other
// (HttpStatusError, which keeps the status and the reply's "Retry-After"). A 302 is returned
// instead when the request allows a redirect. With an interruption check in force on the
// calling thread, an interrupted exchange throws OperationInterrupted. A 2xx reply whose body
// the request's `end_by` cuts short fails as ReplyCutAtBound, which keeps what came.
// An address (the proxy's too) with a port that is none, or a blank or a control character in
// its host, port or target, and a server address with user information are refused with
// std::invalid_argument before anything is sent (parse_server_url); a proxy address with user
// information is a network error.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include <boost/system/system_error.hpp>

#include "cloud/https/cloud_request.hpp"
#include "velorium/velorium.hpp"

namespace velorium::nimbrova {

// Reply header limit: a longer header is a network error (the body's is the request's own).
inline constexpr std::uint32_t kReplyHeaderLimit = 8192;

// The network failure of a 2xx reply whose body the bound of the wait it serves ended
// (network_errc::bound_passed), with its status, its header and the bytes of its body that
// came. A caller that can use a part of a reply (the calculation's log) takes them; to every
// other it is the network failure it derives from.
struct ReplyCutAtBound : boost::system::system_error {
  ReplyCutAtBound(const boost::system::system_error& failure, CloudReply partial)
      : boost::system::system_error(failure), reply(std::move(partial)) {}
  CloudReply reply;
};

// Sends `request` (method and body already set) to `server_url` through `proxy_url` (empty:
// direct). Sets "Accept-Encoding: identity", "Connection: close", "Host" (the host alone, an
// IPv6 address in brackets) and the length on the request, after the caller's fields, and
// replaces its target. `reporter` (optional) receives the number of bytes written so far,
// request line and header included.
CloudReply send_request(CloudRequest& request, const std::string& server_url, const std::string& proxy_url,
                        IProgressReporter* reporter);
CloudReply send_request(CloudFileRequest& request, const std::string& server_url, const std::string& proxy_url,
                        IProgressReporter* reporter);

// Copy the body text into the body, set the method and send through the request's own proxy.
// A GET or PATCH without a body carries no "Content-Length"; a POST always carries one.
CloudReply http_get(CloudRequest& request, const std::string& server_url);
CloudReply http_patch(CloudRequest& request, const std::string& server_url);
CloudReply http_post(CloudRequest& request, const std::string& server_url);

}  // namespace velorium::nimbrova
