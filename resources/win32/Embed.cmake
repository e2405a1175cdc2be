# Windows keeps embedded data in the executable's resources: the layout as
# RCDATA TZORVANTAWINDOW, the icon MAINICON and the version information, from
# one resource script compiled with windres.
enable_language(RC)

set(ZORVANTA_RC_LAYOUT ${ZORVANTA_LAYOUT})
set(ZORVANTA_RC_ICON ${ZORVANTA_ICON})
set(ZORVANTA_RC_SCRIPT ${CMAKE_BINARY_DIR}/resources/win32/Zorvanta.rc)
configure_file(${CMAKE_CURRENT_LIST_DIR}/Zorvanta.rc.in ${ZORVANTA_RC_SCRIPT} @ONLY)

function(zorvanta_embed_resources target)
  add_dependencies(${target} zorvanta_layout)
  target_sources(${target} PRIVATE ${ZORVANTA_RC_SCRIPT})
  # windres reads the files the script names: recompile when they change.
  set_source_files_properties(${ZORVANTA_RC_SCRIPT} TARGET_DIRECTORY ${target}
    PROPERTIES OBJECT_DEPENDS "${ZORVANTA_LAYOUT};${ZORVANTA_ICON}")
  set_source_files_properties(${ZORVANTA_LAYOUT} TARGET_DIRECTORY ${target} PROPERTIES GENERATED TRUE)
endfunction()
