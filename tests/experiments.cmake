# Registers the cases of the README's experiments (cmake/experiments.cmake
# makes them programs of their own); included by tests/CMakeLists.txt, whose
# variables it uses: script_cmake, expect_failure and readme (the README's text).
# Each experiment prints what the README says it prints. A README whose quoted
# output is off, or whose change fits no line of the source, must fail.
foreach(experiment IN LISTS experiments)
    add_output_test(readme.${experiment} TARGET ${experiment}
                    CHECK -DEXPECTED_STDOUT=${experiment_dir}/${experiment}.out)
endforeach()

set(experiments_script ${PROJECT_SOURCE_DIR}/cmake/experiments.cmake)
foreach(
    case IN
    ITEMS "changed-output|16777216.000000|16777217.000000"
          "unknown-variable|float f = -10.5F|float g = -10.5F")
    string(REPLACE "|" ";" case "${case}")
    list(GET case 0 name)
    list(GET case 1 from)
    list(GET case 2 to)
    string(REPLACE "${from}" "${to}" changed "${readme}")
    file(CONFIGURE OUTPUT experiment-${name}/README.md CONTENT "${changed}" @ONLY NEWLINE_STYLE LF)
endforeach()
# The README's output of the third experiment, changed: that program prints otherwise.
write_experiments(${CMAKE_CURRENT_BINARY_DIR}/experiment-changed-output/README.md
                  ${PROJECT_SOURCE_DIR}/programs ${CMAKE_CURRENT_SOURCE_DIR}
                  ${CMAKE_CURRENT_BINARY_DIR}/experiment-changed-output changed_experiments)
add_output_test(
    readme.experiment-changed-output TARGET conversioni-try3
    CHECK -DEXPECTED_STDOUT=${CMAKE_CURRENT_BINARY_DIR}/experiment-changed-output/conversioni-try3.out
    EXPECT_FAILURE "standard output differs")
add_test(NAME readme.experiment-unknown-variable
         COMMAND ${script_cmake} "-DEXPECTED_MESSAGE=conversioni-try1: 0 lines of conversioni.cpp declare g"
                 -P ${expect_failure} -- ${script_cmake}
                 -DREADME=${CMAKE_CURRENT_BINARY_DIR}/experiment-unknown-variable/README.md
                 -DSOURCE_DIR=${PROJECT_SOURCE_DIR}/programs -DGOLDEN_DIR=${CMAKE_CURRENT_SOURCE_DIR}
                 -DOUT_DIR=${CMAKE_CURRENT_BINARY_DIR}/experiment-unknown-variable/out
                 -P ${experiments_script})
