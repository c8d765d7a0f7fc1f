# vello_gtest(<target> PREFIX <subsystem> [GUI] [TIMEOUT <seconds>]
#             [LABELS <label>...] [ENVIRONMENT <VAR=value>...])
# links <target> with the shared test main (testmain.cpp) and registers each of
# its cases as a test of its own, named <subsystem>.<Suite>.<Case>, so that
# `ctest -R` runs any single case and ctest runs them in parallel. TIMEOUT
# (default 60) applies to each case. GUI runs every case, not the listing,
# under its own Xvfb (with-xvfb as the target's CROSSCOMPILING_EMULATOR, which
# gtest_discover_tests puts before the command) and adds the label gui.
# Cases are listed when ctest starts (PRE_TEST), so the build never runs a test.
include_guard(GLOBAL)

function(vello_gtest target)
  cmake_parse_arguments(PARSE_ARGV 1 T "GUI" "PREFIX;TIMEOUT" "LABELS;ENVIRONMENT")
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
  if(properties)
    set(script "${CMAKE_CURRENT_BINARY_DIR}/${target}_properties.cmake")
    file(WRITE "${script}"
      "if(${target}_TESTS)\n"
      "  set_tests_properties(\${${target}_TESTS} PROPERTIES${properties})\n"
      "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
  endif()
endfunction()
