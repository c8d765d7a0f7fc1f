# Building for the browser with Emscripten (emcmake cmake -B build-web, as
# `./vello web` does). The programs run in a worker (pthreads with
# PROXY_TO_PTHREAD), so every blocking call (console reads, waits, timers)
# keeps its meaning, and the page's own thread plays the graphics thread's
# part. Each program becomes a folder of static files, web/<name>/ in the
# build: index.html, NAME.js, NAME.worker.js, NAME.wasm and NAME.data.
#
# A window backend joins the page through two global properties, filled by
# the graphics library's CMakeLists.txt:
#   VELLO_WEB_JS_LIBRARIES  the worker's side: JS libraries (--js-library)
#                           linked into every program
#   VELLO_WEB_PAGE_FILES    the page's side: files copied next to index.html;
#                           each .js among them is loaded before the program
# and finds the page's place for it in index.html (#vello-window,
# #vello-menubar, #vello-canvas-host) and the hooks of web/page/vello-console.js.
include_guard(GLOBAL)

# Debian's emscripten has a frozen cache of prebuilt system libraries: no
# download, nothing built. emcc's JS optimizer needs Debian's node modules.
if(NOT DEFINED ENV{NODE_PATH} AND EXISTS /usr/share/nodejs)
  set(ENV{NODE_PATH} /usr/share/nodejs)
endif()

set(VELLO_WEB_PAGE_DIR "${PROJECT_SOURCE_DIR}/web/page" CACHE INTERNAL "")
set(VELLO_WEB_MEMORY "134217728" CACHE STRING "Memory of a program in the browser, in bytes (fixed: growing shared memory slows every access from JS)")

# Every object shares the program's memory with its threads.
add_compile_options(-pthread -fexceptions)
add_link_options(-pthread -fexceptions
  -sPROXY_TO_PTHREAD=1 -sEXIT_RUNTIME=1
  # The program's thread and the window's timer thread, ready at start.
  -sPTHREAD_POOL_SIZE=2
  -sINITIAL_MEMORY=${VELLO_WEB_MEMORY}
  # A learner's recursion gets the stack it has on Linux.
  -sTOTAL_STACK=8388608
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString
  # The console's interrupt is called from the worker's read (webconsole.js).
  -sEXPORTED_FUNCTIONS=_main,_velloWebInterrupt)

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
  get_property(libraries GLOBAL PROPERTY VELLO_WEB_JS_LIBRARIES)
  foreach(library IN LISTS libraries)
    target_link_options(${name} PRIVATE "SHELL:--js-library \"${library}\"")
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS "${library}")
  endforeach()
  foreach(item IN LISTS arg_DATA)
    get_filename_component(item_name "${item}" NAME)
    target_link_options(${name} PRIVATE "SHELL:--preload-file \"${item}@/${item_name}\"")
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
