# The page's own files, written into the site after the game is linked (cmake -P, from
# Page.cmake): index.html with the size of the wasm the bar counts and the build, sw.js with the
# build (a new build is a new worker, which keeps its files and drops the old), the manifest.
#   -DSRC=app/web -DSITE=build/site
file(SIZE ${SITE}/zelkora.wasm ZK_WASM_BYTES)
set(_sums "")
foreach(f zelkora.js zelkora.wasm zelkora.data)
  file(MD5 ${SITE}/${f} _sum)
  string(APPEND _sums ${_sum})
endforeach()
foreach(f index.html sw.js manifest.webmanifest)
  file(MD5 ${SRC}/${f} _sum)
  string(APPEND _sums ${_sum})
endforeach()
string(MD5 _build "${_sums}")
string(SUBSTRING ${_build} 0 12 ZK_BUILD)
configure_file(${SRC}/index.html ${SITE}/index.html @ONLY)
configure_file(${SRC}/sw.js ${SITE}/sw.js @ONLY)
configure_file(${SRC}/manifest.webmanifest ${SITE}/manifest.webmanifest COPYONLY)
