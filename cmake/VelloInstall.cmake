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

get_property(VELLO_BACKEND_MODULES GLOBAL PROPERTY VELLO_BACKEND_MODULES)
vello_install_package_config("${PROJECT_SOURCE_DIR}/packaging/VelloLibConfig.cmake.in")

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

# The programs that name a MENU_NAME in their vello_add_program, each with a
# menu entry that starts it in a terminal in the dictionary's folder (where
# quarble-demo opens EnglishWords.dat) and a manual page, both made from the
# program's MENU_NAME and DESCRIPTION.
# vello_wrap(OUT TEXT): TEXT as an item of a list in a Debian description:
# lines of at most 78 characters, the first starting with " - ", the others
# indented to match (with the field's own blank, a line shown as it is).
function(vello_wrap out text)
  string(REPLACE " " ";" words "${text}")
  set(result "")
  set(line " -")
  foreach(word IN LISTS words)
    string(LENGTH "${line} ${word}" length)
    if(length GREATER 78)
      string(APPEND result "${line}\n")
      set(line "   ${word}")
    else()
      string(APPEND line " ${word}")
    endif()
  endforeach()
  set(${out} "${result}${line}" PARENT_SCOPE)
endfunction()

get_property(vello_all_programs GLOBAL PROPERTY VELLO_PROGRAMS)
set(vello_installed_programs "")
set(vello_program_summary "")
set(VELLO_MAN_STAGE "${PROJECT_BINARY_DIR}/packaging/man")
set(vello_man_pages "")
string(TIMESTAMP VELLO_MAN_DATE "%Y-%m-%d" UTC)
foreach(program IN LISTS vello_all_programs)
  get_target_property(menu_name ${program} VELLO_MENU_NAME)
  get_target_property(description ${program} VELLO_DESCRIPTION)
  if(NOT menu_name)
    continue()
  endif()
  list(APPEND vello_installed_programs "${program}|${menu_name}|${description}")
  vello_wrap(summary_line "${program}: ${description}.")
  string(APPEND vello_program_summary "${summary_line}\n")
  install(TARGETS ${program} RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT programs)
  add_dependencies(vello_sdk ${program})
  set(VELLO_PROGRAM ${program})
  set(VELLO_PROGRAM_NAME "${menu_name}")
  set(VELLO_PROGRAM_COMMENT "${description}")
  string(TOUPPER "${program}" VELLO_PROGRAM_UPPER)
  configure_file("${PROJECT_SOURCE_DIR}/packaging/program.1.in" "${VELLO_MAN_STAGE}/${program}.1" @ONLY)
  list(APPEND vello_man_pages "${VELLO_MAN_STAGE}/${program}.1")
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

# The learner's command `vello` (new, run) and the starter projects it writes.
install(PROGRAMS "${PROJECT_SOURCE_DIR}/tools/learner/vello" DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT sdk)
install(DIRECTORY "${PROJECT_SOURCE_DIR}/tools/starter/" DESTINATION "${VELLO_DATA_DIR}/starter" COMPONENT sdk
  PATTERN "ci.sh" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Manual pages: those written in docs/man (vello, vello-check, and any added
# there later) and the programs' generated ones, compressed as Debian keeps them.
file(GLOB vello_written_man_pages CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/docs/man/*.1")
set(vello_man_outputs "")
foreach(page IN LISTS vello_written_man_pages vello_man_pages)
  get_filename_component(page_name "${page}" NAME)
  set(out "${VELLO_MAN_STAGE}/gz/${page_name}.gz")
  add_custom_command(OUTPUT "${out}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${VELLO_MAN_STAGE}/gz"
    COMMAND sh -c "gzip -9n <\"$1\" >\"$2\"" sh "${page}" "${out}"
    DEPENDS "${page}" VERBATIM)
  list(APPEND vello_man_outputs "${out}")
endforeach()
set(VELLO_CHANGELOG_GZ "${PROJECT_BINARY_DIR}/packaging/changelog.gz")
add_custom_command(OUTPUT "${VELLO_CHANGELOG_GZ}"
  COMMAND sh -c "gzip -9n <\"$1\" >\"$2\"" sh "${PROJECT_SOURCE_DIR}/packaging/changelog" "${VELLO_CHANGELOG_GZ}"
  DEPENDS "${PROJECT_SOURCE_DIR}/packaging/changelog" VERBATIM)
# Part of every build: a plain build followed by cmake --install needs them.
add_custom_target(vello_package_files ALL DEPENDS ${vello_man_outputs} "${VELLO_CHANGELOG_GZ}")
add_dependencies(vello_sdk vello_package_files)
install(FILES ${vello_man_outputs} DESTINATION "${CMAKE_INSTALL_MANDIR}/man1" COMPONENT sdk)

# The documents, where Debian keeps a package's: the licence, the changelog,
# the reference and the getting-started programs, each buildable as copied.
set(VELLO_DOC_DIR "${CMAKE_INSTALL_DATADIR}/doc/vellolib")
install(FILES "${PROJECT_SOURCE_DIR}/packaging/copyright" "${VELLO_CHANGELOG_GZ}"
  DESTINATION "${VELLO_DOC_DIR}" COMPONENT sdk)
install(DIRECTORY "${PROJECT_SOURCE_DIR}/docs/examples/" DESTINATION "${VELLO_DOC_DIR}/examples" COMPONENT sdk)
if(TARGET docs)
  add_dependencies(vello_sdk docs)
  install(DIRECTORY "${PROJECT_BINARY_DIR}/docs/html/" DESTINATION "${VELLO_DOC_DIR}/html" COMPONENT sdk)
else()
  message(STATUS "VelloLib: no doxygen, so the reference is not installed")
endif()

# The Debian package: the SDK and the programs.
set(VELLO_PACKAGE_MAINTAINER "VelloLib developers <vellolib@example.org>" CACHE STRING
  "The Debian package's Maintainer: name and mail address of whoever builds it for a course")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vellolib)
set(CPACK_PACKAGE_VENDOR "VelloLib developers")
set(CPACK_PACKAGE_CONTACT "${VELLO_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "C++ course library with a graphics window, and teaching programs")
set(CPACK_PACKAGE_DESCRIPTION "VelloLib is a small C++17 course library: a console dialogue, string and number
conversion, random numbers, value-type collections, a lexicon with DAWG
word-list files, and a graphics window with shapes, colours, fonts, pictures
and mouse events on GTK 3. This package holds its headers, static libraries,
CMake package (find_package(VelloLib)) and pkg-config files (vello,
vello-console), the English dictionary, the reference, the learner's command
vello (new, run), and vello-check, which checks a program's console
dialogue and window against a script under a private X server.
.
The teaching programs:
${vello_program_summary}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
# Install with DESTDIR, so the menu entries name /usr and not the staging folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VELLO_PACKAGE_MAINTAINER}")
# dpkg-shlibdeps adds what the programs load; a program built against the SDK
# also needs GTK's headers, the fonts its text is drawn with, pkg-config
# (which the CMake package uses to find GTK), a compiler and CMake (which
# `vello run` uses); vello-check starts its own X server and runs a class's
# submissions under bubblewrap.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgtk-3-dev, libxcb-shm0-dev, fonts-liberation, pkg-config, g++, cmake, xvfb, bubblewrap")
include(CPack)
