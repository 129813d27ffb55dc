# Checks the pictures of the lessons: each SVG under DOCS is well-formed XML,
# the README shows it, and each value it draws is the one the program has now:
#   cmake -DDOCS=<dir> -DREADME=<file> -DSOURCE_DIR=<dir of the .cpp files>
#         -DGOLDEN_DIR=<dir of the .out files> -P check_pictures.cmake
# No value of a lesson is written here: each is read from a program's source
# or golden output, so that when a teacher changes a lesson, this names each
# picture that still shows the old value, and the new one.
#
# A picture says where each value it draws comes from, in an attribute:
#   data-value="<program>.cpp: <expression>"  on an element whose whole text is
#       the value: a variable's initializer, as the source writes it without a
#       suffix such as F, or integer arithmetic on such variables, with spaces
#       between the words (trecento - trecento % 256)
#   data-value="<program>.out: <line>"  the last word of that line of the
#       program's golden output
#   data-bits="<as above>"  on a <g> whose elements of class "bit" are the
#       value's bits, most significant first, as many as the type has
#   data-tried="<variable>", right after either: the value in the README's
#       experiment that changes that variable's line in the program, and in
#       the output the README quotes for it
# dimensioni.svg draws every line of its program's output: one row per line
# (class "row", on one line of the file, data-line="<n>"), with the text
# (class "printed") and one box per byte (class "byte").

cmake_minimum_required(VERSION 3.25)

# Looked for where the check runs, which may be another host than the build's.
find_program(XMLLINT xmllint)
include(${CMAKE_CURRENT_LIST_DIR}/skips.cmake)
skip_pictures("${XMLLINT}")

get_filename_component(sources "${SOURCE_DIR}" NAME)
get_filename_component(goldens "${GOLDEN_DIR}" NAME)
file(READ "${README}" readme)
set(failures "")

# The README's experiment that changes <variable>'s line in <program>: sets
# <prefix>_source to the program's source with that line changed, and
# <prefix>_output to the output the README quotes; both empty if it has none.
# The experiments are read as the build reads them.
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/experiments.cmake)
read_experiments("${README}" "${SOURCE_DIR}" "${GOLDEN_DIR}" experiment)
function(tried_experiment program variable prefix)
    set(${prefix}_source "" PARENT_SCOPE)
    set(${prefix}_output "" PARENT_SCOPE)
    foreach(name IN LISTS experiment_names)
        if(experiment_${name}_program STREQUAL program AND experiment_${name}_variable STREQUAL variable)
            set(${prefix}_source "${experiment_${name}_source}" PARENT_SCOPE)
            set(${prefix}_output "${experiment_${name}_output}" PARENT_SCOPE)
            return()
        endif()
    endforeach()
endfunction()

# Where a picture's value comes from, <key> as data-value says it, in the
# program or in the experiment <tried> (empty for none). Sets <prefix>_value,
# and for a message <prefix>_what (what the value is) and <prefix>_where (the
# file it is in); or <prefix>_error.
function(value_of key tried prefix)
    foreach(suffix IN ITEMS value what where error)
        set(${suffix} "")
    endforeach()
    if(NOT key MATCHES "^([a-z_]+)\\.(cpp|out): (.+)$")
        set(error "data-value=\"${key}\" is not \"<program>.cpp: <expression>\" or \"<program>.out: <line>\"")
    else()
        set(program "${CMAKE_MATCH_1}")
        set(kind "${CMAKE_MATCH_2}")
        set(what "${CMAKE_MATCH_3}")
        if(tried STREQUAL "")
            if(kind STREQUAL "cpp")
                set(file "${SOURCE_DIR}/${program}.cpp")
                set(where "${sources}/${program}.cpp")
            else()
                set(file "${GOLDEN_DIR}/${program}.out")
                set(where "${goldens}/${program}.out")
            endif()
            if(EXISTS "${file}")
                file(READ "${file}" text)
            else()
                set(error "there is no ${where}")
            endif()
        else()
            tried_experiment(${program} ${tried} experiment)
            if(kind STREQUAL "cpp")
                set(text "${experiment_source}")
                set(where "the README's experiment on ${tried} in ${program}.cpp")
            else()
                set(text "${experiment_output}")
                set(where "the output the README quotes for its experiment on ${tried} in ${program}.cpp")
            endif()
            if(text STREQUAL "")
                set(error "the README has no experiment that changes ${tried} in ${program}.cpp")
            endif()
        endif()
    endif()

    if(NOT error STREQUAL "")
        # Nothing to read.
    elseif(kind STREQUAL "out")
        if(NOT what MATCHES "^[1-9][0-9]*$")
            set(error "data-value=\"${key}\" names no line")
        endif()
        # The lines before it dropped, then its last word.
        set(line_number "${what}")
        set(before 0)
        if(error STREQUAL "")
            math(EXPR before "${line_number} - 1")
        endif()
        while(before GREATER 0)
            string(FIND "${text}" "\n" end)
            if(end EQUAL -1)
                set(text "")
                break()
            endif()
            math(EXPR end "${end} + 1")
            string(SUBSTRING "${text}" ${end} -1 text)
            math(EXPR before "${before} - 1")
        endwhile()
        if(error STREQUAL "" AND text STREQUAL "")
            set(error "${where} has no line ${line_number}")
        endif()
        string(REGEX REPLACE "\n.*" "" line "${text}")
        string(REGEX REPLACE ".* " "" value "${line}")
        set(what "the end of line ${line_number}")
    else()
        # Each word that names a variable becomes its initializer, without a
        # suffix such as F.
        string(REPLACE " " ";" words "${what}")
        set(expression "")
        foreach(word IN LISTS words)
            if(word MATCHES "^[A-Za-z_][A-Za-z_0-9]*$")
                string(REGEX MATCHALL "(^|\n) *[A-Za-z_:0-9 ]+ ${word} = [^;\n]+" found "${text}")
                list(LENGTH found count)
                if(NOT count EQUAL 1)
                    set(error "${count} lines of ${where} declare ${word} with =, not one")
                    break()
                endif()
                string(REGEX REPLACE ".* = " "" word "${found}")
                string(REGEX REPLACE "^(-?[0-9.]+)[FfLlUu]+$" "\\1" word "${word}")
            endif()
            list(APPEND expression "${word}")
        endforeach()
        list(LENGTH expression count)
        if(NOT error STREQUAL "" OR count EQUAL 1)
            set(value "${expression}")
        else()
            foreach(word IN LISTS expression)
                if(NOT word MATCHES "^(-?[0-9]+|[-+*/%()]+)$")
                    set(error "${what} in ${where} is not integer arithmetic")
                endif()
            endforeach()
            if(error STREQUAL "")
                string(JOIN " " expression ${expression})
                math(EXPR value "${expression}")
            endif()
        endif()
    endif()
    foreach(suffix IN ITEMS value what where error)
        set(${prefix}_${suffix} "${${suffix}}" PARENT_SCOPE)
    endforeach()
endfunction()

# A number's <width> binary digits, most significant first, two's complement
# for a negative one.
function(binary number width out)
    set(digits "")
    math(EXPR top "${width} - 1")
    foreach(bit RANGE ${top} 0 -1)
        math(EXPR digit "(${number} >> ${bit}) & 1")
        string(APPEND digits "${digit}")
    endforeach()
    set(${out} "${digits}" PARENT_SCOPE)
endfunction()

# The number that binary digits stand for: signed if <negative> is true.
function(number_of digits negative out)
    string(LENGTH "${digits}" width)
    set(number 0)
    if(width GREATER 0 AND width LESS 63 AND digits MATCHES "^[01]+$")
        math(EXPR top "${width} - 1")
        foreach(bit RANGE 0 ${top})
            string(SUBSTRING "${digits}" ${bit} 1 digit)
            math(EXPR number "${number} * 2 + ${digit}")
        endforeach()
        if(negative AND digits MATCHES "^1")
            math(EXPR number "${number} - (1 << ${width})")
        endif()
    endif()
    set(${out} ${number} PARENT_SCOPE)
endfunction()

# The digits in bytes, for a reader: 00000001 00101100.
function(in_bytes digits out)
    string(REGEX REPLACE "(........)" "\\1 " digits "${digits}")
    string(STRIP "${digits}" digits)
    set(${out} "${digits}" PARENT_SCOPE)
endfunction()

# The text of each element of class <class> in <markup>, as a list.
function(texts_of markup class out)
    string(REGEX MATCHALL "class=\"${class}[^\"]*\"[^>]*>[^<]*<" elements "${markup}")
    set(texts "")
    foreach(element IN LISTS elements)
        string(REGEX REPLACE ".*>([^<]*)<$" "\\1" text "${element}")
        list(APPEND texts "${text}")
    endforeach()
    set(${out} "${texts}" PARENT_SCOPE)
endfunction()

file(GLOB pictures "${DOCS}/*.svg")
foreach(picture IN LISTS pictures)
    get_filename_component(name "${picture}" NAME)
    execute_process(COMMAND "${XMLLINT}" --noout "${picture}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        string(APPEND failures "${name} is not well-formed XML\n")
    endif()
    string(FIND "${readme}" "(docs/${name})" shown)
    if(shown EQUAL -1)
        string(APPEND failures "${name} is not shown in the README\n")
    endif()
    file(READ "${picture}" svg)
    # What differs, one item each place; the same value in several places is
    # said once, with how many.
    set(differences "")

    # Each value, as text.
    set(element "data-value=\"([^\"]*)\"( data-tried=\"([^\"]*)\")?[^>]*>([^<]*)<")
    string(REGEX MATCHALL "${element}" elements "${svg}")
    foreach(found IN LISTS elements)
        string(REGEX MATCH "${element}" found "${found}")
        set(drawn "${CMAKE_MATCH_4}")
        value_of("${CMAKE_MATCH_1}" "${CMAKE_MATCH_3}" v)
        if(NOT v_error STREQUAL "")
            list(APPEND differences ": ${v_error}")
        elseif(NOT drawn STREQUAL v_value)
            list(APPEND differences
                 " shows ${v_what} as ${drawn}, but it is ${v_value} in ${v_where}")
        endif()
    endforeach()

    # Each value, as bits.
    set(group_opening "<g data-bits=\"([^\"]*)\"( data-tried=\"([^\"]*)\")?>")
    string(REGEX MATCHALL "${group_opening}" openings "${svg}")
    foreach(opening IN LISTS openings)
        string(REGEX MATCH "${group_opening}" opening "${opening}")
        value_of("${CMAKE_MATCH_1}" "${CMAKE_MATCH_3}" v)
        string(FIND "${svg}" "${opening}" at)
        string(SUBSTRING "${svg}" ${at} -1 group)
        string(FIND "${group}" "</g>" end)
        string(SUBSTRING "${group}" 0 ${end} group)
        texts_of("${group}" bit drawn)
        string(REPLACE ";" "" drawn "${drawn}")
        string(LENGTH "${drawn}" width)
        if(NOT v_error STREQUAL "")
            list(APPEND differences ": ${v_error}")
        elseif(width EQUAL 0)
            list(APPEND differences " draws no bits of ${v_what}")
        elseif(NOT v_value MATCHES "^-?[0-9]+$")
            list(APPEND differences " draws the bits of ${v_what}, which is ${v_value}, not an integer")
        else()
            binary(${v_value} ${width} expected)
            if(NOT drawn STREQUAL expected)
                if(v_value LESS 0)
                    number_of("${drawn}" TRUE drawn_value)
                else()
                    number_of("${drawn}" FALSE drawn_value)
                endif()
                in_bytes("${drawn}" drawn)
                in_bytes("${expected}" expected)
                string(CONCAT difference " shows the ${width} bits of ${v_what} as ${drawn_value} "
                       "(${drawn}), but it is ${v_value} (${expected}) in ${v_where}")
                list(APPEND differences "${difference}")
            endif()
        endif()
    endforeach()

    set(said "")
    foreach(difference IN LISTS differences)
        if(difference IN_LIST said)
            continue()
        endif()
        list(APPEND said "${difference}")
        set(places 0)
        foreach(other IN LISTS differences)
            if(other STREQUAL difference)
                math(EXPR places "${places} + 1")
            endif()
        endforeach()
        if(places GREATER 1)
            string(REPLACE ", but " " in ${places} places, but " difference "${difference}")
        endif()
        string(APPEND failures "${name}${difference}\n")
    endforeach()
endforeach()

# Each printed line, and as many boxes as its size in bytes; the last line
# holds two sizes, float's and double's, drawn side by side.
file(STRINGS "${GOLDEN_DIR}/dimensioni.out" lines)
file(STRINGS "${DOCS}/dimensioni.svg" rows REGEX "class=\"row\"")
list(LENGTH lines count)
list(LENGTH rows row_count)
if(NOT row_count EQUAL count)
    string(APPEND failures
           "dimensioni.svg draws ${row_count} lines, but ${goldens}/dimensioni.out has ${count}\n")
endif()
set(n 0)
foreach(line IN LISTS lines)
    math(EXPR n "${n} + 1")
    string(REPLACE " " ";" fields "${line}")
    list(GET fields 1 bytes)
    if(n EQUAL count)
        list(GET fields 0 float_bytes)
        math(EXPR bytes "${float_bytes} + ${bytes}")
    endif()
    set(row "")
    foreach(candidate IN LISTS rows)
        if(candidate MATCHES "data-line=\"${n}\"")
            set(row "${candidate}")
        endif()
    endforeach()
    texts_of("${row}" printed printed)
    string(REGEX MATCHALL "class=\"byte\"" boxes "${row}")
    list(LENGTH boxes boxes)
    if(NOT printed STREQUAL line)
        string(APPEND failures "dimensioni.svg shows line ${n} as \"${printed}\", "
               "but it is \"${line}\" in ${goldens}/dimensioni.out\n")
    elseif(NOT boxes EQUAL bytes)
        string(APPEND failures "dimensioni.svg draws ${boxes} bytes on line ${n}, "
               "but it says ${bytes}, as ${goldens}/dimensioni.out does\n")
    endif()
endforeach()

if(failures)
    message("${failures}")
    message(FATAL_ERROR "the pictures in docs/ do not show what the programs have now: "
                        "change each value named above, in the picture or in the program")
endif()
