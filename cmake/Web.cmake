# The browser's build of the game (emscripten): sorano.js, sorano.wasm and the worker script,
# the assets packed into sorano.data, and the page around them (web/). Served at /play/ by
# sorano-server, which sends the headers that let the page use threads (shared memory).

set(SORANO_WEB_THREADS 4 CACHE STRING "threads started with the page (the picture loader, the PNG writer)")
set_target_properties(sorano PROPERTIES SUFFIX ".js")
target_link_options(sorano PRIVATE
  -sENVIRONMENT=web,worker
  -sPTHREAD_POOL_SIZE=${SORANO_WEB_THREADS}
  # The desktop's peak is under 90 MB; a little room to grow above the start.
  -sINITIAL_MEMORY=201326592
  -sALLOW_MEMORY_GROWTH=1
  -sFETCH=1
  -sFORCE_FILESYSTEM=1
  -lidbfs.js
  -sEXIT_RUNTIME=0
  -sEXPORTED_RUNTIME_METHODS=[FS,HEAP8]
  # SDL's audio starts the page's sound at the first touch, click or key (browsers keep it off
  # until then) through these helpers of emscripten's, which an SDL built outside emscripten's
  # ports must ask for (listed in a file: their names begin with "$", which the build tool would
  # take for its own).
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/cmake/web-library-funcs.json"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/src/platform/core/web/data-storage.js"
  "SHELL:--preload-file ${SORANO_ASSET_DIR}@/assets")
set_property(TARGET sorano APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/src/platform/core/web/data-storage.js")

# The page: copied beside the program, the service worker stamped with the build's version so
# that a new build replaces the cached one.
file(GLOB web_page_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/web/*")
foreach(f ${web_page_files})
  get_filename_component(name "${f}" NAME)
  configure_file("${f}" "${CMAKE_BINARY_DIR}/${name}" @ONLY)
endforeach()
configure_file("${SORANO_ASSET_DIR}/Image/UI/icon.png" "${CMAKE_BINARY_DIR}/icon.png" COPYONLY)
