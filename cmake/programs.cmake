# The learner's build: each program from its one source, and a demo that runs
# them. It reads programs/ and nothing else, so any valid edit of a program
# builds.

# C++17, without compiler extensions: -std=c++17, not -std=gnu++17. The lab
# and the page's view of the source take the same standard.
set(cxx_standard 17)
# Chosen by front end, not by compiler id: MSVC is true for cl and clang-cl
# alike, and clang-cl reads -Wall as -Weverything. No -Wconversion, nor C4244
# and C4267 at /W4: they flag the implicit conversions these programs exist to show.
set(gnu_warnings -Wall -Wextra -Wpedantic)
if(MSVC)
    set(warnings /W4 /wd4244 /wd4267)
else()
    set(warnings ${gnu_warnings})
endif()

# add_program(<name> <source> <folder>): a program built as the learner's are,
# into <folder> of the build; SOURCE_PATH is its source, whole.
function(add_program name source folder)
    add_executable(${name} ${source})
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} OUTPUT_VARIABLE source_path)
    set_target_properties(
        ${name} PROPERTIES CXX_STANDARD ${cxx_standard} CXX_STANDARD_REQUIRED ON CXX_EXTENSIONS OFF
                           RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/${folder} SOURCE_PATH ${source_path})
    target_compile_options(${name} PRIVATE ${warnings})
endfunction()

foreach(program IN LISTS programs)
    add_program(${program} programs/${program}.cpp programs)
endforeach()

# Runs the programs one after another, each after a prompt-like heading; the
# output of quoziente has no line end, so the next heading follows on its line.
set(demo_commands)
foreach(program IN LISTS programs)
    list(APPEND demo_commands COMMAND ${CMAKE_COMMAND} -E echo "$ ${program}" COMMAND ${program})
endforeach()
add_custom_target(
    demo
    ${demo_commands}
    COMMENT "Running each program"
    USES_TERMINAL VERBATIM)

install(TARGETS ${programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
if(NOT HANDOUT)
    install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} OPTIONAL)
endif()
