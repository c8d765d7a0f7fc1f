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

# The folder with test helper scripts (Xvfb wrapper, sanitizer options).
set(VELLO_TEST_SUPPORT "${PROJECT_SOURCE_DIR}/tests/support" CACHE INTERNAL "")

# vello_gui_test(NAME COMMAND...) registers a test that runs under its own
# Xvfb server, so GUI tests can run in parallel without sharing a screen.
function(vello_gui_test name)
  add_test(NAME ${name} COMMAND "${VELLO_TEST_SUPPORT}/with-xvfb" ${ARGN})
  set_tests_properties(${name} PROPERTIES LABELS gui)
endfunction()
