# The one reader of the lesson: turns lesson/lesson.md into a description,
# lesson.json, that the build, the lesson's checks, the page and the lab read.
# Nothing else parses the lesson.
#
#   read_lesson(<lesson.md> <json variable>)
#   cmake -D LESSON=<lesson.md> -D OUT=<lesson.json> -P cmake/lesson.cmake
#
# What it reads, each on lines of its own (lines count from 1):
#   # <title>                          the first heading
#   ## <section>                       each section's heading
#   <!-- output of <program> -->       then a fenced block: what <program> prints
#   <!-- try <program> -->             then a fenced block of one line, which
#                                      declares a variable of <program> anew,
#                                      then any text without a fence, then a
#                                      fenced block: what the changed program
#                                      prints. The k-th on a program is named
#                                      <program>-try<k>.
#   <!-- exercise <program>: <id> -->  then the task, a line <!-- check: ... -->
#                                      (conditions separated by ";": line <n>
#                                      is "<text>", line <n> ends with "<text>",
#                                      only <variable>), then a hint in prose,
#                                      and the answer: a fenced block of one
#                                      line, which declares a variable anew,
#                                      within a <details> that ends with a line
#                                      </details>. It is named <program>-<id>;
#                                      the id (letters, digits, '-') pairs it
#                                      with its translation.
#   - `<printed line>`: ...            a bullet that explains a printed line
#                                      of the program whose output block
#                                      came last
#   ![<text>](<path>)                  a picture
#   <span|code data-value="<key>" [data-tried="<experiment>"]>text</...>
#   <span|code data-bits="<key>" [data-tried="<experiment>"]>text</...>
#                                      a value in the prose: the key says where
#                                      it comes from (web/model/values.mjs)
# The description holds each with its line, so that a check names the place,
# and each block with its first and last line (the fences), so that the page
# can put what it shows in its place.
# A block always ends its last line; a program that ends its output without
# one keeps it so in the description: the golden file says which.

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    cmake_minimum_required(VERSION 3.25)
endif()

# <text> as a JSON string, quotes included.
function(json_string text out)
    string(REPLACE "\\" "\\\\" text "${text}")
    string(REPLACE "\"" "\\\"" text "${text}")
    string(REPLACE "\n" "\\n" text "${text}")
    string(REPLACE "\r" "\\r" text "${text}")
    string(REPLACE "\t" "\\t" text "${text}")
    set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

# Appends <value>, a JSON text, to the array at <member> of the object in <var>.
function(json_append var member value)
    string(JSON length LENGTH "${${var}}" ${member})
    string(JSON ${var} SET "${${var}}" ${member} ${length} "${value}")
    set(${var} "${${var}}" PARENT_SCOPE)
endfunction()

# The characters that a CMake list gives meaning to, and what stands in for them.
function(lesson_encode text out)
    string(ASCII 1 backslash)
    string(ASCII 2 semicolon)
    string(ASCII 3 open)
    string(ASCII 4 close)
    string(REPLACE "\\" "${backslash}" text "${text}")
    string(REPLACE ";" "${semicolon}" text "${text}")
    string(REPLACE "[" "${open}" text "${text}")
    string(REPLACE "]" "${close}" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()
function(lesson_decode text out)
    string(ASCII 1 backslash)
    string(ASCII 2 semicolon)
    string(ASCII 3 open)
    string(ASCII 4 close)
    string(REPLACE "${backslash}" "\\" text "${text}")
    string(REPLACE "${semicolon}" ";" text "${text}")
    string(REPLACE "${open}" "[" text "${text}")
    string(REPLACE "${close}" "]" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()
# Line <index> (from 0) of the list `lines`, as the lesson has it.
function(lesson_line index out)
    list(GET lines ${index} line)
    lesson_decode("${line}" line)
    set(${out} "${line}" PARENT_SCOPE)
endfunction()

# Fails naming the lesson's file and line.
macro(lesson_error line message)
    message(FATAL_ERROR "${lesson_file}:${line}: ${message}")
endmacro()

# The fenced block that opens on line <at> of the list <lines>: sets
# <prefix>_text (its lines, each ended with \n) and <prefix>_end (the line of
# its closing fence).
function(fenced_block at prefix)
    math(EXPR index "${at} - 1")
    list(LENGTH lines count)
    if(index GREATER_EQUAL count)
        lesson_error(${at} "a fenced block (```) should open here")
    endif()
    lesson_line(${index} opening)
    if(NOT opening MATCHES "^```[a-z]*$")
        lesson_error(${at} "a fenced block (```) should open here, not \"${opening}\"")
    endif()
    set(text "")
    set(line ${at})
    while(TRUE)
        math(EXPR line "${line} + 1")
        math(EXPR index "${line} - 1")
        if(index GREATER_EQUAL count)
            lesson_error(${at} "this fenced block never closes")
        endif()
        lesson_line(${index} content)
        if(content STREQUAL "```")
            break()
        endif()
        string(APPEND text "${content}\n")
    endwhile()
    set(${prefix}_text "${text}" PARENT_SCOPE)
    set(${prefix}_end ${line} PARENT_SCOPE)
endfunction()

# The marker <text> of an exercise on line <n>: sets program, id and name
# (<program>-<id>) in the caller. The id pairs the exercise with its
# translations and names it in links and in a student's saved files, so it is
# written by hand, once, and never follows the exercise's place.
function(exercise_name text n)
    set(plain_id "a word of letters, digits and '-' that no other exercise on the program has, the same in each language")
    if(text MATCHES "^<!-- exercise ([a-z_0-9]+): ([A-Za-z0-9-]+) -->$")
        set(program "${CMAKE_MATCH_1}")
        set(id "${CMAKE_MATCH_2}")
        # An experiment's name, which would be two programs of one name.
        if(id MATCHES "^try[0-9]+$")
            lesson_error(${n} "the id ${id} is the name of an experiment on ${program}: choose another, ${plain_id}")
        endif()
        set(program "${program}" PARENT_SCOPE)
        set(id "${id}" PARENT_SCOPE)
        set(name "${program}-${id}" PARENT_SCOPE)
    elseif(text MATCHES "^<!-- exercise ([a-z_0-9]+) -->$")
        lesson_error(${n} "this exercise has no id: write <!-- exercise ${CMAKE_MATCH_1}: <id> -->, <id> ${plain_id}")
    elseif(text MATCHES "^<!-- exercise ([a-z_0-9]+): (.*) -->$")
        lesson_error(${n} "\"${CMAKE_MATCH_2}\" is no plain id: write <!-- exercise ${CMAKE_MATCH_1}: <id> -->, <id> ${plain_id}")
    else()
        lesson_error(${n} "\"${text}\" cannot be read: write <!-- exercise <program>: <id> -->, <id> ${plain_id}")
    endif()
endfunction()

function(read_lesson file out)
    set(lesson_file "${file}")
    if(NOT EXISTS "${file}")
        message(FATAL_ERROR "${file} is missing: the lesson, which the lesson's checks, the page and the lab read")
    endif()
    # file(STRINGS) would drop empty lines and split at ';' too. The lines
    # become a list with the characters that a list gives meaning to (\ ; [ ])
    # stood in for by control characters, and lesson_line() gives one back.
    file(READ "${file}" text)
    string(REPLACE "\r\n" "\n" text "${text}")
    lesson_encode("${text}" text)
    string(REPLACE "\n" ";" lines "${text}")

    json_string("${file}" file_json)
    set(json "{\"file\": ${file_json}, \"title\": null, \"programs\": [], \"experiments\": [], \"exercises\": [], \"values\": [], \"explanations\": [], \"sections\": [], \"pictures\": []}")
    list(LENGTH lines count)
    set(n 0)
    set(skip_to 0)
    set(section "")
    foreach(encoded IN LISTS lines)
        lesson_decode("${encoded}" line)
        math(EXPR n "${n} + 1")
        if(n LESS_EQUAL skip_to)
            continue()
        endif()
        if(line MATCHES "^## (.+)$")
            json_string("${CMAKE_MATCH_1}" heading)
            json_append(json sections "{\"line\": ${n}, \"text\": ${heading}}")
        elseif(line MATCHES "^# (.+)$")
            string(JSON title_type TYPE "${json}" title)
            if(title_type STREQUAL "NULL")
                json_string("${CMAKE_MATCH_1}" title)
                string(JSON json SET "${json}" title "{\"line\": ${n}, \"text\": ${title}}")
            endif()
        elseif(line MATCHES "^<!-- output of ([a-z_0-9]+) -->$")
            set(program "${CMAKE_MATCH_1}")
            math(EXPR from "${n} + 1")
            fenced_block(${from} block)
            json_string("${block_text}" output)
            set(section ${program})
            json_append(json programs "{\"name\": \"${program}\", \"line\": ${n}, \"block\": {\"from\": ${from}, \"to\": ${block_end}}, \"output\": ${output}}")
            set(skip_to ${block_end})
        elseif(line MATCHES "^<!-- try ([a-z_0-9]+) -->$")
            set(program "${CMAKE_MATCH_1}")
            if(NOT DEFINED tries_${program})
                set(tries_${program} 0)
            endif()
            math(EXPR tries_${program} "${tries_${program}} + 1")
            set(name "${program}-try${tries_${program}}")
            math(EXPR from "${n} + 1")
            fenced_block(${from} change)
            string(REGEX REPLACE "\n$" "" change "${change_text}")
            if(change MATCHES "\n" OR change STREQUAL "")
                lesson_error(${from} "the experiment ${name} should change one line, not ${change_text}")
            endif()
            if(NOT change MATCHES "^[A-Za-z_][A-Za-z_:0-9 ]* ([A-Za-z_][A-Za-z_0-9]*) *[=({]")
                lesson_error(${from} "\"${change}\", the line of ${name}, declares no variable")
            endif()
            set(variable "${CMAKE_MATCH_1}")
            # The text between the two blocks, then the block of the output.
            set(at ${change_end})
            while(TRUE)
                math(EXPR at "${at} + 1")
                math(EXPR index "${at} - 1")
                if(index GREATER_EQUAL count)
                    lesson_error(${n} "the experiment ${name} has no block of what it prints")
                endif()
                lesson_line(${index} between)
                if(between MATCHES "^```")
                    break()
                elseif(between MATCHES "^<!-- ")
                    lesson_error(${n} "the experiment ${name} has no block of what it prints before line ${at}")
                endif()
            endwhile()
            fenced_block(${at} printed)
            json_string("${change}" change_json)
            json_string("${printed_text}" output)
            json_append(json experiments
                        "{\"name\": \"${name}\", \"program\": \"${program}\", \"line\": ${n}, \"change\": ${change_json}, \"variable\": \"${variable}\", \"changeBlock\": {\"from\": ${from}, \"to\": ${change_end}}, \"block\": {\"from\": ${at}, \"to\": ${printed_end}}, \"output\": ${output}}")
            set(skip_to ${printed_end})
        elseif(line MATCHES "^<!-- exercise ")
            exercise_name("${line}" ${n})
            if(DEFINED exercise_at_${name})
                lesson_error(${n} "${name} again, as on line ${exercise_at_${name}}: give this one an id of its own")
            endif()
            set(exercise_at_${name} ${n})
            # The task, up to the check; then the answer, the next fenced
            # block, and the end of the <details> that holds it.
            set(at ${n})
            set(check "")
            set(answer_at "")
            while(TRUE)
                math(EXPR at "${at} + 1")
                math(EXPR index "${at} - 1")
                if(index GREATER_EQUAL count)
                    lesson_error(${n} "the exercise ${name} has no ${missing}")
                endif()
                lesson_line(${index} between)
                if(check STREQUAL "")
                    set(missing "line <!-- check: ... -->")
                    if(between MATCHES "^<!-- check: (.+) -->$")
                        set(check "${CMAKE_MATCH_1}")
                        set(check_line ${at})
                    endif()
                elseif(answer_at STREQUAL "")
                    set(missing "fenced block of its answer, one changed line")
                    if(between MATCHES "^```")
                        set(answer_at ${at})
                        fenced_block(${at} answer)
                        set(at ${answer_end})
                    endif()
                else()
                    set(missing "</details> after its answer")
                    if(between STREQUAL "</details>")
                        break()
                    endif()
                endif()
                if(between MATCHES "^(<!-- (output of|try|exercise) |#)")
                    lesson_error(${n} "the exercise ${name} has no ${missing} before line ${at}")
                endif()
            endwhile()
            string(REGEX REPLACE "\n$" "" change "${answer_text}")
            if(change MATCHES "\n" OR NOT change MATCHES "^[A-Za-z_][A-Za-z_:0-9 ]* ([A-Za-z_][A-Za-z_0-9]*) *[=({]")
                lesson_error(${answer_at} "the answer of ${name} should be one line that declares a variable anew")
            endif()
            set(variable "${CMAKE_MATCH_1}")
            # The check: conditions on the printed lines, and the one
            # variable whose line may change, separated by ";".
            set(conditions "[]")
            set(only "")
            # One condition at a time: a printed line may hold ";" itself.
            set(rest "${check}")
            while(NOT rest STREQUAL "")
                if(rest MATCHES "^ *line ([0-9]+) (is|ends with) \"([^\"]*)\" *;?")
                    set(kind is)
                    if(CMAKE_MATCH_2 STREQUAL "ends with")
                        set(kind endsWith)
                    endif()
                    json_string("${CMAKE_MATCH_3}" text)
                    string(JSON length LENGTH "${conditions}")
                    string(JSON conditions SET "${conditions}" ${length} "{\"line\": ${CMAKE_MATCH_1}, \"${kind}\": ${text}}")
                elseif(rest MATCHES "^ *only ([A-Za-z_][A-Za-z_0-9]*) *;?")
                    set(only "${CMAKE_MATCH_1}")
                else()
                    lesson_error(${check_line} "the check of ${name} cannot be read from \"${rest}\"")
                endif()
                string(LENGTH "${CMAKE_MATCH_0}" matched)
                string(SUBSTRING "${rest}" ${matched} -1 rest)
            endwhile()
            string(JSON length LENGTH "${conditions}")
            if(length EQUAL 0)
                lesson_error(${check_line} "the check of ${name} says no line: line <n> is \"<text>\", or line <n> ends with \"<text>\"")
            endif()
            if(only AND NOT only STREQUAL variable)
                lesson_error(${answer_at} "the answer of ${name} changes ${variable}, where its check allows only ${only}")
            endif()
            json_string("${change}" change_json)
            json_string("${check}" check_json)
            json_append(json exercises
                        "{\"name\": \"${name}\", \"program\": \"${program}\", \"id\": \"${id}\", \"line\": ${n}, \"check\": ${check_json}, \"checkLine\": ${check_line}, \"conditions\": ${conditions}, \"only\": \"${only}\", \"change\": ${change_json}, \"variable\": \"${variable}\", \"answerBlock\": {\"from\": ${answer_at}, \"to\": ${answer_end}}, \"end\": ${at}}")
            set(skip_to ${at})
        elseif(line MATCHES "^```")
            # Someone else's block, such as a command: its lines are not prose.
            fenced_block(${n} other)
            set(skip_to ${other_end})
        else()
            string(REGEX MATCHALL "!\\[[^]]*\\]\\([^)]+\\)" images "${line}")
            foreach(image IN LISTS images)
                string(REGEX REPLACE "^.*\\(([^)]+)\\)$" "\\1" path "${image}")
                json_string("${path}" path)
                json_append(json pictures "{\"line\": ${n}, \"path\": ${path}}")
            endforeach()
            if(line MATCHES "^- `([^`]+)`: ")
                json_string("${CMAKE_MATCH_1}" printed)
                json_append(json explanations "{\"line\": ${n}, \"program\": \"${section}\", \"text\": ${printed}}")
            endif()
            string(REGEX MATCHALL "<(span|code) data-(value|bits)=\"[^\"]*\"( data-tried=\"[^\"]*\")?>[^<]*</(span|code)>" found "${line}")
            foreach(element IN LISTS found)
                string(REGEX MATCH "^<([a-z]+) data-(value|bits)=\"([^\"]*)\"( data-tried=\"([^\"]*)\")?>([^<]*)</([a-z]+)>$" _ "${element}")
                if(NOT CMAKE_MATCH_1 STREQUAL CMAKE_MATCH_7)
                    lesson_error(${n} "<${CMAKE_MATCH_1}> closed by </${CMAKE_MATCH_7}>")
                endif()
                json_string("${CMAKE_MATCH_3}" key)
                json_string("${CMAKE_MATCH_5}" tried)
                json_string("${CMAKE_MATCH_6}" shown)
                json_append(json values "{\"line\": ${n}, \"kind\": \"${CMAKE_MATCH_2}\", \"key\": ${key}, \"tried\": ${tried}, \"text\": ${shown}}")
            endforeach()
            # A value whose element the pattern above does not take would go unchecked.
            string(REGEX MATCHALL "data-(value|bits|tried)=" attributes "${line}")
            list(LENGTH attributes attribute_count)
            string(REGEX MATCHALL "data-(value|bits)=" keys "${line}")
            list(LENGTH keys key_count)
            list(LENGTH found found_count)
            if(NOT key_count EQUAL found_count)
                lesson_error(${n} "a data-value or data-bits that is not <span|code data-value=\"...\" [data-tried=\"...\"]>text</span|code> on one line")
            endif()
        endif()
    endforeach()
    string(JSON title_type TYPE "${json}" title)
    if(title_type STREQUAL "NULL")
        lesson_error(1 "the lesson has no title, a first line \"# ...\"")
    endif()
    set(${out} "${json}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    read_lesson("${LESSON}" json)
    if(DEFINED OUT)
        file(WRITE "${OUT}.new" "${json}\n")
        file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
        file(REMOVE "${OUT}.new")
    else()
        message("${json}")
    endif()
endif()
