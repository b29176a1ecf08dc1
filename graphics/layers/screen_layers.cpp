// Screen layers, the dirty-rectangle list and the composition of the layers into the back buffer.
#include "graphics/layers/screen_layers.h"

#include <algorithm>

#include "graphics/layers/layer_effects.h"
#include "graphics/pictures/picture_tables.h"
#include "platform/clock/clock.h"

namespace {

// Keeps a fixed table of screen layers chained by depth and repaints only the parts of them that
// changed. Operations that create, move, show, hide or free a layer put screen rectangles on one
// shared dirty list. ComposeLayers then takes each rectangle down through the chain, cutting it
// into layer-relative regions until a layer hides it, and draws those regions back up from the
// lowest depth. The public operations take the display lock; the linking, merging and region
// helpers do not, and rely on their caller. Edges are computed in 64 bits so that position plus
// size cannot overflow.
int64_t Right(const DisplayRect& r) {
    return int64_t{r.x} + r.width;
}
int64_t Bottom(const DisplayRect& r) {
    return int64_t{r.y} + r.height;
}
bool IsEmpty(const DisplayRect& r) {
    return r.width < 1 || r.height < 1;
}
// The inverse of Right and Bottom: sizes are differences of edges, so a right edge below the left
// gives a negative width. The casts keep only 32 bits, so edges and differences must fit int32_t.
DisplayRect FromEdges(int64_t left, int64_t top, int64_t right, int64_t bottom) {
    return {static_cast<int32_t>(left), static_cast<int32_t>(top),
            static_cast<int32_t>(right - left), static_cast<int32_t>(bottom - top)};
}

}  // namespace

// Touching edges count as inside, so a rectangle lies inside an equal one. The test on outer
// matters to MergeDirtyRect, where zero-sized entries are free places and must not swallow a new
// rectangle.
bool RectInside(const DisplayRect& inner, const DisplayRect& outer) {
    if (IsEmpty(outer)) return false;
    return inner.x >= outer.x && inner.y >= outer.y && Right(inner) <= Right(outer) &&
           Bottom(inner) <= Bottom(outer);
}

// A plain rectangle subtraction: the band above the exclusion, the band below it, and the
// pieces left and right of it between the two bands. Unlike a fixed table of overlap cases it
// never drops a part that lies outside the exclusion.
int SplitAroundExclusionRect(const DisplayRect& rect, const DisplayRect& exclusion,
                             std::array<DisplayRect, 4>& out) {
    if (IsEmpty(rect)) return 0;
    const int64_t left = rect.x;
    const int64_t top = rect.y;
    const int64_t right = Right(rect);
    const int64_t bottom = Bottom(rect);
    // The exclusion is first clipped to rect, so an exclusion that sticks out cannot produce
    // pieces outside it. If nothing remains of the overlap, the rectangle comes back whole as the
    // single piece.
    const int64_t x0 = std::max<int64_t>(exclusion.x, left);
    const int64_t y0 = std::max<int64_t>(exclusion.y, top);
    const int64_t x1 = std::min<int64_t>(Right(exclusion), right);
    const int64_t y1 = std::min<int64_t>(Bottom(exclusion), bottom);
    if (IsEmpty(exclusion) || x1 <= x0 || y1 <= y0) {
        out[0] = rect;
        return 1;
    }
    int count = 0;
    // For rect 0,0 100x80 and exclusion 20,30 40x10 the overlap runs from 20,30 to 60,40. The
    // pieces are 0,0 100x30 above, 0,30 20x10 left, 60,30 40x10 right and 0,40 100x40 below. The
    // side pieces span only y0 to y1, so no pieces overlap and no pixel is listed twice.
    if (y0 > top) out[count++] = FromEdges(left, top, right, y0);
    if (x0 > left) out[count++] = FromEdges(left, y0, x0, y1);
    if (x1 < right) out[count++] = FromEdges(x1, y0, right, y1);
    if (y1 < bottom) out[count++] = FromEdges(left, y1, right, bottom);
    return count;
}

// The gate for layer numbers handed in from outside: it accepts -1 or a freed slot as input and
// answers false. The range test must come before the table is indexed.
bool Display::ValidLayer(int32_t layer) const {
    return layers_ && layer >= 0 && layer < ScreenLayerRecords && layers_->layers[layer].inUse;
}

// The pointer leads into the table itself, so it shows later changes, and after the layer is freed
// it shows an empty or reused record.
const Display::ScreenLayer* Display::GetLayer(int32_t layer) const {
    return ValidLayer(layer) ? &layers_->layers[layer] : nullptr;
}

// Returns a copy of the chain from lowest to highest depth, hidden layers included, so later
// linking or unlinking does not disturb a caller that walks it. The table must exist.
std::vector<int32_t> Display::LayersInDepthOrder() const {
    std::vector<int32_t> order;
    for (int32_t i = layers_->head; i >= 0; i = layers_->layers[i].next) order.push_back(i);
    return order;
}

// A new layer goes before the first layer of greater depth, so among equal depths the newest is
// drawn last.
void Display::LinkLayer(int32_t layer) {
    LayerTable& t = *layers_;
    ScreenLayer& l = t.layers[layer];
    int32_t after = -1;
    int32_t before = t.head;
    // The comparison includes equality, which carries the walk past layers of the same depth. With
    // depths 1, 5, 5, 9 a new layer of depth 5 lands between the second 5 and the 9.
    while (before >= 0 && t.layers[before].depth <= l.depth) {
        after = before;
        before = t.layers[before].next;
    }
    l.previous = after;
    l.next = before;
    if (after >= 0) {
        t.layers[after].next = layer;
    } else {
        t.head = layer;
    }
    if (before >= 0) {
        t.layers[before].previous = layer;
    } else {
        t.tail = layer;
    }
}

void Display::UnlinkLayer(int32_t layer) {
    LayerTable& t = *layers_;
    ScreenLayer& l = t.layers[layer];
    if (l.previous >= 0) {
        t.layers[l.previous].next = l.next;
    } else if (t.head == layer) {
        // A layer that is not in the chain also has previous -1. Comparing with head keeps such a
        // layer from overwriting the real start of the chain; tail is guarded the same way below.
        t.head = l.next;
    }
    if (l.next >= 0) {
        t.layers[l.next].previous = l.previous;
    } else if (t.tail == layer) {
        t.tail = l.previous;
    }
    // The links are cleared so that the record no longer points at its old neighbours; LinkLayer
    // sets them afresh when only the depth changes.
    l.next = -1;
    l.previous = -1;
}

int32_t Display::CreateLayer(int32_t x, int32_t y, int32_t width, int32_t height,
                             uint8_t transparent, int32_t depth, uint8_t visible,
                             const LayerParams& params, int32_t opaqueX, int32_t opaqueY,
                             int32_t opaqueWidth, int32_t opaqueHeight) {
    AcquireDisplayLock();
    LayerTable& t = *layers_;
    int32_t slot = -1;
    // The lowest freed slot below highWater is reused before a fresh one is taken. FreeLayerSlot
    // never lowers highWater, so it marks the most slots ever used, and a layer number may come
    // back for a different layer.
    for (int32_t i = 0; i < t.highWater; ++i) {
        if (!t.layers[i].inUse) {
            slot = i;
            break;
        }
    }
    if (slot < 0 && t.highWater < ScreenLayerSlots) slot = t.highWater++;
    if (slot < 0) {
        SetError(DisplayErrorNoLayer, 0);
        ReleaseDisplayLock();
        return -1;
    }
    ScreenLayer& l = t.layers[slot];
    // Resetting the whole record drops what an earlier user of the slot left behind and sets both
    // links to -1. It has to come before the fields are filled in.
    l = ScreenLayer{};
    l.inUse = 1;
    l.x = x;
    l.y = y;
    l.width = width;
    l.height = height;
    l.transparent = transparent ? 1 : 0;
    l.depth = depth;
    l.visible = visible ? 1 : 0;
    l.params = params;
    // The opaque rectangle is in screen pixels, not relative to the layer. A transparent layer
    // hides only the part its caller names, while the opaque rectangle of any other layer is its
    // full area.
    l.opaque = transparent ? DisplayRect{opaqueX, opaqueY, opaqueWidth, opaqueHeight}
                           : DisplayRect{x, y, width, height};
    if (params[0] == LayerKindAnimatedPicture) {
        const AnimatedPictureRecord* record =
            GetAnimatedPictureRecord(static_cast<int32_t>(params[1]));
        // A missing record or one without usable frames gives a delay of 0, and a negative first
        // frame time is raised to 0, since converting it to unsigned would put the next frame far
        // in the future.
        const int32_t first = record && UsableFrameCount(record->frameCount) > 0
                                  ? std::max(record->frames[0].time, 0)
                                  : 0;
        l.nextFrameTime = tess::clock::TimeGetTime() + static_cast<uint32_t>(first);
    }
    // Linking reads the depth, so it follows the filling of the record. A hidden layer is linked
    // too, but adds no dirty rectangle until it is shown.
    LinkLayer(slot);
    if (l.visible) InvalidateLayer(slot);
    ReleaseDisplayLock();
    return slot;
}

void Display::DestroyLayer(int32_t layer) {
    AcquireDisplayLock();
    FreeLayerSlot(layer);
    ReleaseDisplayLock();
}

// Expects the display lock to be held. An invalid or already freed layer is ignored, so freeing
// twice does nothing as long as the slot has not been reused.
void Display::FreeLayerSlot(int32_t layer) {
    if (!ValidLayer(layer)) return;
    ScreenLayer& l = layers_->layers[layer];
    // Unlinking comes before the reset because it needs the links. Visibility and area are copied
    // out for the same reason: the reset wipes them, yet the uncovered screen area must still be
    // redrawn.
    UnlinkLayer(layer);
    const bool wasVisible = l.visible != 0;
    const DisplayRect area{l.x, l.y, l.width, l.height};
    l = ScreenLayer{};
    if (wasVisible) MergeDirtyRect(area.x, area.y, area.width, area.height);
}

void Display::MoveLayer(int32_t layer, int32_t x, int32_t y) {
    AcquireDisplayLock();
    if (ValidLayer(layer)) {
        ScreenLayer& l = layers_->layers[layer];
        // The old area is listed before the position changes and the new one afterwards, so both
        // what the layer uncovers and where it arrives are redrawn.
        if (l.visible) MergeDirtyRect(l.x, l.y, l.width, l.height);
        // The shift is taken from the old position, so it must precede the assignment of x and y:
        // moving from x 10 to 25 adds 15. The saved rectangle shifts as well, so a transition that
        // ends after the move restores it in the right place.
        l.opaque.x += x - l.x;
        l.opaque.y += y - l.y;
        l.savedOpaque.x += x - l.x;
        l.savedOpaque.y += y - l.y;
        l.x = x;
        l.y = y;
        if (l.visible) MergeDirtyRect(l.x, l.y, l.width, l.height);
    }
    ReleaseDisplayLock();
}

void Display::SetLayerDepth(int32_t layer, int32_t depth) {
    AcquireDisplayLock();
    if (ValidLayer(layer)) {
        // The chain is sorted by depth, so the layer is taken out before its depth changes and
        // linked again afterwards. Even with an unchanged depth it moves behind its equals in the
        // chain and is thus drawn last among them.
        UnlinkLayer(layer);
        layers_->layers[layer].depth = depth;
        LinkLayer(layer);
        if (layers_->layers[layer].visible) InvalidateLayer(layer);
    }
    ReleaseDisplayLock();
}

int32_t Display::GetTopLayerDepth() {
    AcquireDisplayLock();
    // The tail has the highest depth and may be a hidden layer. An empty chain gives 0, which a
    // caller cannot tell from a real depth of 0.
    const int32_t tail = layers_->tail;
    const int32_t depth = tail >= 0 ? layers_->layers[tail].depth : 0;
    ReleaseDisplayLock();
    return depth;
}

bool Display::GetLayerParams(int32_t layer, LayerParams& out) {
    AcquireDisplayLock();
    const bool valid = ValidLayer(layer);
    if (valid) out = layers_->layers[layer].params;
    ReleaseDisplayLock();
    return valid;
}

void Display::SetLayerParams(int32_t layer, const LayerParams& params) {
    AcquireDisplayLock();
    if (ValidLayer(layer)) {
        // The words are copied, but a text or routine they point to is not. Such pointers are used
        // each time the layer is drawn, so their targets must outlive that use.
        layers_->layers[layer].params = params;
        if (layers_->layers[layer].visible) InvalidateLayer(layer);
    }
    ReleaseDisplayLock();
}

// With an effect and no transition running, the layer appears or disappears through a
// transition (graphics/layer_effects.h); a running transition ends at once instead.
void Display::ShowLayer(int32_t layer, int32_t effect, int32_t duration) {
    AcquireDisplayLock();
    if (ValidLayer(layer)) {
        ScreenLayer& l = layers_->layers[layer];
        // A layer that is fully visible with no transition running is left alone, without even a
        // redraw.
        if (!l.visible || l.transitionEffect != 0) {
            const bool running = l.transitionEffect != 0;
            // The running test comes first so that no second transition is started over a running
            // one. If none can be started, the layer is shown at once by the same path.
            if (running || !StartLayerTransition(layer, effect, duration, true, 0)) {
                StopLayerTransition(layer);
                l.visible = 1;
                InvalidateLayer(layer);
            }
        }
    }
    ReleaseDisplayLock();
}

void Display::HideLayer(int32_t layer, int32_t effect, int32_t duration, uint8_t free) {
    AcquireDisplayLock();
    if (ValidLayer(layer) && layers_->layers[layer].visible) {
        ScreenLayer& l = layers_->layers[layer];
        const bool running = l.transitionEffect != 0;
        if (running || !StartLayerTransition(layer, effect, duration, false, free)) {
            // A layer that was fading out to be freed is freed now, as its owner let it go.
            const bool freeAfterTransition = StopLayerTransition(layer);
            // The layer is marked hidden before it may be destroyed, so FreeLayerSlot does not
            // list its area a second time. DestroyLayer takes the display lock while it is already
            // held here, so that lock must allow nesting.
            l.visible = 0;
            MergeDirtyRect(l.x, l.y, l.width, l.height);
            if (free || freeAfterTransition) DestroyLayer(layer);
        }
    }
    ReleaseDisplayLock();
}

void Display::InvalidateLayer(int32_t layer) {
    if (layer < 0) return;
    AcquireDisplayLock();
    if (ValidLayer(layer)) {
        const ScreenLayer& l = layers_->layers[layer];
        // Visibility is not tested here; the layer operations in this code check it before they
        // call.
        MergeDirtyRect(l.x, l.y, l.width, l.height);
    }
    ReleaseDisplayLock();
}

void Display::InvalidateScreen() {
    AcquireDisplayLock();
    dirty_.fullRedraw = 1;
    // The listed rectangles lose their purpose once everything is redrawn, and MergeDirtyRect
    // ignores further ones while the flag is set.
    dirty_.count = 0;
    ReleaseDisplayLock();
}

void Display::InvalidateScreenRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    AcquireDisplayLock();
    MergeDirtyRect(x, y, width, height);
    ReleaseDisplayLock();
}

// Keeps the list short in stages: a rectangle already covered is dropped, one that covers listed
// entries takes their place, then a free entry is reused, then one is appended. A full list turns
// into a redraw of the whole screen, so no change is lost.
void Display::MergeDirtyRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (dirty_.fullRedraw) return;
    const DisplayRect rect{x, y, width, height};
    // An empty rectangle has nothing to redraw; storing it would only look like a free entry.
    if (IsEmpty(rect)) return;
    const int32_t count = std::clamp<int32_t>(dirty_.count, 0, DisplayDirtyRectCapacity);
    for (int32_t i = 0; i < count; ++i) {
        if (RectInside(rect, dirty_.rects[i])) return;
    }
    bool replaced = false;
    for (int32_t i = 0; i < count; ++i) {
        DisplayRect& listed = dirty_.rects[i];
        if (IsEmpty(listed) || !RectInside(listed, rect)) continue;
        // The first covered entry becomes the new rectangle and later ones are emptied for reuse.
        // With 0,0 10x10 and 20,0 10x10 listed, adding 0,0 40x20 overwrites the first and sets the
        // second to zero size.
        if (!replaced) {
            listed = rect;
            replaced = true;
        } else {
            listed.width = 0;
            listed.height = 0;
        }
    }
    if (replaced) return;
    for (int32_t i = 0; i < count; ++i) {
        if (dirty_.rects[i].width < 1) {
            dirty_.rects[i] = rect;
            return;
        }
    }
    if (count < DisplayDirtyRectCapacity) {
        dirty_.rects[count] = rect;
        dirty_.count = count + 1;
        return;
    }
    dirty_.fullRedraw = 1;
}

void Display::SetRedrawExclusionRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    AcquireDisplayLock();
    // Setting the exclusion lists nothing for redraw; ComposeLayers reads it when it builds the
    // pieces of a full redraw.
    layers_->exclusionOn = 1;
    layers_->exclusion = {x, y, width, height};
    ReleaseDisplayLock();
}

void Display::ClearRedrawExclusionRect() {
    AcquireDisplayLock();
    layers_->exclusionOn = 0;
    ReleaseDisplayLock();
}

bool Display::GetRedrawExclusionRect(DisplayRect* out) {
    AcquireDisplayLock();
    const bool on = layers_->exclusionOn != 0;
    // The rectangle is written only when an exclusion is on, so out keeps its old contents
    // otherwise. Passing null just asks whether one is set.
    if (on && out != nullptr) *out = layers_->exclusion;
    ReleaseDisplayLock();
    return on;
}

// Coordinates are relative to the layer, which must be valid. A region that covers the layer sets
// whole, after which further regions are pointless: on a 100x40 layer, -5,0 200x40 does so.
void Display::AddLayerRegion(int32_t layer, int32_t x, int32_t y, int32_t width, int32_t height) {
    ScreenLayer& l = layers_->layers[layer];
    if (l.whole) return;
    if (x <= 0 && y <= 0 && int64_t{x} + width >= l.width && int64_t{y} + height >= l.height) {
        l.whole = 1;
        l.needsDrawing = 1;
        return;
    }
    // Clip to the layer.
    int64_t left = std::max(0, x);
    int64_t top = std::max(0, y);
    int64_t right = std::min<int64_t>(int64_t{x} + width, l.width);
    int64_t bottom = std::min<int64_t>(int64_t{y} + height, l.height);
    if (right <= left || bottom <= top) return;
    const DisplayRect region = FromEdges(left, top, right, bottom);
    for (int32_t i = 0; i < l.regionCount; ++i) {
        if (RectInside(region, l.regions[i])) return;
        // A listed region inside the new one is replaced where it stands. needsDrawing was already
        // set when that entry was added.
        if (RectInside(l.regions[i], region)) {
            l.regions[i] = region;
            return;
        }
    }
    if (l.regionCount < LayerRegionCapacity) {
        l.regions[l.regionCount++] = region;
        l.needsDrawing = 1;
        return;
    }
    // Too many pieces: redraw whole layers instead of keeping count.
    l.whole = 1;
    l.needsDrawing = 1;
    // A layer redrawn whole paints over parts of the layers above it that were never collected, so
    // these have to be redrawn too. Marking every visible layer settles this without working out
    // overlaps.
    for (ScreenLayer& other : layers_->layers) {
        if (other.inUse && other.visible) {
            other.whole = 1;
            other.needsDrawing = 1;
        }
    }
}

// Returns true when the layer hides the dirty rectangle completely, which ends the walk down in
// ComposeLayers. Covering it only partly is not enough, as the rest still shows layers below.
bool Display::CollectLayerRegion(const DisplayRect& dirty, int32_t layer) {
    ScreenLayer& l = layers_->layers[layer];
    if (l.whole) return RectInside(dirty, l.opaque);
    const DisplayRect area{l.x, l.y, l.width, l.height};
    const int64_t left = std::max<int64_t>(dirty.x, area.x);
    const int64_t top = std::max<int64_t>(dirty.y, area.y);
    const int64_t right = std::min(Right(dirty), Right(area));
    const int64_t bottom = std::min(Bottom(dirty), Bottom(area));
    if (right <= left || bottom <= top) return false;
    // Turns the overlap into layer coordinates. Dirty 10,10 50x50 on a layer at 40,30 of 100x100
    // overlaps from 40,30 to 60,60, so the region is 0,0 20x30.
    AddLayerRegion(layer, static_cast<int32_t>(left - l.x), static_cast<int32_t>(top - l.y),
                   static_cast<int32_t>(right - left), static_cast<int32_t>(bottom - top));
    return !l.gliding && RectInside(dirty, l.opaque);
}

void Display::ComposeLayers() {
    LayerTable& t = *layers_;
    const DisplayRect screen{0, 0, width_, height_};
    if (dirty_.count > 0) {
        const DisplayRect& first = dirty_.rects[0];
        // A first entry that covers the screen is treated as a full redraw, which also brings it
        // under the exclusion below.
        if (first.x <= 0 && first.y <= 0 && Right(first) >= width_ && Bottom(first) >= height_)
            dirty_.fullRedraw = 1;
    }
    if (dirty_.fullRedraw) {
        dirty_.rects[0] = screen;
        dirty_.count = 1;
        if (t.exclusionOn) {
            std::array<DisplayRect, 4> pieces{};
            const int count = SplitAroundExclusionRect(screen, t.exclusion, pieces);
            // The exclusion covers the whole screen: nothing of the layers is drawn.
            if (count == 0) return;
            // Four pieces fit the list of 64.
            for (int i = 0; i < count; ++i) dirty_.rects[i] = pieces[i];
            dirty_.count = count;
        }
    }
    // Read only now, because the full redraw above replaces both the list and its count.
    const int32_t count = std::clamp<int32_t>(dirty_.count, 0, DisplayDirtyRectCapacity);
    for (int32_t i = 0; i < count; ++i) {
        const DisplayRect& rect = dirty_.rects[i];
        if (IsEmpty(rect)) continue;
        // Goes from the highest depth down, so a layer that hides the rectangle spares those
        // beneath it. Hidden layers are passed over and cannot end the walk.
        for (int32_t layer = t.tail; layer >= 0; layer = t.layers[layer].previous) {
            if (!t.layers[layer].visible) continue;
            if (CollectLayerRegion(rect, layer)) break;
        }
    }
    // Drawing starts only after all rectangles are collected, since a late one may still mark
    // layers as whole. Lowest depth first lets higher layers paint over lower ones.
    for (int32_t layer = t.head; layer >= 0; layer = t.layers[layer].next) {
        ScreenLayer& l = t.layers[layer];
        if (l.visible && l.needsDrawing) DrawLayer(layer);
        // The region state is cleared for every chained layer, drawn or not, so the next frame
        // starts collecting from nothing.
        l.regionCount = 0;
        l.whole = 0;
        l.needsDrawing = 0;
    }
}

void Display::DrawLayer(int32_t layer) {
    ScreenLayer& l = layers_->layers[layer];
    if (l.whole) {
        // The full layer replaces any regions collected before whole was set, so nothing is drawn
        // twice.
        l.regionCount = 1;
        l.regions[0] = {0, 0, l.width, l.height};
    }
    // During a transition the layer is drawn into the spare picture at 0, 0 and copied onto the
    // back buffer afterwards; otherwise straight into the back buffer at its own position.
    const int32_t spare = BeginTransitionDrawing(layer);
    // A spare of 0 means no transition surface is used, and 0 is then also the target number for
    // the back buffer. Regions are relative to the layer, so only the origin ox, oy differs
    // between the two cases.
    const int32_t target = spare;
    const int32_t ox = spare != 0 ? 0 : l.x;
    const int32_t oy = spare != 0 ? 0 : l.y;
    // A transition overrides the transparent flag, so the saved one decides here how the picture
    // is drawn.
    const bool transparent = l.transitionEffect != 0 ? l.savedTransparent : l.transparent;
    const LayerParams& p = l.params;
    auto byte = [](intptr_t word) { return static_cast<uint8_t>(word); };
    for (int32_t i = 0; i < l.regionCount; ++i) {
        const DisplayRect& r = l.regions[i];
        const int32_t rx = ox + r.x;
        const int32_t ry = oy + r.y;
        // A region that cannot be drawn (a picture that does not load) stays as it was;
        // composition goes on with the next one.
        switch (p[0]) {
            case LayerKindColour:
                FillRectRGB(target, rx, ry, r.width, r.height, byte(p[1]), byte(p[2]), byte(p[3]));
                break;
            case LayerKindPicture: {
                const int32_t picture = static_cast<int32_t>(p[1]);
                // The region offset is added to the source as well as the target, so a partial
                // redraw fetches the matching part: with source x 100 and region x 8, reading
                // starts at 108.
                const int32_t sx = static_cast<int32_t>(p[2]) + r.x;
                const int32_t sy = static_cast<int32_t>(p[3]) + r.y;
                if (transparent) {
                    DrawPicture(picture, sx, sy, r.width, r.height, target, rx, ry);
                } else {
                    CopyPicture(picture, sx, sy, r.width, r.height, target, rx, ry);
                }
                break;
            }
            case LayerKindAnimatedPicture:
                // The frame is placed from the layer's origin and clipped to the region, so a
                // partial redraw lines up with what is already on screen.
                SetClipRect(rx, ry, r.width, r.height);
                DrawAnimatedPicture(static_cast<int32_t>(p[1]), target, ox, oy, 0, l.frame, -1);
                SetClipRect(0, 0, 0, 0);
                break;
            case LayerKindRoutine:
                if (p[1] != 0) {
                    const auto routine = reinterpret_cast<LayerDrawingRoutine>(p[1]);
                    routine(target, ox, oy, r.x, r.y, r.width, r.height, p[2], this);
                }
                break;
            case LayerKindGradient:
                SetClipRect(rx, ry, r.width, r.height);
                if (byte(p[1]) != 0) {
                    // The gradient spans the full layer and the clip cuts out the region. Filling
                    // just the region would restart the colours at its edges.
                    FillRectGradient(target, ox, oy, l.width, l.height, byte(p[2]), byte(p[3]),
                                     byte(p[4]), byte(p[5]), byte(p[6]), byte(p[7]));
                } else {
                    FillRectGradient3(target, ox, oy, l.width, l.height, byte(p[2]), byte(p[3]),
                                      byte(p[4]), byte(p[5]), byte(p[6]), byte(p[7]), byte(p[8]),
                                      byte(p[9]), byte(p[10]));
                }
                SetClipRect(0, 0, 0, 0);
                break;
            default:
                break;
        }
        if (p[11] != 0) {
            // Both halves are cast to int16_t to regain their sign: 0x0005FFFE gives x -2 and y 5.
            const auto offset = static_cast<uint32_t>(p[13]);
            const int32_t tx = static_cast<int16_t>(offset & 0xFFFF);
            const int32_t ty = static_cast<int16_t>(offset >> 16);
            // The text is drawn again for each region, at the same place but clipped, so a word
            // that crosses regions joins up.
            SetClipRect(rx, ry, r.width, r.height);
            DrawTextAligned(static_cast<int32_t>(p[12]), target, ox + tx, oy + ty,
                            reinterpret_cast<const char*>(p[11]), byte(p[14]), byte(p[14] >> 8));
            SetClipRect(0, 0, 0, 0);
        }
    }
    // Called once after all regions are drawn, so the transition works on the finished surface and
    // not on separate pieces.
    if (spare != 0) EndTransitionDrawing(layer);
}
