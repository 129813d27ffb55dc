# The README's "Try this" experiments, each a program with one line changed.
# An experiment is a line "<!-- try <program> -->", then a fenced block of one
# changed line, then a fenced block of what the changed program prints (any
# plain text may stand between the two). The changed line declares a variable
# and replaces the one line of the source that declares it, so an experiment
# that no longer fits its source fails rather than tries nothing.
#
# write_experiments(<readme> <sources dir> <golden dir> <out dir> <names var>)
# writes <out dir>/<program>-try<k>.cpp and .out, the k-th experiment on that
# program, and sets <names var> to their names. A file is rewritten only when
# its text changes, so a configure run does not rebuild what it did not change.
# Run as a script, it does the same and reports what it found:
#   cmake -DREADME=<file> -DSOURCE_DIR=<dir> -DGOLDEN_DIR=<dir> -DOUT_DIR=<dir>
#         -P experiments.cmake

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    cmake_minimum_required(VERSION 3.25)
endif()

function(write_if_changed path text)
    file(WRITE "${path}.new" "${text}")
    file(COPY_FILE "${path}.new" "${path}" ONLY_IF_DIFFERENT)
    file(REMOVE "${path}.new")
endfunction()

# read_experiments(<readme> <sources dir> <golden dir> <prefix>) reads them
# without writing: it sets <prefix>_names, and for each name N
# <prefix>_N_program, <prefix>_N_variable (the one the changed line declares),
# <prefix>_N_source (the program with that line changed) and <prefix>_N_output
# (what the README says it prints).
function(read_experiments readme source_dir golden_dir prefix)
    file(READ "${readme}" text)
    set(names "")
    set(from 0)
    while(TRUE)
        string(SUBSTRING "${text}" ${from} -1 rest)
        string(FIND "${rest}" "<!-- try " at)
        if(at EQUAL -1)
            break()
        endif()
        string(SUBSTRING "${rest}" ${at} -1 rest)
        if(NOT rest MATCHES
           "^<!-- try ([a-z]+) -->\r?\n```[a-z]*\r?\n([^`\r\n]*)\r?\n```\r?\n[^`]*```[a-z]*\r?\n([^`]*)```")
            message(FATAL_ERROR "${readme}: an experiment without its two blocks")
        endif()
        set(program "${CMAKE_MATCH_1}")
        set(change "${CMAKE_MATCH_2}")
        set(expected "${CMAKE_MATCH_3}")
        string(LENGTH "${CMAKE_MATCH_0}" length)
        math(EXPR from "${from} + ${at} + ${length}")
        if(NOT DEFINED tries_${program})
            set(tries_${program} 0)
        endif()
        math(EXPR tries_${program} "${tries_${program}} + 1")
        set(name "${program}-try${tries_${program}}")

        if(NOT EXISTS "${source_dir}/${program}.cpp")
            message(FATAL_ERROR "${name}: there is no program ${program}")
        endif()
        if(NOT change MATCHES "^[A-Za-z_:0-9 ]+ ([A-Za-z_][A-Za-z_0-9]*) *[={]")
            message(FATAL_ERROR "${name}: \"${change}\" declares no variable")
        endif()
        set(variable "${CMAKE_MATCH_1}")
        file(READ "${source_dir}/${program}.cpp" source)
        set(declaration "(^|\n)( *)[A-Za-z_:0-9 ]+ ${variable} *[={]")
        string(REGEX MATCHALL "${declaration}" found "${source}")
        list(LENGTH found found)
        if(NOT found EQUAL 1)
            message(FATAL_ERROR
                    "${name}: ${found} lines of ${program}.cpp declare ${variable}, not one")
        endif()
        string(REPLACE "\\" "\\\\" change "${change}")
        string(REGEX REPLACE "${declaration}[^\n]*" "\\1\\2${change}" source "${source}")

        # A block always ends its last line; a program that ends its output
        # without one (quoziente) does so in its experiments too.
        string(REPLACE "\r\n" "\n" expected "${expected}")
        file(READ "${golden_dir}/${program}.out" golden)
        if(NOT golden MATCHES "\n$")
            string(REGEX REPLACE "\n$" "" expected "${expected}")
        endif()
        list(APPEND names ${name})
        set(${prefix}_${name}_program "${program}" PARENT_SCOPE)
        set(${prefix}_${name}_variable "${variable}" PARENT_SCOPE)
        set(${prefix}_${name}_source "${source}" PARENT_SCOPE)
        set(${prefix}_${name}_output "${expected}" PARENT_SCOPE)
    endwhile()
    if(NOT names)
        message(FATAL_ERROR "${readme}: no experiment found")
    endif()
    set(${prefix}_names "${names}" PARENT_SCOPE)
endfunction()

function(write_experiments readme source_dir golden_dir out_dir names_var)
    read_experiments("${readme}" "${source_dir}" "${golden_dir}" experiment)
    file(MAKE_DIRECTORY "${out_dir}")
    foreach(name IN LISTS experiment_names)
        write_if_changed("${out_dir}/${name}.cpp" "${experiment_${name}_source}")
        write_if_changed("${out_dir}/${name}.out" "${experiment_${name}_output}")
    endforeach()
    set(${names_var} "${experiment_names}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    write_experiments("${README}" "${SOURCE_DIR}" "${GOLDEN_DIR}" "${OUT_DIR}" names)
    message(STATUS "experiments: ${names}")
endif()
