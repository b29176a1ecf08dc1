// The editor's object pages and the dialogs of placed objects: window and control numbers, and
// the operations the pages, the map tools and the dialogs share.
#pragma once

#include <cstdint>
#include <string>

#include "editor/files/message_box.h"

struct InterfaceEvent;
class WorldObject;
class MapSprite;

namespace object_pages {
inline constexpr int32_t UnitWindow = 99;
inline constexpr int32_t BuildingWindow = 109;
inline constexpr int32_t FeatureWindow = 87;
inline constexpr int32_t UnitList = 9003;
inline constexpr int32_t BuildingList = 9004;
inline constexpr int32_t FeatureList = 9002;
inline constexpr int32_t ToolGroup = 2;
inline constexpr int32_t StatisticsButton = 83;
inline constexpr int32_t PageX = 150;
inline constexpr int32_t ShownY = 452;
inline constexpr int32_t HiddenY = 600;
inline constexpr int32_t SlideMs = 400;
}  // namespace object_pages

// The tools of the object pages.
namespace object_tool {
inline constexpr int16_t Place = 0;
inline constexpr int16_t Select = 1;
inline constexpr int16_t Remove = 2;
inline constexpr int16_t Orders = 3;
}  // namespace object_tool

namespace object_dialog {
inline constexpr int32_t Backdrop = 112;
inline constexpr int32_t BackdropY = 448;
inline constexpr int32_t BackdropDepth = 300;
inline constexpr int32_t UnitDialog = 114;
inline constexpr int32_t BuildingDialog = 116;
inline constexpr int32_t ValuesWindow = 115;
inline constexpr int32_t UnitNameWindow = 113;
inline constexpr int32_t BuildingNameWindow = 122;
inline constexpr int32_t OrdersWindow = 111;
inline constexpr int32_t TypeWindow = 110;
inline constexpr int32_t DialogX = 150;
inline constexpr int32_t ValuesX = 50;
inline constexpr int32_t DialogDepth = 400;
inline constexpr int32_t SubDepth = 500;
// The property dialogs' controls.
inline constexpr int32_t ValuesButton = 75;
inline constexpr int32_t NameButton = 79;
inline constexpr int32_t OrdersButton = 81;
inline constexpr int32_t CloseButton = 82;
inline constexpr int32_t InfoButton = 65;
inline constexpr int32_t OwnerButton = 96;
inline constexpr int32_t WarningLabel = 12015;
// The unit and building pages show the owner of the next placed object in this instance of the
// warning label, after interface text 80/4.
inline constexpr int32_t PlaceOwnerLabel = 1;
inline constexpr int32_t PlaceOwnerText = 4;
// What a refused placement says over the map (interface text 80/5).
inline constexpr int32_t PlaceRefusedText = 5;
// The values, name, orders and type windows' controls.
inline constexpr int32_t Entries = 3005;
inline constexpr int32_t NameEntry = 3004;
inline constexpr int32_t HitPointEntry = 3007;
inline constexpr int32_t HitPointScroll = 6004;
inline constexpr int32_t ClassButton = 85;
inline constexpr int32_t PictureButton = 84;
inline constexpr int32_t Picture = 21077;
inline constexpr int32_t TypeLabel = 12007;
inline constexpr int32_t Captions = 12002;
inline constexpr int32_t PictureFrameWidth = 45;
// Interface text groups.
inline constexpr int32_t InfoTexts = 56;
inline constexpr int32_t OrderTexts = 65;
inline constexpr int32_t OrderKindTexts = 66;
inline constexpr int32_t NameTexts = 73;
inline constexpr int32_t ToolTexts = 74;
inline constexpr int32_t ClassTexts = 75;
inline constexpr int32_t WarningTexts = 80;
inline constexpr int32_t OwnerTexts = 84;
}  // namespace object_dialog

// The refusal sound of the pages' tools (the slide sound and the interface texts are the file
// page's: editor/files/message_box.h).
void PlayEditorErrorSound();

// The list words of the pages' rows: a type index, -1 an empty row, below -1 a heading.
int32_t GetUnitListType(int row);
int32_t GetBuildingListType(int row);
void FillUnitList();
void FillBuildingList();
void FillFeatureList(int category);
// The feature type of a row of a category's list, -1 for none.
int32_t GetFeatureListType(int category, int row);

// Counts the named units and buildings on the map into the editor state.
void RecountNamedObjects();

// The kind of a world object (0 unit, 1 building, 2 feature, 3 item pile), 0xFFFF for none.
uint16_t EditorObjectKind(const WorldObject* object);
// The editor page of an object kind (2, 3, 5, 12), -1 for none.
int16_t PageOfObjectKind(uint16_t kind);

// Gives a unit or building another owner: its owner's object list and its record follow.
void SetEditorObjectOwner(WorldObject* object, int16_t owner);

// The map's minimap layer of a kind is redrawn.
void RedrawMinimapForKind(uint16_t kind);

// The property dialogs (object_dialogs.cpp).
void ShowPlaceOwner(int32_t pageWindow);
void CloseObjectDialog(bool restoreTool);
void OpenOrdersFromTool(const InterfaceEvent& event);
void OpenOrdersWindow();
int32_t OrdersWindowHandler(InterfaceEvent* event);
