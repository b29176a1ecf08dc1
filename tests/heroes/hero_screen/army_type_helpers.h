// Army types added to the type tables for the hero screen's tests.
#pragma once

#include <cstdint>

namespace herotest {

// An army type with its army-point cost and combat value 10.
void AddScreenArmyType(const char* code, int16_t cost);
int16_t ScreenArmyType(const char* code);
void ClearScreenArmyTypes();

}  // namespace herotest
