# What every folder of tests uses: how this leg runs a program, the runner's
# add_output_test(), and finish_cases(), which each folder calls last.

set(TEST_LAUNCHER "" CACHE STRING "A command that starts every program under test, such as valgrind")
set(WINDOWS_CMAKE "" CACHE FILEPATH
    "The Windows build of cmake.exe, to run the test scripts as a Windows host does (under wine)")
if(WINDOWS_CMAKE)
    set(script_cmake "${WINDOWS_CMAKE}")
else()
    set(script_cmake "${CMAKE_COMMAND}")
endif()

# What runs the programs, as the toolchain says: a Windows program on a POSIX
# host runs under wine, a WASI one under node. Some cases mean nothing there.
if(CMAKE_SYSTEM_NAME STREQUAL "WASI")
    set(runtime wasi)
elseif(WIN32 AND CMAKE_HOST_UNIX)
    set(runtime wine)
else()
    set(runtime native)
endif()
# A Windows program's standard output is a text stream: every \n becomes CRLF.
if(WIN32)
    set(line_end CRLF)
else()
    set(line_end LF)
endif()

set(check_output ${CMAKE_CURRENT_LIST_DIR}/output/check_output.cmake)
set(expect_failure ${CMAKE_CURRENT_LIST_DIR}/output/expect_failure.cmake)

# Sets <out> to the command that starts <target> as this leg runs its
# programs (TEST_LAUNCHER, the target's emulator), one argument for a
# script: its words separated by $<SEMICOLON>.
function(emulator_of target out)
    set(emulator ${TEST_LAUNCHER})
    # The Windows build of CMake starts a Windows program itself.
    if(NOT WINDOWS_CMAKE)
        list(APPEND emulator "$<TARGET_PROPERTY:${target},CROSSCOMPILING_EMULATOR>")
    endif()
    string(REPLACE ";" "$<SEMICOLON>" emulator "${emulator}")
    set(${out} "${emulator}" PARENT_SCOPE)
endfunction()

# Adds a case that runs one program through check_output.cmake:
#   add_output_test(<name> TARGET <target> | PROGRAM <file> [EMULATOR <command...>]
#                   [RUNTIME <runtime>] [LINE_END LF|CRLF] [CHECK <-D<variable>=<value>...>]
#                   [ARGUMENTS <argument...>] [EXPECT_FAILURE <message regex>])
# A TARGET runs as this leg runs its programs. CHECK sets what the runner
# expects (see check_output.cmake). With EXPECT_FAILURE, the case passes only
# when the runner fails with that message.
function(add_output_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "TARGET;PROGRAM;RUNTIME;LINE_END;EXPECT_FAILURE"
                          "EMULATOR;CHECK;ARGUMENTS")
    if(DEFINED arg_TARGET)
        set(arg_PROGRAM "$<TARGET_FILE:${arg_TARGET}>")
        emulator_of(${arg_TARGET} emulator)
    else()
        # One argument: the runner splits the emulator's command itself.
        string(REPLACE ";" "$<SEMICOLON>" emulator "${arg_EMULATOR}")
    endif()
    if(NOT DEFINED arg_RUNTIME)
        set(arg_RUNTIME ${runtime})
    endif()
    if(NOT DEFINED arg_LINE_END)
        set(arg_LINE_END ${line_end})
    endif()
    # An empty argument would vanish from a list; $<0:> keeps its place.
    set(arguments "")
    foreach(argument IN LISTS arg_ARGUMENTS)
        if(argument STREQUAL "")
            set(argument "$<0:>")
        endif()
        list(APPEND arguments "${argument}")
    endforeach()
    set(command
        ${script_cmake} -DTEST_NAME=${name} "-DPROGRAM=${arg_PROGRAM}" "-DEMULATOR=${emulator}"
        -DRUNTIME=${arg_RUNTIME} -DLINE_END=${arg_LINE_END} ${arg_CHECK} -P ${check_output} --
        ${arguments})
    if(DEFINED arg_EXPECT_FAILURE)
        string(REPLACE ";" "$<SEMICOLON>" message "${arg_EXPECT_FAILURE}")
        set(command ${script_cmake} "-DEXPECTED_MESSAGE=${message}" -P ${expect_failure} --
                    ${command})
    endif()
    add_test(NAME ${name} COMMAND ${command})
    if(arg_RUNTIME STREQUAL "wine")
        set_property(DIRECTORY APPEND PROPERTY wine_cases ${name})
    endif()
endfunction()

# The faults the checks must catch are made from the lesson as it stands, so
# that they follow it when a teacher changes a value: the text with its first
# digit changed, whatever that digit is.
function(change_first_digit text out)
    if(NOT text MATCHES "^([^0-9]*)([0-9])")
        message(FATAL_ERROR "no digit to change in:\n${text}")
    endif()
    set(before "${CMAKE_MATCH_1}")
    math(EXPR digit "(${CMAKE_MATCH_2} + 1) % 10")
    string(LENGTH "${CMAKE_MATCH_0}" length)
    string(SUBSTRING "${text}" ${length} -1 after)
    set(${out} "${before}${digit}${after}" PARENT_SCOPE)
endfunction()

# Called last in each folder of tests. A case that cannot run on this host
# says so when it runs ("skipped: <why>", tests/output/skips.cmake), and is
# reported skipped. A case that runs a program under wine needs the prefix
# that tests/CMakeLists.txt sets up.
function(finish_cases)
    get_property(cases DIRECTORY PROPERTY TESTS)
    if(cases)
        set_tests_properties(${cases} PROPERTIES SKIP_REGULAR_EXPRESSION "skipped: ")
    endif()
    get_property(wine_cases DIRECTORY PROPERTY wine_cases)
    if(wine_cases AND DEFINED wine_prefix)
        # Appended: the cases may need other fixtures too, such as the archives.
        set_property(TEST ${wine_cases} APPEND PROPERTY FIXTURES_REQUIRED wine-prefix)
        set_property(TEST ${wine_cases} APPEND PROPERTY ENVIRONMENT "WINEPREFIX=${wine_prefix};WINEDEBUG=-all")
    endif()
endfunction()
