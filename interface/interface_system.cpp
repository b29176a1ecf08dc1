/*
 * Holds the loaded interface tables, the current screen and a stack of open windows, and turns
 * calls that name a control by window, id and instance into changed fields and redrawn display
 * layers. InitInterfaceSystem must load the tables first; OpenWindow then puts a window on the
 * stack, resets its controls, gives each a layer and links scroll bars to their lists or entries.
 * Setters change a control and invalidate its layer, usually under the display lock because
 * drawing reads the same fields. Pointer and focus state point straight into the tables, so
 * closing a window or releasing the tables clears them. The free functions at the end create,
 * return and delete one program-wide instance or forward to the instance they are given.
 */
#include "interface/interface_system.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "frame/system/layout_report.h"
#include "interface/program_links.h"
#include "interface/windows/interface_drawing.h"
#include "platform/clock/clock.h"

namespace {

// Length without the terminating zero: a name of 259 characters is accepted, one of 260 is
// refused.
constexpr size_t MaxFileName = 259;
// A longer folder name is refused, not shortened, and the folder set before stays in force.
constexpr size_t MaxLanguageFolder = 79;
// Unlike the two limits above, those given to Cut shorten a text without reporting it.
constexpr size_t CaptionCapacity = 79;
constexpr size_t LabelCapacity = 255;
constexpr size_t GaugeCapacity = 19;
constexpr size_t EntryCapacity = 255;
// Used both for stored list rows and for pop-up lines before they are measured, so the measured
// width belongs to the text that is later shown.
constexpr size_t RowCapacity = 39;
constexpr size_t SavedTextCapacity = 79;

// The static inside the function is built on first use, so it does not depend on the
// initialisation order of other files. An object still held at program exit is destroyed then,
// which runs the release code.
std::unique_ptr<InterfaceSystem>& Instance() {
    static std::unique_ptr<InterfaceSystem> instance;
    return instance;
}

// Null gives an empty string. strnlen stops at the limit, so a text without a terminator in its
// first `limit` characters is not read beyond them: Cut("abcdef", 4) gives "abcd".
std::string Cut(const char* text, size_t limit) {
    if (!text) return {};
    const size_t n = strnlen(text, limit);
    return std::string(text, n);
}

// Puts `text`, cut to `capacity`, into the buffer of control (w, id, i) of kind `wanted` under
// the display lock and redraws it; false when there is no such control (or, with
// `needsBuffer`, it keeps no text of its own).
bool ReplaceControlText(InterfaceSystem& system, int32_t w, int32_t id, int32_t i, int32_t wanted,
                        bool needsBuffer, const char* text, size_t capacity) {
    const ScopedDisplayLock lock(system.Graphics());
    ControlInstance* c = system.FindControl(w, id, i);
    if (!c || c->Kind() != wanted || (needsBuffer && !c->hasBuffer)) return false;
    c->buffer = Cut(text, capacity);
    // Without a layer the text is stored but the answer is still false. A caption given to a
    // button of a closed window is also lost later, because InitControl puts the definition's
    // caption back.
    return system.Redraw(*c);
}

// Brings the enabled control linked to a list (its scroll bar) to the list's scroll offset.
void MovePartnerToScroll(InterfaceSystem& system, ControlInstance& list, int32_t offset) {
    // A disabled bar is skipped, since LinkPartners and ClearList disable it while the list has
    // nothing to scroll. The value is written directly, not through SetScrollValue, which would
    // pass it back to the list.
    if (list.partner && list.partner->state != state::Disabled) {
        list.partner->value = offset;
        system.Redraw(*list.partner);
    }
}

// The leading decimal number of a text (an optional sign and digits; 0 without digits).
int64_t LeadingNumber(const std::string& text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int64_t n = 0;
    // The bound stops the loop long before 64 bits overflow, yet lets the number grow past the
    // 32-bit range, so the limit check in SetEditText still refuses it. "-12ab" runs 1, 12, stops
    // at 'a' and gives -12.
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && n < 10000000000LL)
        n = n * 10 + (text[i++] - '0');
    return negative ? -n : n;
}

}  // namespace

InterfaceSystem::InterfaceSystem(InterfaceGraphics* graphics)
    : graphics_(graphics ? graphics : &DisplayGraphics()) {
    // A font of -1 marks a free slot, which is what DefineFontFallback searches for.
    for (auto& pair : fallbacks_) pair = {-1, 0};
}

// An explicit release may already have happened: the second one then finds the timer id, the
// screen flag and the window count at zero and touches no layer. The graphics object must still
// exist if anything is left to release.
InterfaceSystem::~InterfaceSystem() {
    ReleaseInterfaceSystem();
}

// A later success does not clear these fields, so they mean something only right after
// InitInterfaceSystem or OpenScreen has returned false.
void InterfaceSystem::SetError(int32_t code, int32_t sub, std::string detail) {
    errorCode_ = code;
    subCode_ = sub;
    errorDetail_ = std::move(detail);
}

// Only stores the name. The loader reads it in InitInterfaceSystem, so a folder set after loading
// has no effect until the next load.
bool InterfaceSystem::SetInterfaceLanguageFolder(const std::string& folder) {
    if (folder.size() > MaxLanguageFolder) return false;
    languageFolder_ = folder;
    return true;
}

bool InterfaceSystem::InitInterfaceSystem(const char* fileName, Display* display,
                                          InterfacePaintCallback paintCallback) {
    if (!display) {
        SetError(InterfaceErrorNoDisplay, 0);
        return false;
    }
    if (!fileName || fileName[0] == '\0' || std::strlen(fileName) > MaxFileName) {
        SetError(InterfaceErrorNoFileName, 0);
        return false;
    }
    display_ = display;
    fileName_ = fileName;
    // Loading goes into a local object, so a failed load leaves the tables in use untouched; only
    // the display and the file name have changed by then.
    InterfaceTables tables;
    InterfaceLoadError error;
    if (!LoadInterfaceFile(fileName_, languageFolder_, tables, error)) {
        SetError(error.code, error.subCode, error.detail);
        return false;
    }
    return InitWithTables(std::move(tables), paintCallback);
}

bool InterfaceSystem::InitWithTables(InterfaceTables tables, InterfacePaintCallback paintCallback) {
    tables_ = std::move(tables);
    // The loaded tables never move again: instances point into them from here on.
    for (ControlDefinition& d : tables_.definitions) d.defaultText.clear();
    ResolveInterfaceReferences(tables_);
    for (InterfaceWindow& w : tables_.windows)
        for (ControlInstance& c : w.controls) c.interface = this;
    paint_ = paintCallback;
    timerId_ = graphics_->StartTimer(InterfaceTimerId, InterfaceTimerPeriodMs);
    // The stack, pointer and focus fields hold pointers into the tables just replaced, so none of
    // their old contents may survive.
    openCount_ = 0;
    open_.fill(nullptr);
    modal_.fill(0);
    pointer_ = PointerState{};
    focusedEntry_ = nullptr;
    focusedWindow_ = nullptr;
    screenOpen_ = 0;
    savedEntryText_.clear();
    loaded_ = 1;
    return true;
}

int32_t InterfaceSystem::RunBackgroundCallback() {
    if (!background_) return 0;
    background_();
    return 0;
}

void InterfaceSystem::ReleaseInterfaceSystem() {
    if (timerId_ != 0) graphics_->StopTimer(InterfaceTimerId);
    timerId_ = 0;
    CloseScreen();
    // Layers of windows still open go with the tables.
    for (int k = 0; k < openCount_; ++k)
        for (ControlInstance& c : open_[static_cast<size_t>(k)]->controls)
            if (c.layer >= 0) graphics_->DestroyLayer(c.layer);
    openCount_ = 0;
    open_.fill(nullptr);
    modal_.fill(0);
    pointer_ = PointerState{};
    focusedEntry_ = nullptr;
    focusedWindow_ = nullptr;
    tables_ = InterfaceTables{};
    // Pointed into the screens of the tables dropped just above.
    screenDefinition_ = nullptr;
    loaded_ = 0;
}

// --- lookups -----------------------------------------------------------------------------------

ControlDefinition* InterfaceSystem::FindControlDefinition(int32_t id) {
    // Definitions are searched by id and the first match wins, while screens, windows and text
    // groups are reached by their index.
    for (ControlDefinition& d : tables_.definitions)
        if (d.id == id) return &d;
    return nullptr;
}
ScreenDefinition* InterfaceSystem::FindScreenDefinition(int32_t n) {
    if (n < 0 || static_cast<size_t>(n) >= tables_.screens.size()) return nullptr;
    return &tables_.screens[static_cast<size_t>(n)];
}
// The number is the index in the window table, and closed windows are found too. OpenAt is the
// variant that insists on an open one.
InterfaceWindow* InterfaceSystem::FindWindow(int32_t n) {
    if (n < 0 || static_cast<size_t>(n) >= tables_.windows.size()) return nullptr;
    return &tables_.windows[static_cast<size_t>(n)];
}
InterfaceTextGroup* InterfaceSystem::FindTextGroup(int32_t g) {
    if (g < 0 || static_cast<size_t>(g) >= tables_.groups.size()) return nullptr;
    return &tables_.groups[static_cast<size_t>(g)];
}
// Id and instance together name a control within its window. The window need not be open, so
// setters can reach controls that have no layer; Redraw then answers false.
ControlInstance* InterfaceSystem::FindControl(int32_t window, int32_t controlId, int32_t instance) {
    InterfaceWindow* w = FindWindow(window);
    if (!w) return nullptr;
    for (ControlInstance& c : w->controls)
        if (c.controlId == controlId && c.instance == instance) return &c;
    return nullptr;
}
const char* InterfaceSystem::GetInterfaceText(int32_t group, int32_t n) const {
    return InterfaceText(tables_, group, n);
}

// --- fonts and quit ----------------------------------------------------------------------------

void InterfaceSystem::DefineFontFallback(int32_t font, int32_t smaller) {
    // Slots fill in order, and once the table is full further pairs are ignored. If a font is
    // defined twice, GetFallbackFont keeps returning the first pair.
    for (auto& pair : fallbacks_) {
        if (pair[0] == -1) {
            pair = {font, smaller};
            return;
        }
    }
}

// Goes one step only: with pairs 5 to 4 and 4 to 3, font 5 gives 4. Getting the same font back
// means that no smaller one is defined.
int32_t InterfaceSystem::GetFallbackFont(int32_t font) const {
    for (const auto& pair : fallbacks_)
        if (pair[0] == font) return pair[1];
    return font;
}

void InterfaceSystem::RequestQuit() {
    RequestProgramQuit();
    tess::clock::CurrentClock().SleepMs(50);
    // The close request takes the normal way out through the window procedure.
    graphics_->PostCloseRequest();
}

// --- screens -----------------------------------------------------------------------------------

bool InterfaceSystem::OpenScreen(int32_t n, InterfaceCallback callback) {
    // The old screen goes before the number is checked, so a failed call leaves no screen open.
    if (screenOpen_) CloseScreen();
    const int32_t width = graphics_->ScreenWidth();
    // Chooses one of four background pictures by screen width: 1024 uses pictures[2], 1280 and
    // 1600 share pictures[3], and a width not listed uses pictures[0].
    const int group = width == 800                       ? 1
                      : width == 1024                    ? 2
                      : (width == 1280 || width == 1600) ? 3
                                                         : 0;
    ScreenDefinition* s = FindScreenDefinition(n);
    if (!s) {
        SetError(InterfaceErrorNoScreen, n);
        return false;
    }
    screenDefinition_ = s;
    // This is a copy, so changing it does not alter the definition in the tables. A screen without
    // a definition gets a default one.
    screenControl_ = s->definition ? *s->definition : ControlDefinition{};
    LayerRecipe r;
    switch (s->backgroundKind) {
        case 0:
            r.kind = LayerRecipe::Picture;
            r.picture = s->pictures[static_cast<size_t>(group)];
            r.width = width;
            r.height = graphics_->ScreenHeight();
            break;
        case 1:
            r.kind = LayerRecipe::AnimatedPicture;
            r.picture = s->pictures[static_cast<size_t>(group)];
            break;
        case 2:
            r.kind = LayerRecipe::Fill;
            r.colours[0] = ColourFromWord(s->colours[0]);
            break;
        // Takes no colour from the table, so the recipe's own default colours stay in use.
        case 4:
            r.kind = LayerRecipe::Fill;
            break;
        case 5:
            r.kind = LayerRecipe::Gradient;
            for (int c = 0; c < 3; ++c) r.colours[c] = ColourFromWord(s->colours[c]);
            break;
        default:
            r.kind = LayerRecipe::Routine;  // an empty routine slot draws nothing
            break;
    }
    const int32_t height = graphics_->ScreenHeight();
    // The background lies at depth 0 and the transparent top layer, with an empty recipe, at depth
    // 1, both covering the full screen.
    backgroundLayer_ = graphics_->CreateLayer(0, 0, width, height, false, 0, true, r);
    topLayer_ = graphics_->CreateLayer(0, 0, width, height, true, 1, true, LayerRecipe{});
    screenCallback_ = std::move(callback);
    screenOpen_ = 1;
    screenNumber_ = n;
    return true;
}

// Calling this with no screen open does nothing, so OpenScreen and the release code need no more
// than a plain call.
void InterfaceSystem::CloseScreen() {
    if (!screenOpen_) return;
    graphics_->DestroyLayer(backgroundLayer_);
    graphics_->DestroyLayer(topLayer_);
    backgroundLayer_ = -1;
    topLayer_ = -1;
    // A closed screen no longer answers events: its handler would go on choosing the cursor over
    // whatever is shown after it.
    screenCallback_ = nullptr;
    screenOpen_ = 0;
}

// --- windows -----------------------------------------------------------------------------------

int InterfaceSystem::StackIndex(const InterfaceWindow* w) const {
    // Index 0 is the window opened first and openCount_ - 1 the top one. The same index selects
    // the window's entry in modal_.
    for (int k = 0; k < openCount_; ++k)
        if (open_[static_cast<size_t>(k)] == w) return k;
    return -1;
}

// Null covers both an unknown number and a window that is not open, so callers need a single test.
InterfaceWindow* InterfaceSystem::OpenAt(int32_t w) {
    InterfaceWindow* window = FindWindow(w);
    return window && StackIndex(window) >= 0 ? window : nullptr;
}

bool InterfaceSystem::IsWindowOpen(int32_t w) const {
    if (w < 0 || static_cast<size_t>(w) >= tables_.windows.size()) return false;
    return StackIndex(&tables_.windows[static_cast<size_t>(w)]) >= 0;
}

// The flag belongs to the window's place in the stack, so a closed window is never modal, even if
// it was before it closed.
bool InterfaceSystem::IsWindowModal(int32_t w) const {
    if (w < 0 || static_cast<size_t>(w) >= tables_.windows.size()) return false;
    const int k = StackIndex(&tables_.windows[static_cast<size_t>(w)]);
    return k >= 0 && modal_[static_cast<size_t>(k)] != 0;
}

// Resets the run-time fields at each opening, so texts, rows and states of an earlier opening do
// not return. The definition is mostly left alone: colours, sizes and scroll ranges written there
// by other methods persist, as does a position set with SetControlPosition.
void InterfaceSystem::InitControl(InterfaceWindow& w, ControlInstance& c) {
    c.partner = nullptr;
    c.interface = this;
    c.windowId = w.id;
    c.hasBuffer = false;
    c.buffer.clear();
    c.hasRows = false;
    c.rows.clear();
    c.placement = 0;
    c.shown = 0;
    ControlDefinition& d = *c.def;
    switch (d.kind) {
        case kind::Button:
            // A button does not react until SetControlState gives it a state from Normal to
            // Pressed.
            c.state = state::Unreachable;
            c.reacts = 0;
            c.value = 0;
            c.hasBuffer = true;
            c.buffer = Cut(d.caption, CaptionCapacity);
            c.optionGroup = d.OptionGroup();
            break;
        case kind::TextEntry:
            c.state = d.readOnly ? state::Disabled : state::Unreachable;
            c.reacts = 0;
            c.masked = 0;
            c.value = 0;
            // A spin control writes its number into the definition as well, so the one from an
            // earlier opening is removed here.
            d.defaultText.clear();
            c.hasBuffer = true;
            c.buffer.clear();
            break;
        case kind::ScrollBar:
            c.state = state::Normal;
            c.reacts = 0;
            c.value = d.ScrollMin();
            break;
        case kind::List:
            c.state = state::Normal;
            c.reacts = 1;
            // No row is selected. For a list, value is the selected row and placement the scroll
            // offset, which starts at 0.
            c.value = -1;
            c.hasRows = true;
            // Counts whole rows only: a height of 110 with rows of 20 gives 5. The test avoids
            // dividing by a row height of zero.
            d.visibleRows = d.RowHeight() > 0 ? d.height / d.RowHeight() : 0;
            break;
        case kind::Label:
            c.hasBuffer = true;
            c.buffer = Cut(d.labelText.c_str(), LabelCapacity);
            // In a label, placement holds the font given to SetLabelFont and value the alignment
            // given to SetLabelAlignment. The -1 is the start value before a font is set.
            c.placement = -1;
            c.value = 0;
            c.state = state::Normal;
            c.reacts = 0;
            break;
        case kind::Gauge:
            c.value = 0;
            c.state = state::Normal;
            c.reacts = 0;
            c.hasBuffer = true;
            break;
        default:
            // Shapes and pictures have no run-time fields of their own.
            c.state = state::Normal;
            c.value = 0;
            c.reacts = 0;
            break;
    }
}

// Ties a list to its scroll bar, or a numeric entry to its spin control, in both directions.
// Partners must be in the same window and have the same instance number, so repeated lists each
// find their own bar.
void InterfaceSystem::LinkPartners(InterfaceWindow& w) {
    for (ControlInstance& c : w.controls) {
        const ControlDefinition& d = *c.def;
        int32_t partnerId = 0;
        if (d.kind == kind::List && d.ListHasScroll()) {
            partnerId = d.listScrollBarId;
        } else if (d.kind == kind::TextEntry && d.numeric && d.hasSpin) {
            partnerId = d.entrySpinId;
        } else {
            continue;
        }
        for (ControlInstance& p : w.controls) {
            if (p.controlId == partnerId && p.instance == c.instance && &p != &c) {
                c.partner = &p;
                p.partner = &c;
                // The bar starts out disabled. AddListItem enables it once the rows overflow the
                // list; for an entry, SetEditState or SetEditText does.
                p.state = state::Disabled;
                p.reacts = 0;
                break;
            }
        }
    }
}

bool InterfaceSystem::OpenWindow(int32_t id, int32_t x, int32_t y, int32_t depth,
                                 WindowCallback callback) {
    InterfaceWindow* w = FindWindow(id);
    // A window may be on the stack only once: its controls hold a single layer number each, so a
    // second opening would overwrite the layers of the first.
    if (!w || openCount_ >= MaxOpenWindows || StackIndex(w) >= 0) return false;
    // A control whose definition is missing would leave a half-built window: refuse at once.
    for (const ControlInstance& c : w->controls)
        if (!c.def) return false;
    open_[static_cast<size_t>(openCount_)] = w;
    modal_[static_cast<size_t>(openCount_)] = 0;
    ++openCount_;

    int32_t originX = x;
    int32_t originY = y;
    // The pop-up window itself sits at the screen's origin and only its list is placed at the
    // requested point, so the list's coordinates are screen coordinates.
    const bool popup = id == TextPopupWindow;
    if (popup) {
        originX = 0;
        originY = 0;
    }
    w->x = originX;
    w->y = originY;
    w->depth = depth;
    for (ControlInstance& c : w->controls) {
        InitControl(*w, c);
        if (popup && c.def->kind == kind::List) {
            int32_t lx = x;
            int32_t ly = y;
            // Moves the list back inside the right edge with a gap of 5: on a screen 800 wide, a
            // list of 120 at x 700 would reach 820 and goes to 675. The lower edge works the same
            // way.
            if (lx + c.def->width >= graphics_->ScreenWidth())
                lx = graphics_->ScreenWidth() - 5 - c.def->width;
            if (ly + c.def->height >= graphics_->ScreenHeight())
                ly = graphics_->ScreenHeight() - 5 - c.def->height;
            c.x = lx;
            c.y = ly;
        }
        bool transparent = true;
        const LayerRecipe recipe = ControlRecipe(c, transparent);
        // Control positions and depths are relative to the window, so both are added here and
        // again whenever the window moves or changes depth.
        c.layer = graphics_->CreateLayer(originX + c.x, originY + c.y, c.def->width, c.def->height,
                                         transparent, depth + c.depth, false, recipe);
    }
    w->callback = std::move(callback);
    w->shown = 1;
    w->tooltipsAllowed = 1;
    // Has to follow the whole loop above: InitControl clears partner and sets a bar to Normal,
    // which would undo a link made earlier.
    LinkPartners(*w);
    // Showing waits until the controls are prepared and linked, so a partnered bar is already
    // disabled by then.
    for (ControlInstance& c : w->controls) {
        graphics_->ShowLayer(c.layer, 0, 0);
        c.shown = 1;
    }
    return true;
}

// Clears the focus, press, hover and capture pointers that lead into this window. It has to run
// before the window leaves the stack, or later input could reach a control that is no longer open.
void InterfaceSystem::DropReferencesTo(const InterfaceWindow* w) {
    if (focusedWindow_ == w) {
        focusedEntry_ = nullptr;
        focusedWindow_ = nullptr;
    }
    if (pointer_.pressedWindow == w) {
        pointer_.pressed = nullptr;
        pointer_.pressedWindow = nullptr;
    }
    if (pointer_.hoverWindow == w) {
        pointer_.hover = nullptr;
        pointer_.hoverWindow = nullptr;
    }
    if (pointer_.capturedWindow == w) {
        pointer_.captured = nullptr;
        pointer_.capturedWindow = nullptr;
        // Ends the repeat that goes with the capture, as there is no control left to repeat for.
        pointer_.repeatKind = -1;
    }
}

// Closes the gap in both arrays while keeping the order: removing index 0 from A, B, C leaves B, C
// and an empty slot. The index must be valid, so callers first check with OpenAt that the window
// is open.
void InterfaceSystem::RemoveFromStack(int index) {
    for (int k = index; k + 1 < openCount_; ++k) {
        open_[static_cast<size_t>(k)] = open_[static_cast<size_t>(k + 1)];
        modal_[static_cast<size_t>(k)] = modal_[static_cast<size_t>(k + 1)];
    }
    --openCount_;
    open_[static_cast<size_t>(openCount_)] = nullptr;
    modal_[static_cast<size_t>(openCount_)] = 0;
}

bool InterfaceSystem::CloseWindow(int32_t id) {
    InterfaceWindow* w = OpenAt(id);
    if (!w) return false;
    // The lock is held until the window is off the stack, so drawing cannot meet a window whose
    // layers are half gone. The window's callback is left in place, because the text pop-up closes
    // its window from inside that callback.
    graphics_->LockDisplay(true);
    DropReferencesTo(w);
    for (ControlInstance& c : w->controls) {
        c.rows.clear();
        // clear() alone would keep the memory of the rows while the window is closed.
        c.rows.shrink_to_fit();
        c.hasRows = false;
        c.buffer.clear();
        c.hasBuffer = false;
        c.partner = nullptr;
    }
    for (ControlInstance& c : w->controls) graphics_->HideLayer(c.layer, 0, 0, false);
    for (ControlInstance& c : w->controls) {
        graphics_->DestroyLayer(c.layer);
        c.layer = -1;
        c.shown = 0;
    }
    w->shown = 0;
    RemoveFromStack(StackIndex(w));
    graphics_->LockDisplay(false);
    // The slash ends the number, so "window1/" is not the beginning of "window12/".
    ForgetLayoutOwners("window" + std::to_string(id) + "/");
    return true;
}

// Closes from the top down. This relies on each window's id being equal to its index in the table,
// because CloseWindow looks the id up by index and the loop ends only when the stack shrinks.
bool InterfaceSystem::CloseAllWindows() {
    while (openCount_ > 0) CloseWindow(open_[static_cast<size_t>(openCount_ - 1)]->id);
    return true;
}

// Moves the layers at once, whereas SlideWindow lets them glide. Control offsets stay unchanged,
// since they are relative to the window.
bool InterfaceSystem::PlaceWindow(int32_t id, int32_t x, int32_t y) {
    const ScopedDisplayLock lock(*graphics_);
    InterfaceWindow* w = OpenAt(id);
    if (!w) return false;
    w->x = x;
    w->y = y;
    for (ControlInstance& c : w->controls) graphics_->MoveLayer(c.layer, x + c.x, y + c.y);
    return true;
}

bool InterfaceSystem::SlideWindow(int32_t id, int32_t x, int32_t y, int32_t timeMs, bool leave) {
    InterfaceWindow* w = OpenAt(id);
    if (!w) return false;
    if (leave) {
        // The layers go on gliding and are released on arrival; nothing else may point into the
        // window once it has left the stack.
        DropReferencesTo(w);
        RemoveFromStack(StackIndex(w));
        w->shown = 0;
        ForgetLayoutOwners("window" + std::to_string(id) + "/");
    }
    // The destination is stored at once, even though the layers are still on their way there.
    w->x = x;
    w->y = y;
    for (ControlInstance& c : w->controls) {
        graphics_->GlideLayer(c.layer, x + c.x, y + c.y, timeMs, leave);
        if (leave) {
            // The graphics side releases the layer on arrival, so the number is forgotten here and
            // later calls find a control without a layer.
            c.layer = -1;
            c.shown = 0;
            c.partner = nullptr;
        }
    }
    return true;
}

// There are three outcomes. Without `close` the window stays on the stack and RevealWindow can
// bring it back. With `close` and an effect it leaves the stack at once while its layers finish
// the effect. With `close` and no effect it is hidden and then closed normally.
bool InterfaceSystem::HideWindow(int32_t id, int32_t effect, int32_t timeMs, bool close) {
    InterfaceWindow* w = OpenAt(id);
    if (!w) return false;
    // An effect of no duration is treated as no effect, which sends a closing window down the
    // plain CloseWindow path.
    if (timeMs == 0) effect = 0;
    const bool leaveNow = effect != 0 && close;
    if (leaveNow) {
        DropReferencesTo(w);
        RemoveFromStack(StackIndex(w));
    }
    for (ControlInstance& c : w->controls) {
        graphics_->HideLayer(c.layer, effect, timeMs, leaveNow);
        c.shown = 0;
        if (leaveNow) {
            c.layer = -1;
            c.partner = nullptr;
        }
    }
    w->shown = 0;
    ForgetLayoutOwners("window" + std::to_string(id) + "/");
    // CloseWindow needs the window on the stack, and it still is: only the path with an effect
    // removed it above.
    if (effect == 0 && close) CloseWindow(id);
    return true;
}

// Works only on a window still on the stack, such as one hidden without closing. Control states,
// texts and values come back as they were.
bool InterfaceSystem::RevealWindow(int32_t id, int32_t effect, int32_t timeMs) {
    InterfaceWindow* w = OpenAt(id);
    if (!w) return false;
    for (ControlInstance& c : w->controls) {
        graphics_->ShowLayer(c.layer, effect, timeMs);
        c.shown = 1;
    }
    w->shown = 1;
    return true;
}

bool InterfaceSystem::SetWindowDepth(int32_t id, int32_t depth) {
    const ScopedDisplayLock lock(*graphics_);
    InterfaceWindow* w = OpenAt(id);
    if (!w) return false;
    w->depth = depth;
    for (ControlInstance& c : w->controls) graphics_->SetLayerDepth(c.layer, depth + c.depth);
    return true;
}

bool InterfaceSystem::SetControlPosition(int32_t w, int32_t id, int32_t instance, int32_t x,
                                         int32_t y, int32_t depth) {
    const ScopedDisplayLock lock(*graphics_);
    ControlInstance* c = FindControl(w, id, instance);
    if (!c) return false;
    // -1 means keep the present value, so it cannot be used as a coordinate or depth. The layer is
    // not moved here: a new position takes effect with the next PlaceWindow, SlideWindow or
    // OpenWindow, a new depth with SetWindowDepth or OpenWindow.
    if (x != -1) c->x = x;
    if (y != -1) c->y = y;
    if (depth != -1) c->depth = depth;
    return true;
}

bool InterfaceSystem::MarkWindowDirty(int32_t id) {
    const ScopedDisplayLock lock(*graphics_);
    InterfaceWindow* w = OpenAt(id);
    if (!w) return false;
    for (ControlInstance& c : w->controls) graphics_->InvalidateLayer(c.layer);
    return true;
}

bool InterfaceSystem::MarkControlDirty(int32_t w, int32_t id, int32_t instance) {
    const ScopedDisplayLock lock(*graphics_);
    ControlInstance* c = FindControl(w, id, instance);
    if (!c) return false;
    // A control of a closed window has no layer to repaint, but the call still succeeds because
    // the control exists.
    if (IsWindowOpen(w)) graphics_->InvalidateLayer(c->layer);
    return true;
}

void InterfaceSystem::MakeTopWindowModal() {
    const ScopedDisplayLock lock(*graphics_);
    // Marks whichever window is on top now. The flag moves with that window through the stack and
    // goes away when it is removed.
    if (openCount_ > 0) modal_[static_cast<size_t>(openCount_ - 1)] = 1;
}

int32_t InterfaceSystem::GetTopWindowId() const {
    return openCount_ > 0 ? open_[static_cast<size_t>(openCount_ - 1)]->id : -1;
}

// --- controls ----------------------------------------------------------------------------------

bool InterfaceSystem::Redraw(ControlInstance& c) {
    // A negative layer means there is nothing on the display to repaint, as after the window has
    // closed.
    if (c.layer < 0) return false;
    graphics_->InvalidateLayer(c.layer);
    return true;
}

// Changes the state together with what depends on it: whether the control reacts, the picture
// frame shown and the pointer's references. PutLook is the variant that changes the state alone.
bool InterfaceSystem::SetStateOf(ControlInstance& c, int32_t s) {
    // The control routines read the state as they draw on the render thread.
    const ScopedDisplayLock lock(*graphics_);
    if (c.state == s) return true;
    c.state = s;
    // States outside this range, other than Disabled, leave reacts as it was.
    if (s >= state::Normal && s <= state::Pressed) c.reacts = 1;
    if (s == state::Disabled) c.reacts = 0;
    bool result = true;
    if (c.Kind() == kind::Button && c.Style() == style::PictureButton && s >= 0 && s <= 3) {
        // The picture holds one frame per state from top to bottom, and frameColumn picks the
        // column. A button 50 wide and 20 high in column 1 with state 2 shows the frame at (50,
        // 40).
        graphics_->SetLayerSource(c.layer, c.def->frameColumn * c.def->width, c.def->height * s);
        result = Redraw(c);
    } else if (!(c.Kind() == kind::Button && c.Style() == style::HotArea)) {
        // A hot area is not redrawn, and the call still answers true.
        result = Redraw(c);
    }
    // A control that no longer responds must not stay hovered or pressed, or the next pointer
    // event would still be tied to it.
    if (s == state::Disabled || s == state::Unreachable) {
        if (pointer_.hover == &c) {
            pointer_.hover = nullptr;
            pointer_.hoverWindow = nullptr;
        }
        if (pointer_.pressed == &c) {
            pointer_.pressed = nullptr;
            pointer_.pressedWindow = nullptr;
        }
    }
    return result;
}

bool InterfaceSystem::SetControlState(int32_t w, int32_t id, int32_t i, int32_t s) {
    // SetStateOf takes the display lock again, so the lock must allow the same thread to take it
    // more than once.
    const ScopedDisplayLock lock(*graphics_);
    ControlInstance* c = FindControl(w, id, i);
    return c && SetStateOf(*c, s);
}

int32_t InterfaceSystem::GetControlState(int32_t w, int32_t id, int32_t i) {
    ControlInstance* c = FindControl(w, id, i);
    // A missing control reads as Disabled, so callers treat it as one that cannot be used.
    return c ? c->state : state::Disabled;
}

bool InterfaceSystem::SetControlValue(int32_t w, int32_t id, int32_t i, int32_t value) {
    const ScopedDisplayLock lock(*graphics_);
    ControlInstance* c = FindControl(w, id, i);
    if (!c) return false;
    // An unchanged value costs no redraw. SetControlValueRedraw is for the case where the control
    // must be painted again although its number is the same.
    if (c->value == value) return true;
    c->value = value;
    return Redraw(*c);
}

bool InterfaceSystem::SetControlValueRedraw(int32_t w, int32_t id, int32_t i, int32_t value) {
    const ScopedDisplayLock lock(*graphics_);
    ControlInstance* c = FindControl(w, id, i);
    if (!c) return false;
    c->value = value;
    return Redraw(*c);
}

bool InterfaceSystem::AdjustControlValue(int32_t w, int32_t id, int32_t i, int32_t amount,
                                         int32_t maximum) {
    const ScopedDisplayLock lock(*graphics_);
    ControlInstance* c = FindControl(w, id, i);
    if (!c) return false;
    // The sum is made in 64 bits so that it cannot overflow before the clamp. Value 5 with amount
    // -8 gives -3 and is stored as 0; a negative maximum counts as 0.
    const int64_t v = static_cast<int64_t>(c->value) + amount;
    c->value = static_cast<int32_t>(std::clamp<int64_t>(v, 0, std::max(0, maximum)));
    return Redraw(*c);
}

int32_t InterfaceSystem::GetControlValue(int32_t w, int32_t id, int32_t i) {
    ControlInstance* c = FindControl(w, id, i);
    // The 0 for a missing control cannot be told apart from a stored 0.
    return c ? c->value : 0;
}

int32_t InterfaceSystem::GetCheckValue(int32_t w, int32_t id, int32_t i) {
    return GetControlValue(w, id, i);
}

bool InterfaceSystem::SetButtonText(int32_t w, int32_t id, int32_t i, const char* text) {
    return ReplaceControlText(*this, w, id, i, kind::Button, false, text, CaptionCapacity);
}

bool InterfaceSystem::SetButtonTextAlign(int32_t w, int32_t id, int32_t i, int32_t placement) {
    const ScopedDisplayLock lock(*graphics_);
    ControlInstance* c = FindControl(w, id, i);
    if (!c || c->Kind() != kind::Button) return false;
    // A button keeps its text placement in this field. Nothing is redrawn here, so the change
    // appears with the next redraw, for instance from SetButtonText.
    c->placement = static_cast<int16_t>(placement);
    return true;
}

// Keeps at most one button of a group at value 1. If no button has the given instance, the whole
// group ends up off and the answer is still true.
bool InterfaceSystem::SelectRadioButton(int32_t id, int32_t group, int32_t instance) {
    const ScopedDisplayLock lock(*graphics_);
    InterfaceWindow* w = FindWindow(id);
    if (!w) return false;
    for (ControlInstance& c : w->controls) {
        if (c.Kind() != kind::Button || c.Style() != style::OptionButton || c.optionGroup != group)
            continue;
        if (c.instance == instance) {
            // The chosen button is already on, so by the rule of one per group the others are off
            // and the search can stop.
            if (c.value == 1) break;
            c.value = 1;
            Redraw(c);
        } else if (c.value == 1) {
            c.value = 0;
            Redraw(c);
        }
    }
    return true;
}

int32_t InterfaceSystem::GetRadioButtonChoice(int32_t id, int32_t group) {
    InterfaceWindow* w = FindWindow(id);
    if (!w) return -1;
    for (const ControlInstance& c : w->controls)
        if (c.Kind() == kind::Button && c.Style() == style::OptionButton &&
            c.optionGroup == group && c.value == 1)
            return c.instance;
    return -1;
}

// Serves labels only, and only between opening and closing their window, since CloseWindow takes
// the buffer away.
bool InterfaceSystem::SetControlText(int32_t w, int32_t id, int32_t i, const char* text) {
    return ReplaceControlText(*this, w, id, i, kind::Label, true, text, LabelCapacity);
}

bool InterfaceSystem::SetLabelAlignment(int32_t w, int32_t id, int32_t i, int32_t alignment) {
    const ScopedDisplayLock lock(*graphics_);
    ControlInstance* c = FindControl(w, id, i);
    if (!c || c->Kind() != kind::Label) return false;
    c->value = alignment;
    return Redraw(*c);
}

bool InterfaceSystem::SetLabelFont(int32_t w, int32_t id, int32_t i, int32_t font) {
    const ScopedDisplayLock lock(*graphics_);
    ControlInstance* c = FindControl(w, id, i);
    if (!c || c->Kind() != kind::Label || !c->hasBuffer) return false;
    // The new font is not drawn at once. Setting the font before the text saves a step, because
    // SetControlText redraws.
    c->placement = font;
    return true;
}

bool InterfaceSystem::SetFieldText(int32_t w, int32_t id, int32_t i, const char* text) {
    return ReplaceControlText(*this, w, id, i, kind::Gauge, false, text, GaugeCapacity);
}

bool InterfaceSystem::SetControlColour(int32_t w, int32_t id, int32_t i, int32_t colourWord) {
    const ScopedDisplayLock lock(*graphics_);
    ControlInstance* c = FindControl(w, id, i);
    if (!c) return false;
    // The colour goes into the definition, so it also applies to other controls that use the same
    // definition and to later openings of the window.
    c->def->primary = colourWord;
    return Redraw(*c);
}

bool InterfaceSystem::SetControlPictureOffset(int32_t w, int32_t id, int32_t i, int32_t x,
                                              int32_t y) {
    const ScopedDisplayLock lock(*graphics_);
    ControlInstance* c = FindControl(w, id, i);
    if (!c) return false;
    // Without a layer the offset is not remembered, so it must be set after the window has been
    // opened.
    if (c->layer < 0) return true;
    graphics_->SetLayerSource(c->layer, x, y);
    return true;
}

bool InterfaceSystem::ResizeControl(int32_t w, int32_t id, int32_t i, int32_t width,
                                    int32_t height) {
    const ScopedDisplayLock lock(*graphics_);
    ControlInstance* c = FindControl(w, id, i);
    if (!c) return false;
    if (c->layer < 0) return true;
    graphics_->SetLayerPictureSize(c->layer, width, height);
    // The new size goes into the definition, where scroll geometry, list arithmetic and the next
    // OpenWindow read it.
    c->def->width = width;
    c->def->height = height;
    // A layer that shrinks uncovers what lies behind it, so repainting the control alone would not
    // be enough.
    graphics_->InvalidateScreen();
    return true;
}

// --- lists and scroll bars ---------------------------------------------------------------------

bool InterfaceSystem::ClearList(int32_t w, int32_t id, int32_t i) {
    const ScopedDisplayLock lock(*graphics_);
    ControlInstance* c = FindControl(w, id, i);
    if (!c) return false;
    const bool had = !c->rows.empty();
    // Both reset values depend on the rows: a kept selection or scroll offset would refer to rows
    // that no longer exist.
    c->value = -1;
    c->placement = 0;
    c->rows.clear();
    if (had) Redraw(*c);
    // An empty list has nothing to scroll, so its bar stops reacting until AddListItem finds an
    // overflow again.
    if (c->partner && c->partner->Kind() == kind::ScrollBar &&
        c->partner->state != state::Disabled) {
        c->partner->state = state::Disabled;
        c->partner->reacts = 0;
        Redraw(*c->partner);
    }
    return true;
}

bool InterfaceSystem::AddListItem(int32_t w, int32_t id, int32_t i, const char* text) {
    const ScopedDisplayLock lock(*graphics_);
    ControlInstance* c = FindControl(w, id, i);
    if (!c || !c->hasRows || c->RowCount() >= ListRowCapacity) return false;
    c->rows.push_back(Cut(text, RowCapacity));
    Redraw(*c);
    ControlInstance* bar = c->partner;
    const ControlDefinition& d = *c->def;
    // The bar comes into use once the rows are higher than the list less 2. With rows of 20 in a
    // height of 102, five rows make 100 and fit, while a sixth makes 120: the range becomes 0 to
    // 20 and the step 82.
    if (bar && bar->Kind() == kind::ScrollBar && d.RowHeight() * c->RowCount() > d.height - 2) {
        bar->def->SetScrollRange(0, d.RowHeight() * c->RowCount() - d.height + 2,
                                 d.height - d.RowHeight());
        Redraw(*bar);
        // Follows the new range because the look is chosen by comparing the value with it. Asking
        // for Normal on a bar still at 0 gives AtMinimum.
        SetScrollLook(*bar, state::Normal);
    }
    return true;
}

bool InterfaceSystem::SetListItemText(int32_t w, int32_t id, int32_t i, int32_t row,
                                      const char* text) {
    const ScopedDisplayLock lock(*graphics_);
    ControlInstance* c = FindControl(w, id, i);
    if (!c || row < 0 || row >= c->RowCount()) return false;
    // Only stores the text. The caller redraws when done, for instance with MarkControlDirty, so
    // several rows can change at the cost of one repaint.
    c->rows[static_cast<size_t>(row)] = Cut(text, RowCapacity);
    return true;
}

bool InterfaceSystem::SelectListItemByText(int32_t w, int32_t id, int32_t i, const char* text) {
    const ScopedDisplayLock lock(*graphics_);
    ControlInstance* c = FindControl(w, id, i);
    if (!c || !text) return false;
    for (int32_t r = 0; r < c->RowCount(); ++r) {
        // Compares exactly, and the first of equal rows wins. Stored rows are cut to 39
        // characters, so a longer text matches none. The list is not scrolled to the row;
        // ScrollListToSelection does that.
        if (c->rows[static_cast<size_t>(r)] == text) {
            if (c->value != r) {
                c->value = r;
                Redraw(*c);
            }
            return true;
        }
    }
    return false;
}

// The pointer leads into the list's own row, so it holds only until the rows change or the window
// closes. Null means no such control or no valid selection.
const char* InterfaceSystem::GetSelectedListText(int32_t w, int32_t id, int32_t i) {
    ControlInstance* c = FindControl(w, id, i);
    if (!c || c->value < 0 || c->value >= c->RowCount()) return nullptr;
    return c->rows[static_cast<size_t>(c->value)].c_str();
}

int32_t InterfaceSystem::GetListRowOffset(int32_t w, int32_t id, int32_t i, int32_t row) {
    ControlInstance* c = FindControl(w, id, i);
    // Measured from the first row without the scroll offset: row 3 with rows of 20 is at 60. The
    // row number is not checked against the list.
    return c ? row * c->def->RowHeight() : 0;
}

int32_t InterfaceSystem::GetListScroll(int32_t w, int32_t id, int32_t i) {
    ControlInstance* c = FindControl(w, id, i);
    return c ? c->placement : 0;
}

bool InterfaceSystem::SetListScroll(int32_t w, int32_t id, int32_t i, int32_t offset) {
    const ScopedDisplayLock lock(*graphics_);
    ControlInstance* c = FindControl(w, id, i);
    if (!c) return false;
    // The offset is taken as given, without a range check, and is counted in the same units as the
    // row height.
    c->placement = offset;
    Redraw(*c);
    MovePartnerToScroll(*this, *c, offset);
    return true;
}

bool InterfaceSystem::ScrollListToSelection(int32_t w, int32_t id, int32_t i) {
    const ScopedDisplayLock lock(*graphics_);
    ControlInstance* c = FindControl(w, id, i);
    if (!c) return false;
    const int32_t rowHeight = c->def->RowHeight();
    // The largest useful offset: ten rows of 20 in a height of 102 give 200 - 102 + 2 = 100.
    // Selecting row 3 scrolls to 60, while row 8 would need 160 and gets 99. With no selection,
    // -20 becomes 0.
    const int32_t m = c->RowCount() * rowHeight - c->def->height + 2;
    int32_t offset = c->value * rowHeight;
    if (offset > m) offset = m - 1;
    // When every row fits there is nothing to scroll: never scroll above the first row.
    offset = std::max(0, offset);
    if (offset != c->placement) {
        c->placement = offset;
        Redraw(*c);
    }
    MovePartnerToScroll(*this, *c, offset);
    return true;
}

bool InterfaceSystem::SetListState(int32_t w, int32_t id, int32_t i, int32_t s) {
    // The control routines read the state as they draw on the render thread.
    const ScopedDisplayLock lock(*graphics_);
    ControlInstance* c = FindControl(w, id, i);
    if (!c) return false;
    if (c->state == s) return true;
    c->state = s;
    if (s == state::Normal) c->reacts = 1;
    if (s == state::Disabled) c->reacts = 0;
    return Redraw(*c);
}

// Leaves reacts alone, so a control can change its appearance without being enabled or disabled.
void InterfaceSystem::PutLook(ControlInstance& c, int32_t look) {
    // The control routines read the state as they draw on the render thread.
    const ScopedDisplayLock lock(*graphics_);
    if (c.state == look) return;
    c.state = look;
    Redraw(c);
}

// Picks the look that fits the bar's value. With range 0 to 20 and value 20, a request for
// AtMinimum first falls back to Normal and then becomes AtMaximum. If both limits are equal,
// AtMinimum wins. It takes no lock, so the caller must hold the display lock.
void InterfaceSystem::SetScrollLook(ControlInstance& bar, int32_t requested) {
    const ControlDefinition& d = *bar.def;
    int32_t s = requested;
    if (s == state::AtMinimum && !(bar.value <= d.ScrollMin())) s = state::Normal;
    if (s == state::AtMaximum && !(bar.value >= d.ScrollMax())) s = state::Normal;
    if (s == state::Normal) {
        if (bar.value <= d.ScrollMin())
            s = state::AtMinimum;
        else if (bar.value >= d.ScrollMax())
            s = state::AtMaximum;
    }
    // An unchanged look leaves reacts as it was and draws nothing.
    if (s == bar.state) return;
    bar.state = s;
    if (s == state::Normal || (s >= 4 && s <= 8) || s == state::AtMinimum || s == state::AtMaximum)
        bar.reacts = 1;
    if (s == state::Disabled) bar.reacts = 0;
    Redraw(bar);
}

bool InterfaceSystem::SetScrollBarState(int32_t w, int32_t id, int32_t i, int32_t s) {
    const ScopedDisplayLock lock(*graphics_);
    ControlInstance* c = FindControl(w, id, i);
    if (!c) return false;
    SetScrollLook(*c, s);
    return true;
}

bool InterfaceSystem::SetScrollValue(int32_t w, int32_t id, int32_t i, int32_t value) {
    const ScopedDisplayLock lock(*graphics_);
    ControlInstance* c = FindControl(w, id, i);
    if (!c) return false;
    // The value is stored without a range check and then passed on to the linked list or entry.
    c->value = value;
    Redraw(*c);
    if (c->partner) PassScrollValueToPartner(*c);
    return true;
}

bool InterfaceSystem::SetScrollRange(int32_t w, int32_t id, int32_t i, int32_t minimum,
                                     int32_t maximum, int32_t step) {
    const ScopedDisplayLock lock(*graphics_);
    ControlInstance* c = FindControl(w, id, i);
    if (!c) return false;
    // The limits may come in either order. They are sorted before the clamp below, which requires
    // the lower one first.
    if (minimum > maximum) std::swap(minimum, maximum);
    // A step of -1 asks for a tenth of the range: 0 to 200 gives 20.
    if (step == -1) step = (maximum - minimum) / 10;
    c->def->SetScrollRange(minimum, maximum, step);
    // Keeps the value inside the new range. The bar's look and its partner are not updated here;
    // SetScrollBarState and SetScrollValue do that.
    c->value = std::clamp(c->value, minimum, maximum);
    Redraw(*c);
    return true;
}

namespace {
// Measures a bar along and across its direction, so the same arithmetic serves horizontal and
// vertical bars.
struct BarGeometry {
    int32_t length;
    int32_t breadth;
    int32_t thumb;  // thumb offset from the bar's start
};
// Both end parts and the thumb are as long as the bar is broad, which leaves length - 3 * breadth
// for movement. A bar 200 long and 20 broad has 140; value 50 in the range 0 to 99 gives 140 * 50
// / 100 = 70, so the thumb starts at 90.
BarGeometry Geometry(const ControlInstance& bar) {
    const ControlDefinition& d = *bar.def;
    const bool vertical = d.subKind != style::Horizontal;
    BarGeometry g{vertical ? d.height : d.width, vertical ? d.width : d.height, 0};
    // A bar no longer than three breadths has no track for the thumb to move on.
    const int32_t range = std::max(0, g.length - 3 * g.breadth);
    int64_t p = 0;
    if (bar.value <= d.ScrollMin())
        p = 0;
    else if (bar.value >= d.ScrollMax())
        p = range;
    else
        p = static_cast<int64_t>(range) * (static_cast<int64_t>(bar.value) - d.ScrollMin()) /
            (static_cast<int64_t>(d.ScrollMax()) - d.ScrollMin() + 1);
    g.thumb = g.breadth + static_cast<int32_t>(p);
    return g;
}
}  // namespace

// Takes a point relative to the bar and answers 0 for the first end, 1 for the track before the
// thumb, 2 for the thumb, 3 for the track after it, 4 for the far end and -1 outside. In a bar 200
// long and 20 broad with its thumb at 90, 50 gives 1, 95 gives 2, 120 gives 3 and 185 gives 4.
int32_t InterfaceSystem::ScrollBarPartAtPoint(const ControlInstance& bar, int32_t x,
                                              int32_t y) const {
    const ControlDefinition& d = *bar.def;
    if (x < 0 || y < 0 || x >= d.width || y >= d.height) return -1;
    const BarGeometry g = Geometry(bar);
    const int32_t along = d.subKind == style::Horizontal ? x : y;
    // The ends are tested first, so they keep working on a bar too short for a track.
    if (along < g.breadth) return 0;
    if (along >= g.length - g.breadth) return 4;
    if (along < g.thumb) return 1;
    if (along < g.thumb + g.breadth) return 2;
    return 3;
}

bool InterfaceSystem::PassScrollValueToPartner(ControlInstance& bar) {
    const ScopedDisplayLock lock(*graphics_);
    ControlInstance* p = bar.partner;
    if (!p) return false;
    if (p->Kind() == kind::List) {
        // In a list the bar's value is the scroll offset, and an equal one needs no repaint.
        if (p->placement != bar.value) {
            p->placement = bar.value;
            Redraw(*p);
        }
    } else if (p->Kind() == kind::TextEntry) {
        const ControlDefinition& d = *p->def;
        // A value outside the entry's limits is not passed on: the entry keeps its old number, and
        // the answer is still true because a partner exists.
        if (bar.value >= d.entryMinimum && bar.value <= d.entryMaximum) {
            // The spin control writes the number the entry shows.
            p->def->defaultText = std::to_string(bar.value).substr(0, SavedTextCapacity);
            p->buffer = p->def->defaultText;
            p->value = bar.value;
            Redraw(*p);
        }
    }
    return true;
}

// --- text entries ------------------------------------------------------------------------------

void InterfaceSystem::TakeFocus(InterfaceWindow& w, ControlInstance& entry,
                                const std::string& saved) {
    // A focused entry is shown in state Hover. The text it had at this moment is kept in
    // savedEntryText_, at most 79 characters of it.
    focusedEntry_ = &entry;
    focusedWindow_ = &w;
    entry.state = state::Hover;
    Redraw(entry);
    savedEntryText_ = saved.substr(0, SavedTextCapacity);
}

// Clears the selection but not the entry's state or the saved text; SetEditFocus does both itself.
void InterfaceSystem::DropFocus() {
    if (focusedEntry_) focusedEntry_->selected = 0;
    focusedEntry_ = nullptr;
    focusedWindow_ = nullptr;
}

bool InterfaceSystem::SetEditFocus(int32_t w, int32_t id, int32_t i, int32_t give) {
    const ScopedDisplayLock lock(*graphics_);
    InterfaceWindow* window = OpenAt(w);
    ControlInstance* c = FindControl(w, id, i);
    if (!window || !c) return false;
    if (give == 1) {
        TakeFocus(*window, *c, c->buffer);
    } else {
        // Releases whichever entry has the focus, while the state set below belongs to the entry
        // named in the call.
        DropFocus();
        c->state = state::Normal;
        Redraw(*c);
        savedEntryText_.clear();
    }
    return true;
}

bool InterfaceSystem::SetEditMasked(int32_t w, int32_t id, int32_t i, uint8_t masked) {
    const ScopedDisplayLock lock(*graphics_);
    ControlInstance* c = FindControl(w, id, i);
    if (!c) return false;
    c->masked = masked;
    return Redraw(*c);
}

bool InterfaceSystem::SetEditState(int32_t w, int32_t id, int32_t i, int32_t s) {
    const ScopedDisplayLock lock(*graphics_);
    ControlInstance* c = FindControl(w, id, i);
    if (!c) return false;
    if (c->state == s) return true;
    c->state = s;
    const ControlDefinition& d = *c->def;
    // Only a numeric entry with a spin control takes its partner along when its state changes.
    ControlInstance* spin = (d.numeric && d.hasSpin) ? c->partner : nullptr;
    if (s == state::Normal || s == state::Hover) {
        // A read-only entry may change its look but never starts to react.
        c->reacts = d.readOnly ? 0 : 1;
        if (spin) {
            Redraw(*spin);
            SetScrollLook(*spin, state::Normal);
        }
    } else if (s == state::Disabled) {
        c->reacts = 0;
        if (spin && !d.readOnly) SetScrollLook(*spin, state::Disabled);
    }
    Redraw(*c);
    return true;
}

// Gives the spin control the entry's limits and number. The value is written directly because
// SetScrollValue would pass it back and replace the text: "007" would turn into "7".
void InterfaceSystem::ApplyEntryToSpin(ControlInstance& entry, int32_t number) {
    ControlInstance* spin = entry.partner;
    if (!spin || spin->Kind() != kind::ScrollBar) return;
    const ControlDefinition& d = *entry.def;
    spin->def->SetScrollRange(d.entryMinimum, d.entryMaximum, 1);
    spin->value = number;
    Redraw(*spin);
    SetScrollLook(*spin, state::Normal);
}

bool InterfaceSystem::SetEditText(int32_t w, int32_t id, int32_t i, const char* text) {
    const ScopedDisplayLock lock(*graphics_);
    ControlInstance* c = FindControl(w, id, i);
    if (!c || !OpenAt(w) || !text) return false;
    // Reads at most 256 characters, so a longer text shows up as size 256 and is refused below.
    // Other controls shorten their text; an entry takes it whole or not at all.
    const std::string t(text, strnlen(text, 256));
    const ControlDefinition& d = *c->def;
    if (t.size() >= 256 || static_cast<int64_t>(t.size()) > d.entryMaxLength) return false;
    if (d.numeric) {
        const int64_t n = LeadingNumber(t);
        // With limits 1 to 50, "75" is refused and the old text stays. "12ab" passes with value 12
        // and is stored exactly as given.
        if (n < d.entryMinimum || n > d.entryMaximum) return false;
        c->buffer = t;
        c->value = static_cast<int32_t>(n);
        if (d.hasSpin) ApplyEntryToSpin(*c, c->value);
    } else {
        c->buffer = t;
    }
    Redraw(*c);
    return true;
}

bool InterfaceSystem::SelectEditText(int32_t w, int32_t id, int32_t i) {
    const ScopedDisplayLock lock(*graphics_);
    ControlInstance* c = FindControl(w, id, i);
    if (!c || !OpenAt(w) || c->Kind() != kind::TextEntry) return false;
    // An empty entry has nothing to select, though the call still succeeds.
    c->selected = c->buffer.empty() ? 0 : 1;
    return Redraw(*c);
}

const char* InterfaceSystem::GetControlText(int32_t w, int32_t id, int32_t i) {
    ControlInstance* c = FindControl(w, id, i);
    if (!c || !OpenAt(w) || !c->hasBuffer) return nullptr;
    // The pointer leads into the control's own buffer, so it holds only until the text changes or
    // the window closes.
    return c->buffer.c_str();
}

// --- the text pop-up ---------------------------------------------------------------------------

bool InterfaceSystem::ShowTextPopup(const char* text, int32_t x, int32_t y,
                                    TextPopupCallbackFunction callback, int32_t a, int32_t b,
                                    int32_t c) {
    // Stays empty until the window is complete, so an event that arrives while it is being built
    // cannot call back.
    popup_.callback = nullptr;
    popup_.a = a;
    popup_.b = b;
    popup_.c = c;
    std::vector<std::string> lines;
    const std::string all = text ? text : "";
    size_t pos = 0;
    // Takes at most 30 lines, each ended by a newline; whatever follows the last newline is not
    // shown. "Copy\nPaste\n" gives two lines, and a null text gives none.
    while (lines.size() < 30) {
        const size_t end = all.find('\n', pos);
        if (end == std::string::npos) break;
        lines.push_back(all.substr(pos, std::min<size_t>(end - pos, RowCapacity)));
        pos = end + 1;
    }
    ControlDefinition* list = FindControlDefinition(TextPopupList);
    int32_t width = 0;
    for (const std::string& l : lines) width = std::max(width, graphics_->TextWidth(5, l.c_str()));
    width += 20;
    const int32_t height = static_cast<int32_t>(lines.size()) * 20;
    // The definition has to be changed before OpenWindow, which takes the size of the list's layer
    // from it.
    if (list) {
        list->width = width;
        list->height = height;
        list->rowHeight = 20;
        list->listLineCount = static_cast<int32_t>(lines.size());
        list->listFrameColour = ColourWord(199, 145, 57);
    }
    // Uses the same arithmetic as OpenWindow, so popup_ records where the list really is and
    // OnTextPopupEvent can match points to lines.
    if (x + width >= graphics_->ScreenWidth()) x = graphics_->ScreenWidth() - 5 - width;
    if (y + height >= graphics_->ScreenHeight()) y = graphics_->ScreenHeight() - 5 - height;
    popup_.x = x;
    popup_.y = y;
    popup_.width = width;
    popup_.height = height;
    OpenWindow(TextPopupWindow, x, y, 30000,
               [this](InterfaceEvent* e) { return OnTextPopupEvent(e); });
    ClearList(TextPopupWindow, TextPopupList, 0);
    SetListState(TextPopupWindow, TextPopupList, 0, state::Normal);
    // Rows are added after opening, because InitControl empties the list.
    for (const std::string& l : lines) AddListItem(TextPopupWindow, TextPopupList, 0, l.c_str());
    SetControlState(TextPopupWindow, TextPopupHotArea, 0, state::Normal);
    popup_.callback = callback;
    return true;
}

int32_t InterfaceSystem::OnTextPopupEvent(InterfaceEvent* e) {
    InterfaceSystem* self = this;
    if (!e) return 0;
    TextPopupState& p = self->popup_;
    const bool inside = e->x >= p.x && e->x < p.x + p.width && e->y >= p.y && e->y < p.y + p.height;
    const int32_t line = inside ? (e->y - p.y) / 20 : -1;
    if (e->code == ev::Move) {
        const int32_t h = (line >= 0 && line < p.height / 20) ? line : -1;
        // Pointer moves within one line cause no repaint; leaving the list changes the line to -1
        // and removes the highlight.
        if (h != p.highlighted) {
            self->graphics_->LockDisplay(true);
            p.highlighted = h;
            self->graphics_->LockDisplay(false);
            self->graphics_->InvalidateScreen();
        }
    } else if (e->code == ev::Click && e->controlId == TextPopupHotArea) {
        // Copied first because the callback may show another pop-up, which overwrites popup_.
        // Closing before the call matters as well, since OpenWindow refuses a window that is still
        // open.
        const TextPopupCallbackFunction cb = p.callback;
        const int32_t a = p.a, b = p.b, c = p.c;
        self->CloseWindow(TextPopupWindow);
        // A click outside the list closes the pop-up without calling back.
        if (cb && line >= 0 && line < p.height / 20) cb(line, a, b, c);
    } else if (e->code == ev::ListSelect && e->controlId == TextPopupList) {
        const TextPopupCallbackFunction cb = p.callback;
        const int32_t a = p.a, b = p.b, c = p.c;
        const int32_t selection = self->GetControlValue(TextPopupWindow, TextPopupList, 0);
        self->CloseWindow(TextPopupWindow);
        if (cb) cb(selection, a, b, c);
    }
    return 0;
}

int32_t InterfaceSystem::CallPaint(const int32_t* record) {
    // Without a paint callback the answer is 0.
    return paint_ ? paint_(record) : 0;
}

// --- the program's object ----------------------------------------------------------------------

bool CreateInterfaceSystem() {
    // The new object is built before the old one is destroyed, so both exist for a moment.
    // Pointers obtained earlier from GetInterfaceSystem are invalid afterwards.
    Instance() = std::make_unique<InterfaceSystem>();
    return Instance() != nullptr;
}
// Null before creation and after deletion. The functions below accept null, so callers can pass
// the result straight on.
InterfaceSystem* GetInterfaceSystem() {
    return Instance().get();
}
void DeleteInterfaceSystem() {
    Instance().reset();
}
void SetInterfaceLanguageFolder(InterfaceSystem* interface, const std::string& folder) {
    // The result is dropped, so a folder name that is too long leaves the former one in use
    // without notice.
    if (interface) interface->SetInterfaceLanguageFolder(folder);
}
bool InitInterfaceSystem(InterfaceSystem* interface, const char* interfaceFile, Display* display,
                         InterfacePaintCallback paintHook) {
    return interface && interface->InitInterfaceSystem(interfaceFile, display, paintHook);
}
void SetBackgroundCallback(InterfaceSystem* interface, BackgroundCallback callback) {
    if (interface) interface->SetBackgroundCallback(callback);
}
void DefineFontFallback(InterfaceSystem* interface, int16_t font, int16_t smallerFont) {
    if (interface) interface->DefineFontFallback(font, smallerFont);
}
void ShutdownInterfaceSystem(InterfaceSystem* interface) {
    // Releases the tables, layers and timer but keeps the object, which can be initialised again.
    if (interface) interface->ReleaseInterfaceSystem();
}
int64_t InterfaceInput(uint32_t window, uint32_t message, uint64_t wParam, int64_t lParam,
                       InterfaceSystem* interface) {
    if (interface) return interface->InterfaceInput(window, message, wParam, lParam);
    // Messages still get their default handling while there is no interface object, for instance
    // before it is created.
    return DisplayGraphics().DefaultWindowProc(window, message, wParam, lParam);
}
bool OpenScreen(int32_t screen, ScreenHandler handler) {
    InterfaceSystem* interface = GetInterfaceSystem();
    if (!interface) return false;
    // A null handler opens the screen with an empty callback.
    return interface->OpenScreen(screen,
                                 handler ? InterfaceCallback(handler) : InterfaceCallback());
}
