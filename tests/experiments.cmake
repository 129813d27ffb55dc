# Registers the cases of the README's experiments (cmake/experiments.cmake
# makes them programs of their own); included by tests/CMakeLists.txt, whose
# variables it uses: script_cmake, expect_failure and readme (the README's text).
# Each experiment prints what the README says it prints. A README whose quoted
# output is off, or whose change fits no line of the source, must fail.
foreach(experiment IN LISTS experiments)
    add_output_test(readme.${experiment} TARGET ${experiment}
                    CHECK -DEXPECTED_STDOUT=${experiment_dir}/${experiment}.out)
endforeach()

# The faults are made from the first experiment as it stands, so that they
# follow the README when a teacher changes it (change_first_digit, from
# tests/CMakeLists.txt): its quoted output with the first digit changed, and
# its line declaring a variable that the program does not have.
set(experiments_script ${PROJECT_SOURCE_DIR}/cmake/experiments.cmake)
read_experiments(${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/programs ${CMAKE_CURRENT_SOURCE_DIR}
                 readme_experiment)
list(GET experiments 0 first)
set(program "${readme_experiment_${first}_program}")
set(variable "${readme_experiment_${first}_variable}")
string(REPLACE "\r\n" "\n" lf_readme "${readme}")
string(FIND "${lf_readme}" "<!-- try ${program} -->" marker_at)
string(SUBSTRING "${lf_readme}" 0 ${marker_at} before_marker)
string(SUBSTRING "${lf_readme}" ${marker_at} -1 from_marker)
# Each fault is made in the text from the marker on, at its first place there.
function(readme_with_fault name from to)
    string(FIND "${from_marker}" "${from}" at)
    string(SUBSTRING "${from_marker}" 0 ${at} head)
    string(LENGTH "${from}" length)
    math(EXPR after "${at} + ${length}")
    string(SUBSTRING "${from_marker}" ${after} -1 tail)
    file(CONFIGURE OUTPUT experiment-${name}/README.md CONTENT "${before_marker}${head}${to}${tail}" @ONLY
         NEWLINE_STYLE LF)
endfunction()

set(output "${readme_experiment_${first}_output}")
change_first_digit("${output}" changed_output)
readme_with_fault(changed-output "${output}" "${changed_output}")
# The README's output of that experiment, changed: the program prints otherwise.
write_experiments(${CMAKE_CURRENT_BINARY_DIR}/experiment-changed-output/README.md
                  ${PROJECT_SOURCE_DIR}/programs ${CMAKE_CURRENT_SOURCE_DIR}
                  ${CMAKE_CURRENT_BINARY_DIR}/experiment-changed-output changed_experiments)
add_output_test(
    readme.experiment-changed-output TARGET ${first}
    CHECK -DEXPECTED_STDOUT=${CMAKE_CURRENT_BINARY_DIR}/experiment-changed-output/${first}.out
    EXPECT_FAILURE "standard output differs")

readme_with_fault(unknown-variable " ${variable} " " ${variable}_nowhere ")
add_test(NAME readme.experiment-unknown-variable
         COMMAND ${script_cmake}
                 "-DEXPECTED_MESSAGE=${first}: 0 lines of ${program}.cpp declare ${variable}_nowhere"
                 -P ${expect_failure} -- ${script_cmake}
                 -DREADME=${CMAKE_CURRENT_BINARY_DIR}/experiment-unknown-variable/README.md
                 -DSOURCE_DIR=${PROJECT_SOURCE_DIR}/programs -DGOLDEN_DIR=${CMAKE_CURRENT_SOURCE_DIR}
                 -DOUT_DIR=${CMAKE_CURRENT_BINARY_DIR}/experiment-unknown-variable/out
                 -P ${experiments_script})
