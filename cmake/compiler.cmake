# Language, warnings and code generation, for every target.

set(CMAKE_CXX_STANDARD 23)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

find_program(CCACHE ccache)
if(CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER "${CCACHE}")
endif()

add_compile_options(
  -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wnon-virtual-dtor -Werror
  # Designated initialisers leave members out on purpose.
  -Wno-missing-field-initializers
  # GCC 12 raises these two falsely inside the standard library.
  -Wno-restrict -Wno-maybe-uninitialized
  -ffunction-sections -fdata-sections)
add_compile_definitions(_GLIBCXX_ASSERTIONS)
add_link_options(-Wl,--gc-sections)

if(QUORVEX_SANITIZERS)
  add_compile_options(-fsanitize=${QUORVEX_SANITIZERS} -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  # ThreadSanitizer does not model the fences of Boost.Asio, which only the stand-in uses.
  add_compile_options(-Wno-tsan)
  add_link_options(-fsanitize=${QUORVEX_SANITIZERS})
elseif(WIN32)
  # Each program is a single file, with as much stack as it has on Linux.
  add_link_options(-static -Wl,--stack,8388608)
  add_compile_definitions(WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0A00)
  # Without futexes, GCC 12's own semaphore can miss its release, and ~stop_callback then hangs.
  add_compile_definitions(_GLIBCXX_USE_POSIX_SEMAPHORE=1)
else()
  # Start-up time is mostly the loading of shared libraries.
  add_link_options(-static-libstdc++ -static-libgcc)
  # The programs hold live keys and parse what comes from the network. Fortifying needs the
  # optimiser, and some compilers have a level of their own.
  add_compile_options(-fstack-protector-strong
                      "$<$<CONFIG:Release>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=3>")
  add_link_options(-Wl,-z,relro,-z,now)
endif()
