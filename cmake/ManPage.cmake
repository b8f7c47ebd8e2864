# cmake -DSCDOC=... -DIN=page.1.scd -DOUT=page.1 -P ManPage.cmake
# Turns a man page's scdoc source into roff.
execute_process(COMMAND ${SCDOC} INPUT_FILE ${IN} OUTPUT_FILE ${OUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "scdoc failed on ${IN}")
endif()
