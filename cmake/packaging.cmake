# Hand-out archives for students without a compiler, built by CPack: one folder
# named after the archive, holding a text to read first, each program in the
# list of programs, the student's page, the sources, the lesson with its
# pictures, and the license. A .tar.gz of Linux programs; a .zip of Windows ones, with a
# launcher each.

# The archives' names, said here only: the package tests read them too. The
# Linux programs are built for this host; the Windows ones for x64.
set(HANDOUT_LINUX ${PROJECT_NAME}-${PROJECT_VERSION}-linux-${CMAKE_HOST_SYSTEM_PROCESSOR})
set(HANDOUT_LINUX_ARCHIVE ${HANDOUT_LINUX}.tar.gz)
set(HANDOUT_WINDOWS ${PROJECT_NAME}-${PROJECT_VERSION}-windows-x64)
set(HANDOUT_WINDOWS_ARCHIVE ${HANDOUT_WINDOWS}.zip)

# The sources and the lesson in each language with its pictures, which the
# pages and the texts of the archives speak of.
list(TRANSFORM programs PREPEND ${PROJECT_SOURCE_DIR}/programs/ OUTPUT_VARIABLE program_sources)
list(TRANSFORM program_sources APPEND .cpp)
install(FILES ${program_sources} DESTINATION ${CMAKE_INSTALL_DOCDIR}/programs)
file(GLOB pictures CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/lesson/pictures/*.svg)
install(FILES ${lesson_sources} DESTINATION ${CMAKE_INSTALL_DOCDIR}/lesson)
install(FILES ${pictures} DESTINATION ${CMAKE_INSTALL_DOCDIR}/lesson/pictures)

# An archive's folder is for whoever opens it, a teacher or a student: on top,
# a text to read first, in the folder's own terms (cmake/handout/), in English
# and in Italian, beside the page, the programs and the license. The
# project's README is for the project, and stays out (HANDOUT, set by the
# package presets).
if(HANDOUT)
    # What this file fills into the texts, each language's words written here
    # once: a language's text is <file>.txt, from <file>-<platform>.txt.in.
    # A \n in a phrase is a line end of the text.
    set(handout_languages en it)
    set(handout_en_file READ-ME-FIRST)
    set(handout_it_file LEGGIMI)
    set(handout_en_programs "the programs, ready to run")
    set(handout_it_programs "i programmi, pronti da eseguire")
    set(handout_en_launchers "their launchers, to double-click (below)")
    set(handout_it_launchers "i loro file di avvio, per il doppio clic (sotto)")
    set(handout_en_address "Get it at @PROJECT_HOMEPAGE_URL@.")
    set(handout_it_address "Lo trovi all'indirizzo @PROJECT_HOMEPAGE_URL@.")
    set(handout_en_no_address "The project has no public address: ask the teacher who gave you this\nfolder for it.")
    set(handout_it_no_address "Il progetto non ha un indirizzo pubblico: chiedilo all'insegnante che\nti ha dato questa cartella.")

    # Rows of the text's table of contents: a name, then the description on
    # the first row only. NEWLINE_STYLE does not reach the line ends inside a
    # value: they are the platform's from the start.
    function(handout_rows names description out)
        set(rows "")
        foreach(name IN LISTS names)
            string(LENGTH "${name}" length)
            math(EXPR padding "20 - ${length}")
            string(REPEAT " " ${padding} spaces)
            if(description)
                string(APPEND rows "  ${name}${spaces}${description}${line_end}")
            else()
                string(APPEND rows "  ${name}${line_end}")
            endif()
            set(description "")
        endforeach()
        set(${out} "${rows}" PARENT_SCOPE)
    endfunction()
    list(GET programs 0 example)
    list(JOIN programs " " program_names)
    # The Windows texts show what quoziente prints, which ends with no line
    # end, on the line that its launcher's wait for a key goes on.
    set(quoziente_output "")
    if(quoziente IN_LIST programs)
        file(READ ${PROJECT_SOURCE_DIR}/programs/quoziente.out quoziente_output)
    endif()
    if(WIN32)
        set(handout_platform windows)
        set(line_end "\r\n")
        set(newline_style CRLF)
        list(TRANSFORM programs APPEND .exe OUTPUT_VARIABLE executables)
        list(TRANSFORM programs APPEND .cmd OUTPUT_VARIABLE launchers)
    else()
        set(handout_platform linux)
        set(line_end "\n")
        set(newline_style LF)
        set(executables ${programs})
        set(launchers "")
    endif()
    foreach(language IN LISTS handout_languages)
        handout_rows("${executables}" "${handout_${language}_programs}" program_rows)
        handout_rows("${launchers}" "${handout_${language}_launchers}" launcher_rows)
        if(PROJECT_HOMEPAGE_URL)
            string(CONFIGURE "${handout_${language}_address}" project_source @ONLY)
        else()
            set(project_source "${handout_${language}_no_address}")
        endif()
        string(REPLACE "\n" "${line_end}" project_source "${project_source}")
        set(handout_text ${handout_${language}_file}.txt)
        configure_file(${CMAKE_CURRENT_LIST_DIR}/handout/${handout_${language}_file}-${handout_platform}.txt.in ${handout_text} @ONLY
                       NEWLINE_STYLE ${newline_style})
        install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${handout_text} DESTINATION ${CMAKE_INSTALL_DOCDIR})
    endforeach()
endif()

# A double-clicked console program closes its window as it ends: beside each
# .exe, a launcher runs it and then waits for a key. cmd reads it with CRLF.
if(WIN32)
    foreach(program IN LISTS programs)
        configure_file(${CMAKE_CURRENT_LIST_DIR}/launcher.cmd.in ${program}.cmd @ONLY NEWLINE_STYLE CRLF)
        install(PROGRAMS ${CMAKE_CURRENT_BINARY_DIR}/${program}.cmd
                DESTINATION ${CMAKE_INSTALL_BINDIR})
    endforeach()
endif()

set(CPACK_PACKAGE_VENDOR "The aritmetica authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_RESOURCE_FILE_README "${PROJECT_SOURCE_DIR}/README.md")

# CPack 3.25's own TGZ and ZIP make archives that depend on the rebuilder:
# entries in the order the file system lists them, the builder's user and
# group, and folders (which the install creates) with modes after the umask.
# So CPack only installs into a staging folder (the External generator), and
# cmake/pack_handout.cmake packs that folder with GNU tar and Info-ZIP's zip,
# which can fix each of these.
set(CPACK_GENERATOR External)
set(CPACK_EXTERNAL_ENABLE_STAGING ON)
set(CPACK_EXTERNAL_PACKAGE_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/pack_handout.cmake")
if(WIN32)
    set(CPACK_PACKAGE_FILE_NAME ${HANDOUT_WINDOWS})
    set(CPACK_HANDOUT_ARCHIVE ${HANDOUT_WINDOWS_ARCHIVE})
else()
    set(CPACK_PACKAGE_FILE_NAME ${HANDOUT_LINUX})
    set(CPACK_HANDOUT_ARCHIVE ${HANDOUT_LINUX_ARCHIVE})
endif()
set(CPACK_HANDOUT_PAGE ${CMAKE_INSTALL_DOCDIR}/aritmetica.html)

# The same sources give the same archive, byte for byte: every entry takes the
# time of the last commit, which the packing reads from SOURCE_DATE_EPOCH,
# unless that is set already. Without git history, entries take the time of
# packing.
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS "${PROJECT_SOURCE_DIR}/.git")
    execute_process(COMMAND "${GIT_EXECUTABLE}" log -1 --format=%ct
                    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
                    OUTPUT_VARIABLE last_commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
                    ERROR_QUIET)
endif()
if(last_commit_time MATCHES "^[0-9]+$")
    file(CONFIGURE OUTPUT package-time.cmake @ONLY CONTENT [[
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    set(ENV{SOURCE_DATE_EPOCH} @last_commit_time@)
endif()
]])
    set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_BINARY_DIR}/package-time.cmake")
endif()
include(CPack)
