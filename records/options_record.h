// The player's options: the 562-byte OptionsRecord kept in "Options.dat" and the 8-byte
// AdvancedOptionsRecord kept in "AdvancedOptions.dat".
//
// Both files are exactly their record, little-endian, no header. They are read and written field
// by field; a file shorter than its record is not taken (the defaults are used instead), and files
// are replaced atomically. The program keeps one copy of each record (GetProgramOptions()).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tess::bytes {
class ByteReader;
class ByteWriter;
}  // namespace tess::bytes

inline constexpr size_t OptionsRecordSize = 562;
inline constexpr size_t AdvancedOptionsRecordSize = 8;
// The text fields at offsets 32 and 304.
inline constexpr size_t OptionsTextFieldSize = 256;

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

// Field-by-field reading and writing. A reader without enough bytes fails with its error naming
// the field and offset; the record is then unchanged. Text fields are cut to 255 characters.
bool ReadOptionsRecord(tess::bytes::ByteReader& reader, OptionsRecord& record);
void WriteOptionsRecord(tess::bytes::ByteWriter& writer, const OptionsRecord& record);
bool ReadAdvancedOptionsRecord(tess::bytes::ByteReader& reader, AdvancedOptionsRecord& record);
void WriteAdvancedOptionsRecord(tess::bytes::ByteWriter& writer,
                                const AdvancedOptionsRecord& record);

// Reads a record file. False when the file does not open or is shorter than the record (then
// `error`, when given, says why); bytes beyond the record are ignored.
bool LoadOptionsFile(std::string_view path, OptionsRecord& record, std::string* error = nullptr);
bool LoadAdvancedOptionsFile(std::string_view path, AdvancedOptionsRecord& record,
                             std::string* error = nullptr);
// Replaces a record file atomically; false when it cannot be written.
bool SaveOptionsFile(std::string_view path, const OptionsRecord& record);
bool SaveAdvancedOptionsFile(std::string_view path, const AdvancedOptionsRecord& record);

// The program's copies of both records.
struct ProgramOptions {
    OptionsRecord options;
    AdvancedOptionsRecord advanced;
};
ProgramOptions& GetProgramOptions();
void ResetProgramOptions();
