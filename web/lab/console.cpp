// system() for the lab's builds, which the compiler's C library lacks. A
// browser has no shell to run a command and no console to pause or clear,
// so the system("pause") and system("cls") of school programs do nothing
// here and the program goes on; the lab says so beside the output. The C
// standard allows it: where there is no command processor, system(NULL)
// gives 0.
#include <cerrno>
#include <cstdlib>

extern "C" int system(const char* command)
{
    if (command == nullptr) {
        return 0;
    }
    errno = ENOSYS;
    return -1;
}
