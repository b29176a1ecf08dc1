// The popup dialogs drawn over the battle view, their one slot in the map view, and the helpers
// they share: the close button, the text button, the tooltip check and the common tick.
//
// A dialog is owned by the map view's cursor-object slot and by nothing else. A handler that
// closes its own dialog (CloseActiveDialog, ClearMapCursorObject) destroys it at once: it reads
// what it still needs before that call and returns straight after it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "interface/interface_types.h"

class MapView;
class TerrainView;

namespace dialogkind {
inline constexpr uint8_t Building = 1;
inline constexpr uint8_t SpellBook = 2;
inline constexpr uint8_t GameMenu = 7;
inline constexpr uint8_t GameOptions = 8;
inline constexpr uint8_t Confirm = 10;
inline constexpr uint8_t Message = 12;
inline constexpr uint8_t TutorialText = 13;
inline constexpr uint8_t NetworkStatus = 14;
}  // namespace dialogkind

// Mouse cursors the dialogs choose.
inline constexpr int32_t DialogCursorCaptured = 1;
inline constexpr int32_t DialogCursorLive = 2;
inline constexpr int32_t DialogCursorInside = 4;

inline constexpr size_t HintTextCapacity = 255;

// x <= px < x + w and y <= py < y + h.
inline bool InsideRect(int32_t px, int32_t py, int32_t x, int32_t y, int32_t w, int32_t h) {
    return px >= x && px < x + w && py >= y && py < y + h;
}

class PopupDialog {
public:
    // x == -1: the default place by the screen width that the map view holds.
    PopupDialog(int32_t width, int32_t height, int32_t x, int32_t y);
    virtual ~PopupDialog();
    PopupDialog(const PopupDialog&) = delete;
    PopupDialog& operator=(const PopupDialog&) = delete;

    // True when the event is used up.
    virtual bool OnPointerMove(InterfaceEvent* event);
    virtual bool OnButtonDown(InterfaceEvent* event);
    virtual bool OnButtonUp(InterfaceEvent* event);
    virtual bool OnTick(InterfaceEvent* event);
    virtual bool OnKey(InterfaceEvent* event);
    virtual bool UpdateCursor(InterfaceEvent* event);
    // The part inside a clip rectangle; negative values stand for the dialog's own.
    virtual void Draw(int32_t x, int32_t y, int32_t width, int32_t height);
    virtual void OnSelectionChanged();
    virtual void Invalidate();

    bool Contains(int32_t px, int32_t py) const { return InsideRect(px, py, x, y, width, height); }

    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint8_t kind = 0;
    // The tutorial hint box (hint_box.cpp); positions relative to the dialog.
    uint8_t hintShown = 0;
    std::string hintText;
    int16_t hintX = 0, hintY = 0, hintWidth = 0, hintHeight = 0;
    int16_t arrowX1 = 0, arrowY1 = 0, arrowX2 = 0, arrowY2 = 0;

protected:
    // Cuts a clip rectangle (negative values: the dialog's own) to the dialog; false when they do
    // not overlap.
    bool ClipToDialog(int32_t& cx, int32_t& cy, int32_t& cw, int32_t& ch) const;
    // Frame `frame` of an interface animation at a point, limited to the clip rectangle.
    static void DrawFrame(uint16_t animation, int32_t frame, int32_t px, int32_t py, int32_t cx,
                          int32_t cy, int32_t cw, int32_t ch);
};

// The close button that most framed dialogs carry (30 by 30, "EMDC"), at (dx, dy) from the
// dialog's corner.
struct CloseButton {
    int32_t dx = 0;
    int32_t dy = 0;
    uint8_t look = 0;  // 0 normal, 1 highlighted, 2 pressed
    uint8_t pointerDown = 0;
    uint8_t armed = 0;

    bool Over(const PopupDialog& d, int32_t px, int32_t py) const {
        return InsideRect(px, py, d.x + dx, d.y + dy, 30, 30);
    }
    // The press: true when it was on the button (used up).
    bool Press(PopupDialog& d, const InterfaceEvent& e);
    // The look follows the pointer; invalidates on a change.
    void Move(PopupDialog& d, const InterfaceEvent& e);
    // The release ends any press; true when it came over the armed button, and the active
    // dialog was closed.
    bool Release(PopupDialog& d, const InterfaceEvent& e);
};

// --- the map view's slot ---------------------------------------------------------------------

// Installs a dialog unless one is installed; then the new one is handed back (null when it was
// installed) and nothing changes. A full redraw of the battle view is requested on installing.
std::unique_ptr<PopupDialog> SetMapCursorObject(MapView* view, std::unique_ptr<PopupDialog> object);
// Destroys the installed dialog (if any), empties the slot and requests a full redraw.
void ClearMapCursorObject(MapView* view);
// Empties the slot without destroying its dialog, which is handed back (null when none).
std::unique_ptr<PopupDialog> TakeMapCursorObject(MapView* view);
PopupDialog* GetMapCursorObject(const MapView* view);
// The same for the ground's view record of the battle (the map view it is).
void ClearMapCursorObject(TerrainView* view);
PopupDialog* GetMapCursorObject(const TerrainView* view);
// The cursor slot's release and drawing of its dialog, served to the map view
// (InstallCursorObjectDialog).
void DestroyMapCursorObject(PopupDialog* object);
void DrawMapCursorObject(PopupDialog* object, int x, int y, int width, int height);
void InstallCursorObjectDialog();  // The map view's slot holding a dialog of this kind, or null.
PopupDialog* FindInstalledDialog(uint8_t kind);
// An installed dialog of this kind is drawn again (what it shows changed under it); nothing when
// none of that kind is installed.
void RefreshMapCursorObject(int kind);

// The closing step of a dialog that ends itself: destroys it, then the control panel returns to
// the selection's page and the command panel is rebuilt.
void CloseActiveDialog();

// A text button of the dialogs: look 0 normal, 1 highlighted, 2 pressed; others draw nothing.
void DrawTextButton(int32_t look, int32_t x, int32_t y, int32_t w, int32_t h, const char* label);

// With the full tooltip level and the pointer inside the dialog, the info box about what lies
// under it is closed. Never uses the event up.
void DialogTooltipCheck(const PopupDialog& dialog, const InterfaceEvent& event);
// The common tick: the tooltip check and the refresh time moved on a second.
bool SharedDialogTick(const PopupDialog& dialog, const InterfaceEvent& event,
                      uint32_t& nextRefresh);
// Esc closes the dialog (used up); other keys are not used up.
bool CloseOnEscape(InterfaceEvent* event);
// Cursor 2 wherever the pointer is; always used up.
bool CaptureCursor(InterfaceEvent* event);
// The animation slot of a four-letter interface animation ("EMDC").
uint16_t DialogAnimation(const char* code);
// The default place of a dialog by screen width (1600, 1280, 1024, any other).
struct DialogPlace {
    int32_t x, y;
};
DialogPlace PlaceByScreenWidth(int32_t screenWidth, const DialogPlace (&table)[4]);
// The display's width, 800 without a display.
int32_t DialogScreenWidth();
// A string-table text, empty when it has none.
std::string DialogString(int32_t id);
// Plays the interface click.
void PlayInterfaceClick();

// --- the tutorial hint box -------------------------------------------------------------------
// Reads "At(x,y) Corner(n) To(x,y) \"words" (the closing quote may be missing); numbers that do
// not match are 0, missing words empty; words are cut to 255 characters.
struct HintSpec {
    int32_t atX = 0, atY = 0, corner = 0, toX = 0, toY = 0;
    std::string words;
};
HintSpec ParseHintSpec(const std::string& text);
void ParseHintPanelText(PopupDialog& dialog, const std::string& text);
void MeasureHintPanel(PopupDialog& dialog);
void HideHintPanel(PopupDialog& dialog);
void DrawHintPanel(PopupDialog& dialog, int32_t cx, int32_t cy, int32_t cw, int32_t ch);
