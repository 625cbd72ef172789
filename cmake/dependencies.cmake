# The third-party libraries, each as a target deps::<name>.

find_package(Threads REQUIRED)

# quorvex_dependency(<name> HEADER <file> [LIBRARY <file or name>] [DEFINITIONS ...])
function(quorvex_dependency name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "HEADER;LIBRARY" "DEFINITIONS")
  add_library(deps::${name} INTERFACE IMPORTED GLOBAL)
  find_path(${name}_INCLUDE_DIR ${arg_HEADER} REQUIRED)
  target_include_directories(deps::${name} INTERFACE "${${name}_INCLUDE_DIR}")
  target_compile_definitions(deps::${name} INTERFACE ${arg_DEFINITIONS})
  if(arg_LIBRARY)
    find_library(${name}_LIBRARY ${arg_LIBRARY} REQUIRED)
    target_link_libraries(deps::${name} INTERFACE "${${name}_LIBRARY}")
  endif()
endfunction()

if(WIN32)
  set(CMAKE_FIND_LIBRARY_SUFFIXES .a) # never the import library of a DLL
endif()

# What is small is linked statically, for a quick start; what speaks TLS stays the system's.
quorvex_dependency(boost HEADER boost/url.hpp)
quorvex_dependency(fmt HEADER fmt/core.h DEFINITIONS FMT_HEADER_ONLY)
quorvex_dependency(re2 HEADER re2/re2.h LIBRARY libre2.a)
quorvex_dependency(utf8proc HEADER utf8proc.h LIBRARY libutf8proc.a DEFINITIONS UTF8PROC_STATIC)
quorvex_dependency(yaml HEADER yaml.h LIBRARY libyaml.a DEFINITIONS YAML_DECLARE_STATIC)
quorvex_dependency(zlib HEADER zlib.h LIBRARY z DEFINITIONS ZLIB_CONST)
quorvex_dependency(wslay HEADER wslay/wslay.h LIBRARY wslay)

if(WIN32)
  # Here libcurl is static too, so what it needs must be named.
  quorvex_dependency(curl HEADER curl/curl.h LIBRARY curl DEFINITIONS CURL_STATICLIB)
  target_link_libraries(deps::curl INTERFACE deps::zlib bcrypt crypt32 ws2_32)
  target_link_libraries(deps::wslay INTERFACE ws2_32)
else()
  quorvex_dependency(crypto HEADER openssl/sha.h LIBRARY crypto)

  # libcurl and libsecret are loaded at run time, so only their headers are needed.
  quorvex_dependency(curl HEADER curl/curl.h)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(secret REQUIRED libsecret-1)
  add_library(deps::secret_headers INTERFACE IMPORTED)
  target_include_directories(deps::secret_headers INTERFACE ${secret_INCLUDE_DIRS})
endif()

if(BUILD_TESTING)
  find_package(GTest REQUIRED)
  quorvex_dependency(json HEADER nlohmann/json.hpp)
endif()
