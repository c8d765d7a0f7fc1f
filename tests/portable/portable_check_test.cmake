# cmake -DCHECK=<CheckPortableCode.cmake> -DWORK=<folder> -P portable_check_test.cmake
#
# Each case is a source "a.cpp" (with the helper headers below beside it in
# an include root) and the text the check must report, or "" when it must
# pass; "^" stands for a semicolon, which would split the list.
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
file(WRITE "${WORK}/root/clean.h" "#include <string>\n#include \"nested/inner.h\"\n")
file(WRITE "${WORK}/root/nested/inner.h" "#include <vector>\n")
file(WRITE "${WORK}/root/drawsWithCairo.h" "#include <cairo.h>\n")
file(WRITE "${WORK}/root/os/posix/posixthing.h" "int posixThing();\n")

set(cases
  "system header|#include <unistd.h>\n|a.cpp: #include <unistd.h>, not a standard C++ header"
  "toolkit through our header|#include \"drawsWithCairo.h\"\n|drawsWithCairo.h: #include <cairo.h>, not a standard C++ header"
  "a system's folder|#include \"os/posix/posixthing.h\"\n|os/posix/posixthing.h: a system's own file"
  "missing header|#include \"nowhere.h\"\n|a.cpp: #include \"nowhere.h\", not found"
  "weak symbol|extern void f() __attribute__((weak))^\n|a.cpp: __attribute__"
  "builtin|int f(int x) { return __builtin_expect(x, 0)^ }\n|a.cpp: __builtin_expect"
  "wide integer|unsigned __int128 product^\n|a.cpp: __int128"
  "pi of POSIX|double half = M_PI / 2^\n|a.cpp: M_PI"
  "signed size|ssize_t n = 0^\n|a.cpp: ssize_t"
  "POSIX clock|void f() { clock_gettime(0, 0)^ }\n|a.cpp: clock_gettime"
  "long double|long  double x^\n|a.cpp: long  double"
  "comments only|// <unistd.h>, long double, M_PI\n/* __builtin_expect\n   ssize_t */\n#include <map>\n|"
  "clean code|#include <cstdint>\n#include \"clean.h\"\nstd::uint64_t M_PIECE = 0^ double longer_double^\n|")

set(failures "")
foreach(entry IN LISTS cases)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 source)
  list(LENGTH parts count)
  set(expected "")
  if(count GREATER 2)
    list(GET parts 2 expected)
  endif()
  string(MAKE_C_IDENTIFIER "${name}" folder)
  set(file "${WORK}/${folder}/a.cpp")
  string(REPLACE "^" ";" source "${source}")
  file(WRITE "${file}" "${source}")
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DROOT=${WORK}/root" "-DFILES=${file}" "-DEXTRA_ROOTS=${WORK}/${folder}"
                          -P "${CHECK}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REPLACE "${WORK}/${folder}/" "" report "${out}${err}")
  if(expected STREQUAL "")
    if(NOT status EQUAL 0)
      list(APPEND failures "${name}: refused, but it leans on no system:\n${report}")
    endif()
  elseif(status EQUAL 0)
    list(APPEND failures "${name}: passed, but should report \"${expected}\"")
  else()
    string(FIND "${report}" "${expected}" at)
    if(at LESS 0)
      list(APPEND failures "${name}: refused without \"${expected}\":\n${report}")
    endif()
  endif()
endforeach()
if(failures)
  list(JOIN failures "\n" listed)
  message(FATAL_ERROR "${listed}")
endif()
