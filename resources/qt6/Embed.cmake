# Qt keeps embedded resources in its resource system, under ":/NAME".
set_source_files_properties(${ZORVANTA_LAYOUT} PROPERTIES GENERATED TRUE)

function(zorvanta_embed_resources target)
  add_dependencies(${target} zorvanta_layout)
  set_source_files_properties(${ZORVANTA_LAYOUT} TARGET_DIRECTORY ${target}
    PROPERTIES GENERATED TRUE QT_RESOURCE_ALIAS TZORVANTAWINDOW)
  set_source_files_properties(${ZORVANTA_ICON} TARGET_DIRECTORY ${target} PROPERTIES QT_RESOURCE_ALIAS MAINICON)
  qt_add_resources(${target} "zorvanta_layout_resources" PREFIX "/" FILES ${ZORVANTA_LAYOUT} ${ZORVANTA_ICON})
endfunction()
