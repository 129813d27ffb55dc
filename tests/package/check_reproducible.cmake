# Checks that two rebuilders made the same archive, byte for byte:
#   cmake -DFIRST=<archive> -DSECOND=<archive> -P check_reproducible.cmake
# The bytes are the verdict. When they differ, Debian's diffoscope shows
# where: which entry, and in it which field, line or instruction.

cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${FIRST}" "${SECOND}"
                RESULT_VARIABLE status)
if(status EQUAL 0)
    return()
endif()
# Said with message(), which prints text as it is; a FATAL_ERROR wraps it.
message("${FIRST}\n${SECOND}\nThese builds of the archive differ.")
find_program(DIFFOSCOPE diffoscope)
if(DIFFOSCOPE)
    # diffoscope exits with 1 when it finds a difference; its report is the
    # point, cut short below the 300 KB of a failed case's output that CTest keeps.
    execute_process(COMMAND "${DIFFOSCOPE}" --no-progress --text - --max-text-report-size 200000
                            "${FIRST}" "${SECOND}"
                    OUTPUT_VARIABLE report ERROR_VARIABLE errors TIMEOUT 600)
    message("diffoscope shows where:\n${report}${errors}")
else()
    message("diffoscope is not installed, so where they differ is not shown "
            "(Debian's diffoscope; scripts/install-matrix-packages installs it).")
endif()
message(FATAL_ERROR "the two builds differ")
