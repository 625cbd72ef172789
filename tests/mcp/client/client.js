// Drives the tool server with the official MCP client, against a stand-in for the service.
// Usage: node client.js <the server's command line>
import assert from "node:assert/strict";
import { once } from "node:events";
import { createServer } from "node:http";
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";

const envelope = { id: "0a1b2c3d-0000-4000-8000-00000000abcd", status: "completed", title: "Café" };
const answers = {
  "/v1/envelopes?limit=10": { data: [envelope] },
  [`/v1/envelopes/${envelope.id}`]: envelope,
};
const service = createServer((request, response) => {
  const answer = answers[request.url];
  response.writeHead(answer ? 200 : 404).end(JSON.stringify(answer ?? { code: "not_here" }));
});
await once(service.listen(0, "127.0.0.1"), "listening");

const [command, ...args] = process.argv.slice(2);
const env = {
  ...process.env,
  QUORVEX_KEY: "key_test_usTESTtestTESTtestTESTtestTEST0001",
  QUORVEX_LIVE_KEY: "",
  QUORVEX_API_BASE: `http://127.0.0.1:${service.address().port}`,
};
const client = new Client({ name: "client-test", version: "1.0.0" });
// Anything on the server's output that is no protocol message ends up here.
client.onerror = (error) => assert.fail(error);
await client.connect(new StdioClientTransport({ command, args, env }));
assert.equal(client.getServerVersion().name, "quorvex");

const { tools } = await client.listTools();
assert.equal(tools.length, 29);

const found = await client.callTool({
  name: "get_envelope",
  arguments: { envelope_id: envelope.id },
});
assert.deepEqual(found.structuredContent, envelope);

const refused = await client.callTool({ name: "list_templates" });
assert.equal(refused.isError, true);
assert.equal(refused.structuredContent.error.code, "not_here");

const { resourceTemplates } = await client.listResourceTemplates();
const { resources } = await client.listResources();
assert.equal(resources[0].uri, resourceTemplates[0].uriTemplate.replace(/{.*}/, envelope.id));
const { contents } = await client.readResource({ uri: resources[0].uri });
assert.deepEqual(JSON.parse(contents[0].text), envelope);

await client.close();
service.close();
