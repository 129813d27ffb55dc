# Builds the hand-out archives twice, as two rebuilders would, then unpacks the
# first ones into empty folders for the programs to be run from there:
#   cmake -DSOURCE_DIR=<dir> -DWORK_DIR=<dir> -DLINUX_ARCHIVE=<name>
#         -DWINDOWS_ARCHIVE=<name> -P make_packages.cmake
# The first build runs here, in WORK_DIR/first, as the caller. The second runs
# a second or more later, in a deeper folder on another file system (tmpfs, in
# /dev/shm), with umask 002, in another time zone, and, when the caller is
# root, as the user nobody; its archives are copied to WORK_DIR/second.
# Then WORK_DIR holds:
#   unpacked/linux, unpacked/windows   the first archives, unpacked
#   time                the time their entries must have: SOURCE_DATE_EPOCH,
#                       else the last commit's, else the first build's (for both)
#   launcher-without-pause/  a Windows program with a launcher that does not wait
#   cmake-tar.tar.gz    the Linux folder packed by CMake's own tar
# The last two are for tests that must fail.

cmake_minimum_required(VERSION 3.25)

function(build_archives sources)
    foreach(preset IN ITEMS package-linux package-windows)
        execute_process(COMMAND ${ARGN} "${CMAKE_COMMAND}" --workflow --preset ${preset}
                        WORKING_DIRECTORY "${sources}" RESULT_VARIABLE status)
        if(NOT status EQUAL 0)
            message(FATAL_ERROR "cmake --workflow --preset ${preset} failed in ${sources}")
        endif()
    endforeach()
endfunction()

# The git history goes along: it dates the archives. A worktree's .git is
# only a pointer to a repository that another user's git refuses to read, so
# there the copy gets a repository of its own, cloned at the same commit.
function(copy_sources destination)
    file(REMOVE_RECURSE "${destination}")
    file(COPY "${SOURCE_DIR}/" DESTINATION "${destination}" PATTERN build EXCLUDE)
    if(EXISTS "${SOURCE_DIR}/.git" AND NOT IS_DIRECTORY "${SOURCE_DIR}/.git")
        file(REMOVE "${destination}/.git")
        execute_process(COMMAND git clone --quiet --no-checkout "${SOURCE_DIR}" "${destination}.git"
                        RESULT_VARIABLE status)
        if(NOT status EQUAL 0)
            message(FATAL_ERROR "cannot clone the git history of ${SOURCE_DIR}")
        endif()
        file(RENAME "${destination}.git/.git" "${destination}/.git")
        file(REMOVE_RECURSE "${destination}.git")
    endif()
endfunction()

file(REMOVE_RECURSE "${WORK_DIR}")
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(time "$ENV{SOURCE_DATE_EPOCH}")
elseif(EXISTS "${SOURCE_DIR}/.git")
    execute_process(COMMAND git log -1 --format=%ct WORKING_DIRECTORY "${SOURCE_DIR}"
                    OUTPUT_VARIABLE time OUTPUT_STRIP_TRAILING_WHITESPACE)
else()
    string(TIMESTAMP time "%s" UTC)
    set(ENV{SOURCE_DATE_EPOCH} "${time}")
endif()
file(WRITE "${WORK_DIR}/time" "${time}")
copy_sources("${WORK_DIR}/first/aritmetica")
build_archives("${WORK_DIR}/first/aritmetica")
execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 1.5)

string(MD5 unique "${WORK_DIR}")
set(other_disk "/dev/shm/aritmetica-${unique}")
if(NOT IS_DIRECTORY /dev/shm)
    set(other_disk "${WORK_DIR}/other-disk")
    message(STATUS "No /dev/shm: the second build stays on this file system")
endif()
set(sources "${other_disk}/in/a/deeper/folder/aritmetica")
copy_sources("${sources}")
set(as_other_user "")
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
if(uid STREQUAL "0")
    # nobody must own the copy to build in it, and git trusts only a
    # repository its user owns.
    execute_process(COMMAND chown -R nobody:nogroup "${sources}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "cannot give ${sources} to nobody")
    endif()
    set(as_other_user setpriv --reuid=nobody --regid=nogroup --clear-groups)
endif()
# Another time zone too: zip records local times.
build_archives("${sources}" ${as_other_user} env "HOME=${sources}" TZ=JST-9 sh -c
               "umask 002 && exec \"$@\"" sh)
file(MAKE_DIRECTORY "${WORK_DIR}/second")
file(COPY "${sources}/build/package-linux/${LINUX_ARCHIVE}"
          "${sources}/build/package-windows/${WINDOWS_ARCHIVE}" DESTINATION "${WORK_DIR}/second")
file(REMOVE_RECURSE "${other_disk}")

foreach(platform IN ITEMS linux windows)
    string(TOUPPER ${platform} upper)
    set(archive "${WORK_DIR}/first/aritmetica/build/package-${platform}/${${upper}_ARCHIVE}")
    file(MAKE_DIRECTORY "${WORK_DIR}/unpacked/${platform}")
    file(ARCHIVE_EXTRACT INPUT "${archive}" DESTINATION "${WORK_DIR}/unpacked/${platform}")
endforeach()

string(REGEX REPLACE "\\.tar\\.gz$" "" linux_folder "${LINUX_ARCHIVE}")
string(REGEX REPLACE "\\.zip$" "" folder "${WINDOWS_ARCHIVE}")
set(folder "${WORK_DIR}/unpacked/windows/${folder}")
set(variant "${WORK_DIR}/launcher-without-pause")
file(COPY "${folder}/conversioni.exe" DESTINATION "${variant}")
# sed keeps the CRLF line ends, which CMake's file(READ) would drop.
execute_process(COMMAND sed "/^pause/d" INPUT_FILE "${folder}/conversioni.cmd"
                OUTPUT_FILE "${variant}/conversioni.cmd")

execute_process(COMMAND "${CMAKE_COMMAND}" -E tar czf "${WORK_DIR}/cmake-tar.tar.gz"
                        "${linux_folder}"
                WORKING_DIRECTORY "${WORK_DIR}/unpacked/linux")
