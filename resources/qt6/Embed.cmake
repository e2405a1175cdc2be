# Qt keeps embedded resources in its resource system, under ":/NAME". MAINICON
# is the drawn icons and the sizes the window offers, each scaled up from one
# of them as it is sent (tools/iconsizes). They are stored uncompressed, so
# the program reads them in place, in its own image, with no copy and no
# decompressor.
set_source_files_properties(${ZORVANTA_LAYOUT} PROPERTIES GENERATED TRUE)

function(zorvanta_embed_resources target)
  add_dependencies(${target} zorvanta_layout zorvanta_icons)
  set_source_files_properties(${ZORVANTA_LAYOUT} TARGET_DIRECTORY ${target}
    PROPERTIES GENERATED TRUE QT_RESOURCE_ALIAS TZORVANTAWINDOW)
  set_source_files_properties(${ZORVANTA_WINDOW_ICON} TARGET_DIRECTORY ${target}
    PROPERTIES GENERATED TRUE QT_RESOURCE_ALIAS MAINICON)
  qt_add_resources(${target} "zorvanta_layout_resources" PREFIX "/" OPTIONS --no-compress FILES ${ZORVANTA_LAYOUT} ${ZORVANTA_WINDOW_ICON})
endfunction()
