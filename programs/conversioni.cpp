// What a value becomes when it initializes a variable of another type.
// Each is a copy-initialization, so the conversion stays implicit:
// braces would make the narrowing ones ill-formed, and a cast would hide them.
// Each line spells the type the way C does (int, unsigned char, _Bool).
#include <cstdint>
#include <cstdio>

int main()
{
    std::int32_t x = 10;
    std::int32_t y = x; // same type: nothing changes
    std::printf("int y = x; %d\n", y);

    float z = x; // exact: a float holds every integer from -16777216 to 16777216
    std::printf("float z = x; %f\n", z);

    float f = 10.5F;
    std::int32_t i = f; // the fraction is dropped: the value is truncated toward zero
    std::printf("int i = f; %d\n", i);

    std::int32_t trecento = 300;
    std::uint8_t senzasegno = trecento; // keeps the low eight bits: the value modulo 256
    std::printf("unsigned char senzasegno = trecento; %d\n", senzasegno);

    bool Boolean = trecento; // the whole integer is tested: non-zero is true
    std::printf("_Bool Boolean = trecento; %d\n", Boolean);

    // Not the lesson: text lost on a full disk or closed stdout must not pass for success.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::perror("conversioni: write error");
        return 1;
    }
    return 0;
}
