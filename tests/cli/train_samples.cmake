# The command-line tool trains on a copy of the samples' recognition project and applies the weights
# it wrote: the whole network path as a user runs it, in whichever compiler's build runs the tests.
# cmake -DCLI=<stokesview-cli> -DSAMPLES=<samples folder> -DWORK=<scratch folder> -P train_samples.cmake
file(REMOVE_RECURSE ${WORK})
file(COPY ${SAMPLES}/ DESTINATION ${WORK})
execute_process(COMMAND ${CLI} train ${WORK}/recognition.txp --seed 1 --accepted 3
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "accepted=3")
  message(FATAL_ERROR "train ended with ${rc}:\n${out}\n${err}")
endif()
# Without --weights the weighted-sum rule has the program's start values, and says so.
if(NOT out MATCHES "BrightnessWeightRed=0\nBrightnessWeightGreen=0\nBrightnessWeightBlue=0\n")
  message(FATAL_ERROR "train did not print the brightness weights:\n${out}")
endif()
execute_process(COMMAND ${CLI} project ${WORK}/recognition.txp --weights 0.299,0.587,0.114
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "BrightnessWeightRed=0.299\nBrightnessWeightGreen=0.587\nBrightnessWeightBlue=0.114\n")
  message(FATAL_ERROR "project --weights ended with ${rc}:\n${out}\n${err}")
endif()
execute_process(COMMAND ${CLI} project ${WORK}/recognition.txp --weights 0.3,0.6
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "--weights takes three numbers")
  message(FATAL_ERROR "project took two weights:\n${out}\n${err}")
endif()
file(GLOB weights ${WORK}/*.txt)
list(FILTER weights INCLUDE REGEX "Весовые коэффициенты\\.txt$")
if(NOT weights)
  message(FATAL_ERROR "train wrote no weights file:\n${out}")
endif()
execute_process(COMMAND ${CLI} train ${WORK}/recognition.txp --seed 1 --accepted 3 --recognise ${weights}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "relaxation=[0-9]+")
  message(FATAL_ERROR "train --recognise ended with ${rc}:\n${out}\n${err}")
endif()
# A project whose temperature is already at the floor makes no iteration; it reports the error of
# the weights it keeps, the zero weights' one, as the first state of a warm run does, not 0.
execute_process(COMMAND ${CLI} train ${WORK}/recognition.txp --seed 1 --accepted 1
                RESULT_VARIABLE rc OUTPUT_VARIABLE warm ERROR_VARIABLE err)
string(REGEX MATCH "meanRelativeError=[^\n]*" warmError "${warm}")
file(READ ${WORK}/recognition.txp text)
string(REPLACE "Температура = 6.0" "Температура = 0.05" text "${text}")
file(WRITE ${WORK}/recognition.txp "${text}")
execute_process(COMMAND ${CLI} train ${WORK}/recognition.txp --seed 1 --accepted 3
                RESULT_VARIABLE rc OUTPUT_VARIABLE cold ERROR_VARIABLE err)
string(REGEX MATCH "meanRelativeError=[^\n]*" coldError "${cold}")
if(NOT rc EQUAL 0 OR NOT cold MATCHES "accepted=0\n" OR coldError STREQUAL "meanRelativeError=0"
   OR NOT coldError STREQUAL warmError)
  message(FATAL_ERROR "a run without iteration reports ${coldError}, a warm run's first state ${warmError}:\n${cold}\n${err}")
endif()
file(REMOVE_RECURSE ${WORK})
