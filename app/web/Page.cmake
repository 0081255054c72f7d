# The page: the game built for the browser, in ${CMAKE_BINARY_DIR}/site (index.html, zelkora.js,
# zelkora.wasm, and zelkora.data with the content and the font), ready for any static server.
# The frame loop is the browser's (the window run hands it over); stored preferences live in
# IndexedDB (page.js); GL is WebGL2.
set(_site ${CMAKE_BINARY_DIR}/site)

# The font with only the characters the UI bakes (Latin-1, font.cpp): 16 KB in place of 760,
# and the same outlines, so text draws as on the desktop. Hinting is dropped: the rasteriser
# never reads it.
find_program(ZK_PYFTSUBSET pyftsubset REQUIRED)
set(_font ${CMAKE_CURRENT_BINARY_DIR}/DejaVuSans.ttf)
add_custom_command(OUTPUT ${_font}
  COMMAND ${ZK_PYFTSUBSET} /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf --unicodes=U+0020-00FF
          --no-hinting --layout-features= --drop-tables+=GSUB,GPOS,GDEF,kern,FFTM --output-file=${_font}
  DEPENDS /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
  COMMENT "Subsetting the UI font for the page")
add_custom_target(zk_page_font DEPENDS ${_font})

add_executable(zelkora_page main.cpp page_alloc_count.cpp)
add_dependencies(zelkora_page zk_page_font)
target_link_libraries(zelkora_page PRIVATE zk_app)
target_compile_definitions(zelkora_page PRIVATE ZK_VERSION="${PROJECT_VERSION}" ZK_DEFAULT_CONTENT_DIR="/content")
file(GLOB_RECURSE _content CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/*)
set(_page_js ${CMAKE_CURRENT_SOURCE_DIR}/web/page.js)
set(_picture_js ${PROJECT_SOURCE_DIR}/engine/picture/browser_decode.js)
set_target_properties(zelkora_page PROPERTIES OUTPUT_NAME zelkora RUNTIME_OUTPUT_DIRECTORY ${_site}
                      LINK_DEPENDS "${_page_js};${_picture_js};${_font};${_content};${CMAKE_CURRENT_SOURCE_DIR}/web/library_funcs.txt")
# These come after the node defaults of every executable (cmake/Web.cmake) and override them.
target_link_options(zelkora_page PRIVATE
  -sENVIRONMENT=web -sNODERAWFS=0 -sEXIT_RUNTIME=0 -sALLOW_MEMORY_GROWTH=1
  # SDL's Web Audio needs two runtime functions, or the canvas stays black; their names start
  # with a $, which no shell would pass on, so they are read from a file.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_SOURCE_DIR}/web/library_funcs.txt
  "SHELL:-sEXPORTED_FUNCTIONS=_main,_zk_command,_zk_allocations,_zk_data_not_kept"
  "SHELL:-sEXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString"
  -lidbfs.js
  "SHELL:--pre-js ${_page_js}"
  "SHELL:--pre-js ${_picture_js}"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/content@/content"
  "SHELL:--preload-file ${_font}@/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")
# The home-screen icons, drawn at build time (make_icons.py).
find_program(ZK_PYTHON3 python3 REQUIRED)
set(_icons ${_site}/icon-192.png ${_site}/icon-512.png)
add_custom_command(OUTPUT ${_icons}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_site}
  COMMAND ${ZK_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/web/make_icons.py ${_site} 192 512
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/web/make_icons.py
  COMMENT "Drawing the page's icons")
add_custom_target(zk_page_icons DEPENDS ${_icons})
# The page, its service worker and its manifest, with the build's size and name written in, each
# time the site is built (a file that comes out the same is left as it was): zk_page_site is the
# whole site, the game and these.
add_custom_target(zk_page_site ALL
  COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_CURRENT_SOURCE_DIR}/web -DSITE=${_site} -P ${CMAKE_CURRENT_SOURCE_DIR}/web/site.cmake
  COMMENT "Writing the page's own files")
add_dependencies(zk_page_site zelkora_page zk_page_icons)
