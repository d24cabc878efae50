# Fails when a C++ source of the project differs from what clang-format makes of it, and
# when there is no clang-format to ask.
if(NOT CLANG_FORMAT)
  message(FATAL_ERROR "clang-format is not installed (apt-get install clang-format)")
endif()
file(GLOB_RECURSE sources RELATIVE ${ROOT}
  ${ROOT}/app/*.cpp ${ROOT}/app/*.h ${ROOT}/astro/*.cpp ${ROOT}/astro/*.h
  ${ROOT}/base/*.h ${ROOT}/lib/*.cpp ${ROOT}/lib/*.h ${ROOT}/pc/*.cpp ${ROOT}/pc/*.h
  ${ROOT}/main/*.cpp ${ROOT}/tests/*.cpp ${ROOT}/tests/*.h ${ROOT}/bench/*.cpp
  ${ROOT}/fuzz/*.cpp ${ROOT}/tools/*.cpp ${ROOT}/tools/*.h ${ROOT}/web/*.cpp)
execute_process(COMMAND ${CLANG_FORMAT} --dry-run -Werror ${sources}
  WORKING_DIRECTORY ${ROOT} RESULT_VARIABLE result ERROR_VARIABLE out)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "not formatted as .clang-format says (run clang-format -i):\n${out}")
endif()
