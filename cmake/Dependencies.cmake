# How fast a whole build goes (unity batches, precompiled headers): cmake/BuildSpeed.cmake.
include(${CMAKE_CURRENT_LIST_DIR}/BuildSpeed.cmake)

# Third-party libraries, all from Debian. Their include folders are marked SYSTEM so that
# our warnings-as-errors do not trip over their headers. The browser build has its own.
if(EMSCRIPTEN)
  include(${CMAKE_CURRENT_LIST_DIR}/Web.cmake)
  return()
endif()
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(glm CONFIG REQUIRED)
find_package(nlohmann_json 3.11 CONFIG REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(CURL REQUIRED)
find_package(fmt 9 CONFIG REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
# The picture decoders (engine/picture): PNG and JPEG from outside, the game's files too.
pkg_check_modules(SPNG REQUIRED IMPORTED_TARGET spng)
pkg_check_modules(JPEG REQUIRED IMPORTED_TARGET libjpeg)

function(zk_mark_system target)
  get_target_property(_inc ${target} INTERFACE_INCLUDE_DIRECTORIES)
  if(_inc)
    set_target_properties(${target} PROPERTIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${_inc}")
  endif()
endfunction()
foreach(t PkgConfig::BULLET PkgConfig::EPOXY PkgConfig::STB PkgConfig::SPNG PkgConfig::JPEG glm::glm nlohmann_json::nlohmann_json
          SDL2::SDL2 CURL::libcurl SQLite::SQLite3 fmt::fmt)
  zk_mark_system(${t})
endforeach()

if(ZK_BUILD_TESTS)
  find_package(GTest REQUIRED)
  zk_mark_system(GTest::gtest)
  zk_mark_system(GTest::gmock)
  pkg_check_modules(HTTPLIB IMPORTED_TARGET cpp-httplib)
endif()
if(ZK_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
