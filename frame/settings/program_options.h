// The player's options as the program keeps them: the options record and the advanced options
// record, one copy of each for the whole program (GetProgramOptions()). The front end writes them;
// the services below it (the display, the sounds, the music) read the settings they honour here.
// Their files (offsets, reading and writing) are in records/options_record.h.
#pragma once

#include <cstdint>
#include <string>

struct OptionsRecord {
    uint8_t use3DSound = 0;            // 0
    uint8_t eaxOn = 0;                 // 1
    uint8_t eaxProviderFound = 0;      // 2
    uint8_t terrainAmbience = 0;       // 3
    uint8_t moveAcknowledgements = 0;  // 4
    uint8_t reserved5 = 0;             // 5
    int16_t musicVolume = 0;           // 6: 0-4
    uint16_t reserved8 = 0;            // 8: written as 127
    uint8_t lightEffects = 0;          // 10: 0 off .. 3
    uint8_t frameEffects = 0;          // 11
    uint8_t reserved12 = 0;            // 12
    uint8_t spriteEffects = 0;         // 13
    uint8_t animatedTerrain = 0;       // 14
    uint8_t reserved15 = 0;            // 15
    int16_t brightness = 0;            // 16: gamma step 0-4
    uint8_t damageEffects = 0;         // 18
    uint8_t reserved19 = 0;            // 19
    uint16_t tooltipLevel = 0;         // 20: 0 none, 1 short, 2 full
    uint16_t scrollSpeed = 0;          // 22: 1-5
    uint8_t reserved24 = 0;            // 24
    uint8_t objectSounds = 0;          // 25
    uint8_t voiceLevel = 0;            // 26: 0-2
    uint8_t reserved27 = 0;            // 27
    int16_t soundVolume = 0;           // 28: 0, 30, 60, 90 or 120
    uint16_t gameSpeed = 0;            // 30: 0-4, the game clock's speed setting - 1
    std::string soundProvider;         // 32: 256-byte text, the 3D sound provider
    uint8_t resolutionWarning = 0;     // 288
    uint8_t mouseOption = 0;           // 289
    uint16_t introViews = 0;           // 290: IntroSkipCount
    uint16_t word292 = 0;              // 292: read by unit statistics and creation
    uint16_t resolution = 0;           // 294: 0 800x600, 1 1024x768, 2 1280x1024, 3 1600x1200
    uint16_t visualEffects = 0;        // 296: 0 off .. 3
    uint8_t mapEffects = 0;            // 298
    uint8_t orderMarkers = 0;          // 299
    uint8_t victoryMusic = 0;          // 300
    uint8_t heartbeatSound = 0;        // 301
    uint8_t hotKeySwitch = 0;          // 302: a switch of the battle hot keys
    uint8_t mouseScheme = 0;           // 303: 0 the second handler, 1 the first
    std::string soundtrack;            // 304: 256-byte text, the soundtrack description file
    uint16_t announcerVoice = 0;       // 560

    bool operator==(const OptionsRecord&) const = default;
};

struct AdvancedOptionsRecord {
    uint8_t randomWeather = 0;        // 0
    uint8_t announceQuit = 0;         // 1: the other machines are told when a player quits
    uint8_t computerMayGiveUp = 0;    // 2
    uint8_t fixedHeroLevelOn = 0;     // 3
    uint16_t fixedHeroLevel = 0;      // 4
    uint8_t fixedRules = 0;           // 6: FixedRules, the fixed line-up
    uint8_t alteredStartObjects = 0;  // 7

    bool operator==(const AdvancedOptionsRecord&) const = default;
};

// The program's copies of both records.
struct ProgramOptions {
    OptionsRecord options;
    AdvancedOptionsRecord advanced;
};
ProgramOptions& GetProgramOptions();
void ResetProgramOptions();

// The gamma level of the three channels for a brightness step: step 0 shows the pictures as they
// are drawn (65535), each further step darkens by 8191, down to 32771 at step 4. Steps outside
// 0-4 are taken as the nearest end.
uint16_t BrightnessGammaLevel(int32_t step);
