# Draws the start-up screen again and compares it with the committed picture; then checks
# that each background colour is one shape with crisp edges. Shapes of one colour that meet,
# or anti-aliased edges, show thin dark seams between the rows wherever a browser scales the
# picture by a fraction.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${SCREENSHOT} ${WORK}/screen.svg RESULT_VARIABLE result
  OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${SCREENSHOT}: ${result}\n${err}")
endif()
file(READ ${WORK}/screen.svg drawn)
file(READ ${PICTURE} committed)
if(NOT drawn STREQUAL committed)
  message(FATAL_ERROR "${PICTURE} is not what the program draws now: run make screenshot")
endif()

# The backgrounds: every filled shape before the text.
string(FIND "${drawn}" "<g " text_start)
string(SUBSTRING "${drawn}" 0 ${text_start} backgrounds)
string(REGEX MATCHALL "<(rect|path)[^>]*>" shapes "${backgrounds}")
list(POP_FRONT shapes base)  # the black under everything
set(seen)
foreach(shape ${shapes})
  if(NOT shape MATCHES "shape-rendering=\"crispEdges\"")
    message(FATAL_ERROR "a background drawn with anti-aliased edges: ${shape}")
  endif()
  string(REGEX MATCH "fill=\"#[0-9A-Fa-f]+\"" fill "${shape}")
  if(fill IN_LIST seen)
    message(FATAL_ERROR "more than one shape of ${fill}: ${shape}")
  endif()
  list(APPEND seen "${fill}")
endforeach()
if(NOT seen)
  message(FATAL_ERROR "no backgrounds in the picture")
endif()
