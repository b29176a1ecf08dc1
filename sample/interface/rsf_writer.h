// Writes interface files ("Vor4Int.rsf") and their texts ("RSFStrings.txt") from a description
// of control definitions, windows, screens and text groups. The sample builder and the tests use
// it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace rsf {

// A control definition: the common fields and the kind's fields by their record offsets.
struct Definition {
    int32_t id = 0;
    int32_t kind = 0;
    int32_t subKind = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<std::pair<int, int32_t>> words;  // offset, value
    std::vector<std::pair<int, uint8_t>> bytes;  // offset, value
    Definition& Word(int offset, int32_t value) {
        words.emplace_back(offset, value);
        return *this;
    }
    Definition& Byte(int offset, uint8_t value) {
        bytes.emplace_back(offset, value);
        return *this;
    }
};

struct Placement {
    int32_t controlId = 0;
    int32_t instance = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t depth = 0;
    int32_t tooltipGroup = 0;
    int32_t tooltipIndex = 0;
};

struct Window {
    int32_t x = 0;
    int32_t y = 0;
    uint8_t moveEvents = 0;
    uint8_t timerEvents = 0;
    uint8_t keyEvents = 0;
    std::vector<Placement> controls;
};

struct Screen {
    int32_t backgroundKind = 3;
    int32_t pictures[4] = {0, 0, 0, 0};
    int32_t colours[3] = {0, 0, 0};
    uint8_t moveEvents = 0;
    uint8_t timerEvents = 0;
    uint8_t keyEvents = 0;
    int32_t definitionId = 0;
};

struct File {
    std::vector<Definition> definitions;
    std::vector<Window> windows;  // window id = position
    std::vector<Screen> screens;  // screen number = position
    std::vector<std::vector<std::string>> textGroups;
};

// A colour word: red, green, blue and a spare byte.
inline int32_t Rgb(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<int32_t>(r | (g << 8) | (b << 16));
}
inline constexpr int32_t NoColour = 255 | (0 << 8) | (255 << 16);

// Definitions by kind.
Definition Button(int32_t id, int32_t style, int32_t width, int32_t height, int32_t picture = 0,
                  int32_t captionGroup = -1, int32_t captionIndex = 0, int8_t hotKey = 0,
                  int32_t columnOrGroup = 0, int32_t font = 1);
Definition TextEntry(int32_t id, int32_t style, int32_t width, int32_t height, int32_t maxLength,
                     int32_t font = 1, bool numeric = false, int32_t minimum = 0,
                     int32_t maximum = 0, int32_t spinId = 0, bool readOnly = false,
                     int32_t background = Rgb(0, 0, 0));
Definition ScrollBar(int32_t id, int32_t style, int32_t width, int32_t height, int32_t minimum,
                     int32_t maximum, int32_t step, bool keys = false, int32_t picture = 0);
Definition List(int32_t id, int32_t style, int32_t width, int32_t height, int32_t rowHeight,
                int32_t scrollBarId = 0, int32_t font = 1);
Definition Label(int32_t id, int32_t width, int32_t height, int32_t group = -1, int32_t index = 0,
                 int32_t font = 1);
Definition Gauge(int32_t id, int32_t width, int32_t height, int32_t picture, int32_t gaugeStyle,
                 int32_t font = 1);
Definition Shape(int32_t id, int32_t style, int32_t width, int32_t height, int32_t first,
                 int32_t second = 0, int32_t third = 0);
Definition Picture(int32_t id, int32_t style, int32_t width, int32_t height, int32_t picture = 0);

// Adds a control definition unless one with its id is already there: several screens of the
// sample share controls, and the first screen to define one keeps it.
void DefineOnce(File& file, const Definition& definition);
// Fills the texts of a group that are still empty, leaving those another screen set.
void FillEmptyTexts(File& file, size_t group, const std::vector<std::string>& texts);

std::vector<uint8_t> WriteInterfaceFile(const File& file);
// One line per text, group after group: a nine-character prefix, then the text.
std::string WriteInterfaceTexts(const File& file);

}  // namespace rsf
