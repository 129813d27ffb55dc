# Hand-out archives for students without a compiler, built by CPack: one folder
# named after the archive, holding each program in the list of programs, the
# student's page, the README with the pictures it shows, the sources it speaks
# of, and the license.
# A .tar.gz of Linux programs; a .zip of Windows ones, with a launcher each.

# The archives' names, said here only: the package tests read them too. The
# Linux programs are built for this host; the Windows ones for x64.
set(HANDOUT_LINUX ${PROJECT_NAME}-${PROJECT_VERSION}-linux-${CMAKE_HOST_SYSTEM_PROCESSOR})
set(HANDOUT_LINUX_ARCHIVE ${HANDOUT_LINUX}.tar.gz)
set(HANDOUT_WINDOWS ${PROJECT_NAME}-${PROJECT_VERSION}-windows-x64)
set(HANDOUT_WINDOWS_ARCHIVE ${HANDOUT_WINDOWS}.zip)

# What the README and the page link to, so that every link resolves in the
# archive, as it does in the sources: HACKING.md, the sources, the pictures.
install(FILES HACKING.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${program_sources} DESTINATION ${CMAKE_INSTALL_DOCDIR}/programs)
file(GLOB pictures CONFIGURE_DEPENDS docs/*.svg)
install(FILES ${pictures} DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)

# A double-clicked console program closes its window as it ends: beside each
# .exe, a launcher runs it and then waits for a key. cmd reads it with CRLF.
if(WIN32)
    foreach(program IN LISTS programs)
        configure_file(cmake/launcher.cmd.in ${program}.cmd @ONLY NEWLINE_STYLE CRLF)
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
