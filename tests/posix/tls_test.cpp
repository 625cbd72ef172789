// Needs OpenSSL for the server's side.
#include "net/http_client.h"
#include "posix/program.h"
#include "posix/tls_front.h"
#include "support/listen_fixture.h"

namespace quorvex::test {
namespace {

// Makes an authority, root.pem, and what it issued for the names: cert.pem with key.pem. A
// certificate that is its own authority would be refused by libcurl in another way.
void certify(const TempDir& dir) {
  // The names are put in the request, and copy_extensions carries them into the certificate, which
  // would otherwise have none to match. With -e the shell stops at the first command that fails,
  // so the exit status tells of each.
  const std::string script = R"(
    openssl req -x509 -newkey ed25519 -nodes -subj /CN=root -keyout root-key.pem -out root.pem
    openssl req -newkey ed25519 -nodes -subj /CN=test -keyout key.pem -out cert.csr \
      -addext subjectAltName=DNS:localhost,DNS:api.quorvex.example
    openssl x509 -req -in cert.csr -CA root.pem -CAkey root-key.pem -copy_extensions copy \
      -out cert.pem)";
  EXPECT_EQ(runProcess({}, {.words = {"sh", "-ec", script}, .directory = dir.path()}), 0);
}

class Tls : public Listen {
protected:
  Tls() {
    certify(home);
    // Makes the new authority known to quorvex, as the system's own roots don't include it.
    variables["SSL_CERT_FILE"] = home / "root.pem";
  }
};

TEST_F(Tls, VerifiesTheCertificateAndTheHostName) {
  const TlsFront front(home.path(), service.port());
  service.on("GET /v1/events", ok(R"({"data":[]})"));
  useKey();
  // Changes only the host. Both names reach the same front, but the certificate is issued for
  // localhost and not for 127.0.0.1.
  const auto listAt = [&](std::string_view host) {
    variables["QUORVEX_API_BASE"] = format("https://{}:{}", host, front.port());
    return json("events list").code();
  };
  EXPECT_EQ(listAt("localhost"), "events_listed");
  EXPECT_EQ(listAt("127.0.0.1"), "cli-network-error");
  variables.erase("SSL_CERT_FILE");
  EXPECT_EQ(listAt("localhost"), "cli-network-error");
  // Only the first call got through: the others have to fail in the handshake, before a request is
  // sent.
  EXPECT_THAT(service.requests(), SizeIs(1));
}

// libcurl repeats a request whose stream was refused, also on a new connection.
TEST_F(Tls, WritesAChangeOnceWhenItsStreamIsRefused) {
  const StreamRefuser refuser(home.path());
  HttpClient client(HttpSettings::fromEnvironment(variables.lookup(), std::nullopt));
  const std::string url = format("https://localhost:{}/v1/envelopes", refuser.port());
  // The client runs in this process. The error has to say that the request was sent, so that a
  // caller doesn't take the change for one that never left.
  EXPECT_TRUE(client.send({}, {.method = "POST", .url = url}).error().sent);
  EXPECT_EQ(refuser.requests(), 1);
}

TEST_F(Tls, CarriesTheTunnelThroughAProxy) {
  const TlsFront proxy(home.path(), service.port(), TlsFront::Role::interceptingProxy);
  // Applies to https addresses only, so the plain ones of the test service are still reached
  // directly. The proxy leads every CONNECT to that service, so the example host is never looked
  // up.
  variables["https_proxy"] = format("http://127.0.0.1:{}", proxy.port());
  service.on("POST /control/v1/cli/tokens",
             ok(R"({"token":"t","account_id":"a","api_base":"https://api.quorvex.example"})"));
  service.on("POST /handler", ok());
  startListening("--json --forward-to " + service.url() + "/handler");
  const auto tunnel = nextTunnel();
  // More than one read's worth, so that a part of it waits in the TLS layer and wakes nobody.
  tunnel->send(Json{{"type", "delivery"}, {"id", "1"}, {"body", std::string(263'000, 'A')}}.dump());
  EXPECT_THAT(tunnel->receive().value(), HasSubstr(R"("status_code":200)"));
  EXPECT_EQ(interrupt().code(), "listener_stopped");
  EXPECT_EQ(service.requests(tunnelRoute).at(0).header("Host"), "api.quorvex.example");
}

using SystemRoots = Program;

TEST_F(SystemRoots, AreTakenFromTheDirectoryOrElseFromTheBundle) {
  // Mounts over the system's certificates in a private namespace, which leaves the real ones
  // untouched. Some systems forbid this to ordinary users.
  if (shell("unshare -rm mount -t tmpfs none /etc/ssl/certs").status != 0)
    GTEST_SKIP() << "this system allows no private mounts";
  const TempDir proxyRoots;
  certify(home);
  // Its root.pem lies in the directory where the scripts run, so a bare root.pem below means the
  // stranger's.
  certify(project); // a stranger
  certify(proxyRoots);
  const TlsFront front(home.path(), service.port());
  // The proxies lead to the front, not to the service, so there are two layers of TLS here: the
  // outer one with the proxy's certificate, the inner one with the front's.
  const TlsFront proxy(proxyRoots.path(), front.port(), TlsFront::Role::httpsProxy);
  const TlsFront plainProxy(proxyRoots.path(), front.port(), TlsFront::Role::httpProxy);
  service.on("POST /v1/envelopes/e/cancel", ok());
  useKey();
  // OpenSSL finds a root in a directory by a link named after its hash, which rehash creates.
  const auto inDirectory = [](const std::string& root) {
    return format("cp {} $roots/own.pem; openssl rehash $roots;", root);
  };
  const auto inBundle = [](const std::string& root) {
    return format("cat {} >>$roots/ca-certificates.crt;", root);
  };
  const std::string ours = home / "root.pem";
  const std::string proxys = proxyRoots / "root.pem";
  const std::string proxied = format("export HTTPS_PROXY=https://localhost:{};", proxy.port());
  const std::string plainlyProxied =
      format("export HTTPS_PROXY=http://localhost:{};", plainProxy.port());
  // Each set-up runs in an empty certificate directory. The rows with SSL_CERT_FILE expect a
  // refusal although the right roots are installed, because the file named there takes their
  // place. In the last row but one the proxy's own authority is missing, which is enough to fail.
  const struct {
    std::string setUp, host;
    bool trusted;
  } cases[] = {
      {inDirectory(ours), "localhost", true},
      {inBundle(ours), "localhost", true},
      {"", "localhost", false},
      {inDirectory(ours) + inBundle(ours), "127.0.0.1", false},
      {inDirectory(ours) + inBundle(ours) + "export SSL_CERT_FILE=root.pem;", "localhost", false},
      {plainlyProxied + inBundle(ours), "api.quorvex.example", true},
      // Through an HTTPS proxy, whose authority is another.
      {proxied + inDirectory(proxys) + inBundle(proxys) + inBundle(ours), "api.quorvex.example",
       true},
      {proxied + inBundle(proxys) + inDirectory(ours), "api.quorvex.example", true},
      {proxied + inBundle(ours), "api.quorvex.example", false},
      {proxied + inBundle(ours + " " + proxys) + "export SSL_CERT_FILE=root.pem;",
       "api.quorvex.example", false},
  };
  for (const auto& [setUp, host, trusted] : cases) {
    // The api host is reached only through a proxy, which ignores the name and port it is given.
    // The others connect directly, and need the front's real port.
    variables["QUORVEX_API_BASE"] =
        format("https://{}:{}", host, host.starts_with("api.") ? 443 : front.port());
    const std::size_t before = service.requests().size();
    // The set-up is placed inside single quotes, so it can't contain one. The stranger's root is
    // added in every case, so the bundle is never missing, and a refusal means that the right root
    // was not found.
    const Outcome outcome = shell(format(R"(unshare -rm sh -c '
      roots=/etc/ssl/certs; mount -t tmpfs none $roots
      {} cat root.pem >>$roots/ca-certificates.crt
      quorvex envelopes cancel e --yes')",
                                         setUp));
    EXPECT_EQ(outcome.status == 0, trusted) << setUp << outcome.out;
    // A refused certificate has to stop quorvex before the request goes out, so the count may grow
    // only in the cases that succeed.
    EXPECT_THAT(service.requests(), SizeIs(before + (trusted ? 1 : 0))) << setUp;
  }
}

} // namespace
} // namespace quorvex::test
