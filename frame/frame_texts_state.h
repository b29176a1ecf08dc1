// The program-wide state of the frame's texts and settings, gathered in one place.
//
// The switches and language, the string table, the logs, the processor record, the rankings
// settings, the name buffer of the naming sets and the program's "Game.ini" live in one
// FrameTextsState reached through GetFrameTextsState(). Tests call ResetFrameTextsState() for a
// fresh state, as at program start.
#pragma once

#include <memory>
#include <string>

#include "frame/settings/command_line.h"
#include "frame/settings/rankings.h"
#include "frame/system/logs.h"
#include "frame/texts/string_table.h"
#include "frame/system/system_info.h"
#include "frame/texts/text_layout.h"

class IniFile;

struct FrameTextsState {
    FrameTextsState();
    ~FrameTextsState();
    FrameTextsState(const FrameTextsState&) = delete;
    FrameTextsState& operator=(const FrameTextsState&) = delete;

    CommandLineState commandLine;
    StringTableState stringTable;
    LogState logs;
    SystemInfoState system;
    RankingsSettings rankings;
    std::string nameBuffer;                 // the result of GenerateName
    TextWidthFunction textWidth = nullptr;  // installed by the start-up; null measures 0
    // The program's "Game.ini", loaded by the start-up and saved when it is freed.
    std::unique_ptr<IniFile> gameIni;
};

FrameTextsState& GetFrameTextsState();
// Replaces the state with a fresh one (the old "Game.ini" object saves itself as it is freed).
void ResetFrameTextsState();
// The program's "Game.ini", or null before the start-up loaded it.
IniFile* GetGameIni();
