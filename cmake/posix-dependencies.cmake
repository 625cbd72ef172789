# The system's libraries, found by their own CMake or pkg-config files. What is small is linked
# statically, for a quick start; what speaks TLS stays the system's.

find_package(PkgConfig REQUIRED)

# quorvex_module(<name> <pkg-config module> SHARED | STATIC | HEADERS)
function(quorvex_module name module use)
  if(use STREQUAL STATIC)
    set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
  endif()
  pkg_check_modules(${name} REQUIRED ${module})
  if(use STREQUAL HEADERS)
    quorvex_dependency(${name})
  else()
    # As a group, because the many archives that a newer RE2 needs come in no usable order.
    list(REMOVE_DUPLICATES ${name}_LINK_LIBRARIES)
    list(JOIN ${name}_LINK_LIBRARIES "," libraries)
    quorvex_dependency(${name} "$<LINK_GROUP:RESCAN,${libraries}>")
  endif()
  target_include_directories(deps::${name} INTERFACE ${${name}_INCLUDE_DIRS})
endfunction()

quorvex_module(re2 re2 STATIC)
quorvex_module(utf8proc libutf8proc STATIC)
quorvex_module(yaml yaml-0.1 STATIC)
quorvex_module(zlib zlib SHARED)
quorvex_module(crypto libcrypto SHARED)
# These two are loaded at run time.
quorvex_module(curl libcurl HEADERS)
quorvex_module(secret libsecret-1 HEADERS)

set(Boost_USE_STATIC_LIBS ON)
find_package(Boost 1.81 CONFIG REQUIRED COMPONENTS url)
quorvex_dependency(boost Boost::headers)
quorvex_dependency(url Boost::url)

find_package(fmt CONFIG REQUIRED)
quorvex_dependency(fmt fmt::fmt-header-only)

find_package(wslay CONFIG REQUIRED)
quorvex_dependency(wslay wslay)

if(BUILD_TESTING)
  quorvex_module(ssl libssl SHARED)
  find_package(nlohmann_json CONFIG REQUIRED)
  quorvex_dependency(json nlohmann_json::nlohmann_json)
endif()
