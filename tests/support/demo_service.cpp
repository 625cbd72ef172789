// The stand-in service with a small account, and a webhook handler beside it, for the demo.
// It prints their two addresses and then what the handler receives, until its input ends.
#include "base/encoding.h"
#include "base/text.h"
#include "platform/console.h"
#include "platform/crypto.h"
#include "support/stand_in.h"

#include <nlohmann/json.hpp>

namespace quorvex::test {
namespace {

using Json = nlohmann::ordered_json;

// Envelopes and events share this fixed time, so the demo's output does not vary with the clock.
const std::string now = "2026-01-15T09:30:00Z";

Answer answer(const Json& body, int status = 200) {
  return {.status = status, .body = body.dump()};
}

// One random byte gives two hex digits, so `digits` should be even: 22 takes 11 bytes and gives 22
// digits, while 23 would give 22 as well.
std::string madeUp(std::string_view prefix, std::size_t digits) {
  return std::string(prefix) + toHex(randomBytes(digits / 2));
}

// Scripts the routes once, in the constructor, and afterwards lives in the handlers, which run on
// the service's thread. Some of them capture `this`, so the object must stay where it was built
// for as long as the service runs.
class Account {
public:
  Account() {
    serveSignIn();
    serveKeys();
    serveEnvelopes();
    serveListener();
  }

  std::string url() const { return service_.url(); }

private:
  // The code counts as approved at once.
  void serveSignIn() {
    service_.on("POST /control/v1/device/code", answer({{"device_code", "demo"},
                                                        {"user_code", "WDJB-MJHT"},
                                                        {"verification_uri", url() + "/device"},
                                                        {"expires_in", 600},
                                                        {"interval", 1}}));
    // madeUp() runs here, while the route is scripted, and not for each request. Repeated
    // exchanges thus get the same token until the demo ends.
    service_.on("POST /control/v1/device/token",
                answer({{"refresh_token", madeUp("", 32)}, {"account_id", "acc_demo"}}));
    // api_base names this same service, so that what a client then asks with the token arrives
    // here too.
    service_.on(
        "POST /control/v1/cli/tokens",
        answer({{"token", madeUp("", 32)}, {"account_id", "acc_demo"}, {"api_base", url()}}));
    service_.on("POST /control/v1/cli/revoke", ok());
  }

  void serveKeys() {
    const std::string id = madeUp("key_", 22);
    const std::string value = madeUp("key_test_us", 32);
    // The prefix is the 11 characters of "key_test_us" and the first four random digits.
    Json key{{"id", id}, {"name", "Test key"}, {"mode", "test"}, {"prefix", value.substr(0, 15)}};
    // Captures a copy of the key from before its value is added below, so the list does not show
    // the value. A request whose X-Mode is absent or not "test" gets an empty list.
    service_.on("GET /internal/v1/api-keys", [key](const Request& request) {
      return answer({{"data", request.header("X-Mode") == "test" ? Json{key} : Json::array()}});
    });
    key["key"] = value;
    service_.on("GET /internal/v1/api-keys/" + id + "/secret", answer(key));
  }

  void serveEnvelopes() {
    const std::string upload = "/v1/uploads/" + madeUp("upl_", 22);
    service_.on("POST /v1/upload-urls",
                answer({{"upload_url", url() + "/storage"}, {"reference", url() + upload}}, 201));
    service_.on("PUT /storage", ok(""));
    // Reads envelopes_ anew for each request, so the list grows with the envelopes created. The
    // route of a single envelope holds a fixed copy instead.
    service_.on("GET /v1/envelopes",
                [this](const Request&) { return answer({{"data", envelopes_}}); });
    service_.on("POST /v1/envelopes", [this](const Request& request) {
      // Numbers the envelopes by how many there are, which gives no duplicates because none is
      // removed. The first id ends in 000000000001.
      const std::string id = format("5e5ace5e-0000-4000-8000-{:012}", envelopes_.size() + 1);
      Json envelope{{"id", id}, {"status", "in_progress"}, {"mode", "test"}, {"created_at", now}};
      // Fields of the request replace the defaults of the same name, so a body with its own "mode"
      // overrides "test".
      envelope.update(Json::parse(request.body));
      // At the front, so that the list has the newest envelope first.
      envelopes_.insert(envelopes_.begin(), envelope);
      service_.on("GET /v1/envelopes/" + id, answer(envelope));
      return answer(envelope, 201);
    });
  }

  void serveListener() {
    // The listener and its webhook endpoint share this id and one signing secret, so the secret
    // route agrees with what registration gave out.
    const std::string id = madeUp("cli_", 22);
    const std::string listener = "/internal/v1/cli-listeners/" + id;
    const std::string endpoint = "/internal/v1/webhook-endpoints/" + id;
    const std::string secret = madeUp("whsec_", 32);
    service_.on(
        "POST /internal/v1/cli-listeners",
        answer({{"endpoint", {{"id", id}}}, {"signing_secret", secret}, {"lease", "demo"}}));
    // Keeps a weak pointer, so that a tunnel that has ended is gone for the test route below. A
    // newer tunnel takes the place of the older one.
    service_.on("GET " + listener + "/tunnel",
                {.onSocket = [this](const std::shared_ptr<Socket>& socket) { tunnel_ = socket; }});
    service_.on("POST " + listener + "/start", ok());
    service_.on("POST " + listener + "/stop", ok());
    service_.on("GET " + endpoint + "/secret", answer({{"signing_secret", secret}}));
    service_.on("POST " + endpoint + "/test", [this](const Request& request) {
      const std::string messageId = madeUp("msg_", 22);
      const Json type = Json::parse(request.body).at("event_type");
      const Json event{{"id", madeUp("evt_", 22)}, {"type", type}, {"timestamp", now}};
      // Without an open tunnel the event is dropped, but the request is still answered with a
      // message id.
      if (const auto tunnel = tunnel_.lock())
        tunnel->send(Json{{"type", "delivery"},
                          {"id", messageId},
                          {"message_id", messageId},
                          {"event_type", type},
                          {"body", toBase64(event.dump())}}
                         .dump());
      return answer({{"message_id", messageId}});
    });
  }

  // Only the service's thread touches these two.
  Json envelopes_ = Json::array();
  std::weak_ptr<Socket> tunnel_;
  // Declared last and so destroyed first: its destructor joins the thread while the members that
  // the handlers use still exist.
  StandIn service_;
};

} // namespace
} // namespace quorvex::test

int main() {
  using namespace quorvex;
  setUpStandardStreams();
  const test::Account account;
  test::StandIn handler;
  // Set before the addresses are printed, so that nobody can learn the handler's address and reach
  // it while it still answers 404. It runs on the handler's own thread.
  handler.otherwise([](const test::Request& request) {
    standardOutput().print(format("{} {}\n", request.line(), request.body));
    return test::ok("");
  });
  // The first line of output, with the service's address before the handler's. Whoever starts the
  // demo can read it to learn both ports, which differ from run to run.
  standardOutput().print(format("{} {}\n", account.url(), handler.url()));
  return readAll({}, standardInput(), 1) ? 0 : 1;
}
