// Shared set-up of the game and screen tests: the screens run through a scripted driver (a
// clock that advances per frame, input frames from the test, the lines of text each frame
// drew, the web addresses asked for) on a small software screen, in a temporary folder that
// takes the data files the screens write.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "puzzle/draw/quad_draw.h"
#include "puzzle/draw/textures.h"
#include "puzzle/draw/widgets.h"
#include "puzzle/game/game_loop.h"
#include "puzzle/game/menus.h"
#include "puzzle/io/data_files.h"
#include "puzzle/io/hwconfig.h"
#include "puzzle/io/input.h"
#include "puzzle/sim/sim_state.h"
#include "puzzle/sim/sound.h"

// One frame of input: keys held, the mouse in the 640 by 480 space and its left button, and
// the milliseconds the clock moves before the frame.
struct ScriptFrame {
    std::vector<int> keys;
    int mouseX = 630;
    int mouseY = 470;
    bool left = false;
    uint32_t advance = 20;
};

struct DrawnLine {
    std::string text;
    int x;
    int y;
};

// The scripted machine. next() gives each frame's input; an empty answer asks the program to
// quit, which ends every screen loop.
struct Script {
    std::function<std::optional<ScriptFrame>()> next;
    uint32_t now = 100000;
    int frames = 0;                    // frames ended
    std::vector<DrawnLine> lines;      // drawn in the frame being built
    std::vector<DrawnLine> lastLines;  // drawn in the last frame ended
    std::vector<std::string> addresses;

    static Script& Current() {
        static Script script;
        return script;
    }

    bool Shown(const std::string& text) const {
        return std::any_of(lastLines.begin(), lastLines.end(),
                           [&](const DrawnLine& l) { return l.text == text; });
    }
    const DrawnLine* Find(const std::string& text) const {
        for (const DrawnLine& l : lastLines)
            if (l.text == text) return &l;
        return nullptr;
    }
};

inline void ApplyFrame(const ScriptFrame& frame) {
    uint8_t state[KeyCount] = {};
    for (int key : frame.keys)
        if (key >= 0 && key < KeyCount) state[key] = 1;
    ApplyKeyboardState(Input(), state, KeyCount);
    ApplyMouseState(Input(), frame.mouseX, frame.mouseY,
                    frame.left ? SDL_BUTTON(SDL_BUTTON_LEFT) : 0, 640, 480);
}

// Frames from a list, then quit.
inline std::function<std::optional<ScriptFrame>()> Frames(std::vector<ScriptFrame> frames) {
    auto index = std::make_shared<size_t>(0);
    return [frames = std::move(frames), index]() -> std::optional<ScriptFrame> {
        if (*index >= frames.size()) return std::nullopt;
        return frames[(*index)++];
    };
}

// A key pressed for one frame, then let go for one.
inline std::vector<ScriptFrame> Tap(int key, uint32_t advance = 20) {
    return {ScriptFrame{{key}, 630, 470, false, advance},
            ScriptFrame{{}, 630, 470, false, advance}};
}
// A left click at a point: down for a frame, up for a frame.
inline std::vector<ScriptFrame> Click(int x, int y) {
    return {ScriptFrame{{}, x, y, true, 20}, ScriptFrame{{}, x, y, false, 20}};
}
inline std::vector<ScriptFrame> Idle(int count, uint32_t advance = 20) {
    return std::vector<ScriptFrame>(size_t(count), ScriptFrame{{}, 630, 470, false, advance});
}
inline std::vector<ScriptFrame> Then(std::vector<ScriptFrame> a,
                                     const std::vector<ScriptFrame>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline void UseScriptedDriver() {
    Script& s = Script::Current();
    s = Script{};
    ScreenDriver& d = Driver();
    d.ticks = [] { return Script::Current().now; };
    d.readInput = [](bool) {
        Script& script = Script::Current();
        std::optional<ScriptFrame> frame = script.next ? script.next() : std::nullopt;
        if (!frame) {
            Video().quit = 1;
            frame = ScriptFrame{};
            frame->advance = 0;
        }
        script.now += frame->advance;
        ApplyFrame(*frame);
    };
    d.endFrame = [] {
        Script& script = Script::Current();
        script.lastLines = std::move(script.lines);
        script.lines.clear();
        ++script.frames;
    };
    d.openAddress = [](const char* address) { Script::Current().addresses.push_back(address); };
    d.textObserver = [](const char* line, int x, int y) {
        Script::Current().lines.push_back({line, x, y});
    };
}

// A small software screen (cheap to draw), fresh program state, the scripted driver, and a
// temporary working folder; everything is put back at the end.
class GameScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/puzzle_game_XXXXXX";
        const char* made = ::mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        folder_ = made;
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_);

        DisplayState& d = Video();
        d = DisplayState{};
        d.openGL = 0;
        d.screenWidth = 160;
        d.screenHeight = 120;
        ResetSim();
        ResetMixer();
        SetUpPhysics();
        SetStandardWell();
        ClearTextures();
        AllocateFrameBuffers();
        Widgets() = WidgetModule{};
        ResetWidgets();
        Input() = InputState{};
        InitKeyNames();
        Files() = PuzzleFiles{};
        GameLoop() = GameLoopState{};
        TitleScreen().noGravity = 0;
        UseScriptedDriver();
    }
    void TearDown() override {
        UseRealScreenDriver();
        Video() = DisplayState{};
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(folder_);
    }

    std::filesystem::path folder_;
    std::filesystem::path previous_;
};
