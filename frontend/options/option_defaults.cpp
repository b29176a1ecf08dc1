/*
 * Builds the default option records and loads the stored ones, falling back to the defaults when a
 * load fails. The read functions put a loaded record into the program's options and return true;
 * otherwise they call the matching write function, which fills the program's record and saves it.
 * Either way the program's record is set once they return.
 */
#include "frontend/options/option_defaults.h"

#include "frame/frame_state.h"
#include "frame/settings/command_line.h"
#include "frame/system/system_info.h"
#include "frame/system/user_folders.h"
#include "frontend/options/options_writer.h"

namespace {

// Applies the processor-speed tier on top of the field defaults.
void ApplySpeedTier(OptionsRecord& o, int32_t mhz) {
    // The tiers are tested from the slowest up, so each needs only its upper bound: 242 takes this
    // one, 243 to 275 the next, 410 and more the last. A field that a tier does not name keeps the
    // value from MakeDefaultOptions, so at 300 MHz moveAcknowledgements stays 1.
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
        // Below 360 MHz no tier sets the resolution, which then stays 0.
        o.resolution = 1;
        o.lightEffects = 2;
    } else {
        o.reserved15 = 1;
        o.resolutionWarning = 0;
        o.visualEffects = 3;
        o.mapEffects = 1;
        o.resolution = 1;
        o.lightEffects = 3;
    }
}

std::string UserRootFile(std::string_view name) {
    return FindGameFile(name, FolderUserRoot, true);
}

}  // namespace

AdvancedOptionsRecord MakeDefaultAdvancedOptions() {
    AdvancedOptionsRecord a;
    a.randomWeather = 0;
    a.announceQuit = 1;
    a.computerMayGiveUp = 1;
    a.fixedHeroLevelOn = 0;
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
    // Cut to one character less than the field size, which leaves room for a closing zero.
    o.soundtrack = std::string(soundtrackPath.substr(0, OptionsTextFieldSize - 1));
    // Must come last, as the tier overrides values set above. Each tier sets visualEffects, so the
    // 4 given there is replaced at any speed, by 3 at most.
    ApplySpeedTier(o, speedMHz);
    return o;
}

void WriteDefaultAdvancedOptions() {
    AdvancedOptionsRecord& record = GetProgramOptions().advanced;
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
    AdvancedOptionsRecord record;
    if (LoadAdvancedOptionsFile(UserRootFile("AdvancedOptions.dat"), record)) {
        GetProgramOptions().advanced = record;
        return true;
    }
    WriteDefaultAdvancedOptions();
    return false;
}

bool ReadOptionsOrDefaults() {
    // Works on a copy of the current options, so the program's record changes only after loading,
    // clamping and the sound overrides are done.
    OptionsRecord record = GetProgramOptions().options;
    if (LoadOptionsFile(UserRootFile("Options.dat"), record)) {
        ClampOptionsToRanges(record);
        // The overrides follow the load and are not saved here, so the file keeps the player's own
        // sound choices for a start without simple sound mode.
        if (GetFrameState().commandLine.simpleSoundMode) {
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
