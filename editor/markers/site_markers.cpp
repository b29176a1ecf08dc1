// Sites on the editor's map: the sites page's tools (place, select and move, remove), its
// recharge check box, and the site records that a save makes from the markers and a load turns
// back into markers.
#include <algorithm>

#include "audio/sound/sound_sets.h"
#include "audio/sound/sound_system.h"
#include "editor/markers/editor_markers.h"
#include "editor/markers/marker_rules.h"
#include "editor/mode/display_lock.h"
#include "editor/mode/editor_state.h"
#include "frame/system/logs.h"
#include "interface/interface_system.h"
#include "map/sites/map_sites.h"
#include "map/view/map_view.h"
#include "map/view/view_geometry.h"
#include "world/sides/side_records.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_manager.h"

namespace sitepage = site_page;

namespace {

// The class is tested before the cast. A marker counts as a site only while siteKind is 0 or more,
// so code that takes a marker for a site must set siteKind; until then the searches, the count and
// the save pass over it.
MarkerSprite* AsSiteMarker(MapSprite* sprite) {
    if (sprite == nullptr || sprite->spriteClass != SpriteClassMarker) return nullptr;
    auto* marker = static_cast<MarkerSprite*>(sprite);
    return marker->siteKind >= 0 ? marker : nullptr;
}

}  // namespace

MarkerSprite* SiteMarkerAt(int cellX, int cellY) {
    const SpriteManager* m = GetSpriteManager();
    // The row is checked because it picks the sprite list to walk. The column needs no check: one
    // outside the map matches no sprite and gives null.
    if (m == nullptr || cellY < 0 || cellY >= m->GetRowCount()) return nullptr;
    for (MapSprite* s = m->GetRowSprites(cellY); s != nullptr; s = s->rowNext) {
        if (s->cellX != cellX) continue;
        if (MarkerSprite* marker = AsSiteMarker(s)) return marker;
    }
    return nullptr;
}

namespace {

int CountSiteMarkers() {
    const SpriteManager* m = GetSpriteManager();
    if (m == nullptr) return 0;
    int count = 0;
    for (int row = 0; row < m->GetRowCount(); ++row) {
        for (MapSprite* s = m->GetRowSprites(row); s != nullptr; s = s->rowNext) {
            if (AsSiteMarker(s) != nullptr) ++count;
        }
    }
    return count;
}

// The area of a site with its marker on the cell is on the map and holds no site marker but
// `moving`.
bool AreaFreeFor(int cellX, int cellY, const MarkerSprite* moving) {
    const MapView* view = GetMapView();
    if (view == nullptr) return false;
    // Without the exception for `moving`, a site's own marker would block a short move: from
    // column 10 to 12 the new area spans columns 9 to 15 and still holds the old cell. With null,
    // every site marker blocks.
    return SiteAreaFree(cellX, cellY, view->mapWidth, view->mapHeight, [moving](int x, int y) {
        const MarkerSprite* found = SiteMarkerAt(x, y);
        return found != nullptr && found != moving;
    });
}

void SitePlayErrorSound() {
    if (SoundSystem* sound = GetSoundSystem())
        sound->StartSoundChannel(GetInterfaceSoundChannel(SlotError), 0, 0);
}

void Invalidate() {
    if (MapView* view = GetMapView()) InvalidateMapView(view);
}

MarkerSprite* Selected() {
    return static_cast<MarkerSprite*>(GetEditorState().selectedSiteMarker);
}

void SetHighlight(MarkerSprite* marker, uint16_t on) {
    // Null is accepted, so callers can pass Selected() without asking whether a site is selected.
    if (marker == nullptr) return;
    const EditorDisplayLock lock;
    marker->highlight = on;
    marker->InvalidateSprite();
}

// The marker becomes the selected site: highlighted, its recharge shown by the check box (ticked
// when the site is used once) and its kind by the label.
void SelectSite(MarkerSprite* marker) {
    // The earlier site loses its highlight before the pointer is replaced; afterwards nothing here
    // would lead back to it. The new marker must not be null, since its recharge and kind are read
    // below.
    SetHighlight(Selected(), 0);
    GetEditorState().selectedSiteMarker = marker;
    SetHighlight(marker, 1);
    InterfaceSystem* ui = GetInterfaceSystem();
    if (ui == nullptr) return;
    ui->SetControlState(sitepage::Window, sitepage::RechargeBox, 0, state::Normal);
    // The box shows the reverse of the field: siteRecharge 0 is a tick, 1 an empty box.
    // SitePageHandler turns it round the same way when the box is clicked.
    ui->SetControlValue(sitepage::Window, sitepage::RechargeBox, 0,
                        marker->siteRecharge == 0 ? 1 : 0);
    const char* kind = ui->GetInterfaceText(sitepage::KindTexts, marker->siteKind);
    ui->SetControlText(sitepage::Window, sitepage::KindLabel, 0, kind != nullptr ? kind : "");
    ui->MarkWindowDirty(sitepage::Window);
}

void SwitchToSelectTool() {
    // The state and the radio button are set together, so the page shows the tool that SiteToolAt
    // will run on the next press.
    GetEditorState().toolMode = 1;
    if (InterfaceSystem* ui = GetInterfaceSystem())
        ui->SelectRadioButton(sitepage::Window, sitepage::ToolGroup, 1);
}

void PlaceSite(int cellX, int cellY, int32_t kind) {
    MarkerSprite* standing = SiteMarkerAt(cellX, cellY);
    // A marker on the pressed cell always lies inside the area tested, so a press on a site ends
    // in this branch and never puts a second marker on the cell.
    if (!AreaFreeFor(cellX, cellY, nullptr)) {
        // Too close to another site or to the map's edge; a press on a site selects it.
        if (standing != nullptr) {
            SelectSite(standing);
            SwitchToSelectTool();
        }
        Invalidate();
        return;
    }
    // With no row chosen the kind is -1, which gives slot -1: nothing is placed and the place tool
    // stays on.
    const int slot = SiteMarkerSlot(kind);
    if (slot < 0) return;
    // The scenario holds 20 sites: a further marker would be dropped by the save.
    if (CountSiteMarkers() >= MapSiteCount) {
        SitePlayErrorSound();
        return;
    }
    MarkerSprite* marker = TakeEditorMarker(slot, cellX, cellY);
    if (marker == nullptr) return;
    // The kind must be set before SelectSite, which looks up the label's text with it. Recharge 0
    // makes a new site one that is used once, so its box starts ticked.
    marker->siteKind = static_cast<int16_t>(kind);
    marker->siteRecharge = 0;
    LogPrintf(StartupLog(), "Editor: a site of kind %d at %d, %d.\n", kind, cellX, cellY);
    SelectSite(marker);
    SwitchToSelectTool();
    Invalidate();
    RedrawMarkerMinimap();
}

void SelectOrMoveSite(int cellX, int cellY) {
    MarkerSprite* standing = SiteMarkerAt(cellX, cellY);
    MarkerSprite* selected = Selected();
    if (standing != nullptr) {
        // A press on the site already selected leaves the selection and the page's controls as
        // they are.
        if (standing != selected) SelectSite(standing);
    } else if (selected != nullptr && AreaFreeFor(cellX, cellY, selected)) {
        const EditorDisplayLock lock;
        // Called before the move, while the sprite still has its old position. The lock covers
        // both steps, so a frame is not composed between them.
        selected->InvalidateSprite();
        selected->MoveSpriteToPixel(CellCenterPixelX(cellX), CellCenterPixelY(cellY));
    }
    Invalidate();
    RedrawMarkerMinimap();
}

void RemoveSite(int cellX, int cellY) {
    MarkerSprite* standing = SiteMarkerAt(cellX, cellY);
    // The selection is forgotten before the marker goes back to the pool, so that no later
    // highlight writes to a marker that has been given back.
    if (standing == Selected()) GetEditorState().selectedSiteMarker = nullptr;
    // Runs for an empty cell too: a press with the remove tool clears the selection even when
    // there is nothing to remove.
    DeselectSiteMarker();
    if (standing != nullptr) {
        MapSprite* sprite = standing;
        // Sets only the local `sprite` to null. `standing` still holds the old address and must
        // not be used after this call.
        DropEditorMarker(sprite);
    }
    Invalidate();
    RedrawMarkerMinimap();
}

}  // namespace

void DeselectSiteMarker() {
    // The highlight goes first because it needs the pointer that the next line clears.
    SetHighlight(Selected(), 0);
    GetEditorState().selectedSiteMarker = nullptr;
    Invalidate();
    InterfaceSystem* ui = GetInterfaceSystem();
    // The marker and the selection are dealt with by now, so this also works when the sites page
    // is closed; only the page's controls are skipped then.
    if (ui == nullptr || !ui->IsWindowOpen(sitepage::Window)) return;
    ui->SetControlState(sitepage::Window, sitepage::RechargeBox, 0, state::Disabled);
    ui->SetControlText(sitepage::Window, sitepage::KindLabel, 0, "");
    ui->MarkWindowDirty(sitepage::Window);
}

void SiteClick(const InterfaceEvent& event) {
    EditorState& s = GetEditorState();
    const MapView* view = GetMapView();
    if (s.modalOpen != 0 || view == nullptr) return;
    // Starting at -1 makes SiteToolAt refuse the press if the conversion leaves the cell unset.
    int cellX = -1, cellY = -1;
    ScreenToCell(view, event.x, event.y, cellX, cellY);
    InterfaceSystem* ui = GetInterfaceSystem();
    SiteToolAt(cellX, cellY,
               ui != nullptr ? ui->GetControlValue(sitepage::Window, sitepage::KindList, 0) : -1);
}

void SiteToolAt(int cellX, int cellY, int32_t chosenKind) {
    const EditorState& s = GetEditorState();
    const MapView* view = GetMapView();
    if (s.modalOpen != 0 || view == nullptr) return;
    // The tools below rely on this test: the cell they receive is on the map.
    if (cellX < 0 || cellY < 0 || cellX >= view->mapWidth || cellY >= view->mapHeight) return;
    switch (s.toolMode) {
        case 0:
            // The old selection is dropped even if the placing is then refused. PlaceSite selects
            // again on success, or when the press hit a standing site.
            DeselectSiteMarker();
            PlaceSite(cellX, cellY, chosenKind);
            break;
        case 1:
            SelectOrMoveSite(cellX, cellY);
            break;
        case 2:
            RemoveSite(cellX, cellY);
            break;
        default:
            break;
    }
}

int32_t SitePageHandler(InterfaceEvent* event) {
    EditorState& s = GetEditorState();
    if (s.modalOpen != 0) return 1;
    InterfaceSystem* ui = GetInterfaceSystem();
    if (event == nullptr || ui == nullptr) return 0;
    if (event->code == ev::OptionClick && event->controlId == sitepage::ToolGroup) {
        // A click on the tool already in use keeps the selected site; changing to another tool
        // drops it.
        if (event->instance == s.toolMode) return 0;
        s.toolMode = static_cast<int16_t>(event->instance);
        DeselectSiteMarker();
    } else if (event->code == ev::CheckClick && event->controlId == sitepage::RechargeBox) {
        if (MarkerSprite* selected = Selected())
            selected->siteRecharge =
                ui->GetCheckValue(sitepage::Window, sitepage::RechargeBox, 0) != 0 ? 0 : 1;
    } else if (event->code == ev::ListSelect && event->controlId == sitepage::KindList &&
               s.toolMode != 0) {
        // Choosing a kind while selecting or removing goes back to the place tool. With that tool
        // already on, nothing needs doing, since SiteClick reads the list at each press.
        s.toolMode = 0;
        ui->SelectRadioButton(sitepage::Window, sitepage::ToolGroup, 0);
        DeselectSiteMarker();
    }
    return 0;
}

void CollectSiteRecords() {
    DeselectSiteMarker();
    MapSite empty;
    empty.active = 0;
    empty.kind = 0xFFFF;
    empty.x = 0;
    empty.y = 0;
    empty.reusable = 0;
    empty.charge = 0xFFFF;
    empty.spent = 0;
    // Every record is emptied first, so the ones after the last marker stay inactive and no
    // removed site survives from an earlier save.
    for (int i = 0; i < MapSiteCount; ++i) SetMapSite(i, empty);
    const SpriteManager* m = GetSpriteManager();
    if (m == nullptr || GetMapView() == nullptr) return;
    int next = 0;
    for (int row = 0; row < m->GetRowCount() && next < MapSiteCount; ++row) {
        for (MapSprite* sprite = m->GetRowSprites(row); sprite != nullptr && next < MapSiteCount;
             sprite = sprite->rowNext) {
            const MarkerSprite* marker = AsSiteMarker(sprite);
            if (marker == nullptr) continue;
            MapSite site;
            site.active = 1;
            site.kind = static_cast<uint16_t>(marker->siteKind);
            // A record holds the top left corner of the area, not the marker's cell: a marker at
            // column 10 is stored as 7, and PlaceLoadedMarkers adds the 3 back. The corner is
            // never stored below 0.
            site.x = static_cast<int16_t>(std::max(marker->cellX - SiteMarkerReach, 0));
            site.y = static_cast<int16_t>(std::max(marker->cellY - SiteMarkerReach, 0));
            site.reusable = marker->siteRecharge;
            site.charge = SiteFullCharge;
            site.spent = 0;
            // `next` advances only for site markers, so the records are filled from 0 without
            // gaps. The load depends on this.
            SetMapSite(next++, site);
        }
    }
}

void PlaceLoadedMarkers() {
    EditorState& s = GetEditorState();
    s.selectedSiteMarker = nullptr;
    // With the pointers null, SetStartPosition takes a new marker for each side instead of moving
    // one that belonged to an earlier map.
    s.startMarkers.fill(nullptr);
    for (int side = 0; side < EditorPlayerSlots; ++side) {
        const SideRecord* r = GetSideRecord(side);
        if (r != nullptr && r->startX != -1 && r->startY != -1)
            SetStartPosition(r->startX, r->startY, false, side);
    }
    for (int i = 0; i < MapSiteCount; ++i) {
        const MapSite site = GetMapSite(i);
        // Active records are stored without gaps, so the first inactive one ends the list.
        if (site.active == 0) break;
        // The kind comes from the file: only the seven kinds have a marker.
        const int slot = SiteMarkerSlot(static_cast<int16_t>(site.kind));
        MarkerSprite* marker =
            slot < 0 ? nullptr
                     : TakeEditorMarker(slot, site.x + SiteMarkerReach, site.y + SiteMarkerReach);
        if (marker == nullptr) {
            LogPrintf(StartupLog(), "Editor: site %d of kind %d at %d, %d has no marker.\n", i,
                      static_cast<int16_t>(site.kind), site.x, site.y);
            // A record without a marker is logged and skipped, and the later ones are still
            // placed. The next save builds its records from markers, so the skipped site will not
            // be in it.
            continue;
        }
        marker->siteKind = static_cast<int16_t>(site.kind);
        marker->siteRecharge = site.reusable != 0 ? 1 : 0;
    }
    Invalidate();
    RedrawMarkerMinimap();
}
