// Opens a file: its module imports path_open, a call that programs in the
// page and the lab lack, so they refuse it and say so in plain words.
#include <cstdio>

int main()
{
    std::FILE *file = std::fopen("numbers.txt", "r");
    std::printf(file != nullptr ? "opened\n" : "not opened\n");
    return 0;
}
