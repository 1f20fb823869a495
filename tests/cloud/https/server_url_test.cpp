#include "cloud/https/server_url.hpp"

#include <gtest/gtest.h>

namespace velorium::nimbrova {
namespace {

struct UrlCase {
  const char* url;
  const char* host;
  const char* port;
  const char* target;
};

TEST(ParseServerUrl, SplitsHostPortAndTarget) {
  const UrlCase cases[] = {
      {"https://api.example.com:8443/api/v1/calculations/x/status", "api.example.com", "8443",
       "/api/v1/calculations/x/status"},
      {"https://api.example.com/a:b", "api.example.com", "443", "/a:b"},  // the colon lies in the path
      {"api.example.com/x", "api.example.com", "80", "/x"},               // no scheme: port 80, still TLS
      {"http://api.example.com/x", "api.example.com", "80", "/x"},
      {"https://api.example.com", "api.example.com", "443", ""},
      {"https://127.0.0.1:5000", "127.0.0.1", "5000", ""},
      {"HTTPS://h/x", "HTTPS", "", "//h/x"},  // the scheme is compared exactly
      {"", "", "80", ""},
      // An IPv6 address in brackets: its colons are not the port's; "Host" puts them back.
      {"https://[::1]:8443/api/v1/calculations/", "::1", "8443", "/api/v1/calculations/"},
      {"https://[::1]/x", "::1", "443", "/x"},
      {"http://[2001:db8::7]:3128", "2001:db8::7", "3128", ""},
      {"https://[::1]", "::1", "443", ""},
      {"https://[::1", "", "443", ""},        // a bracket left open names no host
      {"https://[::1]x:1/y", "", "443", ""},  // nor does anything but a port or a path after it
  };
  for (const UrlCase& c : cases) {
    const ServerAddress address = parse_server_url(c.url);
    EXPECT_EQ(address.host, c.host) << c.url;
    EXPECT_EQ(address.port, c.port) << c.url;
    EXPECT_EQ(address.target, c.target) << c.url;
  }
}

TEST(ParseServerUrl, AnIpv6HostIsWrittenInBrackets) {
  EXPECT_EQ(host_in_address("::1"), "[::1]");
  EXPECT_EQ(host_in_address("127.0.0.1"), "127.0.0.1");
  EXPECT_EQ(host_in_address("api.example.com"), "api.example.com");
}

TEST(ResolveRedirect, APathFromTheRootKeepsTheSchemeHostAndPort) {
  const struct {
    const char* request;
    const char* location;
    const char* resolved;
  } cases[] = {
      {"https://api.example.com:8443/api/v1/calculations/u/result", "/storage/u/result?sig=a/b",
       "https://api.example.com:8443/storage/u/result?sig=a/b"},
      {"https://api.example.com/api/v1/calculations/u/status", "/s", "https://api.example.com/s"},
      {"https://[::1]:5000/api/v1/calculations/u/log", "/storage/log", "https://[::1]:5000/storage/log"},
      {"https://127.0.0.1:5000", "/x", "https://127.0.0.1:5000/x"},
      {"https://a.example/x", "https://b.example:1/y", "https://b.example:1/y"},  // absolute: as it is
      {"https://a.example/x", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(resolve_redirect(c.request, c.location), c.resolved) << c.location;
}

TEST(ParseServerUrl, FindsUserInformationOnlyBeforeThePath) {
  EXPECT_TRUE(url_has_user_info("http://user:secret@proxy.example:3128"));
  EXPECT_TRUE(url_has_user_info("user@proxy.example"));
  EXPECT_FALSE(url_has_user_info("http://proxy.example:3128/a@b"));
  EXPECT_FALSE(url_has_user_info("http://proxy.example:3128"));
}

TEST(ParseServerUrl, UserInformationCanBeLeftOutForShowing) {
  const struct {
    const char* url;
    const char* shown;
  } cases[] = {
      {"http://user:secret@proxy.example:3128", "http://proxy.example:3128"},
      {"user@proxy.example", "proxy.example"},
      {"https://u:p@ss@proxy.example/x@y", "https://proxy.example/x@y"},  // an "@" in the password too
      {"http://proxy.example:3128/a@b", "http://proxy.example:3128/a@b"},
      {"http://proxy.example:3128", "http://proxy.example:3128"},
  };
  for (const auto& c : cases) EXPECT_EQ(url_without_user_info(c.url), c.shown) << c.url;
}

}  // namespace
}  // namespace velorium::nimbrova
