#include "cloud/https/server_url.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "formats/common/quoted_text.hpp"

namespace velorium::nimbrova {

namespace {

// The URL without its scheme, and the default port that the scheme gives.
std::string_view strip_scheme(std::string_view url, std::string& port) {
  port = "80";
  if (url.starts_with("https://")) {
    port = "443";
    return url.substr(8);
  }
  if (url.starts_with("http://")) return url.substr(7);
  return url;
}

// The system's resolver would read a port modulo 65536 and take a leading "+" or blanks: only
// 1 to 5 digits naming 1 to 65535 are one.
void check_port(const ServerAddress& address) {
  const std::string& port = address.port;
  const bool digits = !port.empty() && port.size() <= 5 &&
                      std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; });
  const int number = digits ? std::stoi(port) : 0;
  if (number >= 1 && number <= 65535) return;
  throw std::invalid_argument("the port \"" + quotedPart(port) + "\" of the address of \"" +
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
  std::string_view rest = strip_scheme(url, address.port);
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
  std::string ignored;
  const std::string_view rest = strip_scheme(request_url, ignored);
  // Scheme and authority: everything before the path's '/' (a bracketed host holds none).
  const std::size_t origin = request_url.size() - rest.size() + std::min(rest.find('/'), rest.size());
  return std::string(request_url.substr(0, origin)) + std::string(location);
}

bool url_has_user_info(std::string_view url) {
  std::string ignored;
  const std::string_view rest = strip_scheme(url, ignored);
  return rest.substr(0, rest.find('/')).find('@') != std::string_view::npos;
}

std::string url_without_user_info(std::string_view url) {
  std::string ignored;
  const std::string_view rest = strip_scheme(url, ignored);
  const std::size_t at = rest.substr(0, rest.find('/')).rfind('@');
  if (at == std::string_view::npos) return std::string(url);
  const std::size_t scheme = url.size() - rest.size();
  return std::string(url.substr(0, scheme)) + std::string(rest.substr(at + 1));
}

}  // namespace velorium::nimbrova
