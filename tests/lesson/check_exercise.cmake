# Runs a program and checks what it prints against an exercise's check, the
# conditions on its printed lines that lesson.json holds:
#   cmake -DPROGRAM=<file> [-DEMULATOR=<command;...>] -DCHECK=<conditions.json>
#         -DNAME=<exercise> -P check_exercise.cmake
# Each condition is { line, is } or { line, endsWith }; a failure says which
# line should be what, and what it is.

cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${EMULATOR} "${PROGRAM}" OUTPUT_VARIABLE printed RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NAME}: the program ended with status ${status}")
endif()
# A Windows program writes CRLF; the lines are what matters.
string(REPLACE "\r\n" "\n" printed "${printed}")
string(REPLACE ";" "\\;" printed "${printed}")
string(REPLACE "\n" ";" lines "${printed}")
list(LENGTH lines count)

file(READ "${CHECK}" conditions)
string(JSON total LENGTH "${conditions}")
math(EXPR last "${total} - 1")
set(failures "")
foreach(i RANGE ${last})
    string(JSON n GET "${conditions}" ${i} line)
    math(EXPR index "${n} - 1")
    set(line "")
    if(index LESS count)
        list(GET lines ${index} line)
    endif()
    string(JSON wanted ERROR_VARIABLE none GET "${conditions}" ${i} is)
    if(NOT none)
        if(NOT line STREQUAL wanted)
            string(APPEND failures "line ${n} should be \"${wanted}\", and it is \"${line}\"\n")
        endif()
    else()
        string(JSON ending GET "${conditions}" ${i} endsWith)
        string(LENGTH "${ending}" length)
        string(LENGTH "${line}" line_length)
        set(tail "")
        if(line_length GREATER_EQUAL length)
            math(EXPR from "${line_length} - ${length}")
            string(SUBSTRING "${line}" ${from} -1 tail)
        endif()
        if(NOT tail STREQUAL ending)
            string(APPEND failures "line ${n} should end with \"${ending}\", and it is \"${line}\"\n")
        endif()
    endif()
endforeach()
if(failures)
    message("${failures}")
    message(FATAL_ERROR "${NAME}: the output does not meet the exercise's check")
endif()
