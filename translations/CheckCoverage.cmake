# Refuses a catalogue whose translations are not all finished, before it is built into the
# program: cmake -DCATALOGUE=<file.ts> -DMINIMUM=<percent> -P CheckCoverage.cmake
# A message counts when lupdate still finds its text in the sources (not "obsolete" or
# "vanished"); it is unfinished while its translation is marked "unfinished" or empty.
file(READ "${CATALOGUE}" ts)
string(REGEX MATCHALL "<message[^>]*>" messages "${ts}")
string(REGEX MATCHALL "<translation[^>]*>" translations "${ts}")
set(total 0)
set(finished 0)
foreach(translation IN LISTS translations)
  if(translation MATCHES "type=\"(obsolete|vanished)\"")
    continue()
  endif()
  math(EXPR total "${total} + 1")
  if(NOT translation MATCHES "type=\"unfinished\"")
    math(EXPR finished "${finished} + 1")
  endif()
endforeach()
# An empty translation without the unfinished mark is unfinished as well.
string(REGEX MATCHALL "<translation>[ \t\r\n]*</translation>" empty "${ts}")
list(LENGTH empty emptyCount)
math(EXPR finished "${finished} - ${emptyCount}")
if(total EQUAL 0)
  message(FATAL_ERROR "${CATALOGUE}: no messages")
endif()
math(EXPR percent "100 * ${finished} / ${total}")
if(percent LESS MINIMUM)
  math(EXPR missing "${total} - ${finished}")
  message(FATAL_ERROR "${CATALOGUE}: ${missing} of ${total} texts are not translated "
                      "(${percent} %, at least ${MINIMUM} % ship): finish them in Linguist")
endif()
