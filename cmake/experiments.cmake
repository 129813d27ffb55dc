# The lesson's "Try this" experiments, each a program of its own: the
# program with the one line that declares a variable replaced by the
# experiment's line. Each is built as the programs are, so the lesson shows
# what they print on every compiler that builds the programs.
#
# Included in developer mode, after the lesson is read into `lesson` (its
# description, lesson.cmake): sets `experiments` to the names of those that
# fit their program, each a target (add_program) with the properties
# EXPECTED_OUTPUT and LESSON_LINE, `exercises` to the exercises' answers, each
# a target with the property EXERCISE_CHECK, and `unfit_experiments` to those
# of either that do not fit, each with unfit_<name>_message saying why.
# Run as a script, it makes one experiment's source, or fails saying why:
#   cmake -D LESSON=<lesson.md> -D NAME=<program>-try<k> -D SOURCE_DIR=<programs>
#         -D OUT=<file.cpp> -P experiments.cmake

# Sets <out> to the source of <program> with the line that declares
# <variable> replaced by <change>, and <out>_line to that line's number; or
# <error> to why it cannot be.
function(experiment_source program variable change source_dir out error)
    set(${out} "" PARENT_SCOPE)
    set(${out}_line "" PARENT_SCOPE)
    set(${error} "" PARENT_SCOPE)
    set(file "${source_dir}/${program}.cpp")
    if(NOT EXISTS "${file}")
        set(${error} "there is no program ${program} (programs/${program}.cpp)" PARENT_SCOPE)
        return()
    endif()
    file(READ "${file}" source)
    # A declaration: a type, the name, then = ( or {; the indentation stays.
    set(declaration "(^|\n)( *)[A-Za-z_][A-Za-z_:0-9 <>]* ${variable} *[=({]")
    string(REGEX MATCHALL "${declaration}" found "${source}")
    list(LENGTH found count)
    if(NOT count EQUAL 1)
        string(CONCAT message "${count} lines of programs/${program}.cpp declare ${variable}, not one: "
               "the experiment's line \"${change}\" replaces the one that does")
        set(${error} "${message}" PARENT_SCOPE)
        return()
    endif()
    string(FIND "${source}" "${found}" at)
    string(SUBSTRING "${source}" 0 ${at} before)
    string(REGEX MATCHALL "\n" newlines "${before}${found}")
    list(LENGTH newlines line)
    math(EXPR line "${line} + 1")
    string(REPLACE "\\" "\\\\" change "${change}")
    string(REGEX REPLACE "${declaration}[^\n]*" "\\1\\2${change}" source "${source}")
    set(${out} "${source}" PARENT_SCOPE)
    set(${out}_line ${line} PARENT_SCOPE)
endfunction()

function(write_if_changed path text)
    file(WRITE "${path}.new" "${text}")
    file(COPY_FILE "${path}.new" "${path}" ONLY_IF_DIFFERENT)
    file(REMOVE "${path}.new")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    cmake_minimum_required(VERSION 3.25)
    include(${CMAKE_CURRENT_LIST_DIR}/lesson.cmake)
    read_lesson("${LESSON}" lesson)
    string(JSON count LENGTH "${lesson}" experiments)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
        string(JSON name GET "${lesson}" experiments ${i} name)
        if(name STREQUAL NAME)
            foreach(field IN ITEMS program variable change line)
                string(JSON ${field} GET "${lesson}" experiments ${i} ${field})
            endforeach()
            experiment_source(${program} ${variable} "${change}" "${SOURCE_DIR}" source error)
            if(error)
                # Said whole, on one line, for whoever looks for the place.
                message("${LESSON}:${line}: ${name}: ${error}")
                message(FATAL_ERROR "the experiment ${name} does not fit its program")
            endif()
            write_if_changed("${OUT}" "${source}")
            return()
        endif()
    endforeach()
    message(FATAL_ERROR "${LESSON} has no experiment ${NAME}")
endif()

set(experiments "")
set(unfit_experiments "")
set(exercises "")
set(variants ${PROJECT_BINARY_DIR}/experiments)

# add_variant(<kind> <index> <names var>): the <index>-th of the lesson's
# <kind> (experiments or exercises), the program with its one line changed,
# built as the programs are; or, where the line fits no line of the program,
# one more of unfit_experiments. Sets `name` to its name, and `fits`.
macro(add_variant kind index names)
    foreach(field IN ITEMS name program variable change line)
        string(JSON ${field} GET "${lesson}" ${kind} ${index} ${field})
    endforeach()
    experiment_source(${program} ${variable} "${change}" ${PROJECT_SOURCE_DIR}/programs source error)
    if(NOT program IN_LIST programs)
        set(error "${program} is not in the list of programs (CMakeLists.txt)")
    endif()
    set(fits FALSE)
    if(error)
        list(APPEND unfit_experiments ${name})
        set(unfit_${name}_message "${lesson_source}:${line}: ${name}: ${error}")
    else()
        set(fits TRUE)
        write_if_changed(${variants}/${name}.cpp "${source}")
        add_program(${name} ${variants}/${name}.cpp experiments)
        # Some show on purpose what clang-tidy is there to catch, such as the
        # integer division of quoziente without its casts.
        set_target_properties(${name} PROPERTIES CXX_CLANG_TIDY "" LESSON_LINE ${line} LESSON_PROGRAM ${program}
                                                 CHANGED_LINE ${source_line})
        list(APPEND ${names} ${name})
    endif()
endmacro()

string(JSON count LENGTH "${lesson}" experiments)
if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
        add_variant(experiments ${i} experiments)
        if(fits)
            # A block always ends its last line; a program that ends its
            # output without one (quoziente) does so in its experiments too.
            string(JSON output GET "${lesson}" experiments ${i} output)
            file(READ ${PROJECT_SOURCE_DIR}/programs/${program}.out golden)
            if(NOT golden MATCHES "\n$")
                string(REGEX REPLACE "\n$" "" output "${output}")
            endif()
            write_if_changed(${variants}/${name}.out "${output}")
            set_target_properties(${name} PROPERTIES EXPECTED_OUTPUT ${variants}/${name}.out)
        endif()
    endforeach()
endif()

# The exercises' answers, each built as the experiments are, its check in a
# file beside it.
string(JSON count LENGTH "${lesson}" exercises)
if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
        add_variant(exercises ${i} exercises)
        if(fits)
            string(JSON conditions GET "${lesson}" exercises ${i} conditions)
            write_if_changed(${variants}/${name}.check.json "${conditions}\n")
            set_target_properties(${name} PROPERTIES EXERCISE_CHECK ${variants}/${name}.check.json)
        endif()
    endforeach()
endif()
