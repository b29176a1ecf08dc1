// Start-up stage 1: what is needed before any window exists.
#include <string>

#include "frame/settings/command_line.h"
#include "frame/system/logs.h"
#include "frame/texts/string_table.h"
#include "frame/texts/text_layout.h"
#include "graphics/text/text_draw.h"
#include "platform/window/window.h"
#include "program/entry.h"
#include "program/entry_state.h"

namespace {

inline constexpr int MinimumScreenWidth = 800;
inline constexpr int16_t ResolutionTextSize = 79;

int MeasureWithGraphics(int16_t font, std::string_view text) {
    return GetTextWidth(font, std::string(text).c_str());
}

}  // namespace

int StartupStage1() {
    ProgramState& state = GetProgramState();
    LogFile& log = StartupLog();
    LogPrintf(log, "Starting Vornhalt Tessarund II");
    CreateObjectIdMutex();
    SetTextWidthFunction(MeasureWithGraphics);

    LogPrintf(log, "Parsing the command line: <%s>", state.commandLine.c_str());
    // The switches are read from the program-wide line, which is upper-cased in place.
    ParseCommandLine(state.commandLine.data());

    LogPrintf(log, "Initializing string library");
    if (!LoadStringTable()) {
        // Every message of the game comes from this table; without it a later fatal error would
        // end the program without a word, so this is fatal now, with a text of its own.
        LogPrintf(log, "The string table %sGAME.TXT could not be read",
                  GetLanguageFolder().c_str());
        ShowStartupMessageBox(MissingStringTableText(), "Vornhalt Tessarund II");
        return -1;
    }

    tess::window::WindowSystem* windows = GetProgramWindows();
    const int width = windows ? windows->GetSystemMetrics(tess::window::SM_CXFULLSCREEN) : 0;
    LogPrintf(log, "Testing game resolution (x-res = %d)", width);
    if (width >= MinimumScreenWidth) return 0;

    LogPrintf(log, "Displaying Res-too-low message");
    char caption[ResolutionTextSize];
    char first[ResolutionTextSize];
    char second[ResolutionTextSize];
    GetString(486, caption, ResolutionTextSize);
    GetString(487, first, ResolutionTextSize);
    GetString(488, second, ResolutionTextSize);
    ShowStartupMessageBox(std::string(first) + "\n" + second, caption);
    FreeStringTable();
    return -1;
}
