# The static libraries that scripts/windows-libraries has built, and the headers beside them.

set(CMAKE_FIND_LIBRARY_SUFFIXES .a) # never the import library of a DLL

# quorvex_prebuilt(<name> HEADER <file> [LIBRARY <name>] [NEEDS ...] [DEFINITIONS ...])
function(quorvex_prebuilt name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "HEADER;LIBRARY" "NEEDS;DEFINITIONS")
  find_path(${name}_INCLUDE_DIR ${arg_HEADER} REQUIRED)
  if(arg_LIBRARY)
    find_library(${name}_LIBRARY ${arg_LIBRARY} REQUIRED)
  endif()
  quorvex_dependency(${name} ${${name}_LIBRARY} ${arg_NEEDS})
  target_include_directories(deps::${name} INTERFACE "${${name}_INCLUDE_DIR}")
  target_compile_definitions(deps::${name} INTERFACE ${arg_DEFINITIONS})
endfunction()

quorvex_prebuilt(boost HEADER boost/url.hpp)
quorvex_prebuilt(fmt HEADER fmt/core.h DEFINITIONS FMT_HEADER_ONLY)
quorvex_prebuilt(json HEADER nlohmann/json.hpp)
quorvex_prebuilt(re2 HEADER re2/re2.h LIBRARY re2)
quorvex_prebuilt(utf8proc HEADER utf8proc.h LIBRARY utf8proc DEFINITIONS UTF8PROC_STATIC)
quorvex_prebuilt(yaml HEADER yaml.h LIBRARY yaml DEFINITIONS YAML_DECLARE_STATIC)
quorvex_prebuilt(zlib HEADER zlib.h LIBRARY z)
quorvex_prebuilt(wslay HEADER wslay/wslay.h LIBRARY wslay NEEDS ws2_32)
quorvex_prebuilt(curl HEADER curl/curl.h LIBRARY curl NEEDS deps::zlib bcrypt crypt32 ws2_32
                 DEFINITIONS CURL_STATICLIB)

# Boost 1.81 brings the source of Boost.URL as a header.
file(CONFIGURE OUTPUT boost_url.cpp CONTENT "#include <boost/url/src.hpp>\n")
add_library(boost_url STATIC "${PROJECT_BINARY_DIR}/boost_url.cpp")
target_link_libraries(boost_url PUBLIC deps::boost)
quorvex_dependency(url boost_url)
