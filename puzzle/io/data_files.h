// The puzzle's own files: a bounds-checked little-endian reader and writer, atomic file
// replacement, and the colour, settings and score files kept in the current directory.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "puzzle/io/input.h"

// ---------------------------------------------------------------------------------------------
// Bytes

// Reads little-endian fields from a byte buffer. Every read is checked against the end of the
// buffer; the first failure is kept as a message naming the source, the field and the offset.
class ByteReader {
public:
    ByteReader(std::span<const uint8_t> data, std::string source);

    bool U32(uint32_t& out, const char* field);
    bool I32(int32_t& out, const char* field);
    bool Bytes(uint8_t* out, size_t count, const char* field);
    bool Skip(size_t count, const char* field);

    size_t Offset() const { return offset_; }
    size_t Remaining() const { return data_.size() - offset_; }
    bool Ok() const { return error_.empty(); }
    const std::string& Error() const { return error_; }

private:
    bool Need(size_t count, const char* field);

    std::span<const uint8_t> data_;
    std::string source_;
    size_t offset_ = 0;
    std::string error_;
};

// Appends little-endian fields to a growing byte buffer.
class ByteWriter {
public:
    void U16(uint16_t value);
    void U32(uint32_t value);
    void I32(int32_t value);
    void Bytes(const uint8_t* data, size_t count);
    void Zeros(size_t count);

    const std::vector<uint8_t>& Data() const { return data_; }
    size_t Size() const { return data_.size(); }

private:
    std::vector<uint8_t> data_;
};

// Reads at most maxBytes from the start of a file. False when the file cannot be opened or read.
bool ReadFileBytes(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out);

// Replaces a file with the given bytes through a temporary file beside it and a rename, so an
// interrupted write never leaves a half file under the real name. False (and the old file
// untouched) when anything fails.
bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes);

// ---------------------------------------------------------------------------------------------
// Colours, settings, scores

inline constexpr const char* ColourFileName = "pelmoran.clr";
inline constexpr const char* SettingsFileName = "pelmoran.cnt";
inline constexpr const char* ScoreFileName = "pelmoran.scr";

inline constexpr uint32_t ColourFileVersion = 1;
inline constexpr uint32_t SettingsFileVersion = 4;
inline constexpr uint32_t OldSettingsFileVersion = 3;
inline constexpr uint32_t ScoreFileVersion = 4;

inline constexpr size_t ColourFileSize = 68;
inline constexpr size_t SettingsFileSize = 140;
inline constexpr size_t OldSettingsFileSize = 124;
inline constexpr size_t ScoreTableSize = 280;
inline constexpr size_t ScoreFileSize = 2244;

inline constexpr int BlockColourCount = 16;
inline constexpr int ScoreRanks = 10;
inline constexpr int ScoreTableCount = 8;
inline constexpr int PlayerNameSize = 16;  // 15 characters and the terminator

// 32-bit colours: red in the top byte, then green, blue, and alpha in the low byte.
using BlockColours = std::array<uint32_t, BlockColourCount>;

using PlayerName = std::array<char, PlayerNameSize>;

struct GameSettings {
    int32_t gameType = 0;     // 0 Normal, 1 Ultra
    int32_t colourCount = 6;  // 5 to 8
    int32_t autoPause = 1;    // 0 or 1
    int32_t levelDelay = 1;   // 0 or 1
    PlayerName playerName{};
    KeyBindings keys{};
    JoyBindings joys{};
};

struct ScoreTable {
    std::array<PlayerName, ScoreRanks> names{};
    std::array<int32_t, ScoreRanks> levels{};
    std::array<int32_t, ScoreRanks> scores{};
    std::array<int32_t, ScoreRanks> bonuses{};  // the best combo of that game
};

using ScoreTables = std::array<ScoreTable, ScoreTableCount>;

BlockColours DefaultBlockColours();
// Every default except the game type, which keeps its value when the file gives the defaults.
void SetDefaultSettings(GameSettings& settings);
GameSettings DefaultSettings();
ScoreTable DefaultScoreTable();
ScoreTables DefaultScoreTables();
PlayerName MakePlayerName(const char* text);

// The table of a game type (0, 1) and colour count (5 to 8).
int ScoreTableIndex(int gameType, int colourCount);

// The readers give the defaults when the file is missing, of another version, shorter than its
// layout, or unreadable; a value out of its range takes that value's default. They return true
// when the file was taken, and describe a rejected file in *problem when it is given.
bool ReadColourFile(BlockColours& colours, const std::string& path = ColourFileName,
                    std::string* problem = nullptr);
bool ReadSettingsFile(GameSettings& settings, const std::string& path = SettingsFileName,
                      std::string* problem = nullptr);
bool ReadScoreFile(ScoreTables& tables, const std::string& path = ScoreFileName,
                   std::string* problem = nullptr);

// The writers replace the file atomically; false when it could not be written.
bool WriteColourFile(const BlockColours& colours, const std::string& path = ColourFileName);
bool WriteSettingsFile(const GameSettings& settings, const std::string& path = SettingsFileName);
bool WriteScoreFile(const ScoreTables& tables, const std::string& path = ScoreFileName);

// Byte images of the files, as written.
std::vector<uint8_t> EncodeColourFile(const BlockColours& colours);
std::vector<uint8_t> EncodeSettingsFile(const GameSettings& settings);
std::vector<uint8_t> EncodeScoreFile(const ScoreTables& tables);

// The program-wide records that the main menu loads at start and writes when the player leaves.
struct PuzzleFiles {
    BlockColours colours = DefaultBlockColours();
    GameSettings settings = DefaultSettings();
    ScoreTables scores = DefaultScoreTables();
};

PuzzleFiles& Files();
