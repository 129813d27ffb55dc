# Hand-out archives, built by CPack: the three programs with README.md and
# LICENSE, in one folder named after the package. A .tar.gz on Linux, a .zip
# for Windows, such as aritmetica-1.0.0-linux-x86_64.tar.gz.

set(CPACK_PACKAGE_VENDOR "The aritmetica authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_RESOURCE_FILE_README "${PROJECT_SOURCE_DIR}/README.md")

set(arch "${CMAKE_SYSTEM_PROCESSOR}")
if(WIN32 AND arch MATCHES "^(x86_64|AMD64)$")
    set(arch x64)
endif()
string(TOLOWER "${CMAKE_SYSTEM_NAME}-${arch}" CPACK_SYSTEM_NAME)
if(WIN32)
    set(CPACK_GENERATOR ZIP)
else()
    set(CPACK_GENERATOR TGZ)
endif()

# The same sources give the same archive, byte for byte: every entry takes the
# time of the last commit, which CPack reads from SOURCE_DATE_EPOCH, unless
# that is set already. Without git history, entries take the time of packing.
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
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

include(CPack)
