/*
 * Runs HttpClient against StandIn, a server on the loopback interface that records what it
 * receives and can misbehave on request. Each test has a service and a client of its own, and the
 * client lasts through all its sends, so connections may be reused between them. An outcome holds
 * either the answer or a SendError, which tells whether the request was sent and may carry the
 * part of the answer that arrived. The tests check both sides: what the client reports and what
 * the service saw.
 */
#include "net/http_client.h"
#include "support/fixtures.h"

#include <boost/asio/ip/tcp.hpp>

#include <cmath>
#include <set>

namespace quorvex::test {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;

class Http : public ::testing::Test {
protected:
  HttpOutcome send(const std::string& method, const std::string& path,
                   std::vector<Header> headers = {}, const Context& ctx = {}) {
    // The limit of 100 bytes on the kept body is what the test of long answers relies on.
    return client.send(ctx, {.method = method,
                             .url = service.url() + path,
                             .headers = std::move(headers),
                             .keepLimit = 100});
  }

  static Answer redirect(const std::string& location) {
    return {.status = 307, .headers = {{"Location", location}}};
  }

  StandIn service;
  HttpClient client{{}};
};

TEST_F(Http, SendsPathAndHeadersAsBuiltAndAddsNoneOfItsOwn) {
  ASSERT_TRUE(send("POST", "/a/../b%2F", {{"X-Mode", ""}}));
  const Request request = service.requests().at(0);
  EXPECT_EQ(request.line(), "POST /a/../b%2F");
  EXPECT_THAT(request.headers, ::testing::UnorderedElementsAre(
                                   std::pair("Host"s, service.url().substr(7)),
                                   std::pair("Accept-Encoding"s, "gzip"s),
                                   std::pair("X-Mode"s, ""s), std::pair("Content-Length"s, "0"s)));
}

TEST_F(Http, NeverSendsAnUnusableRequest) {
  // The line break would smuggle in a second header, and a header name may not hold a space.
  EXPECT_FALSE(send("GET", "/", {{"A", "x\r\nB: y"}}).error().sent);
  EXPECT_FALSE(send("GET", "/", {{"A B", "x"}}).error().sent);
  // An address without a scheme, one with a scheme other than HTTP, and one where the connection
  // is refused.
  for (const std::string& url : {service.url().substr(7), "file:///etc/passwd"s, refusingUrl()})
    EXPECT_FALSE(client.send({}, {.method = "POST", .url = url}).error().sent) << url;
  EXPECT_THAT(service.requests(), IsEmpty());
}

TEST_F(Http, NoticesARefusalThatComesLate) {
  for (const std::string& url :
       {lateRefusingUrl(), replaceAll(refusingUrl(), "127.0.0.1", "localhost")}) {
    const Context limited = Context().withTimeout(20s);
    EXPECT_FALSE(client.send(limited, {.method = "POST", .url = url}));
    // The context must still be running: the failure has to come from the refusal and not from the
    // 20 seconds being up.
    EXPECT_TRUE(limited.check()) << url;
  }
}

// Every test talks to the stand-in, so clients that give up early must not end its accepting.
TEST_F(Http, TheStandInGoesOnAcceptingAfterConnectionsResetBeforeItTookThem) {
  namespace asio = boost::asio;
  asio::io_context io;
  const asio::ip::tcp::endpoint address(asio::ip::address_v4::loopback(),
                                        static_cast<unsigned short>(service.port()));
  std::vector<asio::ip::tcp::socket> resets;
  for (int i = 0; i < 50; ++i)
    resets.emplace_back(io).connect(address);
  for (asio::ip::tcp::socket& reset : resets) {
    // Lingering for zero seconds makes close send a reset instead of an orderly end.
    reset.set_option(asio::socket_base::linger(true, 0));
    reset.close(); // where a destructor would turn the linger off
  }
  EXPECT_TRUE(send("GET", "/", {}, Context().withTimeout(20s)));
}

// Eight times the headers take eight times as long, and 64 times as long if each is listed by a
// walk through those listed before it. A busy machine only slows a try down, so the quickest of a
// few stands for each size, and the sizes take turns.
TEST_F(Http, IsNotHeldUpByAFloodOfHeaders) {
  using Milliseconds = std::chrono::duration<double, std::milli>;
  const auto timed = [this](const std::vector<Header>& headers) {
    const auto start = std::chrono::steady_clock::now();
    std::ignore = send("POST", "/", headers);
    return Milliseconds(std::chrono::steady_clock::now() - start).count();
  };
  // All headers share one name, so a lookup by name meets every earlier one.
  const std::vector<Header> few(10'000, {"A", "b"}), many(80'000, {"A", "b"});
  double quickestFew = INFINITY, quickestMany = INFINITY;
  for (int round = 0; round < 3; ++round) {
    quickestFew = std::min(quickestFew, timed(few));
    quickestMany = std::min(quickestMany, timed(many));
  }
  // The bound of 24 lies between the 8 of steady growth and the 64 of quadratic growth. If the few
  // take 10 ms, the many may take up to 240 ms, where about 80 would be expected and 640 would
  // show the fault.
  EXPECT_LT(quickestMany, 3 * 8 * quickestFew)
      << "the quickest tries took " << quickestFew << " ms and " << quickestMany << " ms";
}

TEST_F(Http, WritesAChangeOnceWhenItsConnectionDies) {
  // The two GETs leave a kept-alive connection behind before the POST is tried.
  service.on("GET /a", ok());
  service.on("POST /b", dropped);
  ASSERT_TRUE(send("GET", "/a"));
  ASSERT_TRUE(send("GET", "/a"));
  EXPECT_TRUE(send("POST", "/b").error().sent);
  // A single POST in the record proves that it was not repeated. The service may have acted on it
  // before the connection died, so a second try could make the change twice.
  ASSERT_THAT(service.lines(), ElementsAre("GET /a", "GET /a", "POST /b"));
  EXPECT_EQ(service.requests()[1].connection, 1);
}

TEST_F(Http, SendsAChangeOnAConnectionOfItsOwn) {
  // As a server does that closes a kept-alive connection just as a request comes on it.
  std::set<int> used;
  const auto onlyOnANewConnection = [&](const Request& request) {
    // insert reports true only for a connection number not seen before, so a second request on the
    // same connection is dropped.
    return used.insert(request.connection).second ? ok() : dropped;
  };
  service.on("GET /a", onlyOnANewConnection);
  service.on("POST /b", onlyOnANewConnection);
  ASSERT_TRUE(send("GET", "/a"));
  EXPECT_TRUE(send("POST", "/b"));
  // One POST line shows that it succeeded at the first try, not by being sent again.
  EXPECT_THAT(service.lines(), ElementsAre("GET /a", "POST /b"));
}

TEST_F(Http, FollowsOnlyAGetWithinItsOrigin) {
  const StandIn stranger;
  // A relative location is resolved against the request, so "there" from /near leads to /there.
  service.on("GET /near", redirect("there"));
  service.on("GET /there", ok("arrived"));
  service.on("GET /far", redirect(stranger.url()));
  // The same server and port under another host name is still another origin.
  service.on("GET /alias", redirect(format("http://localhost:{}/there", service.port())));
  service.on("POST /near", redirect("/there"));
  service.on("GET /loop", redirect("/loop"));

  EXPECT_EQ(send("GET", "/near", {{"X-API-Key", "k"}})->body, "arrived");
  EXPECT_EQ(service.requests().back().header("X-API-Key"), "k");
  // A redirect that is not followed comes back as the answer itself, not as an error.
  EXPECT_EQ(send("GET", "/far")->status, 307);
  EXPECT_EQ(send("GET", "/alias")->status, 307);
  EXPECT_EQ(send("POST", "/near")->status, 307);
  EXPECT_EQ(send("GET", "/loop")->status, 307);
  // The first request and ten redirects followed make 11.
  EXPECT_THAT(service.requests("GET /loop"), SizeIs(11));
  EXPECT_THAT(stranger.requests(), IsEmpty());
}

TEST_F(Http, CutsALongAnswerAtItsDecodedSizeButFailsABrokenOne) {
  // The s suffix keeps the zero bytes, at which a plain C string would end.
  const std::string thousandLetters = // compressed with gzip
      "\x1f\x8b\x08\0\0\0\0\0\0\x03\x4b\x4c\x1c\x05\xa3\x60\x14\x0c\x77\0\0"
      "\x03\xda\x38\x9a\xe8\x03\0\0"s;
  service.on("GET /long", {.body = thousandLetters, .headers = {{"Content-Encoding", "gzip"}}});
  service.on("GET /half",
             {.body = thousandLetters.substr(0, 12), .headers = {{"Content-Encoding", "gzip"}}});
  service.on("GET /mislabelled", {.body = "abc", .headers = {{"Content-Encoding", "utf-8"}}});
  service.on("DELETE /head", {.status = 200, .fault = Answer::Fault::cutOff});
  service.on("GET /broken", {.body = "abc", .fault = Answer::Fault::cutOff});
  // The limit applies after decoding: compressed, the body is far below 100 bytes and would not
  // have been cut.
  EXPECT_EQ(send("GET", "/long")->body, std::string(100, 'a'));
  // What arrived before the break is kept in the error, here two of the three letters.
  EXPECT_EQ(send("GET", "/broken").error().partial->body, "ab");
  EXPECT_FALSE(send("GET", "/half"));
  // An encoding the client does not know leaves the body as it came.
  EXPECT_EQ(send("GET", "/mislabelled")->body, "abc");
  EXPECT_FALSE(send("DELETE", "/head").error().partial);
}

TEST_F(Http, EndsOnCancellationAndOnItsDeadline) {
  const Context ctx = cancelledAt(service, "POST /slow");
  const SendError waiting = send("POST", "/slow", {}, ctx).error();
  EXPECT_TRUE(waiting.cancelled() && waiting.sent);
  // The context has already ended by now, so this request must fail before anything is written.
  const SendError unstarted = send("POST", "/slow", {}, ctx).error();
  EXPECT_TRUE(unstarted.cancelled() && !unstarted.sent);
  // A deadline that passes is reported as a timeout, which callers can tell from a cancellation.
  EXPECT_TRUE(send("POST", "/slow", {}, Context().withTimeout(50ms))
                  .error()
                  .cause.is(Error::Kind::timeout));
}

TEST_F(Http, UsesTheProxyForAllButLoopback) {
  const StandIn proxy;
  const Variables variables{{"http_proxy", proxy.url()}};
  HttpClient proxied(HttpSettings::fromEnvironment(variables.lookup(), std::nullopt));
  // Names under .example are reserved and lead to no real host, so success is possible only
  // through the proxy.
  EXPECT_TRUE(proxied.send({}, {.method = "GET", .url = "http://api.quorvex.example/a"}));
  EXPECT_TRUE(proxied.send({}, {.method = "GET", .url = service.url() + "/b"}));
  // A proxy is given the whole address in the request line. The loopback request is missing here
  // because it went straight to the service.
  EXPECT_THAT(proxy.lines(), ElementsAre("GET http://api.quorvex.example/a"));
}

} // namespace
} // namespace quorvex::test
