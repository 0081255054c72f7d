# Settings that make a whole build from nothing quicker, for scripts/test's several builds on a
# small machine; a build for playing or for editing one file at a time leaves them off. The code
# they build is the same; what they change is how much the compiler reads and writes. scripts/test
# turns them on for its builds (its Release build without ZK_PCH); the developers' own builds,
# without them, still check that each file compiles alone with the includes it names.
#
# ZK_UNITY_BUILD: each target's sources are compiled ZK_UNITY_BATCH at a time as one file, so the
# headers (the component descriptions, JSON, GoogleTest) are read and their templates compiled
# once a batch rather than once a file.
option(ZK_UNITY_BUILD "Compile each target's sources in batches (faster whole builds, slower single edits)" OFF)
set(ZK_UNITY_BATCH 16 CACHE STRING "Sources compiled together in one unity batch (ZK_UNITY_BUILD)")
if(ZK_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${ZK_UNITY_BATCH})
endif()

# ZK_LINE_DEBUG_INFO: debug information of line tables only (-g1) in place of full (-g): a
# backtrace, a sanitizer's report and a debugger's stack still name the function, file and line
# of each frame; variables and types are left out. The code is the same either way (g++ and
# clang generate the same code with or without -g), and the compiler's time drops by a third.
option(ZK_LINE_DEBUG_INFO "Debug information of line tables only (-g1): backtraces keep files and lines" OFF)
if(ZK_LINE_DEBUG_INFO)
  foreach(_config DEBUG RELWITHDEBINFO)
    string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" CMAKE_CXX_FLAGS_${_config} "${CMAKE_CXX_FLAGS_${_config}}")
  endforeach()
endif()

# Sources compiled on their own even in a unity build, from the top of the source tree, each
# for its reason. A batch is one file to the compiler, so a file cannot join one when
#  - it gives a name in its anonymous namespace (or at file scope) that another file of its
#    target also gives, or that a header read later in the batch declares again;
#  - a class of its own keeps a member whose type is in its anonymous namespace: g++ allows that
#    only in the file it was asked to compile (-Wsubobject-linkage), and in a batch it is not.
# Checked with ZK_UNITY_BATCH=0, every target's sources in one batch: a list that passes there
# passes for any batch size, as a smaller batch is a run of the same files in the same order.
set(ZK_UNITY_ALONE
  # members of their classes of their anonymous namespace's types: the store's statements and
  # its `Value` (which scene_file.cpp's roles would shadow), the world's contact lists, the
  # run's SDL state
  engine/prefs/prefs.cpp
  engine/physics/physics_world.cpp
  engine/desktop/desktop.cpp
  # TypeNameOf(), as guarded.cpp
  engine/scene/scene_file.cpp
  # Byte(), as ui_draw.cpp
  engine/render/effects_draw.cpp
  # Show(), as other components of their rooms
  flight/manager.cpp
  game/object_detect.cpp
  game/ui_manager.cpp
  menus/shop_manager.cpp
  # StoredVolume(), as music_controller.cpp
  menus/setting_control.cpp
  # the ad managers' Sdk(), ShowInHouse(), HideInHouse(), as admob_ads_manager.cpp
  ads/applovin_ads_manager.cpp
  # `using InHouse`, which admob_ads_manager.cpp gives to a function
  ads/promo_starter.cpp
  # a coroutine frame holding its anonymous namespace's decoding state (-Wsubobject-linkage)
  ads/ih_ads_manager.cpp
  # `using S` at file scope, which the key names of engine/input/input.h would shadow
  ads/adds_calling.cpp
  # SinDeg(), CosDeg(), kReferenceReach, kInputDeadZone, as the other flight models
  flight/models/glider_flying_system.cpp
  flight/models/humanoid_aircraft_flying_system.cpp
  # a test's own Wheel, as handle_test.cpp, and Host, as failure_test.cpp
  tests/engine/core/lifecycle_test.cpp
  tests/engine/core/task_test.cpp
  # a Case at file scope, which the Case structs inside other files' tests would shadow
  tests/engine/core/inline_function_test.cpp
)
# Targets never built in batches: each of their sources counts on being compiled alone.
set(ZK_UNITY_OFF_TARGETS
  # the shared fixture's Fly() finds the Step() of the models declared before it, which in a
  # batch is only the first file's
  test_flight_models
)

# zk_unity_alone(TARGET): applies the two lists above to TARGET (called where it is defined). An
# entry that names no source any more (a file moved) is reported, so the list does not go stale.
function(zk_unity_alone target)
  if(NOT ZK_UNITY_BUILD)
    return()
  endif()
  if(target IN_LIST ZK_UNITY_OFF_TARGETS)
    set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
    return()
  endif()
  get_target_property(_src ${target} SOURCES)
  foreach(s IN LISTS _src)
    get_filename_component(_abs ${s} ABSOLUTE)
    file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR} ${_abs})
    if(_rel IN_LIST ZK_UNITY_ALONE)
      set_source_files_properties(${s} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()
function(zk_unity_check_stale)
  foreach(f IN LISTS ZK_UNITY_ALONE)
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${f})
      message(WARNING "cmake/BuildSpeed.cmake: ZK_UNITY_ALONE names ${f}, which is not there any more")
    endif()
  endforeach()
endfunction()
zk_unity_check_stale()

# ZK_PCH: precompiled headers. The standard library's common headers and JSON are compiled once
# for the whole build and read by every target; the test programs' also hold GoogleTest. Each
# list is compiled once (zk_pch_common, zk_test_main) and the other targets reuse it, which
# they can as every target compiles with the same options (zk_options). A file still includes
# what it uses: a build without ZK_PCH checks that. Not for -O3 with g++ 12: reading the standard
# library from a precompiled header, it warns falsely of std::string's own copies
# (-Wstringop-overflow) where the same file compiles clean without one.
option(ZK_PCH "Precompiled headers for the standard library, JSON and GoogleTest (faster whole builds)" OFF)
set(ZK_PCH_COMMON
  <algorithm> <array> <atomic> <chrono> <cmath> <cstddef> <cstdint> <cstdlib> <cstring>
  <filesystem> <fstream> <functional> <limits> <map> <memory> <mutex> <optional> <stdexcept>
  <string> <string_view> <type_traits> <utility> <vector>
  <nlohmann/json.hpp>)
set(ZK_PCH_TEST ${ZK_PCH_COMMON} <gtest/gtest.h>)

# zk_pch(TARGET common|test): TARGET reads the precompiled headers of that list.
function(zk_pch target kind)
  if(NOT ZK_PCH)
    return()
  endif()
  if(kind STREQUAL "test")
    set(_donor zk_test_main)
  else()
    set(_donor zk_pch_common)
    if(NOT TARGET zk_pch_common)
      set(_anchor ${PROJECT_BINARY_DIR}/zk_pch_common.cpp)
      file(WRITE ${_anchor} "// What the common precompiled header is compiled with (cmake/BuildSpeed.cmake).\n")
      add_library(zk_pch_common OBJECT ${_anchor})
      target_link_libraries(zk_pch_common PRIVATE zk_options nlohmann_json::nlohmann_json)
      target_precompile_headers(zk_pch_common PRIVATE ${ZK_PCH_COMMON})
    endif()
  endif()
  target_precompile_headers(${target} REUSE_FROM ${_donor})
endfunction()
