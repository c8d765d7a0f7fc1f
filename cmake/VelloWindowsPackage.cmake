# Install rules of a Windows build, the contents of the zip for Windows
# learners (./vello package-windows): headers (installed by
# vello_library_headers), static libraries, the CMake package, the
# programs with EnglishWords.dat beside them, the examples, the reference
# and the README. The reference and the dictionary are made by the native
# build, which ./vello builds first.
set(VELLO_CMAKE_DIR "lib/cmake/VelloLib")
set(VELLO_DATA_DIR "bin")

install(TARGETS vello_runtime vello_main vello_text vello_collections vello_console
  EXPORT VelloLibConsoleTargets
  ARCHIVE DESTINATION lib COMPONENT sdk)
set(vello_package_parts Console)
if(TARGET vello_graphics)
  install(TARGETS vello_graphics vello
    EXPORT VelloLibGraphicsTargets
    ARCHIVE DESTINATION lib COMPONENT sdk)
  list(APPEND vello_package_parts Graphics)
endif()
foreach(part IN LISTS vello_package_parts)
  install(EXPORT VelloLib${part}Targets NAMESPACE VelloLib:: DESTINATION "${VELLO_CMAKE_DIR}" COMPONENT sdk)
endforeach()

vello_install_package_config("${PROJECT_SOURCE_DIR}/packaging/VelloLibConfigWindows.cmake.in")

add_custom_target(vello_sdk)
add_dependencies(vello_sdk vello_runtime vello_main vello_text vello_collections)
get_property(vello_all_programs GLOBAL PROPERTY VELLO_PROGRAMS)
foreach(program IN LISTS vello_all_programs)
  get_target_property(menu_name ${program} VELLO_MENU_NAME)
  if(menu_name)
    install(TARGETS ${program} RUNTIME DESTINATION bin COMPONENT programs)
    add_dependencies(vello_sdk ${program})
  endif()
endforeach()
install(FILES "${VELLO_ENGLISH_WORDS}" DESTINATION "${VELLO_DATA_DIR}" COMPONENT sdk)
install(DIRECTORY "${PROJECT_SOURCE_DIR}/docs/examples/" DESTINATION examples COMPONENT sdk)
set(VELLO_NATIVE_REFERENCE "${PROJECT_SOURCE_DIR}/build/docs/html" CACHE PATH
    "The reference made by the native build (./vello docs), shipped in the zip")
install(DIRECTORY "${VELLO_NATIVE_REFERENCE}/" DESTINATION reference COMPONENT sdk)
install(FILES "${PROJECT_SOURCE_DIR}/README.md" "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION . COMPONENT sdk)
