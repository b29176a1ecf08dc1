// The items page (page 12, window 231): its list of named items, the random item and the four
// treasures, its category and tool options, the map tool that drops, stacks and removes item
// piles, and the pile dialog (window 256) with its item window (257).
#pragma once

#include <cstdint>

struct InterfaceEvent;
class GroundItem;

namespace item_page {
inline constexpr int32_t Window = 231;
inline constexpr int32_t ToolGroup = 10;
inline constexpr int32_t CategoryGroup = 11;
inline constexpr int32_t List = 9015;
inline constexpr int32_t ScrollBar = 6003;
inline constexpr int32_t Texts = 165;  // 0-2 the tools, 3-5 the categories
inline constexpr int32_t RandomItemString = 249;
inline constexpr int32_t FirstTreasureString = 250;  // 250-253 the four treasures
inline constexpr const char* ItemNamesFile = "Items.txt";
}  // namespace item_page

// Refills the list for a category (0 the named items by their "Items.txt" names, 1 the random
// item, 2 the four treasures); another category leaves it as it is.
void FillItemList(int category);
// The chosen row's pile sprite value and picture variant (-1: none), from the page's category.
int32_t GetItemSpriteValue();
int32_t GetItemPictureVariant();
int32_t ItemPageHandler(InterfaceEvent* event);
// A press on the map on the items page: place (a new pile or one more item on a pile), select
// (the object's dialog) or remove a pile.
void PlaceItemClick(const InterfaceEvent& event);
// The place tool at a point of the view with a row of the list: a new pile where nothing stands,
// one more item on a pile there; a refusal (no room on the pile, a treasure with items, a place
// where nothing may stand) plays the error sound and changes nothing.
void PlaceItemAt(int viewX, int viewY, int32_t row);
// The item pile whose sprite stands on a cell (null: none), and whether another sprite does.
GroundItem* PileAtCell(int cellX, int cellY, bool& otherSprite);
// Moves a pile's sprite to a map pixel and keeps the pile's own cell with it, so that the saved
// scenario puts the pile where it stands.
void MoveEditorPile(GroundItem& pile, int pixelX, int pixelY);

// The pile dialog for a pile picked with the select tool: the items page is shown with its
// select tool, and the pile's items can be looked at and deleted until Done.
void OpenPileDialog(GroundItem* pile);
int32_t PileDialogHandler(InterfaceEvent* event);
void ShowPileItem(int slot);
int32_t PileItemHandler(InterfaceEvent* event);
