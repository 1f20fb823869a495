#include "cloud/https/server_url.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

#include <boost/beast/core/string.hpp>

#include "core/text/quoted_text.hpp"

namespace velorium::nimbrova {

namespace {

// An address's scheme as written ("https:", "HTTP:", or nothing), the slashes after it, and
// the rest. Only "http" and "https" are schemes here, in any letter case, as a scheme is.
struct SchemeSplit {
  std::string_view scheme;
  std::size_t slashes = 0;
  std::string_view rest;
};

SchemeSplit split_scheme(std::string_view url) {
  SchemeSplit split;
  for (const std::string_view name : {std::string_view("https:"), std::string_view("http:")}) {
    if (url.size() >= name.size() && boost::beast::iequals(url.substr(0, name.size()), name)) {
      split.scheme = url.substr(0, name.size());
      break;
    }
  }
  split.rest = url.substr(split.scheme.size());
  split.slashes = std::min(split.rest.find_first_not_of('/'), split.rest.size());
  split.rest.remove_prefix(split.slashes);
  return split;
}

// An address after its scheme and slashes: the authority (host and port, or user information
// before them), which ends at the first '/', '?' or '#' (an IPv6 address in brackets holds none
// of them), and what follows it.
struct AuthoritySplit {
  std::string_view authority;
  std::string_view after;
};

AuthoritySplit split_authority(std::string_view rest) {
  const std::size_t end = std::min(rest.find_first_of("/?#"), rest.size());
  return {rest.substr(0, end), rest.substr(end)};
}

// The system's resolver would read a port modulo 65536 and take a leading "+" or blanks: only
// 1 to 5 digits naming 1 to 65535 are one.
bool is_port(std::string_view port) {
  const bool digits = !port.empty() && port.size() <= 5 &&
                      std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; });
  const int number = digits ? std::stoi(std::string(port)) : 0;
  return number >= 1 && number <= 65535;
}

void check_port(const ServerAddress& address) {
  if (is_port(address.port)) return;
  throw std::invalid_argument("the port \"" + quotedPart(address.port) + "\" of the address of \"" +
                              quotedPart(address.host) +
                              "\" is not a port: a port is 1 to 5 digits, 1 to 65535; nothing was sent");
}

bool holds_blank_or_control(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7F) return true;
  }
  return false;
}

}  // namespace

void check_request_address(const ServerAddress& address) {
  for (const std::string* part : {&address.host, &address.port, &address.target}) {
    if (holds_blank_or_control(*part)) {
      throw std::invalid_argument("the request address part \"" + quotedPart(*part) +
                                  "\" holds a blank or a control character; nothing was sent");
    }
  }
}

namespace {

// The address's parts as they stand; parse_server_url checks them.
ServerAddress split_server_url(std::string_view url) {
  ServerAddress address;
  const SchemeSplit split = split_scheme(url);
  address.port = boost::beast::iequals(split.scheme, "https:") ? "443" : "80";
  // After the scheme's "//" (a third slash begins the path of an address without a host);
  // without a scheme the address is read as it stands ("//h/x" names no host either).
  const auto [authority, after] =
      split_authority(split.scheme.empty() ? url : url.substr(split.scheme.size() + 2));
  std::string_view port;
  if (authority.starts_with('[')) {
    // An IPv6 address in brackets: its own colons are no port's. Anything but a port after the
    // bracket (or no bracket to close it) leaves the host empty.
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return address;
    port = authority.substr(close + 1);
    if (!port.empty() && !port.starts_with(':')) return address;
    address.host = authority.substr(1, close - 1);
  } else {
    address.host = authority.substr(0, authority.find(':'));
    port = authority.substr(address.host.size());
  }
  if (!port.empty()) address.port = port.substr(1);
  // A fragment is never sent; a query needs a path before it in a request line. An address
  // without a path keeps an empty target (the exchange asks for "/").
  const std::string_view sent = after.substr(0, after.find('#'));
  if (sent.starts_with('?')) address.target.push_back('/');
  address.target.append(sent);
  return address;
}

}  // namespace

ServerAddress parse_server_url(std::string_view url) {
  // Checked first: the password is never quoted, nor read as a host and port ("u:secret@h").
  if (url_has_user_info(url)) {
    throw std::invalid_argument(
        "the address holds user information (user:password@), which the client sends nowhere; nothing was sent");
  }
  const SchemeSplit split = split_scheme(url);
  if (!split.scheme.empty() && split.slashes < 2) {
    throw std::invalid_argument("the address's scheme \"" + std::string(split.scheme) +
                                "\" is not followed by \"//\"; nothing was sent");
  }
  ServerAddress address = split_server_url(url);
  check_request_address(address);
  check_port(address);
  return address;
}

std::string host_in_address(const std::string& host) {
  return host.find(':') == std::string::npos ? host : "[" + host + "]";
}

std::string resolve_redirect(std::string_view request_url, std::string_view location) {
  if (!location.starts_with('/') || location.starts_with("//")) return std::string(location);
  const std::string_view rest = split_scheme(request_url).rest;
  const std::size_t origin = request_url.size() - rest.size() + split_authority(rest).authority.size();
  return std::string(request_url.substr(0, origin)) + std::string(location);
}

bool url_has_user_info(std::string_view url) {
  const auto [authority, after] = split_authority(split_scheme(url).rest);
  if (authority.find('@') != std::string_view::npos) return true;
  if (after.find('@') == std::string_view::npos) return false;
  // A password may hold '/', '?' or '#' ("u:pw/x@h", which the strict reading takes as the host
  // "u" with the port "pw"): a ':' in the authority that is followed by no port begins one when
  // an '@' comes further on. So does a query or a fragment right after the authority
  // ("u:8443?pw@h"): such an address has no path, so it names nothing the client sends to
  // anyway. A password whose first part is a port, followed by a '/' ("u:8443/x@h"), reads as
  // an ordinary address with an '@' in its path, which it may well be.
  if (after.starts_with('?') || after.starts_with('#')) return true;
  const std::size_t bracket = authority.starts_with('[') ? authority.find(']') : std::string_view::npos;
  const std::size_t colon = authority.find(':', bracket == std::string_view::npos ? 0 : bracket);
  return colon != std::string_view::npos && !is_port(authority.substr(colon + 1));
}

std::string url_without_user_info(std::string_view url) {
  if (!url_has_user_info(url)) return std::string(url);
  // The user information ends at the address's last '@': whatever a password holds, nothing of
  // it is shown, though an '@' in the path then takes the text before it along.
  const std::string_view rest = split_scheme(url).rest;
  const std::size_t scheme = url.size() - rest.size();
  return std::string(url.substr(0, scheme)) + std::string(rest.substr(rest.rfind('@') + 1));
}

namespace {

// `url` without user information, its host and port cut; with or without its query and fragment.
// The user information goes first: cut first, "https://u:pw?x@h" would lose the '@' that marks
// its password.
std::string shown_address(std::string_view url, bool with_query) {
  const std::string shown = url_without_user_info(url);
  const std::string_view rest = split_scheme(shown).rest;
  const auto [authority, after] = split_authority(rest);
  const std::string_view kept = with_query ? after : after.substr(0, after.find_first_of("?#"));
  return shown.substr(0, shown.size() - rest.size()) + quotedPart(authority) + std::string(kept);
}

}  // namespace

std::string url_shown(std::string_view url) { return shown_address(url, true); }

std::string url_shown_without_query(std::string_view url) { return shown_address(url, false); }

}  // namespace velorium::nimbrova
