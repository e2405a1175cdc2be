# The web program keeps its embedded data in a table of byte arrays compiled
# into it: the layout as TZORVANTAWINDOW and the icon MAINICON. Its build ends
# with the site: the page, the program's .js and .wasm (and the .wasm as a
# script, for the page opened from a file), and the icon as the page's
# favicon, in site/ of the build folder.
set(ZORVANTA_EMBEDDED ${CMAKE_BINARY_DIR}/resources/web/EmbeddedResources.cpp)
set(ZORVANTA_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedFiles.cmake)
set(ZORVANTA_WASM_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/WasmScript.cmake)
set(ZORVANTA_SITE ${CMAKE_BINARY_DIR}/site)

function(zorvanta_embed_resources target)
  add_dependencies(${target} zorvanta_layout)
  # Here, in the target's folder: a generated source belongs to the folder that makes it.
  add_custom_command(
    OUTPUT ${ZORVANTA_EMBEDDED}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${ZORVANTA_EMBEDDED}
            "-DRESOURCES=TZORVANTAWINDOW=${ZORVANTA_LAYOUT}\;MAINICON=${ZORVANTA_ICON}"
          -P ${ZORVANTA_EMBED_SCRIPT}
    DEPENDS ${ZORVANTA_LAYOUT} ${ZORVANTA_ICON} ${ZORVANTA_EMBED_SCRIPT}
    COMMENT "Embedding the layout and the icon")
  target_sources(${target} PRIVATE ${ZORVANTA_EMBEDDED})
  set_source_files_properties(${ZORVANTA_EMBEDDED} TARGET_DIRECTORY ${target} PROPERTIES GENERATED TRUE)
  # The WebAssembly again as a script, for the page opened from a file (site/page.js).
  set(wasm $<TARGET_FILE_DIR:${target}>/$<TARGET_FILE_BASE_NAME:${target}>.wasm)
  set(wasm_script ${ZORVANTA_SITE}/$<TARGET_FILE_BASE_NAME:${target}>.wasm.js)
  # Copied on every build: the page's files change without the program relinking.
  add_custom_target(zorvanta_site ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZORVANTA_SITE}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${target}> ${wasm} ${ZORVANTA_WEB_PAGE}
            ${ZORVANTA_SITE}/
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${ZORVANTA_ICON} ${ZORVANTA_SITE}/favicon.ico
    COMMAND ${CMAKE_COMMAND} -DINPUT=${wasm} -DOUTPUT=${wasm_script} -P ${ZORVANTA_WASM_SCRIPT}
    DEPENDS ${target}
    COMMENT "Assembling the site in ${ZORVANTA_SITE}")
endfunction()
