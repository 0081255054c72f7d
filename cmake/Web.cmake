# The browser build (emscripten): the same targets as on the desktop, over libraries built for
# WebAssembly from Debian's sources by scripts/web/deps (ZK_WEB_DEPS, a folder in the cache).
# Executables run under node (tests, scripts, the headless game); app/ adds the page.
if(NOT ZK_WEB_DEPS OR NOT EXISTS ${ZK_WEB_DEPS}/.complete)
  message(FATAL_ERROR "The browser build needs its libraries: run scripts/web-build (ZK_WEB_DEPS=${ZK_WEB_DEPS})")
endif()
set(ZK_BUILD_BENCH OFF CACHE BOOL "" FORCE)

# Wasm exceptions (smaller than emscripten's JS ones, and run by Chromium and node); tail calls
# for coroutines whose await_suspend hands over to another. The compat folder supplies what
# the toolchain's libc++ 13 lacks (<coroutine>, std::bit_cast).
# Only those mandatory tail calls, though: clang 14 turns an ordinary call that passes a struct
# by value into a tail call after making the struct's copy in the frame the tail call frees,
# so the callee's own locals overwrite its argument (a sphere query's centre became a row of
# an identity matrix). -fno-optimize-sibling-calls leaves the coroutines' musttail calls alone.
set(_web_flags "-fwasm-exceptions -mtail-call -fno-optimize-sibling-calls")
string(APPEND CMAKE_C_FLAGS " ${_web_flags}")
# clang 14 warns that coroutines found through the compat names are std::experimental's:
# they are, by design of the compat header.
string(APPEND CMAKE_CXX_FLAGS " ${_web_flags} -isystem ${PROJECT_SOURCE_DIR}/engine/platform/web/compat"
       " -Wno-deprecated-experimental-coroutine")
# libc++'s smaller std::function: a small functor that copies as bytes (most of the lambdas the
# component descriptions keep) shares one table of operations in place of seven functions of its
# own. The descriptions hold thousands of them: 119 KB less gzipped .wasm. The toolchain leaves it
# off for its own libc++, whose compiled part takes no std::function from us.
string(APPEND CMAKE_CXX_FLAGS " -D_LIBCPP_ABI_OPTIMIZED_FUNCTION")
# Every executable runs under node by default, on the real file system, exiting with main's
# status; the page (app/web) sets its own.
string(APPEND CMAKE_EXE_LINKER_FLAGS
       " ${_web_flags} -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1"
       " --pre-js ${PROJECT_SOURCE_DIR}/engine/platform/web/node_env.js")

# Code for size (-Oz): the page downloads it, and the sample scene's frame time in the page is
# the same as at -O2 (16.1 against 16.4 ms median, scripts/web-bench), while the gzipped .wasm
# is 108 KB smaller. -O3 makes the page larger for no frame time the probe could see. The link
# stays at -O2: binaryen's -Oz over the whole program gains little more.
set(ZK_WEB_OPT "-Oz" CACHE STRING "The browser build's optimisation for code (-O2, -Os, -Oz)")
set(CMAKE_CXX_FLAGS_RELEASE "${ZK_WEB_OPT} -DNDEBUG" CACHE STRING "" FORCE)
set(CMAKE_C_FLAGS_RELEASE "${ZK_WEB_OPT} -DNDEBUG" CACHE STRING "" FORCE)
set(CMAKE_EXE_LINKER_FLAGS_RELEASE "-O2" CACHE STRING "" FORCE)
# The programs only node runs (the unit tests) link at -O1: the same code, compiled at
# ZK_WEB_OPT, without binaryen's whole-program pass over it, which takes some 40 s a program
# at -O2 (most of the browser build's time) for a smaller file nobody downloads. The page and the
# headless game, which the page tests and the script runs use, keep -O2.
set(ZK_WEB_TEST_LINK_OPT "-O1" CACHE STRING "The link optimisation of the unit test programs run under node")
# emscripten's linker runs node tools that need Debian's acorn, which a node from elsewhere
# does not see unless told.
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")

set(_d ${ZK_WEB_DEPS})
function(zk_web_import name kind)
  cmake_parse_arguments(W "" "" "LIBS;INCLUDES;LINK" ${ARGN})
  if(kind STREQUAL "INTERFACE")
    add_library(${name} INTERFACE IMPORTED GLOBAL)
  else()
    list(POP_FRONT W_LIBS _first)
    add_library(${name} STATIC IMPORTED GLOBAL)
    set_target_properties(${name} PROPERTIES IMPORTED_LOCATION ${_d}/lib/${_first})
  endif()
  set(_libs)
  foreach(l ${W_LIBS})
    list(APPEND _libs ${_d}/lib/${l})
  endforeach()
  set(_inc)
  foreach(i ${W_INCLUDES})
    list(APPEND _inc ${_d}/include/${i})
  endforeach()
  # SYSTEM, as on the desktop: their headers are not ours to warn about.
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_inc}"
                        INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${_inc}"
                        INTERFACE_LINK_LIBRARIES "${_libs};${W_LINK}")
endfunction()

zk_web_import(glm::glm INTERFACE INCLUDES .)
zk_web_import(nlohmann_json::nlohmann_json INTERFACE INCLUDES .)
zk_web_import(SQLite::SQLite3 STATIC LIBS libsqlite3.a INCLUDES .)
zk_web_import(fmt::fmt STATIC LIBS libfmt.a INCLUDES .)
zk_web_import(SDL2::SDL2 STATIC LIBS libSDL2.a INCLUDES SDL2)
zk_web_import(PkgConfig::BULLET STATIC LIBS libBulletDynamics.a libBulletCollision.a libLinearMath.a
              INCLUDES bullet)
zk_web_import(PkgConfig::STB STATIC LIBS libstb.a INCLUDES stb)
# The picture decoders, as on the desktop.
zk_web_import(PkgConfig::SPNG STATIC LIBS libspng.a libz.a INCLUDES .)
zk_web_import(PkgConfig::JPEG STATIC LIBS libjpeg.a INCLUDES .)
# The renderer's GL: WebGL2 (OpenGL ES 3.0) from emscripten in place of epoxy.
zk_web_import(PkgConfig::EPOXY INTERFACE LINK "-lGL;-sMIN_WEBGL_VERSION=2;-sMAX_WEBGL_VERSION=2")
# No threads in the page: -pthread would need cross-origin isolation from every server.
zk_web_import(Threads::Threads INTERFACE)
if(ZK_BUILD_TESTS)
  zk_web_import(GTest::gtest STATIC LIBS libgtest.a INCLUDES .)
  zk_web_import(GTest::gmock STATIC LIBS libgmock.a INCLUDES . LINK GTest::gtest)
  zk_web_import(GTest::gtest_main STATIC LIBS libgtest_main.a LINK GTest::gtest)
endif()

# ctest runs the .js programs under node. Node before 20 has no tail calls unless asked, and
# from 18 on its fetch makes emscripten's loader ask for the .wasm by URL.
find_program(ZK_NODE NAMES node nodejs REQUIRED)
set(_node_flags --no-experimental-fetch)
execute_process(COMMAND ${ZK_NODE} --experimental-wasm-return-call -e 0 RESULT_VARIABLE _rc OUTPUT_QUIET ERROR_QUIET)
if(_rc EQUAL 0)
  list(APPEND _node_flags --experimental-wasm-return-call)
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${ZK_NODE} ${_node_flags} CACHE STRING "" FORCE)
