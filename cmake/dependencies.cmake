# The third-party libraries, each as a target deps::<name>.

find_package(Threads REQUIRED)

# quorvex_dependency(<name> <library or target>...)
function(quorvex_dependency name)
  add_library(deps::${name} INTERFACE IMPORTED GLOBAL)
  target_link_libraries(deps::${name} INTERFACE ${ARGN})
endfunction()

if(WIN32)
  include(cmake/windows-dependencies.cmake)
else()
  include(cmake/posix-dependencies.cmake)
endif()
target_compile_definitions(deps::zlib INTERFACE ZLIB_CONST)

if(BUILD_TESTING)
  find_package(GTest REQUIRED)
endif()
