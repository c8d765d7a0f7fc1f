# Building for the browser with Emscripten (emcmake cmake -B build-web, as
# `./vello web` does). The programs run in a worker (pthreads with
# PROXY_TO_PTHREAD), so every blocking call (console reads, waits, timers)
# keeps its meaning, and the page's own thread plays the graphics thread's
# part. Each program becomes a folder of static files, web/<name>/ in the
# build: index.html, NAME.js, NAME.worker.js, NAME.wasm and NAME.data.
#
# A window backend joins the page through global properties, appended to by
# the graphics library's CMakeLists.txt:
#   VELLO_WEB_JS_LIBRARIES  the worker's side: JS libraries (--js-library)
#                           linked into every program
#   VELLO_WEB_EXPORTED_FUNCTIONS  C functions the JS calls (_name), and
#   VELLO_WEB_LINK_OPTIONS  further emcc options of every program, one word
#                           each (-sNAME=VALUE: CMake drops repeated words)
#   VELLO_WEB_PAGE_FILES    the page's side: files copied next to index.html;
#                           each .js among them is loaded before the program
# and finds the page's place for it in index.html (#vello-window,
# #vello-menubar, #vello-canvas-host) and the hooks of web/page/vello-console.js.
include_guard(GLOBAL)

# Debian's emscripten has a frozen cache of prebuilt system libraries: no
# download, nothing built. emcc's JS optimizer needs Debian's node modules
# (acorn) at every link, whatever the environment of the build.
set(VELLO_WEB_NODE_PATH "/usr/share/nodejs" CACHE PATH "Node modules that emcc's JS optimizer needs (acorn)")
set(CMAKE_CXX_LINKER_LAUNCHER "${CMAKE_COMMAND}" -E env "NODE_PATH=${VELLO_WEB_NODE_PATH}")

set(VELLO_WEB_PAGE_DIR "${PROJECT_SOURCE_DIR}/web/page" CACHE INTERNAL "")
set(VELLO_WEB_MEMORY "134217728" CACHE STRING "Memory of a program in the browser, in bytes (fixed: growing shared memory slows every access from JS)")

# Every object shares the program's memory with its threads. The same flags
# go into the installed SDK's flags file for `vello web`.
set(VELLO_WEB_COMPILE_FLAGS -pthread -fexceptions)
set(VELLO_WEB_LINK_FLAGS -pthread -fexceptions
  -sPROXY_TO_PTHREAD=1 -sEXIT_RUNTIME=1
  # The program's thread and the window's timer thread, ready at start.
  -sPTHREAD_POOL_SIZE=2
  -sINITIAL_MEMORY=${VELLO_WEB_MEMORY}
  # A learner's recursion gets the stack it has on Linux.
  -sTOTAL_STACK=8388608
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString)
add_compile_options(${VELLO_WEB_COMPILE_FLAGS})
add_link_options(${VELLO_WEB_LINK_FLAGS})
# The console's interrupt is called from the worker's read (webconsole.js).
set_property(GLOBAL APPEND PROPERTY VELLO_WEB_EXPORTED_FUNCTIONS _main _velloWebInterrupt)

# The options that the backends' properties add to every program's link.
function(vello_web_extra_link_options out)
  get_property(functions GLOBAL PROPERTY VELLO_WEB_EXPORTED_FUNCTIONS)
  get_property(options GLOBAL PROPERTY VELLO_WEB_LINK_OPTIONS)
  list(JOIN functions "," functions)
  set(${out} "-sEXPORTED_FUNCTIONS=${functions}" ${options} PARENT_SCOPE)
endfunction()

set_property(GLOBAL APPEND PROPERTY VELLO_WEB_JS_LIBRARIES "${PROJECT_SOURCE_DIR}/lib/runtime/os/web/webconsole.js")
set_property(GLOBAL APPEND PROPERTY VELLO_WEB_PAGE_FILES
  "${VELLO_WEB_PAGE_DIR}/vello-console.js"
  "${VELLO_WEB_PAGE_DIR}/vello-page.css"
  "${VELLO_WEB_PAGE_DIR}/vello-isolate.js")

# vello_web_page(TARGET): links TARGET for the browser into its own folder
# and writes the page around it. DATA files are packed into the page's file
# system, at the place a Linux run finds them (beside the program).
function(vello_web_page name dir)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "DATA")
  set_target_properties(${name} PROPERTIES SUFFIX ".js")
  vello_web_extra_link_options(extra)
  target_link_options(${name} PRIVATE ${extra})
  get_property(libraries GLOBAL PROPERTY VELLO_WEB_JS_LIBRARIES)
  foreach(library IN LISTS libraries)
    target_link_options(${name} PRIVATE "SHELL:--js-library \"${library}\"")
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS "${library}")
  endforeach()
  foreach(item IN LISTS arg_DATA)
    get_filename_component(item_name "${item}" NAME)
    target_link_options(${name} PRIVATE "SHELL:--preload-file \"${item}@/${item_name}\"")
    if(NOT IS_DIRECTORY "${item}")
      set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS "${item}")
    endif()
  endforeach()
  get_property(files GLOBAL PROPERTY VELLO_WEB_PAGE_FILES)
  set(VELLO_PAGE_SCRIPTS "")
  foreach(file IN LISTS files)
    get_filename_component(file_name "${file}" NAME)
    configure_file("${file}" "${dir}/${file_name}" COPYONLY)
    if(file_name MATCHES "\\.js$" AND NOT file_name STREQUAL "vello-isolate.js" AND NOT file_name STREQUAL "vello-console.js")
      string(APPEND VELLO_PAGE_SCRIPTS "<script src=\"${file_name}\"></script>\n")
    endif()
  endforeach()
  set(VELLO_PROGRAM "${name}")
  configure_file("${VELLO_WEB_PAGE_DIR}/index.html.in" "${dir}/index.html" @ONLY)
endfunction()

# The browser part of the SDK, under the same prefix as the Linux one
# (cmake --install build-web, as ./vello install does when emcc is there):
# the libraries built for the web, the page, the worker's JS libraries, the
# local server and the flags, for the learner's `vello web FILE.cpp`, which
# compiles and links with em++ directly.
function(vello_web_install)
  set(libraries vello_main vello_collections vello_text vello_runtime)
  if(TARGET vello_graphics)
    list(PREPEND libraries vello_graphics)
  endif()
  install(TARGETS ${libraries} ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}/vello-web" COMPONENT web)
  set(share "${CMAKE_INSTALL_DATADIR}/vello/web")
  get_property(page_files GLOBAL PROPERTY VELLO_WEB_PAGE_FILES)
  install(FILES "${VELLO_WEB_PAGE_DIR}/index.html.in" ${page_files} DESTINATION "${share}/page" COMPONENT web)
  get_property(js_libraries GLOBAL PROPERTY VELLO_WEB_JS_LIBRARIES)
  install(FILES ${js_libraries} DESTINATION "${share}/js" COMPONENT web)
  install(PROGRAMS "${PROJECT_SOURCE_DIR}/tools/web/serve.py" DESTINATION "${share}" COMPONENT web)
  list(TRANSFORM libraries REPLACE "^vello_" "-lvello_" OUTPUT_VARIABLE link_libraries)
  list(JOIN VELLO_WEB_COMPILE_FLAGS " " compile)
  vello_web_extra_link_options(extra)
  list(JOIN VELLO_WEB_LINK_FLAGS " " link)
  list(JOIN extra " " extra)
  list(JOIN link_libraries " " link_libraries)
  file(WRITE "${PROJECT_BINARY_DIR}/vello-web-flags"
    "compile=-std=c++17 -O2 ${compile}\nlink=${link_libraries} ${link} ${extra}\nlibdir=${CMAKE_INSTALL_LIBDIR}/vello-web\n")
  install(FILES "${PROJECT_BINARY_DIR}/vello-web-flags" DESTINATION "${share}" RENAME flags COMPONENT web)
endfunction()
