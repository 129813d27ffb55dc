// A program that can be ended, for the lab's builds in WebKit. WebKit does not
// end a worker's WebAssembly when the worker is terminated: a program that the
// lab stopped (the time limit, or Stop) went on using a core until the browser
// closed. There, the compile worker builds programs with
// -fsanitize-coverage=bb,trace-pc, which calls this function in each basic
// block the program runs: with these calls WebKit ended a stopped program
// within a second. Now and then it reads the clock, and should the program
// still run LAB_DEADLINE_SECONDS after it started (precompile.mjs: twice the
// lab's time limit, so that the lab's own stop comes first), it exits with
// status 124, as a command ended by a time limit does.
#include <cstdlib>
#include <time.h>

extern "C" void __sanitizer_cov_trace_pc(void)
{
    // 64 bits: one of 32 would wrap after 4.3 billion blocks, a few seconds
    // of a fast loop, and start the clock again.
    static unsigned long long blocks = 0;
    static timespec start = {};
    // The clock, read once in 65536 blocks: a few times a millisecond.
    if (blocks++ % 65536 != 0) {
        return;
    }
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (blocks == 1) {
        start = now;
    } else if ((now.tv_sec - start.tv_sec) + (now.tv_nsec - start.tv_nsec) / 1e9 >=
               LAB_DEADLINE_SECONDS) {
        std::_Exit(124);
    }
}
