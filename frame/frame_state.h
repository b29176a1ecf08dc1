// The program-wide state of the frame's services, gathered in one place.
//
// Everything the archives, texts, settings and system services keep for the whole run lives in one
// FrameState reached through GetFrameState(): the random numbers, the user folders, the archive
// manager, the switches and language, the string table, the logs, the processor record, the
// rankings settings, the name buffer of the naming sets and the program's "Game.ini". Tests call
// ResetFrameState() for a fresh state, as at program start.
//
// The program's spine keeps its own ProgramState (frame/program/entry_state.h): the spine stands
// above these services, and they must not see it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "frame/settings/command_line.h"
#include "frame/settings/rankings.h"
#include "frame/system/logs.h"
#include "frame/system/random_numbers.h"
#include "frame/system/system_info.h"
#include "frame/system/user_folders.h"
#include "frame/texts/string_table.h"
#include "frame/texts/text_layout.h"

class ArchiveManager;
class IniFile;

struct FrameState {
    FrameState();
    ~FrameState();
    FrameState(const FrameState&) = delete;
    FrameState& operator=(const FrameState&) = delete;

    RandomState random;
    UserFolderState folders;
    // The one archive manager; made by the start-up, freed at shutdown.
    std::unique_ptr<ArchiveManager> archiveManager;

    CommandLineState commandLine;
    StringTableState stringTable;
    LogState logs;
    SystemInfoState system;
    RankingsSettings rankings;
    std::string nameBuffer;                 // the result of GenerateName
    TextWidthFunction textWidth = nullptr;  // installed by the start-up; null measures 0
    // The program's "Game.ini", loaded by the start-up and saved when it is freed.
    std::unique_ptr<IniFile> gameIni;
    // The sound status byte: raised and lowered on the main thread by the video players that end
    // the music, read and cleared by the display's per-frame hook on the render thread.
    std::atomic<uint8_t> soundStatus{0};
};

FrameState& GetFrameState();
// Replaces the state with a fresh one: "Game.ini" saves itself as it is freed, and an archive
// manager that exists is shut down and freed.
void ResetFrameState();
// The program-wide archive manager, or null before the start-up made it.
ArchiveManager* GetArchiveManager();
// The program's "Game.ini", or null before the start-up loaded it.
IniFile* GetGameIni();

// Video players that end the music raise the sound status byte when they start and lower it when
// they are destroyed; the per-frame hook takes it (TakeSoundStatusFlag) and clears it.
void SetSoundStatusFlag(uint8_t value);
uint8_t GetSoundStatusFlag();
uint8_t TakeSoundStatusFlag();
