// The battle view's screen messages as the rooms below the battle map ask for them (the game
// messages, the world and its message handlers): a text set into a line or the main message,
// the main message or a line shown, and a text of the string table shown as the main message.
// The battle map serves it (InstallMapServices in map/); an entry not installed does nothing.
#pragma once

#include <cstdint>

struct ScreenMessages {
    // At most 79 characters into line 0..5, or into the main message for any other line.
    void (*setText)(const char* text, int32_t line) = [](const char*, int32_t) {};
    // A line 0..5 for duration x 18 frames (-1: until replaced); any other line shows the main
    // message at placement 0..3 with that countdown and colour (kept when -2).
    void (*show)(int32_t placement, int32_t duration, int32_t colour,
                 int32_t line) = [](int32_t, int32_t, int32_t, int32_t) {};
    void (*showTextLine)(int textId, int placement, int seconds) = [](int, int, int) {};
};

ScreenMessages& GetScreenMessages();
