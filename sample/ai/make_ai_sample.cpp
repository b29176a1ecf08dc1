// Writes the sample personalities of the computer players into the install folder given as the
// one argument.

#include <cstdio>
#include <string>

#include "sample/ai/sample_personalities.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <install folder>\n", argv[0]);
        return 2;
    }
    std::string error;
    if (!sampleai::WriteSamplePersonalities(argv[1], error)) {
        std::fprintf(stderr, "make_ai_sample: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
