// The control panel under the battlefield: its layout by screen width, six sections with their
// dirty and draw-now bytes, six state words, the minimap's redraw steps and the notifications
// that units, buildings and dialogs send when something the panel shows may have changed. One
// panel exists per battle, created by CreateControlPanel and released by FreeControlPanel; every
// operation here runs on the main thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "battlescreen/panel/info_texts.h"

class WorldObject;

inline constexpr int PanelSectionCount = 6;
inline constexpr int PanelWordCount = 6;
inline constexpr int CommandSlotCount = 9;
inline constexpr int MinimapWindowId = 126;
inline constexpr int32_t PanelPicture = 85;
inline constexpr int32_t PanelButtonsPicture = 188;
inline constexpr int32_t PanelIconsPicture = 189;
// The surface the panel and its info box draw into, and the picture of the info box's pieces.
inline constexpr int32_t PanelBackBuffer = 0;
inline constexpr int32_t PanelPiecesPicture = 321;
inline constexpr int32_t HeroPortraitPicture = 324;
inline constexpr int32_t PowerupsPicture = 465;
inline constexpr int32_t PowerupsSmallPicture = 466;

// The state words and sections by number.
inline constexpr int PanelWordCommandPage = 0;
inline constexpr int PanelWordMinimapStep = 1;
inline constexpr int PanelWordPortraitPage = 2;
inline constexpr int PanelWordInfoPage = 3;

// A command button's action, called with the slot number.
using CommandAction = void (*)(int slot);

struct PanelRect {
    int16_t x = 0;
    int16_t y = 0;
    int16_t width = 0;
    int16_t height = 0;
};

struct PanelPoint {
    int16_t x = 0;
    int16_t y = 0;  // relative to the panel top
};

// The two offsets that place the 800-wide design: H centres it, V puts it at the bottom.
struct ControlPanelLayout {
    int16_t h = 0;
    int16_t v = 0;
    int16_t screenWidth = 800;
    int16_t screenHeight = 600;
    bool sidePanels = false;
};
// Any width but 1024, 1280 and 1600 is laid out as 800.
ControlPanelLayout ControlPanelLayoutForWidth(int width);

// The alert inset record: step counter, destination y and x in the minimap, source y and x
// offsets in the frame, visible height and width.
struct AlertInset {
    int32_t step = 0;
    int32_t destY = 0;
    int32_t destX = 0;
    int32_t sourceY = 0;
    int32_t sourceX = 0;
    int32_t height = 0;
    int32_t width = 0;
};

class ControlPanel {
public:
    // Opens the minimap window at its place for the screen width.
    explicit ControlPanel(int screenWidth);
    ControlPanel(const ControlPanel&) = delete;
    ControlPanel& operator=(const ControlPanel&) = delete;

    // Names the panel pictures, the race's power-up pictures and the hero portrait, loads them
    // and sets the layout; ends with the portrait page 0 and section 2 dirty.
    void LoadControlPanelBitmaps();
    // Frees the minimap pictures and closes the minimap window.
    void ReleaseControlPanel();

    // Stores a changed word 0-5 and marks its section; a new command page also rebuilds the
    // command buttons. An unchanged value or another number changes nothing.
    void SetPanelValue(int word, int value);
    void InvalidatePanelSection(int section);
    void InvalidatePanel();
    void Tick();
    // Picture 464 gets the selected unit's own picture ("<name>.bmp") when its name is plain.
    void LoadOwnPicture();
    void RefreshPanelSelection(bool recompute);
    // kind 0 a unit changed, 1 a building changed, 2 the hero's values.
    void NotifyPanelUnitChanged(int kind, int owner, uint32_t id);
    void SetPanelHoverObject(const WorldObject* object);
    void SetPanelPinnedObject(const WorldObject* object);

    // The info box: kind 0 a command button (icon, 1 when disabled), 2 the portrait area (region,
    // stat), 3 the info area (area, sub-area), 4 and 5 the side panels. The same box shown again
    // changes nothing; a box with nothing to show hides the one shown.
    void ShowPanelInfo(int kind, int a, int b);
    // Shows a box already built and placed, hiding the one shown first.
    void ShowPlacedInfo(int kind, int a, int b, const PlacedInfoBox& box);
    void HidePanelInfo();
    // Marks every section that a screen rectangle touches (edges included).
    void InvalidatePanelUnderRect(const PanelRect& rect);

    uint8_t loaded = 0;
    int32_t panelTop = 456;
    int32_t pictureRow = 45;
    int32_t panelPicture = PanelPicture;
    int32_t buttonsPicture = PanelButtonsPicture;
    int32_t iconsPicture = PanelIconsPicture;
    PanelRect minimapRect;
    PanelRect portraitRect;
    PanelRect infoRect;  // y relative to the panel top
    PanelRect commandGrid;
    PanelRect excludedRect;
    std::array<PanelPoint, 5> anchors{};
    PanelRect playersButton;
    PanelRect saveButton;
    uint8_t playersButtonLook = 0;  // 0 normal, 1 under the pointer, 2 pressed
    uint8_t saveButtonLook = 0;
    std::array<uint16_t, PanelWordCount> words{};
    int32_t stripX = 0;
    int32_t stripY = 0;
    int32_t stripWidth = 0;
    int32_t stripHeight = 0;
    AlertInset alert;
    std::array<uint8_t, PanelSectionCount> drawNow{};
    std::array<uint8_t, PanelSectionCount> dirty{};
    // The whole strip's background from the panel picture, once when the panel is set up: the
    // sections draw only their own wells, and the strip between them would keep whatever the
    // screen before the battle showed there.
    uint8_t backgroundDirty = 1;
    uint8_t backgroundNow = 0;
    int16_t hoverButton = -1;
    uint16_t pressedLook = 0;
    uint8_t buttonHeld = 0;
    std::array<int16_t, CommandSlotCount> icons{};
    std::array<CommandAction, CommandSlotCount> actions{};
    std::array<uint8_t, CommandSlotCount> enabled{};
    uint32_t portraitRevertTime = 0;
    uint32_t heroClickTime = 0;
    uint32_t detailRevertTime = 0;
    uint32_t unitClickTime = 0;
    uint8_t rightPanelPresent = 0;
    PanelRect rightPanel;  // y relative to the panel top
    int16_t rightOwner = -1;
    uint32_t rightId = 0;
    uint8_t leftPanelPresent = 0;
    PanelRect leftPanel;  // y relative to the panel top
    int16_t leftOwner = -1;
    uint32_t leftId = 0;
    uint32_t leftClickTime = 0;
    uint16_t infoKind = 0;
    uint16_t infoArg1 = 0;
    uint16_t infoArg2 = 0;
    uint8_t infoShown = 0;
    PlacedInfoBox infoBox;
    std::array<PanelRect, 2> restoreRects{};
    std::array<uint8_t, 2> restoreNow{};
    std::array<uint8_t, 2> restoreDirty{};
    std::array<PanelRect, 2> hotSpots{};
    uint16_t frameCounter = 0;
    ControlPanelLayout layout;
    PanelRect fullScreen;
    // The unit name whose own picture picture 464 holds (loaded by the tick, on the main thread).
    std::string ownPictureName;

    // The screen rectangle of a section (the relative ones placed at the panel top); false for a
    // side panel that is absent or a number outside 0-5.
    bool SectionScreenRect(int section, PanelRect& out) const;
};

// The panel's program-wide values beside the object.
struct ControlPanelGlobals {
    ControlPanel* panel = nullptr;
    uint8_t panelShown = 0;
    int16_t minimapStepCounter = 0;  // 0 to 18
    uint8_t minimapDragButton = 0;
    uint8_t alertActive = 0;
    uint8_t commandRefreshSteps = 0;  // 0 to 26
    uint8_t frameCounterSteps = 0;    // 0 to 4
    int16_t minimapWindowX = 20;
    int16_t minimapWindowY = 456;
};

ControlPanelGlobals& GetControlPanelGlobals();

// Operations on the battle's panel (panel_operations.cpp); each does nothing while there is none.
void SetPanelValue(ControlPanel* panel, int32_t word, int32_t value);
// The panel page of what is selected: 5 a building, 4 several units, 3 one unit, else 0.
int32_t GetSelectionKind();

// The word-1 value of a minimap step counter (0 to 18) under the battle's fog and shroud.
int MinimapStepValue(int counter, bool fog, bool shroud);
// The fog (1 or 2) and shroud (1) settings of the battle.
bool BattleFogSetting();
bool BattleShroudSetting();

// Where the panel marks screen areas for redraw; tests replace it to record the marks.
using PanelInvalidateFn = void (*)(int32_t x, int32_t y, int32_t width, int32_t height);
void SetPanelInvalidateHook(PanelInvalidateFn hook);

// The plain form a name must have to become part of a portrait file name: letters, digits,
// spaces, '_' and '-', not empty.
bool IsPlainPortraitName(const char* name, size_t size);

// The battle's control panel (null while none), its tick and its redraw.
ControlPanel* GetControlPanel();
void ControlPanelTick(ControlPanel* panel);
void InvalidatePanel(ControlPanel* panel);
// The panel page of what is selected, and a state word of the control panel.
int32_t GetSelectionKind();
void SetPanelValue(ControlPanel* panel, int32_t word, int32_t value);
// The release of the control panel (the object is deleted and its pointer cleared).
void FreeControlPanel();
// The control panel of a battle made with its bitmaps (false when it cannot be made), and the
// battle screen entered.
bool CreateControlPanel();
// The control panel's hovered object (null clears it).
void SetPanelHoverObject(WorldObject* object);
// The minimap's rectangle on the screen; false while there is no control panel.
bool GetMinimapRect(int16_t& x, int16_t& y, int16_t& width, int16_t& height);
