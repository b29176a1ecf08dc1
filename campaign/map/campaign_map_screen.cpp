/*
 * Runs the campaign map screen: it paints terrain and markers into one composed picture, presents
 * that, and turns pointer events into province selection, button glow and windows. Opening resets
 * the shared CampaignMapState, then registers two handlers, one for the cursor and one for clicks,
 * keys, hovers and ticks. Each tick repaints the map and steps the glow. The selected province
 * ties the parts together: it decides how the fight button looks, whether it glows and which
 * markers are built, so code that changes it must rebuild the markers and redraw. The window code
 * shares the same state and blocks the map through its open flags.
 */
#include "campaign/map/campaign_map_screen.h"

#include <cstdlib>
#include <string>

#include "audio/sound/sound_sets.h"
#include "audio/sound/sound_system.h"
#include "campaign/map/campaign_markers.h"
#include "campaign/map/campaign_texts.h"
#include "campaign/map/province_access.h"
#include "campaign/offers/race_windows.h"
#include "dialogs/help/screen_help.h"
#include "frame/texts/text_format.h"
#include "graphics/display/display.h"
#include "heroes/archive/hero_archive.h"
#include "interface/interface_system.h"
#include "interface/screen_handlers.h"
#include "platform/bytes/bytes.h"
#include "platform/clock/clock.h"
#include "records/hero_record.h"

namespace {

constexpr int32_t W = CampaignMapWindow;
constexpr int32_t ComposedMapPicture = 518;
constexpr int32_t LargeBanners = 531;
constexpr int32_t SmallBanners = 532;
constexpr int32_t SelectionStrip = 533;
constexpr int32_t MarkerStrip = 540;
constexpr int32_t MapStyleA = 537;
constexpr int32_t MapStyleB = 538;
constexpr int32_t MapPictures[] = {518, 532, 533, 540, 531, 537, 538, 39};
constexpr int32_t MapRaceCount = 12;
constexpr uint32_t DoubleClickMs = 400;
constexpr int32_t IdleHelpTicks = 60;
constexpr int32_t MapHelpScreen = 7;
constexpr int32_t OutOfSight = 1000;
// Byte offset in the hero record of the flag that picks the terrain picture. The options window
// writes the same byte through its own constant, so the two values must stay equal.
constexpr size_t MapStyleOffset = 5200;

constexpr int32_t CursorNormal = 1;
constexpr int32_t CursorAttack = 15;
constexpr int32_t CursorOther = 16;

// Interface sound slots of a hover: the left and the right highlight.
constexpr int HoverLeft = 2;
constexpr int HoverRight = 4;

// Each button is two pictures: a base, and a strip of glow frames laid side by side, frameWidth
// pixels apart. Showing or hiding either one is done by moving its picture offset.
struct ButtonPictures {
    int32_t control, base, glow, frameWidth;
};
constexpr ButtonPictures Buttons[] = {
    {mapctl::MainMenu, 21376, 21377, 132},
    {mapctl::Fight, 21382, 21383, 132},
    {mapctl::Standings, 21378, 21379, 156},
    {mapctl::Bonuses, 21380, 21381, 156},
};

CampaignMapState& Holder() {
    static CampaignMapState s;
    return s;
}

const ButtonPictures* FindButton(int32_t control) {
    for (const ButtonPictures& b : Buttons)
        if (b.control == control) return &b;
    return nullptr;
}

// Relies on the four button ids being consecutive, 294 to 297. MapArea is 298 and Options is 19,
// so both fall outside and never glow.
bool IsMapButton(int32_t control) {
    return control >= mapctl::MainMenu && control <= mapctl::Bonuses;
}

void PlaySlot(int slot) {
    if (SoundSystem* sound = GetSoundSystem())
        sound->StartSoundChannel(GetInterfaceSoundChannel(slot), 0, 0);
}

// The cursor is remembered as well as set, because the mouse handler applies the remembered one
// again on ticks and button events.
void SetCursor(int32_t cursor) {
    GetCampaignMapState().cursor = cursor;
    if (Display* d = GetDisplay()) d->SetMouseCursor(cursor);
}

bool IsRace(int32_t value) {
    return value >= 0 && value < MapRaceCount;
}

void PresentMap(Display* d) {
    if (!d) return;
    d->InvalidateScreen();
    d->PresentFrame(1, 1, 1, 0);
    d->ShowPresentedFrame();
}

// The selection is cleared before the redraw, and the markers are rebuilt with -1, so the map
// drawn at the end no longer shows the old choice.
void ClearSelection() {
    SetSelectedCampaignProvince(-1);
    DisableMapButton(mapctl::Fight);
    BuildCampaignMarkers(GetHeroRace(), -1);
    DrawCampaignMap();
}

// A first click on a province that can be attacked selects it; a second one on the same province
// within 400 ms opens the battle window. Any other click drops the selection, and on a province it
// also opens the details.
void MapClick(const InterfaceEvent& event) {
    CampaignMapState& s = GetCampaignMapState();
    const uint32_t now = tess::clock::CurrentClock().NowMs();
    // The clock wraps: the difference of two readings is taken as a signed number.
    const bool doubleClick =
        s.haveLastClick &&
        static_cast<uint32_t>(std::abs(static_cast<int32_t>(now - s.lastMapClick))) < DoubleClickMs;
    s.lastMapClick = now;
    s.haveLastClick = 1;
    const uint16_t at = CampaignProvinceAt(event.x, event.y);
    const int32_t province = at == 65535 ? -1 : at;
    if (FindAttackBase(province) < 0) {
        ClearSelection();
        if (province >= 0) {
            // The map is held until the next click or right release, which
            // CampaignMapScreenHandler lets through to close the details and restore input.
            s.input = 0;
            OpenProvinceInfoWindow(province);
        }
        return;
    }
    if (doubleClick && province == GetSelectedCampaignProvince()) {
        PlayClickSound();
        OpenBattleWindow();
        return;
    }
    SelectMapProvince(province);
}

// Moves the highlight from one control to another. Controls that are neither map buttons, the map
// area nor the options button leave the current highlight as it is.
void HoverControl(int32_t control) {
    CampaignMapState& s = GetCampaignMapState();
    if (control == mapctl::MapArea || control == mapctl::Options) {
        if (IsMapButton(s.highlighted)) ResetMapButton(s.highlighted);
        s.highlighted = control;
        // With animated at -1, going back to the same button counts as a change in GlowTick, so
        // its glow starts again from frame 0.
        s.animated = -1;
        s.glowFrame = s.glowTick = 0;
        ShowMapButtonHint(control);
        return;
    }
    if (!IsMapButton(control) || control == s.highlighted) return;
    if (IsMapButton(s.highlighted)) ResetMapButton(s.highlighted);
    s.highlighted = control;
    s.glowFrame = s.glowTick = 0;
    ShowMapButtonHint(control);
    const bool selected = GetSelectedCampaignProvince() >= 0;
    if (control == mapctl::MainMenu || control == mapctl::Standings)
        PlaySlot(HoverLeft);
    else if (control == mapctl::Bonuses || (control == mapctl::Fight && selected))
        PlaySlot(HoverRight);
}

// Hovering only records the highlighted button; the first tick afterwards hides its base and shows
// glow frame 0. Keeping highlighted and animated apart is what reveals that the button has
// changed.
void GlowTick() {
    CampaignMapState& s = GetCampaignMapState();
    if (!IsMapButton(s.highlighted)) return;
    if (s.highlighted != s.animated) {
        s.animated = s.highlighted;
        HideMapButtonBase(s.animated);
        AnimateMapButtonGlow(s.animated, 0);
        s.glowFrame = 0;
        s.glowTick = 0;
        return;
    }
    // The frame advances on every second tick and runs from 0 to 24 before starting over, so a
    // full round takes 50 ticks.
    if (++s.glowTick < 2) return;
    s.glowTick = 0;
    s.glowFrame = s.glowFrame >= 24 ? 0 : s.glowFrame + 1;
    AnimateMapButtonGlow(s.animated, s.glowFrame);
}

void LeaveToMainMenu();

void ControlClick(int32_t control, const InterfaceEvent& event) {
    switch (control) {
        case mapctl::Options:
            PlayClickSound();
            ResetMapButton(mapctl::Options);
            OpenCampaignInfoWindow();
            break;
        case mapctl::MainMenu:
            PlayClickSound();
            LeaveToMainMenu();
            break;
        case mapctl::Fight:
            PlayClickSound();
            OpenBattleWindow();
            break;
        case mapctl::Standings:
            PlayClickSound();
            OpenCampaignStandingsWindow(GetHeroRace());
            break;
        case mapctl::Bonuses:
            OpenCampaignBonusWindow(GetHeroRace());
            PlayClickSound();
            break;
        case mapctl::MapArea:
            MapClick(event);
            break;
        default:
            break;
    }
}

void LeaveToMainMenu() {
    CloseCampaignMap();
    ReturnFromCampaignToMenu();
}

}  // namespace

// The one state object behind both the map and its windows. It is returned by reference, so
// changes made through it are seen everywhere at once.
CampaignMapState& GetCampaignMapState() {
    return Holder();
}

void ResetCampaignMapState() {
    Holder() = CampaignMapState{};
}

bool IsCampaignMapOpen() {
    return Holder().open != 0;
}

int32_t GetHeroRace() {
    // The cast to a signed 16-bit number is what turns a stored 65535 into -1.
    const int16_t race = static_cast<int16_t>(
        tess::bytes::LoadU16(GetCurrentHeroRecord().data() + hero_offset::Race));
    return race;
}

// Scans provinces in index order and returns the first one of the hero's race that lists the
// target as a neighbour. A result of 0 or more therefore means the province can be attacked; the
// click and cursor code use it as that test.
int32_t FindAttackBase(int32_t province) {
    const int32_t race = GetHeroRace();
    if (province < 0 || province >= CampaignProvinceCount()) return -1;
    MarkerProvince target;
    if (!ReadMarkerProvince(province, target) || target.owner == race) return -1;
    const int32_t count = CampaignProvinceCount();
    for (int32_t i = 0; i < count; ++i) {
        MarkerProvince p;
        if (!ReadMarkerProvince(i, p) || p.owner != race) continue;
        for (const uint16_t n : p.neighbours)
            if (n == province) return i;
    }
    return -1;
}

// The emblem sheet has three columns of 20 x 25 cells, so race 7 sits in column 1, row 2, at
// offset 20, 50. A value outside 0 to 11 pushes the picture out of view, which is how a province
// without an owner shows no emblem.
void SetRaceEmblem(int32_t window, int32_t item, int32_t race) {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!ui) return;
    if (IsRace(race))
        ui->SetControlPictureOffset(window, mapctl::Emblem, item, 20 * (race % 3), 25 * (race / 3));
    else
        ui->SetControlPictureOffset(window, mapctl::Emblem, item, OutOfSight, OutOfSight);
}

// Draws into the composed picture, not onto the screen, so the banner appears once the map is
// presented. Race 7 is cut from 32, 130 on the large sheet and from 20, 50 on the small one.
void DrawRaceBanner(bool large, int32_t race, int32_t x, int32_t y) {
    Display* d = GetDisplay();
    if (!d || !IsRace(race)) return;
    const int32_t w = large ? 32 : 20;
    const int32_t h = large ? 65 : 25;
    d->DrawPicture(large ? LargeBanners : SmallBanners, w * (race % 3), h * (race / 3), w, h,
                   ComposedMapPicture, x, y);
}

void EnableMapButton(int32_t control) {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!ui) return;
    if (const ButtonPictures* b = FindButton(control))
        ui->SetControlPictureOffset(W, b->base, 0, 0, 0);
    ui->SetControlState(W, control, 0, state::Normal);
}

void DisableMapButton(int32_t control) {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!ui) return;
    ui->SetControlState(W, control, 0, state::Disabled);
    // Only the fight button has its picture switched here; its greyed look lies 132 pixels along
    // the base strip. The table holds an entry for it, so the lookup cannot return null.
    if (control == mapctl::Fight)
        ui->SetControlPictureOffset(W, FindButton(control)->base, 0, 132, 0);
}

// Ends the glow and brings the base back. The fight button's look is taken from the current
// selection, so the selection must be up to date before this is called.
void ResetMapButton(int32_t control) {
    InterfaceSystem* ui = GetInterfaceSystem();
    const ButtonPictures* b = FindButton(control);
    if (!ui || !b) return;
    ui->SetControlPictureOffset(W, b->glow, 0, OutOfSight, OutOfSight);
    const bool greyed = control == mapctl::Fight && GetSelectedCampaignProvince() < 0;
    ui->SetControlPictureOffset(W, b->base, 0, greyed ? 132 : 0, 0);
}

void AnimateMapButtonGlow(int32_t control, int32_t frame) {
    InterfaceSystem* ui = GetInterfaceSystem();
    const ButtonPictures* b = FindButton(control);
    if (!ui || !b) return;
    // The fight button glows only with a province to fight for.
    if (control == mapctl::Fight && GetSelectedCampaignProvince() < 0) return;
    ui->SetControlPictureOffset(W, b->glow, 0, frame * b->frameWidth, 0);
}

void HideMapButtonBase(int32_t control) {
    InterfaceSystem* ui = GetInterfaceSystem();
    const ButtonPictures* b = FindButton(control);
    if (!ui || !b) return;
    // Without a selection AnimateMapButtonGlow shows no glow for the fight button, so its greyed
    // base has to stay visible or the button would vanish under the pointer.
    if (control == mapctl::Fight && GetSelectedCampaignProvince() < 0)
        ui->SetControlPictureOffset(W, b->base, 0, 132, 0);
    else
        ui->SetControlPictureOffset(W, b->base, 0, OutOfSight, OutOfSight);
}

void ShowMapButtonHint(int32_t control) {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!ui) return;
    int32_t index = -1;
    switch (control) {
        case mapctl::Options:
            index = 0;
            break;
        case mapctl::Standings:
            index = 1;
            break;
        case mapctl::Bonuses:
            index = 2;
            break;
        case mapctl::MainMenu:
            index = 3;
            break;
        case mapctl::Fight:
            // The fight button has two hints, one for when a province is selected and one for when
            // none is.
            index = GetSelectedCampaignProvince() >= 0 ? 4 : 5;
            break;
        case mapctl::MapArea:
            index = 7;
            break;
        default:
            return;
    }
    const char* hint = ui->GetInterfaceText(MapHintGroup, index);
    ui->SetControlText(W, mapctl::TextLabel, 0, hint ? hint : "");
}

void UpdateCampaignStatusText() {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!ui) return;
    // The singular text is used for exactly 1, so 0 points takes the plural, text 677. Points and
    // income choose their forms separately.
    const int32_t points = static_cast<int32_t>(
        tess::bytes::LoadU32(GetCurrentHeroRecord().data() + hero_offset::CampaignPoints));
    const int32_t income = CampaignIncomeOfRace(GetHeroRace());
    const std::string text = FormatText(StringText(points == 1 ? 676 : 677), {points}) + "     " +
                             FormatText(StringText(income == 1 ? 678 : 679), {income});
    ui->SetControlText(W, mapctl::TextLabel, 1, text.c_str());
}

// Repaints everything from the terrain up, so nothing from the previous frame needs erasing.
// Without a display it returns before the markers are stepped.
void DrawCampaignMap() {
    Display* d = GetDisplay();
    if (!d) return;
    {
        d->AcquireDisplayLock();
        const bool styleA = GetCurrentHeroRecord()[MapStyleOffset] != 0;
        d->CopyPicture(styleA ? MapStyleA : MapStyleB, 0, 0, 800, 600, ComposedMapPicture, 0, 0);
        // Markers are painted in list order, so a later one covers an earlier one where they
        // overlap.
        for (const CampaignMarker& m : GetMarkerList()) {
            switch (m.kind) {
                case markerkind::Banner:
                case markerkind::CitadelBanner:
                    DrawRaceBanner(m.kind == markerkind::CitadelBanner, m.frame,
                                   static_cast<int16_t>(m.x), static_cast<int16_t>(m.y));
                    break;
                case markerkind::Selection:
                    d->DrawPicture(SelectionStrip, m.frame * 25, 0, 25, 60, ComposedMapPicture,
                                   static_cast<int16_t>(m.x), static_cast<int16_t>(m.y));
                    break;
                case markerkind::Attack:
                    d->DrawPicture(MarkerStrip, m.frame * 19, 0, 19, 19, ComposedMapPicture,
                                   static_cast<int16_t>(m.x), static_cast<int16_t>(m.y));
                    break;
                case markerkind::Zoom:
                    DrawZoomMarker();
                    break;
                default:
                    break;
            }
        }
        d->ReleaseDisplayLock();
    }
    // The markers are stepped after painting, so this frame shows their state before the step.
    // Each call moves the animation on, which is how the loop in RunCampaignZoom reaches its end.
    AnimateCampaignMarkers(1);
    if (InterfaceSystem* ui = GetInterfaceSystem()) ui->MarkControlDirty(W, mapctl::ComposedMap, 0);
    PresentMap(d);
}

// Requires the interface system but not a display; each use of the display is guarded. State left
// from an earlier visit is reset before the handlers are registered, so they never see old flags.
bool OpenCampaignMapScreen() {
    CampaignMapState& s = GetCampaignMapState();
    InterfaceSystem* ui = GetInterfaceSystem();
    Display* d = GetDisplay();
    if (!ui) return false;
    BuildCampaignMarkers(GetHeroRace(), -1);
    s.cursor = CursorNormal;
    SetSelectedCampaignProvince(-1);
    s.optionsOpen = s.battleOpen = s.eventOpen = s.citadelOpen = 0;
    s.provinceInfoOpen = 0;
    s.input = 1;
    s.highlighted = s.animated = -1;
    s.idleHelp = 0;
    s.haveLastClick = 0;
    if (d) {
        for (const int32_t picture : MapPictures) d->EnsurePictureLoaded(picture);
        for (const int32_t picture : {531, 532, 533, 540})
            d->SetPictureColorKeyRGB(picture, 255, 0, 255);
        d->BeginScreenUpdate();
    }
    ui->OpenScreen(0, CampaignMapMouseHandler);
    if (!ui->OpenWindow(W, 0, 0, 10000, CampaignMapScreenHandler)) {
        // The screen update begun above has to be ended on this path too.
        if (d) d->EndScreenUpdate();
        return false;
    }
    s.open = 1;
    DisableMapButton(mapctl::Fight);
    for (const int32_t c : {mapctl::MainMenu, mapctl::Standings, mapctl::Bonuses})
        EnableMapButton(c);
    // Runs after the selection was cleared, so the fight button comes out greyed while the other
    // three show their normal base.
    for (const ButtonPictures& b : Buttons) ResetMapButton(b.control);
    ui->SetControlState(W, mapctl::MapArea, 0, state::Normal);
    ui->SetControlState(W, mapctl::Options, 0, state::Normal);
    ui->SetLabelAlignment(W, mapctl::TextLabel, 0, 1);
    ShowMapButtonHint(mapctl::MapArea);
    SetRaceEmblem(W, 0, GetHeroRace());
    SetRaceEmblem(W, 1, GetHeroRace());
    UpdateCampaignStatusText();
    DrawCampaignMap();
    if (d) {
        d->SetBlackout(0);
        d->EndScreenUpdate();
        PresentMap(d);
        d->SetMouseCursor(CursorNormal);
        d->ShowMouseCursor();
    }
    return true;
}

// Blocks the caller until the zoom is over, and does nothing, not even play the sound, when no
// zoom is active. At 30 ms a step, 40 steps take about 1.2 seconds and the limit of 200 about 6.
void RunCampaignZoom(const char* sound) {
    if (!IsZoomMarkerActive()) return;
    if (sound) PlayCampaignSound(sound);
    // The zoom ends after at most 40 steps at speed 1; the bound keeps a stalled clock from
    // holding the program here.
    for (int step = 0; step < 200 && IsZoomMarkerActive(); ++step) {
        DrawCampaignMap();
        tess::clock::CurrentClock().SleepMs(30);
    }
    // The marker list is built again for the present selection, and the last draw shows the map
    // without the finished zoom.
    BuildCampaignMarkers(GetHeroRace(), GetSelectedCampaignProvince());
    DrawCampaignMap();
}

void SetCampaignMapInput(int32_t on) {
    GetCampaignMapState().input = on ? 1 : 0;
}

void SelectMapProvince(int32_t province) {
    SetSelectedCampaignProvince(province);
    BuildCampaignMarkers(GetHeroRace(), province);
    DrawCampaignMap();
    EnableMapButton(mapctl::Fight);
}

// Chooses the cursor over the map. It does so only while the pointer is not on another control,
// input is on and no blocking window is open; an open citadel window stops just the move events.
int32_t CampaignMapMouseHandler(InterfaceEvent* event) {
    if (!event) return 0;
    CampaignMapState& s = GetCampaignMapState();
    const bool mapHighlighted = s.highlighted == -1 || s.highlighted == mapctl::MapArea;
    const bool free = mapHighlighted && s.input == 1 && !s.optionsOpen && !s.battleOpen &&
                      !s.eventOpen && (event->code != ev::Move || !s.citadelOpen);
    if (!free) {
        // This range test depends on the order of the event codes from Tick to RightUp.
        if (event->code >= ev::Tick && event->code <= ev::RightUp) UpdateCursorForMouseEvent(event);
        return 0;
    }
    switch (event->code) {
        case ev::Tick:
            SetCursor(s.cursor);
            break;
        case ev::Move: {
            const uint16_t at = CampaignProvinceAt(event->x, event->y);
            const int32_t race = GetHeroRace();
            int32_t cursor = CursorNormal;
            if (at != 65535) {
                const int32_t owner = CampaignProvinceOwner(at);
                // The hero's own land and foreign land out of reach get the same cursor; only a
                // foreign province bordering the hero's land gets the attack cursor.
                if (owner == race)
                    cursor = CursorOther;
                else
                    cursor = FindAttackBase(at) >= 0 ? CursorAttack : CursorOther;
            }
            SetCursor(cursor);
            break;
        }
        default:
            // The interface keeps its own record of the held buttons.
            UpdateCursorForMouseEvent(event);
            SetCursor(s.cursor);
            break;
    }
    return 0;
}

// Does nothing at all while the options or battle window is open, so the map is not redrawn by
// ticks during that time.
int32_t CampaignMapScreenHandler(InterfaceEvent* event) {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!event || !ui) return 1;
    CampaignMapState& s = GetCampaignMapState();
    if (s.optionsOpen || s.battleOpen) return 1;
    // Must come before the input test: the details window switches input off, and this is where it
    // is switched on again. A left click that closes the details then goes on to act on the
    // control it hit.
    if (event->code == ev::Click || event->code == ev::RightUp) {
        CloseProvinceInfoWindow();
        s.input = 1;
        if (Display* d = GetDisplay()) d->ShowMouseCursor();
    }
    if (!s.input) return 1;
    switch (event->code) {
        case ev::Click:
            if (event->flags & EventLeft) ControlClick(event->controlId, *event);
            break;
        case ev::Key:
            if (event->controlId == key::F1) ShowScreenHelp(MapHelpScreen, 1);
            break;
        case ev::Tick:
            // The count rises only while the map window is on top and stops at 60, so this help
            // request is made once per opening of the screen.
            if (ui->GetTopWindowId() == W && s.idleHelp < IdleHelpTicks &&
                ++s.idleHelp == IdleHelpTicks)
                ShowScreenHelp(MapHelpScreen, 0);
            DrawCampaignMap();
            GlowTick();
            break;
        case ev::LeftDown:
            if (IsMapButton(event->controlId)) s.buttonPressed = 1;
            break;
        // The details stay up while the right button is held, with the cursor hidden; its release
        // closes them and brings the cursor back.
        case ev::RightDown: {
            const uint16_t at = CampaignProvinceAt(event->x, event->y);
            if (at != 65535) {
                OpenProvinceInfoWindow(at);
                s.input = 0;
                if (Display* d = GetDisplay()) d->HideMouseCursor();
            }
            break;
        }
        case ev::Hover:
            HoverControl(event->controlId);
            break;
        default:
            break;
    }
    return 1;
}

// Clears the open flag first, then closes the window before the screen it belongs to.
void CloseCampaignMap() {
    CampaignMapState& s = GetCampaignMapState();
    s.open = 0;
    InterfaceSystem* ui = GetInterfaceSystem();
    Display* d = GetDisplay();
    if (ui) {
        ui->CloseWindow(W);
        ui->CloseScreen();
    }
    if (d)
        for (const int32_t picture : {518, 532, 531, 537, 538, 533}) d->UnloadPicture(picture);
    ClearLastWonProvince();
}
