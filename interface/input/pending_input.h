// Drops the pointer and key messages that piled up while a screen was being built, so that a
// click meant for the previous screen does not land on the new one.
#pragma once

#include <cstdint>

namespace tess::window {
class WindowSystem;
}

inline constexpr int32_t PendingInputLimit = 500;

// Takes at most `limit` pointer and key messages (with the cursor's questions that come with
// pointer moves) from the front of the queue without dispatching them; stops at the first message
// of another kind (timers and close requests stay queued). Answers how many were dropped.
int32_t DiscardPendingInput(tess::window::WindowSystem& windows, int32_t limit = PendingInputLimit);
