// Operations the message layer calls that are not built yet, with minimal bodies in
// not_yet_built.cpp until they are.
#pragma once

#include <cstdint>

// One poll of the online lobby and chat (from every tick and idle step, also while suspended,
// and from the session's waiting loops).
void PollOnlineService(uint32_t now);
