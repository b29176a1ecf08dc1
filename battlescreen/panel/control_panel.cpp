/*
 * Keeps the state of the battle's control panel and works out which parts of the screen must be
 * drawn again. Changes to words, selection or shown objects only set dirty flags; Tick turns these
 * into draw-now flags for the paint pass and reports the matching screen rectangles.
 * LoadControlPanelBitmaps must run before the first Tick, because it fills the rectangles that
 * Tick uses. The side panels remember their objects by owner and id instead of by pointer, so
 * change notices are matched against those two values.
 */
#include "battlescreen/panel/control_panel.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "audio/sound/audio_state.h"
#include "audio/video/video_player.h"
#include "battlescreen/buttons/command_panel.h"
#include "battlescreen/panel/alert_inset.h"
#include "battlescreen/panel/panel_drawing.h"
#include "battlescreen/panel/panel_minimap.h"
#include "battlescreen/results/campaign_item_link.h"
#include "battlescreen/results/online_report_links.h"
#include "dialogs/battle/popup_dialog.h"
#include "frame/archives/archive_manager.h"
#include "frame/frame_state.h"
#include "frame/system/layout_report.h"
#include "graphics/display/display.h"
#include "heroes/heroes_state.h"
#include "interface/campaign_map_links.h"
#include "interface/interface_system.h"
#include "interface/windows/window_calls.h"
#include "map/map_operations.h"
#include "map/minimap/minimap.h"
#include "map/view/map_view.h"
#include "platform/bytes/bytes.h"
#include "records/hero_record.h"
#include "records/program_status.h"
#include "scenario/battle/battle_world.h"
#include "scenario/campaign/campaign_flow.h"
#include "world/heroes/hero_block.h"
#include "world/objects/object_registry.h"
#include "world/objects/world_object.h"
#include "world/selection/selection.h"
#include "world/sides/side_records.h"
#include "world/units/unit.h"

namespace {

PanelInvalidateFn& InvalidateHook() {
    static PanelInvalidateFn hook = nullptr;
    return hook;
}

void MarkScreenRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    // Empty and negative sizes are dropped here, which lets Tick pass the strips around a video
    // without checking each one.
    if (width <= 0 || height <= 0) return;
    // An installed hook replaces the display call; the rectangle goes to one of them, not to both.
    if (PanelInvalidateFn hook = InvalidateHook()) {
        hook(x, y, width, height);
        return;
    }
    if (Display* display = GetDisplay()) display->InvalidateScreenRect(x, y, width, height);
}

PanelRect Rect(int x, int y, int width, int height) {
    return PanelRect{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(width),
                     static_cast<int16_t>(height)};
}

constexpr const char* RacePowerups[12] = {
    "PowerupsHuman",    "PowerupsDwarf", "PowerupsUndead",    "PowerupsBarbarian",
    "PowerupsMinotaur", "PowerupsOrc",   "PowerupsHighElf",   "PowerupsWoodElf",
    "PowerupsDarkElf",  "PowerupsFey",   "PowerupsDarkDwarf", "PowerupsDaemon"};

// The object a panel key names, or null when it is gone.
WorldObject* FindKeyedObject(int owner, uint32_t id) {
    ObjectRegistry* registry = GetObjectRegistry();
    // A negative owner stands for no object, as in the side panels' empty key of owner -1 and id
    // 0.
    if (registry == nullptr || owner < 0) return nullptr;
    return registry->GetObjectById(id, owner);
}

// While the speech video of a selected character plays, its rectangle within the info area is
// left to the video; otherwise nothing is excluded.
PanelRect SpeechVideoRect(const ControlPanel& panel) {
    const VideoPlayer* video = GetAudioState().characterVideo;
    if (video == nullptr || !video->open) return PanelRect{};
    // Each dimension falls back to the video's own size when no positive display size is set.
    const int width = video->displayWidth > 0 ? video->displayWidth : video->videoWidth;
    const int height = video->displayHeight > 0 ? video->displayHeight : video->videoHeight;
    // infoRect.y is relative to panelTop while the video's position is in screen coordinates, so
    // the top is converted before the two are intersected.
    const int areaTop = panel.infoRect.y + panel.panelTop;
    const int left = std::max<int>(video->x, panel.infoRect.x);
    const int top = std::max<int>(video->y, areaTop);
    const int right = std::min<int>(video->x + width, panel.infoRect.x + panel.infoRect.width);
    const int bottom = std::min<int>(video->y + height, areaTop + panel.infoRect.height);
    // Without an overlap the result has zero size, which Tick reads as nothing excluded.
    if (right <= left || bottom <= top) return PanelRect{};
    return Rect(left, top, right - left, bottom - top);
}

void RefreshPopupDialog() {
    if (PopupDialog* popup = GetMapCursorObject(GetMapView())) popup->OnSelectionChanged();
}

}  // namespace

// Gives the offsets that move the 800 x 600 arrangement to a larger screen: h centres it and v
// pushes it to the bottom. At 1024 x 768, h is (1024 - 800) / 2 = 112 and v is 768 - 600 = 168.
// Any width not listed gets the 800 x 600 layout without side panels.
ControlPanelLayout ControlPanelLayoutForWidth(int width) {
    switch (width) {
        case 1024:
            return {112, 168, 1024, 768, true};
        case 1280:
            return {240, 424, 1280, 1024, true};
        case 1600:
            return {400, 600, 1600, 1200, true};
        default:
            return {0, 0, 800, 600, false};
    }
}

ControlPanelGlobals& GetControlPanelGlobals() {
    static ControlPanelGlobals globals;
    return globals;
}

void SetPanelInvalidateHook(PanelInvalidateFn hook) {
    InvalidateHook() = hook;
}

int MinimapStepValue(int counter, bool fog, bool shroud) {
    // Neighbouring counters never give the same value, also where 18 wraps to 0, so under
    // unchanged settings SetPanelValue sees a change on every tick. With fog and shroud, counters
    // 0 to 3 give 10, 5, 17, 5 and counters 7 to 9 give 5, 7, 5.
    if (counter % 2 == 0 && counter != 0 && counter != 8) return 17;
    if (counter % 2 == 1) return fog && shroud ? 5 : 6;
    // The two full redraws of a cycle: counter 0 and counter 8.
    if (fog && shroud) return counter == 0 ? 10 : 7;
    if (shroud) return 8;
    if (fog) return 7;
    return 5;
}

bool BattleFogSetting() {
    const uint16_t fog = tess::bytes::LoadU16(GetBattleState().setupRules.data() + game_rules::Fog);
    // Two values of the 16-bit fog rule count as on, whereas the shroud rule below is a single
    // byte that must be exactly 1.
    return fog == 1 || fog == 2;
}

bool BattleShroudSetting() {
    return GetBattleState().setupRules[game_rules::Shroud] == 1;
}

// Accepts only ASCII letters, digits, space, underscore and hyphen, because callers build a
// picture file name from the result. Dots and path separators are refused, and so is an empty
// name.
bool IsPlainPortraitName(const char* name, size_t size) {
    if (size == 0) return false;
    for (size_t i = 0; i < size; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == ' ' || c == '_' || c == '-';
        if (!plain) return false;
    }
    return true;
}

// Resets the shared globals for a new panel and opens the minimap window, which
// ReleaseControlPanel closes again. The section rectangles are not set here but in
// LoadControlPanelBitmaps. At 1024 x 768, panelTop becomes 456 + 168 = 624.
ControlPanel::ControlPanel(int screenWidth) : layout(ControlPanelLayoutForWidth(screenWidth)) {
    panelTop = 456 + layout.v;
    ControlPanelGlobals& g = GetControlPanelGlobals();
    g.panelShown = 0;
    g.alertActive = 0;
    g.minimapStepCounter = 0;
    g.minimapWindowX = static_cast<int16_t>(layout.h + 20);
    g.minimapWindowY = static_cast<int16_t>(panelTop);
    OpenWindow(MinimapWindowId, g.minimapWindowX, g.minimapWindowY, 1000, MinimapWindowHandler);
    SetControlState(MinimapWindowId, 103, 0);
    rightPanelPresent = leftPanelPresent = layout.sidePanels ? 1 : 0;
    g.minimapDragButton = 1;
}

namespace {
constexpr const char* PanelLayoutOwner = "panel/";
}  // namespace

void ControlPanel::LoadControlPanelBitmaps() {
    Display* display = GetDisplay();
    const int width = layout.screenWidth;
    const char* panelFile = width == 1280   ? "ControlPanel_1280.bmp"
                            : width == 1600 ? "ControlPanel_1600.bmp"
                            : width == 1024 ? "ControlPanel_1024.bmp"
                                            : "ControlPanel_800.bmp";
    panelPicture = PanelPicture;
    buttonsPicture = PanelButtonsPicture;
    if (display != nullptr) {
        display->SetPictureFile(PanelPicture, panelFile);
        display->SetPictureFile(PanelButtonsPicture, "Buttons_ControlPanel.bmp");
        // RacePowerups has 12 entries, so the race is checked before it is used as an index;
        // without a side record or with a higher race, the two power-up pictures get no file here.
        if (const SideRecord* side = GetSideRecord(LocalSide());
            side != nullptr && side->race < 12) {
            const std::string race = RacePowerups[side->race];
            display->SetPictureFile(PowerupsPicture, (race + ".bmp").c_str());
            display->SetPictureFile(PowerupsSmallPicture, (race + "_Small.bmp").c_str());
        }
        for (const int32_t picture : {85, 188, 461, 465, 466, 321, 475, 479, 392, 102}) {
            display->LoadPicture(picture);
        }
    }

    const int h = layout.h;
    const int v = layout.v;
    const int t = panelTop;
    stripX = 0;
    // The strip starts six pixels above panelTop in every layout, for example 618 against 624 at
    // 1024 x 768. This covers the sections that begin slightly above panelTop.
    stripY = layout.screenHeight - 150;
    stripWidth = layout.screenWidth;
    stripHeight = 150;
    fullScreen = Rect(0, 0, layout.screenWidth, layout.screenHeight);
    // The layout report's checks keep the battle's dialogs above the panel's top.
    BeginLayoutOwner(PanelLayoutOwner);
    NoteLayoutBox(PanelLayoutOwner,
                  {0, panelTop, layout.screenWidth, layout.screenHeight - panelTop},
                  {0, 0, layout.screenWidth, layout.screenHeight});
    EndLayoutOwner(PanelLayoutOwner);
    if (layout.sidePanels) {
        // The y of the side panels and of infoRect is relative to panelTop, while minimapRect,
        // portraitRect and commandGrid hold screen coordinates. SectionScreenRect evens this out,
        // so a change of either kind must be made there too.
        rightPanel = Rect(h + 803, -2, 101, 132);
        leftPanel = Rect(h - 104, -2, 101, 132);
    } else {
        rightPanel = leftPanel = Rect(-1, -1, -1, -1);
    }
    words.fill(0);
    pictureRow = 45;
    minimapRect = Rect(h + 20, t, 128, 128);
    portraitRect = Rect(h + 181, v + 461, 104, 122);
    infoRect = Rect(h + 304, -4, 342, 144);
    commandGrid = Rect(h + 649, v + 453, 134, 134);
    excludedRect = Rect(0, 0, 0, 0);
    anchors = {PanelPoint{static_cast<int16_t>(h + 403), 69},
               PanelPoint{static_cast<int16_t>(h + 460), 35},
               PanelPoint{static_cast<int16_t>(h + 304), 19},
               PanelPoint{static_cast<int16_t>(h + 403), 69},
               PanelPoint{static_cast<int16_t>(h + 460), 35}};
    playersButton = Rect(h + 604, v + 479, 41, 41);
    saveButton = Rect(h + 604, v + 547, 41, 41);
    hotSpots[0] = Rect(h + 304 + 267, t + 104, 16, 16);
    hotSpots[1] = Rect(h + 580, t + 67, 16, 16);
    drawNow.fill(0);
    dirty.fill(0);
    dirty[0] = 1;

    // The hero's own portrait when its name is plain and the faces archive holds it, else the
    // numbered portrait.
    const HeroRecordBytes& hero = GetHeroesState().currentHero;
    const char* nameField = reinterpret_cast<const char*>(hero.data() + hero_offset::Name);
    // The name may fill its field without a terminating zero, so the count below also stops at
    // NameSize.
    size_t nameLength = 0;
    while (nameLength < hero_offset::NameSize && nameField[nameLength] != '\0') ++nameLength;
    std::string portraitFile;
    if (IsPlainPortraitName(nameField, nameLength)) {
        const std::string candidate = std::string(nameField, nameLength) + "HeroPic_Panel.bmp";
        const int slot = GetHeroFacesArchive();
        ArchiveManager* archives = GetArchiveManager();
        // A missing archive or entry leaves portraitFile empty, which leads to the numbered
        // portrait below.
        if (slot >= 0 && archives != nullptr && archives->ArchiveSlotHasEntry(slot, candidate)) {
            portraitFile = candidate;
        }
    }
    if (portraitFile.empty()) {
        const int16_t portrait =
            static_cast<int16_t>(tess::bytes::LoadU16(hero.data() + hero_offset::Portrait));
        // Portrait 7 gives HeroPic7_Panel.bmp.
        portraitFile = "HeroPic" + std::to_string(portrait) + "_Panel.bmp";
    }
    if (display != nullptr) {
        display->SetPictureFile(HeroPortraitPicture, portraitFile.c_str());
        display->LoadPicture(HeroPortraitPicture);
    }

    SetPanelValue(PanelWordPortraitPage, 0);
    // Marked explicitly because the words were just filled with 0: setting the portrait page to 0
    // is no change and so marks nothing.
    InvalidatePanelSection(2);
    loaded = 1;
}

void ControlPanel::ReleaseControlPanel() {
    ForgetLayoutOwners(PanelLayoutOwner);
    FreeMinimapPictures();
    GetControlPanelGlobals().panelShown = 0;
    CloseWindow(MinimapWindowId);
}

void ControlPanel::SetPanelValue(int word, int value) {
    if (word < 0 || word >= PanelWordCount) return;
    // Compared after the cut to 16 bits, so -1 is stored as 65535 and setting -1 again still
    // counts as unchanged.
    const uint16_t stored = static_cast<uint16_t>(value);
    if (words[word] == stored) return;
    words[word] = stored;
    // The new value is already stored at this point, so code that reads the word during the
    // refresh sees the new page.
    if (word == PanelWordCommandPage) RefreshCommandPanel(1);
    // A word's index doubles as the number of the section that shows it; an index beyond the
    // sections is ignored by the call.
    InvalidatePanelSection(word);
}

void ControlPanel::InvalidatePanelSection(int section) {
    if (section < 0 || section >= PanelSectionCount) return;
    // An absent side panel is not marked, since SectionScreenRect has no rectangle for it.
    if (section == 4 && !rightPanelPresent) return;
    if (section == 5 && !leftPanelPresent) return;
    dirty[section] = 1;
}

void ControlPanel::InvalidatePanel() {
    for (int section = 0; section < PanelSectionCount; ++section) InvalidatePanelSection(section);
    // The two restore rectangles are not sections and have their own flags, so they are marked
    // separately.
    restoreDirty = {1, 1};
}

// Gives a section's rectangle in screen coordinates, adding panelTop where the stored y is
// relative to it. Returns false for an unknown section or an absent side panel and leaves out
// untouched.
bool ControlPanel::SectionScreenRect(int section, PanelRect& out) const {
    switch (section) {
        case 0:
            out = commandGrid;
            return true;
        case 1:
            out = minimapRect;
            return true;
        case 2:
            out = portraitRect;
            return true;
        case 3:
            out = infoRect;
            out.y = static_cast<int16_t>(out.y + panelTop);
            return true;
        case 4:
            if (!rightPanelPresent) return false;
            out = rightPanel;
            out.y = static_cast<int16_t>(out.y + panelTop);
            return true;
        case 5:
            if (!leftPanelPresent) return false;
            out = leftPanel;
            out.y = static_cast<int16_t>(out.y + panelTop);
            return true;
        default:
            return false;
    }
}

void ControlPanel::Tick() {
    // The paint pass reads the words and the draw-now bytes.
    const PanelWorldLock lock;
    ControlPanelGlobals& g = GetControlPanelGlobals();
    g.minimapStepCounter = static_cast<int16_t>(g.minimapStepCounter + 1);
    // The counter runs from 0 to 18, so a full cycle takes 19 ticks.
    if (g.minimapStepCounter > 18) g.minimapStepCounter = 0;
    SetPanelValue(PanelWordMinimapStep, MinimapStepValue(g.minimapStepCounter, BattleFogSetting(),
                                                         BattleShroudSetting()));

    // Runs before the section loop, so a frame copied now has its minimap section marked for
    // drawing in this same tick.
    if (g.alertActive) AdvanceMapAlertInset(this);

    excludedRect = SpeechVideoRect(*this);
    if (backgroundDirty) {
        // Every section is drawn again over the background.
        backgroundDirty = 0;
        backgroundNow = 1;
        // This fill also marks absent side panels; the loop below skips them when
        // SectionScreenRect returns false.
        dirty.fill(1);
        MarkScreenRect(stripX, stripY, stripWidth, stripHeight);
    }
    // Must come before the loop, which clears dirty[3]; the picture is then loaded by the time the
    // info section is handed to the paint pass.
    if (dirty[3]) LoadOwnPicture();
    for (const int section : {1, 2, 3, 0, 4, 5}) {
        if (!dirty[section]) continue;
        PanelRect r;
        if (!SectionScreenRect(section, r)) continue;
        dirty[section] = 0;
        drawNow[section] = 1;
        // On an 800 x 600 screen the info section is 342 x 144 at (304, 452). A video of 80 x 90
        // at (310, 460) leaves strips of 342 x 8 above, 342 x 46 below, 6 x 90 on the left and 256
        // x 90 on the right.
        const PanelRect& ex = excludedRect;
        if (section == 3 && ex.width > 0 && ex.height > 0) {
            // The speech video keeps its own rectangle: only the four strips around it are
            // redrawn.
            MarkScreenRect(r.x, r.y, r.width, ex.y - r.y);
            MarkScreenRect(r.x, ex.y + ex.height, r.width, r.y + r.height - ex.y - ex.height);
            MarkScreenRect(r.x, ex.y, ex.x - r.x, ex.height);
            MarkScreenRect(ex.x + ex.width, ex.y, r.x + r.width - ex.x - ex.width, ex.height);
        } else {
            MarkScreenRect(r.x, r.y, r.width, r.height);
        }
    }
    // The small map's building layer shows what was last seen of each building: the sightings
    // are taken here, on the main thread, for the paint pass to read.
    if (drawNow[1]) UpdateMinimapBuildingSightings();
    for (int i = 0; i < 2; ++i) {
        if (!restoreDirty[i]) continue;
        restoreNow[i] = 1;
        restoreDirty[i] = 0;
        const PanelRect& r = restoreRects[i];
        MarkScreenRect(r.x, r.y, r.width, r.height);
    }
}

// Loads the portrait named after the selected unit, when info page 3 is shown and the unit has its
// own portrait. ownPictureName holds the last name loaded, so repeated redraws of the same unit do
// not load the file again.
void ControlPanel::LoadOwnPicture() {
    const WorldObject* head = GetSelectionHead();
    if (words[PanelWordInfoPage] != 3 || head == nullptr ||
        head->GetKind() != ObjectKindUnitValue) {
        return;
    }
    // The cast relies on the kind check above, which has turned away everything that is not a
    // unit.
    const Unit* unit = static_cast<const Unit*>(head);
    const std::string name = unit->record.Name();
    if (unit->ownPortrait == 0 || !IsPlainPortraitName(name.c_str(), name.size()) ||
        name == ownPictureName) {
        return;
    }
    Display* display = GetDisplay();
    if (display == nullptr) return;
    display->SetPictureFile(464, (name + ".bmp").c_str());
    display->LoadPicture(464);
    // Set only once a display was there to load into; without one, the next redraw of the section
    // tries again.
    ownPictureName = name;
}

void ControlPanel::RefreshPanelSelection(bool recompute) {
    if (recompute) SetPanelValue(PanelWordCommandPage, GetSelectionKind());
    // Needed even after the recompute, because SetPanelValue does nothing when the page number
    // stays the same although the selection behind it may differ.
    RefreshCommandPanel(1);
}

// Marks the sections that show a changed object. Kind 0 checks the info page, the local hero's
// portrait and the side panels; kind 1 checks the info page against the selection and the side
// panels; kind 2 marks the portrait section alone.
void ControlPanel::NotifyPanelUnitChanged(int kind, int owner, uint32_t id) {
    const int local = LocalSide();
    if (kind == 0) {
        const uint16_t page = words[PanelWordInfoPage];
        WorldObject* object = FindKeyedObject(owner, id);
        // The lookup can give null for an object that is gone; the info page is then left alone,
        // while the key comparisons further down still run.
        if ((page == 3 || page == 4) && object != nullptr && object->IsSelected()) {
            InvalidatePanelSection(3);
            const int count = CountSelection();
            // Page 4 needs at least two living objects. With two selected and the changed one at 0
            // hit points, the count is still 2 although only one remains, so the page falls back
            // to 3 already.
            if (page == 4 && (count <= 1 || (count == 2 && object->GetHitPoints() <= 0))) {
                SetPanelValue(PanelWordInfoPage, 3);
                SetPanelValue(PanelWordCommandPage, 3);
            }
        }
        if (owner == local) {
            const WorldObject* hero = GetSideHeroObject(local);
            // Comparing the id is enough here, because the owner is already known to be the local
            // side.
            if (hero != nullptr && hero->id == id) InvalidatePanelSection(2);
        }
    } else if (kind == 1) {
        if (words[PanelWordInfoPage] == 5) {
            // GetSelectedAt is read from index 0 until it returns null, which ends the loop when
            // the object is not selected.
            for (int n = 0; WorldObject* selected = GetSelectedAt(n); ++n) {
                if (selected->owner == owner && selected->id == id) {
                    InvalidatePanelSection(3);
                    RefreshCommandPanel(0);
                    break;
                }
            }
        }
    } else if (kind == 2) {
        InvalidatePanelSection(2);
    }
    if (kind == 0 || kind == 1) {
        // Compared by key alone, so a panel is also marked when its object can no longer be found.
        if (rightOwner == owner && rightId == id) InvalidatePanelSection(4);
        if (leftOwner == owner && leftId == id) InvalidatePanelSection(5);
    }
    // An installed dialog may show what changed: it refreshes once.
    RefreshPopupDialog();
}

// Shows an object in the right side panel. Null and objects without hit points both become the
// empty key of owner -1 and id 0, which clears the panel.
void ControlPanel::SetPanelHoverObject(const WorldObject* object) {
    if (!rightPanelPresent) return;
    int16_t owner = -1;
    uint32_t id = 0;
    if (object != nullptr && object->GetHitPoints() > 0) {
        owner = object->owner;
        id = object->id;
    }
    // Hovering over the same object again ends here, so the section is redrawn only when the key
    // changes.
    if (owner == rightOwner && id == rightId) return;
    rightOwner = owner;
    rightId = id;
    InvalidatePanelSection(4);
}

// Does for the left side panel what SetPanelHoverObject does for the right one, with its own key
// and section 5. The two panels can therefore show different objects at once.
void ControlPanel::SetPanelPinnedObject(const WorldObject* object) {
    if (!leftPanelPresent) return;
    int16_t owner = -1;
    uint32_t id = 0;
    if (object != nullptr && object->GetHitPoints() > 0) {
        owner = object->owner;
        id = object->id;
    }
    if (owner == leftOwner && id == leftId) return;
    leftOwner = owner;
    leftId = id;
    InvalidatePanelSection(5);
}
