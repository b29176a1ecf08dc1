// Writes the sample personalities of the computer players and the sample unit AI script into the
// install folder given as the one argument.

#include <cstdio>
#include <string>

#include "sample/ai/sample_personalities.h"
#include "sample/ai/sample_unit_scripts.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <install folder>\n", argv[0]);
        return 2;
    }
    std::string error;
    if (!sampleai::WriteSamplePersonalities(argv[1], error) ||
        !sampleai::WriteSampleUnitScripts(argv[1], error)) {
        std::fprintf(stderr, "make_ai_sample: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
