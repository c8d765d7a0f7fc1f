# The portable core: code that every system's build compiles (Linux, Windows,
# the browser) and that therefore includes no toolkit, cairo, Pango, GLib,
# POSIX or Windows header. Two proofs, both part of the normal build, so a
# build (and ./vello test) fails as soon as one such include or extension
# slips in:
#  - vello_portable_core: the portable sources compiled once more with only
#    lib/ on the include path and a folder of poisoned system headers in
#    front of the system's own, so that including one is a compile error;
#  - vello_portable_check: cmake/CheckPortableCode.cmake over the same
#    sources and every header they reach (standard headers only, no system
#    folder, no compiler extensions), and over the programs' own code.

set(VELLO_POISONED_HEADERS_DIR "${PROJECT_BINARY_DIR}/poisoned-headers")
# What a system gives and a portable file must not include. The C headers
# that the standard library's own headers include (sys/types.h, time.h,
# pthread.h, sched.h) cannot be poisoned; the include check refuses them.
set(vello_poisoned_headers
  unistd.h fcntl.h poll.h termios.h syslog.h stdio_ext.h dlfcn.h libgen.h dirent.h
  sys/stat.h sys/utsname.h sys/wait.h sys/resource.h sys/mman.h sys/ioctl.h sys/socket.h
  windows.h winbase.h wincodec.h io.h emscripten.h emscripten/emscripten.h
  X11/Xlib.h X11/Xatom.h gtk/gtk.h gdk/gdk.h gdk/gdkx.h gdk/gdkwayland.h glib.h glib-object.h
  cairo.h cairo/cairo.h pango/pango.h pango/pangocairo.h fontconfig/fontconfig.h
  gdk-pixbuf/gdk-pixbuf.h)
# A header taken off the list goes from the folder too; the others are
# written only when changed, so a configure rebuilds nothing.
file(GLOB_RECURSE vello_poisoned_present RELATIVE "${VELLO_POISONED_HEADERS_DIR}" "${VELLO_POISONED_HEADERS_DIR}/*")
foreach(header IN LISTS vello_poisoned_present)
  if(NOT header IN_LIST vello_poisoned_headers)
    file(REMOVE "${VELLO_POISONED_HEADERS_DIR}/${header}")
  endif()
endforeach()
foreach(header IN LISTS vello_poisoned_headers)
  file(CONFIGURE OUTPUT "${VELLO_POISONED_HEADERS_DIR}/${header}"
    CONTENT "#error \"portable code includes <${header}>: keep it behind lib/runtime/os/ or a backend's own folder\"\n")
endforeach()

# vello_portable_core(SOURCES file... [ALSO_CHECKED file...] [INCLUDE_ROOTS folder...]):
# SOURCES (relative to lib/) are compiled and checked; ALSO_CHECKED (absolute)
# are only checked, with INCLUDE_ROOTS as further places their quoted
# includes are found.
function(vello_portable_core)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "" "SOURCES;ALSO_CHECKED;INCLUDE_ROOTS")
  set(lib "${PROJECT_SOURCE_DIR}/lib")
  list(TRANSFORM arg_SOURCES PREPEND "${lib}/" OUTPUT_VARIABLE sources)

  add_library(vello_portable_core OBJECT ${sources})
  target_include_directories(vello_portable_core BEFORE PRIVATE "${VELLO_POISONED_HEADERS_DIR}" "${lib}")
  target_compile_features(vello_portable_core PRIVATE cxx_std_17)
  # Its second compile of each file would be the one clang-tidy picks; it
  # finds the public headers in lib/ itself, not through the links of the
  # public include folder as the library does, which check-style leaves out.
  set_target_properties(vello_portable_core PROPERTIES EXPORT_COMPILE_COMMANDS OFF)

  set(checked ${sources} ${arg_ALSO_CHECKED})
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS "${lib}/*.h")
  set(stamp "${PROJECT_BINARY_DIR}/portable-check.stamp")
  # Lists travel as one argument each, joined with "|".
  list(JOIN checked "|" files)
  list(JOIN arg_INCLUDE_ROOTS "|" roots)
  add_custom_command(OUTPUT "${stamp}"
    COMMAND "${CMAKE_COMMAND}" "-DROOT=${lib}" "-DFILES=${files}" "-DEXTRA_ROOTS=${roots}"
            "-DSTAMP=${stamp}" -P "${PROJECT_SOURCE_DIR}/cmake/CheckPortableCode.cmake"
    DEPENDS ${checked} ${headers} "${PROJECT_SOURCE_DIR}/cmake/CheckPortableCode.cmake"
    COMMENT "Checking that the portable core leans on no system"
    VERBATIM)
  add_custom_target(vello_portable_check ALL DEPENDS "${stamp}")
endfunction()
