# vello_gtest(<target> PREFIX <subsystem> [GUI] [TIMEOUT <seconds>]
#             [LABELS <label>...] [ENVIRONMENT <VAR=value>...]
#             [HEAVY <Suite.Case>...] [RESOURCE_LOCK <name>])
# links <target> with the shared test main (testmain.cpp) and registers each of
# its cases as a test of its own, named <subsystem>.<Suite>.<Case>, so that
# `ctest -R` runs any single case and ctest runs them in parallel. TIMEOUT
# (default 60) applies to each case. GUI runs every case, not the listing,
# under its own Xvfb (with-xvfb as the target's CROSSCOMPILING_EMULATOR, which
# gtest_discover_tests puts before the command) and adds the label gui.
# Cases are listed when ctest starts (PRE_TEST), so the build never runs a test.
# HEAVY names cases that take gigabytes or many seconds of the whole machine:
# they get the label heavy and the RESOURCE_LOCK vello_heavy, so that
# `ctest -j` never runs two of them at once (see VELLO_HEAVY_LOCK).
# RESOURCE_LOCK keeps every case apart from all others holding the same lock
# (a display whose pointer and keyboard they share).
include_guard(GLOBAL)

# The lock the heaviest tests share (gigabytes of memory, thousands of
# synthesized clicks, a build inside ctest).
set(VELLO_HEAVY_LOCK vello_heavy)

function(vello_gtest target)
  cmake_parse_arguments(PARSE_ARGV 1 T "GUI" "PREFIX;TIMEOUT;RESOURCE_LOCK" "LABELS;ENVIRONMENT;HEAVY")
  if(NOT T_PREFIX)
    message(FATAL_ERROR "vello_gtest(${target}) needs PREFIX")
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 60)
  endif()
  if(T_GUI)
    target_link_libraries(${target} PRIVATE vello_gui_test_main)
    set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR "${VELLO_TEST_SUPPORT}/with-xvfb")
    list(PREPEND T_LABELS gui)
  else()
    target_link_libraries(${target} PRIVATE vello_test_main)
  endif()
  gtest_discover_tests(${target}
    TEST_PREFIX "${T_PREFIX}."
    TEST_LIST ${target}_TESTS
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 30
    PROPERTIES TIMEOUT ${T_TIMEOUT})

  # gtest_discover_tests flattens list values in PROPERTIES, so properties that
  # are lists are set by a script ctest reads after the cases are known.
  set(properties "")
  if(T_LABELS)
    string(APPEND properties " LABELS [==[${T_LABELS}]==]")
  endif()
  if(T_ENVIRONMENT)
    string(APPEND properties " ENVIRONMENT [==[${T_ENVIRONMENT}]==]")
  endif()
  if(T_RESOURCE_LOCK)
    string(APPEND properties " RESOURCE_LOCK ${T_RESOURCE_LOCK}")
  endif()
  set(heavy "")
  set(heavy_labels ${T_LABELS} heavy)
  foreach(case IN LISTS T_HEAVY)
    string(APPEND heavy
      "list(FIND ${target}_TESTS \"${T_PREFIX}.${case}\" found)\n"
      "if(NOT found EQUAL -1)\n"
      "  set_tests_properties(\"${T_PREFIX}.${case}\" PROPERTIES LABELS [==[${heavy_labels}]==]"
      " RESOURCE_LOCK ${VELLO_HEAVY_LOCK})\n"
      "endif()\n")
  endforeach()
  if(properties OR heavy)
    set(script "${CMAKE_CURRENT_BINARY_DIR}/${target}_properties.cmake")
    set(all "")
    if(properties)
      set(all "set_tests_properties(\${${target}_TESTS} PROPERTIES${properties})\n")
    endif()
    file(WRITE "${script}"
      "if(${target}_TESTS)\n"
      "  ${all}"
      "endif()\n"
      "${heavy}")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
  endif()
endfunction()
