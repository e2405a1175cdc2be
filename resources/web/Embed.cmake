# The web program keeps its embedded data in a table of byte arrays compiled
# into it: the layout as TZORVANTAWINDOW and the icon MAINICON. Its build ends
# with the site: the page, the program's .js and .wasm (and the .wasm as a
# script, for the page opened from a file), the icon as the page's favicon, the
# web app's icons and its service worker, in site/ of the build folder.
set(ZORVANTA_EMBEDDED ${CMAKE_BINARY_DIR}/resources/web/EmbeddedResources.cpp)
set(ZORVANTA_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedFiles.cmake)
set(ZORVANTA_WASM_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/WasmScript.cmake)
set(ZORVANTA_SITE_WORKER_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/SiteWorker.cmake)
set(ZORVANTA_SITE ${CMAKE_BINARY_DIR}/site)

# The web app's icons (site/manifest.webmanifest names them; the page links the
# Apple one): FILE SIZE SIDE BACKGROUND, the drawn icon at the largest whole
# scale at most SIDE wide in the middle of SIZE. The maskable one keeps to the
# mask's safe circle (80% of the width across: 512 * 0.8 / sqrt 2 = 289); the
# Apple one, which the system rounds off, to a margin of 10. Their background
# is the toy's silver.
set(ZORVANTA_WEB_ICONS
  "icon-192.png 192 192 none"
  "icon-512.png 512 512 none"
  "icon-maskable-512.png 512 289 #c0c0c0"
  "apple-touch-icon.png 180 160 #c0c0c0")

function(zorvanta_web_icons outputs_var)
  set(outputs "")
  foreach(icon IN LISTS ZORVANTA_WEB_ICONS)
    separate_arguments(icon UNIX_COMMAND "${icon}")
    list(GET icon 0 file)
    list(SUBLIST icon 1 3 size_side_background)
    add_custom_command(
      OUTPUT ${ZORVANTA_SITE}/${file}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${ZORVANTA_SITE}
      COMMAND ${ZORVANTA_ICONSIZES} --tile ${ZORVANTA_SITE}/${file} ${size_side_background} ${ZORVANTA_DRAWN_ICONS}
      DEPENDS ${ZORVANTA_ICONSIZES} ${ZORVANTA_DRAWN_ICONS}
      COMMENT "Drawing the web app's ${file}" VERBATIM)
    list(APPEND outputs ${ZORVANTA_SITE}/${file})
  endforeach()
  set(${outputs_var} ${outputs} PARENT_SCOPE)
endfunction()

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
  # The service worker last, as it lists and hashes all the others.
  zorvanta_web_icons(icons)
  add_custom_target(zorvanta_site ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZORVANTA_SITE}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${target}> ${wasm} ${ZORVANTA_WEB_PAGE}
            ${ZORVANTA_SITE}/
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${ZORVANTA_ICON} ${ZORVANTA_SITE}/favicon.ico
    COMMAND ${CMAKE_COMMAND} -DINPUT=${wasm} -DOUTPUT=${wasm_script} -P ${ZORVANTA_WASM_SCRIPT}
    COMMAND ${CMAKE_COMMAND} -DSITE=${ZORVANTA_SITE} -DTEMPLATE=${ZORVANTA_SITE_WORKER}
            -P ${ZORVANTA_SITE_WORKER_SCRIPT}
    DEPENDS ${target} ${icons}
    COMMENT "Assembling the site in ${ZORVANTA_SITE}")
endfunction()
