# Runs zelk-sim once and checks what it did.
#   SIM            the program
#   EMULATOR       what runs it, when it is no program of this system (| separated)
#   ARGS           its arguments, separated by |
#   INPUT          a file for its standard input
#   WORKDIR        the folder it runs in (default: the test's)
#   STATUS         the exit status it must end with
#   STDOUT_HAS     texts (separated by |) that standard output must contain
#   STDOUT_LACKS   texts (separated by |) that standard output must not contain
#   STDOUT_IN_ORDER  lines (separated by |) that standard output must have, as
#                  whole lines, in this order (other lines may come between)
#   STDOUT_EMPTY   ON: standard output must be empty
#   STDERR_IN_ORDER  lines (separated by |) that standard error must have, as
#                  STDOUT_IN_ORDER for standard output
#   STDERR_HAS     texts (separated by |) that standard error must contain
#   STDERR_LACKS   texts (separated by |) that standard error must not contain
#   STDERR_EMPTY   ON: standard error must be empty
#   JSONL          ON: every line of standard output is a JSON object with a "kind"
#   STEPS_OF       a scenario file: the echoed steps must be its steps, in order
#   MERMAID        ON: standard output is a well-formed Mermaid sequence diagram
#                  (see mermaid_check below)
#   SANITIZER_REPORTS  a regular expression: standard error must not match it
#   BLESS_COPY_OF  a scenario file, copied to BLESS_COPY before the run (for
#                  --bless; ARGS name the copy)
#   BLESSED_HAS    texts (separated by |) that the copy must hold after the run
#   BLESS_UNCHANGED  ON: the copy must be as it was before the run
#   RERUN_STATUS   the exit status of running the copy again after the run
#   JUNIT          the JUnit report it must write (removed before the run)
#   JUNIT_HAS      texts (separated by |) that the report must contain
#   PYTHON         a Python 3 interpreter: the report must also pass
#                  check_junit.py (well-formed XML of the expected structure)

cmake_policy(VERSION 3.20)

string(REPLACE "|" ";" _args "${ARGS}")
string(REPLACE "|" ";" _emulator "${EMULATOR}")
set(_workdir)
if(WORKDIR)
  set(_workdir WORKING_DIRECTORY ${WORKDIR})
endif()
set(_input)
if(INPUT)
  set(_input INPUT_FILE ${INPUT})
endif()
if(BLESS_COPY_OF)
  configure_file(${BLESS_COPY_OF} ${BLESS_COPY} COPYONLY)
endif()

if(JUNIT)
  file(REMOVE ${JUNIT})
endif()
execute_process(
  COMMAND ${_emulator} ${SIM} ${_args}
  ${_input}
  ${_workdir}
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
if(STDOUT_EMPTY AND NOT _out STREQUAL "")
  list(APPEND _failures "standard output is not empty")
endif()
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

# The lines (|-separated) that OUTPUT, named STREAM, must have as whole
# lines in this order; other lines may come between them.
function(check_in_order output stream ordered)
  string(REPLACE "|" ";" ordered "${ordered}")
  lines_of("${output}" lines)
  list(LENGTH ordered ordered_count)
  set(next 0)
  foreach(line IN LISTS lines)
    if(next LESS ordered_count)
      list(GET ordered ${next} wanted_line)
      if(line STREQUAL wanted_line)
        math(EXPR next "${next} + 1")
      endif()
    endif()
  endforeach()
  set(failures ${_failures})
  if(next LESS ordered_count)
    list(GET ordered ${next} wanted_line)
    list(APPEND failures "${stream} lacks, in order after the lines before it: ${wanted_line}")
  endif()
  set(_failures ${failures} PARENT_SCOPE)
endfunction()

if(DEFINED STDOUT_IN_ORDER)
  check_in_order("${_out}" "standard output" "${STDOUT_IN_ORDER}")
endif()
if(DEFINED STDERR_IN_ORDER)
  check_in_order("${_err}" "standard error" "${STDERR_IN_ORDER}")
endif()

if(JUNIT)
  if(NOT EXISTS ${JUNIT})
    list(APPEND _failures "no JUnit report ${JUNIT}")
  else()
    file(READ ${JUNIT} _junit)
    check_texts("${_junit}" "the JUnit report" "${JUNIT_HAS}" ON)
    if(PYTHON)
      execute_process(COMMAND ${PYTHON} ${CMAKE_CURRENT_LIST_DIR}/check_junit.py ${JUNIT}
        OUTPUT_VARIABLE _junit_check ERROR_VARIABLE _junit_check RESULT_VARIABLE _junit_status)
      if(NOT _junit_status EQUAL 0)
        list(APPEND _failures "the JUnit report is not as CI systems read it: ${_junit_check}")
      endif()
    endif()
  endif()
endif()

# The structure of a sequence diagram: "sequenceDiagram" first, then only
# participant declarations (identifiers of letters, digits and '_', each
# declared once), arrows and notes between declared participants, and blocks
# closed by "end"; no text holds a character that Mermaid reads as syntax
# (';', '#' other than in an entity code, '<', '>' other than in the line
# break "<br/>", '"', '%'), and no line of a text is longer than 64
# characters (an entity code counts as one; bytes, as the demo's texts are
# ASCII), since a renderer lets a longer one run out of its box.
function(mermaid_check text out)
  set(_problems)
  # Square brackets would keep cmake from splitting the lines; they mean
  # nothing to the check.
  string(REGEX REPLACE "[][]" "_" text "${text}")
  lines_of("${text}" _lines)
  set(_declared)
  set(_depth 0)
  set(_first ON)
  set(_id "[A-Za-z_][A-Za-z0-9_]*")
  foreach(_line IN LISTS _lines)
    string(STRIP "${_line}" _statement)
    string(REPLACE "\\;" ";" _statement "${_statement}")
    set(_used)
    set(_text)
    if(_first)
      set(_first OFF)
      if(NOT _statement STREQUAL "sequenceDiagram")
        list(APPEND _problems "the first line is not sequenceDiagram: ${_statement}")
      endif()
    elseif(_statement STREQUAL "")
      continue()
    elseif(_statement MATCHES "^participant (${_id}) as (.+)$")
      if("${CMAKE_MATCH_1}" IN_LIST _declared)
        list(APPEND _problems "declared twice: ${_statement}")
      endif()
      list(APPEND _declared "${CMAKE_MATCH_1}")
      set(_text "${CMAKE_MATCH_2}")
    elseif(_statement MATCHES "^(${_id})(->>|-->>|->|-->|-x|--x|-[)]|--[)])(${_id}): (.*)$")
      set(_used "${CMAKE_MATCH_1}" "${CMAKE_MATCH_3}")
      set(_text "${CMAKE_MATCH_4}")
    elseif(_statement MATCHES "^Note (over|left of|right of) (${_id})(,(${_id}))?: (.*)$")
      set(_used "${CMAKE_MATCH_2}" "${CMAKE_MATCH_4}")
      set(_text "${CMAKE_MATCH_5}")
    elseif(_statement MATCHES "^(rect|alt|opt|loop|par|critical|break|box)( |$)")
      math(EXPR _depth "${_depth} + 1")
    elseif(_statement STREQUAL "end")
      math(EXPR _depth "${_depth} - 1")
      if(_depth LESS 0)
        list(APPEND _problems "end without a block")
        set(_depth 0)
      endif()
    else()
      list(APPEND _problems "not a statement: ${_statement}")
    endif()
    foreach(_participant IN LISTS _used)
      if(NOT _participant STREQUAL "" AND NOT "${_participant}" IN_LIST _declared)
        list(APPEND _problems "undeclared participant ${_participant}: ${_statement}")
      endif()
    endforeach()
    string(REGEX REPLACE "#[A-Za-z0-9]+;" "" _bare "${_text}")
    string(REPLACE "<br/>" "" _bare "${_bare}")
    if(_bare MATCHES "[;#<>\"%]")
      list(APPEND _problems "unescaped text: ${_statement}")
    endif()
    string(REGEX REPLACE "#[A-Za-z0-9]+;" "_" _shown "${_text}")
    string(REPLACE "<br/>" ";" _shown_lines "${_shown}")
    foreach(_shown_line IN LISTS _shown_lines)
      string(LENGTH "${_shown_line}" _length)
      if(_length GREATER 64)
        list(APPEND _problems "over-long text line: ${_statement}")
      endif()
    endforeach()
  endforeach()
  if(NOT _depth EQUAL 0)
    list(APPEND _problems "${_depth} block(s) without end")
  endif()
  if(NOT _declared)
    list(APPEND _problems "no participants")
  endif()
  set(${out} "${_problems}" PARENT_SCOPE)
endfunction()

if(MERMAID)
  mermaid_check("${_out}" _mermaid_problems)
  list(APPEND _failures ${_mermaid_problems})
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

if(BLESS_COPY_OF)
  file(READ ${BLESS_COPY} _copy)
  string(REPLACE "|" ";" _wanted "${BLESSED_HAS}")
  foreach(_text IN LISTS _wanted)
    string(FIND "${_copy}" "${_text}" _at)
    if(_at EQUAL -1)
      list(APPEND _failures "the blessed file lacks: ${_text}")
    endif()
  endforeach()
  file(READ ${BLESS_COPY_OF} _original)
  if(BLESS_UNCHANGED AND NOT _copy STREQUAL _original)
    list(APPEND _failures "the file was changed")
  endif()
  if(DEFINED RERUN_STATUS)
    execute_process(COMMAND ${_emulator} ${SIM} ${BLESS_COPY} OUTPUT_VARIABLE _rerun_out ERROR_VARIABLE _rerun_err
                    RESULT_VARIABLE _rerun_status TIMEOUT 120)
    if(NOT "${_rerun_status}" STREQUAL "${RERUN_STATUS}")
      list(APPEND _failures "the blessed file ran again ends with ${_rerun_status}, expected ${RERUN_STATUS}:\n${_rerun_out}\n${_rerun_err}")
    endif()
  endif()
  if(EXISTS ${BLESS_COPY}.bless-tmp)
    list(APPEND _failures "the temporary file is left")
  endif()
  string(APPEND _out "\n--- the blessed file:\n${_copy}")
endif()

if(_failures)
  string(REPLACE ";" "\n  " _report "${_failures}")
  message(FATAL_ERROR "zelk-sim ${ARGS}:\n  ${_report}\n--- standard output:\n${_out}\n--- standard error:\n${_err}")
endif()
