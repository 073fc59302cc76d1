# Runs zelk-sim once and checks what it did.
#   SIM            the program
#   EMULATOR       what runs it, when it is no program of this system (| separated)
#   ARGS           its arguments, separated by |
#   INPUT          a file for its standard input
#   STATUS         the exit status it must end with
#   STDOUT_HAS     texts (separated by |) that standard output must contain
#   STDOUT_LACKS   texts (separated by |) that standard output must not contain
#   STDOUT_IN_ORDER  lines (separated by |) that standard output must have, as
#                  whole lines, in this order (other lines may come between)
#   STDERR_HAS     texts (separated by |) that standard error must contain
#   STDERR_LACKS   texts (separated by |) that standard error must not contain
#   STDERR_EMPTY   ON: standard error must be empty
#   JSONL          ON: every line of standard output is a JSON object with a "kind"
#   STEPS_OF       a scenario file: the echoed steps must be its steps, in order
#   SANITIZER_REPORTS  a regular expression: standard error must not match it

string(REPLACE "|" ";" _args "${ARGS}")
string(REPLACE "|" ";" _emulator "${EMULATOR}")
set(_input)
if(INPUT)
  set(_input INPUT_FILE ${INPUT})
endif()
execute_process(
  COMMAND ${_emulator} ${SIM} ${_args}
  ${_input}
  OUTPUT_VARIABLE _out
  ERROR_VARIABLE _err
  RESULT_VARIABLE _status
  TIMEOUT 120)

set(_failures)
if(NOT "${_status}" STREQUAL "${STATUS}")
  list(APPEND _failures "exit status ${_status}, expected ${STATUS}")
endif()
# Each text of the |-separated list TEXTS that is (WANTED ON) or is not
# (WANTED OFF) in OUTPUT, named STREAM, is a failure.
function(check_texts output stream texts wanted)
  string(REPLACE "|" ";" texts "${texts}")
  set(failures ${_failures})
  foreach(text IN LISTS texts)
    string(FIND "${output}" "${text}" at)
    if(wanted AND at EQUAL -1)
      list(APPEND failures "${stream} lacks: ${text}")
    elseif(NOT wanted AND NOT at EQUAL -1)
      list(APPEND failures "${stream} has: ${text}")
    endif()
  endforeach()
  set(_failures ${failures} PARENT_SCOPE)
endfunction()

check_texts("${_out}" "standard output" "${STDOUT_HAS}" ON)
check_texts("${_out}" "standard output" "${STDOUT_LACKS}" OFF)
check_texts("${_err}" "standard error" "${STDERR_HAS}" ON)
check_texts("${_err}" "standard error" "${STDERR_LACKS}" OFF)
if(DEFINED SANITIZER_REPORTS AND _err MATCHES "${SANITIZER_REPORTS}")
  list(APPEND _failures "standard error has a sanitizer's report")
endif()
if(STDERR_EMPTY AND NOT _err STREQUAL "")
  list(APPEND _failures "standard error is not empty")
endif()

# Lines of a text (without line ends, \r\n included), without the list
# separators cmake would split at.
function(lines_of text out)
  string(REPLACE "\r" "" text "${text}")
  string(REPLACE ";" "\\;" text "${text}")
  string(REPLACE "\n" ";" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

if(JSONL)
  lines_of("${_out}" _lines)
  set(_count 0)
  foreach(_line IN LISTS _lines)
    if(_line STREQUAL "")
      continue()
    endif()
    math(EXPR _count "${_count} + 1")
    string(JSON _kind ERROR_VARIABLE _json_error GET "${_line}" kind)
    if(_json_error)
      list(APPEND _failures "not a JSON object with a kind: ${_line} (${_json_error})")
    endif()
  endforeach()
  if(_count EQUAL 0)
    list(APPEND _failures "no JSON lines")
  endif()
endif()

if(DEFINED STDOUT_IN_ORDER)
  string(REPLACE "|" ";" _ordered "${STDOUT_IN_ORDER}")
  lines_of("${_out}" _lines)
  list(LENGTH _ordered _ordered_count)
  set(_next 0)
  foreach(_line IN LISTS _lines)
    if(_next LESS _ordered_count)
      list(GET _ordered ${_next} _wanted_line)
      if(_line STREQUAL _wanted_line)
        math(EXPR _next "${_next} + 1")
      endif()
    endif()
  endforeach()
  if(_next LESS _ordered_count)
    list(GET _ordered ${_next} _wanted_line)
    list(APPEND _failures "standard output lacks, in order after the lines before it: ${_wanted_line}")
  endif()
endif()

if(STEPS_OF)
  file(STRINGS ${STEPS_OF} _scenario)
  set(_expected)
  foreach(_line IN LISTS _scenario)
    if(_line MATCHES "^[ \t]*(#|$)")
      continue()
    endif()
    list(APPEND _expected "> ${_line}")
  endforeach()
  lines_of("${_out}" _lines)
  set(_echoed)
  foreach(_line IN LISTS _lines)
    if(_line MATCHES "^> ")
      list(APPEND _echoed "${_line}")
    endif()
  endforeach()
  if(NOT _echoed STREQUAL _expected)
    list(APPEND _failures "echoed steps differ from ${STEPS_OF}")
  endif()
endif()

if(_failures)
  string(REPLACE ";" "\n  " _report "${_failures}")
  message(FATAL_ERROR "zelk-sim ${ARGS}:\n  ${_report}\n--- standard output:\n${_out}\n--- standard error:\n${_err}")
endif()
