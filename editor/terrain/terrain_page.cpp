/*
 * Turns the loaded tile palette into the rows of a list control, and picks in that list into a
 * brush tile that can cover the map. TerrainPageHandler receives the events: a list pick goes
 * through PickTerrainListRow, which updates the open groups in the editor state and refills the
 * list when they changed, and then to ShowBrushTile. The grouping rules run on a fresh copy of the
 * palette each time, so what is remembered between events lives in the editor state, apart from
 * the scroll position, which the list control holds.
 */
#include "editor/terrain/terrain_page.h"

#include "editor/mode/display_lock.h"
#include "editor/mode/editor_state.h"
#include "graphics/display/display.h"
#include "interface/interface_system.h"
#include "map/minimap/minimap.h"
#include "map/terrain/tile_bitmaps.h"
#include "map/view/map_view.h"
#include "terrain/grid/terrain_view.h"
#include "world/types/terrain_tables.h"
#include "world/types/type_tables_state.h"

namespace tp = terrain_page;

namespace {

std::string WithoutLeadingBlanks(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

// The code holds up to four characters, lowest byte first, and a zero byte ends the name early:
// 0x00434241 gives "ABCi.bmp".
std::string TileIconFile(uint32_t code) {
    std::string name;
    for (int i = 0; i < 4; ++i) {
        const char c = static_cast<char>((code >> (8 * i)) & 0xFF);
        if (c == 0) break;
        name += c;
    }
    return name + "i.bmp";
}

}  // namespace

TerrainNames GetTerrainNames() {
    const TilePalette& p = GetTypeTablesState().tilePalette;
    TerrainNames names;
    // The stored length is capped by the size of the array, so a length larger than the array
    // cannot read past its end.
    const size_t length = std::min<size_t>(p.sequenceLength, p.sequence.size());
    names.entries.reserve(length);
    for (size_t i = 0; i < length; ++i)
        names.entries.push_back(static_cast<int16_t>(p.sequence[i]));
    const size_t tops = std::min<size_t>(p.topLevelLength, p.topLevel.size());
    for (size_t i = 0; i < tops; ++i)
        names.topGroups.push_back(static_cast<int16_t>(p.topLevel[i]));
    return names;
}

std::string TerrainEntryName(int16_t entry) {
    const TilePalette& p = GetTypeTablesState().tilePalette;
    if (entry >= 0 && entry < MaxTerrainTiles)
        return WithoutLeadingBlanks(p.tileTexts[static_cast<size_t>(entry)]);
    // Group codes are negative and their texts are indexed by the negated code: -5 reads heading
    // text 5.
    const int heading = -entry;
    if (heading >= FirstPaletteHeading && heading < PaletteHeadingCount)
        return WithoutLeadingBlanks(p.headingTexts[static_cast<size_t>(heading)]);
    return {};
}

void FillTerrainList(int16_t previousTop, int16_t previousSub, int anchorRow) {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (ui == nullptr || !ui->IsWindowOpen(tp::Window)) return;
    const TerrainPageState& t = GetEditorState().terrain;
    const TerrainNames names = GetTerrainNames();
    const int32_t oldScroll = ui->GetListScroll(tp::Window, tp::List, 0);
    // The anchor's offset must be measured before the list is cleared, because it belongs to the
    // old rows.
    const int32_t oldAnchor =
        anchorRow >= 0 ? ui->GetListRowOffset(tp::Window, tp::List, 0, anchorRow) : 0;
    ui->ClearList(tp::Window, tp::List, 0);
    for (const TerrainRow& row : BuildTerrainRows(names, t.openTopGroup, t.openSubGroup)) {
        const std::string text = TerrainRowText(row, TerrainEntryName(row.entry));
        ui->AddListItem(tp::Window, tp::List, 0, text.c_str());
    }
    int32_t scroll = oldScroll;
    if (anchorRow >= 0) {
        const int newRow = FindTerrainListRow(names, previousTop, previousSub, t.openTopGroup,
                                              t.openSubGroup, anchorRow);
        // Keeps the anchor entry at the same distance from the top of the view. With an old scroll
        // of 120 and an old offset of 150 the entry stood 30 below the top; at a new offset of 90
        // the scroll becomes 60, and it stands 30 below again.
        scroll = ui->GetListRowOffset(tp::Window, tp::List, 0, newRow) + oldScroll - oldAnchor;
        if (scroll < 0) scroll = 0;
    }
    ui->SetListScroll(tp::Window, tp::List, 0, scroll);
}

int16_t PickTerrainListRow(int row) {
    EditorState& s = GetEditorState();
    if (s.modalOpen != 0) return s.terrain.chosenTile;
    TerrainPageState& t = s.terrain;
    const TerrainPick pick = PickTerrainRow(GetTerrainNames(), t.openTopGroup, t.openSubGroup, row);
    if (!pick.changed) return t.chosenTile;
    t.chosenTile = pick.chosenTile;
    // The open groups were already changed by the pick, so the earlier ones must come from its
    // result. The picked row is the anchor, which keeps a clicked group in place.
    if (pick.rebuild) FillTerrainList(pick.previousTop, pick.previousSub, row);
    return t.chosenTile;
}

void ShowBrushTile(int16_t tile) {
    InterfaceSystem* ui = GetInterfaceSystem();
    Display* display = GetDisplay();
    const MapView* view = GetMapView();
    const bool isTile = tile >= 0 && view != nullptr && tile < MaxTileSlots;
    if (display != nullptr) {
        const std::string file =
            isTile ? TileIconFile(view->tiles[static_cast<size_t>(tile)].code) : tp::NoTileIcon;
        display->SetPictureFile(tp::IconPicture, file.c_str());
    }
    if (ui == nullptr) return;
    // Without a tile, text 4 of the footprint texts is shown.
    const int32_t footprint = isTile ? GetTileFootprint(view, tile) : 4;
    const char* text = ui->GetInterfaceText(tp::FootprintTexts, footprint);
    ui->SetControlText(tp::Window, tp::FootprintLabel, 0, text != nullptr ? text : "");
    ui->MarkWindowDirty(tp::Window);
}

bool FillMapWithTile(int16_t tile) {
    MapView* view = GetMapView();
    if (view == nullptr || tile < 0 || tile >= MaxTileSlots || !IsMapLoaded(view)) return false;
    const int step = TerrainFillStep(GetTileFootprint(view, tile));
    const EditorDisplayLock lock;
    LoadTileBitmap(view, tile);
    // Only every step-th cell in each direction is set: at step 20 a map 256 cells wide gets x =
    // 0, 20, up to 240, 13 per line.
    for (int y = 0; y < view->mapHeight; y += step) {
        for (int x = 0; x < view->mapWidth; x += step) SetMapTile(view, x, y, tile);
    }
    GetEditorState().terrain.mapModified = 1;
    DrawMinimapTerrain(1, -1, -1, -1, -1);
    InvalidateMinimap();
    return true;
}

int32_t TerrainPageHandler(InterfaceEvent* event) {
    EditorState& s = GetEditorState();
    if (s.modalOpen != 0 || event == nullptr) return 1;
    InterfaceSystem* ui = GetInterfaceSystem();
    if ((event->code == ev::ListSelect || event->code == ev::ListActivate) &&
        event->controlId == tp::List && ui != nullptr) {
        const int32_t row = ui->GetControlValue(tp::Window, tp::List, 0);
        // A group row yields -1 here, so the fill button does nothing until a tile is picked
        // again.
        s.terrain.brushTile = PickTerrainListRow(row);
        ShowBrushTile(s.terrain.brushTile);
    } else if (event->code == ev::Click && event->controlId == tp::FillButton) {
        if (s.terrain.brushTile >= 0) FillMapWithTile(s.terrain.brushTile);
    }
    return 1;
}
