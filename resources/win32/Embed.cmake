# Windows keeps embedded data in the executable's resources: the layout as
# RCDATA TZORVANTAWINDOW, the icon MAINICON, the version information and the
# application manifest, from one resource script compiled with windres.
enable_language(RC)

# The icon at every size Windows shows it, made from the drawn icons by the
# native iconsizes (from the build that made formconv). MAINICON.ico's own
# 16-colour image stays in it as it is.
find_program(ZORVANTA_ICONSIZES zorvanta-iconsizes PATHS ${ZORVANTA_HOST_TOOLS} REQUIRED NO_DEFAULT_PATH)
set(ZORVANTA_WINDOWS_ICON_SIZES 16 20 24 32 40 48 64 256)
set(ZORVANTA_RC_ICON ${CMAKE_BINARY_DIR}/resources/win32/MAINICON.ico)
list(JOIN ZORVANTA_WINDOWS_ICON_SIZES "," sizes)
add_custom_command(
  OUTPUT ${ZORVANTA_RC_ICON}
  COMMAND ${ZORVANTA_ICONSIZES} --windows ${ZORVANTA_RC_ICON} ${sizes} ${ZORVANTA_ICON} ${ZORVANTA_DRAWN_ICONS}
  DEPENDS ${ZORVANTA_ICONSIZES} ${ZORVANTA_ICON} ${ZORVANTA_DRAWN_ICONS}
  COMMENT "Making the Windows icon at every size")
add_custom_target(zorvanta_windows_icon DEPENDS ${ZORVANTA_RC_ICON})

# The copyright line as the licence states it.
file(STRINGS ${CMAKE_SOURCE_DIR}/LICENSE ZORVANTA_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
set(ZORVANTA_RC_LAYOUT ${ZORVANTA_LAYOUT})
set(ZORVANTA_RC_MANIFEST ${CMAKE_BINARY_DIR}/resources/win32/Zorvanta.manifest)
set(ZORVANTA_RC_SCRIPT ${CMAKE_BINARY_DIR}/resources/win32/Zorvanta.rc)
configure_file(${CMAKE_CURRENT_LIST_DIR}/Zorvanta.manifest.in ${ZORVANTA_RC_MANIFEST} @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/Zorvanta.rc.in ${ZORVANTA_RC_SCRIPT} @ONLY)

function(zorvanta_embed_resources target)
  add_dependencies(${target} zorvanta_layout zorvanta_windows_icon)
  target_sources(${target} PRIVATE ${ZORVANTA_RC_SCRIPT})
  # windres reads the files the script names: recompile when they change.
  set_source_files_properties(${ZORVANTA_RC_SCRIPT} TARGET_DIRECTORY ${target}
    PROPERTIES OBJECT_DEPENDS "${ZORVANTA_LAYOUT};${ZORVANTA_RC_ICON};${ZORVANTA_RC_MANIFEST}")
  set_source_files_properties(${ZORVANTA_LAYOUT} ${ZORVANTA_RC_ICON} TARGET_DIRECTORY ${target}
    PROPERTIES GENERATED TRUE)
endfunction()
