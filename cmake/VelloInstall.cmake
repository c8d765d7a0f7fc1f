# Install rules: the SDK (headers, static libraries, CMake package, pkg-config
# files, dictionary) and the five programs with their menu entries; and the
# Debian package made from them with CPack.
include(CMakePackageConfigHelpers)

set(VELLO_CMAKE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/VelloLib")
set(VELLO_DATA_DIR "${CMAKE_INSTALL_DATADIR}/vello")

# Two export sets, so a machine without GTK can still use the console part.
install(TARGETS vello_runtime vello_main vello_text vello_collections vello_console
  EXPORT VelloLibConsoleTargets
  ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}" COMPONENT sdk)
install(TARGETS vello_graphics vello
  EXPORT VelloLibGraphicsTargets
  ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}" COMPONENT sdk)
foreach(part Console Graphics)
  install(EXPORT VelloLib${part}Targets NAMESPACE VelloLib::
    DESTINATION "${VELLO_CMAKE_DIR}" COMPONENT sdk)
endforeach()

configure_package_config_file("${PROJECT_SOURCE_DIR}/packaging/VelloLibConfig.cmake.in"
  "${PROJECT_BINARY_DIR}/packaging/VelloLibConfig.cmake"
  INSTALL_DESTINATION "${VELLO_CMAKE_DIR}"
  PATH_VARS VELLO_DATA_DIR)
write_basic_package_version_file("${PROJECT_BINARY_DIR}/packaging/VelloLibConfigVersion.cmake"
  COMPATIBILITY SameMajorVersion)
install(FILES
  "${PROJECT_BINARY_DIR}/packaging/VelloLibConfig.cmake"
  "${PROJECT_BINARY_DIR}/packaging/VelloLibConfigVersion.cmake"
  "${PROJECT_SOURCE_DIR}/cmake/VelloProgram.cmake"
  DESTINATION "${VELLO_CMAKE_DIR}" COMPONENT sdk)

# pkg-config files that find their prefix from where they lie, so a moved
# prefix still works.
file(RELATIVE_PATH VELLO_PC_TO_PREFIX "/prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/prefix")
string(REGEX REPLACE "/$" "" VELLO_PC_TO_PREFIX "${VELLO_PC_TO_PREFIX}")
foreach(pc vello vello-console)
  configure_file("${PROJECT_SOURCE_DIR}/packaging/${pc}.pc.in" "${PROJECT_BINARY_DIR}/packaging/${pc}.pc" @ONLY)
  install(FILES "${PROJECT_BINARY_DIR}/packaging/${pc}.pc"
    DESTINATION "${CMAKE_INSTALL_LIBDIR}/pkgconfig" COMPONENT sdk)
endforeach()

# Everything the rules here install, so ./vello install and package build
# just that and nothing is missing at install time.
add_custom_target(vello_sdk)
add_dependencies(vello_sdk vello_runtime vello_main vello_text vello_collections vello_graphics)

if(TARGET english_words)
  install(FILES "${VELLO_ENGLISH_WORDS}" DESTINATION "${VELLO_DATA_DIR}" COMPONENT sdk)
  add_dependencies(vello_sdk english_words)
endif()

# The five programs, each with a menu entry that starts it in a terminal in
# the dictionary's folder, where quarble-demo opens EnglishWords.dat.
set(vello_menu_programs
  "quarble-demo|Quarble|The word-cube game: find words on a board of letter cubes, then the computer does"
  "zellika-demo|Zellika|Fills a board with numbers and searches for a covering by dominoes with different pairs"
  "trees-full-demo|Recursive Trees|Recursive trees of order 0 to 5, one order per mouse click"
  "trees-partial-demo|Recursive Trees (partial)|Recursive trees whose branches each grow with probability 0.8"
  "fangs-demo|Vampire Numbers|Tells whether each number you type is a vampire number, and prints its fangs")
set(vello_installed_programs "")
foreach(entry IN LISTS vello_menu_programs)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 program)
  if(TARGET ${program})
    list(APPEND vello_installed_programs "${entry}")
    install(TARGETS ${program} RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT programs)
    add_dependencies(vello_sdk ${program})
  endif()
endforeach()
if(TARGET vello-check)
  install(TARGETS vello-check RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT programs)
  add_dependencies(vello_sdk vello-check)
endif()
if(vello_installed_programs)
  # The entries name absolute folders, so they are written at install time,
  # for the prefix installed to.
  install(CODE "
    set(VELLO_MENU_PROGRAMS [==[${vello_installed_programs}]==])
    set(VELLO_DESKTOP_TEMPLATE [==[${PROJECT_SOURCE_DIR}/packaging/vello-program.desktop.in]==])
    set(VELLO_DESKTOP_STAGE [==[${PROJECT_BINARY_DIR}/packaging/desktop]==])
    set(VELLO_BINDIR [==[${CMAKE_INSTALL_BINDIR}]==])
    set(VELLO_DATA_DIR [==[${VELLO_DATA_DIR}]==])
    include([==[${PROJECT_SOURCE_DIR}/packaging/InstallDesktopEntries.cmake]==])
    " COMPONENT programs)
  install(FILES "${PROJECT_SOURCE_DIR}/packaging/vello.png"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps" COMPONENT programs)
endif()

# The Debian package: the SDK and the programs.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vellolib)
set(CPACK_PACKAGE_VENDOR "VelloLib developers")
set(CPACK_PACKAGE_CONTACT "VelloLib developers <vellolib@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "C++ course library with a graphics window, and five teaching programs")
set(CPACK_PACKAGE_DESCRIPTION "VelloLib is a small C++17 course library: a console dialogue, string and number
conversion, random numbers, value-type collections, a lexicon with DAWG
word-list files, and a graphics window with shapes, colours, fonts, pictures
and mouse events on GTK 3. This package holds its headers, static libraries,
CMake package (find_package(VelloLib)) and pkg-config files (vello,
vello-console), the English dictionary, and the five teaching programs
quarble-demo, zellika-demo, trees-full-demo, trees-partial-demo and fangs-demo,
and vello-check, which checks a program's console dialogue and window
against a script under a private X server.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
# Install with DESTDIR, so the menu entries name /usr and not the staging folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
# dpkg-shlibdeps adds what the programs load; a program built against the SDK
# also needs GTK's headers, the fonts its text is drawn with, pkg-config
# (which the CMake package uses to find GTK) and a compiler; vello-check
# starts its own X server.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgtk-3-dev, fonts-liberation, pkg-config, g++, xvfb")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cmake")
include(CPack)
