# Hand-out archives for students without a compiler, built by CPack: one folder
# named after the archive, holding a text to read first in English and in
# Italian, each program in the list of programs, the student's pages, the
# sources, the lesson in each language with its pictures, the license, and
# the licenses of the libraries in the programs and the pages. A .tar.gz of
# Linux programs; a .zip of Windows ones, with a launcher each.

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

# The licenses of what the programs and the pages hold besides aritmetica's
# own code, in licenses/ with a notice, licenses/README.txt
# (cmake/handout/licenses-<platform>.txt.in): the texts, and the notices from
# the Debian copyright file of each package whose library is linked in, found
# by asking dpkg which package holds the library that the compiler links.
# The Linux programs hold the GNU C Library, whose Lesser GPL lets whoever
# has them link them with a changed library: its source, from the package
# glibc-source of the same version, goes in too, since the folder is handed
# on by people who keep no copy of the source for it.
if(HANDOUT)
    # <out>_package and <out>_version: the Debian package that holds
    # <file>, and its version.
    function(debian_package file out)
        file(REAL_PATH "${file}" real)
        set(status 1)
        foreach(path IN ITEMS "${file}" "${real}")
            execute_process(COMMAND dpkg -S "${path}" OUTPUT_VARIABLE owner RESULT_VARIABLE status ERROR_QUIET)
            if(status EQUAL 0)
                break()
            endif()
        endforeach()
        if(NOT status EQUAL 0)
            message(FATAL_ERROR "The archives' licenses come from Debian's packages, and none holds ${file}: "
                                "build them on Debian, with the packages in scripts/debian-packages.txt")
        endif()
        string(REGEX REPLACE "[:,].*" "" name "${owner}")
        execute_process(COMMAND dpkg-query -W -f=\${Version} ${name} OUTPUT_VARIABLE version)
        set(${out}_package ${name} PARENT_SCOPE)
        set(${out}_version ${version} PARENT_SCOPE)
    endfunction()
    # What the compiler links: <flag> is -print-libgcc-file-name, or
    # -print-file-name=<file>.
    function(linked_file flag out)
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${flag} OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
        set(${out} "${path}" PARENT_SCOPE)
    endfunction()

    set(licenses ${CMAKE_CURRENT_BINARY_DIR}/licenses)
    file(MAKE_DIRECTORY ${licenses})
    set(common_licenses /usr/share/common-licenses)
    # GCC's runtime libraries: the GPL and its exception, which Debian gives
    # in the copyright file of the package, between its title and its end.
    linked_file(-print-libgcc-file-name libgcc)
    debian_package(${libgcc} libgcc)
    set(gcc_version ${libgcc_version})
    file(READ /usr/share/doc/${libgcc_package}/copyright gcc_copyright)
    set(last_part "2. No Weakening of GCC Copyleft.\n\n")
    string(FIND "${gcc_copyright}" "GCC RUNTIME LIBRARY EXCEPTION\n" start)
    string(FIND "${gcc_copyright}" "${last_part}" last)
    if(start EQUAL -1 OR last LESS start)
        message(FATAL_ERROR "/usr/share/doc/${libgcc_package}/copyright holds no GCC Runtime Library Exception")
    endif()
    string(LENGTH "${last_part}" length)
    math(EXPR last "${last} + ${length}")
    string(SUBSTRING "${gcc_copyright}" ${last} -1 tail)
    string(FIND "${tail}" "\n\n" end)
    math(EXPR length "${last} + ${end} + 1 - ${start}")
    string(SUBSTRING "${gcc_copyright}" ${start} ${length} exception)
    file(WRITE ${licenses}/GCC-exception-3.1.txt "${exception}")
    set(license_files ${licenses}/GCC-exception-3.1.txt ${common_licenses}/GPL-3)
    # The pages' modules: each package that web/page/licenses.json names, the
    # first of each component's, under a name of its own.
    list(APPEND license_files ${common_licenses}/Apache-2.0 ${common_licenses}/CC0-1.0)
    configure_file(/usr/share/doc/wasi-libc/copyright ${licenses}/wasi-libc-copyright.txt COPYONLY)
    configure_file(/usr/share/doc/libc++-14-dev-wasm32/copyright ${licenses}/llvm-copyright.txt COPYONLY)
    list(APPEND license_files ${licenses}/wasi-libc-copyright.txt ${licenses}/llvm-copyright.txt)
    if(WIN32)
        linked_file(-print-file-name=crt2.o crt)
        debian_package(${crt} crt)
        configure_file(/usr/share/doc/${crt_package}/copyright ${licenses}/mingw-w64-copyright.txt COPYONLY)
        list(APPEND license_files ${licenses}/mingw-w64-copyright.txt)
        # libstdc++ needs winpthreads only with the posix thread model.
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -v ERROR_VARIABLE compiler_says)
        if(compiler_says MATCHES "Thread model: win32")
            set(winpthreads "winpthreads, MinGW-w64's library of threads, is not in them: this g++${line_end}"
                            "  has the win32 thread model, whose libstdc++ does without it.")
        else()
            set(winpthreads "winpthreads, MinGW-w64's library of threads, is in them: this g++ has${line_end}"
                            "  the posix thread model. mingw-w64-copyright.txt gives its license too.")
        endif()
        string(JOIN "" winpthreads ${winpthreads})
    else()
        linked_file(-print-file-name=libc.a libc)
        debian_package(${libc} libc)
        set(glibc_version ${libc_version})
        configure_file(/usr/share/doc/${libc_package}/copyright ${licenses}/glibc-copyright.txt COPYONLY)
        list(APPEND license_files ${licenses}/glibc-copyright.txt ${common_licenses}/LGPL-2.1)
        execute_process(COMMAND dpkg-query -W -f=\${Version} glibc-source OUTPUT_VARIABLE glibc_source_version
                        ERROR_QUIET)
        file(GLOB glibc_tarball /usr/src/glibc/glibc-*.tar.xz)
        if(NOT glibc_source_version STREQUAL glibc_version OR NOT glibc_tarball)
            message(FATAL_ERROR "The Linux programs hold the GNU C Library ${glibc_version}, whose source the archive "
                                "holds: it needs Debian's package glibc-source of that version, which has "
                                "\"${glibc_source_version}\" (apt-get install glibc-source)")
        endif()
        get_filename_component(glibc_tarball_name ${glibc_tarball} NAME)
        set(glibc_debian_tarball_name glibc-debian-${glibc_version}.tar.xz)
        # Debian's folder debian/ in one file: its entries sorted, 0/0, the
        # times the package gave them, so that every rebuilder packs the same.
        set(glibc_debian_tarball ${licenses}/${glibc_debian_tarball_name})
        if(NOT EXISTS ${glibc_debian_tarball})
            execute_process(
                COMMAND tar --create --format=gnu --sort=name --owner=0 --group=0 --numeric-owner
                        --mode=go=rX,u+rw,a-s --directory=/usr/src/glibc --file=- debian
                COMMAND xz -9 -T1 OUTPUT_FILE ${glibc_debian_tarball} RESULTS_VARIABLE statuses)
            if(NOT statuses MATCHES "^0;0$")
                file(REMOVE ${glibc_debian_tarball})
                message(FATAL_ERROR "could not pack /usr/src/glibc/debian (${statuses})")
            endif()
        endif()
        list(APPEND license_files ${glibc_tarball} ${glibc_debian_tarball})
        set(glibc_tarball ${glibc_tarball_name})
        set(glibc_debian_tarball ${glibc_debian_tarball_name})
        # The command that built each program, as the build ran it: the
        # flags of the Release build and of the learner's, then the link's.
        string(JOIN " " build_command g++ ${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_RELEASE} ${warnings} -std=c++${cxx_standard}
                    ${CMAKE_EXE_LINKER_FLAGS} -o ${example} programs/${example}.cpp)
        string(REGEX REPLACE " +" " " build_command "${build_command}")
    endif()
    configure_file(${CMAKE_CURRENT_LIST_DIR}/handout/licenses-${handout_platform}.txt.in ${licenses}/README.txt @ONLY
                   NEWLINE_STYLE ${newline_style})
    # Each text under the name the notice gives it.
    foreach(file IN LISTS license_files)
        get_filename_component(name ${file} NAME)
        if(file MATCHES "^${common_licenses}/")
            string(APPEND name .txt)
        endif()
        install(FILES ${file} DESTINATION ${CMAKE_INSTALL_DOCDIR}/licenses RENAME ${name})
    endforeach()
    install(FILES ${licenses}/README.txt DESTINATION ${CMAKE_INSTALL_DOCDIR}/licenses)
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
