# Writes the C++ source OUTPUT, in which FUNCTION gives the text of the file INPUT. Where that text
# names a default address of the service, it gets the one that the build was configured with.

file(READ "${INPUT}" text)
string(REGEX REPLACE "/+$" "" API_BASE "${API_BASE}")
string(REPLACE "https://api.quorvex.example" "${API_BASE}" text "${text}")
string(REPLACE "https://mcp.quorvex.example/mcp" "${MCP_URL}" text "${text}")
string(HEX "${text}" bytes)
string(REGEX REPLACE "(..)" "\\\\x\\1" bytes "${bytes}")
string(REGEX MATCH "^(.*)::([^:]*)$" whole "${FUNCTION}")
file(WRITE "${OUTPUT}" "#include <string_view>

namespace ${CMAKE_MATCH_1} {

std::string_view ${CMAKE_MATCH_2}() {
  using namespace std::string_view_literals;
#pragma GCC diagnostic ignored \"-Woverlength-strings\"
  return \"${bytes}\"sv;
}

}
")
