# How a folder of src/ becomes a library, and how files are built into it.

set(QUORVEX_GENERATED_DIR "${PROJECT_BINARY_DIR}/generated")

# quorvex_library(<name> SOURCES ... [PUBLIC ...] [PRIVATE ...]) makes quorvex::<name>.
function(quorvex_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;PUBLIC;PRIVATE")
  add_library(quorvex_${name} STATIC ${arg_SOURCES})
  add_library(quorvex::${name} ALIAS quorvex_${name})
  target_include_directories(quorvex_${name}
    PUBLIC "${PROJECT_SOURCE_DIR}/src" "${QUORVEX_GENERATED_DIR}")
  target_link_libraries(quorvex_${name} PUBLIC ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
endfunction()

# quorvex_embed(<library> <function> <file>) builds the file into quorvex::<library>, as the body
# of `std::string_view <function>()`. The function's name is given with its namespace.
function(quorvex_embed library function file)
  string(MAKE_C_IDENTIFIER "${function}" stem)
  set(source "${QUORVEX_GENERATED_DIR}/embedded/${stem}.cpp")
  set(script "${PROJECT_SOURCE_DIR}/cmake/embed.cmake")
  add_custom_command(OUTPUT "${source}"
    COMMAND "${CMAKE_COMMAND}" "-DFUNCTION=${function}" "-DINPUT=${file}" "-DOUTPUT=${source}"
            "-DAPI_BASE=${QUORVEX_API_BASE}" "-DMCP_URL=${QUORVEX_MCP_URL}" -P "${script}"
    DEPENDS "${file}" "${script}"
    VERBATIM)
  target_sources(quorvex_${library} PRIVATE "${source}")
endfunction()
