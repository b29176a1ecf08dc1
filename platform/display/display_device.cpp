#include "platform/display/display_device.h"

#include <cstring>
#include <new>

#include "platform/bytes/bytes.h"
#include "platform/files/files.h"

namespace tess::display {

GammaRamp IdentityGammaRamp() {
    GammaRamp ramp;
    for (int i = 0; i < 256; ++i) {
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

void DisplayDevice::ResetPrimary(int32_t width, int32_t height) {
    primary_ = std::make_unique<Surface>(width, height, format_);
    std::lock_guard<std::mutex> lock(mutex_);
    hasPending_ = false;
    pending_.clear();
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
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.resize(static_cast<size_t>(w) * h);
    for (int32_t y = 0; y < h; ++y) {
        std::memcpy(pending_.data() + static_cast<size_t>(y) * w, primary->Row(y),
                    static_cast<size_t>(w) * 2);
    }
    pendingWidth_ = w;
    pendingHeight_ = h;
    hasPending_ = true;
}

bool DisplayDevice::Present() {
    bool newFrame = false;
    bool newGamma = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (tableDirty_) {
            table_ = BuildUploadTable(format_, rampIsIdentity_ ? nullptr : &ramp_);
            tableDirty_ = false;
            newGamma = true;
        }
        if (hasPending_) {
            raw_.swap(pending_);
            shown_.width = pendingWidth_;
            shown_.height = pendingHeight_;
            hasPending_ = false;
            newFrame = true;
        }
    }
    if (newFrame || (newGamma && everShown_)) {
        // The picture on screen is converted again when the gamma changed.
        shown_.pixels.resize(raw_.size());
        for (size_t i = 0; i < raw_.size(); ++i) shown_.pixels[i] = table_[raw_[i]];
    } else if (!everShown_ || !BackendNeedsRedraw()) {
        return false;
    }
    if (!BackendShow(shown_)) return false;
    if (newFrame || newGamma) BackendNeedsRedraw();  // what was just shown is up to date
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

bool NullDisplayDevice::SaveLastFrameBmp(const std::string& path, std::string* error) const {
    return SaveFrameBmp(last_, path, error);
}

bool NullDisplayDevice::BackendShow(const Frame& frame) {
    last_ = frame;
    return true;
}

bool NullDisplayDevice::BackendNeedsRedraw() {
    const bool redraw = redraw_;
    redraw_ = false;
    return redraw;
}

}  // namespace tess::display
