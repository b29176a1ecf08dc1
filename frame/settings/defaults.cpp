/*
 * Builds the start values of the two option records, loads or writes their files in the user root,
 * and picks the current hero's rankings texts out of a text file. At start-up the two
 * Read...OrDefaults functions try the file first; on failure they build a default record, place it
 * in the program-wide options and save it, so the in-memory record is filled either way. The
 * option defaults take two passes, fixed values first and then a tier chosen by processor speed.
 * The rankings and the command-line switch live in the shared frame texts state.
 */
#include "frame/settings/defaults.h"

#include "frame/settings/command_line.h"
#include "frame/frame_texts_state.h"
#include "frame/system/system_info.h"
#include "frame/texts/text_lines.h"
#include "frame/system/user_folders.h"

namespace {

// Values are cut to this length; the line limit below is handed to ReadPiece for each read.
constexpr size_t RankingsTextChars = 63;
constexpr size_t RankingsLineChars = 255;

// Applies the processor-speed tier on top of the field defaults.
void ApplySpeedTier(OptionsRecord& o, int32_t mhz) {
    // The tests run upward, so each branch covers the speeds above the previous limit: 300 MHz
    // fails the 243 and 275 tests and lands in the tier up to 309. A field that a tier does not
    // name keeps its value from MakeDefaultOptions; at 300 MHz terrainAmbience therefore stays 1.
    if (mhz < 243) {
        o.use3DSound = o.terrainAmbience = o.moveAcknowledgements = 0;
        o.lightEffects = o.frameEffects = o.reserved12 = o.spriteEffects = o.animatedTerrain = 0;
        o.reserved15 = o.damageEffects = o.orderMarkers = 0;
        o.resolutionWarning = 1;
        o.visualEffects = 0;
        o.mapEffects = 0;
    } else if (mhz <= 275) {
        o.use3DSound = o.terrainAmbience = 0;
        o.lightEffects = o.reserved12 = o.spriteEffects = o.animatedTerrain = o.reserved15 = 0;
        o.orderMarkers = 0;
        o.resolutionWarning = 1;
        o.visualEffects = 0;
        o.mapEffects = 0;
    } else if (mhz <= 309) {
        o.use3DSound = o.lightEffects = o.reserved12 = o.animatedTerrain = o.reserved15 = 0;
        o.orderMarkers = 0;
        o.resolutionWarning = 1;
        o.visualEffects = 1;
        o.mapEffects = 1;
    } else if (mhz <= 342) {
        o.lightEffects = o.animatedTerrain = o.reserved15 = o.orderMarkers = 0;
        o.resolutionWarning = 1;
        o.visualEffects = 1;
        o.mapEffects = 1;
    } else if (mhz <= 359) {
        o.reserved15 = 0;
        o.resolutionWarning = 1;
        o.visualEffects = 1;
        o.mapEffects = 1;
        o.lightEffects = 1;
    } else if (mhz <= 409) {
        o.reserved15 = 1;
        o.resolutionWarning = 0;
        o.visualEffects = 2;
        o.mapEffects = 1;
        // Only the two tiers from 360 MHz up set the resolution; below that it keeps the record's
        // initial 0.
        o.resolution = 1;
        o.lightEffects = 2;
    } else {
        o.reserved15 = 1;
        o.resolutionWarning = 0;
        // All tiers assign visualEffects, so the 4 set by MakeDefaultOptions never reaches a
        // caller.
        o.visualEffects = 3;
        o.mapEffects = 1;
        o.resolution = 1;
        o.lightEffects = 3;
    }
}

std::string UserRootFile(std::string_view name) { return FindGameFile(name, FolderUserRoot, true); }

// The next line of the rankings file without its line break; false at the end of the file.
bool NextLine(TextLines& file, std::string& line) {
    if (!file.ReadPiece(line, RankingsLineChars)) return false;
    size_t lineBreak = line.find('\n');
    if (lineBreak != std::string::npos) line.resize(lineBreak);
    return true;
}

// Reads the three "key=value" lines of a section; false when the file ends or a line holds no "=",
// which ends the reading of the file.
bool ReadRankingsValues(TextLines& file, RankingsSettings& out) {
    std::string line;
    // Values are taken by position: the text left of the "=" is not checked, so the order of the
    // three lines matters.
    for (int i = 0; i < 3; ++i) {
        if (!NextLine(file, line)) return false;
        size_t equals = line.find('=');
        if (equals == std::string::npos) return false;
        std::string value = line.substr(equals + 1, RankingsTextChars);
        // The flag is compared with the whole rest of the line, so "x=1" gives 1 while "x=1 " or
        // "x=01" gives 0.
        if (i == 0) out.flag = line.substr(equals + 1) == "1" ? 1 : 0;
        else if (i == 1) out.firstText = value;
        else out.secondText = value;
    }
    return true;
}

}  // namespace

AdvancedOptionsRecord MakeDefaultAdvancedOptions() {
    AdvancedOptionsRecord a;
    a.randomWeather = 0;
    a.announceQuit = 1;
    a.computerMayGiveUp = 1;
    a.fixedHeroLevelOn = 0;
    // The level is filled in although its switch is off, so turning the switch on starts from 10.
    a.fixedHeroLevel = 10;
    a.fixedRules = 0;
    a.alteredStartObjects = 0;
    return a;
}

OptionsRecord MakeDefaultOptions(int32_t speedMHz, std::string_view soundtrackPath) {
    OptionsRecord o;  // every field not set below is 0
    o.terrainAmbience = 1;
    o.moveAcknowledgements = 1;
    o.musicVolume = 3;
    o.reserved8 = 127;
    o.lightEffects = o.frameEffects = o.reserved12 = o.spriteEffects = o.animatedTerrain = 1;
    o.damageEffects = 1;
    o.tooltipLevel = 2;
    o.scrollSpeed = 3;
    o.reserved24 = 1;
    o.objectSounds = 1;
    o.voiceLevel = 2;
    o.soundVolume = 120;
    o.gameSpeed = 2;
    o.resolutionWarning = 1;
    o.mouseOption = 1;
    o.word292 = 1;
    o.visualEffects = 4;
    o.mapEffects = o.orderMarkers = o.victoryMusic = o.heartbeatSound = 1;
    o.mouseScheme = 1;
    // One character less than the field size leaves room for the terminating zero in the file's
    // fixed-size text.
    o.soundtrack = std::string(soundtrackPath.substr(0, OptionsTextFieldSize - 1));
    // The tier has to come last, because it overwrites several of the values set above.
    ApplySpeedTier(o, speedMHz);
    return o;
}

void WriteDefaultAdvancedOptions() {
    AdvancedOptionsRecord& record = GetProgramOptions().advanced;
    // Assigning through the reference first means that memory and file receive the same record,
    // and memory has it even when the write fails.
    record = MakeDefaultAdvancedOptions();
    SaveAdvancedOptionsFile(UserRootFile("AdvancedOptions.dat"), record);
}

void WriteDefaultOptions() {
    SystemInfo info;
    OptionsRecord& record = GetProgramOptions().options;
    record = MakeDefaultOptions(info.speedMHz, FindGameFile("Tessarund2.ini", FolderMusic, false));
    SaveOptionsFile(UserRootFile("Options.dat"), record);
}

bool ReadAdvancedOptionsOrDefaults() {
    // Loading into a local record keeps a partly read file out of the program's options.
    AdvancedOptionsRecord record;
    if (LoadAdvancedOptionsFile(UserRootFile("AdvancedOptions.dat"), record)) {
        GetProgramOptions().advanced = record;
        return true;
    }
    WriteDefaultAdvancedOptions();
    return false;
}

bool ReadOptionsOrDefaults() {
    OptionsRecord record;
    if (LoadOptionsFile(UserRootFile("Options.dat"), record)) {
        // This runs before the record is moved into the program's options, and it does not touch
        // the file, so the player's sound choices return in a normal start.
        if (GetFrameTextsState().commandLine.simpleSoundMode) {
            record.use3DSound = 0;
            record.eaxOn = 0;
            record.eaxProviderFound = 0;
            record.terrainAmbience = 0;
            record.soundProvider.clear();
        }
        GetProgramOptions().options = std::move(record);
        return true;
    }
    WriteDefaultOptions();
    return false;
}

bool GetSystemSpeedInfo(int32_t& family, int32_t& speedMHz, uint8_t& mmx) {
    SystemInfo info;
    family = info.family;
    speedMHz = info.speedMHz;
    mmx = info.mmx;
    return true;
}

RankingsSettings& GetRankingsSettings() { return GetFrameTextsState().rankings; }

void LoadGlobalRankings(std::string_view heroName) {
    RankingsSettings& settings = GetRankingsSettings();
    // Cleared first, so that nothing of a previously loaded hero remains when the file is absent.
    settings = RankingsSettings();
    RankingsSettings defaults;
    std::string key = "[" + std::string(heroName) + "]";

    TextLines file;
    if (!file.Load("GlobalRankings.txt")) return;
    bool found = false;
    std::string line;
    while (NextLine(file, line)) {
        if (line.empty() || line[0] != '[') continue;
        if (line == "[System Default]") {
            // Values read before a broken line stay in defaults and are still used after the loop.
            if (!ReadRankingsValues(file, defaults)) break;
            continue;
        }
        if (line == key) {
            // The search ends at the hero's section, so default values count as a fallback only
            // when their section stands before it. An incomplete hero section is replaced by the
            // defaults as a whole.
            found = ReadRankingsValues(file, settings);
            break;
        }
    }
    if (!found) settings = defaults;
}

void SetSystemKeysEnabled(uint8_t) {}

int LatencyToQualityBars(int32_t milliseconds) {
    static const int32_t UpperBounds[] = {80, 120, 200, 300, 400, 500, 600, 750, 900};
    int bars = 9;
    // Each bound that is exceeded costs one bar: 250 ms passes 80, 120 and 200, leaving 6, and
    // stops at 300. At 900 ms one bar is left.
    for (int32_t bound : UpperBounds) {
        if (milliseconds <= bound) return bars;
        --bars;
    }
    return 0;
}
