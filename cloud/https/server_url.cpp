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
  std::string_view rest = split.scheme.empty() ? url : url.substr(split.scheme.size() + 2);
  if (rest.starts_with('[')) {
    // An IPv6 address in brackets: its own colons are no port's. Anything but a port or a
    // path after the bracket (or no bracket to close it) leaves the host empty.
    const std::size_t close = rest.find(']');
    if (close == std::string_view::npos) return address;
    const std::string_view after = rest.substr(close + 1);
    if (!after.empty() && after.front() != ':' && after.front() != '/') return address;
    address.host = rest.substr(1, close - 1);
    rest = after;
    if (rest.starts_with(':')) {
      const std::size_t slash = rest.find('/');
      address.port = rest.substr(1, slash == std::string_view::npos ? std::string_view::npos : slash - 1);
      rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    }
    address.target = rest;
    return address;
  }
  const std::size_t colon = rest.find(':');
  const std::size_t slash = rest.find('/');
  if (colon != std::string_view::npos && (slash == std::string_view::npos || colon < slash)) {
    address.host = rest.substr(0, colon);
    if (slash == std::string_view::npos) {
      address.port = rest.substr(colon + 1);
    } else {
      address.port = rest.substr(colon + 1, slash - colon - 1);
      address.target = rest.substr(slash);
    }
  } else if (slash != std::string_view::npos) {
    address.host = rest.substr(0, slash);
    address.target = rest.substr(slash);
  } else {
    address.host = rest;
  }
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
  // Scheme and authority: everything before the path's '/' (a bracketed host holds none).
  const std::size_t origin = request_url.size() - rest.size() + std::min(rest.find('/'), rest.size());
  return std::string(request_url.substr(0, origin)) + std::string(location);
}

bool url_has_user_info(std::string_view url) {
  const std::string_view rest = split_scheme(url).rest;
  // Read strictly, the authority ends at the first '/', '?' or '#'.
  const std::size_t end = std::min(rest.find_first_of("/?#"), rest.size());
  const std::string_view authority = rest.substr(0, end);
  if (authority.find('@') != std::string_view::npos) return true;
  // A password may hold '/', '?' or '#' ("u:pw/x@h", which the strict reading takes as the host
  // "u" with the port "pw"): a ':' in the authority that is followed by no port begins one when
  // an '@' comes further on. A password whose first part is a port ("u:8443/x@h") reads as an
  // ordinary address with an '@' in its path, which it may well be.
  const std::size_t bracket = authority.starts_with('[') ? authority.find(']') : std::string_view::npos;
  const std::size_t colon = authority.find(':', bracket == std::string_view::npos ? 0 : bracket);
  return colon != std::string_view::npos && !is_port(authority.substr(colon + 1)) &&
         rest.find('@', end) != std::string_view::npos;
}

std::string url_without_user_info(std::string_view url) {
  if (!url_has_user_info(url)) return std::string(url);
  // The user information ends at the address's last '@': whatever a password holds, nothing of
  // it is shown, though an '@' in the path then takes the text before it along.
  const std::string_view rest = split_scheme(url).rest;
  const std::size_t scheme = url.size() - rest.size();
  return std::string(url.substr(0, scheme)) + std::string(rest.substr(rest.rfind('@') + 1));
}

std::string url_shown(std::string_view url) {
  const std::string shown = url_without_user_info(url);
  const std::string_view rest = split_scheme(shown).rest;
  const std::size_t authority = std::min(rest.find('/'), rest.size());
  return shown.substr(0, shown.size() - rest.size()) + quotedPart(rest.substr(0, authority)) +
         std::string(rest.substr(authority));
}

}  // namespace velorium::nimbrova
