// Writes to both streams, with no line end on standard output, and fails:
// what the page shows must keep the two apart and report the status.
#include <cstdio>

int main()
{
    std::printf("out");
    std::fputs("err\n", stderr);
    return 3;
}
