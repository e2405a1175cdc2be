# Run by `cmake --install` (see CMakeLists.txt): writes the desktop entry with
# an Exec that names the program as this installation puts it, under the
# prefix given now, quoted and escaped as the Desktop Entry Specification asks.
if(IS_ABSOLUTE "${ZORVANTA_PROGRAM}")
  set(program "${ZORVANTA_PROGRAM}")
else()
  set(program "${CMAKE_INSTALL_PREFIX}/${ZORVANTA_PROGRAM}")
endif()

# A path with a reserved character goes in double quotes, inside which ", `,
# $ and \ take a backslash.
set(ZORVANTA_EXEC "${program}")
if(program MATCHES "[ \t\n\"'\\\\><~|&;$*?#()`]")
  foreach(special "\\" "\"" "`" "$")
    string(REPLACE "${special}" "\\${special}" ZORVANTA_EXEC "${ZORVANTA_EXEC}")
  endforeach()
  set(ZORVANTA_EXEC "\"${ZORVANTA_EXEC}\"")
endif()
# Then the escapes of every string value, and % for a literal percent sign.
string(REPLACE "\\" "\\\\" ZORVANTA_EXEC "${ZORVANTA_EXEC}")
string(REPLACE "%" "%%" ZORVANTA_EXEC "${ZORVANTA_EXEC}")

configure_file("${ZORVANTA_ENTRY_TEMPLATE}" "${ZORVANTA_ENTRY}" @ONLY)
if(IS_ABSOLUTE "${ZORVANTA_APPLICATIONS_DIR}")
  file(INSTALL "${ZORVANTA_ENTRY}" DESTINATION "${ZORVANTA_APPLICATIONS_DIR}")
else()
  file(INSTALL "${ZORVANTA_ENTRY}" DESTINATION "${CMAKE_INSTALL_PREFIX}/${ZORVANTA_APPLICATIONS_DIR}")
endif()
