# OUT, the file IN compressed as Debian wants it: at the highest level and
# without a name or time in the header, so that builds give the same bytes.
#   cmake -DIN=file -DOUT=file.gz -P gzip.cmake
cmake_minimum_required(VERSION 3.20)

execute_process(COMMAND gzip -9nc "${IN}" OUTPUT_FILE "${OUT}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE "${OUT}")
  message(FATAL_ERROR "gzip -9n ${IN} failed")
endif()
