# Developer mode: the lesson's experiments, the tests, the page, the lab and
# the hand-out archives. The presets test, test-<leg>, package-* and lab turn
# it on (aritmetica_DEVELOPER_MODE); demo leaves it off.

option(BUILD_TESTING "Build the tests" ON)
option(PACKAGE_TESTS "Test the hand-out archives too (slow: builds them twice)" OFF)
option(LAB "Make the lab, where the compiler builds a student's edit in the browser (needs scripts/install-lab-packages)" OFF)
option(HANDOUT "Install as a hand-out archive lays out its folder (cmake/packaging.cmake)" OFF)
if(BUILD_TESTING)
    enable_testing()
endif()

# Each program's expected output is the teacher's to write, once: without it
# nothing can be checked, so the build stops here and says how.
foreach(program IN LISTS programs)
    set(expected ${PROJECT_SOURCE_DIR}/programs/${program}.out)
    if(NOT EXISTS ${expected})
        message(FATAL_ERROR
                "programs/${program}.out is missing: what ${program} prints, which the tests hold it to, "
                "byte for byte. Write it from the program itself, on Linux or macOS:\n"
                "  cmake --workflow --preset demo && build/demo/programs/${program} > programs/${program}.out\n"
                "then read it, line by line, before you commit it.")
    endif()
    set_target_properties(${program} PROPERTIES EXPECTED_OUTPUT ${expected})
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/programs)

# The lesson, read once, into the description that the build, the checks,
# the page and the lab read.
include(${CMAKE_CURRENT_LIST_DIR}/lesson.cmake)
set(lesson_source ${PROJECT_SOURCE_DIR}/lesson/lesson.md)
set(lesson_json ${PROJECT_BINARY_DIR}/lesson.json)
read_lesson(${lesson_source} lesson)
file(WRITE ${lesson_json}.new "${lesson}\n")
file(COPY_FILE ${lesson_json}.new ${lesson_json} ONLY_IF_DIFFERENT)
file(REMOVE ${lesson_json}.new)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${lesson_source})
# What the lesson's values and pictures are worked out from, in node
# (web/model/facts.mjs): the description, the programs, the experiments, and
# the clang++ whose view of each program they take.
find_program(NODE node)
find_program(LESSON_CLANG NAMES clang++ clang++-14 DOC "The clang++ whose AST of each program the lesson's checks read")
set(lesson_facts ${lesson_json} ${PROJECT_SOURCE_DIR}/programs ${PROJECT_BINARY_DIR}/experiments ${LESSON_CLANG}
                 -std=c++${cxx_standard})

include(${CMAKE_CURRENT_LIST_DIR}/experiments.cmake)
add_subdirectory(web)
include(${CMAKE_CURRENT_LIST_DIR}/packaging.cmake)
if(BUILD_TESTING)
    add_subdirectory(tests)
endif()
