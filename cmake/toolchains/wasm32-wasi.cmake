# WebAssembly (wasm32-wasi: 32-bit pointers, no host C library) with Debian's
# clang 14, wasi-libc and libc++ for wasm32, run under node's WASI.
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}) # Platform/WASI.cmake
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
# Debian puts the WASI headers and libraries under /usr/include/wasm32-wasi
# and /usr/lib/wasm32-wasi, where clang looks with this sysroot.
set(CMAKE_SYSROOT /usr)
# Names and debug information are two thirds of a module, and nothing reads them.
set(CMAKE_EXE_LINKER_FLAGS_INIT -Wl,--strip-all)

find_program(NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${NODE} ${CMAKE_CURRENT_LIST_DIR}/run-wasi.mjs)

set(CMAKE_FIND_ROOT_PATH /usr/lib/wasm32-wasi)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
