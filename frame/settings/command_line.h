// The command-line switches and the language choice.
//
// ParseCommandLine runs once at start-up, before the string table is loaded. Switches take no
// values. They are matched as whole words: a word of the command line (separated by blanks, with
// surrounding quotes and leading "-" or "/" removed) must equal the switch, so a path that happens
// to contain "LOG" or "CRC" switches nothing on. The language decides the folder from which every
// text is read.
#pragma once

#include <cstdint>
#include <string>

struct CommandLineState {
    uint8_t soundEnabled = 1;  // all sound
    uint8_t musicEnabled = 1;
    uint8_t savedGameDeleteEnabled = 1;  // the end-of-battle screen deletes the hero's saved game
    uint8_t simpleSoundMode = 0;         // 8 channels, no 3D sound, panning or EAX
    uint8_t commsLogEnabled = 0;         // start-up opens the numbered multiplayer log
    uint16_t languageIndex = 0;
    std::string languageFolder = "English\\";
    std::string languageCode = "en";
};

inline constexpr int LanguageCount = 10;
// Language folder and two-letter code of each LanguageIndex; nullptr outside 0..9.
const char* GetLanguageFolderName(int languageIndex);
const char* GetLanguageCode(int languageIndex);

// Upper-cases the text in place (later readers see it in capitals) and applies its switches;
// a null text does nothing at all, not even the language fallback.
void ParseCommandLine(char* commandLine);

// The start value of the "CRC" switch's folding and the folding itself: the running program's
// own file (wherever it lies, whatever the working folder) is
// read in blocks of 4096 bytes and each block's CRCBlock, shifted left by 0, 1, 2, 3, 0, ...
// bits, is XORed in. A file whose length is a multiple of 4096 folds its last block twice.
inline constexpr uint32_t ProgramChecksumStart = 0x7E51A2C3u;
// False when the file does not open.
bool ComputeProgramChecksum(const std::string& path, uint32_t& checksum);

// The language folder in use ("English\\" unless the command line chose another).
const std::string& GetLanguageFolder();
