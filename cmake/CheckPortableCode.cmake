# cmake -DROOT=<include root> -DFILES=<a|b|..> [-DEXTRA_ROOTS=<c|d|..>] [-DSTAMP=<file>]
#   -P CheckPortableCode.cmake
#
# Fails when portable code leans on one system: an #include <...> of anything
# but the C++17 standard library, an #include "..." that reaches a file of a
# system's own folder (os/posix/, gtk/, ...) or a header that does, or a
# compiler or POSIX extension that another compiler lacks. Quoted includes are
# followed from FILES through every header they reach, so a portable file
# cannot get a system header by way of one of ours. Comments are not read.
# Writes STAMP when everything passes.
cmake_minimum_required(VERSION 3.25)

set(standard_headers
  algorithm any array atomic bitset cassert cctype cerrno cfenv cfloat charconv chrono cinttypes
  climits clocale cmath codecvt complex condition_variable csetjmp csignal cstdarg cstddef cstdint
  cstdio cstdlib cstring ctime cuchar cwchar cwctype deque exception execution filesystem
  forward_list fstream functional future initializer_list iomanip ios iosfwd iostream istream
  iterator limits list locale map memory memory_resource mutex new numeric optional ostream queue
  random ratio regex scoped_allocator set shared_mutex sstream stack stdexcept streambuf string
  string_view system_error thread tuple type_traits typeindex typeinfo unordered_map
  unordered_set utility valarray variant vector)
# The folders that hold one system's code: nothing portable reaches into them.
set(system_folder_pattern "/(posix|win32|browser|gtk|pango|pixbuf|wic|gdi)/")
# What some compilers or systems have and others do not, with the way out.
set(extensions
  "__attribute__|a standard attribute, or keep it in lib/runtime/os/"
  "__declspec|keep it in lib/runtime/os/"
  "__builtin_[a-z_0-9]*|a standard form (std::bitset, shifts of bytes)"
  "__int128|two 64-bit halves"
  "M_PI|a named constant of its own"
  "ssize_t|std::ptrdiff_t or long long"
  "clock_gettime|std::chrono or os::tickCount"
  "long[ \t]+double|double (a long double is a double under MSVC)")

if(NOT DEFINED ROOT OR NOT DEFINED FILES)
  message(FATAL_ERROR "CheckPortableCode.cmake needs ROOT and FILES")
endif()
string(REPLACE "|" ";" FILES "${FILES}")
string(REPLACE "|" ";" EXTRA_ROOTS "${EXTRA_ROOTS}")
set(roots "${ROOT}" ${EXTRA_ROOTS})

set(problems "")
set(queue ${FILES})
set(seen "")
while(queue)
  list(POP_FRONT queue file)
  if(file IN_LIST seen)
    continue()
  endif()
  list(APPEND seen "${file}")
  file(RELATIVE_PATH shown "${ROOT}" "${file}")
  if(file MATCHES "${system_folder_pattern}")
    list(APPEND problems "${shown}: a system's own file, reached from portable code")
    continue()
  endif()
  file(READ "${file}" text)
  # Comments may name anything; block comments first, then line comments.
  string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" "" code "${text}")
  string(REGEX REPLACE "//[^\n]*" "" code "${code}")
  foreach(entry IN LISTS extensions)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 pattern)
    list(GET parts 1 instead)
    if(code MATCHES "(^|[^A-Za-z0-9_])(${pattern})([^A-Za-z0-9_]|$)")
      list(APPEND problems "${shown}: ${CMAKE_MATCH_2} (instead: ${instead})")
    endif()
  endforeach()
  string(REGEX MATCHALL "#[ \t]*include[ \t]*[<\"][^>\"\n]+[>\"]" includes "${code}")
  get_filename_component(folder "${file}" DIRECTORY)
  foreach(include IN LISTS includes)
    string(REGEX REPLACE "#[ \t]*include[ \t]*[<\"]([^>\"\n]+)[>\"]" "\\1" name "${include}")
    if(include MATCHES "<")
      if(NOT name IN_LIST standard_headers)
        list(APPEND problems "${shown}: #include <${name}>, not a standard C++ header")
      endif()
      continue()
    endif()
    set(found "")
    foreach(base IN ITEMS "${folder}" ${roots})
      if(NOT found AND EXISTS "${base}/${name}")
        get_filename_component(found "${base}/${name}" ABSOLUTE)
      endif()
    endforeach()
    if(NOT found)
      list(APPEND problems "${shown}: #include \"${name}\", not found")
    else()
      list(APPEND queue "${found}")
    endif()
  endforeach()
endwhile()

if(problems)
  list(REMOVE_DUPLICATES problems)
  list(JOIN problems "\n  " listed)
  message(FATAL_ERROR "Portable code leans on one system:\n  ${listed}\n"
    "Keep system calls behind lib/runtime/os/ or a backend's own folder.")
endif()
if(DEFINED STAMP)
  file(WRITE "${STAMP}" "")
endif()
