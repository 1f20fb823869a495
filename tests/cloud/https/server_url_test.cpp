#include "cloud/https/server_url.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace velorium::nimbrova {
namespace {

struct UrlCase {
  const char* url;
  const char* host;
  const char* port;
  const char* target;
};

void expect_split(const UrlCase& c) {
  const ServerAddress address = parse_server_url(c.url);
  EXPECT_EQ(address.host, c.host) << c.url;
  EXPECT_EQ(address.port, c.port) << c.url;
  EXPECT_EQ(address.target, c.target) << c.url;
}

// An address and how it is shown.
struct ShownCase {
  const char* url;
  const char* shown;
};

TEST(ParseServerUrl, SplitsHostPortAndTarget) {
  const UrlCase cases[] = {
      {"https://api.example.com:8443/api/v1/calculations/x/status", "api.example.com", "8443",
       "/api/v1/calculations/x/status"},
      {"https://api.example.com/a:b", "api.example.com", "443", "/a:b"},  // the colon lies in the path
      {"api.example.com/x", "api.example.com", "80", "/x"},               // no scheme: port 80, still TLS
      {"http://api.example.com/x", "api.example.com", "80", "/x"},
      {"HTTPS://api.example.com/x", "api.example.com", "443", "/x"},  // a scheme's letter case does not count
      {"Http://api.example.com:8080", "api.example.com", "8080", ""},
      {"https://api.example.com", "api.example.com", "443", ""},
      {"https://127.0.0.1:5000", "127.0.0.1", "5000", ""},
      {"", "", "80", ""},
      {"https:///x", "", "443", "/x"},  // no host: the connection is refused for that
      // An IPv6 address in brackets: its colons are not the port's; "Host" puts them back.
      {"https://[::1]:8443/api/v1/calculations/", "::1", "8443", "/api/v1/calculations/"},
      {"https://[::1]/x", "::1", "443", "/x"},
      {"http://[2001:db8::7]:3128", "2001:db8::7", "3128", ""},
      {"https://[::1]", "::1", "443", ""},
      {"https://[::1", "", "443", ""},        // a bracket left open names no host
      {"https://[::1]x:1/y", "", "443", ""},  // nor does anything but a port, path, query or fragment
      // The authority ends at a query or a fragment as at a path. A query right after it is asked
      // of the root; a fragment is never sent, and without a path the target stays empty.
      {"https://h:8443?x=1", "h", "8443", "/?x=1"},
      {"https://h?x=/y:2", "h", "443", "/?x=/y:2"},
      {"https://h:8443#f/g:1", "h", "8443", ""},
      {"https://h#f", "h", "443", ""},
      {"https://h/x?y#f", "h", "443", "/x?y"},
      {"https://h:8443/x#f?g", "h", "8443", "/x"},
      {"https://[::1]?x=1", "::1", "443", "/?x=1"},
      {"https://[::1]#f", "::1", "443", ""},
      {"https://[::1]:8443?x=/1#f", "::1", "8443", "/?x=/1"},
      {"https://[::1]:8443#f/g", "::1", "8443", ""},
  };
  for (const UrlCase& c : cases) expect_split(c);
}

// The system's resolver reads a port modulo 65536 and takes a leading "+" or blanks: a port is
// 1 to 5 digits naming 1 to 65535, and anything else is refused, for the service, a proxy and a
// redirect alike, naming the port.
TEST(ParseServerUrl, APortIsOneToFiveDigitsNamingOneTo65535) {
  for (const char* url : {"https://h:1/x", "https://h:65535", "https://h:00443/x", "http://[::1]:3128"}) {
    EXPECT_NO_THROW(parse_server_url(url)) << url;
  }
  const struct {
    const char* url;
    const char* port;
  } refused[] = {
      {"https://127.0.0.1:112265/api", "112265"}, {"https://127.0.0.1:65536/api", "65536"},
      {"https://127.0.0.1:+8443/api", "+8443"},   {"https://127.0.0.1:8443.0/api", "8443.0"},
      {"https://[::1]:99999/api", "99999"},       {"http://proxy.example:0", "0"},
      {"https://h:/x", ""},                       {"https://h:8443x/x", "8443x"},
      {"https://h:-1", "-1"},                     {"https://h:\xff", "\\xFF"},
  };
  for (const auto& c : refused) {
    try {
      parse_server_url(c.url);
      ADD_FAILURE() << "no refusal of " << c.url;
    } catch (const std::invalid_argument& e) {
      EXPECT_TRUE(std::string(e.what()).starts_with("the port \"" + std::string(c.port) + "\" of the address of \""))
          << e.what();
      EXPECT_TRUE(std::string(e.what()).ends_with("is not a port: a port is 1 to 5 digits, 1 to 65535; nothing was sent"))
          << e.what();
    }
  }
}

// The forms of an address with user information: the scheme in any letter case, one slash
// or three after it, a password holding '/', '?', '#' or '@' (which a strict reading takes for
// a host "u" with the port "pw", a path, a query or a fragment), no scheme at all.
const char* const kWithUserInformation[] = {
    "https://u:secret@127.0.0.1:8443/api/v1/calculations/",
    "HTTPS://u:secret@h/x",
    "https:/u:secret@h/x",
    "https:///u:secret@h/x",
    "https://u:secret/x@h/x",
    "https://u:se/cr/et@h:8443/x",
    "https://u:secret?x@h/x",
    "https://u:secret#x@h/x",
    "https://u:sec@ret/x@h/x@y",  // the password "sec@ret/x"
    "https://u:secret/x@h",
    "https://:secret/x@h",
    "http://u:secret/x@[::1]:3128",
    "u:secret@h:99999",
    "//u:secret@h/x",
    "https://u:8443?secret@host:8443/api/",  // read strictly: the host "u", the port 8443, a query
    "https://u:8443#secret@host:8443/api/",
};

void expect_refused_as_user_information(const char* url) {
  EXPECT_TRUE(url_has_user_info(url)) << url;
  try {
    parse_server_url(url);
    ADD_FAILURE() << "no refusal of " << url;
  } catch (const std::invalid_argument& e) {
    EXPECT_TRUE(std::string(e.what()).starts_with("the address holds user information (user:password@)")) << e.what();
    EXPECT_EQ(std::string(e.what()).find("secret"), std::string::npos) << e.what();
  }
}

// A service address, a proxy or a redirect with user information would be read as host "u" and
// port "secret@..." and shown so: refused without quoting it.
TEST(ParseServerUrl, AnAddressWithUserInformationIsRefusedWithoutShowingIt) {
  for (const char* url : kWithUserInformation) expect_refused_as_user_information(url);
}

// An '@' in the path, or in the query or the fragment after a path, of an ordinary address is no
// user information: neither behind a host, nor behind a port, nor behind an IPv6 address. A
// password whose part before the '/' is a port ("https://u:8443/x@h") cannot be told from such
// an address.
TEST(ParseServerUrl, AnAtSignAfterAPathIsNoUserInformation) {
  const UrlCase ordinary[] = {
      {"https://h/x@y", "h", "443", "/x@y"},
      {"https://h:8443/x@y", "h", "8443", "/x@y"},
      {"https://h/x?m=a@b", "h", "443", "/x?m=a@b"},
      {"https://h:8443/a?m=a@b", "h", "8443", "/a?m=a@b"},
      {"https://h/x#a@b", "h", "443", "/x"},
      {"https://[::1]:8443/x@y", "::1", "8443", "/x@y"},
      {"https://[::1]/x@y", "::1", "443", "/x@y"},
      {"HTTPS://h/x@y", "h", "443", "/x@y"},
      {"http://proxy.example:3128", "proxy.example", "3128", ""},
      {"https://h/a:b@c", "h", "443", "/a:b@c"},
      {"https://u:8443/x@h", "u", "8443", "/x@h"},
      {"https://h:8443?a=b", "h", "8443", "/?a=b"},
  };
  for (const UrlCase& c : ordinary) {
    EXPECT_FALSE(url_has_user_info(c.url)) << c.url;
    EXPECT_EQ(url_without_user_info(c.url), c.url);
    expect_split(c);
  }
}

// An '@' anywhere after an authority that a query or a fragment follows directly is user
// information: "https://h:8443?a=b@c/x" cannot be told from the password "8443?a=b" of the user
// "h", and having no path it names no address of the client's anyway.
TEST(ParseServerUrl, AnAtSignAfterAQueryOrFragmentRightAfterTheAuthorityIsUserInformation) {
  const ShownCase cases[] = {
      {"https://h:8443?a=b@c/x", "https://c/x"}, {"https://h?a=b@c", "https://c"},
      {"https://h:8443?a@b", "https://b"},       {"https://h#a@b", "https://b"},
      {"https://[::1]:8443#a@b/x", "https://b/x"},
  };
  for (const ShownCase& c : cases) {
    expect_refused_as_user_information(c.url);
    EXPECT_EQ(url_without_user_info(c.url), c.shown) << c.url;
  }
}

// A scheme is "http" or "https" followed by "//": "https:/h" (one slash) is refused, not read
// as the host "https".
TEST(ParseServerUrl, ASchemeNotFollowedByTwoSlashesIsRefused) {
  for (const char* url : {"https:/h/x", "HTTPS:/h/x", "https:h:8443/x", "http:8080"}) {
    try {
      parse_server_url(url);
      ADD_FAILURE() << "no refusal of " << url;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find("\" is not followed by \"//\"; nothing was sent"), std::string::npos)
          << e.what();
    }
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
      // The authority ends at a query or a fragment too.
      {"https://127.0.0.1:5000?x=/y", "/s", "https://127.0.0.1:5000/s"},
      {"https://[::1]:5000#f/g", "/s", "https://[::1]:5000/s"},
  };
  for (const auto& c : cases) EXPECT_EQ(resolve_redirect(c.request, c.location), c.resolved) << c.location;
}

// Shown, an address with user information keeps its scheme as written and what follows its last
// '@': no form leaves a piece of the password in sight, though an '@' in the path takes the
// text before it along.
TEST(ParseServerUrl, UserInformationCanBeLeftOutForShowing) {
  const ShownCase cases[] = {
      {"http://user:secret@proxy.example:3128", "http://proxy.example:3128"},
      {"user@proxy.example", "proxy.example"},
      {"https://u:p@ss@proxy.example/x", "https://proxy.example/x"},  // an "@" in the password too
      {"https://u:p@ss@proxy.example/x@y", "https://y"},
      {"HTTPS://u:secret@h/x", "HTTPS://h/x"},
      {"https:/u:secret@h/x", "https:/h/x"},
      {"https://u:secret/x@h:8443/api", "https://h:8443/api"},
      {"http://proxy.example:3128/a@b", "http://proxy.example:3128/a@b"},
  };
  for (const auto& c : cases) EXPECT_EQ(url_without_user_info(c.url), c.shown) << c.url;
  // Every password there is "secret", whole or in pieces.
  for (const char* url : kWithUserInformation) {
    for (const std::string& shown : {url_without_user_info(url), url_shown(url)}) {
      for (const char* piece : {"se", "cr", "et"}) EXPECT_EQ(shown.find(piece), std::string::npos) << url;
    }
  }
}

// A failure names an address with its host and port cut as every quoted part is.
TEST(ParseServerUrl, AnAddressIsShownWithItsHostCut) {
  const std::string host = std::string(7900, 'h') + ".example";
  EXPECT_EQ(url_shown("https://" + host + ":8443/storage/x"), "https://" + std::string(60, 'h') + ".../storage/x");
  EXPECT_EQ(url_shown("https://u:secret/x@" + host), "https://" + std::string(60, 'h') + "...");
  EXPECT_EQ(url_shown("https://127.0.0.1:8443/api/v1/calculations/u/log"),
            "https://127.0.0.1:8443/api/v1/calculations/u/log");
  // A query or a fragment right after the host is none of the host's.
  EXPECT_EQ(url_shown("https://" + host + "?x=/y"), "https://" + std::string(60, 'h') + "...?x=/y");
  EXPECT_EQ(url_shown("https://" + host + "#f"), "https://" + std::string(60, 'h') + "...#f");
}

// A refusal names its address without the query and the fragment (a pre-signed address's
// signature), and without user information, which is left out before the address is cut.
TEST(ParseServerUrl, AnAddressCanBeShownWithoutItsQueryAndFragment) {
  const ShownCase cases[] = {
      {"https://h:8443/storage/u/result?sig=a/b#f", "https://h:8443/storage/u/result"},
      {"https://h/x#f?g=/y", "https://h/x"},
      {"https://[::1]:8443?sig=a/b", "https://[::1]:8443"},
      {"https://h#f/g", "https://h"},
      {"https://u:secret?x@h/p?q", "https://h/p"},
      {"https://h\x01st/x?q", "https://h?st/x"},  // a control byte in the host shows as '?'
  };
  for (const auto& c : cases) EXPECT_EQ(url_shown_without_query(c.url), c.shown) << c.url;
  EXPECT_EQ(url_shown_without_query("https://" + std::string(7900, 'h') + "?sig=x"),
            "https://" + std::string(60, 'h') + "...");
}

}  // namespace
}  // namespace velorium::nimbrova
