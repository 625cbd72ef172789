// Presses Ctrl+C on a listener whose answers are backed up behind a TLS peer that does not read.
// The peer runs beside the program, so the same test serves OpenSSL and, under Wine, Schannel.
// Usage: node slow_peer_test.js [<emulator>] <quorvex>
const assert = require("node:assert/strict");
const { execFileSync, spawn } = require("node:child_process");
const { createHash } = require("node:crypto");
const { once } = require("node:events");
const fs = require("node:fs");
const http = require("node:http");
const https = require("node:https");
const { tmpdir } = require("node:os");
const { createInterface } = require("node:readline");
const { setTimeout: sleep } = require("node:timers/promises");

const [program, ...programArguments] = process.argv.slice(2);
// An answer repeats its delivery's ID, so together they are more than the sockets' buffers hold.
const ids = Array.from({ length: 100 }, (_, n) => String(n).padEnd(120_000, "."));

const work = fs.mkdtempSync(`${tmpdir()}/quorvex-test-`);
process.chdir(work);
process.on("exit", () => fs.rmSync(work, { recursive: true }));
// A program that ends where the test waits for something else leaves it nothing to wait for.
process.on("beforeExit", () => assert.fail("the test ended before its last step"));

async function start(server) {
  await once(server.listen(0, "127.0.0.1").unref(), "listening");
  return server.address().port;
}

function certificate() {
  const options =
    "req -x509 -newkey rsa:2048 -noenc -days 1 -keyout key.pem -out cert.pem " +
    "-subj /CN=localhost -addext subjectAltName=DNS:localhost";
  execFileSync("openssl", options.split(" "), { stdio: "ignore" });
  return { key: fs.readFileSync("key.pem"), cert: fs.readFileSync("cert.pem") };
}

async function acceptTunnel(service) {
  const [request, socket] = await once(service, "upgrade");
  const accept = createHash("sha1")
    .update(`${request.headers["sec-websocket-key"]}258EAFA5-E914-47DA-95CA-C5AB0DC85B11`)
    .digest("base64");
  socket.on("error", () => {});
  socket.write("HTTP/1.1 101 Switching\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n");
  socket.write(`Sec-WebSocket-Accept: ${accept}\r\n\r\n`);
  return socket;
}

// These two know only the frames of this test: whole text messages of 64 KiB or more.
function frameOf(message) {
  const payload = Buffer.from(JSON.stringify(message));
  const head = Buffer.of(0x81, 127, ...Buffer.alloc(8));
  head.writeBigUInt64BE(BigInt(payload.length), 2);
  return Buffer.concat([head, payload]);
}

function* messagesIn(bytes) {
  for (let end; bytes.length >= 14; bytes = bytes.subarray(end)) {
    end = 14 + Number(bytes.readBigUInt64BE(2));
    if (end <= bytes.length) yield JSON.parse(bytes.subarray(14, end).map((b, i) => b ^ bytes[10 + (i % 4)]));
  }
}

async function main() {
  // One answer serves every request of the sign-in and of the listener, and every delivery.
  const answer = (request, response) =>
    request.resume().on("end", () =>
      response.end(JSON.stringify({
        device_code: "d", user_code: "u", verification_uri: base, refresh_token: "r",
        account_id: "a", token: "t", api_base: base,
        endpoint: { id: "cli_0000000000000000000001" }, signing_secret: "whsec_1", lease: "l",
      })));
  const service = https.createServer(certificate(), answer);
  const base = `https://localhost:${await start(service)}`;
  const handler = `http://127.0.0.1:${await start(http.createServer(answer))}`;

  // A program that hangs is killed after two minutes, several times what a sanitized build takes on
  // a busy machine, and 20 seconds after Ctrl+C, twice the time that it gives a peer to read.
  function quorvex(...words) {
    const env = { ...process.env, APPDATA: work, QUORVEX_CONTROL_BASE: base, SSL_CERT_FILE: "cert.pem" };
    const child = spawn(program, [...programArguments, ...words, "--credential-store", "file", "--json"],
      { env, stdio: ["ignore", "pipe", "inherit"], timeout: 120_000, killSignal: "SIGKILL" });
    // One left running when an assertion ends this test would hold the test's output open.
    const orphan = () => child.kill("SIGKILL");
    process.on("exit", orphan);
    return { child, exit: once(child, "exit").finally(() => process.off("exit", orphan)) };
  }

  async function interruptWhileBackedUp() {
    const { child, exit } = quorvex("listen", "--forward-to", handler);
    const tunnel = await acceptTunnel(service);
    for (const id of ids) tunnel.write(frameOf({ type: "delivery", id }));
    let forwarded = 0;
    for await (const line of createInterface(child.stdout))
      if (line.includes("webhook_forwarded") && ++forwarded === ids.length) break;
    assert.equal(forwarded, ids.length, "a full socket must not hold up the deliveries");
    child.kill("SIGINT");
    setTimeout(() => child.kill("SIGKILL"), 20_000).unref();
    return { tunnel, exit };
  }

  // Wine takes APPDATA from its prefix, where an earlier run has left its sign-in.
  assert(programArguments.length === 0 || process.env.WINEPREFIX, "Wine needs a prefix of its own");
  await quorvex("logout").exit;

  const slow = await interruptWhileBackedUp();
  await sleep(2000);
  const chunks = [];
  await new Promise((ended) => slow.tunnel.on("data", (c) => chunks.push(c)).on("end", ended).on("close", ended));
  const answered = new Set([...messagesIn(Buffer.concat(chunks))].map(({ id }) => id));
  assert.equal(ids.filter((id) => answered.has(id)).length, ids.length, "a slow peer gets every answer");
  assert.deepEqual(await slow.exit, [0, null]);

  const deaf = await interruptWhileBackedUp();
  assert.deepEqual(await deaf.exit, [0, null]);
  process.exit();
}

main();
