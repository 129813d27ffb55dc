# Checks the lesson, in each language, against the programs, with CMake alone:
#   cmake "-DLESSONS=<lesson.md;translation.md;...>" -DPROGRAMS_DIR=<dir>
#         "-DPROGRAMS=<name;...>" -P check_lesson.cmake
# - each output block a lesson quotes is that program's expected output,
#   line ends aside, and each bullet that explains a printed line names one;
# - each program in the list has an output block, and each block is of a
#   program in the list;
# - each translation shows the first lesson's experiments, in the same order,
#   and its exercises, paired by name: the same changed lines, outputs and
#   checks;
# - each program in PROGRAMS_DIR is in the list, with its expected output.
# Each failure names the place to change, and what writes it.

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/lesson.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/pair-exercises.cmake)

set(rewrite "`cmake --build <build> --target lesson` writes it")
set(failures "")

# Appends to `failures` what is stale in one lesson file.
function(check_blocks file lesson)
    set(quoted "")
    string(JSON count LENGTH "${lesson}" programs)
    if(count GREATER 0)
        math(EXPR last "${count} - 1")
        foreach(i RANGE ${last})
            string(JSON program GET "${lesson}" programs ${i} name)
            string(JSON line GET "${lesson}" programs ${i} line)
            string(JSON block GET "${lesson}" programs ${i} output)
            list(APPEND quoted ${program})
            if(NOT program IN_LIST PROGRAMS)
                string(APPEND failures "${file}:${line}: the lesson shows the output of ${program}, "
                       "which is not in the list of programs (set(programs ...) in CMakeLists.txt)\n")
                continue()
            endif()
            file(READ "${PROGRAMS_DIR}/${program}.out" expected)
            # A code block always ends its last line; the expected output may not.
            if(NOT expected MATCHES "\n$")
                string(APPEND expected "\n")
            endif()
            if(NOT block STREQUAL expected)
                string(APPEND failures "${file}:${line}: the output block of ${program} differs from "
                       "programs/${program}.out (${rewrite})\n--- the lesson\n${block}--- programs/${program}.out\n${expected}\n")
            endif()
            set(printed_${program} "${expected}")
        endforeach()
    endif()
    foreach(program IN LISTS PROGRAMS)
        if(NOT program IN_LIST quoted)
            string(APPEND failures "${file}: no output block of ${program}: a line "
                   "\"<!-- output of ${program} -->\" before a fenced block of what it prints\n")
        endif()
    endforeach()

    string(JSON count LENGTH "${lesson}" explanations)
    if(count GREATER 0)
        math(EXPR last "${count} - 1")
        foreach(i RANGE ${last})
            string(JSON program GET "${lesson}" explanations ${i} program)
            string(JSON line GET "${lesson}" explanations ${i} line)
            string(JSON text GET "${lesson}" explanations ${i} text)
            if(NOT DEFINED printed_${program})
                continue()
            endif()
            string(FIND "\n${printed_${program}}" "\n${text}\n" at)
            if(at EQUAL -1)
                string(APPEND failures "${file}:${line}: the bullet explains \"${text}\", "
                       "which is no line that ${program} prints\n")
            endif()
        endforeach()
    endif()
    set(failures "${failures}" PARENT_SCOPE)
endfunction()

# Appends to `failures` where a translation's <kind> (experiments) are not
# the first lesson's, place by place: <fields> what must be the same.
function(check_same kind fields file lesson main_file main)
    string(JSON count LENGTH "${main}" ${kind})
    string(JSON translated LENGTH "${lesson}" ${kind})
    if(NOT count EQUAL translated)
        string(APPEND failures "${file}: ${translated} ${kind}, where ${main_file} has ${count}: "
               "a translation shows each, its words in its own language\n")
    elseif(count GREATER 0)
        math(EXPR last "${count} - 1")
        foreach(i RANGE ${last})
            string(JSON name GET "${main}" ${kind} ${i} name)
            string(JSON line GET "${lesson}" ${kind} ${i} line)
            foreach(field IN LISTS fields)
                string(JSON want GET "${main}" ${kind} ${i} ${field})
                string(JSON have GET "${lesson}" ${kind} ${i} ${field})
                if(NOT want STREQUAL have)
                    string(APPEND failures "${file}:${line}: ${name} differs from ${main_file}'s "
                           "in its ${field} (${rewrite})\n--- ${file}\n${have}\n--- ${main_file}\n${want}\n")
                endif()
            endforeach()
        endforeach()
    endif()
    set(failures "${failures}" PARENT_SCOPE)
endfunction()

# Appends to `failures` each exercise that a translation and the first lesson
# do not both have, and where one they both have differs.
function(check_exercises file lesson main_file main)
    pair_exercises("${main_file}" "${main}" "${file}" "${lesson}" exercises)
    string(APPEND failures "${exercises_unpaired}")
    foreach(pair IN LISTS exercises_pairs)
        string(REPLACE "=" ";" pair "${pair}")
        list(GET pair 0 i)
        list(GET pair 1 j)
        string(JSON name GET "${main}" exercises ${j} name)
        string(JSON line GET "${lesson}" exercises ${i} line)
        foreach(field IN ITEMS check change)
            string(JSON want GET "${main}" exercises ${j} ${field})
            string(JSON have GET "${lesson}" exercises ${i} ${field})
            if(NOT want STREQUAL have)
                string(APPEND failures "${file}:${line}: ${name} differs from ${main_file}'s "
                       "in its ${field} (${rewrite})\n--- ${file}\n${have}\n--- ${main_file}\n${want}\n")
            endif()
        endforeach()
    endforeach()
    set(failures "${failures}" PARENT_SCOPE)
endfunction()

list(GET LESSONS 0 main_file)
read_lesson("${main_file}" main)
foreach(file IN LISTS LESSONS)
    read_lesson("${file}" lesson)
    check_blocks("${file}" "${lesson}")
    if(NOT file STREQUAL main_file)
        check_same(experiments "program;change;output" "${file}" "${lesson}" "${main_file}" "${main}")
        check_exercises("${file}" "${lesson}" "${main_file}" "${main}")
    endif()
endforeach()

file(GLOB sources RELATIVE "${PROGRAMS_DIR}" "${PROGRAMS_DIR}/*.cpp")
file(GLOB outputs RELATIVE "${PROGRAMS_DIR}" "${PROGRAMS_DIR}/*.out")
foreach(file IN LISTS sources outputs)
    string(REGEX REPLACE "\\.(cpp|out)$" "" program "${file}")
    if(NOT program IN_LIST PROGRAMS)
        string(APPEND failures "programs/${file} is not of a program in the list "
               "(set(programs ...) in CMakeLists.txt): add ${program} there, or remove the file\n")
    endif()
endforeach()

if(failures)
    message("${failures}")
    message(FATAL_ERROR "the lesson does not show what the programs print")
endif()
