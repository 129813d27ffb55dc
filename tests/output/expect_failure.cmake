# Runs a check that must fail, and fail for the reason given:
#   cmake -DEXPECTED_MESSAGE=<regex> -P expect_failure.cmake -- <command...>
# Passes only when the command exits non-zero and its output matches the regex.

cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/arguments_after_dashes.cmake)
set(quoted "")
append_arguments_after_dashes(quoted)
cmake_language(EVAL CODE "
    execute_process(COMMAND ${quoted}
        OUTPUT_VARIABLE output ERROR_VARIABLE output
        RESULT_VARIABLE status)")
if(status EQUAL 0)
    message(FATAL_ERROR "the check passed, but it should have failed:\n${output}")
elseif(NOT output MATCHES "${EXPECTED_MESSAGE}")
    message(FATAL_ERROR "the check failed, but not with \"${EXPECTED_MESSAGE}\":\n${output}")
endif()
