# Included by the cmake -P scripts that run a command given after "--" on
# their own command line. A CMake list would drop empty arguments, so each
# argument is written out in brackets, for the caller to evaluate a call with
# cmake_language(EVAL).

# Appends the script's arguments after "--", each in brackets, to <out>.
function(append_arguments_after_dashes out)
    set(quoted "${${out}}")
    math(EXPR last "${CMAKE_ARGC} - 1")
    set(forward FALSE)
    foreach(n RANGE ${last})
        if(forward)
            string(APPEND quoted " [==[${CMAKE_ARGV${n}}]==]")
        elseif(CMAKE_ARGV${n} STREQUAL "--")
            set(forward TRUE)
        endif()
    endforeach()
    set(${out} "${quoted}" PARENT_SCOPE)
endfunction()
