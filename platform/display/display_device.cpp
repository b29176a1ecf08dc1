/*
 * Turns finished 16-bit frames into the RGB565 picture that a backend shows. SubmitPrimary
 * compares the primary surface with submitted_ and widens a changed column span per row; Present
 * converts those spans through table_ into shown_, gathers them into rectangles and passes both to
 * BackendShow. mutex_ covers the hand-over between the two, while the backend call runs outside
 * it. Until ResetPrimary has made a primary, SubmitPrimary does nothing. NullDisplayDevice stands
 * in for a screen by copying what it is shown.
 */
#include "platform/display/display_device.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/bytes/bytes.h"
#include "platform/files/files.h"

namespace tess::display {

GammaRamp IdentityGammaRamp() {
    GammaRamp ramp;
    for (int i = 0; i < 256; ++i) {
        // Multiplying by 257 repeats the byte in both halves, 0x12 giving 0x1212, so 255 reaches
        // exactly 65535 and still fits 16 bits.
        const auto v = static_cast<uint16_t>(i * 257);
        ramp.red[i] = v;
        ramp.green[i] = v;
        ramp.blue[i] = v;
    }
    return ramp;
}

namespace {

// A component of `bits` bits widened to 8 bits (the high bits repeated into the low ones).
inline uint32_t Widen(uint32_t value, int bits) {
    // Full scale stays full scale: 0x1F gives 0xF8 | 0x07 = 0xFF, and 0x3F gives 0xFC | 0x03 =
    // 0xFF. A width other than 5 is treated as 6.
    return bits == 5 ? (value << 3) | (value >> 2) : (value << 2) | (value >> 4);
}

bool IsIdentity(const GammaRamp& ramp) {
    for (int i = 0; i < 256; ++i) {
        const auto v = static_cast<uint16_t>(i * 257);
        if (ramp.red[i] != v || ramp.green[i] != v || ramp.blue[i] != v) return false;
    }
    return true;
}

}  // namespace

std::vector<uint16_t> BuildUploadTable(PixelFormat format, const GammaRamp* ramp) {
    std::vector<uint16_t> table(65536);
    const bool is555 = format == PixelFormat::Rgb555;
    for (uint32_t p = 0; p < 65536; ++p) {
        uint32_t r8, g8, b8;
        if (is555) {
            r8 = Widen((p >> 10) & 0x1F, 5);
            g8 = Widen((p >> 5) & 0x1F, 5);
        } else {
            r8 = Widen((p >> 11) & 0x1F, 5);
            g8 = Widen((p >> 5) & 0x3F, 6);
        }
        b8 = Widen(p & 0x1F, 5);
        uint32_t r16 = r8 * 257, g16 = g8 * 257, b16 = b8 * 257;
        if (ramp != nullptr) {
            r16 = ramp->red[r8];
            g16 = ramp->green[g8];
            b16 = ramp->blue[b8];
        }
        // Keeps the top 5, 6 and 5 bits. Without a ramp a 5-6-5 pixel maps to itself, while a
        // 5-5-5 green of 16 widens to 132, becomes 33924 and ends as 33 of 63.
        table[p] = static_cast<uint16_t>(((r16 >> 11) << 11) | ((g16 >> 10) << 5) | (b16 >> 11));
    }
    return table;
}

bool SaveFrameBmp(const Frame& frame, const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error != nullptr) *error = path + ": " + why;
        return false;
    };
    if (frame.width <= 0 || frame.height <= 0 ||
        frame.pixels.size() != static_cast<size_t>(frame.width) * frame.height) {
        return fail("no picture to save");
    }
    // BMP rows are padded to a multiple of 4 bytes: width 5 has 15 bytes and takes 16, width 4 has
    // 12 and stays at 12.
    const uint32_t rowBytes = (static_cast<uint32_t>(frame.width) * 3 + 3) & ~3u;
    const uint64_t imageSize = static_cast<uint64_t>(rowBytes) * frame.height;
    if (imageSize > 0x7FFFFFFF - 54) return fail("picture too large for a BMP file");
    bytes::ByteWriter w;
    // File header.
    w.U8('B');
    w.U8('M');
    w.U32(static_cast<uint32_t>(54 + imageSize));  // file size
    w.U32(0);                                      // reserved
    w.U32(54);                                     // offset of the pixels
    // Information header (BITMAPINFOHEADER).
    w.U32(40);
    w.I32(frame.width);
    w.I32(frame.height);  // positive: rows from the bottom up
    w.U16(1);             // planes
    w.U16(24);            // bits per pixel
    w.U32(0);             // no compression
    w.U32(static_cast<uint32_t>(imageSize));
    w.I32(2835);  // 72 dots per inch
    w.I32(2835);
    w.U32(0);
    w.U32(0);
    for (int32_t y = frame.height - 1; y >= 0; --y) {
        for (int32_t x = 0; x < frame.width; ++x) {
            const uint16_t p = frame.At(x, y);
            // BMP stores blue, green, red. The shifts are those of 5-6-5 because a Frame holds
            // converted pixels, whatever the device format.
            w.U8(static_cast<uint8_t>(Widen(p & 0x1F, 5)));
            w.U8(static_cast<uint8_t>(Widen((p >> 5) & 0x3F, 6)));
            w.U8(static_cast<uint8_t>(Widen((p >> 11) & 0x1F, 5)));
        }
        w.Zeros(rowBytes - static_cast<uint32_t>(frame.width) * 3);
    }
    if (!files::WriteFileAtomically(path, w.Buffer().data(), w.Size())) {
        return fail("cannot be written");
    }
    return true;
}

// --- DisplayDevice ----------------------------------------------------------------------------

DisplayDevice::DisplayDevice(PixelFormat format) : format_(format), ramp_(IdentityGammaRamp()) {}

DisplayDevice::~DisplayDevice() = default;

// Zeroing the submitted size makes the next SubmitPrimary take its whole-frame branch even when
// the new mode has the old size. shown_ is left alone, so a redraw before that submission still
// has the earlier picture.
void DisplayDevice::ResetPrimary(int32_t width, int32_t height) {
    primary_ = std::make_unique<Surface>(width, height, format_);
    std::lock_guard<std::mutex> lock(mutex_);
    hasPending_ = false;
    submitted_.clear();
    submittedWidth_ = 0;
    submittedHeight_ = 0;
    rowChanges_.clear();
}

std::unique_ptr<Surface> DisplayDevice::CreateSurface(int32_t width, int32_t height) const {
    if (width <= 0 || height <= 0 || width > MaxSurfaceSide || height > MaxSurfaceSide) {
        return nullptr;
    }
    try {
        return std::make_unique<Surface>(width, height, format_);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Only marks the lookup stale. Present rebuilds it, so several ramp changes between two calls cost
// one rebuild, and the current frame is converted again even without a new submission.
void DisplayDevice::SetGammaRamp(const GammaRamp& ramp) {
    std::lock_guard<std::mutex> lock(mutex_);
    ramp_ = ramp;
    rampIsIdentity_ = IsIdentity(ramp);
    tableDirty_ = true;
}

GammaRamp DisplayDevice::GetGammaRamp() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return ramp_;
}

void DisplayDevice::SubmitPrimary() {
    Surface* primary = primary_.get();
    if (primary == nullptr) return;
    const int32_t w = primary->Width();
    const int32_t h = primary->Height();
    // Counts the pixels of a row, not the surface pitch, which may be larger; rows are therefore
    // handled one at a time and padding is never compared.
    const size_t rowBytes = static_cast<size_t>(w) * sizeof(uint16_t);
    std::lock_guard<std::mutex> lock(mutex_);
    if (w != submittedWidth_ || h != submittedHeight_) {
        // The first frame of a size: all of it is new.
        submitted_.resize(static_cast<size_t>(w) * h);
        for (int32_t y = 0; y < h; ++y) {
            std::memcpy(submitted_.data() + static_cast<size_t>(y) * w, primary->Row(y), rowBytes);
        }
        submittedWidth_ = w;
        submittedHeight_ = h;
        rowChanges_.assign(h, RowChange{0, w});
        hasPending_ = true;
        return;
    }
    for (int32_t y = 0; y < h; ++y) {
        const uint16_t* from = primary->Row(y);
        uint16_t* to = submitted_.data() + static_cast<size_t>(y) * w;
        if (std::memcmp(from, to, rowBytes) == 0) continue;
        // memcmp has found a difference, so both scans stop inside the row without a bounds test.
        // If only columns 3 and 6 differ, they give begin 3 and end 7.
        int32_t begin = 0;
        while (from[begin] == to[begin]) ++begin;
        int32_t end = w;
        while (from[end - 1] == to[end - 1]) --end;
        std::memcpy(to + begin, from + begin, static_cast<size_t>(end - begin) * sizeof(uint16_t));
        // Changes of several submissions that Present has not shown yet add up.
        RowChange& change = rowChanges_[y];
        // A real span has an end of at least 1, so 0 can mean none. Adding [10, 12) to [3, 7)
        // gives [3, 12); the columns between are merely converted again from submitted_ to the
        // same values.
        if (change.end == 0) {
            change = {begin, end};
        } else {
            change.begin = std::min(change.begin, begin);
            change.end = std::max(change.end, end);
        }
        hasPending_ = true;
    }
}

void DisplayDevice::ConvertChangedRows() {
    const int32_t w = submittedWidth_;
    const int32_t h = submittedHeight_;
    if (shown_.width != w || shown_.height != h) {
        shown_.width = w;
        shown_.height = h;
        shown_.pixels.assign(static_cast<size_t>(w) * h, 0);
    }
    changed_.clear();
    // Changed rows a few apart are listed as one rectangle: every rectangle costs the backend a
    // call, and a handful of unchanged rows between two changed ones costs little.
    constexpr int32_t JoinGap = 8;
    bool open = false;
    int32_t left = 0, right = 0, top = 0, bottom = 0;
    for (int32_t y = 0; y < h; ++y) {
        RowChange& change = rowChanges_[y];
        if (change.end == 0) continue;
        const uint16_t* from = submitted_.data() + static_cast<size_t>(y) * w;
        uint16_t* to = shown_.pixels.data() + static_cast<size_t>(y) * w;
        for (int32_t x = change.begin; x < change.end; ++x) to[x] = table_[from[x]];
        // bottom is exclusive, so y - bottom counts the unchanged rows between. After row 10, row
        // 18 gives 18 - 11 = 7 and joins, while row 19 gives 8 and starts a new rectangle.
        // Unchanged pixels taken in are already right in shown_.
        if (open && y - bottom < JoinGap) {
            left = std::min(left, change.begin);
            right = std::max(right, change.end);
        } else {
            if (open) changed_.push_back({left, top, right - left, bottom - top});
            open = true;
            left = change.begin;
            right = change.end;
            top = y;
        }
        bottom = y + 1;
        change = {};
    }
    // The loop pushes a rectangle only when a later one starts, so the last is pushed here.
    if (open) changed_.push_back({left, top, right - left, bottom - top});
    hasPending_ = false;
}

bool DisplayDevice::Present() {
    bool converted = false;
    {
        // The lock ends before BackendShow, so a slow show does not hold up SubmitPrimary.
        std::lock_guard<std::mutex> lock(mutex_);
        bool all = false;
        if (tableDirty_) {
            table_ = BuildUploadTable(format_, rampIsIdentity_ ? nullptr : &ramp_);
            tableDirty_ = false;
            // The picture is converted again through the new lookup.
            all = !submitted_.empty();
        }
        // Without the hasPending_ test, the zero size left by ResetPrimary would count as a change
        // and wipe shown_.
        if (hasPending_ && (shown_.width != submittedWidth_ || shown_.height != submittedHeight_)) {
            all = true;
        }
        if (all) {
            rowChanges_.assign(submittedHeight_, RowChange{0, submittedWidth_});
            hasPending_ = true;
        }
        if (hasPending_) {
            ConvertChangedRows();
            converted = true;
        }
    }
    // Asked every time: an exposed window needs all of its picture again, even when a new frame
    // changed only part of it.
    const bool redraw = BackendNeedsRedraw();
    if (!converted) {
        if (!everShown_ || !redraw) return false;
    }
    // After a failed show the rectangles of that attempt are no longer complete, since converting
    // cleared the row spans, so the list is replaced by the full picture.
    if (showWhole_ || redraw) changed_.assign(1, Rect{0, 0, shown_.width, shown_.height});
    if (!BackendShow(shown_, changed_)) {
        // What was converted never reached the screen: the next show brings all of it.
        showWhole_ = true;
        return false;
    }
    showWhole_ = false;
    everShown_ = true;
    ++presented_;
    return true;
}

// --- NullDisplayDevice -------------------------------------------------------------------------

NullDisplayDevice::NullDisplayDevice(PixelFormat format) : DisplayDevice(format) {}

bool NullDisplayDevice::Open(window::WindowHandle) {
    return true;
}

bool NullDisplayDevice::SetMode(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return false;
    ResetPrimary(width, height);
    return true;
}

void NullDisplayDevice::Close() {}

bool NullDisplayDevice::ReadBack(Frame& out) {
    if (last_.pixels.empty()) return false;
    out = last_;
    return true;
}

// Before the first show last_ is empty, and SaveFrameBmp then fails with its reason in error.
bool NullDisplayDevice::SaveLastFrameBmp(const std::string& path, std::string* error) const {
    return SaveFrameBmp(last_, path, error);
}

bool NullDisplayDevice::BackendShow(const Frame& frame, std::span<const Rect> changed) {
    last_ = frame;
    lastChanged_.assign(changed.begin(), changed.end());
    return true;
}

bool NullDisplayDevice::BackendNeedsRedraw() {
    // Reading clears the request, so one RequestRedraw causes at most one redraw.
    const bool redraw = redraw_;
    redraw_ = false;
    return redraw;
}

}  // namespace tess::display
