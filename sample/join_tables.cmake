# cmake -DOUTPUT=<file> -DINPUTS=<a;b;...> [-DCRLF=ON] -P join_tables.cmake
# One table from several: each input's lines in order, a UTF-8 mark at an input's start
# dropped, every row ended (CR LF when asked), so the rows of one file never run into
# the next file's first row.
set(joined "")
foreach(input IN LISTS INPUTS)
  file(READ ${input} mark LIMIT 3 HEX)
  if(mark STREQUAL "efbbbf")
    file(READ ${input} text OFFSET 3)
  else()
    file(READ ${input} text)
  endif()
  string(REPLACE "\r\n" "\n" text "${text}")
  if(NOT text STREQUAL "" AND NOT text MATCHES "\n$")
    string(APPEND text "\n")
  endif()
  string(APPEND joined "${text}")
endforeach()
if(CRLF)
  string(REPLACE "\n" "\r\n" joined "${joined}")
endif()
file(WRITE ${OUTPUT}.new "${joined}")
file(RENAME ${OUTPUT}.new ${OUTPUT})
