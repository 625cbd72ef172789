// Measures both programs beside their peers, against the stand-in service. scripts/bench runs it
// in a directory of its own, which is also its home and holds a certificate that the system trusts.
#include "account/cred_store.h"
#include "base/encoding.h"
#include "base/json_value.h"
#include "net/http_client.h"
#include "platform/files.h"
#include "posix/tls_front.h"
#include "subject.h"
#include "support/stand_in.h"

#include <future>
#include <iostream>
#include <random>

namespace quorvex::bench {
namespace {

using test::ok;
using test::StandIn;

const std::string program = BINARY_DIR "/bin/quorvex";
const Strings toolserver{BINARY_DIR "/bin/quorvex-toolserver"};
const Strings peerServer{"node", SOURCE_DIR "/bench/peer_server.cjs"};
// Complete by the pattern that keyMode uses: the prefix, two lower-case letters, then 32 letters
// and digits. `masking` also plants it in the text that it sends through `run`.
const std::string key = "key_test_usBENCHbenchBENCHbenchBENCHbench01";
const std::string listenerId = "cli_0000000000000000000001";
const std::string listenerPath = "/internal/v1/cli-listeners/" + listenerId;

// Less is better: 3 ms beside 4 ms gives 0.750, which meets a limit of 1.2. A ratio over the limit
// is only marked in its row, and the run goes on. The fields of Medians hold MiB instead of
// milliseconds when the unit says so.
void report(std::string_view work, Medians figures, double limit, std::string_view unit = "ms") {
  const double ratio = figures.ours / figures.peer;
  std::cout << format("{:<52} {:>9.3f} {:>9.3f} {:<4} {:>6.3f} {:>7.3f}{}\n", work, figures.ours,
                      figures.peer, unit, ratio, limit, ratio <= limit ? "" : "  MISSED")
            << std::flush;
}

// Appends, so that `masking` can build one file from many calls; the directory must therefore
// start without these files.
void writeFile(const std::string& path, std::string_view content) {
  require(appendToFile(path, content, 0600).has_value(), "write " + path);
}

std::string rpc(std::string_view method, std::string_view params = "{}") {
  return format(R"({{"jsonrpc":"2.0","id":1,"method":"{}","params":{}}})", method, params) + '\n';
}

// Lines of random words.
std::string prose(std::size_t size) {
  // Default-seeded, so that each run of the benchmark gets the same text; static, so that later
  // calls carry the sequence on instead of repeating it.
  static std::minstd_rand random;
  std::string text;
  // Five draws in six give a letter; the sixth draws again, for a space 11 times in 12 and else a
  // newline. About one character in 72 thus ends a line.
  while (text.size() < size)
    text += random() % 6 > 0    ? static_cast<char>('a' + random() % 26)
            : random() % 12 > 0 ? ' '
                                : '\n';
  return text;
}

void serveAccount(StandIn& service) {
  const json::Object envelope{{"id", "5e5ace5e-0000-4000-8000-000000000001"},
                              {"status", "in_progress"},
                              {"title", "Agreement"},
                              {"created_at", "2026-01-15T09:30:00Z"}};
  const auto answer = [](json::Object body) { return ok(json::Value(std::move(body)).text()); };
  service.keepNoRequests();
  service.on("GET /v1/envelopes", answer({{"data", json::Array(20, envelope)}}));
  service.on("POST /cli/tokens",
             answer({{"token", "t"}, {"account_id", "a"}, {"api_base", service.url()}}));
  service.on("GET /internal/v1/api-keys", ok(R"({"data":[{"id":"k"}]})"));
  service.on("GET /internal/v1/api-keys/k/secret", answer({{"key", key}}));
  service.on("POST /internal/v1/cli-listeners",
             answer({{"endpoint", json::Object{{"id", listenerId}}},
                     {"signing_secret", "whsec_" + key},
                     {"lease", "l"}}));
  service.on("GET /internal/v1/webhook-endpoints/" + listenerId + "/secret",
             answer({{"signing_secret", "whsec_" + key}}));
  service.on("POST " + listenerPath + "/start", ok());
  service.on("POST " + listenerPath + "/stop", ok());

  setenv("QUORVEX_KEY", key.c_str(), 1);
  setenv("QUORVEX_API_BASE", service.url().c_str(), 1);
  const SignIn signIn{.controlBase = service.url(), .refreshToken = "r"};
  require(fileStore(getEnvironmentVariable)->save({}, signIn).has_value(), "sign in");
}

void oneRequest(const StandIn& service) {
  // The Subject is destroyed at once, and its destructor reads the output to the end and waits for
  // the exit, so a round times the program from start to finish.
  const auto whole = [](const Strings& words) { return [words] { Subject{words}; }; };
  const auto curl = [&](const std::string& base) {
    return whole({"curl", "-fsH", "X-API-Key: " + key, base + "/v1/envelopes"});
  };
  const auto ours = whole({program, "envelopes", "list", "--json"});
  report("envelopes list --json, beside curl", race(200, ours, curl(service.url())), 1.2);
  report("envelopes list --json, beside gh api",
         race(100, ours, whole({"gh", "api", service.url() + "/v1/envelopes"})), 0.3);

  const test::TlsFront front(".", service.port());
  const std::string secure = format("https://localhost:{}", front.port());
  // Our program takes the address from the environment, curl from its arguments. The plain address
  // is put back below for the measurements that follow.
  setenv("QUORVEX_API_BASE", secure.c_str(), 1);
  report("envelopes list --json over HTTPS, beside curl", race(200, ours, curl(secure)), 0.75);
  setenv("QUORVEX_API_BASE", service.url().c_str(), 1);
}

void serverStart(std::string_view name, const Strings& words) {
  const std::string initialize =
      rpc("initialize", R"({"protocolVersion":"2025-06-18","capabilities":{},)"
                        R"("clientInfo":{"name":"bench","version":"1"}})");
  // They stay running until the race is over, so that only their start is timed.
  std::vector<std::unique_ptr<Subject>> started;
  const auto start = [&](const Strings& server) {
    return [&] {
      started.push_back(std::make_unique<Subject>(server));
      require(started.back()->exchange(initialize).contains("serverInfo"), "initialize");
    };
  };
  report(format("{}, start, beside the Node SDK", name), race(15, start(words), start(peerServer)),
         1.0 / 8);
  // The first round started ours and then the peer, so these are one server of each kind, both
  // with a single request answered. VmHWM is the peak, not the present size.
  report(format("{}, memory, beside the Node SDK", name),
         {started[0]->memory("VmHWM"), started[1]->memory("VmHWM")}, 1.0 / 3, "MiB");
}

// With as much to load as the description and the pages of a full service would be.
Strings largeToolserver() {
  const std::string heading = "\n  schemas:\n";
  std::string description = readFile(SOURCE_DIR "/assets/public.yaml").value();
  for (int n = 0; n < 300; ++n) {
    std::string schema = format("    Large.Schema{}:\n      type: object\n      properties:\n", n);
    // The letters around the prose keep spaces off its ends, and its newlines become spaces, so
    // that each description stays a plain value on one YAML line.
    for (int property = 0; property < 4; ++property)
      schema += format("        member{}:\n          type: string\n          description: a{}z\n",
                       property, replaceAll(prose(50), "\n", " "));
    // Each schema goes right after the heading, ahead of those inserted before it, so the
    // description must contain that heading exactly. At four members each, the 300 schemas add
    // 1,200 descriptions.
    description.insert(description.find(heading) + heading.size(), schema);
  }
  json::Array pages;
  for (int n = 0; n < 112; ++n)
    pages.push_back(json::Object{
        {"slug", format("large/{}", n)}, {"title", "Page"}, {"markdown", prose(2250)}});
  const std::string packed = json::Value(pages).text();
  std::cout << format("(large: a description of {} KiB and pages of {} KiB)\n",
                      description.size() >> 10, packed.size() >> 10);
  writeFile("large.yaml", description);
  writeFile("large.json", packed);
  return {BINARY_DIR "/bench/large_toolserver", "large.yaml", "large.json"};
}

void serverCalls() {
  Subject server(toolserver);
  Subject echo({"cat"});
  const std::string ping = rpc("ping");
  report("ping, beside cat",
         race(20000, [&] { server.exchange(ping); }, [&] { echo.exchange(ping); }), 1.5);

  const Strings calls{
      rpc("tools/call", R"({"name":"list_envelopes"})"),
      rpc("tools/call", R"({"name":"search_documentation","arguments":{"query":"webhook"}})")};
  // The two calls alternate, and the counts add up in one process: 1,000 and then 99,000 make
  // 100,000. The early figure must be taken first, because VmRSS is the size at the moment of
  // reading.
  const auto memoryAfter = [&](std::size_t count) {
    for (std::size_t n = 0; n < count; ++n)
      require(!server.exchange(calls[n % 2]).contains("isError"), "call a tool");
    return server.memory("VmRSS");
  };
  const double early = memoryAfter(1000);
  report("tool server, memory after 100,000 calls and 1,000", {memoryAfter(99'000), early}, 1.05,
         "MiB");
}

void delivery(StandIn& service) {
  StandIn handler;
  handler.keepNoRequests();
  handler.on("POST /", ok());
  std::promise<std::shared_ptr<test::Socket>> opened;
  service.on("GET " + listenerPath + "/tunnel",
             {.onSocket = [&](const auto& socket) { opened.set_value(socket); }});
  // Into a file, where its lines wait for no reader.
  const Subject listener({"sh", "-c", R"(exec "$@" >lines)", "-", program, "listen", "--json",
                          "--forward-to", handler.url()});
  const auto tunnel = opened.get_future().get();

  const std::string body = prose(1000);
  const std::string frame =
      json::Value(json::Object{{"type", "delivery"}, {"id", "d"}, {"body", toBase64(body)}}).text();
  HttpClient http({});
  const auto tunnelled = [&] {
    tunnel->send(frame);
    require(tunnel->receive().value_or("").contains("status_code"), "deliver");
  };
  const auto direct = [&] {
    require(http.send({}, {.method = "POST", .url = handler.url(), .body = body}).has_value(),
            "post");
  };
  report("one delivery, beside a direct POST", race(2000, tunnelled, direct), 3);
  // The shell gave its process over to the program through exec, so the signal reaches the program
  // itself. The destructor then waits for it to exit with 0, while `handler` still exists.
  listener.interrupt();
}

// After `delivery`, whose listener gives `run` a second secret to look for.
void masking() {
  constexpr std::size_t size = 250'000'000;
  const std::string megabyte = prose(1'000'000 - key.size()) + key;
  for (std::size_t written = 0; written < size; written += megabyte.size())
    writeFile("output", megabyte);
  // The one percent leaves room for masked text that is shorter than the original, while lost
  // output is still caught: more than 247,500,000 bytes must arrive.
  const auto through = [](const Strings& words) {
    return [words] { require(Subject(words).read() > size * 99 / 100, "pass the output on"); };
  };
  report("250 MB through run, beside cat | cat",
         race(11, through({program, "run", "--", "cat", "output"}),
              through({"sh", "-c", "cat output | cat"})),
         2);

  // The last cat waits on the open input, so `run` is still alive when its peak is read from
  // /proc; leaving the scope closes that input and lets it end. Neither the prose nor the key
  // contains END, so the marker cannot match early.
  const auto memoryAfter = [](std::string_view bytes) {
    Subject run(
        {program, "run", "--", "sh", "-c", format("head -c {} output; echo END; cat", bytes)});
    run.read("END");
    return run.memory("VmHWM");
  };
  report("run, memory after 250 MB and 1 MB", {memoryAfter("250MB"), memoryAfter("1MB")}, 1.05,
         "MiB");
}

} // namespace
} // namespace quorvex::bench

int main() {
  using namespace quorvex::bench;
  StandIn service;
  serveAccount(service);
  std::cout << quorvex::format("{:<52} {:>9} {:>9} {:>11} {:>7}\n", "medians", "ours", "other",
                               "ratio", "at most");
  oneRequest(service);
  serverStart("tool server", toolserver);
  serverStart("large tool server", largeToolserver());
  serverCalls();
  delivery(service);
  masking();
}
