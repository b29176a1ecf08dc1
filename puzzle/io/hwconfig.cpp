/*
 * Decodes the configuration bytes through a table of field rules, copies the result into the
 * single DisplayState behind Video(), and sets the SDL video mode from that state. A bad value
 * costs just its own field, since the loop puts back that field's default and goes on.
 * SetDisplayVideoMode takes no configuration, so ApplyHwConfig must have filled Video() first, or
 * the mode comes from the struct's own defaults.
 */
#include "puzzle/io/hwconfig.h"

#include <SDL.h>

#include <cstring>
#include <vector>

#include "puzzle/io/data_files.h"

namespace {

// The first message wins: a string that is not empty on entry is left as it is, so callers pass an
// empty one.
void Reject(std::string* problem, const std::string& text) {
    if (problem != nullptr && problem->empty()) *problem = text;
}

// The member pointer lets one loop both store a value and fetch the default of the same field.
struct FieldRule {
    const char* name;
    int32_t HwConfig::*field;
    bool (*valid)(int32_t);
    bool flag;  // "0 or not 0", kept as 0 or 1
};

bool ValidWidth(int32_t v) {
    return v >= MinScreenWidth && v <= MaxScreenWidth;
}
bool ValidHeight(int32_t v) {
    return v >= MinScreenHeight && v <= MaxScreenHeight;
}
bool ValidDepth(int32_t v) {
    return v == 15 || v == 16 || v == 24 || v == 32;
}
bool AnyValue(int32_t) {
    return true;
}

// The seven fields in file order.
constexpr FieldRule Fields[] = {
    {"screen width", &HwConfig::screenWidth, ValidWidth, false},
    {"screen height", &HwConfig::screenHeight, ValidHeight, false},
    {"bits per pixel", &HwConfig::bitsPerPixel, ValidDepth, false},
    {"full screen", &HwConfig::fullScreen, AnyValue, true},
    {"OpenGL renderer", &HwConfig::openGL, AnyValue, true},
    {"sound enabled", &HwConfig::soundEnabled, AnyValue, true},
    {"joystick enabled", &HwConfig::joystickEnabled, AnyValue, true},
};
// Version word plus seven fields: 4 + 4 * 7 = 32. A new row without a new HwConfigSize stops the
// build.
static_assert(HwConfigSize == 4 + 4 * std::size(Fields));

}  // namespace

HwConfig ParseHwConfig(std::span<const uint8_t> bytes, std::string* problem) {
    HwConfig config;
    ByteReader reader(bytes, HwConfigFileName);
    uint32_t version = 0;
    if (!reader.U32(version, "version")) {
        Reject(problem, reader.Error());
        return config;
    }
    if (version != HwConfigVersion) {
        Reject(problem, std::string(HwConfigFileName) + ": version " + std::to_string(version) +
                            " at offset 0");
        return config;
    }
    const HwConfig defaults;
    for (const FieldRule& rule : Fields) {
        // A short file sets the whole fields it holds; a cut-off field is not taken.
        if (reader.Remaining() < 4) {
            // A 14-byte file gives version, width and height, then reports bits per pixel as cut
            // off at offset 12. A 12-byte file ends between fields and reports nothing.
            if (reader.Remaining() > 0)
                Reject(problem, std::string(HwConfigFileName) + ": field \"" + rule.name +
                                    "\" at offset " + std::to_string(reader.Offset()) +
                                    " is cut off");
            break;
        }
        size_t offset = reader.Offset();
        int32_t value = 0;
        // The result can be ignored because at least 4 bytes are known to remain.
        reader.I32(value, rule.name);
        if (!rule.valid(value)) {
            Reject(problem, std::string(HwConfigFileName) + ": field \"" + rule.name +
                                "\" at offset " + std::to_string(offset) + " has the value " +
                                std::to_string(value));
            // A width of 100 becomes 640 here, while a valid height beside it is kept.
            value = defaults.*rule.field;
        }
        if (rule.flag) value = value != 0 ? 1 : 0;
        config.*rule.field = value;
    }
    return config;
}

HwConfig ReadHwConfig(const std::string& path, std::string* problem) {
    std::vector<uint8_t> bytes;
    // Bytes past the first 32 are not read. A file that cannot be read gives the defaults and
    // leaves *problem untouched.
    if (!ReadFileBytes(path, HwConfigSize, bytes)) return HwConfig{};
    return ParseHwConfig(bytes, problem);
}

bool SoftwareRendererRequested(int argc, char** argv) {
    return argc >= 2 && argv[1] != nullptr && std::strcmp(argv[1], "nogl") == 0;
}

DisplayState& Video() {
    static DisplayState display;
    return display;
}

// The surface, joystick and texture names are left alone.
void ApplyHwConfig(const HwConfig& config, DisplayState& display) {
    display.screenWidth = config.screenWidth;
    display.screenHeight = config.screenHeight;
    display.bitsPerPixel = config.bitsPerPixel;
    display.fullScreen = config.fullScreen;
    display.openGL = config.openGL;
    display.soundEnabled = config.soundEnabled;
    display.joystickEnabled = config.joystickEnabled;
    display.quit = 0;
    display.focus = 1;
}

bool SetDisplayVideoMode(bool atStart) {
    DisplayState& d = Video();
    Uint32 flags = 0;
    if (d.openGL) {
        // SDL applies these attributes when it creates the context, so they must come before
        // SDL_SetVideoMode.
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 6);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        flags = SDL_OPENGL | (d.fullScreen ? SDL_FULLSCREEN : 0);
    } else if (d.fullScreen) {
        flags = atStart ? (SDL_HWSURFACE | SDL_DOUBLEBUF | SDL_FULLSCREEN) : SDL_FULLSCREEN;
    }
    SDL_Surface* surface = SDL_SetVideoMode(d.screenWidth, d.screenHeight, d.bitsPerPixel, flags);
    // The old surface is gone once SDL tried a new mode: never keep a stale pointer.
    d.screenSurface = d.openGL ? nullptr : surface;
    return surface != nullptr;
}
