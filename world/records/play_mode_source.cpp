/*
 * Answers through callbacks in one shared record, created on first use, with fixed defaults while
 * a callback is null.
 */
#include "world/records/play_mode_source.h"

PlayModeSource& GetPlayModeSource() {
    static PlayModeSource source;
    return source;
}

uint8_t CurrentPlayMode() {
    auto* f = GetPlayModeSource().playMode;
    return f != nullptr ? f() : 1;
}

uint16_t CurrentEditorPage() {
    auto* f = GetPlayModeSource().editorPage;
    return f != nullptr ? f() : 0xFFFF;
}
