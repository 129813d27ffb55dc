# Checks that the command that writes the lesson's blocks restores them: in
# copies of the lessons, the first program's output block and the first
# experiment's are emptied, and a translation's first experiment changed;
# write-lesson.cmake must make each copy the lesson again, byte for byte:
#   cmake "-DLESSONS=<lesson.md;...>" -DPROGRAMS_DIR=<dir> "-DRUNS=<name=file;...>"
#         "-DEMULATOR=<command;...>" -DWORK=<dir> -P check_write.cmake

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/lesson.cmake)

file(REMOVE_RECURSE "${WORK}")
set(copies "")
foreach(lesson_file IN LISTS LESSONS)
    get_filename_component(name "${lesson_file}" NAME)
    set(copy "${WORK}/${name}")
    read_lesson("${lesson_file}" lesson)
    file(READ "${lesson_file}" text)
    string(REPLACE "\r\n" "\n" text "${text}")
    lesson_encode("${text}" text)
    string(REPLACE "\n" ";" lines "${text}")
    # Empty a block: the lines between its fences go (counted from 0, the
    # line after the opening fence is the fence's number).
    set(drop "")
    foreach(kind IN ITEMS programs experiments)
        string(JSON from GET "${lesson}" ${kind} 0 block from)
        string(JSON to GET "${lesson}" ${kind} 0 block to)
        math(EXPR last "${to} - 2")
        foreach(index RANGE ${from} ${last})
            list(APPEND drop ${index})
        endforeach()
    endforeach()
    if(copies)
        # A translation: its first experiment's changed line, changed.
        string(JSON at GET "${lesson}" experiments 0 changeBlock from)
        lesson_encode("int nowhere = 0;" changed)
        list(REMOVE_AT lines ${at})
        list(INSERT lines ${at} "${changed}")
    endif()
    list(REMOVE_AT lines ${drop})
    list(JOIN lines "\n" text)
    lesson_decode("${text}" text)
    file(WRITE "${copy}" "${text}")
    list(APPEND copies "${copy}")
endforeach()

execute_process(COMMAND "${CMAKE_COMMAND}" "-DLESSONS=${copies}" "-DPROGRAMS_DIR=${PROGRAMS_DIR}" "-DRUNS=${RUNS}"
                        "-DEMULATOR=${EMULATOR}" "-DWORK=${WORK}/runs"
                        -P "${CMAKE_CURRENT_LIST_DIR}/../../cmake/write-lesson.cmake"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "write-lesson.cmake failed on copies of the lessons")
endif()
set(failures "")
foreach(lesson_file copy IN ZIP_LISTS LESSONS copies)
    file(READ "${lesson_file}" want)
    file(READ "${copy}" have)
    string(REPLACE "\r\n" "\n" want "${want}")
    if(NOT have STREQUAL want)
        string(APPEND failures "${copy} is not ${lesson_file} again\n")
    endif()
endforeach()
if(failures)
    message("${failures}")
    message(FATAL_ERROR "the lesson's blocks are not written back as they were")
endif()
