// Operations of the graphics engine that are not built yet, with minimal bodies until they are:
// the catalogue, the picture cache, layers, the cursor, display state and gamma, screen
// transitions, fonts, the animation manager and the memory budget.

#include "graphics/not_yet_built.h"

#include "graphics/display.h"

namespace {

// A fixed picture-cache budget until the memory budget looks at the machine.
int32_t g_pictureCacheLimit = 32 * 1024 * 1024;

}  // namespace

bool Display::LoadGraphicsCatalogue(const char*) {
    return true;
}
void Display::FreeGraphicsCatalogue() {}

bool Display::SetUpCursor() {
    return false;  // the system cursor stays in use
}
void Display::FreeCursor() {}
void Display::HideMouseCursor() {}
void Display::ShowMouseCursor() {}
void Display::DrawCursorIntoBackBuffer(uint32_t) {}
void Display::RestoreUnderCursor() {}
void Display::PresentWithSoftwareCursor(uint32_t) {}

void Display::AgePictureCache(uint32_t) {}
void Display::StepMovingLayers() {}
void Display::StepLayerAnimations(uint32_t) {}
void Display::ComposeLayers() {}
void Display::DrawBlackoutPicture() {}

void Display::GetDisplayState(uint8_t* suspended, uint8_t* windowed, int32_t* width,
                              int32_t* height, int32_t* depth) {
    if (suspended) *suspended = IsSuspended() ? 1 : 0;
    if (windowed) *windowed = windowed_;
    if (width) *width = width_;
    if (height) *height = height_;
    if (depth) *depth = static_cast<int32_t>(depth_);
}

// Only the suspended and windowed flags are kept until mode changes exist.
void Display::SetDisplayState(uint8_t suspended, uint8_t windowed, int32_t, int32_t, int32_t) {
    LockDisplay(1);
    if (suspended != 255) suspended_ = suspended ? 1 : 0;
    if (windowed != 255) windowed_ = windowed ? 1 : 0;
    LockDisplay(0);
}

void Display::MoveDisplayWindow(int32_t x, int32_t y) {
    if (!windowed_) return;
    clientOriginX_ = x;
    clientOriginY_ = y;
}

void Display::InvalidateScreen() {
    AcquireDisplayLock();
    dirty_.fullRedraw = 1;
    ReleaseDisplayLock();
}

void Display::SetGammaLevels(uint16_t red, uint16_t green, uint16_t blue, uint32_t) {
    gammaRed_ = red;
    gammaGreen_ = green;
    gammaBlue_ = blue;
}

bool Display::EnsurePictureLoaded(int32_t) {
    return true;
}
bool Display::UnloadPicture(int32_t) {
    return true;
}
void Display::SetMouseCursor(int32_t) {}

// The flag alone: the render thread already paints the screen black while it is set.
void Display::SetBlackout(uint8_t on) {
    blackedOut_.store(on ? 1 : 0, std::memory_order_release);
}
void Display::SetBlackoutPicture(int32_t) {}
void Display::FadeScreen(int32_t, uint8_t) {}

void SetMemoryBudget() {}
int32_t GetPictureCacheLimit() {
    return g_pictureCacheLimit;
}

bool LoadFontSystem(const std::string&) {
    return true;
}
// Until the fonts exist every text measures 0, so the word tools put all words that fit 63
// characters on one line.
int16_t GetTextWidth(int16_t, const char*) {
    return 0;
}

AnimationManager* GetAnimationManager() {
    return nullptr;
}
void ReleaseAnimationManager(AnimationManager*) {}
void DeleteAnimationManager() {}
void ReserveAnimationSlots(AnimationManager*, int16_t, int16_t) {}
void LoadAnimation(AnimationManager*, int16_t, int16_t, uint32_t) {}
void PreloadBattleSprites() {}
