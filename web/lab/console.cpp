// What a console gives school programs, for the lab's builds, which the
// compiler's C library lacks.
//
// system(): a browser has no shell to run a command and no console to pause
// or clear, so the system("pause") and system("cls") of school programs do
// nothing here and the program goes on; the lab says so beside the output.
// The C standard allows it: where there is no command processor,
// system(NULL) gives 0.
//
// getch() and getche() of <conio.h> (include/conio.h): the next character
// of standard input, which is the input box; getche() echoes it.
#include <cerrno>
#include <cstdio>
#include <cstdlib>

extern "C" int system(const char *command)
{
    if (command == nullptr) {
        return 0;
    }
    errno = ENOSYS;
    return -1;
}

extern "C" int getch(void)
{
    return std::getchar();
}

extern "C" int getche(void)
{
    int c = std::getchar();
    if (c != EOF) {
        std::putchar(c);
    }
    return c;
}

extern "C" int _getch(void)
{
    return getch();
}

extern "C" int _getche(void)
{
    return getche();
}
