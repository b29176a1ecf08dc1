// The values of a status record (FillStatusRecord, 6 bytes) and of a value record
// (FillValueRecord, 10 bytes) that world objects fill; the classes that fill them say what each
// value means.
#pragma once

#include <cstdint>

struct StatusRecord {
    int16_t values[3] = {0, 0, 0};
};
struct ValueRecord {
    int16_t values[5] = {0, 0, 0, 0, 0};
};
