# Builds the hand-out archives twice, from two copies of the sources in
# different folders, a second or more apart, then unpacks the first ones into
# empty folders for the programs to be run from there:
#   cmake -DSOURCE_DIR=<dir> -DWORK_DIR=<dir> -P make_packages.cmake
# WORK_DIR/first and WORK_DIR/second/in/a/deeper/folder hold the copies,
# WORK_DIR/unpacked/linux and WORK_DIR/unpacked/windows the unpacked archives.

cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK_DIR}")
foreach(copy IN ITEMS first second/in/a/deeper/folder)
    if(NOT copy STREQUAL "first")
        execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 1.5)
    endif()
    set(sources "${WORK_DIR}/${copy}/aritmetica")
    # The git history goes along: it dates the archives.
    file(COPY "${SOURCE_DIR}/" DESTINATION "${sources}" PATTERN build EXCLUDE)
    foreach(preset IN ITEMS package-linux package-windows)
        execute_process(COMMAND "${CMAKE_COMMAND}" --workflow --preset ${preset}
                        WORKING_DIRECTORY "${sources}" RESULT_VARIABLE status)
        if(NOT status EQUAL 0)
            message(FATAL_ERROR "cmake --workflow --preset ${preset} failed in ${sources}")
        endif()
    endforeach()
endforeach()

foreach(platform IN ITEMS linux windows)
    file(GLOB archive "${WORK_DIR}/first/aritmetica/build/package-${platform}/aritmetica-*")
    file(MAKE_DIRECTORY "${WORK_DIR}/unpacked/${platform}")
    file(ARCHIVE_EXTRACT INPUT "${archive}" DESTINATION "${WORK_DIR}/unpacked/${platform}")
endforeach()
