/*
 * Shows the state of a page's animated buttons by shifting picture offsets inside their controls.
 * A page turns pointer moves into MoveHighlight or EndHighlight and passes its interface ticks to
 * Tick, which runs the strip of the highlighted button. Indexes such as -1 and LabelHighlight fail
 * Valid and are ignored, so a highlight can move from or to no button without extra tests. Without
 * an interface the flags and counters still change and only the drawing is left out.
 */
#include "heroes/creation/page_buttons.h"

#include "audio/sound/sound_sets.h"
#include "audio/sound/sound_system.h"
#include "interface/interface_system.h"

namespace {

constexpr int32_t CoverAway = 1000;
constexpr int32_t StripHidden = 10000;

}  // namespace

void PlayPageSound(int slot) {
    if (SoundSystem* sound = GetSoundSystem())
        sound->StartSoundChannel(GetInterfaceSoundChannel(slot), 0, 0);
}

// A count above 8 is cut to the size of enabled_. The look table is kept by pointer, so it must
// outlive the object.
PageButtons::PageButtons(int32_t w, const PageButtonLook* looks, int32_t count)
    : window(w), looks_(looks), count_(count > 8 ? 8 : count) {}

void PageButtons::Enable(int32_t index) {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!Valid(index)) return;
    enabled_[Slot(index)] = 1;
    if (!ui) return;
    const PageButtonLook& look = looks_[index];
    ui->SetControlPictureOffset(window, look.cover, 0, 0, 0);
    ui->SetControlState(window, look.control, 0, state::Normal);
}

void PageButtons::Disable(int32_t index) {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!Valid(index)) return;
    enabled_[Slot(index)] = 0;
    if (!ui) return;
    const PageButtonLook& look = looks_[index];
    ui->SetControlPictureOffset(window, look.cover, 0, look.frameWidth, 0);
    ui->SetControlState(window, look.control, 0, state::Disabled);
}

void PageButtons::Highlight(int32_t index) {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!Valid(index) || !ui) return;
    ui->SetControlPictureOffset(window, looks_[index].cover, 0, CoverAway, 0);
}

void PageButtons::ClearHighlight(int32_t index) {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!Valid(index) || !ui) return;
    ui->SetControlPictureOffset(window, looks_[index].cover, 0, 0, 0);
    ui->SetControlPictureOffset(window, looks_[index].strip, 0, 0, 0);
}

void PageButtons::DrawFrame(int32_t index) {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!Valid(index) || !ui) return;
    ui->SetControlPictureOffset(window, looks_[index].strip, 0, frame * looks_[index].frameWidth,
                                0);
}

void PageButtons::Hide(int32_t index) {
    InterfaceSystem* ui = GetInterfaceSystem();
    Disable(index);
    // Highlight has to follow Disable, which sets the cover to its disabled look and would bring
    // it back into view.
    Highlight(index);
    if (Valid(index) && ui)
        ui->SetControlPictureOffset(window, looks_[index].strip, 0, StripHidden, StripHidden);
}

void PageButtons::Tick() {
    if (highlighted == -1) return;
    // A newly highlighted button shows frame 0 at once; from then on frame holds the next frame to
    // draw, not the one on screen.
    if (highlighted != animated) {
        animated = highlighted;
        frame = 0;
        DrawFrame(animated);
        frame = 1;
        tick = 0;
        return;
    }
    // The first tick after a drawing only counts and the second draws. After frame 23 the counter
    // stands at 24 and wraps to 0.
    if (tick != 1) {
        ++tick;
        return;
    }
    tick = 0;
    if (frame >= StripFrameCount) frame = 0;
    DrawFrame(animated);
    ++frame;
}

void PageButtons::ResetHover() {
    highlighted = animated = -1;
    frame = tick = 0;
}

bool PageButtons::MoveHighlight(int32_t index, int sound) {
    if (highlighted == index) return false;
    PlayPageSound(sound);
    ClearHighlight(highlighted);
    highlighted = index;
    Highlight(index);
    return true;
}

void PageButtons::EndHighlight() {
    ClearHighlight(highlighted);
    ResetHover();
}

const char* PageText(int32_t group, int32_t n) {
    InterfaceSystem* ui = GetInterfaceSystem();
    // The result is never null, so callers can build a string or string_view from it directly.
    const char* t = ui ? ui->GetInterfaceText(group, n) : nullptr;
    return t ? t : "";
}
