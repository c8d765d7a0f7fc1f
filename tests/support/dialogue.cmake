# vello_dialogue_tests(PROGRAM <target or path> DIR <folder> [PREFIX <name>]
#                      [WORKING_DIRECTORY <dir>] [TIMEOUT <seconds>] [GUI]
#                      [LABELS <label>...] [ENVIRONMENT <VAR=value>...])
# registers one test per <folder>/*.dialogue transcript, named <PREFIX>.<file
# name without .dialogue> (PREFIX defaults to the program's name). Each runs
# tests/support/dialogue-run on that transcript. GUI runs it under its own Xvfb.
# A console transcript goes into a check file run by vello-check
# (tests/check/vello_check.cmake) where it can: whole input lines, and a
# standard error that is empty or the only output. dialogue-run serves the
# transcripts vello-check cannot say: separate standard output and error,
# input without its last line break or with characters `type` cannot send (a
# carriage return), input the program may never read (it ends first, and a
# `type` would race with that end), and no input at all.
include_guard(GLOBAL)

function(vello_dialogue_tests)
  cmake_parse_arguments(D "GUI" "PROGRAM;DIR;PREFIX;WORKING_DIRECTORY;TIMEOUT" "LABELS;ENVIRONMENT" ${ARGN})
  if(NOT D_PROGRAM OR NOT D_DIR)
    message(FATAL_ERROR "vello_dialogue_tests needs PROGRAM and DIR")
  endif()
  if(NOT D_PREFIX)
    set(D_PREFIX "${D_PROGRAM}")
  endif()
  if(NOT D_TIMEOUT)
    set(D_TIMEOUT 60)
  endif()
  set(program "${D_PROGRAM}")
  if(TARGET ${D_PROGRAM})
    set(program "$<TARGET_FILE:${D_PROGRAM}>")
  endif()
  set(options -t ${D_TIMEOUT})
  if(D_WORKING_DIRECTORY)
    list(APPEND options -C "${D_WORKING_DIRECTORY}")
  endif()
  file(GLOB transcripts CONFIGURE_DEPENDS "${D_DIR}/*.dialogue")
  list(SORT transcripts)
  foreach(transcript IN LISTS transcripts)
    get_filename_component(case "${transcript}" NAME_WE)
    set(name "${D_PREFIX}.${case}")
    set(command "${VELLO_TEST_SUPPORT}/dialogue-run" ${options} "${transcript}" -- "${program}")
    if(D_GUI)
      vello_gui_test(${name} ${command})
    else()
      add_test(NAME ${name} COMMAND ${command})
    endif()
    set_property(TEST ${name} APPEND PROPERTY LABELS dialogue ${D_LABELS})
    if(D_ENVIRONMENT)
      set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT ${D_ENVIRONMENT})
    endif()
  endforeach()
endfunction()
