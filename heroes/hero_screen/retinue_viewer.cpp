/*
 * Runs a window that lists the current hero's fallen units and shows details of the one pointed
 * at. Opening copies the entries out of the hero record into one shared state, then filling sets
 * up the controls and loads the figures. Hover events choose an entry, and the paint hooks draw
 * from the same state, so the entries and the selection change under the display lock. The open
 * flag gates event handling, and the picture cache limit raised at opening has to be lowered
 * exactly once.
 */
#include "heroes/hero_screen/retinue_viewer.h"

#include <algorithm>
#include <memory>

#include "frame/frame_state.h"
#include "frame/texts/text_format.h"
#include "graphics/display/display.h"
#include "heroes/archive/hero_archive.h"
#include "heroes/hero_dialogs.h"
#include "heroes/hero_screen/hero_screen.h"
#include "interface/interface_system.h"
#include "world/units/unit.h"

namespace {

using namespace viewercontrol;
namespace ur = unit_record;
constexpr int32_t RetinueW = RetinueViewerWindow;
constexpr int32_t ViewerDepth = 3000;
constexpr int32_t ViewerHelpScreen = 12;
constexpr int32_t StarCount = 8;
constexpr int32_t RetinueAway = 1000;
constexpr int32_t SmallFigure = 1;
constexpr int32_t LargeFigure = 3;
constexpr int32_t SelectedX = 184;
constexpr int32_t SelectedY = 478;
// Index of Close within ViewerButtons, where it is the single row.
constexpr int32_t CloseButton = 0;

std::unique_ptr<RetinueViewerState>& RetinueHolder() {
    static std::unique_ptr<RetinueViewerState> state = std::make_unique<RetinueViewerState>();
    return state;
}

// Works by difference, so each raise needs one matching lowering; without a display nothing
// changes.
void ChangeCacheLimit(int64_t bytes) {
    if (Display* d = GetDisplay()) d->SetCacheLimit(d->CacheLimit() + bytes);
}

// Copies the entry's stored unit bytes into a UnitRecord so that its accessors can read the name
// and rank.
UnitRecord ViewerRecordOf(const FallenRetinueEntry& e) {
    UnitRecord r;
    std::copy(e.unit.begin(), e.unit.end(), r.bytes.begin());
    return r;
}

// Gives null for an index outside the table or an entry whose used flag is not 1, so callers can
// pass -1 for no selection. The result points into the shared state and is not a copy.
const FallenRetinueEntry* UsedEntry(int32_t entry) {
    const RetinueViewerState& s = GetRetinueViewerState();
    if (entry < 0 || entry >= FallenRetinueEntryCount) return nullptr;
    const FallenRetinueEntry& e = s.fallen[static_cast<size_t>(entry)];
    return e.used == 1 ? &e : nullptr;
}

// Pictures are hidden by shifting them 1000 pixels both ways, beyond the 800 x 600 scene;
// SelectRetinueEntry brings them back with offset 0.
void ClearSelection(InterfaceSystem& ui) {
    ui.SetControlText(RetinueW, SelectedName, 0, "");
    ui.SetControlText(RetinueW, SelectedLine, 0, "");
    ui.SetControlText(RetinueW, SelectedLine, 1, "");
    for (int32_t k = 0; k < StarCount; ++k)
        ui.SetControlPictureOffset(RetinueW, Star, k, RetinueAway, RetinueAway);
    ui.SetControlPictureOffset(RetinueW, Frame, 0, RetinueAway, RetinueAway);
}

// Holds the display lock while the viewer's controls or what its paint hooks read change.
class ViewerLock {
public:
    ViewerLock() {
        if (Display* d = GetDisplay()) d->AcquireDisplayLock();
    }
    ~ViewerLock() {
        if (Display* d = GetDisplay()) d->ReleaseDisplayLock();
    }
    // A copy would release the lock a second time for one acquire.
    ViewerLock(const ViewerLock&) = delete;
    ViewerLock& operator=(const ViewerLock&) = delete;
};

void RetinueHover(const InterfaceEvent& event) {
    RetinueViewerState& s = GetRetinueViewerState();
    const int32_t control = event.controlId;
    if (control == Entry) {
        s.buttons.EndHighlight();
        PlayPageSound(HighlightLeftSound);
        SelectRetinueEntry(UsedEntry(event.instance) ? event.instance : -1);
    } else if (control == Background) {
        s.buttons.EndHighlight();
        SelectRetinueEntry(-1);
    } else if (control == Close) {
        s.buttons.MoveHighlight(CloseButton, HighlightRightSound);
    } else if (control == -1) {
        // Leaving every control keeps the selection.
        s.buttons.EndHighlight();
    }
}

}  // namespace

RetinueViewerState& GetRetinueViewerState() {
    return *RetinueHolder();
}

bool OpenRetinueViewer() {
    ChangeCacheLimit(RetinueViewerCacheBytes);
    HeroRecord hero;
    const HeroRecordBytes& bytes = GetCurrentHeroRecord();
    // A record that cannot be read does not stop the opening; the viewer then shows no entries.
    const bool read =
        HeroRecordFromBytes(bytes.data(), bytes.size(), hero, nullptr, "current hero", false);
    InterfaceSystem* ui = GetInterfaceSystem();
    Display* d = GetDisplay();
    bool opened = false;
    if (d) d->BeginScreenUpdate();
    {
        // The inner block ends the lock before EndScreenUpdate runs; CloseRetinueViewer keeps the
        // same order.
        ViewerLock lock;
        opened = ui && ui->OpenWindow(RetinueW, 0, 0, ViewerDepth, RetinueViewerHandler);
        if (opened) {
            RetinueViewerState& s = GetRetinueViewerState();
            // Cleared first so that a failed read cannot leave the previous hero's entries in
            // place.
            s.fallen = {};
            if (read) s.fallen = hero.fallen;
            s.open = 1;
            FillRetinueViewer();
        }
    }
    if (d) d->EndScreenUpdate();
    if (!opened) {
        // The pictures that the limit was raised for will not be loaded.
        ChangeCacheLimit(-RetinueViewerCacheBytes);
        return false;
    }
    if (d) d->SetBlackout(0);
    ShowHeroScreenHelp(ViewerHelpScreen, 0);
    return true;
}

bool IsRetinueViewerOpen() {
    return GetRetinueViewerState().open != 0;
}

// Takes no lock itself: OpenRetinueViewer calls it with the display lock held, because the paint
// hooks read the selection reset here.
void FillRetinueViewer() {
    RetinueViewerState& s = GetRetinueViewerState();
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!ui) return;
    s.buttons.ResetHover();
    s.selected = -1;
    ui->SetControlState(RetinueW, Close, 0, state::Normal);
    ui->SetControlState(RetinueW, Background, 0, state::Normal);
    for (int32_t i = 0; i < FallenRetinueEntryCount; ++i) {
        const FallenRetinueEntry* e = UsedEntry(i);
        ui->SetLabelAlignment(RetinueW, EntryName, i, 1);
        ui->SetControlText(RetinueW, EntryName, i, e ? ViewerRecordOf(*e).Name().c_str() : "");
        ui->SetControlState(RetinueW, Entry, i, e ? state::Normal : state::Disabled);
        // DrawUnitFigure skips a figure that is not loaded, so loading has to happen here, before
        // painting.
        if (e) LoadUnitFigure(e->unitCode);
    }
    ClearSelection(*ui);
}

// Any index without a used entry, -1 included, is stored as -1 and empties the details. The lock
// keeps the paint hook from seeing a new selection with the old texts.
void SelectRetinueEntry(int32_t entry) {
    RetinueViewerState& s = GetRetinueViewerState();
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!ui) return;
    ViewerLock lock;
    const FallenRetinueEntry* e = UsedEntry(entry);
    s.selected = e ? entry : -1;
    if (!e) {
        ClearSelection(*ui);
        return;
    }
    const UnitRecord r = ViewerRecordOf(*e);
    ui->SetControlPictureOffset(RetinueW, Frame, 0, 0, 0);
    ui->SetControlText(RetinueW, SelectedName, 0, r.Name().c_str());
    ui->SetControlText(RetinueW, SelectedLine, 0, "");
    std::string line;
    // The battlefield line is written for language index 0 alone; otherwise the empty string still
    // replaces the text of the entry selected before.
    if (GetFrameState().commandLine.languageIndex == 0)
        line = FormatText(PageText(169, 0), {e->battlefield});
    ui->SetControlText(RetinueW, SelectedLine, 1, line.c_str());
    const int32_t level = r.I16(ur::Rank);
    // With level 3, stars 0 to 2 get offset 0 and stars 3 to 7 get offset 1000. A level of 0 or
    // less shows none, and one above 8 shows all eight.
    for (int32_t k = 0; k < StarCount; ++k) {
        const int32_t away = k < level ? 0 : RetinueAway;
        ui->SetControlPictureOffset(RetinueW, Star, k, away, away);
    }
    ui->Graphics().InvalidateScreen();
}

int32_t RetinueViewerHandler(InterfaceEvent* event) {
    RetinueViewerState& s = GetRetinueViewerState();
    // Events that arrive while OpenWindow is still running are ignored too, as the flag is set
    // after it returns.
    if (!event || !s.open) return 1;
    switch (event->code) {
        case ev::Click:
            if (event->controlId == Close) {
                HeroScreenClickSound();
                // The viewer's window is closed and its flag cleared before the hero screen
                // resumes and redraws.
                CloseRetinueViewer();
                ResumeHeroScreen();
                RedrawHeroScreen();
            }
            break;
        case ev::Key:
            // For key events controlId carries the key code.
            if (event->controlId == key::F1) ShowHeroScreenHelp(ViewerHelpScreen, 1);
            break;
        case ev::Tick:
            s.buttons.Tick();
            break;
        case ev::Hover:
        // Unused entries are disabled controls, so both codes are handled alike to let pointing at
        // one clear the selection.
        case ev::HoverDisabled:
            RetinueHover(*event);
            break;
        default:
            break;
    }
    return 1;
}

// Lowers the cache limit without checking the open flag, so call it once for each successful
// opening. The entries and the selection keep their values until the next opening resets them.
void CloseRetinueViewer() {
    RetinueViewerState& s = GetRetinueViewerState();
    ChangeCacheLimit(-RetinueViewerCacheBytes);
    Display* d = GetDisplay();
    if (d) d->BeginScreenUpdate();
    {
        ViewerLock lock;
        if (InterfaceSystem* ui = GetInterfaceSystem(); ui && ui->IsWindowOpen(RetinueW))
            ui->CloseWindow(RetinueW);
        s.open = 0;
        if (d) d->UnloadPicture(viewercontrol::BackgroundPicture);
    }
    if (d) {
        d->EndScreenUpdate();
        d->InvalidateScreen();
    }
}

void DrawRetinueSlot(int32_t entry) {
    // This check also keeps the index within RetinueSlotPlace.
    const FallenRetinueEntry* e = UsedEntry(entry);
    if (!e) return;
    DrawUnitFigure(e->unitCode, RetinueSlotPlace[entry][0], RetinueSlotPlace[entry][1],
                   SmallFigure);
}

void DrawSelectedRetinueUnit() {
    // A selection of -1 yields null here, so nothing is drawn.
    const FallenRetinueEntry* e = UsedEntry(GetRetinueViewerState().selected);
    if (e) DrawUnitFigure(e->unitCode, SelectedX, SelectedY, LargeFigure);
}
