# Checks that the graphics includes run downward only (cmake -P, ROOT = the
# lib/graphics folder, STAMP = the file to touch when all is well):
# - nothing under pcgraphics/ includes a header of the portable layer above
#   it (graphics/<name>.h);
# - the core (pcgraphics/*, its engines' folders) includes no window
#   system's backend header;
# - a window system's backend includes nothing of the core above the
#   contract: not the platform's operations, its policy or its thread.
cmake_minimum_required(VERSION 3.25)
set(window_systems gtk headless win32 web)
set(above_the_contract platform.h testing.h windowpolicy.h graphicsthread.h inputstate.h pctext.h)
set(findings "")

file(GLOB_RECURSE sources RELATIVE "${ROOT}" "${ROOT}/pcgraphics/*.h" "${ROOT}/pcgraphics/*.cpp")
foreach(source IN LISTS sources)
  string(REGEX MATCH "^pcgraphics/([^/]+)/" in_folder "${source}")
  set(folder "${CMAKE_MATCH_1}")
  file(STRINGS "${ROOT}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"graphics/")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[^\"]*\"graphics/([^\"]+)\".*$" "\\1" included "${line}")
    if(NOT included MATCHES "/")
      string(APPEND findings "\n  ${source}: includes graphics/${included}, the portable layer above the platform")
    elseif(included MATCHES "^pcgraphics/([^/]+)/")
      set(target_folder "${CMAKE_MATCH_1}")
      if(target_folder IN_LIST window_systems AND NOT target_folder STREQUAL folder)
        string(APPEND findings "\n  ${source}: includes graphics/${included}, a backend's own header")
      endif()
    elseif(folder IN_LIST window_systems)
      string(REGEX REPLACE "^pcgraphics/" "" name "${included}")
      if(name IN_LIST above_the_contract)
        string(APPEND findings "\n  ${source}: includes graphics/${included}; a backend knows only backend.h's contract")
      endif()
    endif()
  endforeach()
endforeach()

if(findings)
  message(FATAL_ERROR "Includes that run upward:${findings}")
endif()
file(TOUCH "${STAMP}")
