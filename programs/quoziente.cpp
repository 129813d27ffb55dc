// Two integers converted to double before they are divided keep the fraction
// of their quotient; divided as integers, they would lose it.
#include <cstdint>
#include <cstdio>

int main()
{
    std::int32_t dividendo = 20;
    std::int32_t divisore = 6;
    double quoziente = static_cast<double>(dividendo) / static_cast<double>(divisore);
    std::printf("%f", quoziente); // no "\n": printf adds none, so the prompt follows on this line

    // Not the lesson: text lost on a full disk or closed stdout must not pass for success.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::perror("quoziente: write error");
        return 1;
    }
    return 0;
}
