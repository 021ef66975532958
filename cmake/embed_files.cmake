# SPDX-License-Identifier: MIT
# cmake -P embed_files.cmake OUTPUT HEADER NAME FILE [NAME FILE]...
#
# Writes the C++ source OUTPUT that includes HEADER, where the names are
# declared, and defines in namespace tfo one
#   constinit const std::string_view NAME
# per FILE, holding the file's bytes less a first line that carries its
# SPDX-License-Identifier. OUTPUT is rewritten only when its bytes change.
math(EXPR last "${CMAKE_ARGC} - 1")
set(first_argument 0)
foreach(i RANGE ${last})
  if(CMAKE_ARGV${i} STREQUAL "-P")
    math(EXPR first_argument "${i} + 2")
    break()
  endif()
endforeach()
math(EXPR pairs "(${CMAKE_ARGC} - ${first_argument}) % 2")
math(EXPR fewest "${first_argument} + 4")
if(first_argument EQUAL 0 OR CMAKE_ARGC LESS fewest OR NOT pairs EQUAL 0)
  message(FATAL_ERROR "usage: cmake -P embed_files.cmake OUTPUT HEADER NAME FILE [NAME FILE]...")
endif()
set(output "${CMAKE_ARGV${first_argument}}")
math(EXPR i "${first_argument} + 1")
set(header "${CMAKE_ARGV${i}}")

set(text "// Generated from ")
set(arrays "")
set(definitions "")
string(REPEAT "'\\\\x..'," 16 sixteen_bytes)
math(EXPR i "${first_argument} + 2")
set(sources "")
while(i LESS CMAKE_ARGC)
  set(name "${CMAKE_ARGV${i}}")
  math(EXPR i "${i} + 1")
  set(file "${CMAKE_ARGV${i}}")
  math(EXPR i "${i} + 1")
  get_filename_component(file_name "${file}" NAME)
  list(APPEND sources "${file_name}")
  # The licence line is the source file's, not part of what it holds.
  file(READ "${file}" plain)
  set(offset 0)
  string(FIND "${plain}" "\n" line_end)
  if(line_end GREATER_EQUAL 0)
    string(SUBSTRING "${plain}" 0 ${line_end} first_line)
    if(first_line MATCHES "SPDX-License-Identifier")
      math(EXPR offset "${line_end} + 1")
    endif()
  endif()
  file(READ "${file}" hex OFFSET ${offset} HEX)
  if(hex STREQUAL "")
    message(FATAL_ERROR "${file}: nothing to embed")
  endif()
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  string(REGEX REPLACE "(${sixteen_bytes})" "\\1\n    " bytes "${bytes}")
  string(APPEND arrays "\nconstexpr char ${name}Bytes[${size}] = {\n    ${bytes}\n};\n")
  string(APPEND definitions
    "constinit const std::string_view ${name}{${name}Bytes, sizeof ${name}Bytes};\n")
endwhile()
list(JOIN sources ", " sources)
string(APPEND text "${sources} by cmake/embed_files.cmake: do not edit.\n"
  "#include \"${header}\"\n\n"
  "namespace tfo {\nnamespace {\n${arrays}\n}  // namespace\n\n${definitions}\n"
  "}  // namespace tfo\n")
file(WRITE "${output}.new" "${text}")
file(COPY_FILE "${output}.new" "${output}" ONLY_IF_DIFFERENT)
file(REMOVE "${output}.new")
