# Runs one program and checks what it did, byte for byte:
#   cmake -DTEST_NAME=<name> -DPROGRAM=<file> [-DEMULATOR=<list>] [-DLINE_END=LF|CRLF]
#         [-DEXPECTED_STDOUT=<golden file>] [-DSTDOUT=full|closed|too-large]
#         [-DEXPECTED_STDERR=<one line>] [-DEXPECTED_EXIT=<status>]
#         -P check_output.cmake -- [arguments for the program...]
# The golden files end their lines with LF; LINE_END=CRLF expects the line
# ends of a text-mode stream instead. EXPECTED_STDERR, when given, is one line
# that must be all of standard error; otherwise standard error must be empty.

cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED TEST_NAME OR NOT DEFINED PROGRAM)
    message(FATAL_ERROR "check_output.cmake: TEST_NAME and PROGRAM are needed")
elseif(NOT DEFINED EXPECTED_STDOUT AND NOT STDOUT MATCHES "^(full|closed|too-large)$")
    message(FATAL_ERROR "check_output.cmake: EXPECTED_STDOUT or STDOUT=full|closed|too-large is needed")
endif()
if(NOT DEFINED EXPECTED_EXIT)
    set(EXPECTED_EXIT 0)
endif()
set(eol "\n")
if(LINE_END STREQUAL "CRLF")
    set(eol "\r\n")
endif()

# The arguments after "--" go to the program untouched, empty ones included.
# For too-large, a file-size limit of zero, with SIGXFSZ ignored, makes every
# write to the output file fail with EFBIG, on any POSIX host.
set(command ${EMULATOR} ${PROGRAM})
if(STDOUT STREQUAL "closed")
    set(command sh -c [[exec "$@" >&-]] sh ${command})
elseif(STDOUT STREQUAL "too-large")
    set(command sh -c [[trap '' XFSZ && ulimit -f 0 && exec "$@"]] sh ${command})
endif()
set(quoted "")
foreach(word IN LISTS command)
    string(APPEND quoted " [==[${word}]==]")
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/arguments_after_dashes.cmake)
append_arguments_after_dashes(quoted)

set(actual_stdout "${CMAKE_CURRENT_BINARY_DIR}/${TEST_NAME}.stdout")
set(actual_stderr "${CMAKE_CURRENT_BINARY_DIR}/${TEST_NAME}.stderr")
if(STDOUT STREQUAL "full")
    set(stdout_file /dev/full)
else()
    set(stdout_file "${actual_stdout}")
endif()
# The file-size limit would stop standard error too, were it a file: there
# it is read through a pipe instead. CMake then drops the CR of a CRLF, so
# the exact line ends of standard error are proved by the other cases.
if(STDOUT STREQUAL "too-large")
    set(stderr_to "ERROR_VARIABLE stderr")
else()
    set(stderr_to "ERROR_FILE [==[${actual_stderr}]==]")
endif()
file(REMOVE "${actual_stdout}" "${actual_stderr}")
cmake_language(EVAL CODE "
    execute_process(COMMAND ${quoted}
        OUTPUT_FILE [==[${stdout_file}]==]
        ${stderr_to}
        RESULT_VARIABLE status)")
if(STDOUT STREQUAL "too-large")
    file(WRITE "${actual_stderr}" "${stderr}")
endif()

# Shows a file's bytes with their line ends spelled out, so that a lost or
# added one is seen. file(READ) would turn CRLF into LF, so it reads hex.
function(show file out)
    file(READ "${file}" hex HEX)
    string(REGEX REPLACE "(..)" "\\1;" bytes "${hex}")
    set(text "")
    foreach(byte IN LISTS bytes)
        if(byte STREQUAL "0a")
            string(APPEND text "\\n\n")
        elseif(byte STREQUAL "0d")
            string(APPEND text "\\r")
        elseif(NOT byte STREQUAL "")
            math(EXPR code "0x${byte}")
            string(ASCII ${code} char)
            string(APPEND text "${char}")
        endif()
    endforeach()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The expected text goes into a file beside the actual one, and the two are
# compared by `cmake -E compare_files`, which compares bytes: a changed byte
# or line end, LF against CRLF included, is a difference.
set(failures "")
function(expect what expected actual)
    file(WRITE "${actual}.expected" "${expected}")
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${actual}.expected" "${actual}"
                    RESULT_VARIABLE differ)
    if(NOT differ EQUAL 0)
        show("${actual}.expected" expected)
        show("${actual}" actual)
        set(failures "${failures}${what} differs\n--- expected\n${expected}\n--- actual\n${actual}\n"
            PARENT_SCOPE)
    endif()
endfunction()

if(NOT status STREQUAL EXPECTED_EXIT)
    string(APPEND failures "exit status: expected ${EXPECTED_EXIT}, got ${status}\n")
endif()
if(DEFINED EXPECTED_STDOUT)
    file(READ "${EXPECTED_STDOUT}" golden)
    string(REPLACE "\n" "${eol}" golden "${golden}")
    expect("standard output" "${golden}" "${actual_stdout}")
endif()
if(DEFINED EXPECTED_STDERR)
    expect("standard error" "${EXPECTED_STDERR}${eol}" "${actual_stderr}")
else()
    expect("standard error" "" "${actual_stderr}")
endif()

if(failures)
    message("${failures}")
    message(FATAL_ERROR "${TEST_NAME} failed")
endif()
