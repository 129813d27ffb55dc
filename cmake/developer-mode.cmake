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

# The lesson in each language, the first the one whose experiments are
# written by hand: the translations show the same programs and experiments,
# which `cmake --build <build> --target lesson` writes into them.
set(lessons en lesson/lesson.md it lesson/lezione.md)

# The lesson, read once, into the description that the build, the checks,
# the page and the lab read: the first language's, with the others'
# under "translations".
include(${CMAKE_CURRENT_LIST_DIR}/lesson.cmake)
set(lesson_json ${PROJECT_BINARY_DIR}/lesson.json)
set(lesson_sources "")
set(lesson_languages "")
set(translations "{}")
while(lessons)
    list(POP_FRONT lessons language file)
    set(file ${PROJECT_SOURCE_DIR}/${file})
    read_lesson(${file} read)
    string(JSON read SET "${read}" language "\"${language}\"")
    if(lesson_languages STREQUAL "")
        set(lesson "${read}")
        set(lesson_source ${file})
    else()
        string(JSON translations SET "${translations}" ${language} "${read}")
    endif()
    list(APPEND lesson_languages ${language})
    list(APPEND lesson_sources ${file})
endwhile()
string(JSON lesson SET "${lesson}" translations "${translations}")
file(WRITE ${lesson_json}.new "${lesson}\n")
file(COPY_FILE ${lesson_json}.new ${lesson_json} ONLY_IF_DIFFERENT)
file(REMOVE ${lesson_json}.new)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${lesson_sources})
# What the lesson's values and pictures are worked out from, in node
# (web/model/facts.mjs): the description, the programs, the experiments, and
# the clang++ whose view of each program they take.
find_program(NODE node)
find_program(LESSON_CLANG NAMES clang++ clang++-14 DOC "The clang++ whose AST of each program the lesson's checks read")
set(lesson_facts ${lesson_json} ${PROJECT_SOURCE_DIR}/programs ${PROJECT_BINARY_DIR}/experiments ${LESSON_CLANG}
                 -std=c++${cxx_standard})

include(${CMAKE_CURRENT_LIST_DIR}/experiments.cmake)
add_subdirectory(web)

# What the build knows better than a hand, written into the lesson when
# asked: the output blocks of the programs and of the experiments as they
# run, the translations' experiments and their exercises' checks and answers,
# and the pictures.
#   cmake --build <build> --target lesson
# Only where this host runs the experiments itself, or through the leg's
# emulator.
set(runs "")
set(draw "")
foreach(experiment IN LISTS experiments)
    list(APPEND runs "${experiment}=$<TARGET_FILE:${experiment}>")
endforeach()
if(NODE AND LESSON_CLANG)
    set(update ${PROJECT_BINARY_DIR}/lesson-update)
    set(draw ${NODE} ${PROJECT_SOURCE_DIR}/web/pictures/draw.mjs ${PROJECT_SOURCE_DIR}/lesson/pictures ${lesson_json}
             ${PROJECT_SOURCE_DIR}/programs ${update} ${LESSON_CLANG} -std=c++${cxx_standard})
endif()
string(JOIN "$<SEMICOLON>" runs ${runs})
string(JOIN "$<SEMICOLON>" lesson_list ${lesson_sources})
string(JOIN "$<SEMICOLON>" draw_command ${draw})
string(JOIN "$<SEMICOLON>" emulator ${CMAKE_CROSSCOMPILING_EMULATOR})
add_custom_target(
    lesson
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_BINARY_DIR}/experiments ${PROJECT_BINARY_DIR}/lesson-update
    COMMAND ${CMAKE_COMMAND} "-DLESSONS=${lesson_list}" -DPROGRAMS_DIR=${PROJECT_SOURCE_DIR}/programs "-DRUNS=${runs}"
            "-DEMULATOR=${emulator}" -DWORK=${PROJECT_BINARY_DIR}/lesson-update "-DDRAW=${draw_command}"
            -P ${CMAKE_CURRENT_LIST_DIR}/write-lesson.cmake
    DEPENDS ${experiments}
    COMMENT "Writing the lesson's output blocks and experiments, and drawing its pictures"
    VERBATIM)
include(${CMAKE_CURRENT_LIST_DIR}/packaging.cmake)
if(BUILD_TESTING)
    add_subdirectory(tests)
endif()
