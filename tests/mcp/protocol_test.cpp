/*
 * Feeds JSON-RPC text to the MCP server and compares the exact text that comes back. Most tests
 * pass a message through handle, ask or call; those about line length, interrupts and failed
 * writes run the whole stdio loop over in-memory streams. The tests read the requests that reached
 * the service with sent, which also clears the record.
 */
#include "mcp/harness.h"
#include "mcp/transport.h"

namespace quorvex::test {
namespace {

const std::string ping = R"({"jsonrpc":"2.0","id":7,"method":"ping"})";
const std::string pong = R"({"jsonrpc":"2.0","id":7,"result":{}})";

// The id goes in as raw JSON, so null and 3 are passed as they should appear, and the message is
// not escaped. Doubled braces are how format writes a single one.
std::string refusal(std::string_view id, int code, std::string_view message) {
  return format(R"({{"jsonrpc":"2.0","id":{},"error":{{"code":{},"message":"{}"}}}})", id, code,
                message);
}

class Protocol : public ToolServer {
protected:
  // All output, and then the error that ended the loop.
  std::string serve(std::string text) {
    StringReader input(std::move(text));
    StringWriter output;
    const auto outcome = mcp::serveStdio(ctx, server, session, input, output);
    // Nothing separates the output from the error, so a clean end yields the output alone.
    return output.text() + (outcome ? "" : outcome.error().text);
  }
};

TEST_F(Protocol, AnswersEachKindOfMessage) {
  const std::string notification = R"({"jsonrpc":"2.0","method":"notifications/initialized"})";
  const std::string parseError = refusal("null", -32700, "parse error");
  // An object whose id is absent or null gets no answer, which shows here as "none". Member names
  // match in any case, while an id comes back with its member order and its 1.0 kept. An unclosed
  // bracket at the start makes a bad batch, not a parse error. The million brackets nest 500,000
  // deep and must be refused without exhausting the stack.
  const std::pair<std::string, std::string> cases[] = {
      {"\u00a0" + ping + " \r", pong},
      {R"({"JSONRPC":"2.0","ID":{"b": 1.0, "a":"<"},"Method":"ping"})",
       R"({"jsonrpc":"2.0","id":{"b":1.0,"a":"\u003c"},"result":{}})"},
      {R"({"jsonrpc":"2.0","id":7,"method":"notifications/x"})", pong},
      {notification, "none"},
      {R"({"jsonrpc":"2.0","id":null,"method":"ping"})", "none"},
      {R"({"jsonrpc":"2.0","id":null,"result":{}})", "none"},
      {R"({"method":"ping"})", "none"},
      {R"({"id":3,"method":"ping"})", refusal("3", -32600, "jsonrpc must be 2.0")},
      {R"({"jsonrpc":"2.0","id":3,"method":"notifications/"})",
       refusal("3", -32601, "method not found: notifications/")},
      {"null", refusal("null", -32600, "missing method")},
      {"5", parseError},
      {ping + "x", parseError},
      {R"({"jsonrpc":2,"id":3,"method":"ping"})", parseError},
      {R"({"params":)" + std::string(500'000, '[') + std::string(500'000, ']') + "}", parseError},
      {"[]", refusal("null", -32600, "invalid batch")},
      {"[" + ping, refusal("null", -32600, "invalid batch")},
      {"[" + notification + "]", "none"},
      {format("[{},{},[]]", ping, notification), format("[{},{}]", pong, parseError)},
  };
  for (const auto& [line, answer] : cases)
    EXPECT_EQ(handle(line), answer) << line.substr(0, 100);
}

TEST_F(Protocol, RefusesBadParams) {
  // Null params count as none given, so that call gets as far as looking up a tool with an empty
  // name.
  const std::array<std::string_view, 3> cases[] = {
      {"initialize", R"({"protocolVersion":1})", "invalid initialize params"},
      {"tools/call", "[]", "invalid tools/call params"},
      {"tools/call", "null", "unknown tool: "},
      {"resources/read", R"({"uri":5})", "uri is required"},
  };
  for (const auto& [method, params, message] : cases)
    EXPECT_EQ(ask(method, params), format(R"({{"code":-32602,"message":"{}"}})", message));
}

TEST_F(Protocol, RunsANotificationButNotAMessageOfAnotherVersion) {
  // Neither line has an id, so neither is answered, and only the request sent tells which one ran.
  // The second does, although no newline ends it.
  const std::string rest = R"("method":"tools/call","params":{"name":"list_templates"}})";
  EXPECT_EQ(serve("{" + rest + "\n{\"jsonrpc\":\"2.0\"," + rest), "");
  EXPECT_EQ(sent(), "GET /v1/templates?limit=10");
}

TEST_F(Protocol, AgreesOnAVersionAndNotesTheClient) {
  EXPECT_THAT(ask("initialize", R"({"protocolVersion":"2025-03-26"})"),
              HasSubstr(R"("protocolVersion":"2025-03-26")"));
  EXPECT_THAT(ask("initialize", R"({"protocolVersion":"1999"})"),
              HasSubstr(R"("protocolVersion":"2025-11-25")"));

  keyring.secret.reset();
  // 99 letters and the two bytes of é make 101, one more than is kept. The cut splits the é, whose
  // remaining half shows as the replacement character.
  const std::string kept(99, 'a');
  handle(format(R"({{"method":"initialize","params":{{"clientInfo":{{"name":"{}é"}}}}}})", kept));
  // Neither an initialize in a batch nor one with an empty name may replace the client noted
  // above.
  handle(R"([{"jsonrpc":"2.0","method":"initialize","params":{"clientInfo":{"name":"batch"}}}])");
  ask("initialize", R"({"clientInfo":{"name":""}})");
  EXPECT_THAT(call("whoami"), HasSubstr(format(R"({{"client":"{}\ufffd"}})", kept)));
}

TEST_F(Protocol, ReadsLinesOfUpToTwoMebibytes) {
  std::string longest = ping;
  // With its newline this line is exactly 2 MiB. In the second run one more space makes it too
  // long, and the ping after it goes unanswered.
  longest.resize((2 << 20) - 1, ' ');
  EXPECT_EQ(serve(format("{0}\r\n \n{1}\n{0}", ping, longest)), format("{0}\n{0}\n{0}\n", pong));
  EXPECT_EQ(serve(format("{0}\n{1} \n{0}\n", ping, longest)), pong + "\nmcp: read: line too long");
}

TEST_F(Protocol, AnInterruptFailsTheRunningCallAndEndsTheLoopAtTheNextLine) {
  ctx = cancelledAt(service, "GET /v1/templates");
  EXPECT_THAT(
      serve(R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"list_templates"}})"
            "\n" +
            ping),
      EndsWith("\"the request was canceled or timed out\"}}}}\ncontext canceled"));
  // At the end of the input even a canceled context is no error.
  EXPECT_EQ(serve(""), "");
}

TEST_F(Protocol, AFailedWriteEndsTheLoop) {
  struct : Writer {
    Expected<> write(std::string_view /*bytes*/) override { return fail(Error{"broken pipe"}); }
  } output;
  StringReader input(ping);
  EXPECT_EQ(mcp::serveStdio(ctx, server, session, input, output).error().text,
            "mcp: write: broken pipe");
}

TEST_F(Protocol, ListsEnvelopesAsResources) {
  // Only the first entry is an object with a string id, so it alone becomes a resource. The next
  // cursor is decoded from the link: c%2B2 gives c+2.
  service.inTurn("GET /v1/envelopes", {ok(R"({"data":[{"id":"a","status":"failed"},{"id":5},7],)"
                                          R"("links":{"next":"/v1/envelopes?cursor=c%2B2"}})"),
                                       problem(500, "down")});
  EXPECT_EQ(
      ask("resources/list", R"({"cursor":"c 1"})"),
      R"({"nextCursor":"c+2","resources":[{"description":"Envelope, failed",)"
      R"("mimeType":"application/json","name":"a","title":"","uri":"quorvex://envelope/a"}]})");
  // When the service fails, the list is empty instead of an error.
  EXPECT_EQ(ask("resources/list", "5"), R"({"resources":[]})");
  EXPECT_EQ(sent(), "GET /v1/envelopes?cursor=c+1&limit=10 | GET /v1/envelopes?limit=10");
}

TEST_F(Protocol, ReadsAnEnvelopeAsItCame) {
  service.inTurn("GET /v1/envelopes/" + envelopeId,
                 {ok("{ \"b\": 1.0 }"), problem(404, "gone"), problem(403, "forbidden"), dropped});
  const std::string uri = R"("uri":"quorvex://envelope/0A1B2C3D-0000-4000-8000-00000000ABCD")";
  const auto read = [&] { return ask("resources/read", "{" + uri + "}"); };
  EXPECT_EQ(read(), R"({"contents":[{"mimeType":"application/json","text":"{ \"b\": 1.0 }",)" +
                        uri + "}]}");
  EXPECT_EQ(read(), R"({"code":-32002,"message":"resource not found","data":{)" + uri + "}}");
  EXPECT_EQ(read(), R"({"code":-32603,"message":"forbidden",)"
                    R"("data":{"code":"forbidden","status":403,"detail":"Refused"}})");
  EXPECT_EQ(read(), R"({"code":-32603,"message":"Quorvex could not be reached; try again"})");
  // Clears the record, so that the last check sees just the request that a path with dots would
  // cause.
  sent();
  EXPECT_THAT(ask("resources/read", R"({"uri":"quorvex://envelope/../templates"})"),
              HasSubstr("-32002"));
  EXPECT_EQ(sent(), "");
}

} // namespace
} // namespace quorvex::test
