# The test folders a Windows build adds, in order: the unit tests of the
# subsystems it builds, then tests/windows itself. Each runs its binaries
# through the Wine rig (CMAKE_CROSSCOMPILING_EMULATOR).
add_library(vello_test_main STATIC "${CMAKE_CURRENT_SOURCE_DIR}/support/testmain.cpp")
target_link_libraries(vello_test_main PUBLIC vello_runtime GTest::gtest)
add_library(vello_test_errors INTERFACE)
target_include_directories(vello_test_errors INTERFACE "${CMAKE_CURRENT_SOURCE_DIR}")
target_link_libraries(vello_test_errors INTERFACE vello_runtime)

foreach(folder text collections lexicon fangs windows wingui)
  add_subdirectory("${CMAKE_CURRENT_SOURCE_DIR}/${folder}")
endforeach()
