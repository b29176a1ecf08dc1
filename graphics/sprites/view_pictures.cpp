/*
 * Draws pictures and lines over the battle view by cutting them to the view and its redraw area,
 * then handing what is left to the display. Both functions start from the view's size, narrow it
 * with ClipToViewRedraw, and return false when there is no display or nothing remains to draw.
 */
#include "graphics/sprites/view_pictures.h"

#include "graphics/display/display.h"
#include "graphics/sprites/battle_view_extent.h"

namespace {

void ViewPixelSize(int32_t& width, int32_t& height) {
    if (!GetBattleViewExtent().pixelSize(width, height)) {
        width = 800;
        height = 600;
    }
}

}  // namespace

bool DrawViewPicture(int32_t picture, int32_t sourceX, int32_t sourceY, int32_t width,
                     int32_t height, int32_t viewX, int32_t viewY) {
    Display* display = GetDisplay();
    if (display == nullptr) return false;
    int32_t viewWidth = 0, viewHeight = 0;
    ViewPixelSize(viewWidth, viewHeight);
    int32_t clipX = 0, clipY = 0;
    ClipToViewRedraw(clipX, clipY, viewWidth, viewHeight);
    Display::ClipBlitRect(clipX, clipY, viewWidth, viewHeight, viewX, viewY, width, height, sourceX,
                          sourceY);
    // Tested only after the cut, since that is what can leave an empty rectangle.
    if (width <= 0 || height <= 0) return false;
    return display->DrawPicture(picture, sourceX, sourceY, width, height, 0, viewX, viewY);
}

bool DrawViewLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t red, uint8_t green,
                  uint8_t blue, const ViewClip* clip) {
    Display* display = GetDisplay();
    if (display == nullptr) return false;
    int32_t x = 0, y = 0, width = 0, height = 0;
    ViewPixelSize(width, height);
    if (clip != nullptr)
        Display::ClipRectToBounds(clip->x, clip->y, clip->width, clip->height, x, y, width, height);
    ClipToViewRedraw(x, y, width, height);
    if (width <= 0 || height <= 0) return false;
    // The caller's clip rectangle and colour come back afterwards.
    int32_t cx = 0, cy = 0, cw = 0, ch = 0;
    display->GetClipRect(&cx, &cy, &cw, &ch);
    display->SetClipRect(x, y, width, height);
    // The old colour is saved as its 16-bit value and put back with SetDrawColorValue, so it takes
    // no second trip through red, green and blue. The line's result is held in a variable so that
    // colour and clip are restored even when drawing fails.
    const uint16_t before = display->GetDrawColor();
    display->SetDrawColor(red, green, blue);
    const bool drawn = display->DrawLine(0, x0, y0, x1, y1);
    display->SetDrawColorValue(before);
    display->SetClipRect(cx, cy, cw, ch);
    return drawn;
}
