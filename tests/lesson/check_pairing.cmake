# Checks that the command that writes the lesson's blocks refuses lessons
# whose exercises do not pair: given lessons where one language has an
# exercise the other lacks, write-lesson.cmake must fail, say where with
# EXPECTED_MESSAGE, and leave every file as it was, byte for byte:
#   cmake "-DLESSONS=<lesson.md;...>" -DPROGRAMS_DIR=<dir> -DWORK=<dir>
#         -DEXPECTED_MESSAGE=<regex> -P check_pairing.cmake
# The lessons are copied into WORK first, as a faulty writer writes in place.

cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(copies "")
foreach(lesson_file IN LISTS LESSONS)
    get_filename_component(name "${lesson_file}" NAME)
    file(COPY_FILE "${lesson_file}" "${WORK}/${name}")
    list(APPEND copies "${WORK}/${name}")
endforeach()

execute_process(COMMAND "${CMAKE_COMMAND}" "-DLESSONS=${copies}" "-DPROGRAMS_DIR=${PROGRAMS_DIR}" "-DWORK=${WORK}/runs"
                        -P "${CMAKE_CURRENT_LIST_DIR}/../../cmake/write-lesson.cmake"
                OUTPUT_VARIABLE output ERROR_VARIABLE output
                RESULT_VARIABLE status)
set(failures "")
if(status EQUAL 0)
    string(APPEND failures "write-lesson.cmake succeeded, where one language has an exercise the other lacks\n")
endif()
# CMake wraps an error's lines; the message is matched as one line.
string(REGEX REPLACE "\n +" " " unwrapped "${output}")
if(NOT unwrapped MATCHES "${EXPECTED_MESSAGE}")
    string(APPEND failures "write-lesson.cmake did not say \"${EXPECTED_MESSAGE}\"\n")
endif()
foreach(lesson_file copy IN ZIP_LISTS LESSONS copies)
    file(READ "${lesson_file}" want)
    file(READ "${copy}" have)
    if(NOT have STREQUAL want)
        string(APPEND failures "${copy} was written, where nothing should be\n")
    endif()
endforeach()
if(failures)
    message("${output}")
    message(FATAL_ERROR "${failures}")
endif()
