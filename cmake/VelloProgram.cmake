# vello_add_program: one VelloLib program in one call. Part of the VelloLib
# CMake package, and used by VelloLib's own programs.
#
#   vello_add_program(NAME
#     SOURCES file.cpp...          the program's sources; one defines applicationMain
#     [CONSOLE]                    console only: links VelloLib::console, no GTK
#     [DATA file-or-folder...]     copied next to the program on every build
#                                  (a folder keeps its name, e.g. images/)
#     [LIBRARIES target...]        further libraries to link
#     [DATA_TARGETS target...]     targets that make some of the DATA files
#     [MENU_NAME text]             its title in a desktop menu
#     [DESCRIPTION text])          one sentence on what it does
#
# VelloLib's own build installs every program that has a MENU_NAME, with a
# menu entry and a manual page made from the two texts, and lists them in
# the Debian package's description.
#
# The program is started in its build folder, where it finds its data files.
#
# Through the installed package (a learner's program) the program is built
# with -Wall -Wextra; its Debug build type is a debug build (-O0 -g, assert
# on) with AddressSanitizer and UndefinedBehaviorSanitizer where the compiler
# has them, and errors and crashes name the learner's file and line; Release
# is the fast build. Such a program also finds its data files beside itself
# and in VelloLib_DATA_DIR.
include_guard(GLOBAL)
# Seen from every folder: the guard keeps a sibling folder from including this again.
set(_VELLO_PROGRAM_DIR "${CMAKE_CURRENT_LIST_DIR}" CACHE INTERNAL "where VelloProgram.cmake lies")

# The learner's build of program `name` (see above).
function(_vello_learner_program name)
  if(NOT DEFINED VELLO_LEARNER_SANITIZERS)
    include(CheckCXXSourceCompiles)
    set(CMAKE_REQUIRED_FLAGS "-fsanitize=address,undefined")
    set(CMAKE_REQUIRED_LINK_OPTIONS "-fsanitize=address,undefined")
    set(CMAKE_REQUIRED_QUIET ON)
    check_cxx_source_compiles("int main() { return 0; }" VELLO_LEARNER_SANITIZERS)
  endif()
  set(source "${CMAKE_CURRENT_BINARY_DIR}/${name}-learner.cpp")
  configure_file("${_VELLO_PROGRAM_DIR}/VelloLearner.cpp.in" "${source}" @ONLY)
  target_sources(${name} PRIVATE "${source}")
  set(debug "$<CONFIG:Debug>")
  target_compile_options(${name} PRIVATE -Wall -Wextra "$<${debug}:-O0;-g;-fno-omit-frame-pointer>")
  target_compile_definitions(${name} PRIVATE "$<${debug}:VELLO_LEARNER_DEBUG=1>")
  if(VELLO_LEARNER_SANITIZERS)
    set(sanitize "-fsanitize=address,undefined")
    target_compile_options(${name} PRIVATE "$<${debug}:${sanitize};-fno-sanitize-recover=all>")
    target_link_options(${name} PRIVATE "$<${debug}:${sanitize}>")
    target_compile_definitions(${name} PRIVATE "$<${debug}:VELLO_LEARNER_SANITIZE=1>")
  endif()
endfunction()

function(vello_add_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "CONSOLE" "MENU_NAME;DESCRIPTION" "SOURCES;DATA;LIBRARIES;DATA_TARGETS")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "vello_add_program(${name}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_SOURCES)
    message(FATAL_ERROR "vello_add_program(${name}): no SOURCES given")
  endif()
  set(library VelloLib::vello)
  if(arg_CONSOLE)
    set(library VelloLib::console)
  endif()
  if(NOT TARGET ${library} AND EMSCRIPTEN)
    message(STATUS "vello_add_program(${name}): left out of the browser build, which has no window backend")
    return()
  elseif(NOT TARGET ${library})
    message(FATAL_ERROR "vello_add_program(${name}): ${library} is not available "
                        "(the graphics part needs GTK 3: Debian's libgtk-3-dev)")
  endif()
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} ${library})
  if(DEFINED VelloLib_DATA_DIR)
    _vello_learner_program(${name})
  endif()

  # Named here rather than through $<TARGET_FILE_DIR>, which older policy
  # settings turn into a dependency of the copy on the program itself.
  if(CMAKE_RUNTIME_OUTPUT_DIRECTORY)
    set(dir "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
  else()
    set(dir "${CMAKE_CURRENT_BINARY_DIR}")
  endif()
  # In the browser each program is a page in a folder of its own.
  if(EMSCRIPTEN AND COMMAND vello_web_page)
    set(dir "${PROJECT_BINARY_DIR}/web/${name}")
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${dir}")

  # A page has its data packed in (vello_web_page), not copied beside it.
  if(arg_DATA AND NOT (EMSCRIPTEN AND COMMAND vello_web_page))
    set(commands "")
    foreach(item IN LISTS arg_DATA)
      if(NOT IS_ABSOLUTE "${item}")
        set(item "${CMAKE_CURRENT_SOURCE_DIR}/${item}")
      endif()
      get_filename_component(item_name "${item}" NAME)
      if(IS_DIRECTORY "${item}")
        list(APPEND commands COMMAND "${CMAKE_COMMAND}" -E copy_directory "${item}" "${dir}/${item_name}")
      else()
        list(APPEND commands COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${item}" "${dir}/${item_name}")
      endif()
    endforeach()
    add_custom_target(${name}_data ${commands}
      COMMENT "Copying the data files of ${name}"
      VERBATIM)
    add_dependencies(${name} ${name}_data)
    foreach(data_target IN LISTS arg_DATA_TARGETS)
      # The browser build takes the data the Linux build's tools made.
      if(TARGET ${data_target})
        add_dependencies(${name}_data ${data_target})
      endif()
    endforeach()
  endif()
  if(EMSCRIPTEN AND COMMAND vello_web_page)
    set(packed "")
    foreach(item IN LISTS arg_DATA)
      if(NOT IS_ABSOLUTE "${item}")
        set(item "${CMAKE_CURRENT_SOURCE_DIR}/${item}")
      endif()
      list(APPEND packed "${item}")
    endforeach()
    vello_web_page(${name} "${dir}" DATA ${packed})
  endif()
  if(arg_MENU_NAME AND NOT arg_DESCRIPTION)
    message(FATAL_ERROR "vello_add_program(${name}): a MENU_NAME needs a DESCRIPTION")
  endif()
  set_target_properties(${name} PROPERTIES VELLO_MENU_NAME "${arg_MENU_NAME}" VELLO_DESCRIPTION "${arg_DESCRIPTION}")
  set_property(GLOBAL APPEND PROPERTY VELLO_PROGRAMS ${name})
endfunction()
