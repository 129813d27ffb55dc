// Prints each of its arguments in brackets, its name first. Reading them
// makes its module import args_get and args_sizes_get: calls the programs
// do not make, and a student's program in the lab may.
#include <cstdio>

int main(int argc, char **argv)
{
    for (int i = 0; i < argc; ++i) {
        std::printf("[%s]", argv[i]);
    }
    std::printf("\n");
    return 0;
}
