# Run by tests/layers/CMakeLists.txt (cmake -P).
#   HEADER, EXPECT (compile|fail), INCLUDES (|-separated), COMPILER, WORK:
#     preprocesses `#include "HEADER"` with those include directories.
#   ROOT: fails if any source under src/, tests/ or bench/ includes "../".
if(DEFINED ROOT)
  file(GLOB_RECURSE sources "${ROOT}/src/*.h" "${ROOT}/src/*.cpp" "${ROOT}/tests/*.h"
       "${ROOT}/tests/*.cpp" "${ROOT}/bench/*.h" "${ROOT}/bench/*.cpp")
  set(offenders "")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]\\.\\./")
    if(lines)
      list(APPEND offenders "${source}: ${lines}")
    endif()
  endforeach()
  if(offenders)
    list(JOIN offenders "\n" offenders)
    message(FATAL_ERROR "Includes that reach around the include path:\n${offenders}")
  endif()
  return()
endif()

file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/probe.cpp" "#include \"${HEADER}\"\n")
string(REPLACE "|" ";" include_dirs "${INCLUDES}")
set(flags -std=c++20 -E -o /dev/null)
foreach(dir IN LISTS include_dirs)
  list(APPEND flags "-I${dir}")
endforeach()
execute_process(COMMAND "${COMPILER}" ${flags} "${WORK}/probe.cpp"
  RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET)
if(EXPECT STREQUAL "compile")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "\"${HEADER}\" should be reachable here but is not:\n${errors}")
  endif()
else()
  if(result EQUAL 0)
    message(FATAL_ERROR "\"${HEADER}\" is reachable from a layer below it")
  endif()
  # Failing for another reason proves nothing.
  string(FIND "${errors}" "${HEADER}: No such file" missing)
  if(missing EQUAL -1)
    message(FATAL_ERROR "\"${HEADER}\" failed for another reason than being out of reach:\n${errors}")
  endif()
endif()
