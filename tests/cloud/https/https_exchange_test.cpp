#include "cloud/https/https_exchange.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/asio/error.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/system/system_error.hpp>

#include "cloud/https/name_resolution.hpp"
#include "cloud/https/network_error.hpp"
#include "cloud/https/proxy_endpoint_cache.hpp"
#include "cloud/https/root_certificates.hpp"
#include "cloud/support/connect_relay.hpp"
#include "cloud/support/recording_reporter.hpp"
#include "cloud/support/recording_tls_server.hpp"
#include "cloud/support/test_pki.hpp"
#include "support/scoped_env.hpp"
#include "support/scratch_dir.hpp"

namespace velorium::nimbrova {
namespace {

using test::RecordedRequest;
using test::RecordingReporter;
using test::RecordingTlsServer;
using test::ScriptedReply;
using namespace std::chrono_literals;

std::vector<std::string> field_names(const RecordedRequest& request) {
  std::vector<std::string> names;
  for (const auto& field : request.fields) names.push_back(field.first);
  return names;
}

class HttpsExchangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test_roots_enabled()) GTEST_SKIP() << "needs a build with VELORIUM_TEST_TRUST=ON";
  }
  static std::unique_ptr<RecordingTlsServer> server_with(const std::string& leaf) {
    const test::TestPki& pki = test::TestPki::get();
    return std::make_unique<RecordingTlsServer>(pki.certificate(leaf), pki.key(leaf));
  }
  // One GET of `url` with a short deadline.
  static CloudReply get(const std::string& url, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    CloudRequest request("", timeout);
    return http_get(request, url);
  }
  // The text of the exception `call` throws as type E; "<none>" when it returns.
  template <class E>
  static std::string failure_of(const std::function<void()>& call) {
    try {
      call();
    } catch (const E& e) {
      return e.what();
    }
    return "<none>";
  }

  test::ScopedTestRoots roots_;
  std::unique_ptr<RecordingTlsServer> server_ = server_with("server");
};

TEST_F(HttpsExchangeTest, FieldsGoOutInTheOrderSetThenConnectionHostAndLength) {
  using Verb = CloudReply (*)(CloudRequest&, const std::string&);
  struct Case {
    Verb verb;
    const char* body;
    const char* request_line;
    std::vector<std::string> fields;
    const char* length;  // expected Content-Length, or "<absent>"
  };
  const std::vector<Case> cases = {
      {http_get, "", "GET /api/v1/calculations/u/status HTTP/1.1",
       {"X-API-KEY", "Accept-Encoding", "Connection", "Host"}, "<absent>"},
      {http_patch, "", "PATCH /api/v1/calculations/u/status HTTP/1.1",
       {"X-API-KEY", "Accept-Encoding", "Connection", "Host"}, "<absent>"},
      {http_post, "", "POST /api/v1/calculations/u/status HTTP/1.1",
       {"X-API-KEY", "Accept-Encoding", "Connection", "Host", "Content-Length"}, "0"},
      {http_post, "{\"a\":1}", "POST /api/v1/calculations/u/status HTTP/1.1",
       {"X-API-KEY", "Accept-Encoding", "Connection", "Host", "Content-Length"}, "7"},
      {http_patch, "xyz", "PATCH /api/v1/calculations/u/status HTTP/1.1",
       {"X-API-KEY", "Accept-Encoding", "Connection", "Host", "Content-Length"}, "3"},
  };
  for (const Case& c : cases) {
    CloudRequest request;
    request.set_field("X-API-KEY", "key-1");
    request.body_text = c.body;
    c.verb(request, server_->url("/api/v1/calculations/u/status"));
    const RecordedRequest sent = server_->journal().back();
    EXPECT_EQ(sent.request_line, c.request_line);
    EXPECT_EQ(field_names(sent), c.fields) << c.request_line;
    EXPECT_EQ(sent.field("X-API-KEY"), "key-1");
    EXPECT_EQ(sent.field("Connection"), "close");
    EXPECT_EQ(sent.field("Host"), "127.0.0.1");  // the host alone, without the port
    EXPECT_EQ(sent.field("Content-Length"), c.length) << c.request_line;
    EXPECT_EQ(sent.body, c.body);
  }
}

TEST_F(HttpsExchangeTest, AFieldSetAgainMovesToTheEnd) {
  CloudRequest request;
  request.set_field("X-API-KEY", "old");
  request.set_field("Content-Type", "application/json");
  request.set_field("X-API-KEY", "new");
  request.body_text = "{}";
  http_post(request, server_->url("/c/"));
  const RecordedRequest sent = server_->journal().back();
  EXPECT_EQ(field_names(sent),
            (std::vector<std::string>{"Content-Type", "X-API-KEY", "Accept-Encoding", "Connection", "Host",
                                      "Content-Length"}));
  EXPECT_EQ(sent.field("X-API-KEY"), "new");
}

TEST_F(HttpsExchangeTest, AnAddressWithoutPathAsksForTheRoot) {
  get(server_->url("", "localhost"));
  const RecordedRequest sent = server_->journal().back();
  EXPECT_EQ(sent.request_line, "GET / HTTP/1.1");
  EXPECT_EQ(sent.field("Host"), "localhost");
}

TEST_F(HttpsExchangeTest, Only2xxRepliesAndAnAllowedRedirectAreRepliesTheRestHttpErrors) {
  struct Case {
    unsigned status;
    bool redirect_allowed;
    const char* failure;  // "<none>" when the reply is returned
  };
  const Case cases[] = {{200, false, "<none>"},
                        {204, false, "<none>"},
                        {206, false, "<none>"},
                        {302, true, "<none>"},
                        {302, false, "Http result : 302"},
                        {301, true, "Http result : 301"},
                        {307, true, "Http result : 307"},
                        {308, true, "Http result : 308"},
                        {399, false, "Http result : 399"},
                        {400, false, "Http result : 400"},
                        {401, false, "invalid_api_key"},
                        {403, false, "invalid_api_key"},
                        {404, false, "Http result : 404"},
                        {500, false, "Http result : 500"}};
  for (const Case& c : cases) {
    server_->script({ScriptedReply::status(c.status, "LOCATION: https://127.0.0.1:1/next\r\n", "body")});
    CloudReply reply;
    const std::string failure = failure_of<std::runtime_error>([&] {
      CloudRequest request("", std::chrono::seconds(10));
      request.redirect_allowed = c.redirect_allowed;
      reply = http_get(request, server_->url("/s"));
    });
    EXPECT_EQ(failure, c.failure) << c.status;
    if (failure == "<none>") {
      EXPECT_EQ(reply.result_int(), c.status);
      EXPECT_EQ(reply.body(), c.status == 204 ? "" : "body");  // a 204 reply has no body
      EXPECT_EQ(reply["Location"], "https://127.0.0.1:1/next");  // looked up without regard to case
    }
  }
}

TEST_F(HttpsExchangeTest, InterimRepliesBeforeTheRealOneAreSkipped) {
  const std::string real = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nfinal";
  struct Case {
    const char* what;
    std::string before;
    const char* failure;
  };
  const Case cases[] = {
      {"100 Continue", "HTTP/1.1 100 Continue\r\n\r\n", "<none>"},
      {"103 Early Hints with a field", "HTTP/1.1 103 Early Hints\r\nLink: </a.css>; rel=preload\r\n\r\n", "<none>"},
      {"three in a row", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 102 Processing\r\n\r\nHTTP/1.1 103 Hints\r\n\r\n",
       "<none>"},
      // A protocol switch nobody asked for is no interim reply.
      {"101 Switching Protocols", "HTTP/1.1 101 Switching Protocols\r\n\r\n", "Http result : 101"},
  };
  for (const Case& c : cases) {
    server_->script({ScriptedReply::bytes(c.before + real)});
    CloudReply reply;
    EXPECT_EQ(failure_of<std::runtime_error>([&] { reply = get(server_->url("/interim")); }), c.failure) << c.what;
    if (std::string(c.failure) == "<none>") {
      EXPECT_EQ(reply.result_int(), 200u) << c.what;
      EXPECT_EQ(reply.body(), "final") << c.what;
      EXPECT_EQ(reply["Link"], "") << c.what;  // the interim reply's fields are not the reply's
    }
  }
}

TEST_F(HttpsExchangeTest, AReplyMustArriveWithinItsTotalDeadlineHoweverItTrickles) {
  // One byte every 100 ms never trips the inactivity rule of the step time-out (3 s): the header
  // is due within the time-out, the body at a least average rate after the time-out's grace,
  // whatever keeps arriving. Each trickle is seconds away from the time-out, either side.
  const std::string header = "HTTP/1.1 200 OK\r\nX-Filler: abcdefghijklmnopqrstuvwxyz\r\nContent-Length: 80\r\n\r\n";
  const std::string short_header = "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\n";
  struct Case {
    const char* what;
    ScriptedReply reply;
    const char* failure;  // the start of the network error's text, or "<none>"
  };
  const Case cases[] = {
      {"a header trickling for 8 s", ScriptedReply::drip(header + std::string(80, 'b'), 0, 100ms),
       "reading the reply's header: the reply came too slowly"},
      {"a body trickling for 8 s", ScriptedReply::drip(header + std::string(80, 'b'), header.size(), 100ms),
       "reading the reply's body: the reply came too slowly"},
      {"a body trickling for 0.3 s", ScriptedReply::drip(short_header + "abc", short_header.size(), 100ms), "<none>"},
  };
  for (const Case& c : cases) {
    server_->script({c.reply});
    CloudReply reply;
    const std::string failure =
        failure_of<boost::system::system_error>([&] { reply = get(server_->url("/slow"), std::chrono::seconds(3)); });
    EXPECT_EQ(failure.rfind(c.failure, 0), 0u) << c.what << ": " << failure;
    if (std::string(c.failure) == "<none>") EXPECT_EQ(reply.body(), "abc") << c.what;
  }
}

TEST_F(HttpsExchangeTest, NameResolutionIsWaitedForOnlyUntilTheDeadline) {
  struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    bool finished = false;
  };
  const auto gate = std::make_shared<Gate>();
  const NameResolver before =
      exchange_name_resolver_for_testing([gate](const std::string&, const std::string&, Endpoints&) {
        std::unique_lock lock(gate->mutex);
        gate->changed.wait_for(lock, std::chrono::seconds(20), [&] { return gate->open; });
        gate->finished = true;
        gate->changed.notify_all();
        return boost::system::error_code(boost::asio::error::host_not_found);
      });
  const std::string failure = failure_of<boost::system::system_error>(
      [&] { get(server_->url("/resolve"), std::chrono::milliseconds(300)); });
  std::unique_lock lock(gate->mutex);
  EXPECT_FALSE(gate->finished);  // the exchange gave up on a resolution still running
  gate->open = true;
  gate->changed.notify_all();
  EXPECT_TRUE(gate->changed.wait_for(lock, std::chrono::seconds(20), [&] { return gate->finished; }));
  lock.unlock();
  exchange_name_resolver_for_testing(before);
  EXPECT_EQ(failure.rfind("resolving 127.0.0.1: no progress before the deadline", 0), 0u) << failure;
  EXPECT_EQ(server_->connections(), 0);
}

// A refused certificate is named with the verifier's reason, and a name it lacks with that name.
TEST_F(HttpsExchangeTest, TheCertificateMustChainToATrustedRootAndNameTheHost) {
  struct Case {
    const char* leaf;
    const char* host;
    const char* failure;  // "<none>" when the server is reached
  };
  const Case cases[] = {
      {"server", "127.0.0.1", "<none>"},
      {"server", "localhost", "<none>"},
      {"localhost_only", "localhost", "<none>"},
      {"localhost_only", "127.0.0.1",  // valid, for another name
       "handshake: certificate verify failed, the certificate does not name 127.0.0.1: IP address mismatch "
       "[x509.verify:64]"},
      {"ip_only", "127.0.0.1", "<none>"},
      {"ip_only", "localhost",
       "handshake: certificate verify failed, the certificate does not name localhost: hostname mismatch "
       "[x509.verify:62]"},
      {"expired", "127.0.0.1", "handshake: certificate verify failed: certificate has expired [x509.verify:10]"},
      {"cn_only", "localhost",  // the subject's common name never counts
       "handshake: certificate verify failed, the certificate does not name localhost: hostname mismatch "
       "[x509.verify:62]"},
  };
  for (const Case& c : cases) {
    auto server = server_with(c.leaf);
    const std::string failure = failure_of<boost::system::system_error>([&] { get(server->url("/t", c.host)); });
    EXPECT_EQ(failure, c.failure) << c.leaf << " at " << c.host;
    EXPECT_EQ(server->journal().size(), failure == "<none>" ? 1u : 0u);
  }
}

TEST_F(HttpsExchangeTest, WithoutTheTestRootsTheTestAuthorityIsNotTrusted) {
  test::ScopedEnv no_roots("VELORIUM_TEST_ROOTS", std::nullopt);
  const std::string failure = failure_of<boost::system::system_error>([&] { get(server_->url("/t")); });
  EXPECT_EQ(failure, "handshake: certificate verify failed: unable to get local issuer certificate [x509.verify:20]");
  EXPECT_TRUE(server_->journal().empty());
}

// A test-roots file that cannot be used fails every request before it connects, and the text
// names the variable, the file and why.
TEST_F(HttpsExchangeTest, TestRootsThatCannotBeLoadedAreNamedWithTheReason) {
  const test::ScratchDir dir;
  const struct {
    std::string path;
    const char* reason;
  } cases[] = {
      {dir.file("no-such.pem"), "No such file or directory [system:2]"},
      {dir.write("notes.pem", "no certificate here\n"), "no start line"},
  };
  for (const auto& c : cases) {
    test::ScopedEnv roots("VELORIUM_TEST_ROOTS", c.path);
    const std::string failure = failure_of<boost::system::system_error>([&] { get(server_->url("/t")); });
    EXPECT_EQ(failure.rfind("loading the trust roots of the file that VELORIUM_TEST_ROOTS names, " + c.path + ": ", 0),
              0u) << failure;
    EXPECT_NE(failure.find(c.reason), std::string::npos) << failure;
  }
  EXPECT_TRUE(server_->journal().empty());
}

TEST_F(HttpsExchangeTest, ATunnelThroughTheProxyCarriesNoApiKey) {
  test::ConnectRelay relay;
  const std::size_t cached_before = proxy_endpoint_cache_size();
  for (int k = 0; k < 2; ++k) {
    CloudRequest request(relay.url());
    request.set_field("X-API-KEY", "secret-key");
    const CloudReply reply = http_get(request, server_->url("/through"));
    EXPECT_EQ(reply.body(), "ok");
  }
  const std::string authority = "127.0.0.1:" + std::to_string(server_->port());
  ASSERT_EQ(relay.journal().size(), 2u);
  const RecordedRequest tunnel = relay.journal().front();
  EXPECT_EQ(tunnel.request_line, "CONNECT " + authority + " HTTP/1.1");
  EXPECT_EQ(field_names(tunnel), std::vector<std::string>{"Host"});
  EXPECT_EQ(tunnel.field("Host"), authority);
  EXPECT_EQ(server_->journal().back().field("X-API-KEY"), "secret-key");
  EXPECT_EQ(proxy_endpoint_cache_size(), cached_before + 1);  // resolved once for both requests
}

// A proxy's name may give first an address nobody listens on (::1 before 127.0.0.1 in a
// stock hosts file, with the proxy bound to 127.0.0.1 only): each address is tried in turn,
// and the one that answered is tried first from then on.
TEST_F(HttpsExchangeTest, AProxyNamedByAHostNameIsTriedAtEachOfItsAddresses) {
  test::ConnectRelay relay;
  const std::string proxy_name = "proxy-" + std::to_string(relay.port()) + ".test";
  const auto resolutions = std::make_shared<std::atomic<int>>(0);
  const NameResolver before = exchange_name_resolver_for_testing(
      [resolutions, proxy_name](const std::string& host, const std::string& port, Endpoints& endpoints) {
        if (host != proxy_name) return boost::system::error_code(boost::asio::error::host_not_found);
        ++*resolutions;
        const auto number = static_cast<std::uint16_t>(std::stoi(port));
        endpoints = {{boost::asio::ip::make_address("::1"), number},
                     {boost::asio::ip::make_address("127.0.0.1"), number}};
        return boost::system::error_code();
      });
  const std::string proxy_url = "http://" + proxy_name + ":" + std::to_string(relay.port());
  std::vector<std::string> outcomes;
  for (int k = 0; k < 2; ++k) {
    CloudRequest request(proxy_url, 10s);
    outcomes.push_back(failure_of<std::exception>([&] { http_get(request, server_->url("/p")); }));
  }
  exchange_name_resolver_for_testing(before);
  EXPECT_EQ(outcomes, (std::vector<std::string>{"<none>", "<none>"}));
  EXPECT_EQ(relay.journal().size(), 2u);
  EXPECT_EQ(server_->journal().size(), 2u);
  EXPECT_EQ(*resolutions, 1);
  const std::optional<Endpoints> kept = cached_proxy_endpoints(proxy_url);
  ASSERT_TRUE(kept.has_value());
  ASSERT_EQ(kept->size(), 2u);
  EXPECT_EQ(kept->front().address().to_string(), "127.0.0.1");
}

// An IPv6 address in brackets, of the service and of the proxy: the brackets come off for
// connecting and for checking the certificate, and go back on in "Host" and CONNECT.
TEST_F(HttpsExchangeTest, ABracketedIpv6AddressReachesTheServiceAndTheProxy) {
  const test::TestPki& pki = test::TestPki::get();
  std::unique_ptr<RecordingTlsServer> server;
  std::unique_ptr<test::ConnectRelay> relay;
  try {
    server = std::make_unique<RecordingTlsServer>(pki.certificate("server"), pki.key("server"), test::Loopback::v6);
    relay = std::make_unique<test::ConnectRelay>(200, test::Loopback::v6);
  } catch (const std::runtime_error&) {
    GTEST_SKIP() << "no IPv6 loopback here";
  }
  const std::string authority = "[::1]:" + std::to_string(server->port());
  EXPECT_EQ(failure_of<std::exception>([&] { get(server->url("/direct")); }), "<none>");
  CloudRequest request(relay->url(), 10s);
  EXPECT_EQ(failure_of<std::exception>([&] { http_get(request, server->url("/tunnel")); }), "<none>");
  const std::vector<RecordedRequest> sent = server->journal();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].request_line, "GET /direct HTTP/1.1");
  EXPECT_EQ(sent[0].field("Host"), "[::1]");  // the host alone, as for a name
  EXPECT_EQ(sent[1].request_line, "GET /tunnel HTTP/1.1");
  ASSERT_EQ(relay->journal().size(), 1u);
  EXPECT_EQ(relay->journal()[0].request_line, "CONNECT " + authority + " HTTP/1.1");
  EXPECT_EQ(relay->journal()[0].field("Host"), authority);
}

TEST_F(HttpsExchangeTest, AProxyThatRefusesTheTunnelGivesANetworkErrorNamingItsStatus) {
  test::ConnectRelay relay(407);
  CloudRequest request(relay.url());
  const std::string failure =
      failure_of<boost::system::system_error>([&] { http_get(request, server_->url("/refused")); });
  EXPECT_NE(failure.find("407"), std::string::npos) << failure;
  EXPECT_EQ(server_->connections(), 0);
}

// A proxy's port is checked as the service's is: the resolver would reach 3128 at 68664.
TEST_F(HttpsExchangeTest, AProxyAddressWithAPortThatIsNoneIsRefusedBeforeConnecting) {
  test::ConnectRelay relay;
  for (const std::string& proxy : {"http://127.0.0.1:" + std::to_string(relay.port() + 65536),
                                   "http://127.0.0.1:+" + std::to_string(relay.port())}) {
    CloudRequest request(proxy);
    const std::string failure = failure_of<std::invalid_argument>([&] { http_get(request, server_->url("/x")); });
    EXPECT_NE(failure.find("is not a port: a port is 1 to 5 digits, 1 to 65535"), std::string::npos) << failure;
  }
  EXPECT_TRUE(relay.journal().empty());
  EXPECT_EQ(server_->connections(), 0);
}

TEST_F(HttpsExchangeTest, AProxyAddressWithUserInformationIsRefusedBeforeConnecting) {
  test::ConnectRelay relay;
  CloudRequest request("http://user:password@" + relay.url().substr(7));
  const std::string failure = failure_of<boost::system::system_error>([&] { http_get(request, server_->url("/x")); });
  EXPECT_NE(failure.find("user information"), std::string::npos) << failure;
  EXPECT_TRUE(relay.journal().empty());
}

// A network failure quotes a host, a proxy address or a CONNECT authority as every quoted part
// is: its first 60 bytes, then "..." (a "Location" may name a host of thousands of bytes).
TEST_F(HttpsExchangeTest, ALongHostOrProxyAddressIsQuotedCut) {
  test::ConnectRelay refusing(407);
  const std::string cut = std::string(60, 'h') + "...";
  const std::string path = "/" + std::string(7900, 'p');
  const struct {
    std::string url;
    std::string proxy;
    std::string failure;
  } cases[] = {
      {"https://" + std::string(7900, 'h') + ".example/x", "",
       "server name " + cut + ": the host name cannot be used for the TLS connection [velorium.network:5]"},
      {"https://" + std::string(200, 'h') + ".example/x", refusing.url(),
       "the proxy answered 407 to CONNECT " + cut + ": the proxy refused the tunnel [velorium.network:3]"},
      {server_->url("/x"), "http://:3128" + path,
       "proxy http://:3128/" + std::string(47, 'p') + "...: the address names no host [velorium.network:1]"},
  };
  for (const auto& c : cases) {
    CloudRequest request(c.proxy);
    EXPECT_EQ(failure_of<boost::system::system_error>([&] { http_get(request, c.url); }), c.failure);
  }
  EXPECT_EQ(server_->connections(), 0);
}

// A request may bound its reply further: the body's size, and the whole reply's time, which a
// body that keeps ahead of the least rate would otherwise pass.
TEST_F(HttpsExchangeTest, ARequestsOwnReplyBoundsEndTheReplyEarlier) {
  const auto reply_of = [](int bytes) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(bytes) + "\r\n\r\n" + std::string(bytes, 'b');
  };
  const std::size_t header = reply_of(0).size();
  struct Case {
    const char* what;
    ScriptedReply reply;
    std::uint64_t body_limit;
    std::chrono::milliseconds deadline;
    const char* failure;  // the start of the network error's text, or "<none>"
  };
  const Case cases[] = {
      {"a body of 40 bytes, 39 allowed", ScriptedReply::bytes(reply_of(40)), 39, 0ms,
       "reading the reply's body: body limit exceeded"},
      {"a body of 40 bytes, 40 allowed", ScriptedReply::bytes(reply_of(40)), 40, 0ms, "<none>"},
      // Within the step time-out of grace (10 s) the rate does not count yet, and a header is
      // due only at its end: without the 1 s bound both trickles would come whole.
      {"a body trickling for 8 s, whole within 1 s", ScriptedReply::drip(reply_of(80), header, 100ms),
       kReplyBodyLimit, 1000ms, "reading the reply's body: the reply came too slowly"},
      {"a header trickling for 4 s, whole within 1 s", ScriptedReply::drip(reply_of(1), 0, 100ms), kReplyBodyLimit,
       1000ms, "reading the reply's header: the reply came too slowly"},
      {"a body trickling for 0.3 s, whole within 4 s", ScriptedReply::drip(reply_of(40), header + 37, 100ms),
       kReplyBodyLimit, 4000ms, "<none>"},
  };
  for (const Case& c : cases) {
    server_->script({c.reply});
    CloudRequest request("", std::chrono::seconds(10));
    request.reply_body_limit = c.body_limit;
    request.reply_deadline = c.deadline;
    const auto started = std::chrono::steady_clock::now();
    const std::string failure =
        failure_of<boost::system::system_error>([&] { http_get(request, server_->url("/bounded")); });
    EXPECT_EQ(failure.rfind(c.failure, 0), 0u) << c.what << ": " << failure;
    // Ended by the request's own bound, seconds before the trickle or the step time-out would end.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s) << c.what;
  }
}

// A 2xx reply whose body the bound of the wait it serves ends keeps the bytes of its body that
// came (ReplyCutAtBound, still the network failure bound_passed); any other reply so ended,
// or one ended before its header was whole, is only that failure, and an encoded one is refused
// as ever.
TEST_F(HttpsExchangeTest, AReplyItsBoundEndsKeepsTheBodyThatCameWhenItIsTaken) {
  using namespace std::chrono_literals;
  const std::string ten = "0123456789";
  struct Case {
    const char* what;
    std::string head;     // sent at once with `ten`
    std::string rest;     // then a byte a second
    const char* kept;     // the body a ReplyCutAtBound keeps; null when none is thrown
    const char* failure;  // the start of the failure's text
  };
  const std::string length = "Content-Length: 40\r\n\r\n";
  const Case cases[] = {
      {"200 with its length", "HTTP/1.1 200 OK\r\n" + length, std::string(30, 'x'), "0123456789",
       "reading the reply's body: ended: the bound of the wait it serves ran out"},
      {"206 in chunks", "HTTP/1.1 206 Partial Content\r\nTransfer-Encoding: chunked\r\n\r\na\r\n",
       "\r\n1e\r\n" + std::string(30, 'x'), "0123456789", "reading the reply's body: ended: the bound"},
      {"503", "HTTP/1.1 503 Service Unavailable\r\n" + length, std::string(30, 'x'), nullptr,
       "reading the reply's body: ended: the bound"},
      {"200 compressed", "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n" + length, std::string(30, 'x'), nullptr,
       "reading the reply: Content-Encoding \"gzip\""},
      {"a header unfinished", "HTTP/1.1 200 OK\r\n", "\r\n" + length, nullptr,
       "reading the reply's header: ended: the bound"},
  };
  for (const Case& c : cases) {
    // A server of its own, whose drip ends with it, not a second after the client went away.
    const std::unique_ptr<RecordingTlsServer> server = server_with("server");
    const std::string first = c.head + ten;
    server->script({ScriptedReply::drip(first + c.rest, first.size(), 1s)});
    CloudRequest request("", std::chrono::seconds(10));
    // Seconds for the first bytes to come, however loaded the machine; the drip goes on past it.
    request.end_by = std::chrono::steady_clock::now() + 3s;
    std::string failure = "<none>";
    std::optional<std::string> kept;
    try {
      http_get(request, server->url("/log"));
    } catch (const ReplyCutAtBound& cut) {
      failure = cut.what();
      kept = cut.reply.body();
      EXPECT_EQ(cut.code(), network_errc::bound_passed) << c.what;
    } catch (const boost::system::system_error& e) {
      failure = e.what();
    }
    EXPECT_EQ(failure.rfind(c.failure, 0), 0u) << c.what << ": " << failure;
    ASSERT_EQ(kept.has_value(), c.kept != nullptr) << c.what;
    // What came by the bound: the ten bytes sent at once (and at most three of the drip).
    if (kept) EXPECT_TRUE(kept->starts_with(c.kept) && kept->size() <= 13) << c.what << ": " << *kept;
  }
}

TEST_F(HttpsExchangeTest, RepliesBeyondTheLimitsOrIncompleteAreNetworkErrors) {
  const std::string status_line = "HTTP/1.1 200 OK\r\n";
  const std::string end = "Content-Length: 0\r\n\r\n";
  // A header of exactly `size` bytes, status line and final blank line included.
  const auto header_of = [&](std::size_t size) {
    const std::size_t filler = size - status_line.size() - end.size() - std::string("X: \r\n").size();
    return status_line + "X: " + std::string(filler, 'a') + "\r\n" + end;
  };
  ASSERT_EQ(header_of(8193).size(), 8193u);
  struct Case {
    const char* what;
    ScriptedReply reply;
    bool fails;
  };
  const Case cases[] = {
      {"header of 8192 bytes", ScriptedReply::bytes(header_of(8192)), false},
      {"header of 8193 bytes", ScriptedReply::bytes(header_of(8193)), true},
      {"body of 100,000,001 bytes", ScriptedReply::bytes(status_line + "Content-Length: 100000001\r\n\r\nabc"), true},
      {"body cut short", ScriptedReply::bytes(status_line + "Content-Length: 10\r\n\r\nabc"), true},
      {"no reply", ScriptedReply::close_at_once(), true},
      {"not HTTP", ScriptedReply::bytes("garbage\r\n\r\n"), true},
  };
  for (const Case& c : cases) {
    server_->script({c.reply});
    const std::string failure = failure_of<boost::system::system_error>([&] { get(server_->url("/limits")); });
    EXPECT_EQ(failure != "<none>", c.fails) << c.what << ": " << failure;
  }
}

// Every request asks for its reply as it is; a reply encoded all the same is refused naming
// its coding, and never handed on as text.
TEST_F(HttpsExchangeTest, AReplyEncodedInSpiteOfTheRequestIsRefusedNamingItsCoding) {
  const struct {
    const char* fields;
    const char* body;
    const char* failure;
  } cases[] = {
      {"", "\x1f\x8b\x08", "<none>"},
      {"Content-Encoding: identity\r\n", "\x1f\x8b\x08", "<none>"},
      {"content-encoding:  IDENTITY \r\n", "\x1f\x8b\x08", "<none>"},
      {"Content-Encoding: gzip\r\n", "\x1f\x8b\x08",
       "reading the reply: Content-Encoding \"gzip\": the reply is encoded (compressed), though the request asked "
       "for it as it is (Accept-Encoding: identity) [velorium.network:8]"},
      {"Content-Encoding: br\r\n", "\x1f\x8b\x08", "reading the reply: Content-Encoding \"br\": "},
      {"Content-Encoding: gzip, identity\r\n", "\x1f\x8b\x08",
       "reading the reply: Content-Encoding \"gzip, identity\": "},
      // Quoted as an address part is: characters kept, bytes that are not UTF-8 escaped.
      {"Content-Encoding: g\xc3\xbcz\r\n", "\x1f\x8b\x08", "reading the reply: Content-Encoding \"g\xc3\xbcz\": "},
      {"Content-Encoding: g\xffz\r\n", "\x1f\x8b\x08", "reading the reply: Content-Encoding \"g\\xFFz\": "},
      {"Content-Encoding: gzip\r\n", "", "<none>"},  // nothing to misread
      // Every field counts: two fields are one list.
      {"Content-Encoding: identity\r\nContent-Encoding: gzip\r\n", "\x1f\x8b\x08",
       "reading the reply: Content-Encoding \"identity, gzip\": "},
      {"Content-Encoding: \r\nContent-Encoding: gzip\r\n", "\x1f\x8b\x08", "reading the reply: Content-Encoding \"gzip\": "},
      {"Content-Encoding: identity\r\ncontent-encoding: Identity,\r\n", "\x1f\x8b\x08", "<none>"},
  };
  for (const auto& c : cases) {
    server_->script({ScriptedReply::status(200, c.fields, c.body)});
    const std::string failure = failure_of<boost::system::system_error>([&] { get(server_->url("/r")); });
    EXPECT_EQ(failure.substr(0, std::string(c.failure).size()), c.failure) << c.fields;
    EXPECT_EQ(server_->journal().back().field("Accept-Encoding"), "identity");
  }
}

// The step time-out bounds the connection and the handshake too: seconds, so that those come
// within it however loaded the machine, and the wait for the reply is what it ends.
TEST_F(HttpsExchangeTest, APeerThatNeverAnswersFailsOnceTheDeadlinePasses) {
  server_->script({ScriptedReply::never_answer()});
  const auto started = std::chrono::steady_clock::now();
  const std::string failure =
      failure_of<boost::system::system_error>([&] { get(server_->url("/silent"), std::chrono::seconds(3)); });
  EXPECT_NE(failure.find("reading the reply"), std::string::npos) << failure;
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
}

TEST_F(HttpsExchangeTest, TheReporterEndsAtTheWholeRequestSize) {
  RecordingReporter reporter;
  CloudRequest request;
  request.message.method(http::verb::post);
  request.message.body() = std::string(10000, 'b');
  send_request(request, server_->url("/report"), "", &reporter);
  ASSERT_FALSE(reporter.values.empty());
  EXPECT_EQ(reporter.values.back(), server_->journal().back().raw_size);
}

TEST_F(HttpsExchangeTest, AFileBodyIsStreamedWithItsLength) {
  test::ScratchDir dir;
  std::string content;
  for (int k = 0; k < 5000; ++k) content += static_cast<char>('a' + k % 26);
  content += std::string(15000, '\0');
  const std::string path = dir.write("body.bin", content);
  CloudFileRequest request;
  request.message.method(http::verb::post);
  boost::system::error_code ec;
  request.message.body().open(path.c_str(), boost::beast::file_mode::scan, ec);
  ASSERT_FALSE(ec);
  RecordingReporter reporter;
  send_request(request, server_->url("/upload"), "", &reporter);
  const RecordedRequest sent = server_->journal().back();
  EXPECT_EQ(sent.field("Content-Length"), "20000");
  EXPECT_EQ(sent.body, content);
  EXPECT_GE(reporter.values.size(), 5u);  // the file goes out in blocks of at most 4096 bytes
  EXPECT_EQ(reporter.values.back(), sent.raw_size);
}

TEST_F(HttpsExchangeTest, AnAddressWithoutHostFailsWithoutConnecting) {
  const std::string failure = failure_of<boost::system::system_error>([&] { get("https:///x"); });
  EXPECT_NE(failure, "<none>");
  EXPECT_EQ(server_->connections(), 0);
}

}  // namespace
}  // namespace velorium::nimbrova

namespace velorium::nimbrova {
namespace {

// A target (or host) with a blank or a control character could end the request line early
// and write a second request of its own, with the API key: refused before connecting.
TEST_F(HttpsExchangeTest, AnAddressWithABlankOrAControlCharacterIsRefusedBeforeConnecting) {
  const std::string port = std::to_string(server_->port());
  for (const std::string& url :
       {"https://127.0.0.1:" + port + "/calc/X/status HTTP/1.1\r\nHost: h\r\n\r\nPATCH /victim",
        "https://127.0.0.1:" + port + "/a b", "https://127.0.0.1:" + port + "/a\tb",
        "https://127.0.0.1:" + port + "/a\nb", "https://127.0.0.1:" + port + "/a\x7f",
        "https://127.0.0.1\r\nX: y:" + port + "/a", "https://127.0.0.1:" + port + " /a"}) {
    const std::string failure = failure_of<std::invalid_argument>([&] { get(url); });
    EXPECT_NE(failure.find("holds a blank or a control character; nothing was sent"), std::string::npos) << failure;
    EXPECT_EQ(failure.find_first_of("\r\n\t\x7f"), std::string::npos) << failure;
  }
  EXPECT_EQ(server_->connections(), 0);
  EXPECT_EQ(failure_of<std::exception>([&] { get(server_->url("/a%20b?c=d&e=f-g_h.i~j")); }), "<none>");
}

}  // namespace
}  // namespace velorium::nimbrova
