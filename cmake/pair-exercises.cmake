# Pairs a translation's exercises with the first lesson's by name
# (<program>-<id>), never by place: an exercise added to one language alone
# must not take the check and answer of its neighbour in the other.
#
#   pair_exercises(<main file> <main json> <file> <json> <prefix>)
#
# Sets <prefix>_pairs to "<index in the translation>=<index in the first>" for
# each exercise that both have, and <prefix>_unpaired to a line for each that
# one of them lacks, with the file and line where it stands.

function(pair_exercises main_file main file lesson prefix)
    set(pairs "")
    set(unpaired "")
    string(JSON count LENGTH "${main}" exercises)
    string(JSON translated LENGTH "${lesson}" exercises)
    if(count GREATER 0)
        math(EXPR last "${count} - 1")
        foreach(j RANGE ${last})
            string(JSON name GET "${main}" exercises ${j} name)
            set(main_index_${name} ${j})
        endforeach()
    endif()
    if(translated GREATER 0)
        math(EXPR last "${translated} - 1")
        foreach(i RANGE ${last})
            string(JSON name GET "${lesson}" exercises ${i} name)
            string(JSON line GET "${lesson}" exercises ${i} line)
            if(DEFINED main_index_${name})
                list(APPEND pairs "${i}=${main_index_${name}}")
                set(translated_${name} TRUE)
            else()
                string(APPEND unpaired "${file}:${line}: ${name} is not in ${main_file}: "
                       "write it there first, or give it the id of the exercise it translates\n")
            endif()
        endforeach()
    endif()
    if(count GREATER 0)
        math(EXPR last "${count} - 1")
        foreach(j RANGE ${last})
            string(JSON name GET "${main}" exercises ${j} name)
            if(NOT translated_${name})
                string(JSON line GET "${main}" exercises ${j} line)
                string(JSON program GET "${main}" exercises ${j} program)
                string(JSON id GET "${main}" exercises ${j} id)
                string(APPEND unpaired "${main_file}:${line}: ${name} is missing from ${file}: "
                       "write it there in its language, under <!-- exercise ${program}: ${id} -->\n")
            endif()
        endforeach()
    endif()
    set(${prefix}_pairs "${pairs}" PARENT_SCOPE)
    set(${prefix}_unpaired "${unpaired}" PARENT_SCOPE)
endfunction()
