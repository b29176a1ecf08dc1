// Program start: the hardware configuration "hwconfig.cfg", the command line, and the
// program-wide display state that the other parts of the puzzle read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

struct SDL_Surface;
struct _SDL_Joystick;

inline constexpr const char* HwConfigFileName = "hwconfig.cfg";
inline constexpr uint32_t HwConfigVersion = 1;
inline constexpr size_t HwConfigSize = 32;

inline constexpr int TextureSlotCount = 512;

// Accepted ranges; a value outside its range takes its default.
inline constexpr int32_t MinScreenWidth = 160;
inline constexpr int32_t MaxScreenWidth = 8192;
inline constexpr int32_t MinScreenHeight = 120;
inline constexpr int32_t MaxScreenHeight = 8192;

struct HwConfig {
    int32_t screenWidth = 640;
    int32_t screenHeight = 480;
    int32_t bitsPerPixel = 16;  // 15, 16, 24 or 32
    int32_t fullScreen = 0;     // 0 or 1
    int32_t openGL = 1;         // 0 selects the software renderer
    int32_t soundEnabled = 1;   // 0 or 1
    int32_t joystickEnabled = 1;
};

// Parses the bytes of a configuration file over the defaults: a file of another version gives
// the defaults; a short file sets only the whole fields it holds; each value is range-checked.
// *problem describes the first thing rejected, when given.
HwConfig ParseHwConfig(std::span<const uint8_t> bytes, std::string* problem = nullptr);

// Fills the seven configuration fields from "hwconfig.cfg", defaults first.
HwConfig ReadHwConfig(const std::string& path = HwConfigFileName, std::string* problem = nullptr);

// True when the first argument after the program name is exactly "nogl".
bool SoftwareRendererRequested(int argc, char** argv);

// Program-wide display state, set at start and read by the rest of the program.
struct DisplayState {
    int screenWidth = 640;
    int screenHeight = 480;
    int bitsPerPixel = 16;
    int fullScreen = 0;
    int openGL = 1;  // 0: software renderer
    int soundEnabled = 0;
    int joystickEnabled = 0;
    int quit = 0;
    int focus = 1;
    SDL_Surface* screenSurface = nullptr;  // the software renderer's surface
    _SDL_Joystick* joystick = nullptr;     // joystick 0 while open
    // One OpenGL texture name per texture slot, generated at start.
    std::array<uint32_t, TextureSlotCount> textureNames{};
};

// Named apart from the X library's Display type, which the drawing code may meet.
DisplayState& Video();

// Copies the configuration into the display state (quit 0, focus 1).
void ApplyHwConfig(const HwConfig& config, DisplayState& display);

// Sets the video mode of the display state: at start with the start-up flags, after a focus
// regain with the plain ones. With OpenGL it also sets the colour and buffer attributes.
// False when no mode could be set; no surface is then stored.
bool SetDisplayVideoMode(bool atStart);

// Operations of the picture and screen code, which start-up and input call.
void LoadFont();
void LoadBackground(int firstSlot, const char* fileName);
void UploadTexture(int slot);
bool TextureSlotInUse(int slot);
void RunMainMenu();

// The whole program: reads the configuration, starts SDL, runs the main menu, shuts down.
int GameMain(int argc, char** argv);
