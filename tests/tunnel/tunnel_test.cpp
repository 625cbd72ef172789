/*
 * Drives a listen run between two local servers: one plays the service that opens the tunnel, the
 * other the webhook handler that deliveries are forwarded to. Most tests call forward(), take the
 * server's end of the websocket from nextTunnel(), send messages through it and read the answers.
 * They then end the run, by interrupt() or from the server's side, and compare its outcome with
 * the requests that both servers recorded. Answers of the service are scripted before forward(),
 * because the first handshake already uses them.
 */
#include "base/encoding.h"
#include "support/listen_fixture.h"
#include "tunnel/tunnel.h"

namespace quorvex::test {
namespace {

using namespace std::string_literals;

// The handler does what the body of a delivery says.
class Tunnelling : public Listen {
protected:
  // Installed with otherwise(), so it answers on whatever path is asked, including the one that a
  // followed redirect would lead to.
  Tunnelling() {
    handler.otherwise([](const Request& request) -> Answer {
      if (request.body == "hang")
        return neverAnswered;
      if (request.body == "redirect")
        return {301, std::string(5000, 'x'), {{"Location", "/elsewhere"}}};
      return {.status = 200,
              .body = "ok",
              .fault = request.body == "break off" ? Answer::Fault::cutOff : Answer::Fault::none};
    });
  }

  void forward() { startListening("--json --forward-to " + handler.url() + "/in?a=1"); }

  static std::string delivery(const std::string& id, std::string_view body,
                              const Json& headers = {}) {
    return Json{{"type", "delivery"},  {"id", id},           {"message_id", "msg_" + id},
                {"event_type", "a.b"}, {"headers", headers}, {"body", toBase64(body)}}
        .dump();
  }

  // value() throws when the connection has ended, so a missing answer fails the test instead of
  // being parsed.
  static Json answerOn(Socket& tunnel) { return Json::parse(tunnel.receive().value()); }

  StandIn handler;
};

TEST_F(Tunnelling, ForwardsByteForByteAndAnswers) {
  forward();
  const auto tunnel = nextTunnel();
  tunnel->send(R"({"type":"hello","id":"0"})");
  // Pings fall between the 40-byte fragments, so the client has to answer them in the middle of a
  // message. The delivery's own HOST and content-length must not be passed on: a length of 1 would
  // contradict the four bytes of the body.
  tunnel->sendFragmented(
      R"({"type":"delivery","id":"1","message_id":"m","event_type":"a.b","body":"AP8NCg==",)"
      R"("headers":{"webhook-signature":"v1,a+b/c=","HOST":"evil","content-length":"1"}})",
      40);
  EXPECT_THAT(*tunnel->receive(),
              StartsWith(R"({"type":"answer","id":"1","status_code":200,"excerpt":"b2s=",)"));
  EXPECT_GT(tunnel->pongs(), 0);

  const Request request = handler.requests().at(0);
  EXPECT_EQ(request.line(), "POST /in?a=1");
  // The s suffix keeps the length; a plain literal would end at its leading zero byte.
  EXPECT_EQ(request.body, "\0\xff\r\n"s);
  EXPECT_THAT(request.headers, Contains(std::pair("Webhook-Signature"s, "v1,a+b/c="s)));
  EXPECT_EQ(request.header("Content-Type"), "application/json");
  EXPECT_EQ(request.header("Host"), handler.url().substr(7));

  const Request handshake = service.requests(tunnelRoute).at(0);
  EXPECT_EQ(handshake.header("Authorization"), "Bearer token-1");
  EXPECT_EQ(handshake.header("Quorvex-Listener-Lease"), "lease-1");
  // The reported delivery_id is the message_id "m", not the id "1" that the answer carries.
  EXPECT_THAT(interrupt().out, HasSubstr(R"("code":"webhook_forwarded","event_type":"a.b",)"
                                         R"("delivery_id":"m","status_code":200,"duration_ms":)"));
}

TEST_F(Tunnelling, TakesAnyStatusForAnAnswerButSendsNoUnsafeHeader) {
  forward();
  const auto tunnel = nextTunnel();
  const auto exchange = [&](std::string_view body, const Json& headers = {}) {
    tunnel->send(delivery("1", body, headers));
    return answerOn(*tunnel);
  };
  const Json redirected = exchange("redirect");
  EXPECT_EQ(redirected["status_code"], 301);
  EXPECT_EQ(fromBase64(redirected["excerpt"].get<std::string>()), std::string(1024, 'x'));
  // The status arrived before the connection broke, so the delivery counts as answered.
  EXPECT_EQ(exchange("break off")["status_code"], 200);
  // Written out as it stands, this value would add a header line "B: 2"; the next case hides a
  // colon in the name. Both fail before a request is made, so the handler counts just the
  // redirect, which was not followed, and the broken answer.
  EXPECT_EQ(exchange("", {{"A", "1\r\nB: 2"}})["failure"], "handler_unreachable");
  EXPECT_EQ(exchange("", {{"A: 1", "2"}})["failure"], "handler_unreachable");
  EXPECT_THAT(handler.requests(), SizeIs(2));
  interrupt();
}

TEST_F(Tunnelling, ForwardsPastStuckDeliveriesAndClosesEachOnCtrlC) {
  forward();
  const auto tunnel = nextTunnel();
  const auto sendStuck = [&](int first, int end) {
    for (int i = first; i < end; ++i)
      tunnel->send(delivery(std::to_string(i), "hang"));
  };
  sendStuck(0, 200);
  tunnel->send(delivery("quick", ""));
  EXPECT_EQ(answerOn(*tunnel)["id"], "quick");
  sendStuck(200, 256);
  // 256 stuck deliveries and the quick one. Without this wait the interrupt could come before some
  // of them had reached the handler.
  handler.await("POST /in", 257);

  EXPECT_EQ(interrupt().code(), "listener_stopped");
  std::set<std::string> closed;
  // Ends when the tunnel does. Repeated ids collapse in the set, so a size of 256 means that each
  // stuck delivery was closed.
  while (const auto message = tunnel->receive())
    if (const Json answer = Json::parse(*message); answer["failure"] == "delivery_closed")
      closed.insert(answer["id"]);
  EXPECT_THAT(closed, SizeIs(256));
}

TEST_F(Tunnelling, DeliversABurstExactlyOnce) {
  constexpr std::size_t count = 5000;
  forward();
  const auto tunnel = nextTunnel();
  for (std::size_t i = 0; i < count; ++i)
    tunnel->send(delivery(std::to_string(i), format("{:<1000}", i)));
  std::set<std::string> answered;
  for (std::size_t i = 0; i < count; ++i)
    if (const Json answer = answerOn(*tunnel); answer.contains("status_code"))
      answered.insert(answer["id"]);
  interrupt();
  // 5000 messages with 5000 different ids leave no room for a repeated answer, and the request
  // count rules out a repeated forward.
  EXPECT_EQ(answered.size(), count);
  EXPECT_EQ(handler.requests().size(), count);
  EXPECT_FALSE(tunnel->receive());
}

TEST_F(Tunnelling, ClosesOnABadMessageAndReconnects) {
  forward();
  // Exactly 8 MiB, or 8388608 bytes, and still valid JSON because trailing spaces are allowed. One
  // more space exceeds the limit.
  const std::string largest = "{}" + std::string((8 << 20) - 2, ' ');
  const std::map<std::string, int> cases{
      {"{", 1007}, {R"({"body":"no base64"})", 1007}, {largest + ' ', 1009}};
  for (const auto& [message, code] : cases) {
    const auto tunnel = nextTunnel();
    tunnel->send(message);
    EXPECT_EQ(tunnel->closeCode(), code);
  }
  // The limit is the whole message's, and what is cut off at it is not taken for a delivery.
  const auto fragmented = nextTunnel();
  // 8388609 bytes go out as eight fragments of 1 MiB and one of a single byte, so no fragment is
  // too large by itself. The first eight already hold the whole delivery, which would parse if the
  // client used what it had.
  fragmented->sendFragmented(format("{:<{}}", delivery("1", ""), largest.size() + 1), 1 << 20);
  ASSERT_FALSE(fragmented->receive());
  EXPECT_EQ(fragmented->closeCode(), 1009);

  const auto tunnel = nextTunnel();
  // A message right at the limit is accepted, whole or in fragments; otherwise the client would
  // close with 1009 before it saw the 4001.
  tunnel->send(largest);
  tunnel->sendFragmented(largest, 1 << 20);
  tunnel->close(4001);
  EXPECT_EQ(outcome().code(), "listener_superseded");
  EXPECT_THAT(handler.requests(), IsEmpty());
  EXPECT_THAT(service.requests(stopRoute), IsEmpty());
}

TEST_F(Tunnelling, BacksOffAnewAfterEachConnectionAndThenGivesUp) {
  service.inTurn(tunnelRoute, {opensTunnel(), dropped, {.status = 500}, opensTunnel(), dropped});
  forward();
  nextTunnel()->drop();
  nextTunnel()->close(1001);
  EXPECT_EQ(outcome().code(), "tunnel-closed");
  // After the drop, the attempts that follow the waits of 1 and 2 fail and the one after 4 opens a
  // tunnel. That resets the delay: after the 1001, five attempts fail, following 1, 2, 4, 8 and
  // 16, and the run gives up.
  EXPECT_THAT(waits, ElementsAre(1, 2, 4, 1, 2, 4, 8, 16));
  EXPECT_THAT(service.requests("POST /control/v1/cli/tokens"), SizeIs(1 + 8 + 1));
  EXPECT_THAT(service.requests(stopRoute), SizeIs(1));
}

TEST_F(Tunnelling, EndsWhenTheListenerIsGone) {
  // The first run must end on 4004 without reconnecting, or it would use up the second tunnel. The
  // second run takes that one, and its reconnect meets the 404, which is not retried as a 500 is.
  service.inTurn(tunnelRoute, {opensTunnel(), opensTunnel(), {.status = 404}});
  forward();
  nextTunnel()->close(4004);
  EXPECT_EQ(outcome().code(), "listener_webhook_absent");
  forward();
  nextTunnel()->drop();
  EXPECT_EQ(outcome().code(), "listener_webhook_absent");
}

TEST_F(Tunnelling, EnablesNothingWithoutAProperHandshake) {
  // The 101 looks like an upgrade, but its accept value does not match the client's key. The first
  // run must give up at once: a retry would meet the 409 and report the other message.
  service.inTurn(tunnelRoute, {{.status = 101,
                                .headers = {{"Upgrade", "websocket"},
                                            {"Connection", "Upgrade"},
                                            {"Sec-WebSocket-Accept", "wrong"}}},
                               {.status = 409}});
  forward();
  EXPECT_THAT(outcome().message(), StartsWith("The tunnel to the API could not open"));
  forward();
  EXPECT_THAT(outcome().message(), StartsWith("Another listen run"));
  EXPECT_THAT(service.requests(startRoute), IsEmpty());
}

TEST_F(Tunnelling, GivesItsTokenOnlyToAnAddressOfTheExpectedForm) {
  HttpClient http({});
  RestClient api{.http = http, .base = "https://api/internal/v1"};
  const auto address = [&](const std::string& url) { return tunnelAddress(api, url, listenerId); };
  EXPECT_EQ(address("https://eu" + tunnelPath), "https://eu" + tunnelPath);
  // Each differs from the accepted form in one point: scheme, user name, query or path. The
  // address then falls back to the host of the API's own base.
  for (const std::string& url : {"http://eu" + tunnelPath, "https://u@eu" + tunnelPath,
                                 "https://eu" + tunnelPath + "?a", "https://eu/other"s})
    EXPECT_EQ(address(url), "https://api" + tunnelPath);
  api.base = "http://localhost:8080/internal/v1";
  // With a plain http base, even a well-formed https address on another host is passed over.
  EXPECT_EQ(address("https://eu" + tunnelPath), "http://localhost:8080" + tunnelPath);
}

} // namespace
} // namespace quorvex::test
