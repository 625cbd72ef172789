# Writes the C++ source OUTPUT, in which FUNCTION gives the bytes of the file INPUT.

file(READ "${INPUT}" bytes HEX)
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
