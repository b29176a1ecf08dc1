/*
 * Draws the interface's controls and decides how each control's layer is painted. ControlRecipe
 * turns a control's definition into a recipe: a plain picture, fill or gradient needs no code
 * here, and the rest name DrawControlRoutine with the control as its argument. That routine cuts
 * the clip to the display, sets target and clip, and picks a drawing function by the control's
 * kind and style. While a layout report is on, it also points a per-thread record at the control,
 * which the text helper reads to note where each text landed. Target, clip and record are put back
 * before the routine ends.
 */
#include "interface/windows/interface_drawing.h"

#include <algorithm>
#include <string>
#include <vector>

#include "frame/system/layout_report.h"
#include "interface/interface_system.h"

namespace {

// Already cut to the display's size by the time a drawing function gets it. Text entries and lists
// narrow it to their inner area and set it again afterwards.
struct Clip {
    int32_t x, y, w, h;  // on the display
};

// The control being drawn, while the layout report is asked for: its name in the report and its
// box on the display, where its texts belong.
struct ReportedControl {
    // Built as window, control and instance, for example "window3/12.0".
    std::string owner;
    LayoutBox box;
};
// Null whenever no report is being made, which is what the text helper tests. It points at a local
// of DrawControlRoutine, so it must be cleared before that routine returns.
thread_local const ReportedControl* reported = nullptr;

// Draws a control's text and, while the layout report is asked for, notes where it went: in
// `in`, or in the control's box when none is given.
void Text(InterfaceGraphics& g, int32_t font, int32_t x, int32_t y, const char* text,
          int32_t alignment, const LayoutBox* in = nullptr, bool noted = true) {
    // Drawing comes first and does not depend on the report, so a text that is not noted still
    // appears.
    g.DrawText(font, x, y, text, alignment);
    if (!reported || !text || !noted) return;
    const int32_t width = g.TextWidth(font, text);
    // Turns the anchor x into the text's left edge. With x 100 and width 41, centred text starts
    // at 100 - 20 = 80 and right-aligned text at 59.
    const int32_t left = alignment == 1 ? x - width / 2 : alignment == 2 ? x - width : x;
    // Where the glyphs reach, descenders and outline included, where the font tells it.
    int32_t top = 0, bottom = 0;
    // Without ink rows the whole line height stands in, measured from a top of 0.
    if (!g.TextInkRows(font, text, top, bottom)) bottom = g.TextLineHeight(font, text);
    // The ink rows count from the drawing point, so y is added to the top, while the height is
    // their difference.
    NoteLayoutText(reported->owner, {left, y + top, width, bottom - top}, in ? *in : reported->box,
                   text);
}

// The control's font, or its fallback when the text is wider than `room`.
int32_t FitFont(InterfaceSystem& ui, int32_t font, const char* text, int32_t room) {
    // Text exactly as wide as the room keeps its font. The fallback's own width is not measured,
    // so it may still be too wide.
    if (ui.Graphics().TextWidth(font, text) > room) return ui.GetFallbackFont(font);
    return font;
}

// Only the normal and disabled states have fonts of their own; hover and pressed share the active
// one.
int32_t ButtonFont(const ControlDefinition& d, int32_t state) {
    if (state == state::Normal) return d.ButtonFontNormal();
    if (state == state::Disabled) return d.ButtonFontDisabled();
    return d.ButtonFontActive();
}

// Draws option buttons and check boxes: one picture holds every look as a column of frames, and
// the caption stands to its right.
void DrawCheckButton(InterfaceSystem& ui, ControlInstance& c, int32_t x, int32_t y) {
    // The state selects a picture row, so a state outside 0 to 3 draws nothing at all.
    if (c.state < 0 || c.state > 3) return;
    InterfaceGraphics& g = ui.Graphics();
    const ControlDefinition& d = *c.def;
    int32_t pw = 0, ph = 0;
    g.GetPictureSize(d.primary, pw, ph);
    // Four state frames for value 0 are followed by four for value 1. State 2 with value 1 gives
    // frame 6, read from row 6 * height of the picture.
    const int32_t frame = c.state + 4 * c.value;
    g.DrawPicture(d.primary, 0, frame * d.height, std::min(pw, d.width), d.height, x, y);
    const int32_t font = ButtonFont(d, c.state);
    // Centres the caption on the control's height: height 20 and line height 14 give 10 - 7 = 3
    // rows down.
    const int32_t top = d.height / 2 - g.TextLineHeight(font, c.buffer.c_str()) / 2;
    // The caption starts 5 pixels past the full picture width, even where the drawn part was cut
    // to the control's width.
    Text(g, font, x + pw + 5, y + top, c.buffer.c_str(), 0);
}

// Draws a button whose picture stacks one frame per state, with the caption placed over it
// according to the control's placement value.
void DrawStripButton(InterfaceSystem& ui, ControlInstance& c, int32_t x, int32_t y) {
    if (c.state < 0 || c.state > 3) return;
    InterfaceGraphics& g = ui.Graphics();
    const ControlDefinition& d = *c.def;
    g.DrawPicture(d.primary, 0, c.state * d.height, d.width, d.height, x, y);
    const char* text = c.buffer.c_str();
    int32_t font = ButtonFont(d, c.state);
    // Keeps 4 pixels spare in the width: on a button 80 wide, a text of 76 keeps its font and one
    // of 77 takes the fallback.
    if (g.TextWidth(font, text) + 4 > d.width) font = ui.GetFallbackFont(font);
    // Measured on a fixed sample instead of the caption, so the vertical position does not depend
    // on which letters the caption has.
    const int32_t lineHeight = g.TextLineHeight(font, "Ay");
    // A pressed button's caption moves one pixel right and down; the picture itself stays in
    // place.
    const int32_t shift = c.state == state::Pressed ? 1 : 0;
    // Placement 2 is flush left a quarter of the way down, 3 is inset by 7 and centred vertically,
    // and any other value is centred both ways.
    if (c.placement == 2) {
        Text(g, font, x + shift, y + d.height / 4 + shift, text, 0);
    } else if (c.placement == 3) {
        Text(g, font, x + 7 + shift, y + d.height / 2 - lineHeight / 2 + shift, text, 0);
    } else {
        Text(g, font, x + d.width / 2 + shift, y + d.height / 2 - lineHeight / 2 + shift, text, 1);
    }
}

// Draws a button that is only its caption, with no picture behind it. The state shows through the
// font alone, as there is no pressed shift here.
void DrawCaptionButton(InterfaceSystem& ui, ControlInstance& c, int32_t x, int32_t y) {
    if (c.state < 0 || c.state > 3) return;
    InterfaceGraphics& g = ui.Graphics();
    const ControlDefinition& d = *c.def;
    const char* text = c.buffer.c_str();
    int32_t font = ButtonFont(d, c.state);
    if (g.TextWidth(font, text) + 4 > d.width) font = ui.GetFallbackFont(font);
    if (c.placement == 2)
        Text(g, font, x, y, text, 0);
    else
        Text(g, font, x + d.width / 2, y + d.height / 4, text, 1);
}

// For labels the instance's value is the text alignment and its placement is a font override, with
// a negative placement meaning the definition's font.
void DrawLabel(InterfaceSystem& ui, ControlInstance& c, int32_t x, int32_t y) {
    const ControlDefinition& d = *c.def;
    if (d.subKind != 12 && d.subKind != 13) return;
    const char* text = c.buffer.c_str();
    const int32_t font = FitFont(ui, c.placement >= 0 ? c.placement : d.LabelFont(), text, d.width);
    // The anchor follows the alignment: the left edge, the middle, or the last column inside the
    // box for right-aligned text. A label at x 10 and 50 wide anchors at 10, 35 or 59.
    const int32_t at = c.value == 1 ? x + d.width / 2 : c.value == 2 ? x + d.width - 1 : x;
    Text(ui.Graphics(), font, at, y, text, c.value);
}

// Draws a percentage bar from a picture holding two halves of equal size. The empty half is drawn
// whole, then the filled half is laid over it as far as the value reaches.
void DrawGauge(InterfaceSystem& ui, ControlInstance& c, int32_t x, int32_t y) {
    if (c.state != state::Normal && c.state != state::Disabled) return;
    InterfaceGraphics& g = ui.Graphics();
    const ControlDefinition& d = *c.def;
    int32_t pw = 0, ph = 0;
    g.GetPictureSize(d.primary, pw, ph);
    // A text set on the control replaces the percentage, so value 35 shows "35%" only while the
    // buffer is empty.
    const std::string text = c.buffer.empty() ? std::to_string(c.value) + "%" : c.buffer;
    const int32_t bx = x + d.gaugeBarX;
    const int32_t by = y + d.gaugeBarY;
    if (d.gaugeStyle == style::GaugeVertical) {
        // In the vertical style the left half of the picture is the empty bar and the right half
        // the filled one.
        const int32_t half = pw / 2;
        g.DrawPicture(d.primary, 0, 0, half, ph, bx, by);
        // Rows to fill, counted from the top: a picture 80 high at value 25 gives 20 rows. Integer
        // division rounds small values to 0, and then no overlay is drawn.
        const int32_t full = c.value * ph / 100;
        if (full > 0) g.DrawPicture(d.primary, half, 0, half, full, bx, by);
        Text(g, d.font, x + d.gaugeTextX, y + d.gaugeTextY, text.c_str(), 0);
    } else if (d.gaugeStyle == style::GaugeHorizontal) {
        // In the horizontal style the halves lie one above the other, empty bar on top. The fill
        // grows from the left: 200 wide at value 35 covers 70 columns.
        const int32_t half = ph / 2;
        g.DrawPicture(d.primary, 0, 0, pw, half, bx, by);
        const int32_t full = c.value * pw / 100;
        if (full > 0) g.DrawPicture(d.primary, 0, half, full, half, bx, by);
        const int32_t lineHeight = g.TextLineHeight(d.font, "Ay");
        // The text is centred on the bar picture's width from the control's x, without the bar
        // offset, and sits 2 pixels below the vertical middle.
        Text(g, d.font, x + pw / 2, y + half / 2 - lineHeight / 2 + 2, text.c_str(), 1);
    }
}

// Handles just the outline and bevel shapes; ControlRecipe gives filled, gradient and dot shapes
// recipes that never reach this function.
void DrawShape(InterfaceSystem& ui, ControlInstance& c, int32_t x, int32_t y) {
    InterfaceGraphics& g = ui.Graphics();
    const ControlDefinition& d = *c.def;
    const Colour a = ColourFromWord(d.primary), b = ColourFromWord(d.ShapeSecondColour()),
                 third = ColourFromWord(d.ShapeThirdColour());
    if (d.subKind == style::ShapeOutline && !IsNoColour(a))
        g.DrawRectOutline(x, y, d.width, d.height, a);
    if (d.subKind == style::ShapeBevel) {
        // Top and left edges in the first colour, right and bottom in the second; an edge in
        // "no colour" is left out.
        if (!IsNoColour(a)) {
            g.FillRect(x, y, d.width, 1, a);
            g.FillRect(x, y, 1, d.height, a);
        }
        if (!IsNoColour(b)) {
            // Drawn after the first colour, so the second colour owns the top right and bottom
            // left corner pixels where the edges meet.
            g.FillRect(x + d.width - 1, y, 1, d.height, b);
            g.FillRect(x, y + d.height - 1, d.width, 1, b);
        }
    }
    (void)third;
}

// Leaves the painting to the interface system's paint call, handing it the control's identity,
// place, size and clip in one fixed-order record.
void DrawOwnerDrawn(InterfaceSystem& ui, ControlInstance& c, int32_t x, int32_t y, const Clip& clip,
                    int32_t clipX, int32_t clipY, int32_t clipW, int32_t clipH) {
    // The clip goes in twice: first the part left after cutting to the display, relative to the
    // control, then the layer's clip as received. For a control at x -10 with clipX 0, the first
    // gives 10 and the second 0.
    const int32_t record[PaintRecordWords] = {
        c.def->id,    c.instance,    x,     y,     clip.x - x, clip.y - y,
        c.def->width, c.def->height, clipX, clipY, clipW,      clipH};
    ui.CallPaint(record);
}

// Draws the background, frame, text and caret of an entry field. Background and frame use the
// caller's clip; text and caret use a narrower one that keeps them off the frame.
void DrawTextEntry(InterfaceSystem& ui, ControlInstance& c, int32_t x, int32_t y,
                   const Clip& clip) {
    InterfaceGraphics& g = ui.Graphics();
    const ControlDefinition& d = *c.def;
    if (d.subKind != style::SingleLine && d.subKind != style::MultiLine) return;
    const Colour background = ColourFromWord(d.primary),
                 frame = ColourFromWord(d.EntryFrameColour()),
                 cursor = ColourFromWord(d.EntryCursorColour());
    if (!IsNoColour(background)) g.FillRect(x, y, d.width, d.height, background);
    if (!IsNoColour(frame)) g.DrawRectOutline(x, y, d.width, d.height, frame);
    // The inner area is the overlap of the caller's clip with the box less 2 pixels at each side
    // and 1 at top and bottom.
    const int32_t ix = std::max(clip.x, x + 2), iy = std::max(clip.y, y + 1);
    const int32_t ir = std::min(clip.x + clip.w, x + d.width - 2);
    const int32_t ib = std::min(clip.y + clip.h, y + d.height - 1);
    // Nothing of the inside is visible. Leaving here is possible without a restore because the
    // clip has not been changed yet.
    if (ir <= ix || ib <= iy) return;
    g.SetClipRect(ix, iy, ir - ix, ib - iy);
    // A masked entry shows one asterisk per byte of the buffer, and every width below is measured
    // on the asterisks, so the caret fits what is drawn.
    const std::string text = c.masked ? std::string(c.buffer.size(), '*') : c.buffer;
    const int32_t font = d.font;
    const bool caret = c.state == state::Hover && c.value == 1 && !IsNoColour(cursor);
    // The caret is a block the size of a space in the entry's font, so it has a size even when the
    // entry is empty.
    const int32_t caretW = g.TextWidth(font, " ");
    const int32_t caretH = g.TextLineHeight(font, " ");
    if (d.subKind == style::SingleLine) {
        // A selected text stands on the frame's colour, as a marked stretch.
        if (c.selected && !IsNoColour(frame) && !text.empty())
            g.FillRect(x + 2, y + 2, g.TextWidth(font, text.c_str()) + 1, caretH, frame);
        Text(g, font, x + 2, y + 2, text.c_str(), 0);
        if (caret)
            g.FillRect(x + g.TextWidth(font, text.c_str()) + 3, y + 2, caretW, caretH, cursor);
    } else {
        // Words wrap at the entry's inner width.
        std::vector<std::string> lines;
        std::string line;
        for (char ch : text) {
            line.push_back(ch);
            // The line is measured after each added character. The size test keeps a lone
            // character wider than the entry on its own line, and keeps size() - 2 below from
            // wrapping round.
            if (g.TextWidth(font, line.c_str()) > d.width - 4 && line.size() > 1) {
                // The search skips the character just added. If "hello wor" is too wide, the space
                // at 5 gives cut 6: "hello " is finished and "wor" carries on. With no space, only
                // the last character moves down.
                const size_t space = line.rfind(' ', line.size() - 2);
                const size_t cut = space != std::string::npos ? space + 1 : line.size() - 1;
                lines.push_back(line.substr(0, cut));
                line = line.substr(cut);
            }
        }
        // An empty text still yields one empty line, so the lines.back() used for the caret has
        // something to return.
        if (!line.empty() || lines.empty()) lines.push_back(line);
        int32_t top = y + 2;
        int32_t lastTop = top;
        for (const std::string& l : lines) {
            Text(g, font, x + 2, top, l.c_str(), 0);
            lastTop = top;
            // An empty line is measured as a space so that it still takes up height; one pixel
            // separates the lines.
            top += g.TextLineHeight(font, l.empty() ? " " : l.c_str()) + 1;
        }
        if (caret) {
            // The caret follows the last wrapped line: 2 pixels of text inset plus 1 of gap.
            const int32_t cx =
                text.empty() ? x + 3 : x + g.TextWidth(font, lines.back().c_str()) + 3;
            g.FillRect(cx, text.empty() ? y + 2 : lastTop, caretW, caretH, cursor);
        }
    }
    // Gives back the caller's clip, which was narrowed above for the text.
    g.SetClipRect(clip.x, clip.y, clip.w, clip.h);
}

// Draws a list's background and frame, then its rows: text rows are drawn here, owner rows are
// handed to the paint call one by one.
void DrawList(InterfaceSystem& ui, ControlInstance& c, int32_t x, int32_t y, const Clip& clip,
              int32_t clipX, int32_t clipY, int32_t clipW, int32_t clipH) {
    if (c.state != state::Normal && c.state != state::Disabled) return;
    InterfaceGraphics& g = ui.Graphics();
    const ControlDefinition& d = *c.def;
    const int32_t rowHeight = d.RowHeight();
    // The row height divides the scroll offset below, so zero must not get past this point.
    if (rowHeight <= 0) return;
    if (d.listBackgroundStyle == style::ListPicture) {
        g.DrawPicture(d.listBackgroundPicture, 0, 0, d.width, d.height, x, y);
    } else if (d.listBackgroundStyle == style::ListColour &&
               !IsNoColour(ColourFromWord(d.listBackgroundColour))) {
        g.FillRect(x, y, d.width, d.height, ColourFromWord(d.listBackgroundColour));
    }
    if (!IsNoColour(ColourFromWord(d.listFrameColour)))
        g.DrawRectOutline(x, y, d.width, d.height, ColourFromWord(d.listFrameColour));
    // The placement is the scroll offset in pixels. With rows 16 high and an offset of 40, the
    // first row is 2 and its top is y + 1 + 32 - 40 = y - 7, so its upper part is cut off.
    const int32_t first = std::max(0, c.placement / rowHeight);
    const int32_t firstTop = y + 1 + first * rowHeight - c.placement;
    if (d.subKind == style::TextRows) {
        const int32_t ix = std::max(clip.x, x + 2), iy = std::max(clip.y, y + 1);
        const int32_t ir = std::min(clip.x + clip.w, x + d.width - 2);
        const int32_t ib = std::min(clip.y + clip.h, y + d.height - 1);
        if (ir <= ix || ib <= iy) return;
        // Keeps partly scrolled rows from painting over the frame drawn above.
        g.SetClipRect(ix, iy, ir - ix, ib - iy);
        int32_t top = firstTop;
        // Starts at the first row in view and stops at the list's lower edge, so a long list costs
        // only its visible rows.
        for (int32_t r = first; r < c.RowCount() && top < y + d.height; ++r, top += rowHeight) {
            const bool selected = r == c.value;
            // The selection bar goes down before the row's text, which would otherwise be covered.
            if (selected)
                g.FillRect(x + 2, top, d.width - 4, rowHeight,
                           ColourFromWord(d.listSelectionColour));
            // A row's text belongs in the row; a row the list shows in part is left out.
            const LayoutBox row{x + 2, top, d.width - 4, rowHeight};
            const bool whole = top >= y + 1 && top + rowHeight <= y + d.height - 1;
            Text(g, selected ? d.ListSelectedFont() : d.primary, x + 2, top + 2,
                 c.rows[static_cast<size_t>(r)].c_str(), 0, &row, whole);
        }
        g.SetClipRect(clip.x, clip.y, clip.w, clip.h);
    } else if (d.subKind == style::OwnerRows) {
        // Every row gets a call, in view or not; the clip in the record tells the painter what can
        // be seen.
        for (int32_t k = 0; k < c.RowCount(); ++k) {
            // Owner rows stand one pixel apart: with a row height of 20 the tops are 21 apart.
            const int32_t top = firstTop + k * (rowHeight + 1);
            // The same record layout as for an owner-drawn picture, with the row number in the
            // place of the control's instance.
            const int32_t record[PaintRecordWords] = {
                d.id,        k,         x + 2, top,   2,     k * (rowHeight + 1) - (firstTop - y),
                d.width - 4, rowHeight, clipX, clipY, clipW, clipH};
            ui.CallPaint(record);
        }
    }
}

// Draws the track, the thumb and the two arrows from one picture. The state tells which arrow is
// pressed or disabled and whether there is a thumb.
void DrawScrollBar(InterfaceSystem& ui, ControlInstance& c, int32_t x, int32_t y) {
    InterfaceGraphics& g = ui.Graphics();
    const ControlDefinition& d = *c.def;
    const bool vertical = d.subKind == style::Vertical;
    if (!vertical && d.subKind != style::Horizontal) return;
    const int32_t s = c.state;
    int first = 0, second = 0;  // 0 normal, 1 pressed, 2 disabled
    bool thumb = true;
    // State 3 disables both arrows and hides the thumb; 7 and 8 press the second and the first
    // arrow; 10 and 11 disable the first and the second. States not listed draw nothing, not even
    // the track.
    switch (s) {
        case 0:
        case 4:
        case 5:
        case 6:
            break;
        case 3:
            thumb = false;
            first = second = 2;
            break;
        case 7:
            second = 1;
            break;
        case 8:
            first = 1;
            break;
        case 10:
            first = 2;
            break;
        case 11:
            second = 2;
            break;
        default:
            return;
    }
    g.DrawPicture(d.primary, 0, 0, d.width, d.height, x, y);
    // The bar's thickness is also the side of each square in the picture.
    const int32_t b = vertical ? d.width : d.height;
    // The seven squares after the track: thumb, first arrow x3, second arrow x3.
    auto square = [&](int index, int32_t at) {
        // The squares continue the track along its length. In a vertical bar 16 wide and 100 high,
        // square 5 is read from row 100 + 5 * 16 = 180.
        const int32_t sx = vertical ? 0 : d.width + index * b;
        const int32_t sy = vertical ? d.height + index * b : 0;
        g.DrawPicture(d.primary, sx, sy, b, b, vertical ? x : x + at, vertical ? y + at : y);
    };
    const int32_t length = vertical ? d.height : d.width;
    if (thumb) {
        // The thumb's travel is the length less both arrows and the thumb itself: 100 - 3 * 16 =
        // 52. A bar too short for that leaves the thumb with no travel.
        const int32_t range = std::max(0, length - 3 * b);
        // Wide arithmetic keeps the product from overflowing. With travel 52, limits 0 to 99 and
        // value 25, p is 52 * 25 / 100 = 13. Values at or beyond a limit go straight to the end of
        // the travel.
        int64_t p = 0;
        if (c.value <= d.ScrollMin())
            p = 0;
        else if (c.value >= d.ScrollMax())
            p = range;
        else
            p = static_cast<int64_t>(range) * (c.value - d.ScrollMin()) /
                (static_cast<int64_t>(d.ScrollMax()) - d.ScrollMin() + 1);
        // The travel starts after the first arrow, so p 13 puts the thumb at 16 + 13 = 29.
        square(0, b + static_cast<int32_t>(p));
    }
    // Each arrow has three looks in a row, and the look number is added to the arrow's first
    // square: 1 to 3 for the first, 4 to 6 for the second.
    square(1 + first, 0);
    square(4 + second, length - b);
}

}  // namespace

// Entry point for a control's layer: prepares target, clip and layout record, runs one drawing
// function, then undoes all three.
void DrawControlRoutine(int32_t target, int32_t layerX, int32_t layerY, int32_t clipX,
                        int32_t clipY, int32_t clipWidth, int32_t clipHeight, intptr_t argument,
                        Display*) {
    auto* c = reinterpret_cast<ControlInstance*>(argument);
    if (!c || !c->def || !c->interface) return;
    InterfaceSystem& ui = *c->interface;
    InterfaceGraphics& g = ui.Graphics();
    // The clip on the display, cut to the display's size.
    Clip clip{layerX + clipX, layerY + clipY, clipWidth, clipHeight};
    // The right and bottom edges are taken before x and y are raised to 0; otherwise a clip
    // starting off the display would keep its full width. From x -10 and width 50 the result is x
    // 0 and width 40.
    const int32_t right = std::min(clip.x + clip.w, g.ScreenWidth());
    const int32_t bottom = std::min(clip.y + clip.h, g.ScreenHeight());
    clip.x = std::max(0, clip.x);
    clip.y = std::max(0, clip.y);
    clip.w = right - clip.x;
    clip.h = bottom - clip.y;
    // An empty clip ends here, before the target is touched. It must not reach SetClipRect, where
    // width 0 means no clip.
    if (clip.w <= 0 || clip.h <= 0) return;
    // A fading or shrinking layer is drawn on a spare picture at (0, 0), not on the screen.
    struct TargetScope {
        InterfaceGraphics& g;
        TargetScope(InterfaceGraphics& graphics, int32_t target) : g(graphics) {
            g.SetDrawTarget(target);
        }
        // Runs on leaving the routine, after the clip has been removed, and points this thread's
        // drawing back at the back buffer.
        ~TargetScope() { g.SetDrawTarget(0); }
    } targetScope(g, target);
    g.SetClipRect(clip.x, clip.y, clip.w, clip.h);
    const int32_t x = layerX, y = layerY;
    // A layer drawn on a spare picture for a transition is not where the screen shows it.
    ReportedControl report;
    const bool reporting = LayoutReportOn() && target == 0 && c->windowId >= 0;
    if (reporting) {
        report.owner = "window" + std::to_string(c->windowId) + "/" + std::to_string(c->controlId) +
                       "." + std::to_string(c->instance);
        report.box = {x, y, c->def->width, c->def->height};
        BeginLayoutOwner(report.owner);
        // From here until it is cleared below, each text drawn on this thread is noted under this
        // control.
        reported = &report;
    }
    switch (c->Kind()) {
        case kind::Button:
            switch (c->Style()) {
                case style::OptionButton:
                case style::CheckBox:
                    DrawCheckButton(ui, *c, x, y);
                    break;
                case style::StripButton:
                    DrawStripButton(ui, *c, x, y);
                    break;
                case style::TextButton:
                    DrawCaptionButton(ui, *c, x, y);
                    break;
                default:
                    break;
            }
            break;
        case kind::TextEntry:
            DrawTextEntry(ui, *c, x, y, clip);
            break;
        case kind::ScrollBar:
            DrawScrollBar(ui, *c, x, y);
            break;
        case kind::List:
            DrawList(ui, *c, x, y, clip, clipX, clipY, clipWidth, clipHeight);
            break;
        case kind::Label:
            DrawLabel(ui, *c, x, y);
            break;
        case kind::Gauge:
            DrawGauge(ui, *c, x, y);
            break;
        case kind::Shape:
            DrawShape(ui, *c, x, y);
            break;
        case kind::Picture:
            if (c->Style() == style::OwnerDrawn)
                DrawOwnerDrawn(ui, *c, x, y, clip, clipX, clipY, clipWidth, clipHeight);
            break;
        default:
            break;
    }
    // Width 0 removes the clip, so this control's clip does not carry over to later drawing.
    g.SetClipRect(0, 0, 0, 0);
    if (reporting) {
        // Cleared before the local report goes out of scope, as the pointer would otherwise
        // outlive it.
        reported = nullptr;
        EndLayoutOwner(report.owner);
    }
}

// Starts from the drawing routine on a transparent layer and changes that only where a simpler
// recipe will do. The recipe carries the control's address, so the control must stay in place as
// long as the layer can be drawn.
LayerRecipe InterfaceSystem::ControlRecipe(ControlInstance& c, bool& transparent) {
    LayerRecipe r;
    r.kind = LayerRecipe::Routine;
    r.routine = DrawControlRoutine;
    r.argument = reinterpret_cast<intptr_t>(&c);
    transparent = true;
    const ControlDefinition& d = *c.def;
    switch (d.kind) {
        case kind::Button:
            if (d.subKind == style::PictureButton) {
                r.kind = LayerRecipe::Picture;
                r.picture = d.primary;
                // The frames of a picture button lie side by side: column 3 of a button 40 wide
                // starts at x 120.
                r.sourceX = d.frameColumn * d.width;
                r.sourceY = 0;
                r.width = d.width;
                r.height = d.height;
            } else if (d.subKind == style::HotArea || d.subKind > style::HotArea) {
                // Hot areas, and button styles numbered above them, have no look of their own.
                r.kind = LayerRecipe::Nothing;
            }
            break;
        case kind::TextEntry:
            // Only a single-line entry with a background colour fills its whole box, so only that
            // one is opaque.
            transparent = d.subKind == style::MultiLine || IsNoColour(ColourFromWord(d.primary));
            break;
        case kind::Shape:
            switch (d.subKind) {
                case style::ShapeDot:
                    // A dot is drawn only at one pixel or less each way; a larger one draws
                    // nothing.
                    if (d.width <= 1 && d.height <= 1) {
                        r.kind = LayerRecipe::Fill;
                        r.colours[0] = ColourFromWord(d.primary);
                        transparent = false;
                    } else {
                        r.kind = LayerRecipe::Nothing;
                    }
                    break;
                case style::ShapeFilled:
                    if (IsNoColour(ColourFromWord(d.primary))) {
                        r.kind = LayerRecipe::Nothing;
                        break;
                    }
                    r.kind = LayerRecipe::Fill;
                    r.colours[0] = ColourFromWord(d.primary);
                    transparent = false;
                    break;
                case style::ShapeGradient:
                    // A gradient needs all three colours; one missing colour leaves the whole
                    // shape undrawn.
                    if (IsNoColour(ColourFromWord(d.primary)) ||
                        IsNoColour(ColourFromWord(d.ShapeSecondColour())) ||
                        IsNoColour(ColourFromWord(d.ShapeThirdColour()))) {
                        r.kind = LayerRecipe::Nothing;
                        break;
                    }
                    r.kind = LayerRecipe::Gradient;
                    r.colours[0] = ColourFromWord(d.primary);
                    r.colours[1] = ColourFromWord(d.ShapeSecondColour());
                    r.colours[2] = ColourFromWord(d.ShapeThirdColour());
                    transparent = false;
                    break;
                case style::ShapeOutline:
                case style::ShapeBevel:
                    // Outline and bevel keep the drawing routine and stay transparent, since they
                    // paint only edges.
                    break;
                default:
                    r.kind = LayerRecipe::Nothing;
                    break;
            }
            break;
        case kind::Picture:
            if (d.subKind == style::PlainPicture) {
                r.kind = LayerRecipe::Picture;
                r.picture = d.primary;
                r.sourceX = d.PictureSourceX();
                r.sourceY = d.PictureSourceY();
                r.width = d.PictureSourceWidth();
                r.height = d.PictureSourceHeight();
            } else if (d.subKind == style::AnimatedPicture) {
                r.kind = LayerRecipe::AnimatedPicture;
                r.picture = d.primary;
            } else if (d.subKind != style::OwnerDrawn) {
                r.kind = LayerRecipe::Nothing;
            }
            break;
        default:
            break;
    }
    return r;
}
