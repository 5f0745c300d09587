# The package's copyright file in Debian's machine-readable format, with the
# licence text of LICENSE, so that the two cannot differ.
#   cmake -DIN=LICENSE -DOUT=copyright -P copyright.cmake
cmake_minimum_required(VERSION 3.20)

file(READ "${IN}" licence)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" notice "${licence}")
if(NOT notice)
  message(FATAL_ERROR "${IN} has no \"Copyright (c)\" line")
endif()
set(holder "${CMAKE_MATCH_1}")
# The text after the notice, each line indented, a blank line as " .".
string(FIND "${licence}" "${notice}" at)
string(LENGTH "${notice}" length)
math(EXPR at "${at} + ${length}")
string(SUBSTRING "${licence}" ${at} -1 text)
string(STRIP "${text}" text)
string(REPLACE "\n\n" "\n.\n" text "${text}")
string(REPLACE "\n" "\n " text "${text}")

file(WRITE "${OUT}" "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Velmora
Comment: The MIT licence, as in the file LICENSE of the sources.

Files: *
Copyright: ${holder}
License: Expat
 ${text}
")
