// A recording stand-in for the display and a small interface file for the interface tests.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "interface/interface_system.h"
#include "sample/interface/rsf_writer.h"

// CreateLayer fills this struct by position, so the order of the fields must stay the order of its
// initialiser: x, y, width, height, depth, transparent, visible, recipe.
struct FakeLayer {
    int32_t x = 0, y = 0, width = 0, height = 0, depth = 0;
    bool transparent = false, visible = false;
    LayerRecipe recipe;
};

// Nothing is painted. The public fields work in both directions: a test sets the display size,
// pointer, picture size and suspension, then reads back the layers, the recorded calls and the
// drawing as text. Effects, glides and timers take no time here.
class FakeGraphics final : public InterfaceGraphics {
public:
    std::map<int32_t, FakeLayer> layers;
    // Counts up and is not wound back when a layer goes, so a number kept from a destroyed layer
    // finds nothing in the map instead of a newer layer.
    int32_t nextLayer = 0;
    int32_t layerLimit = 399;
    std::vector<int32_t> invalidated;
    // The depth of the display lock, and how many layers were invalidated without it: the render
    // thread draws the controls from their state under that lock.
    int lockDepth = 0;
    int invalidatedUnlocked = 0;
    int32_t screenInvalidations = 0;
    int32_t cursor = 0;
    bool suspended = false;
    int32_t width = 800, height = 600;
    int32_t pointerX = 0, pointerY = 0;
    uint32_t now = 1000;
    std::vector<std::string> drawn;  // "picture p sx sy w h x y", "text ..."
    std::vector<std::string>
        calls;  // "show layer effect time", "hide ...", "glide ...", "depth ..."

    bool HasDisplay() const override { return true; }
    int32_t ScreenWidth() const override { return width; }
    int32_t ScreenHeight() const override { return height; }
    bool IsSuspended() const override { return suspended; }
    int32_t CreateLayer(int32_t x, int32_t y, int32_t w, int32_t h, bool transparent, int32_t depth,
                        bool visible, const LayerRecipe& recipe) override {
        // The limit counts living layers, so destroying one makes room again. A refusal returns -1
        // and uses up no number.
        if (static_cast<int32_t>(layers.size()) >= layerLimit) return -1;
        layers[nextLayer] = FakeLayer{x, y, w, h, depth, transparent, visible, recipe};
        return nextLayer++;
    }
    void DestroyLayer(int32_t layer) override { layers.erase(layer); }
    void ShowLayer(int32_t layer, int32_t effect, int32_t time) override {
        // The call is recorded before the lookup, so it shows in the list even when the layer does
        // not exist.
        calls.push_back("show " + Join({layer, effect, time}));
        if (auto it = layers.find(layer); it != layers.end()) it->second.visible = true;
    }
    void HideLayer(int32_t layer, int32_t effect, int32_t time, bool release) override {
        calls.push_back("hide " + Join({layer, effect, time, release ? 1 : 0}));
        if (auto it = layers.find(layer); it != layers.end()) {
            it->second.visible = false;
            // A released layer goes at once, whatever the effect's time, so a test can count the
            // layers straight after the call.
            if (release) layers.erase(it);
        }
    }
    void MoveLayer(int32_t layer, int32_t x, int32_t y) override {
        if (auto it = layers.find(layer); it != layers.end()) {
            it->second.x = x;
            it->second.y = y;
        }
    }
    void GlideLayer(int32_t layer, int32_t x, int32_t y, int32_t time, bool release) override {
        calls.push_back("glide " + Join({layer, x, y, time, release ? 1 : 0}));
        // The layer jumps to its target at once; the time is only kept in the recorded text.
        MoveLayer(layer, x, y);
        if (release) layers.erase(layer);
    }
    void SetLayerDepth(int32_t layer, int32_t depth) override {
        calls.push_back("depth " + Join({layer, depth}));
        if (auto it = layers.find(layer); it != layers.end()) it->second.depth = depth;
    }
    void SetLayerSource(int32_t layer, int32_t sx, int32_t sy) override {
        if (auto it = layers.find(layer); it != layers.end()) {
            it->second.recipe.sourceX = sx;
            it->second.recipe.sourceY = sy;
        }
    }
    void SetLayerPictureSize(int32_t layer, int32_t w, int32_t h) override {
        if (auto it = layers.find(layer); it != layers.end()) {
            it->second.recipe.width = w;
            it->second.recipe.height = h;
        }
    }
    void InvalidateLayer(int32_t layer) override {
        // Negative numbers are dropped, since a control of a closed window has layer -1; such a
        // control must leave no mark in the list.
        if (layer >= 0) invalidated.push_back(layer);
        if (layer >= 0 && lockDepth == 0) ++invalidatedUnlocked;
    }
    void InvalidateScreen() override { ++screenInvalidations; }
    // A counter rather than a flag, so nested locks work; it is back at 0 only when each take has
    // had its release.
    void LockDisplay(bool take) override { lockDepth += take ? 1 : -1; }
    void SetMouseCursor(int32_t c) override { cursor = c; }
    void SetClipRect(int32_t, int32_t, int32_t, int32_t) override {}
    void FillRect(int32_t x, int32_t y, int32_t w, int32_t h, Colour) override {
        drawn.push_back("fill " + Join({x, y, w, h}));
    }
    void DrawRectOutline(int32_t x, int32_t y, int32_t w, int32_t h, Colour) override {
        drawn.push_back("outline " + Join({x, y, w, h}));
    }
    // Bevels, gradients and animated pictures leave no record, so a test can not check them
    // through the drawn list.
    void DrawBevel(int32_t, int32_t, int32_t, int32_t, Colour, Colour) override {}
    void FillGradient3(int32_t, int32_t, int32_t, int32_t, Colour, Colour, Colour) override {}
    void BlendRect(int32_t x, int32_t y, int32_t w, int32_t h, Colour, int32_t level) override {
        drawn.push_back("blend " + Join({x, y, w, h, level}));
    }
    void DrawPicture(int32_t p, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t x,
                     int32_t y) override {
        drawn.push_back("picture " + Join({p, sx, sy, w, h, x, y}));
    }
    void DrawAnimatedPicture(int32_t, int32_t, int32_t) override {}
    bool GetPictureSize(int32_t, int32_t& w, int32_t& h) override {
        // Each picture has the same size here. A test that depends on frames or fill heights sets
        // the two fields first; with the default height of 160, eight frames are 20 high each.
        w = pictureWidth;
        h = pictureHeight;
        return true;
    }
    void DrawText(int32_t font, int32_t x, int32_t y, const char* text, int32_t align) override {
        drawn.push_back("text " + Join({font, x, y, align}) + " " + text);
    }
    int32_t TextWidth(int32_t, const char* text) override {
        // Each byte counts 8 wide and a null text counts as empty, so expected widths can be
        // worked out by hand: 39 characters give 312.
        return 8 * static_cast<int32_t>(std::string(text ? text : "").size());
    }
    int32_t TextLineHeight(int32_t, const char*) override { return 10; }
    uint32_t NowMs() override { return now; }
    void PointerPosition(int32_t& x, int32_t& y) override {
        x = pointerX;
        y = pointerY;
    }
    void DesktopToDisplay(int32_t x, int32_t y, int32_t& ox, int32_t& oy) override {
        ox = x;
        oy = y;
    }
    // No timer runs: the id only comes back as if it had started. Tests send the timer message
    // themselves.
    uint32_t StartTimer(uint32_t id, uint32_t) override { return id; }
    void StopTimer(uint32_t) override {}
    void PostCloseRequest() override {}
    int64_t DefaultWindowProc(uint32_t, uint32_t, uint64_t, int64_t) override { return 0; }

    int32_t pictureWidth = 20, pictureHeight = 160;

    static std::string Join(std::initializer_list<int32_t> values) {
        std::string s;
        // The separator is left out only while the string is still empty, so {1, 2, 3} gives "1 2
        // 3" with no space at either end.
        for (int32_t v : values) s += (s.empty() ? "" : " ") + std::to_string(v);
        return s;
    }
};

// One delivered event, with who got it: -1 the screen, else the window id.
struct HeardEvent {
    int32_t to;
    InterfaceEvent e;
};

// Builds interface tables from a description in memory.
inline bool BuildTables(const rsf::File& file, InterfaceTables& tables, InterfaceLoadError& error) {
    // The description is written out as file bytes and parsed again, so the tests use tables that
    // went through the real loader. The texts come from a second piece of data, which is read only
    // when the records announce at least one text.
    const std::vector<uint8_t> bytes = rsf::WriteInterfaceFile(file);
    int32_t total = 0;
    if (!ParseInterfaceRecords(bytes.data(), bytes.size(), tables, total, error)) return false;
    return total == 0 || ApplyInterfaceTexts(rsf::WriteInterfaceTexts(file), tables, error);
}
