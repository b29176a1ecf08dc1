/*
 * Shows the AI scripts as a sorted popup list with a description box beside the pointer, and gives
 * the clicked script to the current selection. The constructor copies and sorts the scripts, so a
 * row number and a script index differ and must be translated through `entries`. Pointer moves set
 * the hovered row and lay out the info box, a button press assigns the script, and the release
 * closes the dialog. The box may lie outside the dialog's rectangle, which is why invalidating and
 * drawing treat it separately.
 */
#include "dialogs/battle/ai_script_dialog.h"

#include <algorithm>
#include <memory>

#include "ai/scripts/unit_ai_scripts.h"
#include "dialogs/battle/dialog_battle_calls.h"
#include "dialogs/battle/dialog_panel_calls.h"
#include "frame/texts/text_layout.h"
#include "graphics/display/display.h"
#include "interface/campaign_map_links.h"
#include "interface/interface_system.h"
#include "interface/windows/window_calls.h"
#include "map/view/map_view.h"
#include "map/view/view_geometry.h"
#include "world/objects/world_object.h"
#include "world/selection/selection.h"

namespace {

constexpr size_t NameLimit = 32;
constexpr int32_t RowHeight = 18, RowsTop = 10;
constexpr int32_t ScriptInfoFont = 5;
constexpr int32_t IconPicture = 321;
constexpr uint8_t Gold[3] = {210, 180, 100};

// Set when the info box first appears and consumed by the next tick, which repaints once more.
uint8_t g_infoRedrawPending = 0;

int32_t ScriptTextWidth(const std::string& text) {
    Display* d = GetDisplay();
    return d != nullptr ? d->GetTextWidth(ScriptInfoFont, text.c_str()) : 0;
}

}  // namespace

uint8_t& AIScriptInfoRedrawPending() {
    return g_infoRedrawPending;
}

void SortAIScriptEntries(AIScriptEntry* entries, int count) {
    // An insertion sort: stable, so scripts of one name stay in the list's order.
    for (int i = 1; i < count; ++i) {
        AIScriptEntry moving = std::move(entries[i]);
        int j = i - 1;
        // The comparison is by bytes, so capital letters sort before small ones.
        while (j >= 0 && std::string_view(entries[j].name).compare(moving.name) > 0) {
            entries[j + 1] = std::move(entries[j]);
            --j;
        }
        entries[j + 1] = std::move(moving);
    }
}

// Sizes the dialog to the script count, places it near the given point or at a default position
// for negative coordinates, and then fills the rows.
AIScriptDialog::AIScriptDialog(int32_t px, int32_t py) : PopupDialog(380, 80, -1, -1) {
    kind = AIScriptDialogKind;
    frameAnim = DialogAnimation("EMDB");
    scriptCount = static_cast<int16_t>(std::clamp(GetAIScriptCount(), 0, AIScriptListLimit));
    // The height is made of 16-pixel strips: 5 scripts need (90 + 35) / 16 = 7 strips, 112 pixels.
    // At least 4 strips leave room for the two top and two bottom frames that DrawList uses.
    stripCount = static_cast<int16_t>(std::max((scriptCount * RowHeight + 35) / 16, 4));
    height = stripCount * 16;
    const MapView* view = GetMapView();
    const int32_t viewWidth = view != nullptr ? GetViewPixelWidth(view) : 800;
    const int32_t viewHeight = view != nullptr ? GetViewPixelHeight(view) : 600;
    x = px >= 0 ? px - 100 : viewWidth - 216;
    y = py >= 0 ? py - 10 : viewHeight / 2 - height / 2;
    // The right and bottom limits are applied after the left and top ones, so they win when the
    // view is too small for both.
    if (x < 8) x = 8;
    if (x + width >= viewWidth - 8) x = viewWidth - 8 - width;
    if (y < 8) y = 8;
    if (y + height >= viewHeight - 48) y = viewHeight - 48 - height;
    for (int i = 0; i < scriptCount; ++i) {
        AIScriptEntry& e = entries[static_cast<size_t>(i)];
        e.name = GetAIScriptName(i).substr(0, NameLimit);
        e.script = static_cast<int16_t>(i);
        e.icon = static_cast<int16_t>(GetAIScriptValue(i));
    }
    SortAIScriptEntries(entries.data(), scriptCount);
    // `shared` is a script index, and the loop replaces it by the row where sorting put that
    // script. A negative index or one past the listed scripts finds no entry and equals no drawn
    // row, so nothing is highlighted.
    const int32_t shared = GetSelectionAIScript();
    currentRow = static_cast<int16_t>(shared);
    for (int i = 0; i < scriptCount; ++i) {
        if (entries[static_cast<size_t>(i)].script == shared) currentRow = static_cast<int16_t>(i);
    }
    g_infoRedrawPending = 0;
}

// Rows span the columns 10 to 189 of the dialog: a point 45 pixels below its top gives (45 - 10) /
// 18 = row 1. Points outside the dialog, beside the rows or below the last one give -1.
int AIScriptDialog::RowAtPoint(int32_t px, int32_t py) const {
    if (!Contains(px, py)) return -1;
    const int32_t dx = px - x, dy = py - y;
    // Truncated toward zero: the pixels above the first row count as row 0.
    const int32_t row = (dy - RowsTop) / RowHeight;
    if (dx < 10 || dx >= 190 || row < 0 || row >= scriptCount) return -1;
    return row;
}

void AIScriptDialog::PrepareInfoBox(int16_t script, bool alreadyShown, int32_t pointerX,
                                    int32_t pointerY) {
    // While the pointer stays on one script the box keeps its place and text; it moves when the
    // script changes or after it was hidden.
    if (alreadyShown && info.script == script) return;
    info.script = script;
    info.title = GetAIScriptName(script).substr(0, NameLimit);
    info.lines = {};
    const std::string description = GetAIScriptDescription(script);
    LaidOutText laid;
    LayoutText({description}, ScriptInfoFont, 144, 6, false, laid);
    int used = 0;
    int32_t widest = ScriptTextWidth(info.title);
    for (size_t i = 0; i < info.lines.size(); ++i) {
        info.lines[i] = laid[i].substr(0, 63);
        if (!info.lines[i].empty()) {
            ++used;
            widest = std::max(widest, ScriptTextWidth(info.lines[i]));
        }
    }
    // Only lines with text add height, so three of them give 18 * 3 + 25 = 79 pixels, the 25
    // leaving room for the title and the line under it.
    info.height = RowHeight * used + 25;
    info.width = 16 + widest;
    const MapView* view = GetMapView();
    const int32_t screenWidth = DialogScreenWidth();
    const int32_t viewHeight = view != nullptr ? GetViewPixelHeight(view) : 600;
    info.left = pointerX + 32;
    // A box that would pass the right edge goes to the left of the pointer, and below, one that
    // would come too near the bottom goes above it.
    if (info.left + info.width >= screenWidth) info.left = pointerX - info.width - 8;
    info.top = pointerY;
    if (info.top + info.height >= viewHeight - 45) info.top = pointerY - info.height;
}

void AIScriptDialog::Invalidate() {
    if (infoShown) {
        // The box's own rectangle is marked as well, since the base class knows nothing of `info`.
        if (MapView* view = GetMapView()) {
            AddDirtyRect(view, info.left, info.top, info.width, info.height, true);
        }
    }
    PopupDialog::Invalidate();
}

bool AIScriptDialog::OnPointerMove(InterfaceEvent* event) {
    if (!event) return false;
    DialogTooltipCheck(*this, *event);
    // Called before the hover state changes, so that the box's old rectangle is repainted; the
    // later calls cover the new state.
    Invalidate();
    hoverRow = static_cast<int16_t>(RowAtPoint(event->x, event->y));
    if (hoverRow < 0) {
        infoShown = 0;
        Invalidate();
        return false;
    }
    const bool wasShown = infoShown != 0;
    if (!wasShown) g_infoRedrawPending = 1;
    PrepareInfoBox(entries[static_cast<size_t>(hoverRow)].script, wasShown, event->x, event->y);
    infoShown = 1;
    Invalidate();
    return false;
}

// Assigns the script on the press, leaving the closing to OnButtonUp. A press inside the dialog
// but off the rows, or with nothing selected, is consumed without any change.
bool AIScriptDialog::OnButtonDown(InterfaceEvent* event) {
    if (!event || battlecalls::IsDragSelecting()) return false;
    pressed = 1;
    if (!Contains(event->x, event->y)) return false;
    const int row = RowAtPoint(event->x, event->y);
    if (row < 0) return true;
    WorldObject* head = GetSelectionHead();
    if (head == nullptr) return true;
    SetSelectionAIScript(entries[static_cast<size_t>(row)].script);
    const uint16_t headKind = head->GetKind();
    // Only units and buildings are reported to the panel, by the head of the selection.
    if (headKind == ObjectKindUnitValue || headKind == ObjectKindBuildingValue) {
        panelcalls::PanelUnitChanged(headKind, head->owner, head->id);
    }
    return true;
}

bool AIScriptDialog::OnButtonUp(InterfaceEvent* event) {
    if (!event || battlecalls::IsDragSelecting()) return false;
    // A release without a press noted by this dialog is consumed and leaves it open.
    if (!pressed) return true;
    PlayInterfaceClick();
    CloseActiveDialog();
    return true;
}

bool AIScriptDialog::OnTick(InterfaceEvent* event) {
    if (!event) return false;
    DialogTooltipCheck(*this, *event);
    if (g_infoRedrawPending) {
        g_infoRedrawPending = 0;
        Invalidate();
    }
    Invalidate();
    return false;
}

// Escape closes the dialog; other keys are consumed too, so they do not act behind it.
bool AIScriptDialog::OnKey(InterfaceEvent* event) {
    if (event != nullptr && event->controlId == key::Escape) CloseActiveDialog();
    return true;
}

bool AIScriptDialog::UpdateCursor(InterfaceEvent* event) {
    return CaptureCursor(event);
}

void AIScriptDialog::Draw(int32_t cx, int32_t cy, int32_t cw, int32_t ch) {
    Display* d = GetDisplay();
    // The info box stands beside the pointer, outside the list: it is drawn within the clip
    // rectangle as given, the list within that rectangle cut to the list's first 200 pixels.
    const bool whole = cx < 0 || cy < 0 || cw < 0 || ch < 0;
    // The rectangle is kept as given, because the list's drawing narrows its own copy while the
    // info box needs the full one.
    const int32_t ox = cx, oy = cy, ow = cw, oh = ch;
    if (cw > 200) cw = 200;
    if (ClipToDialog(cx, cy, cw, ch)) DrawList(cx, cy, cw, ch);
    if (!infoShown || d == nullptr) return;
    const int32_t l = info.left, t = info.top, w = info.width, h = info.height;
    if (!whole) {
        // Skips the box when it does not touch the area being redrawn.
        if (ox >= l + w || oy >= t + h || ox + ow <= l || oy + oh <= t) return;
        d->SetClipRect(ox, oy, ow, oh);
    }
    d->FillRectRGB(0, l, t, w, h, 0, 0, 0);
    d->DrawTextCentered(ScriptInfoFont, l + w / 2, t + 4, info.title.c_str());
    d->DrawLineRGB(0, l + 8, t + 21, l + w - 8, t + 21, Gold[0], Gold[1], Gold[2]);
    d->DrawRectOutlineRGB(0, l + 1, t + 1, w - 2, h - 2, Gold[0], Gold[1], Gold[2]);
    for (size_t i = 0; i < info.lines.size(); ++i) {
        d->DrawTextCentered(ScriptInfoFont, l + w / 2, t + 24 + RowHeight * static_cast<int32_t>(i),
                            info.lines[i].c_str());
    }
    d->SetClipRect(0, 0, 0, 0);
}

void AIScriptDialog::DrawList(int32_t cx, int32_t cy, int32_t cw, int32_t ch) {
    // The first two and last two strips have frames of their own and the rest repeat frame 2:
    // seven strips use 0, 1, 2, 2, 2, 3, 4.
    for (int i = 0; i < stripCount; ++i) {
        int frame = 2;
        if (i == 0) {
            frame = 0;
        } else if (i == stripCount - 1) {
            frame = 4;
        } else if (i == 1) {
            frame = 1;
        } else if (i == stripCount - 2) {
            frame = 3;
        }
        DrawFrame(frameAnim, frame, x, y + 16 * i, cx, cy, cw, ch);
    }
    Display* d = GetDisplay();
    if (d == nullptr) return;
    d->SetClipRect(cx, cy, cw, ch);
    for (int i = 0; i < scriptCount; ++i) {
        const AIScriptEntry& e = entries[static_cast<size_t>(i)];
        const int32_t top = y + RowsTop + RowHeight * i;
        // The selection's current script gets a filled bar and the hovered row an outline, so one
        // row can show both.
        if (i == currentRow) {
            d->FillRectGradient3(0, x + 10, top, 180, 16, 0, 0, 0, 50, 50, 50, 0, 0, 0);
        }
        if (i == hoverRow) d->DrawRectOutlineRGB(0, x + 9, top - 1, 182, 18, 64, 0, 0);
        // Icons stand 16 pixels apart and value 0 is the sixth in the picture's row, at x = 80.
        d->CopyPicture(IconPicture, (e.icon + 5) * 16, 40, 16, 16, 0, x + 10, top);
        d->DrawTextLeft(ScriptInfoFont, x + 32, top, e.name.c_str());
    }
    d->SetClipRect(0, 0, 0, 0);
}

bool OpenUnitScriptDialog(int32_t x, int32_t y) {
    // The caller closes a building or tutorial dialog first and plays the click.
    MapView* view = GetMapView();
    if (view == nullptr) return false;
    // Ownership of the dialog passes to the map view's cursor slot, and a null answer counts as
    // opened.
    return SetMapCursorObject(view, std::make_unique<AIScriptDialog>(x, y)) == nullptr;
}
