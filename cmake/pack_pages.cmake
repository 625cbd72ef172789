# Writes the Markdown pages below DIRECTORY to OUTPUT, as one JSON array of {slug, title, markdown}.
# A page's text is only ever expanded inside quotes, where semicolons and brackets mean nothing.

cmake_minimum_required(VERSION 3.25)

function(json_string result text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE "\n" "\\n" text "${text}")
  string(REPLACE "\t" "\\t" text "${text}")
  set(${result} "\"${text}\"" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE "${DIRECTORY}" "${DIRECTORY}/*.md")
set(pages "")
set(separator "")
foreach(file IN LISTS files)
  file(READ "${DIRECTORY}/${file}" page)
  if(NOT page MATCHES "^---\ntitle: ([^\n]+)\n---\n+(.*)$")
    message(FATAL_ERROR "${DIRECTORY}/${file} must begin with the lines ---, title: ... and ---")
  endif()
  json_string(title "${CMAKE_MATCH_1}")
  json_string(markdown "${CMAKE_MATCH_2}")
  cmake_path(REMOVE_EXTENSION file LAST_ONLY)
  json_string(slug "${file}")
  string(APPEND pages "${separator}{\"slug\":${slug},\"title\":${title},\"markdown\":${markdown}}")
  set(separator ",\n")
endforeach()
file(WRITE "${OUTPUT}" "[${pages}]\n")
