# Makes the student's page, one HTML file that needs nothing beside it: the
# lessons are README.md's "## The programs" section, turned into HTML by
# cmark-gfm each time, so that the page never drifts from the README; the
# pictures are inlined as data: URIs.
#   cmake -DCMARK_GFM=<path> -DREADME=<README.md> -DPLATFORM=linux|windows|web
#         -DOUTPUT=<page.html> [-DSCRIPTS=<a.js;b.js>] [-DMODULES=<x.wasm;...>]
#         -P make_page.cmake
# SCRIPTS are inlined, in order, at the end of the body. Each module in MODULES
# is embedded in base64, in <script type="application/wasm+base64"
# data-program="<its name without .wasm>">, which the browser does not run.
# After each program's output block stands <div class="run"
# data-program="<program>"></div>, an empty place for a script to fill.

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/base64.cmake)

if(NOT CMARK_GFM)
    message(FATAL_ERROR "the student's page needs cmark-gfm (Debian: apt-get install cmark-gfm)")
endif()
if(NOT PLATFORM MATCHES "^(linux|windows|web)$")
    message(FATAL_ERROR "PLATFORM must be linux, windows or web, not '${PLATFORM}'")
endif()

function(markdown_to_html markdown out)
    # --unsafe keeps the README's own HTML comments, which mark the output
    # blocks; the text is ours, not a visitor's.
    execute_process(COMMAND "${CMARK_GFM}" --unsafe -e table -e autolink
                    INPUT_FILE "${markdown}" OUTPUT_VARIABLE html RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "cmark-gfm failed on ${markdown}")
    endif()
    set(${out} "${html}" PARENT_SCOPE)
endfunction()

# The lesson: from "## The programs" up to the next "## " heading.
file(READ "${README}" readme)
string(FIND "${readme}" "\n## The programs\n" start)
if(start EQUAL -1)
    message(FATAL_ERROR "${README} has no '## The programs' section")
endif()
math(EXPR start "${start} + 1")
string(SUBSTRING "${readme}" ${start} -1 lesson)
string(FIND "${lesson}" "\n## " end)
if(NOT end EQUAL -1)
    math(EXPR end "${end} + 1")
    string(SUBSTRING "${lesson}" 0 ${end} lesson)
endif()
get_filename_component(output_dir "${OUTPUT}" DIRECTORY)
file(WRITE "${output_dir}/lesson.md" "${lesson}")
markdown_to_html("${output_dir}/lesson.md" lesson)

# A place for a run button after each output block, found by its marker.
string(REGEX MATCHALL "<!-- output of [a-z]+ -->" markers "${lesson}")
if(NOT markers)
    message(FATAL_ERROR "no <!-- output of <program> --> block in the lesson of ${README}")
endif()
string(REGEX REPLACE "(<!-- output of ([a-z]+) -->\n<pre><code[^>]*>[^<]*</code></pre>\n)"
                     "\\1<div class=\"run\" data-program=\"\\2\"></div>\n" lesson "${lesson}")

# Each picture is inlined: a page alone on a web server, or opened from a
# folder that lost its docs/, still shows them.
get_filename_component(readme_dir "${README}" DIRECTORY)
string(REGEX MATCHALL "<img src=\"[^\":]+\\.svg\"" pictures "${lesson}")
list(REMOVE_DUPLICATES pictures)
foreach(picture IN LISTS pictures)
    string(REGEX REPLACE "^<img src=\"(.*)\"$" "\\1" path "${picture}")
    base64("${readme_dir}/${path}" data)
    string(REPLACE "${picture}" "<img src=\"data:image/svg+xml;base64,${data}\"" lesson
                   "${lesson}")
endforeach()

markdown_to_html("${CMAKE_CURRENT_LIST_DIR}/run-${PLATFORM}.md" how_to_run)
file(READ "${CMAKE_CURRENT_LIST_DIR}/style.css" style)
file(READ "${CMAKE_CURRENT_LIST_DIR}/print.css" print_style)
string(APPEND style "${print_style}")

set(scripts "")
foreach(module IN LISTS MODULES)
    get_filename_component(program "${module}" NAME_WE)
    base64("${module}" data)
    string(APPEND scripts
           "<script type=\"application/wasm+base64\" data-program=\"${program}\">${data}</script>\n")
endforeach()
foreach(script IN LISTS SCRIPTS)
    file(READ "${script}" code)
    string(APPEND scripts "<script>\n${code}</script>\n")
endforeach()

configure_file("${CMAKE_CURRENT_LIST_DIR}/template.html" "${OUTPUT}" @ONLY)
