// A stand-in for a program gone wrong: it prints a NUL byte where a digit
// belongs, which the runner must show as \x00 in the difference.
#include <cstdio>

int main()
{
    const char text[] = "int y = x; 1\0\n";
    const std::size_t length = sizeof text - 1;
    return std::fwrite(text, 1, length, stdout) == length ? 0 : 1;
}
