# Compiler settings shared by every target, and zk_room(): one static library per room.
add_library(zk_options INTERFACE)
target_compile_options(zk_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align -Wunused
  -Woverloaded-virtual -Wformat=2 -Werror
  -ffp-contract=off)
target_include_directories(zk_options INTERFACE ${PROJECT_SOURCE_DIR})
if(ZK_SANITIZE)
  target_compile_options(zk_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(zk_options INTERFACE -fsanitize=address,undefined)
endif()

# zk_room(NAME SOURCES a.cpp b.cpp DEPS other_room lib)
function(zk_room name)
  cmake_parse_arguments(R "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${R_SOURCES})
  target_link_libraries(${name} PUBLIC zk_options ${R_DEPS})
endfunction()
