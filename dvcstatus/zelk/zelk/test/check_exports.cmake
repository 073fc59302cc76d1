# Fails unless the shared library LIBRARY defines exactly the dynamic symbols
# listed in EXPORTS (a ;-list), read with NM (nm -D --defined-only).
# Usage: cmake -DNM=nm -DLIBRARY=libzelk.so -DEXPORTS=GetVardoModule -P check_exports.cmake

execute_process(
  COMMAND ${NM} -D --defined-only ${LIBRARY}
  OUTPUT_VARIABLE _table
  RESULT_VARIABLE _status)
if(NOT _status EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIBRARY}: ${_status}")
endif()

# Each line: [address] TYPE NAME.
string(REPLACE "\n" ";" _lines "${_table}")
set(_symbols)
foreach(_line IN LISTS _lines)
  if(_line MATCHES "^[0-9a-fA-F]* *([A-Za-z]) +([^ ]+)$")
    list(APPEND _symbols ${CMAKE_MATCH_2})
  endif()
endforeach()

list(SORT _symbols)
set(_expected ${EXPORTS})
list(SORT _expected)
if(NOT _symbols STREQUAL _expected)
  message(FATAL_ERROR "${LIBRARY} exports [${_symbols}], expected exactly [${_expected}]")
endif()
message(STATUS "${LIBRARY} exports exactly [${_expected}]")
