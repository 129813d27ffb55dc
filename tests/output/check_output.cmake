# Runs one program and checks what it did, byte for byte:
#   cmake -DTEST_NAME=<name> -DPROGRAM=<file> [-DEMULATOR=<list>] [-DRUNTIME=native|wine|wasi]
#         [-DLINE_END=LF|CRLF] [-DEXPECTED_STDOUT=<golden file>]
#         [-DSTDOUT=full|closed|too-large] [-DEXPECTED_STDERR=<one line>]
#         [-DEXPECTED_EXIT=<status>] -P check_output.cmake -- [arguments for the program...]
# The golden files end their lines with LF; LINE_END=CRLF expects the line
# ends of a text-mode stream instead. EXPECTED_STDERR, when given, is one line
# that must be all of standard error; otherwise standard error must be empty.
# RUNTIME says what runs the program (wine for a Windows program on a POSIX
# host, wasi for node), for the cases that cannot mean anything there.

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

# A case this host cannot run says why, and stops.
include(${CMAKE_CURRENT_LIST_DIR}/skips.cmake)
skip_output_case("${STDOUT}" "${RUNTIME}")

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

# The program writes these files itself, so their bytes are its own; CMake's
# file(WRITE) would turn LF into CRLF on a Windows host.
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
    string(HEX "${stderr}" actual_stderr_hex)
else()
    file(READ "${actual_stderr}" actual_stderr_hex HEX)
endif()

# Spells out bytes given as hex, so that any difference can be seen: a line
# end as \r and \n (then a new line), a backslash as \\, and a byte that is
# not printable ASCII, NUL included, as \xNN.
function(show hex out)
    string(REGEX REPLACE "(..)" "\\1;" bytes "${hex}")
    set(text "")
    foreach(byte IN LISTS bytes)
        if(byte STREQUAL "")
            continue()
        elseif(byte STREQUAL "0a")
            string(APPEND text "\\n\n")
        elseif(byte STREQUAL "0d")
            string(APPEND text "\\r")
        elseif(byte STREQUAL "5c")
            string(APPEND text "\\\\")
        elseif(byte MATCHES "^[2-6][0-9a-f]$|^7[0-9a-e]$")
            math(EXPR code "0x${byte}")
            string(ASCII ${code} char)
            string(APPEND text "${char}")
        else()
            string(APPEND text "\\x${byte}")
        endif()
    endforeach()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Compared as hex in memory: no expected bytes are written to a file, where
# a Windows host would change their line ends.
set(failures "")
function(expect what expected_text actual_hex)
    string(HEX "${expected_text}" expected_hex)
    if(NOT actual_hex STREQUAL expected_hex)
        show("${expected_hex}" expected)
        show("${actual_hex}" actual)
        set(failures "${failures}${what} differs\n--- expected\n${expected}\n--- actual\n${actual}\n"
            PARENT_SCOPE)
    endif()
endfunction()

if(NOT status STREQUAL EXPECTED_EXIT)
    string(APPEND failures "exit status: expected ${EXPECTED_EXIT}, got ${status}\n")
endif()
if(DEFINED EXPECTED_STDOUT)
    # file(READ) reads text: a golden file checked out with CRLF reads alike.
    file(READ "${EXPECTED_STDOUT}" golden)
    string(REPLACE "\n" "${eol}" golden "${golden}")
    file(READ "${actual_stdout}" actual_stdout_hex HEX)
    expect("standard output" "${golden}" "${actual_stdout_hex}")
endif()
if(DEFINED EXPECTED_STDERR)
    expect("standard error" "${EXPECTED_STDERR}${eol}" "${actual_stderr_hex}")
else()
    expect("standard error" "" "${actual_stderr_hex}")
endif()

if(failures)
    message("${failures}")
    message(FATAL_ERROR "${TEST_NAME} failed")
endif()
