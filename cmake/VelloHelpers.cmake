# Helpers of VelloLib's own build (not installed; programs use VelloProgram.cmake).

# Adds every immediate subfolder of DIR that has a CMakeLists.txt, so a new
# program, tool, test folder or benchmark needs no edit of a parent file.
function(vello_add_children dir)
  file(GLOB children LIST_DIRECTORIES true "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY "${child}" AND EXISTS "${child}/CMakeLists.txt")
      add_subdirectory("${child}")
    endif()
  endforeach()
endfunction()

# The public headers of every subsystem appear under this folder (as links to
# the sources), so the include path that programs get shows nothing else.
set(VELLO_PUBLIC_INCLUDE_DIR "${PROJECT_BINARY_DIR}/include/vello")

# vello_library_headers(TARGET SUBSYSTEM [PRIVATE header...]):
# the headers directly in lib/SUBSYSTEM are public, except those named after
# PRIVATE and any whose name contains "detail"; headers in subfolders
# (pcgraphics/) never are. TARGET publishes the public ones (in the build and
# installed under include/vello/SUBSYSTEM) and sees all of lib/ privately.
function(vello_library_headers target subsystem)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "PRIVATE")
  file(GLOB headers CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/lib/${subsystem}/*.h")
  list(SORT headers)
  set(public "")
  file(MAKE_DIRECTORY "${VELLO_PUBLIC_INCLUDE_DIR}/${subsystem}")
  foreach(header IN LISTS headers)
    get_filename_component(name "${header}" NAME)
    if(name IN_LIST arg_PRIVATE OR name MATCHES "detail")
      continue()
    endif()
    file(CREATE_LINK "${header}" "${VELLO_PUBLIC_INCLUDE_DIR}/${subsystem}/${name}" SYMBOLIC)
    list(APPEND public "${header}")
  endforeach()
  set_property(GLOBAL APPEND PROPERTY VELLO_PUBLIC_HEADERS ${public})
  target_include_directories(${target}
    PUBLIC "$<BUILD_INTERFACE:${VELLO_PUBLIC_INCLUDE_DIR}>" "$<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/vello>"
    PRIVATE "${PROJECT_SOURCE_DIR}/lib")
  target_compile_features(${target} PUBLIC cxx_std_17)
  if(VELLO_INSTALL)
    install(FILES ${public} DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/vello/${subsystem}" COMPONENT sdk)
  endif()
endfunction()

# Writes build/vello-programs.txt, one "NAME PATH" line for every program made
# with vello_add_program, for `./vello run`.
function(vello_write_program_list)
  get_property(programs GLOBAL PROPERTY VELLO_PROGRAMS)
  set(lines "")
  foreach(program IN LISTS programs)
    string(APPEND lines "${program} $<TARGET_FILE:${program}>\n")
  endforeach()
  file(GENERATE OUTPUT "${PROJECT_BINARY_DIR}/vello-programs.txt" CONTENT "${lines}")
endfunction()

# The folder with test helper scripts (Xvfb wrapper, sanitizer options).
set(VELLO_TEST_SUPPORT "${PROJECT_SOURCE_DIR}/tests/support" CACHE INTERNAL "")

# vello_gui_test(NAME COMMAND...) registers a test that runs under its own
# Xvfb server, so GUI tests can run in parallel without sharing a screen.
function(vello_gui_test name)
  add_test(NAME ${name} COMMAND "${VELLO_TEST_SUPPORT}/with-xvfb" ${ARGN})
  set_tests_properties(${name} PROPERTIES LABELS gui)
endfunction()

# vello_install_package_config(TEMPLATE): the CMake package's config file made
# from TEMPLATE, its version file and vello_add_program, installed into
# VELLO_CMAKE_DIR; the config finds VELLO_DATA_DIR from where it lies.
function(vello_install_package_config template)
  include(CMakePackageConfigHelpers)
  configure_package_config_file("${template}" "${PROJECT_BINARY_DIR}/packaging/VelloLibConfig.cmake"
    INSTALL_DESTINATION "${VELLO_CMAKE_DIR}"
    PATH_VARS VELLO_DATA_DIR)
  write_basic_package_version_file("${PROJECT_BINARY_DIR}/packaging/VelloLibConfigVersion.cmake"
    COMPATIBILITY SameMajorVersion)
  install(FILES
    "${PROJECT_BINARY_DIR}/packaging/VelloLibConfig.cmake"
    "${PROJECT_BINARY_DIR}/packaging/VelloLibConfigVersion.cmake"
    "${PROJECT_SOURCE_DIR}/cmake/VelloProgram.cmake"
    "${PROJECT_SOURCE_DIR}/cmake/VelloLearner.cpp.in"
    DESTINATION "${VELLO_CMAKE_DIR}" COMPONENT sdk)
endfunction()
