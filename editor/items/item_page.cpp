/*
 * Turns option changes and map presses on the items page into changes to the item piles on the
 * map. ItemPageHandler stores the chosen category and tool in the shared editor state, refills the
 * list and refreshes the ghost; PlaceItemClick later reads the tool from that state to place,
 * select or remove. A placement goes from view point to cell, through the placement test, to a
 * record made by the item rules, which joins the pile on that cell or becomes a new ground item
 * with its own sprite. Piles are changed while an EditorDisplayLock is held, and the view is
 * invalidated once it is gone.
 */
#include "editor/items/item_page.h"

#include <cstring>
#include <string>

#include "audio/sound/sound_sets.h"
#include "audio/sound/sound_system.h"
#include "editor/items/item_rules.h"
#include "editor/mode/display_lock.h"
#include "editor/mode/editor_state.h"
#include "editor/screen/map_tools.h"
#include "frame/system/logs.h"
#include "frame/system/random_numbers.h"
#include "frame/texts/string_table.h"
#include "interface/interface_system.h"
#include "map/cursor/placement_ghost.h"
#include "map/view/map_view.h"
#include "map/view/view_geometry.h"
#include "platform/bytes/bytes.h"
#include "world/objects/object_pools.h"
#include "world/objects/object_registry.h"
#include "world/placement/object_placement.h"
#include "world/sides/side_records.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_manager.h"

namespace ip = item_page;

namespace {

const uint32_t PileCode = tess::bytes::FourCC("IMAP");
// Used for both the placement test and the id of the new pile, so a cell is tested for the owner
// the pile will have.
constexpr int16_t NeutralOwner = 6;

// Without an interface the answer is -1, which the callers treat like a list with no row chosen.
int32_t ChosenRow() {
    InterfaceSystem* ui = GetInterfaceSystem();
    return ui != nullptr ? ui->GetControlValue(ip::Window, ip::List, 0) : -1;
}

void PlayErrorSound() {
    if (SoundSystem* sound = GetSoundSystem())
        sound->StartSoundChannel(GetInterfaceSoundChannel(SlotError), 0, 0);
}

void RemoveGhost() {
    if (MapView* view = GetMapView()) SetPlacementGhost(view, 0, 0, 0, 0, 0);
}

// The place tool with a chosen row shows the pile that a press would drop; anything else none.
void ShowItemGhost() {
    MapView* view = GetMapView();
    if (view == nullptr) return;
    const EditorState& s = GetEditorState();
    if (s.toolMode != 0 || ChosenRow() < 0) {
        RemoveGhost();
        return;
    }
    // Value and variant come from the stored category and the chosen row, so the state must be up
    // to date before this runs. Row 2 of the treasures gives variant 2, while row 2 of the named
    // items gives variant 4.
    SetPlacementGhost(view, 1, PileCode, GetItemSpriteValue(), GetItemPictureVariant(), 0);
}

void RemarkObjects() {
    if (ObjectRegistry* registry = GetObjectRegistry()) registry->ForEachPlayerObject();
}

void DropNewPile(const ItemRecord& item, int cellX, int cellY, int32_t row) {
    const int category = GetEditorState().category;
    const EditorDisplayLock lock;
    ItemSprite* sprite = AllocItemSprite(PileCode, ItemSpriteValue(category, row),
                                         ItemPictureVariant(category, row), 0, -1);
    if (sprite == nullptr) return;
    ObjectRegistry* registry = GetObjectRegistry();
    // Without a registry the id is -1, which the cast below turns into 0xFFFFFFFF.
    const int32_t id = registry != nullptr ? registry->AllocObjectId(NeutralOwner) : -1;
    GroundItem* pile =
        AllocGroundItem(NewPileRecord(item, cellX, cellY), sprite, static_cast<uint32_t>(id));
    // No pile took the sprite over, so it has to go back to its pool here.
    if (pile == nullptr) {
        ReleasePooledObject(sprite);
        return;
    }
    // The pile goes in as the sprite's owner: PileAtCell and RemovePile recognise a pile only
    // through its sprite's owner.
    sprite->PlaceSprite(CellCenterPixelX(cellX), CellCenterPixelY(cellY), pile);
    pile->AddToPlayerList();
    pile->MarkOnGrid(0);
}

void RemovePile(const InterfaceEvent& event) {
    MapView* view = GetMapView();
    SpriteManager* m = GetSpriteManager();
    MapSprite* sprite = m != nullptr ? m->FindSpriteAtPoint(event.x, event.y) : nullptr;
    // The kind check keeps the remove tool to item piles; a press on another object or on bare
    // ground only plays the error sound.
    if (view == nullptr || sprite == nullptr || sprite->owner == nullptr ||
        sprite->owner->GetKind() != ObjectKindGroundItem) {
        PlayErrorSound();
        return;
    }
    {
        const EditorDisplayLock lock;
        DestroySpriteOwner(sprite);
    }
    InvalidateMapView(view);
    RemarkObjects();
}

}  // namespace

// The item pile whose sprite stands on a cell, and whether any other sprite stands there.
GroundItem* PileAtCell(int cellX, int cellY, bool& otherSprite) {
    // Set before the first return, so the caller can read it even when the row is off the map.
    otherSprite = false;
    const SpriteManager* m = GetSpriteManager();
    if (m == nullptr || cellY < 0 || cellY >= m->GetRowCount()) return nullptr;
    // Sprites are chained by map row, so only the column is left to compare.
    for (MapSprite* s = m->GetRowSprites(cellY); s != nullptr; s = s->rowNext) {
        if (s->cellX != cellX) continue;
        if (s->owner != nullptr && s->owner->GetKind() == ObjectKindGroundItem)
            return static_cast<GroundItem*>(s->owner);
        // The search goes on, as a pile may come later in the chain; a pile can therefore be
        // returned with this flag already true.
        otherSprite = true;
    }
    return nullptr;
}

void PlaceItemAt(int viewX, int viewY, int32_t row) {
    const EditorState& s = GetEditorState();
    MapView* view = GetMapView();
    if (s.modalOpen != 0 || row < 0 || view == nullptr) return;
    int cellX = -1, cellY = -1;
    ScreenToCell(view, viewX, viewY, cellX, cellY);
    const bool onMap =
        cellX >= 0 && cellY >= 0 && cellX < view->mapWidth && cellY < view->mapHeight;
    // The placement test at the press itself, not the ghost's last one.
    CanPlaceObjectAt(PileCode, viewX, viewY, NeutralOwner, false);
    // The result of the placement test is read from the editor's placement flag, so the call above
    // must come directly before this check.
    if (!onMap || GetEditorPlacementFlag() == 0) {
        PlayErrorSound();
        return;
    }
    const ItemRecord item = MakeEditorItemRecord(s.category, row, RollDice);
    // A treasure row above 3 or an unknown category ends here without a sound.
    if (item.kind == NoItemClass) return;
    bool otherSprite = false;
    GroundItem* pile = PileAtCell(cellX, cellY, otherSprite);
    if (pile != nullptr) {
        const EditorDisplayLock lock;
        // AddToPile leaves the record alone when it refuses, so the count logged below is right in
        // both cases.
        if (AddToPile(pile->record, item) != PileAdd::Added) PlayErrorSound();
    } else if (!otherSprite) {
        DropNewPile(item, cellX, cellY, row);
        // DropNewPile reports nothing back, so the cell is searched again; null means that no pile
        // was made and nothing is logged.
        pile = PileAtCell(cellX, cellY, otherSprite);
    }
    if (pile != nullptr) {
        LogPrintf(StartupLog(), "Editor: the item pile at %d, %d holds %d.\n", cellX, cellY,
                  PileCount(pile->record));
    }
    InvalidateMapView(view);
}

void FillItemList(int category) {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (ui == nullptr) return;
    // Checked before the list is cleared, so an unknown category keeps the old rows.
    if (category < item_category::Named || category > item_category::Treasure) return;
    ui->ClearList(ip::Window, ip::List, 0);
    char text[128];
    if (category == item_category::Named) {
        for (const auto& key : GetEditorState().itemKeys) {
            // A key that fills its whole array has no terminating zero, so the length is bounded
            // by the array size.
            const std::string name(key.data(), strnlen(key.data(), key.size()));
            if (name.empty()) continue;
            std::string shown;
            // A key without a text in the names file is listed under the key itself.
            if (!LookupLanguageText(ip::ItemNamesFile, name, shown)) shown = name;
            ui->AddListItem(ip::Window, ip::List, 0, shown.c_str());
        }
    } else if (category == item_category::Random) {
        ui->AddListItem(ip::Window, ip::List, 0,
                        GetString(ip::RandomItemString, text, sizeof text));
    } else {
        // The row order must match the class table in the item rules, since the row number alone
        // picks the treasure.
        for (int row = 0; row < EditorTreasureRows; ++row) {
            ui->AddListItem(ip::Window, ip::List, 0,
                            GetString(ip::FirstTreasureString + row, text, sizeof text));
        }
    }
    ui->MarkWindowDirty(ip::Window);
}

int32_t GetItemSpriteValue() {
    return ItemSpriteValue(GetEditorState().category, ChosenRow());
}

int32_t GetItemPictureVariant() {
    return ItemPictureVariant(GetEditorState().category, ChosenRow());
}

int32_t ItemPageHandler(InterfaceEvent* event) {
    EditorState& s = GetEditorState();
    if (s.modalOpen != 0) return 1;
    if (event == nullptr) return 0;
    if (event->code == ev::OptionClick && event->controlId == ip::CategoryGroup) {
        // A click on the category already chosen leaves the list, and the row chosen in it, alone.
        if (event->instance == s.category) return 0;
        // Stored before the ghost is refreshed, because the ghost's picture is worked out from
        // this field.
        s.category = static_cast<int16_t>(event->instance);
        FillItemList(s.category);
        ShowItemGhost();
    } else if (event->code == ev::OptionClick && event->controlId == ip::ToolGroup) {
        if (event->instance == s.toolMode) return 0;
        s.toolMode = static_cast<int16_t>(event->instance);
        ShowItemGhost();
    } else if (event->code == ev::ListSelect && event->controlId == ip::List) {
        ShowItemGhost();
    }
    return 0;
}

void PlaceItemClick(const InterfaceEvent& event) {
    const EditorState& s = GetEditorState();
    if (s.modalOpen != 0) return;
    // The modes are the instance numbers of the tool options: 0 places, 1 selects and 2 removes.
    switch (s.toolMode) {
        case 0:
            PlaceItemAt(event.x, event.y, ChosenRow());
            break;
        case 1:
            DecodeAndHandleObjectClick(event);
            break;
        case 2:
            RemovePile(event);
            break;
        default:
            break;
    }
}

void MoveEditorPile(GroundItem& pile, int pixelX, int pixelY) {
    MapSprite* sprite = pile.sprite;
    if (sprite == nullptr) return;
    {
        const EditorDisplayLock lock;
        // Invalidated before and after the move, so that both the place it leaves and the place it
        // reaches are redrawn.
        sprite->InvalidateSprite();
        sprite->MoveSpriteToPixel(pixelX, pixelY);
        sprite->InvalidateSprite();
        // The cell is read back from the moved sprite, so this must follow the move.
        SetPileCell(pile.record, sprite->cellX, sprite->cellY);
    }
    if (MapView* view = GetMapView()) InvalidateMapView(view);
    LogPrintf(StartupLog(), "Editor: the item pile moved to %d, %d.\n", pile.CellX(), pile.CellY());
}
