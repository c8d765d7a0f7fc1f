# Run at install time: writes one menu entry per program for the prefix being
# installed to, and installs them (with DESTDIR, as every install rule does).
set(prefix "${CMAKE_INSTALL_PREFIX}")

# A value of a string key, escaped as the Desktop Entry format wants:
# backslash, line break, tab and a leading blank.
function(vello_desktop_string out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\n" "\\n" text "${text}")
  string(REPLACE "\t" "\\t" text "${text}")
  string(REGEX REPLACE "^ " "\\\\s" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# One argument of Exec: in double quotes, with ", `, $ and \ escaped by a
# backslash and % doubled, then escaped again as a string value, so a prefix
# with blanks or other reserved characters stays one argument.
function(vello_desktop_exec_argument out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE "`" "\\`" text "${text}")
  string(REPLACE "$" "\\$" text "${text}")
  string(REPLACE "%" "%%" text "${text}")
  vello_desktop_string(text "\"${text}\"")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

vello_desktop_string(VELLO_PROGRAM_DIR "${prefix}/${VELLO_DATA_DIR}")
file(MAKE_DIRECTORY "${VELLO_DESKTOP_STAGE}")
set(entries "")
foreach(entry IN LISTS VELLO_MENU_PROGRAMS)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 VELLO_PROGRAM)
  list(GET fields 1 VELLO_PROGRAM_NAME)
  list(GET fields 2 VELLO_PROGRAM_COMMENT)
  vello_desktop_string(VELLO_PROGRAM_NAME "${VELLO_PROGRAM_NAME}")
  vello_desktop_string(VELLO_PROGRAM_COMMENT "${VELLO_PROGRAM_COMMENT}")
  vello_desktop_exec_argument(VELLO_PROGRAM_EXEC "${prefix}/${VELLO_BINDIR}/${VELLO_PROGRAM}")
  configure_file("${VELLO_DESKTOP_TEMPLATE}" "${VELLO_DESKTOP_STAGE}/${VELLO_PROGRAM}.desktop" @ONLY)
  list(APPEND entries "${VELLO_DESKTOP_STAGE}/${VELLO_PROGRAM}.desktop")
endforeach()
file(INSTALL DESTINATION "${prefix}/share/applications" TYPE FILE FILES ${entries})
