# Checks that each output block the README quotes for a program is that
# program's golden output, line ends aside:
#   cmake -DREADME=<file> -DGOLDEN_DIR=<dir> -P check_readme.cmake
# A block is the fenced block that follows a line "<!-- output of <program> -->".
# Every program with a golden file <program>.out in GOLDEN_DIR needs one.

cmake_minimum_required(VERSION 3.25)

# file(READ) turns CRLF into LF, so a checkout with CRLF line ends reads alike.
file(READ "${README}" readme)
set(failures "")
set(quoted "")
set(from 0)
while(TRUE)
    string(SUBSTRING "${readme}" ${from} -1 rest)
    if(NOT rest MATCHES "<!-- output of ([a-z]+) -->\n```[a-z]*\n")
        break()
    endif()
    set(program "${CMAKE_MATCH_1}")
    set(marker "${CMAKE_MATCH_0}")
    string(FIND "${rest}" "${marker}" at)
    math(EXPR marker_at "${from} + ${at}")

    # The marker's line number names the block in a failure.
    string(SUBSTRING "${readme}" 0 ${marker_at} before)
    string(REGEX MATCHALL "\n" newlines "${before}")
    list(LENGTH newlines line)
    math(EXPR line "${line} + 1")

    string(LENGTH "${marker}" marker_length)
    math(EXPR block_at "${marker_at} + ${marker_length}")
    string(SUBSTRING "${readme}" ${block_at} -1 rest)
    string(FIND "${rest}" "```" block_length)
    string(SUBSTRING "${rest}" 0 ${block_length} block)
    math(EXPR from "${block_at} + ${block_length}")

    set(golden_file "${GOLDEN_DIR}/${program}.out")
    if(NOT EXISTS "${golden_file}")
        string(APPEND failures "${README}:${line}: no golden file ${golden_file}\n")
        continue()
    endif()
    list(APPEND quoted ${program})
    # A code block always ends its last line; the golden output may not.
    file(READ "${golden_file}" golden)
    if(NOT golden MATCHES "\n$")
        string(APPEND golden "\n")
    endif()
    if(NOT block STREQUAL golden)
        string(APPEND failures "${README}:${line}: the output block of ${program} differs from "
               "${golden_file}\n--- README\n${block}--- ${program}.out\n${golden}\n")
    endif()
endwhile()

file(GLOB goldens RELATIVE "${GOLDEN_DIR}" "${GOLDEN_DIR}/*.out")
foreach(golden IN LISTS goldens)
    string(REGEX REPLACE "\\.out$" "" program "${golden}")
    if(NOT program IN_LIST quoted)
        string(APPEND failures "${README}: no output block of ${program}\n")
    endif()
endforeach()

if(failures)
    message("${failures}")
    message(FATAL_ERROR "the README does not quote what the programs print")
endif()
