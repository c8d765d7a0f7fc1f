# What a build for Windows (cmake/toolchains/mingw-w64-x86_64.cmake) does in
# place of the Linux build's own steps: the tools are the build machine's,
# GoogleTest is built from Debian's sources, and the programs and tests run
# under Wine (tests/support/wine-rig). Not installed.
include_guard(GLOBAL)

set(VELLO_WINE_RIG "${PROJECT_SOURCE_DIR}/tests/support/wine-rig")
# ctest and gtest_discover_tests start every test program through the rig.
set(VELLO_WINE_PREFIX "${PROJECT_BINARY_DIR}/wine-prefix")
set(CMAKE_CROSSCOMPILING_EMULATOR "${VELLO_WINE_RIG};--prefix;${VELLO_WINE_PREFIX};run" CACHE STRING
    "Runs a Windows program under the build's own Wine prefix" FORCE)

# The programs whose library parts this build has: the console one always,
# the window ones once the graphics layer builds for Windows.
function(vello_add_windows_programs)
  # The dictionary is made by the native build's tool; a missing one fails
  # the build that ships it, not the configure.
  add_custom_target(english_words
    COMMAND "${CMAKE_COMMAND}" -E md5sum "${VELLO_ENGLISH_WORDS}"
    COMMENT "Taking EnglishWords.dat from the native build (./vello build makes it)"
    VERBATIM)
  if(TARGET vello_graphics)
    vello_add_children(apps)
  else()
    add_subdirectory(apps/fangs)
  endif()
endfunction()

# GoogleTest from the sources of Debian's googletest package (which names its
# targets GTest::gtest as find_package does); its headers count as system headers.
function(vello_add_cross_googletest)
  set(VELLO_GOOGLETEST_SOURCE "/usr/src/googletest" CACHE PATH "GoogleTest's sources (Debian's googletest package)")
  if(NOT EXISTS "${VELLO_GOOGLETEST_SOURCE}/CMakeLists.txt")
    message(FATAL_ERROR "VelloLib: no GoogleTest sources in ${VELLO_GOOGLETEST_SOURCE} "
                        "(tools/install-deps.sh --test installs Debian's googletest)")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory("${VELLO_GOOGLETEST_SOURCE}" "${PROJECT_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
endfunction()
