// The interface system: the one object behind every screen, window and control of the game.
//
// It holds the tables of the interface file, the current screen (a full-screen backdrop with its
// event callback), the stack of at most 32 open windows, the pointer and keyboard state of the
// input dispatch, the focused text entry, the paint callback and the fallback fonts. Windows and
// screens are named by the position of their record in the interface file; a control by (window,
// control id, instance index). Everything runs on the main thread, except the controls' drawing
// routines, which the display runs under its lock.
//
// Callbacks may open and close windows in the middle of a dispatch: window records live as long
// as the tables, and every handler checks after each callback that the windows it still uses are
// open before it touches them again.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "interface/file/interface_file.h"
#include "interface/interface_types.h"
#include "interface/windows/interface_graphics.h"

class Display;

inline constexpr int MaxOpenWindows = 32;
inline constexpr int FontFallbackSlots = 16;
inline constexpr uint32_t InterfaceTimerId = 1;
inline constexpr uint32_t InterfaceTimerPeriodMs = 50;
inline constexpr int32_t TextPopupWindow = 304;
inline constexpr int32_t TextPopupList = 9021;
inline constexpr int32_t TextPopupHotArea = 274;
inline constexpr int32_t TextPopupHighlightPaint = 21014;
inline constexpr int32_t ListRowCapacity = 1024;

// The modifier word in the key-state layout of mouse messages, plus Alt.
inline constexpr uint32_t RawLeft = 1;
inline constexpr uint32_t RawRight = 2;
inline constexpr uint32_t RawShift = 4;
inline constexpr uint32_t RawCtrl = 8;
inline constexpr uint32_t RawAlt = 32;

using TextPopupCallbackFunction = void (*)(int32_t line, int32_t a, int32_t b, int32_t c);

// The pointer state of the dispatch. A control reference always goes with its window's.
struct PointerState {
    ControlInstance* pressed = nullptr;
    InterfaceWindow* pressedWindow = nullptr;
    ControlInstance* hover = nullptr;
    InterfaceWindow* hoverWindow = nullptr;
    uint8_t backdropPressed = 0;
    ControlInstance* captured = nullptr;
    InterfaceWindow* capturedWindow = nullptr;
    int32_t repeatKind = -1;
    int32_t dragStartX = 0;
    int32_t dragStartY = 0;
    int32_t dragStartValue = 0;
};

struct TextPopupState {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t highlighted = -1;
    TextPopupCallbackFunction callback = nullptr;
    int32_t a = 0;
    int32_t b = 0;
    int32_t c = 0;
};

// Holds the display lock while a control's text or rows change, so that the display never draws
// a half-changed buffer.
class ScopedDisplayLock {
public:
    explicit ScopedDisplayLock(InterfaceGraphics& graphics) : graphics_(graphics) {
        graphics_.LockDisplay(true);
    }
    ~ScopedDisplayLock() { graphics_.LockDisplay(false); }
    ScopedDisplayLock(const ScopedDisplayLock&) = delete;
    ScopedDisplayLock& operator=(const ScopedDisplayLock&) = delete;

private:
    InterfaceGraphics& graphics_;
};

class InterfaceSystem {
public:
    // Null graphics: the program's display.
    explicit InterfaceSystem(InterfaceGraphics* graphics = nullptr);
    ~InterfaceSystem();
    InterfaceSystem(const InterfaceSystem&) = delete;
    InterfaceSystem& operator=(const InterfaceSystem&) = delete;

    // --- start and end ---------------------------------------------------------------------
    // At most 79 characters are kept; a longer folder is refused (false).
    bool SetInterfaceLanguageFolder(const std::string& folder);
    const std::string& LanguageFolder() const { return languageFolder_; }
    // 6003 without a display, 6004 without a file name (or one longer than 259 characters),
    // else the loader's result. Starts the 50 ms window timer.
    bool InitInterfaceSystem(const char* fileName, Display* display,
                             InterfacePaintCallback paintCallback);
    // The same with tables already read (and no display object): the start-up of tests and tools.
    bool InitWithTables(InterfaceTables tables, InterfacePaintCallback paintCallback);
    void SetBackgroundCallback(BackgroundCallback callback) { background_ = callback; }
    int32_t RunBackgroundCallback();
    void ReleaseInterfaceSystem();
    bool IsLoaded() const { return loaded_ != 0; }
    int32_t ErrorCode() const { return errorCode_; }
    int32_t SubCode() const { return subCode_; }
    const std::string& ErrorDetail() const { return errorDetail_; }
    InterfaceGraphics& Graphics() { return *graphics_; }

    // --- lookups ---------------------------------------------------------------------------
    ControlDefinition* FindControlDefinition(int32_t id);
    ScreenDefinition* FindScreenDefinition(int32_t n);
    InterfaceWindow* FindWindow(int32_t n);
    InterfaceTextGroup* FindTextGroup(int32_t g);
    ControlInstance* FindControl(int32_t window, int32_t controlId, int32_t instance);
    const char* GetInterfaceText(int32_t group, int32_t n) const;

    // --- fonts and quit --------------------------------------------------------------------
    void DefineFontFallback(int32_t font, int32_t smaller);
    int32_t GetFallbackFont(int32_t font) const;
    void RequestQuit();

    // --- screens ---------------------------------------------------------------------------
    bool OpenScreen(int32_t n, InterfaceCallback callback);
    void CloseScreen();
    bool IsScreenOpen() const { return screenOpen_ != 0; }
    int32_t ScreenNumber() const { return screenNumber_; }
    int32_t BackgroundLayer() const { return backgroundLayer_; }
    int32_t TopLayer() const { return topLayer_; }

    // --- windows ---------------------------------------------------------------------------
    bool OpenWindow(int32_t w, int32_t x, int32_t y, int32_t depth, WindowCallback callback);
    bool CloseWindow(int32_t w);
    bool CloseAllWindows();
    bool PlaceWindow(int32_t w, int32_t x, int32_t y);
    bool SlideWindow(int32_t w, int32_t x, int32_t y, int32_t timeMs, bool leave);
    bool HideWindow(int32_t w, int32_t effect, int32_t timeMs, bool close);
    bool RevealWindow(int32_t w, int32_t effect, int32_t timeMs);
    bool SetWindowDepth(int32_t w, int32_t depth);
    bool SetControlPosition(int32_t w, int32_t controlId, int32_t instance, int32_t x, int32_t y,
                            int32_t depth);
    bool MarkWindowDirty(int32_t w);
    bool MarkControlDirty(int32_t w, int32_t controlId, int32_t instance);
    bool IsWindowOpen(int32_t w) const;
    void MakeTopWindowModal();
    int32_t GetTopWindowId() const;
    int32_t OpenWindowCount() const { return openCount_; }
    bool IsWindowModal(int32_t w) const;

    // --- controls --------------------------------------------------------------------------
    bool SetControlState(int32_t w, int32_t c, int32_t i, int32_t state);
    int32_t GetControlState(int32_t w, int32_t c, int32_t i);
    bool SetControlValue(int32_t w, int32_t c, int32_t i, int32_t value);
    bool SetControlValueRedraw(int32_t w, int32_t c, int32_t i, int32_t value);
    bool AdjustControlValue(int32_t w, int32_t c, int32_t i, int32_t amount, int32_t maximum);
    int32_t GetControlValue(int32_t w, int32_t c, int32_t i);
    int32_t GetCheckValue(int32_t w, int32_t c, int32_t i);
    bool SetButtonText(int32_t w, int32_t c, int32_t i, const char* text);
    bool SetButtonTextAlign(int32_t w, int32_t c, int32_t i, int32_t placement);
    bool SelectRadioButton(int32_t w, int32_t group, int32_t instance);
    int32_t GetRadioButtonChoice(int32_t w, int32_t group);
    bool SetControlText(int32_t w, int32_t c, int32_t i, const char* text);
    bool SetLabelAlignment(int32_t w, int32_t c, int32_t i, int32_t alignment);
    bool SetLabelFont(int32_t w, int32_t c, int32_t i, int32_t font);
    bool SetFieldText(int32_t w, int32_t c, int32_t i, const char* text);
    bool SetControlColour(int32_t w, int32_t c, int32_t i, int32_t colourWord);
    bool SetControlPictureOffset(int32_t w, int32_t c, int32_t i, int32_t x, int32_t y);
    bool ResizeControl(int32_t w, int32_t c, int32_t i, int32_t width, int32_t height);

    // --- lists, scroll bars, the text pop-up -----------------------------------------------
    bool ClearList(int32_t w, int32_t c, int32_t i);
    bool AddListItem(int32_t w, int32_t c, int32_t i, const char* text);
    bool SetListItemText(int32_t w, int32_t c, int32_t i, int32_t row, const char* text);
    bool SelectListItemByText(int32_t w, int32_t c, int32_t i, const char* text);
    const char* GetSelectedListText(int32_t w, int32_t c, int32_t i);
    int32_t GetListRowOffset(int32_t w, int32_t c, int32_t i, int32_t row);
    int32_t GetListScroll(int32_t w, int32_t c, int32_t i);
    bool SetListScroll(int32_t w, int32_t c, int32_t i, int32_t offset);
    bool ScrollListToSelection(int32_t w, int32_t c, int32_t i);
    bool SetListState(int32_t w, int32_t c, int32_t i, int32_t state);
    bool SetScrollBarState(int32_t w, int32_t c, int32_t i, int32_t state);
    bool SetScrollValue(int32_t w, int32_t c, int32_t i, int32_t value);
    bool SetScrollRange(int32_t w, int32_t c, int32_t i, int32_t minimum, int32_t maximum,
                        int32_t step);
    // -1 outside, 0 first arrow, 1 track before the thumb, 2 thumb, 3 track after, 4 second arrow.
    int32_t ScrollBarPartAtPoint(const ControlInstance& bar, int32_t x, int32_t y) const;
    bool PassScrollValueToPartner(ControlInstance& bar);
    bool ShowTextPopup(const char* text, int32_t x, int32_t y, TextPopupCallbackFunction callback,
                       int32_t a, int32_t b, int32_t c);
    const TextPopupState& TextPopup() const { return popup_; }

    // --- text entries ----------------------------------------------------------------------
    bool SetEditFocus(int32_t w, int32_t c, int32_t i, int32_t give);
    bool SetEditMasked(int32_t w, int32_t c, int32_t i, uint8_t masked);
    bool SetEditState(int32_t w, int32_t c, int32_t i, int32_t state);
    bool SetEditText(int32_t w, int32_t c, int32_t i, const char* text);
    // Selects the whole text of an entry: the next character typed (or Backspace) replaces it,
    // any other key keeps it and ends the selection.
    bool SelectEditText(int32_t w, int32_t c, int32_t i);
    const char* GetControlText(int32_t w, int32_t c, int32_t i);
    ControlInstance* FocusedEntry() const { return focusedEntry_; }
    // The window of the focused entry (-1 when no entry has the keys).
    int32_t FocusedEntryWindowId() const {
        return focusedEntry_ && focusedWindow_ ? focusedWindow_->id : -1;
    }
    const std::string& SavedEntryText() const { return savedEntryText_; }

    // --- input -----------------------------------------------------------------------------
    // One window message: 1 when handled, else the default window procedure's result.
    int64_t InterfaceInput(uint32_t window, uint32_t message, uint64_t wParam, int64_t lParam);
    ControlInstance* FindControlAtPoint(int32_t x, int32_t y, InterfaceWindow** window);
    bool InterfaceLeftButtonDown(int32_t x, int32_t y, uint32_t modifiers);
    bool InterfaceLeftButtonUp(int32_t x, int32_t y, uint32_t modifiers);
    bool InterfaceLeftDoubleClick(int32_t x, int32_t y, uint32_t modifiers);
    bool InterfaceRightButtonDown(int32_t x, int32_t y, uint32_t modifiers);
    bool InterfaceRightButtonUp(int32_t x, int32_t y, uint32_t modifiers);
    bool InterfaceRightDoubleClick(int32_t x, int32_t y, uint32_t modifiers);
    bool InterfaceMouseMove(int32_t x, int32_t y, uint32_t modifiers);
    bool InterfaceMouseWheel(int32_t x, int32_t y, int32_t delta);
    bool InterfaceKeyDown(int32_t code, uint32_t modifiers);
    bool HandleEntryKey(InterfaceWindow& w, ControlInstance& entry, int32_t code);
    bool HandleScrollBarKeys(int32_t code);
    bool HandleHotKeys(int32_t code);
    void InterfaceTimer(uint32_t modifiers);
    uint32_t ModifierState() const { return modifiers_; }
    const PointerState& Pointer() const { return pointer_; }

    // --- drawing ---------------------------------------------------------------------------
    int32_t CallPaint(const int32_t* record);
    // Builds a control's layer drawing (by kind) and whether the layer is transparent.
    LayerRecipe ControlRecipe(ControlInstance& c, bool& transparent);
    // Marks a control's layer dirty; false when it has none.
    bool Redraw(ControlInstance& c);

private:
    void SetError(int32_t code, int32_t sub, std::string detail = {});
    InterfaceWindow* OpenAt(int32_t w);
    int StackIndex(const InterfaceWindow* w) const;
    void DropReferencesTo(const InterfaceWindow* w);
    void RemoveFromStack(int index);
    void InitControl(InterfaceWindow& w, ControlInstance& c);
    void LinkPartners(InterfaceWindow& w);
    bool SetStateOf(ControlInstance& c, int32_t state);
    void SetScrollLook(ControlInstance& bar, int32_t requested);
    void PutLook(ControlInstance& c, int32_t look);
    void ApplyEntryToSpin(ControlInstance& entry, int32_t number);
    void TakeFocus(InterfaceWindow& w, ControlInstance& entry, const std::string& saved);
    void DropFocus();
    int32_t OnTextPopupEvent(InterfaceEvent* event);

    // Events.
    uint32_t EventFlags(uint32_t button) const;
    void SendScreen(uint32_t code, int32_t x, int32_t y, uint32_t flags, int32_t controlId = 0);
    void SendWindow(InterfaceWindow* w, uint32_t code, int32_t controlId, int32_t instance,
                    int32_t x, int32_t y, int32_t relX, int32_t relY, uint32_t flags,
                    int32_t value);
    void SendControl(InterfaceWindow* w, ControlInstance* c, uint32_t code, int32_t x, int32_t y,
                     uint32_t flags, int32_t value, bool plain);
    bool Alive(const InterfaceWindow* w) const { return w && StackIndex(w) >= 0; }
    void ClearPressed();
    void ClearHover();
    void EndHover(int32_t x, int32_t y, bool relative);
    void StepScrollBar(InterfaceWindow* w, ControlInstance& bar, bool forward, int32_t x,
                       int32_t y);
    void KeyMessage(uint32_t message, uint64_t wParam, int64_t lParam);
    void RefreshModifiers();
    void SetModifiersFromMouse(uint64_t keyState);
    int32_t ListRowAt(const ControlInstance& list, int32_t relY) const;

    InterfaceGraphics* graphics_;
    Display* display_ = nullptr;
    InterfacePaintCallback paint_ = nullptr;
    std::array<std::array<int32_t, 2>, FontFallbackSlots> fallbacks_{};
    uint8_t loaded_ = 0;
    int32_t errorCode_ = 0;
    int32_t subCode_ = 0;
    std::string errorDetail_;
    std::string fileName_;
    uint32_t timerId_ = 0;
    BackgroundCallback background_ = nullptr;
    std::string languageFolder_;
    InterfaceTables tables_;

    uint8_t screenOpen_ = 0;
    int32_t screenNumber_ = 0;
    ScreenDefinition* screenDefinition_ = nullptr;
    int32_t backgroundLayer_ = -1;
    ControlDefinition screenControl_;
    InterfaceCallback screenCallback_;
    int32_t topLayer_ = -1;

    int32_t openCount_ = 0;
    std::array<InterfaceWindow*, MaxOpenWindows> open_{};
    std::array<uint8_t, MaxOpenWindows> modal_{};

    PointerState pointer_;
    ControlInstance* focusedEntry_ = nullptr;
    InterfaceWindow* focusedWindow_ = nullptr;
    std::string savedEntryText_;
    TextPopupState popup_;

    uint32_t modifiers_ = 0;
    std::array<uint8_t, 3> keyHeld_{};     // shift, ctrl, alt
    std::array<uint8_t, 3> keyPressed_{};  // pressed since the last reading
    uint8_t firstKeyPending_ = 1;
    int32_t caretCount_ = 0;
};

// The program's interface system.
bool CreateInterfaceSystem();
InterfaceSystem* GetInterfaceSystem();
void DeleteInterfaceSystem();

// Holds the program interface's display lock, when there is an interface, while something its
// render thread draws from changes.
class ProgramDisplayLock {
public:
    ProgramDisplayLock() {
        if (InterfaceSystem* ui = GetInterfaceSystem()) lock_.emplace(ui->Graphics());
    }

private:
    std::optional<ScopedDisplayLock> lock_;
};
// The start-up's and shutdown's forms.
void SetInterfaceLanguageFolder(InterfaceSystem* interface, const std::string& folder);
bool InitInterfaceSystem(InterfaceSystem* interface, const char* interfaceFile, Display* display,
                         InterfacePaintCallback paintHook);
void SetBackgroundCallback(InterfaceSystem* interface, BackgroundCallback callback);
void DefineFontFallback(InterfaceSystem* interface, int16_t font, int16_t smallerFont);
void ShutdownInterfaceSystem(InterfaceSystem* interface);
// The main window procedure hands every message here.
int64_t InterfaceInput(uint32_t window, uint32_t message, uint64_t wParam, int64_t lParam,
                       InterfaceSystem* interface);
// Opens a screen of the program's interface system.
bool OpenScreen(int32_t screen, ScreenHandler handler);

// The key code of a key-down message, or NoKeyCode when the key has none (or when what it types
// arrives as a character). `modifiers` in the raw layout (RawShift, RawCtrl, RawAlt).
inline constexpr int32_t NoKeyCode = 0x7FFFFFFF;
int32_t KeyCodeForVirtualKey(uint32_t virtualKey, uint32_t modifiers);
