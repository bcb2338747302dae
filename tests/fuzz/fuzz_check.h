#pragma once

#include <cstdio>
#include <cstdlib>

// A property of the routines under fuzzing: a violation ends the run as a crash, which libFuzzer
// reports with the input.
#define FUZZ_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (0)
