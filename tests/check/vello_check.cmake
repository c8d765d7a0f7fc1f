# vello_check_tests(DIR <folder> PREFIX <name> [TIMEOUT <seconds>]
#                   [LABELS <label>...] [ENVIRONMENT <VAR=value>...])
# registers one test per <folder>/*.check, named <PREFIX>.<file name without
# .check>, each run by vello-check (which starts its own Xvfb). TIMEOUT is
# vello-check's limit for each wait (default 30 s, generous for sanitizer
# builds). The check files name their programs through the ENVIRONMENT
# entries ("run $TREES_FULL_DEMO"). The programs run their graphics thread, so
# the tests carry the label threads too (run in the ThreadSanitizer build).
# LABELS adds labels of its own (dialogue for console transcripts).
include_guard(GLOBAL)

function(vello_check_tests)
  cmake_parse_arguments(C "" "DIR;PREFIX;TIMEOUT" "LABELS;ENVIRONMENT" ${ARGN})
  if(NOT C_DIR OR NOT C_PREFIX)
    message(FATAL_ERROR "vello_check_tests needs DIR and PREFIX")
  endif()
  if(NOT C_TIMEOUT)
    set(C_TIMEOUT 30)
  endif()
  file(GLOB checks CONFIGURE_DEPENDS "${C_DIR}/*.check")
  list(SORT checks)
  foreach(check IN LISTS checks)
    get_filename_component(case "${check}" NAME_WE)
    set(name "${C_PREFIX}.${case}")
    add_test(NAME ${name} COMMAND vello-check --timeout ${C_TIMEOUT} "${check}")
    set_property(TEST ${name} PROPERTY LABELS gui check threads ${C_LABELS})
    set_property(TEST ${name} PROPERTY TIMEOUT 600)
    if(C_ENVIRONMENT)
      set_property(TEST ${name} PROPERTY ENVIRONMENT ${C_ENVIRONMENT})
    endif()
  endforeach()
endfunction()
