# Runs `orvelle --dump` on the sample files and checks its output, errors and status.
execute_process(
  COMMAND ${PROGRAM} --dump ${DATA}/Trip.orv ${DATA}/missing.orv ${DATA}/broken.orv ${DATA}/Plan.ort
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE status)
file(READ ${DATA}/expected.txt expected)
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "unexpected output:\n${out}\nexpected:\n${expected}")
endif()
set(expected_err "${DATA}/missing.orv: cannot read outline\n${DATA}/broken.orv: cannot read outline\n")
if(NOT err STREQUAL expected_err)
  message(FATAL_ERROR "unexpected errors:\n${err}")
endif()
if(NOT status EQUAL 1)
  message(FATAL_ERROR "status ${status}, expected 1")
endif()

execute_process(COMMAND ${PROGRAM} --dump ${DATA}/Plan.ort OUTPUT_QUIET RESULT_VARIABLE ok)
if(NOT ok EQUAL 0)
  message(FATAL_ERROR "status ${ok} for a readable file, expected 0")
endif()

# Items nested 200,000 deep are no outline: refused like any unreadable file, not a crash.
string(REPEAT "<Item><Text>x</Text>" 200000 open)
string(REPEAT "</Item>" 200000 close)
file(WRITE ${WORK}/deep.orv
  "<OrvelleDoc><Version>1.0</Version><Header><Title>Deep</Title></Header><OutlineItems>${open}${close}</OutlineItems></OrvelleDoc>")
execute_process(COMMAND ${PROGRAM} --dump ${WORK}/deep.orv
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
if(NOT status EQUAL 1 OR NOT err STREQUAL "${WORK}/deep.orv: cannot read outline\n" OR NOT out STREQUAL "")
  message(FATAL_ERROR "deep file: status ${status}, errors:\n${err}")
endif()
