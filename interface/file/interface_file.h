// Reading the interface file "Vor4Int.rsf" and its texts "RSFStrings.txt".
//
// The file holds, without gaps: a 308-byte header, the control definitions (284 bytes each), the
// window records (5940 bytes each: a 52-byte head and 64 control entries of 92 bytes), the screen
// records (236 bytes each) and the text-group records (44 bytes each). Every count and record is
// checked against the bytes that hold it before use; a file that breaks the format's limits is
// refused rather than read past its records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "interface/interface_types.h"

inline constexpr size_t RsfHeaderSize = 308;
inline constexpr size_t RsfDefinitionSize = 284;
inline constexpr size_t RsfWindowHeadSize = 52;
inline constexpr size_t RsfControlEntrySize = 92;
inline constexpr int32_t RsfMaxControlsPerWindow = 64;
inline constexpr size_t RsfWindowSize =
    RsfWindowHeadSize + RsfMaxControlsPerWindow * RsfControlEntrySize;
inline constexpr size_t RsfScreenSize = 236;
inline constexpr size_t RsfTextGroupSize = 44;
inline constexpr int32_t RsfMaxTexts = 4096;
inline constexpr char RsfMagic[] = "rsf File 1.00";
static_assert(RsfWindowSize == 5940);

// The loaded tables. Records keep their file order; texts point into the pool, which is never
// resized after loading.
struct InterfaceTables {
    std::vector<ControlDefinition> definitions;
    std::vector<InterfaceWindow> windows;
    std::vector<ScreenDefinition> screens;
    std::vector<InterfaceTextGroup> groups;
    std::vector<char> textPool;
};

struct InterfaceLoadError {
    int32_t code = 0;
    int32_t subCode = 0;
    std::string detail;  // names the file, the field and the offset
};

// Reads the records of an interface file held in memory. `totalTexts` receives how many texts the
// text groups ask for. False with the error set when the bytes are short or break a limit.
bool ParseInterfaceRecords(const uint8_t* data, size_t size, InterfaceTables& tables,
                           int32_t& totalTexts, InterfaceLoadError& error);
// Cuts the texts file into the groups' texts (line by line, the first nine characters skipped,
// at most 70 kept) and fills the pool. False (6007, 6) when the file ends too early.
bool ApplyInterfaceTexts(const std::string& textFile, InterfaceTables& tables,
                         InterfaceLoadError& error);
// Points instances, buttons, labels and screens at their definitions and texts.
void ResolveInterfaceReferences(InterfaceTables& tables);
// Both files from disk: `fileName` relative to the working folder, the texts in the language
// folder. On failure the tables are empty.
bool LoadInterfaceFile(const std::string& fileName, const std::string& languageFolder,
                       InterfaceTables& tables, InterfaceLoadError& error);

// The text (group, index), or null when the group or the slot does not exist.
const char* InterfaceText(const InterfaceTables& tables, int32_t group, int32_t index);
