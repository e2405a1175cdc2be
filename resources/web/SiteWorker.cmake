# cmake -DSITE=FOLDER -DTEMPLATE=sw.js.in -P SiteWorker.cmake
# Writes FOLDER/sw.js, the site's service worker, from its template: the list
# of the site's files to cache, and the cache's name, made of a hash of their
# names and bytes, so that it changes whenever any of them does. Rewrites
# sw.js only when that changes.
file(GLOB_RECURSE files RELATIVE "${SITE}" "${SITE}/*")
# Not the WebAssembly as a script: only a page opened from a file loads it,
# where no service worker runs.
list(FILTER files EXCLUDE REGEX "\\.wasm\\.js$")
list(REMOVE_ITEM files sw.js)
list(SORT files)
set(digests "")
set(ZORVANTA_SITE_FILES "\"./\"")
foreach(name IN LISTS files)
  file(SHA256 "${SITE}/${name}" digest)
  string(APPEND digests "${name} ${digest}\n")
  string(APPEND ZORVANTA_SITE_FILES ", \"${name}\"")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING "${version}" 0 16 ZORVANTA_SITE_VERSION)
configure_file("${TEMPLATE}" "${SITE}/sw.js" @ONLY)
