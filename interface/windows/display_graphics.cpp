// The interface's graphics seam over the program's Display and window system.
#include <algorithm>

#include "frame/system/program_instance.h"
#include "graphics/display/display.h"
#include "graphics/text/outline_font.h"
#include "interface/windows/interface_graphics.h"
#include "platform/clock/clock.h"

namespace {

// May be null; the callers below test it before use.
tess::window::WindowSystem* Windows() {
    return GetProgramWindows();
}

// Packs a recipe into the display's parameter slots. Slot 0 holds the kind and decides what the
// others mean, so the same slot is a colour part for one kind and a source position for another.
// Slots that a kind does not use stay zero.
Display::LayerParams ParamsOf(const LayerRecipe& r) {
    Display::LayerParams p{};
    p[0] = r.kind;
    switch (r.kind) {
        case LayerRecipe::Fill:
            p[1] = r.colours[0].r;
            p[2] = r.colours[0].g;
            p[3] = r.colours[0].b;
            break;
        case LayerRecipe::Picture:
            p[1] = r.picture;
            p[2] = r.sourceX;
            p[3] = r.sourceY;
            p[4] = r.width;
            p[5] = r.height;
            break;
        case LayerRecipe::AnimatedPicture:
            p[1] = r.picture;
            break;
        case LayerRecipe::Routine:
            // The function's address travels as an integer, so a slot must be wide enough to hold
            // a pointer.
            p[1] = reinterpret_cast<intptr_t>(r.routine);
            p[2] = r.argument;
            break;
        case LayerRecipe::Gradient:
            p[1] = 0;  // three colours
            // Each colour takes three slots starting at 2 + 3 * c: the second colour (c = 1) fills
            // slots 5, 6 and 7, and the third ends at slot 10.
            for (int c = 0; c < 3; ++c) {
                p[2 + 3 * c] = r.colours[c].r;
                p[3 + 3 * c] = r.colours[c].g;
                p[4 + 3 * c] = r.colours[c].b;
            }
            break;
        default:
            break;
    }
    return p;
}

// The picture the drawing calls go to, set around a layer routine on the thread that runs it.
thread_local int32_t drawTarget = 0;

// Passes the interface's calls on to the display and the window system. The object has no fields;
// methods that need the display fetch it anew on each call, so they do nothing or return a neutral
// value while there is none. The drawing methods add the calling thread's draw target.
class ProgramGraphics final : public InterfaceGraphics {
public:
    // Affects later drawing calls of the calling thread only, and stays in force until set again;
    // 0 is the screen.
    void SetDrawTarget(int32_t target) override { drawTarget = target; }
    bool HasDisplay() const override { return GetDisplay() != nullptr; }
    int32_t ScreenWidth() const override {
        const Display* d = GetDisplay();
        return d ? d->GetScreenWidth() : 0;
    }
    int32_t ScreenHeight() const override {
        const Display* d = GetDisplay();
        return d ? d->GetScreenHeight() : 0;
    }
    // Without a display the answer is false, so this alone does not tell that drawing is possible;
    // HasDisplay answers that.
    bool IsSuspended() const override {
        const Display* d = GetDisplay();
        return d && d->IsSuspended();
    }
    int32_t CreateLayer(int32_t x, int32_t y, int32_t width, int32_t height, bool transparent,
                        int32_t depth, bool visible, const LayerRecipe& recipe) override {
        Display* d = GetDisplay();
        // The layer methods below ignore negative numbers, so a caller may keep this -1 and pass
        // it on without a test.
        if (!d) return -1;
        return d->CreateLayer(x, y, width, height, transparent ? 1 : 0, depth, visible ? 1 : 0,
                              ParamsOf(recipe), 0, 0, 0, 0);
    }
    void DestroyLayer(int32_t layer) override {
        if (Display* d = GetDisplay(); d && layer >= 0) d->DestroyLayer(layer);
    }
    void ShowLayer(int32_t layer, int32_t effect, int32_t timeMs) override {
        if (Display* d = GetDisplay(); d && layer >= 0) d->ShowLayer(layer, effect, timeMs);
    }
    void HideLayer(int32_t layer, int32_t effect, int32_t timeMs, bool release) override {
        if (Display* d = GetDisplay(); d && layer >= 0)
            d->HideLayer(layer, effect, timeMs, release ? 1 : 0);
    }
    void MoveLayer(int32_t layer, int32_t x, int32_t y) override {
        if (Display* d = GetDisplay(); d && layer >= 0) d->MoveLayer(layer, x, y);
    }
    void GlideLayer(int32_t layer, int32_t x, int32_t y, int32_t timeMs, bool release) override {
        if (Display* d = GetDisplay(); d && layer >= 0)
            d->GlideLayer(layer, x, y, timeMs, release ? 1 : 0);
    }
    void SetLayerDepth(int32_t layer, int32_t depth) override {
        if (Display* d = GetDisplay(); d && layer >= 0) d->SetLayerDepth(layer, depth);
    }
    // Reads the layer's parameters, changes two slots and writes all of them back, so the kind,
    // picture and size survive. Slots 2 and 3 are the source position only in a Picture recipe; in
    // a Fill they are green and blue, so call this for picture layers only.
    void SetLayerSource(int32_t layer, int32_t sourceX, int32_t sourceY) override {
        Display* d = GetDisplay();
        Display::LayerParams p{};
        if (!d || layer < 0 || !d->GetLayerParams(layer, p)) return;
        p[2] = sourceX;
        p[3] = sourceY;
        d->SetLayerParams(layer, p);
    }
    // The same read, change and write back for slots 4 and 5, which hold the width and height in a
    // Picture recipe only. The size given to CreateLayer is not passed again here.
    void SetLayerPictureSize(int32_t layer, int32_t width, int32_t height) override {
        Display* d = GetDisplay();
        Display::LayerParams p{};
        if (!d || layer < 0 || !d->GetLayerParams(layer, p)) return;
        p[4] = width;
        p[5] = height;
        d->SetLayerParams(layer, p);
    }
    void InvalidateLayer(int32_t layer) override {
        if (Display* d = GetDisplay(); d && layer >= 0) d->InvalidateLayer(layer);
    }
    void InvalidateScreen() override {
        if (Display* d = GetDisplay()) d->InvalidateScreen();
    }
    void LockDisplay(bool take) override {
        if (Display* d = GetDisplay()) d->LockDisplay(take ? 1 : 0);
    }
    void SetMouseCursor(int32_t cursor) override {
        if (Display* d = GetDisplay()) d->SetMouseCursor(cursor);
    }

    void SetClipRect(int32_t x, int32_t y, int32_t width, int32_t height) override {
        if (Display* d = GetDisplay()) d->SetClipRect(x, y, width, height);
    }
    void FillRect(int32_t x, int32_t y, int32_t width, int32_t height, Colour c) override {
        if (Display* d = GetDisplay())
            d->FillRectRGB(drawTarget, x, y, width, height, c.r, c.g, c.b);
    }
    void DrawRectOutline(int32_t x, int32_t y, int32_t width, int32_t height, Colour c) override {
        if (Display* d = GetDisplay())
            d->DrawRectOutlineRGB(drawTarget, x, y, width, height, c.r, c.g, c.b);
    }
    void DrawBevel(int32_t x, int32_t y, int32_t width, int32_t height, Colour a,
                   Colour b) override {
        if (Display* d = GetDisplay())
            d->DrawBevelRect(drawTarget, x, y, width, height, a.r, a.g, a.b, b.r, b.g, b.b);
    }
    void FillGradient3(int32_t x, int32_t y, int32_t width, int32_t height, Colour a, Colour b,
                       Colour c) override {
        if (Display* d = GetDisplay())
            d->FillRectGradient3(drawTarget, x, y, width, height, a.r, a.g, a.b, b.r, b.g, b.b, c.r,
                                 c.g, c.b);
    }
    void BlendRect(int32_t x, int32_t y, int32_t width, int32_t height, Colour c,
                   int32_t level) override {
        if (Display* d = GetDisplay())
            d->FillRectTranslucent(drawTarget, x, y, width, height, c.r, c.g, c.b, level);
    }
    void DrawPicture(int32_t picture, int32_t sourceX, int32_t sourceY, int32_t width,
                     int32_t height, int32_t x, int32_t y) override {
        // The display takes the source rectangle first, then the target picture, then the position
        // on it.
        if (Display* d = GetDisplay())
            d->DrawPicture(picture, sourceX, sourceY, width, height, drawTarget, x, y);
    }
    void DrawAnimatedPicture(int32_t picture, int32_t x, int32_t y) override {
        if (Display* d = GetDisplay()) d->DrawAnimatedPicture(picture, drawTarget, x, y, 0, -1, -1);
    }
    bool GetPictureSize(int32_t picture, int32_t& width, int32_t& height) override {
        // Cleared first, so without a display the caller gets 0 by 0 along with the false result.
        width = height = 0;
        Display* d = GetDisplay();
        return d && d->GetPictureSize(picture, &width, &height);
    }
    void DrawText(int32_t font, int32_t x, int32_t y, const char* text,
                  int32_t alignment) override {
        // The outline fonts draw only on the screen: on a transition's spare picture their text
        // would land at the spare's coordinates on the screen, so it is left out while the
        // control fades or shrinks.
        if (drawTarget != 0 && font >= 1 && font <= GetFontManager().FontCount()) return;
        if (Display* d = GetDisplay(); d && text)
            d->DrawTextAligned(font, drawTarget, x, y, text, alignment, 0);
    }
    int32_t TextWidth(int32_t font, const char* text) override {
        Display* d = GetDisplay();
        // A negative width from the display becomes 0, so callers can add widths up without
        // testing them; null text also measures 0.
        return d && text ? std::max(0, d->GetTextWidth(font, text)) : 0;
    }
    bool TextInkRows(int32_t font, const char* text, int32_t& top, int32_t& bottom) override {
        FontManager& fonts = GetFontManager();
        // Font numbers here start at 1 but the font manager counts from 0, so font 1 asks for
        // index 0. For a number outside the range the call is skipped and top and bottom keep
        // their old values, so the result must be tested before they are used.
        return font >= 1 && font <= fonts.FontCount() &&
               fonts.TextInkRows(font - 1, text, top, bottom);
    }
    int32_t TextLineHeight(int32_t font, const char* text) override {
        Display* d = GetDisplay();
        // Null text, a missing display and a negative height all give 0, as for the width.
        return d && text ? std::max(0, d->GetTextLineHeight(font, text)) : 0;
    }

    uint32_t NowMs() override { return tess::clock::CurrentClock().NowMs(); }
    void PointerPosition(int32_t& x, int32_t& y) override {
        // Without a display the pointer is reported at 0, 0.
        x = y = 0;
        if (const Display* d = GetDisplay()) d->GetMousePosition(x, y);
    }
    void DesktopToDisplay(int32_t x, int32_t y, int32_t& outX, int32_t& outY) override {
        // Copied first, so without a display the desktop position comes back unchanged.
        outX = x;
        outY = y;
        if (const Display* d = GetDisplay()) d->DesktopToScreen(x, y, outX, outY);
    }
    // The timer belongs to the display's main window, so it cannot start before that window
    // exists; 0 then tells the caller that no timer runs.
    uint32_t StartTimer(uint32_t id, uint32_t periodMs) override {
        tess::window::WindowSystem* windows = Windows();
        const Display* d = GetDisplay();
        if (!windows || !d || d->GetMainWindow() == 0) return 0;
        return windows->SetTimer(d->GetMainWindow(), id, periodMs);
    }
    // Takes the id that was given to StartTimer, since the timer is found by main window and id
    // together.
    void StopTimer(uint32_t id) override {
        tess::window::WindowSystem* windows = Windows();
        const Display* d = GetDisplay();
        if (windows && d && d->GetMainWindow() != 0) windows->KillTimer(d->GetMainWindow(), id);
    }
    // The message is posted, not sent: the call returns at once and the window procedure meets the
    // close request later, when the message loop reaches it.
    void PostCloseRequest() override {
        tess::window::WindowSystem* windows = Windows();
        const Display* d = GetDisplay();
        if (windows && d && d->GetMainWindow() != 0)
            windows->PostMessage(d->GetMainWindow(), tess::window::WM_CLOSE, 0, 0);
    }
    int64_t DefaultWindowProc(uint32_t window, uint32_t message, uint64_t wParam,
                              int64_t lParam) override {
        tess::window::WindowSystem* windows = Windows();
        return windows ? windows->DefWindowProc(window, message, wParam, lParam) : 0;
    }
};

}  // namespace

// Built on the first call and shared by all callers. Threads can draw through the same object
// towards different pictures because the draw target is kept per thread, outside the object.
InterfaceGraphics& DisplayGraphics() {
    static ProgramGraphics graphics;
    return graphics;
}
