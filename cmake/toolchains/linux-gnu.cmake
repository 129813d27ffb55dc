# Shared by the Linux cross toolchains: each sets CMAKE_SYSTEM_PROCESSOR, the
# GNU triple `cross_triple` and the user-mode emulator `cross_qemu`, then
# includes this file. The programs run under qemu, which finds the target's C
# library under /usr/<triple> (Debian's cross packages put it there).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_CXX_COMPILER ${cross_triple}-g++)
set(CMAKE_CROSSCOMPILING_EMULATOR ${cross_qemu} -L /usr/${cross_triple})

set(CMAKE_FIND_ROOT_PATH /usr/${cross_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
