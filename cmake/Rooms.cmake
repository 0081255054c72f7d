# Compiler settings shared by every target, the table of rooms, and zk_room(): one static
# library per room.
add_library(zk_options INTERFACE)
target_compile_options(zk_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align -Wunused
  -Woverloaded-virtual -Wformat=2
  -ffp-contract=off)
if(ZK_WERROR)
  target_compile_options(zk_options INTERFACE -Werror)
endif()
# g++ 12 warns of overlapping copies inside std::string's own code once it inlines deeply
# (-O3: "literal" + std::to_string(n) in the store tests; GCC bug 105329). Real overlaps are
# caught by AddressSanitizer's memcpy-param-overlap check in the sanitizer build.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(zk_options INTERFACE -Wno-restrict)
endif()
target_include_directories(zk_options INTERFACE ${PROJECT_SOURCE_DIR})
if(ZK_SANITIZE)
  target_compile_options(zk_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(zk_options INTERFACE -fsanitize=address,undefined)
endif()
if(ZK_BUILD_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ZK_BUILD_FUZZ needs clang (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  if(ZK_SANITIZE)
    message(FATAL_ERROR "ZK_BUILD_FUZZ brings its own sanitizers: leave ZK_SANITIZE off")
  endif()
  target_compile_options(zk_options INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(zk_options INTERFACE -fsanitize=address,undefined)
endif()

# --- the rooms -------------------------------------------------------------------------------
# The one place that says which room stands on which. Each room is the library zk_<room>, built
# from the folder DIR of the source tree (engine/<room> unless given); engine/CMakeLists.txt
# adds the folders under engine/. NEEDS: rooms it cannot be built without;
# it links them, and a skipped room takes every room that needs it along. USES: rooms it draws
# on when they are built; it links them and gets ZK_HAVE_<ROOM>=1 for each one there.
# A room lists only rooms above it in this table.
set(ZK_ROOMS "")
macro(zk_declare_room name)
  cmake_parse_arguments(_D "" "DIR" "NEEDS;USES" ${ARGN})
  foreach(_dep IN LISTS _D_NEEDS _D_USES)
    if(NOT _dep IN_LIST ZK_ROOMS)
      message(FATAL_ERROR "Room ${name} stands on ${_dep}, which is not declared above it")
    endif()
  endforeach()
  list(APPEND ZK_ROOMS ${name})
  if(_D_DIR)
    set(ZK_ROOM_DIR_${name} ${_D_DIR})
  else()
    set(ZK_ROOM_DIR_${name} engine/${name})
  endif()
  set(ZK_ROOM_NEEDS_${name} ${_D_NEEDS})
  set(ZK_ROOM_USES_${name} ${_D_USES})
endmacro()

zk_declare_room(math)
# The object model and the frame loop: objects, components, transforms, scenes and the world
# that loads them, tasks, time, the log, object paths and cameras. No third-party library.
zk_declare_room(core NEEDS math)
# The scene language: describing components (fields, operations, enums, records), events and
# their bindings, references and accessors, JSON reading, scene files and templates, and
# copies of live objects. The only room below the game's own that shows nlohmann JSON.
zk_declare_room(scene NEEDS core)
# The stored preferences (Prefs) in SQLite.
zk_declare_room(prefs NEEDS core)
zk_declare_room(platform NEEDS core scene)
zk_declare_room(input NEEDS core scene)
# HTTP GET polled by the frame loop, and safe JSON reading.
zk_declare_room(net NEEDS core)
zk_declare_room(picture NEEDS math)
zk_declare_room(ui NEEDS picture input platform scene core)
zk_declare_room(tween NEEDS ui scene core)
zk_declare_room(physics NEEDS core scene)
zk_declare_room(vehicle NEEDS physics input scene)
zk_declare_room(audio NEEDS core scene)
zk_declare_room(effects NEEDS core scene)
# What scenes say about drawing (meshes, MeshRenderer): no SDL or GL, so headless builds link it.
zk_declare_room(render_data DIR engine/render NEEDS core scene)
# The two ad networks: their interfaces, the simulated networks and the test fakes, and the
# queue that hands their events to the main thread.
zk_declare_room(sdk NEEDS core platform scene)
# The OpenGL renderer: the scene's meshes, the font, the UI room's widgets and the effects
# room's particles and trails, and what the simulated ad networks have on screen (their
# panels are drawn in the renderer's UI pass, and a press on a full-screen ad's close button,
# read from input, closes it). GL only: the window and its context are the desktop's.
zk_declare_room(render NEEDS render_data picture input USES ui effects sdk)
# The desktop platform on SDL: the window and its GL context, the frame loop, live input
# (keys, mouse, touch, game controllers), the dialogs (shown as the UI room's dialog screen) and the web-page opener. The only
# room that includes SDL.
zk_declare_room(desktop NEEDS render input platform)
# The SDL sound output: in desktop/ with the rest of SDL, but a room of its own, as it plays
# the audio room's mixer and a build without audio keeps its window.
zk_declare_room(desktop_audio DIR engine/desktop NEEDS audio)
# The names of the stored values (keys/stored_keys.h) that level play, the menus, the ads and
# the player services share; header-only, over nothing.
zk_declare_room(keys DIR keys)
# The free-flight systems: the flyer manager, its HUD and the walker, the flyers' controllers,
# the six flight models and the rising-air volume.
zk_declare_room(flight DIR flight NEEDS ui input physics audio effects platform scene core)
# Level play: the level run, the in-level screens, fuel and damage, replays; the sounds and
# bursts of what happens in a level go through game/feedback.h, and are left out without their rooms.
zk_declare_room(game DIR game NEEDS keys vehicle ui tween physics input platform scene prefs USES audio effects)
# Advertising: ad configuration and policy, the dispatcher and the managers it reaches, the
# in-house cross-promotion (downloaded pictures in widgets) and the remote ad-id file. Level
# play reaches it only through game/ads_hook.h, which the program wires up.
zk_declare_room(ads DIR ads NEEDS keys core platform sdk net ui picture audio input scene prefs)
# The menus: the start scene, main menu, settings and music, level selection and the garage.
# Over level play (the garage switches its car, the menus load its scene); the ad dispatcher
# is reached through game/ads_hook.h like level play's own asks.
zk_declare_room(menus DIR menus NEEDS keys game ui audio scene prefs render_data)

# Player services: consent, region lookup, reminders, the screen-name log, dialogs and the
# single-instance base. The region lookup goes over HTTP; the reminders take the app's name from
# the ad configuration.
zk_declare_room(services DIR services NEEDS keys core platform net scene prefs USES ads)

# The rooms every other room and the game itself stand on: every room that has components
# describes them in the scene language, platform among them; the executable opens the
# preference store and its scripts read and write it.
set(_zk_base math core scene prefs platform)

set(ZK_SKIP_ROOMS "" CACHE STRING
    "Rooms of the engine not to build (ui,audio or ui;audio); rooms that need them, and their tests and benchmarks, go too")
string(REPLACE "," ";" _zk_skip "${ZK_SKIP_ROOMS}")
foreach(_r IN LISTS _zk_skip)
  if(NOT _r IN_LIST ZK_ROOMS)
    string(REPLACE ";" " " _all "${ZK_ROOMS}")
    message(FATAL_ERROR "ZK_SKIP_ROOMS: there is no room \"${_r}\"; the rooms are: ${_all}")
  endif()
  if(_r IN_LIST _zk_base)
    message(FATAL_ERROR "ZK_SKIP_ROOMS: ${_r} cannot be skipped: the game itself stands on math, core, scene, prefs and platform")
  endif()
endforeach()

# The rooms built: in table order, so a room's needs are settled before it.
set(ZK_ROOMS_BUILT "")
foreach(_r IN LISTS ZK_ROOMS)
  if(_r IN_LIST _zk_skip)
    message(STATUS "Room ${_r}: skipped")
    continue()
  endif()
  set(_missing "")
  foreach(_dep IN LISTS ZK_ROOM_NEEDS_${_r})
    if(NOT _dep IN_LIST ZK_ROOMS_BUILT)
      list(APPEND _missing ${_dep})
    endif()
  endforeach()
  if(_missing)
    string(REPLACE ";" ", " _m "${_missing}")
    message(STATUS "Room ${_r}: skipped, it needs ${_m}")
  else()
    list(APPEND ZK_ROOMS_BUILT ${_r})
  endif()
endforeach()

# zk_rooms_built(OUT room...): OUT is true when every room named is built.
function(zk_rooms_built out)
  foreach(_r IN LISTS ARGN)
    if(NOT _r IN_LIST ZK_ROOMS)
      message(FATAL_ERROR "zk_rooms_built: there is no room \"${_r}\"")
    endif()
    if(NOT _r IN_LIST ZK_ROOMS_BUILT)
      set(${out} FALSE PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} TRUE PARENT_SCOPE)
endfunction()

# zk_room(zk_NAME SOURCES a.cpp b.cpp DEPS lib...): the room's library, linked to the rooms the
# table gives it and to DEPS, libraries from outside the engine (a room named there must be one
# the table already gives it). A room without SOURCES is headers only: an INTERFACE library that
# passes the same on. Nothing is made for a room that is not built.
function(zk_room target)
  cmake_parse_arguments(R "" "" "SOURCES;DEPS" ${ARGN})
  string(REGEX REPLACE "^zk_" "" name ${target})
  if(NOT name IN_LIST ZK_ROOMS)
    message(FATAL_ERROR "zk_room(${target}): no room \"${name}\" in the table in cmake/Rooms.cmake")
  endif()
  foreach(_d IN LISTS R_DEPS)
    string(REGEX REPLACE "^zk_" "" _dn ${_d})
    if(_d MATCHES "^zk_" AND _dn IN_LIST ZK_ROOMS AND NOT _dn IN_LIST ZK_ROOM_NEEDS_${name})
      message(FATAL_ERROR "zk_room(${target}) links the room ${_dn}: add it to what ${name} NEEDS in cmake/Rooms.cmake")
    endif()
  endforeach()
  if(NOT name IN_LIST ZK_ROOMS_BUILT)
    return()
  endif()
  if(R_SOURCES)
    add_library(${target} STATIC ${R_SOURCES})
    zk_unity_alone(${target})
    zk_pch(${target} common)
    set(_scope PUBLIC)
  else()
    add_library(${target} INTERFACE)
    set(_scope INTERFACE)
  endif()
  list(TRANSFORM ZK_ROOM_NEEDS_${name} PREPEND zk_ OUTPUT_VARIABLE _needs)
  target_link_libraries(${target} ${_scope} zk_options ${_needs} ${R_DEPS})
  foreach(_u IN LISTS ZK_ROOM_USES_${name})
    if(_u IN_LIST ZK_ROOMS_BUILT)
      string(TOUPPER ${_u} _up)
      target_link_libraries(${target} ${_scope} zk_${_u})
      target_compile_definitions(${target} ${_scope} ZK_HAVE_${_up}=1)
    endif()
  endforeach()
endfunction()
