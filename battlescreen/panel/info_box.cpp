// The panel's info box: its life from shown to replaced or hidden, the restore rectangles that
// give the panel back its picture, and its drawing.
#include <algorithm>
#include <string>

#include "battlescreen/panel/control_panel.h"
#include "battlescreen/panel/panel_drawing.h"
#include "graphics/display/display.h"

namespace {

constexpr int32_t InfoFont = 2;

PanelRect BoxRect(const PlacedInfoBox& box) {
    return PanelRect{static_cast<int16_t>(box.x), static_cast<int16_t>(box.y),
                     static_cast<int16_t>(box.width), static_cast<int16_t>(box.height)};
}

// Edges count as touching: a box from x 0 with width 10 touches one that starts at x 10 but not
// one at x 11.
bool Touches(const PanelRect& a, const PanelRect& b) {
    return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height &&
           b.y <= a.y + a.height;
}

// Puts the panel picture back over a screen rectangle. Picture x equals screen x, while y is
// shifted from the panel top to the picture's row: with the default 456 and 45, screen y 500 reads
// picture row 89. An empty rectangle is skipped.
void RestoreUnder(Display& display, const ControlPanel& panel, const PanelRect& r) {
    if (r.width <= 0 || r.height <= 0) return;
    display.CopyPicture(panel.panelPicture, r.x, r.y - panel.panelTop + panel.pictureRow, r.width,
                        r.height, PanelBackBuffer, r.x, r.y);
}

void DrawBox(Display& display, const PlacedInfoBox& box) {
    const int32_t x = static_cast<int32_t>(box.x);
    const int32_t y = static_cast<int32_t>(box.y);
    const int32_t w = static_cast<int32_t>(box.width);
    const int32_t h = static_cast<int32_t>(box.height);
    display.FillRectGradient(PanelBackBuffer, x + 1, y + 1, w - 2, h - 2, 0, 0, 0, 60, 0, 0);
    display.DrawRectOutlineRGB(PanelBackBuffer, x, y, w, h, 220, 180, 120);
    const InfoText& text = box.text;
    const int32_t left = x + 2;
    // The row moves down only past a part that was drawn, so a missing line or an empty amount row
    // leaves no gap and the following text moves up.
    int32_t row = y + 3;
    if (!text.line1.empty()) {
        display.DrawTextLeft(InfoFont, left, row, text.line1.c_str());
        row += 12;
    }
    if (std::any_of(text.amounts.begin(), text.amounts.end(), [](uint16_t a) { return a != 0; })) {
        struct Icon {
            int index;
            int32_t sx, sy;
            bool keyed;
        };
        // The list gives the drawing order, which differs from the order of the amounts. Zero
        // amounts take no place: with only amounts 0 and 3 set, their icons stand at x + 12 and x
        // + 80.
        constexpr Icon Icons[5] = {{0, 170, 108, false},
                                   {3, 186, 108, false},
                                   {1, 202, 108, false},
                                   {2, 218, 108, false},
                                   {4, 170, 125, true}};
        int32_t ax = x + 12;
        for (const Icon& icon : Icons) {
            const uint16_t amount = text.amounts[static_cast<size_t>(icon.index)];
            if (amount == 0) continue;
            if (icon.keyed) {
                display.DrawPicture(PanelPiecesPicture, icon.sx, icon.sy, 16, 16, PanelBackBuffer,
                                    ax, row);
            } else {
                display.CopyPicture(PanelPiecesPicture, icon.sx, icon.sy, 16, 16, PanelBackBuffer,
                                    ax, row);
            }
            display.DrawTextLeft(InfoFont, ax + 18, row + 4, std::to_string(amount).c_str());
            ax += 68;
        }
        row += 17;
    }
    if (!text.line2.empty()) {
        display.DrawTextLeft(InfoFont, left, row, text.line2.c_str());
        row += 12;
    }
    if (!text.line3.empty()) display.DrawTextLeft(InfoFont, left, row, text.line3.c_str());
}

}  // namespace

void ControlPanel::ShowPanelInfo(int kind, int a, int b) {
    // The arguments are cast before the comparison because they are stored in 16 bits; a -1 is
    // kept as 65535 and would otherwise never match itself.
    if (infoShown && infoKind == kind && infoArg1 == static_cast<uint16_t>(a) &&
        infoArg2 == static_cast<uint16_t>(b)) {
        return;
    }
    InfoText text;
    bool built = false;
    switch (kind) {
        case 0:
            built = BuildCommandInfo(a, text, b != 1);
            break;
        case 2:
            built = BuildPortraitAreaInfo(a, b, text);
            break;
        case 3:
            built = BuildInfoAreaInfo(a, b, text);
            break;
        case 4:
            built = BuildRightPanelInfo(text);
            break;
        case 5:
            built = BuildLeftPanelInfo(text);
            break;
        default:
            break;
    }
    PlacedInfoBox placed;
    // An unknown kind leaves built false and so ends here too, as does a text that gets no place.
    if (!built || !PlacePanelInfo(text, placed)) {
        HidePanelInfo();
        return;
    }
    ShowPlacedInfo(kind, a, b, placed);
}

void ControlPanel::ShowPlacedInfo(int kind, int a, int b, const PlacedInfoBox& box) {
    // Hiding must come first: HidePanelInfo reads the old box's rectangle from restoreRects[0],
    // which the lines below overwrite.
    if (infoShown) HidePanelInfo();
    infoBox = box;
    restoreRects[0] = BoxRect(box);
    infoKind = static_cast<uint16_t>(kind);
    infoArg1 = static_cast<uint16_t>(a);
    infoArg2 = static_cast<uint16_t>(b);
    restoreDirty[0] = 1;
    infoShown = 1;
}

// Slot 0 of the restore arrays belongs to the box on show, slot 1 to the area that hidden boxes
// left behind. Hiding moves the rectangle from the first to the second and marks the sections
// under it, since their content was covered as well.
void ControlPanel::HidePanelInfo() {
    if (!infoShown) return;
    infoShown = 0;
    PanelRect& area = restoreRects[1];
    const PanelRect& box = restoreRects[0];
    if (!restoreDirty[1] && !restoreNow[1]) {
        area = box;
    } else {
        // An area still waiting to be restored is widened to hold both rectangles, or the earlier
        // box would stay on the screen. A waiting area from x 100 to 150 and a box from 140 to 200
        // give x 100 with width 100.
        const int left = std::min(area.x, box.x);
        const int top = std::min(area.y, box.y);
        const int right = std::max(area.x + area.width, box.x + box.width);
        const int bottom = std::max(area.y + area.height, box.y + box.height);
        area = PanelRect{static_cast<int16_t>(left), static_cast<int16_t>(top),
                         static_cast<int16_t>(right - left), static_cast<int16_t>(bottom - top)};
    }
    restoreDirty[1] = 1;
    InvalidatePanelUnderRect(box);
}

void ControlPanel::InvalidatePanelUnderRect(const PanelRect& rect) {
    for (const int section : {0, 1, 3, 2, 4, 5}) {
        PanelRect r;
        if (SectionScreenRect(section, r) && Touches(r, rect)) InvalidatePanelSection(section);
    }
}

// Mode 0 copies the panel picture over the left-behind area and the current box's place; any other
// mode draws the box. Mode 0 has to run first in a redraw, as it would wipe out a box already
// drawn.
void DrawPanelInfoBox(ControlPanel* panel, int mode) {
    Display* display = GetDisplay();
    if (panel == nullptr || display == nullptr) return;
    if (mode == 0) {
        if (panel->restoreNow[1]) {
            RestoreUnder(*display, *panel, panel->restoreRects[1]);
            panel->restoreNow[1] = 0;
        }
        RestoreUnder(*display, *panel, BoxRect(panel->infoBox));
        return;
    }
    if (panel->infoShown) DrawBox(*display, panel->infoBox);
    panel->restoreNow[0] = 0;
}
