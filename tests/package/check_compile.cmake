# Runs each command that an unpacked Linux archive's READ-ME-FIRST.txt gives to
# compile a program (a line indented by four spaces that starts with g++ or
# clang++), exactly as written, in a copy of the folder, after removing the
# program that came with it; then runs the program it made, which must print
# its golden file. The same command, with each other program's name in place
# of the example's (as the text says to do), must work for that program too:
#   cmake -DFOLDER=<unpacked folder> -DWORK=<scratch folder> -DGOLDEN_DIR=<dir>
#         "-DPROGRAMS=<name;...>" -P check_compile.cmake

cmake_minimum_required(VERSION 3.25)

file(STRINGS "${FOLDER}/READ-ME-FIRST.txt" commands REGEX "^    (g|clang)\\+\\+ ")
if(NOT commands)
    message(FATAL_ERROR "${FOLDER}/READ-ME-FIRST.txt gives no command that compiles with g++ or clang++")
endif()

set(failures "")
foreach(command IN LISTS commands)
    string(STRIP "${command}" command)
    if(NOT command MATCHES " -o ([A-Za-z_]+) ")
        string(APPEND failures "no program named by -o in: ${command}\n")
        continue()
    endif()
    set(example "${CMAKE_MATCH_1}")
    string(REGEX MATCH "^[^ ]+" compiler "${command}")
    find_program(found_${compiler} ${compiler})
    if(NOT found_${compiler})
        string(APPEND failures "${compiler} is not installed, so this cannot be tried: ${command}\n")
        continue()
    endif()
    foreach(program IN LISTS PROGRAMS)
        string(REPLACE "${example}" "${program}" this "${command}")
        set(copy "${WORK}/${compiler}-${program}")
        file(REMOVE_RECURSE "${copy}")
        file(COPY "${FOLDER}/" DESTINATION "${copy}")
        file(REMOVE "${copy}/${program}")
        execute_process(COMMAND sh -c "${this}" WORKING_DIRECTORY "${copy}"
                        RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
        if(NOT status EQUAL 0)
            string(APPEND failures "${this}: failed (${status}):\n${output}\n")
            continue()
        endif()
        execute_process(COMMAND "./${program}" WORKING_DIRECTORY "${copy}"
                        OUTPUT_FILE "${copy}.out" RESULT_VARIABLE status)
        execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${copy}.out"
                                "${GOLDEN_DIR}/${program}.out" RESULT_VARIABLE differs)
        if(NOT status EQUAL 0 OR differs)
            string(APPEND failures "${this}: the program it made exits with ${status} "
                                   "and prints ${copy}.out, not ${program}.out\n")
        else()
            message(STATUS "${this}: ./${program} prints ${program}.out")
        endif()
    endforeach()
endforeach()
if(failures)
    message(FATAL_ERROR "${failures}")
endif()
