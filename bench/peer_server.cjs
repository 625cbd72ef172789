// The tool server's peer: 29 tools on the official MCP SDK.
const { McpServer } = require("@modelcontextprotocol/sdk/server/mcp.js");
const { StdioServerTransport } = require("@modelcontextprotocol/sdk/server/stdio.js");
const { z } = require("zod");

const server = new McpServer({ name: "peer", version: "1.0.0" });
for (let n = 1; n <= 29; n++) {
  const inputSchema = { id: z.string(), mode: z.enum(["test", "live"]).optional() };
  server.registerTool(`tool_${n}`, { description: `Tool ${n}.`, inputSchema }, ({ id }) => ({
    content: [{ type: "text", text: id }],
  }));
}
server.connect(new StdioServerTransport());
