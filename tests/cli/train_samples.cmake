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
# Without --weights no answer for a weighted-sum object without weights is given, and none is
# printed; each object is read under the rule its project keeps.
if(out MATCHES "BrightnessWeightRed=")
  message(FATAL_ERROR "train printed weights it was not given:\n${out}")
endif()
# Weights no frame is read with are not printed: the samples' objects take the mean.
execute_process(COMMAND ${CLI} project ${WORK}/recognition.txp --weights 0.299,0.587,0.114
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR out MATCHES "BrightnessWeight")
  message(FATAL_ERROR "project --weights ended with ${rc}:\n${out}\n${err}")
endif()
# The colour cylinder under the weighted sum with weights of its own: train prints the weights it
# reads the frames with, the project's, whatever --weights says, each as held (599999.875, not the
# six digits' 600000). (The sample's colour frames hold grey pixels: a file without weights asks
# nothing for them, and the answer that a colour object takes is checked with the window tests.)
file(READ ${SAMPLES}/recognition.txp original)
# The cylinder's rule line, with the line end the file reads with.
set(cylinderRule "Конец по Y = 86(\r?\n)Обработка нечёрно-белых = 0 \\(усреднение\\)")
if(NOT original MATCHES "${cylinderRule}")
  message(FATAL_ERROR "the sample's cylinder has no rule line after its rectangle")
endif()
set(weighted "Конец по Y = 86\\1Обработка нечёрно-белых = 2 (формула сложения цветовых яркостей с коэффициентами)")
string(REGEX REPLACE "${cylinderRule}" "${weighted}\\1Коэффициент К формулы яркости = 0.2\\1Коэффициент З формулы яркости = 0.7\\1Коэффициент С формулы яркости = 0.1" text "${original}")
file(WRITE ${WORK}/own.txp "${text}")
file(MAKE_DIRECTORY ${WORK}/own)
execute_process(COMMAND ${CLI} train ${WORK}/own.txp --weights 0,0,1 --accepted 1 --out ${WORK}/own
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "object2.BrightnessWeightRed=0.2\nobject2.BrightnessWeightGreen=0.7\nobject2.BrightnessWeightBlue=0.1\n"
   OR out MATCHES "BrightnessWeightBlue=1\n" OR out MATCHES "object[13].BrightnessWeight")
  message(FATAL_ERROR "train --weights 0,0,1 of a project with its own weights:\n${out}\n${err}")
endif()
string(REPLACE "= 0.1" "= 599999.875" text "${text}")
file(WRITE ${WORK}/large-weight.txp "${text}")
execute_process(COMMAND ${CLI} project ${WORK}/large-weight.txp RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "object2.BrightnessWeightBlue=599999.9\n")
  message(FATAL_ERROR "project of a weight of 599999.875:\n${out}\n${err}")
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
# The run's clock starts at an ordinary minute unless --start says otherwise: a run started on a
# ten-minute mark makes its ten-minute save (and re-read of the project) at its first iteration,
# one from an ordinary minute does not. The short run from an ordinary minute keeps the zero
# start's kb = 1; the one from the mark takes the project's kb = 0 at that re-read.
file(READ ${SAMPLES}/recognition.txp original)
file(WRITE ${WORK}/kb.txp "${original}Коэфb = 0.0\r\n")
foreach(start ordinary mark)
  set(option)
  if(start STREQUAL mark)
    set(option --start 2024-06-01T12:10:00)
  endif()
  file(MAKE_DIRECTORY ${WORK}/${start})
  execute_process(COMMAND ${CLI} train ${WORK}/kb.txp --seed 1 --accepted 2 ${option} --out ${WORK}/${start}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  file(GLOB weights ${WORK}/${start}/*.txt)
  list(FILTER weights INCLUDE REGEX "Весовые коэффициенты\\.txt$")
  if(NOT rc EQUAL 0 OR NOT weights)
    message(FATAL_ERROR "train from the ${start} start ended with ${rc}:\n${out}\n${err}")
  endif()
  file(READ ${weights} text)
  # The set clock's first reading is the start itself: the first record carries it.
  file(GLOB records ${WORK}/${start}/*.csv)
  list(FILTER records INCLUDE REGEX "Временное изменение\\.csv$")
  file(READ ${records} record)
  string(REGEX MATCH "^[0-9:]+;" record "${record}")
  if(start STREQUAL ordinary AND NOT record STREQUAL "12:01:00;")
    message(FATAL_ERROR "the first record of a run started at 12:01:00 begins with ${record}")
  endif()
  if(start STREQUAL ordinary AND text MATCHES "kb = 0")
    message(FATAL_ERROR "a run that reached no ten-minute mark took the project's kb = 0:\n${text}")
  elseif(start STREQUAL mark AND NOT text MATCHES "kb = 0")
    message(FATAL_ERROR "a run that re-read its project at a ten-minute mark kept kb = 1:\n${text}")
  endif()
  set(saved FALSE)
  if(EXISTS "${WORK}/${start}/Временное изменение2.txt")
    set(saved TRUE)
  endif()
  if(start STREQUAL ordinary AND saved)
    message(FATAL_ERROR "a short run from an ordinary minute made a ten-minute save")
  elseif(start STREQUAL mark AND NOT saved)
    message(FATAL_ERROR "a run from a ten-minute mark made no ten-minute save")
  endif()
endforeach()
# A project the run did not write steers it from its first ten-minute mark on: its energy factors
# and change methods are taken at every re-read, whatever they said when the run began. The
# sample with «Коэфc = 2.0» and «МетодИзмененияВесов(1) = 3», started two seconds before a mark
# (a hundred iterations at the set clock's pace): the weights file's total is A + B + 2·C, and the
# records carry the new run's methods before the mark and the project's after it.
string(REPLACE "МетодИзмененияВесов(1) = 1" "МетодИзмененияВесов(1) = 3" text "${original}")
file(WRITE ${WORK}/factors.txp "${text}Коэфa = 1.0\r\nКоэфb = 1.0\r\nКоэфc = 2.0\r\n")
file(MAKE_DIRECTORY ${WORK}/factors)
execute_process(COMMAND ${CLI} train ${WORK}/factors.txp --seed 20240601 --start 2024-06-01T12:09:58 --accepted 200
                        --out ${WORK}/factors
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT EXISTS "${WORK}/factors/Временное изменение2.txt")
  message(FATAL_ERROR "train of the project with its own factors ended with ${rc} or made no ten-minute save:\n${out}\n${err}")
endif()
file(READ "${WORK}/factors/Весовые коэффициенты.txt" text)
# Each term in thousandths, as the file writes it with three decimals.
foreach(term "А\\) Значение функции энергии регуляризации" "Б\\) Значение функции энергии относительной"
             "В\\) Значение функции энергии абсолютной" "Итоговое значение функции энергии")
  if(NOT text MATCHES "${term}[^=\r\n]*= ([0-9]+)\\.([0-9][0-9][0-9])")
    message(FATAL_ERROR "no \"${term}\" in the weights file:\n${text}")
  endif()
  math(EXPR value "${CMAKE_MATCH_1} * 1000 + 1${CMAKE_MATCH_2} - 1000")
  list(APPEND terms ${value})
endforeach()
list(GET terms 0 A)
list(GET terms 1 B)
list(GET terms 2 C)
list(GET terms 3 total)
math(EXPR off "${total} - (${A} + ${B} + 2 * ${C})")
if(off LESS -3 OR off GREATER 3 OR C LESS 1000)
  message(FATAL_ERROR "the total is not A + B + 2·C (A ${A}, B ${B}, C ${C}, total ${total} thousandths):\n${text}")
endif()
file(READ "${WORK}/factors/Временное изменение.csv" record)
string(REGEX MATCH "^[^\n]*" first "${record}")
string(REGEX MATCH "[^\n]*\n$" last "${record}")
if(NOT first MATCHES "\\)М=;1;1;1;1;" OR NOT last MATCHES "\\)М=;3;1;1;1;")
  message(FATAL_ERROR "the records do not carry the project's change method after the mark:\n${first}\n${last}")
endif()
execute_process(COMMAND ${CLI} train ${WORK}/kb.txp --start 2024-02-30T12:00
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "error: --start wants a local time")
  message(FATAL_ERROR "train took 30 February:\n${out}\n${err}")
endif()
# A pseudo-depth whose activation is the empty member has no output: the run could never accept a
# second state, and is refused. `project` shows the settings the run would take: the range the
# result type forces, not the file's.
string(REPLACE "Тип результата = 2 (угол наклона)" "Тип результата = 4" text "${original}")
string(REGEX REPLACE "Функция активации нейронов = [^\r\n]*" "Функция активации нейронов = 6 , пока не задана." text "${text}")
file(WRITE ${WORK}/empty.txp "${text}")
execute_process(COMMAND ${CLI} train ${WORK}/empty.txp --accepted 2
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "error: activation kind 6 gives result type 4 no output")
  message(FATAL_ERROR "train of an activation without output ended with ${rc}:\n${out}\n${err}")
endif()
execute_process(COMMAND ${CLI} project ${WORK}/empty.txp RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "NetActivationKind=6\nNetDirectionRange=2\n")
  message(FATAL_ERROR "project of the pseudo-depth:\n${out}\n${err}")
endif()
# A refusal names the activation kind as the project holds it, and the one its switch trains.
string(REPLACE "Тип результата = 2 (угол наклона)" "Тип результата = 6" text "${original}")
string(REGEX REPLACE "Функция активации нейронов = [^\r\n]*" "Функция активации нейронов = 3" text "${text}")
file(WRITE ${WORK}/six.txp "${text}")
execute_process(COMMAND ${CLI} train ${WORK}/six.txp --accepted 2
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "error: activation kind 3 \\(trained as kind 0, [^\n]* result type 6\\) gives result type 6 no output")
  message(FATAL_ERROR "train of type 6 with kind 3 ended with ${rc}:\n${out}\n${err}")
endif()
# A project whose steps are all 0 can accept no state after its first: the run stops at its limit
# of trials in a row that change nothing, says so, writes the files of the state it keeps and ends
# with an error.
set(text "${original}")
foreach(step ШагИнтен ШагЭллип ШагАзим ШагОС)
  string(REGEX REPLACE "${step}\\(([123])\\) = [0-9.]+" "${step}(\\1) = 0" text "${text}")
endforeach()
string(REGEX REPLACE "(ШагСм|ШагНач|ШагАзимОбщ|ШагКрут) = [0-9.]+" "\\1 = 0" text "${text}")
file(WRITE ${WORK}/still.txp "${text}")
file(MAKE_DIRECTORY ${WORK}/still)
execute_process(COMMAND ${CLI} train ${WORK}/still.txp --no-change-limit 30 --out ${WORK}/still
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(GLOB weights ${WORK}/still/*.txt)
list(FILTER weights INCLUDE REGEX "Весовые коэффициенты\\.txt$")
if(rc EQUAL 0 OR NOT out MATCHES "stopped=30 trials in a row changed the energy not at all" OR NOT out MATCHES "accepted=1\n"
   OR NOT err MATCHES "error: the run stopped at --no-change-limit: 30 trials in a row" OR NOT weights)
  message(FATAL_ERROR "train of a project without steps ended with ${rc}:\n${out}\n${err}")
endif()
foreach(bad 0 -1 nan 61)
  execute_process(COMMAND ${CLI} train ${WORK}/kb.txp --seconds-per-iteration ${bad}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(rc EQUAL 0 OR NOT err MATCHES "error: --seconds-per-iteration")
    message(FATAL_ERROR "train took --seconds-per-iteration ${bad}:\n${out}\n${err}")
  endif()
endforeach()
# A project without an activation line takes the fresh window's, the sigmoid.
string(REGEX REPLACE "Функция активации нейронов = [^\r\n]*\r\n" "" text "${original}")
file(WRITE ${WORK}/plain.txp "${text}")
execute_process(COMMAND ${CLI} project ${WORK}/plain.txp RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "NetActivationKind=2\n")
  message(FATAL_ERROR "project without an activation line:\n${out}\n${err}")
endif()
# The non-negative setting the load took is printed with the others.
if(NOT out MATCHES "NetEightConnected=0\nNetNonNegative=1\nObjectCount=")
  message(FATAL_ERROR "project printed no non-negative setting:\n${out}")
endif()
# An annealing value too large for the run is refused at the load, as the reader refuses one.
string(REPLACE "ШагСм = 0.010" "ШагСм = 10000000000000000000000000000000000000000" text "${original}")
file(WRITE ${WORK}/large.txp "${text}")
execute_process(COMMAND ${CLI} train ${WORK}/large.txp --accepted 2
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "ошибка №6")
  message(FATAL_ERROR "train took a step of 10^40:\n${out}\n${err}")
endif()
# The sample as it was first written, before any run (its change methods 0, which leave the run's
# own), still loads and trains the states the sample trains, through a ten-minute re-read: the same
# weights file.
string(REGEX REPLACE "(МетодИзмененияВесов\\([1-4]\\)) = 1" "\\1 = 0" text "${original}")
if(text STREQUAL original)
  message(FATAL_ERROR "the sample holds no change-method line")
endif()
foreach(version older current)
  # Each in a copy of its own, under the sample's name, which the weights file names.
  file(COPY ${SAMPLES}/ DESTINATION ${WORK}/${version})
  if(version STREQUAL older)
    file(WRITE ${WORK}/${version}/recognition.txp "${text}")
  endif()
  execute_process(COMMAND ${CLI} train ${WORK}/${version}/recognition.txp --seed 3 --accepted 20
                          --start 2024-06-01T12:09:59 --seconds-per-iteration 0.5
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT out MATCHES "accepted=20" OR NOT EXISTS "${WORK}/${version}/Временное изменение2.txt")
    message(FATAL_ERROR "train of the ${version} sample ended with ${rc} or reached no mark:\n${out}\n${err}")
  endif()
  file(READ "${WORK}/${version}/Весовые коэффициенты.txt" weights_${version})
endforeach()
if(NOT weights_older STREQUAL weights_current)
  message(FATAL_ERROR "the sample written before any run trains otherwise than the sample")
endif()
file(REMOVE_RECURSE ${WORK})
