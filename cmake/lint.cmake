# Checks that every C++ source is formatted as .clang-format says:
#   cmake -P cmake/lint.cmake              fails, and shows each line that differs
#   cmake -D FIX=YES -P cmake/lint.cmake   rewrites the sources instead

cmake_minimum_required(VERSION 3.25)

get_filename_component(root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
find_program(clang_format NAMES clang-format clang-format-14 REQUIRED)
file(GLOB_RECURSE sources "${root}/programs/*.cpp" "${root}/tests/*.cpp" "${root}/web/*.cpp" "${root}/web/*.h")
if(FIX)
    set(mode -i)
else()
    set(mode --dry-run --Werror)
endif()
execute_process(COMMAND "${clang_format}" ${mode} ${sources} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "The sources differ from .clang-format; cmake -D FIX=YES -P cmake/lint.cmake rewrites them.")
endif()
