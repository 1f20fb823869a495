// Splitting a service address into host, port and target.
#pragma once

#include <string>
#include <string_view>

namespace velorium::nimbrova {

struct ServerAddress {
  std::string port;
  std::string host;
  std::string target;
};

// "https://" gives the default port "443", "http://" or no scheme "80" (every exchange runs
// TLS whatever the scheme; its letter case does not count, "HTTPS://" is "https://"). The
// authority, host and port, ends at the first '/', '?' or '#', and its first ':' separates
// them. The target is the path and query that follow it: "/?x=1" for "https://h:8443?x=1" (a
// request line needs a path), never the fragment ("https://h/x?y#f" gives "/x?y"), and empty
// when there is no path or query. An IPv6 address in brackets ("[::1]:8443") gives the address
// without them as the host; a bracket left open, or followed by anything but ':', '/', '?' or
// '#', gives no host. Every address the client sends to (the service's, a proxy's, a
// redirect's) is parsed here, and refused with std::invalid_argument when it holds user
// information (url_has_user_info; never quoted), has a scheme not followed by "//"
// ("https:/h"), fails check_request_address, or has a port that is not 1 to 5 digits naming 1
// to 65535 (the system's resolver would read "112265" as 46729 and take "+8443").
ServerAddress parse_server_url(std::string_view url);

// The host as an address writes it ("Host", CONNECT): an IPv6 address back in brackets.
std::string host_in_address(const std::string& host);

// A redirect's "Location" as an address to send to: a path from the root ("/storage/x") goes
// to the scheme, host and port of `request_url`; anything else is taken as it is.
std::string resolve_redirect(std::string_view request_url, std::string_view location);

// Every request's address passes here (through parse_server_url) before anything is sent:
// std::invalid_argument when its host, port or target holds a blank or a control character
// (bytes below 0x20, DEL), quoting the part as quotedPart does. Such an address could end
// the request line early and write further fields or a second request, the API key with it.
void check_request_address(const ServerAddress& address);

// True when `url` holds user information ("user:password@host"), which the client sends
// nowhere: an '@' in the authority, after the scheme (in any letter case, with any number of
// slashes) and before the first '/', '?' or '#'; or, since a password may hold those
// ("u:pw/x@h", "u:8443?pw@h"), an '@' anywhere after an authority whose ':' is followed by no
// port, or that a '?' or a '#' follows directly (such an address has no path). An '@' in the
// path, or in the query or fragment after a path, of an ordinary address ("https://h:8443/x@y",
// "https://h/x?m=a@b") is none.
bool url_has_user_info(std::string_view url);
// `url` as it may be shown: with user information, the scheme as written and what follows the
// address's last '@' (so no part of a password shows, whatever it holds); otherwise unchanged.
std::string url_without_user_info(std::string_view url);
// `url` as a failure names it: without user information, and its host and port cut as
// quotedPart cuts every quoted part (a "Location" may name a host of thousands of bytes).
std::string url_shown(std::string_view url);
// `url` as url_shown shows it, without its query and fragment (a pre-signed address's signature
// stays out of sight).
std::string url_shown_without_query(std::string_view url);

}  // namespace velorium::nimbrova
