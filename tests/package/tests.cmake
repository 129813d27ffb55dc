# The hand-out archives, tested as a student gets them: built twice, by two
# rebuilders who must agree byte for byte, then unpacked; the Linux programs
# run in a root that holds nothing but them, the Windows ones and their
# launchers under wine, the page in each browser engine. Included by
# tests/CMakeLists.txt, whose variables it uses; the archives' names come from
# cmake/packaging.cmake.

set(work "${CMAKE_CURRENT_BINARY_DIR}/packages")
set(linux "${work}/unpacked/linux/${HANDOUT_LINUX}")
set(windows "${work}/unpacked/windows/${HANDOUT_WINDOWS}")
add_test(NAME package.build
         COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DWORK_DIR=${work}
                 -DLINUX_ARCHIVE=${HANDOUT_LINUX_ARCHIVE} -DWINDOWS_ARCHIVE=${HANDOUT_WINDOWS_ARCHIVE}
                 -P ${CMAKE_CURRENT_LIST_DIR}/make_packages.cmake)
set_tests_properties(package.build PROPERTIES FIXTURES_SETUP packages TIMEOUT 900)
set(package_cases "")

set(check_reproducible ${CMAKE_CURRENT_LIST_DIR}/check_reproducible.cmake)
foreach(archive IN ITEMS package-linux/${HANDOUT_LINUX_ARCHIVE}
                         package-windows/${HANDOUT_WINDOWS_ARCHIVE})
    get_filename_component(name ${archive} NAME)
    add_test(NAME package.reproducible.${name}
             COMMAND ${CMAKE_COMMAND} -DFIRST=${work}/first/aritmetica/build/${archive}
                     -DSECOND=${work}/second/${name} -P ${check_reproducible})
    list(APPEND package_cases package.reproducible.${name})
endforeach()
# Archives that differ fail, and the failure shows where: here the same
# folder packed by CMake's own tar, whose file list differs.
add_test(NAME package.reproducible.shows-where
         COMMAND ${CMAKE_COMMAND}
                 "-DEXPECTED_MESSAGE=file list.*the two builds differ|diffoscope is not installed"
                 -P ${expect_failure} -- ${CMAKE_COMMAND}
                 -DFIRST=${work}/first/aritmetica/build/package-linux/${HANDOUT_LINUX_ARCHIVE}
                 -DSECOND=${work}/cmake-tar.tar.gz -P ${check_reproducible})
list(APPEND package_cases package.reproducible.shows-where)

# Each entry as any rebuilder writes it: sorted, 0/0, fixed modes, commit time.
set(executables ${programs})
list(TRANSFORM programs APPEND .exe OUTPUT_VARIABLE exe)
list(TRANSFORM programs APPEND .cmd OUTPUT_VARIABLE cmd)
list(APPEND executables ${exe} ${cmd})
string(REPLACE ";" "$<SEMICOLON>" executables "${executables}")
set(source_copy ${work}/first/aritmetica)
foreach(archive IN ITEMS ${source_copy}/build/package-linux/${HANDOUT_LINUX_ARCHIVE}
                         ${source_copy}/build/package-windows/${HANDOUT_WINDOWS_ARCHIVE})
    get_filename_component(name ${archive} NAME)
    add_test(NAME package.entries.${name}
             COMMAND ${CMAKE_COMMAND} -DARCHIVE=${archive} "-DPROGRAMS=${executables}"
                     -DTIME_FILE=${work}/time -P ${CMAKE_CURRENT_LIST_DIR}/check_entries.cmake)
    list(APPEND package_cases package.entries.${name})
endforeach()
# ...which CMake's own tar, as CPack 3.25 uses it, does not.
add_test(NAME package.entries.cmake-tar
         COMMAND ${CMAKE_COMMAND} "-DEXPECTED_MESSAGE=not owned by 0/0" -P ${expect_failure} --
                 ${CMAKE_COMMAND} -DARCHIVE=${work}/cmake-tar.tar.gz "-DPROGRAMS=${executables}"
                 -DTIME_FILE=${work}/time -P ${CMAKE_CURRENT_LIST_DIR}/check_entries.cmake)
list(APPEND package_cases package.entries.cmake-tar)

# chroot needs root; anyone else becomes root in a user namespace of their own.
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
if(uid STREQUAL "0")
    set(chroot chroot)
else()
    set(chroot unshare --map-root-user chroot)
endif()
foreach(program IN LISTS programs)
    set(golden ${CMAKE_CURRENT_SOURCE_DIR}/${program}.out)
    add_output_test(package.linux.${program} PROGRAM /${HANDOUT_LINUX}/${program}
                    EMULATOR ${chroot} ${work}/unpacked/linux RUNTIME native LINE_END LF
                    CHECK -DEXPECTED_STDOUT=${golden})
    add_output_test(package.windows.${program} PROGRAM ${windows}/${program}.exe EMULATOR wine
                    RUNTIME wine LINE_END CRLF CHECK -DEXPECTED_STDOUT=${golden})
    # Double-clicked, the launcher shows the output and waits for a key.
    add_test(NAME package.launcher.${program}
             COMMAND ${CMAKE_CURRENT_LIST_DIR}/check_launcher.sh ${windows}/${program}.cmd
                     ${golden})
    list(APPEND package_cases package.linux.${program} package.windows.${program}
         package.launcher.${program})
endforeach()
# A launcher that does not wait must fail.
add_test(NAME package.launcher.without-pause
         COMMAND ${CMAKE_COMMAND} "-DEXPECTED_MESSAGE=did not wait for a key" -P ${expect_failure}
                 -- ${CMAKE_CURRENT_LIST_DIR}/check_launcher.sh
                 ${work}/launcher-without-pause/conversioni.cmd
                 ${CMAKE_CURRENT_SOURCE_DIR}/conversioni.out)
list(APPEND package_cases package.launcher.without-pause)
set(launcher_cases ${package_cases})
list(FILTER launcher_cases INCLUDE REGEX "^package\\.launcher\\.")
set_property(DIRECTORY APPEND PROPERTY wine_cases ${launcher_cases})

# The Linux archive's text to read first says how to compile a program after
# editing it; each command it gives works in the unpacked folder as written.
string(REPLACE ";" "$<SEMICOLON>" program_names "${programs}")
add_test(NAME package.compile.linux
         COMMAND ${CMAKE_COMMAND} -DFOLDER=${linux} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/compile-linux
                 -DGOLDEN_DIR=${CMAKE_CURRENT_SOURCE_DIR} "-DPROGRAMS=${program_names}"
                 -P ${CMAKE_CURRENT_LIST_DIR}/check_compile.cmake)
list(APPEND package_cases package.compile.linux)

# Every relative link in what an archive holds leads to something inside it.
foreach(platform IN ITEMS linux windows)
    add_test(NAME package.links.${platform}
             COMMAND ${CMAKE_COMMAND} -DFOLDER=${${platform}}
                     -P ${CMAKE_CURRENT_LIST_DIR}/check_links.cmake)
    list(APPEND package_cases package.links.${platform})
endforeach()
# ...and a link that leads nowhere, or out of the folder, is found.
set(broken ${CMAKE_CURRENT_BINARY_DIR}/broken-links)
file(WRITE ${broken}/README.md "See [the license](LICENSE) and [the guide](HACKING.md).\n")
file(WRITE ${broken}/LICENSE "")
file(WRITE ${broken}/page.html "<a href=\"../README.md\">up</a> <a href=\"#top\">top</a>\n")
add_test(NAME package.links.broken
         COMMAND ${CMAKE_COMMAND} "-DEXPECTED_MESSAGE=README.md: HACKING.md\n *page.html: ../README.md\n"
                 -P ${expect_failure} --
                 ${CMAKE_COMMAND} -DFOLDER=${broken} -P ${CMAKE_CURRENT_LIST_DIR}/check_links.cmake)

# The page in each browser engine (PAGE_ENGINES and puppeteer-core, from
# page/CMakeLists.txt): one case per archive and engine.
find_program(NODE node)
list(TRANSFORM programs PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE goldens)
list(TRANSFORM goldens APPEND .out)
foreach(platform IN ITEMS linux windows)
    foreach(engine IN LISTS PAGE_ENGINES)
        add_test(NAME package.page.${platform}.${engine}
                 COMMAND ${NODE} ${CMAKE_CURRENT_LIST_DIR}/check_page.mjs ${engine} ${PUPPETEER_CORE}
                         ${${platform}}/aritmetica.html
                         ${CMAKE_CURRENT_BINARY_DIR}/screenshots/${platform}/${engine}
                         ${CMAKE_CURRENT_BINARY_DIR}/browser-profiles/page-${platform}-${engine} ${goldens})
        # Each run button, pressed, shows what the program prints on Linux.
        add_test(NAME package.buttons.${platform}.${engine}
                 COMMAND ${NODE} ${PROJECT_SOURCE_DIR}/page/browser.test.mjs ${engine} ${PUPPETEER_CORE}
                         ${${platform}}/aritmetica.html ${CMAKE_CURRENT_SOURCE_DIR}
                         ${CMAKE_CURRENT_BINARY_DIR}/buttons-${platform}-${engine})
        list(APPEND package_cases package.page.${platform}.${engine}
             package.buttons.${platform}.${engine})
    endforeach()
endforeach()
set_tests_properties(${package_cases} PROPERTIES FIXTURES_REQUIRED packages)
