# Runs a check that must fail, and fail for the reason given:
#   cmake -DEXPECTED_MESSAGE=<regex> -P expect_failure.cmake -- <command...>
# Passes only when the command exits non-zero and its output matches the regex.

cmake_minimum_required(VERSION 3.25)

math(EXPR last "${CMAKE_ARGC} - 1")
set(command "")
set(forward FALSE)
foreach(n RANGE ${last})
    if(forward)
        # An emulator's list, such as valgrind's options, stays one argument.
        string(REPLACE ";" "\\;" argument "${CMAKE_ARGV${n}}")
        list(APPEND command "${argument}")
    elseif(CMAKE_ARGV${n} STREQUAL "--")
        set(forward TRUE)
    endif()
endforeach()

execute_process(COMMAND ${command} OUTPUT_VARIABLE output ERROR_VARIABLE output
                RESULT_VARIABLE status)
if(status EQUAL 0)
    message(FATAL_ERROR "the check passed, but it should have failed:\n${output}")
elseif(NOT output MATCHES "${EXPECTED_MESSAGE}")
    message(FATAL_ERROR "the check failed, but not with \"${EXPECTED_MESSAGE}\":\n${output}")
endif()
