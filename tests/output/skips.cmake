# Which cases are skipped, where, and why: said here only, for the checks that
# include this file. A case that cannot mean anything on its host stops with
# "skipped: <why>". Every case carries a SKIP_REGULAR_EXPRESSION that matches
# "skipped: ", so CTest reports it skipped; anywhere else the stop counts as
# a failure, never as a pass.

function(skip why)
    message(FATAL_ERROR "skipped: ${why}")
endfunction()

# For check_output.cmake: <stdout> is how the case spoils standard output
# (full, closed, too-large, or empty for not at all), <runtime> what runs the
# program (native, wine or wasi).
function(skip_output_case stdout runtime)
    if(NOT stdout STREQUAL "" AND NOT CMAKE_HOST_UNIX)
        # *.stdout-*, runner.stray-stderr: on a Windows host (Visual Studio,
        # MSYS2, the test-windows-host leg).
        skip("closing or limiting standard output needs a POSIX shell")
    elseif(stdout STREQUAL "full" AND NOT EXISTS /dev/full)
        # *.stdout-full: on macOS, and under scripts/test-without-dev-full.
        skip("there is no /dev/full")
    elseif(stdout STREQUAL "too-large" AND runtime STREQUAL "wine")
        # *.stdout-too-large: on the test-windows leg.
        skip("wine reports the write past the file-size limit as EINVAL, not EFBIG")
    elseif(stdout STREQUAL "closed" AND runtime STREQUAL "wasi")
        # *.stdout-closed, runner.stray-stderr: on the test-wasm leg.
        skip("node reopens a closed standard output, so nothing is lost")
    endif()
endfunction()
