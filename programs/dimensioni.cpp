// Values of several arithmetic types, each with the storage size of its type.
// Fixed-width types, not int and long, so the sizes are the same everywhere.
#include <cinttypes>
#include <cstdint>
#include <cstdio>

// A platform where these differ fails to build rather than print other sizes.
static_assert(sizeof(float) == 4 && sizeof(double) == 8);

int main()
{
    std::int32_t dieci = 10;
    std::int32_t centocinquanta = 150;
    std::int64_t centocinquantamila = 150000;
    std::uint8_t uno = 1;
    signed char lettera = 'A'; // signed everywhere, as plain char is not; 'A' prints alike
    double decimale = 10.5;

    // sizeof yields a std::size_t but "%d" takes an int: each size is stored in
    // an int32_t first, by the same implicit conversion as any initialization.
    std::int32_t byte_dieci = sizeof dieci;
    std::int32_t byte_centocinquanta = sizeof centocinquanta;
    std::int32_t byte_centocinquantamila = sizeof centocinquantamila;
    std::int32_t byte_uno = sizeof uno;
    std::int32_t byte_lettera = sizeof lettera;
    std::int32_t byte_decimale = sizeof decimale;
    std::int32_t byte_float = sizeof(float);
    std::int32_t byte_double = sizeof(double);

    std::printf("%d %d\n", dieci, byte_dieci);
    std::printf("%d %d\n", centocinquanta, byte_centocinquanta);
    std::printf("%" PRId64 " %d\n", centocinquantamila, byte_centocinquantamila);
    std::printf("%d %d\n", uno, byte_uno);
    std::printf("%c %d\n", lettera, byte_lettera);
    std::printf("%f %d\n", decimale, byte_decimale);
    std::printf("%d %d\n", byte_float, byte_double);

    // Not the lesson: text lost on a full disk or closed stdout must not pass for success.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::perror("dimensioni: write error");
        return 1;
    }
    return 0;
}
