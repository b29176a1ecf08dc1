// Decoding the rows of a run-length frame picture into spans, once, when the picture is read.
//
// The decoding follows the codes exactly as the drawing from codes reads them (the reference the
// spans must match pixel for pixel): 255 n skips n columns and 255 255 ends the row; in pictures
// with shadow runs 250 n is a run of n shadow pixels; any other byte is a literal pixel. A row is
// read from its first strip's offset until its end code, the end of the row data or the sheet's
// right edge; a draw from a later strip's offset reads the same codes from there on, which is
// checked for every row and strip.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "graphics/sprites/animation_set.h"

namespace {

// A picture's rows may be decoded with at most this many passes over its row data (plus a little
// per row). Rows coded one after another are read once; only offset tables pointing into other
// rows' codes make rows overlap, and such a picture is drawn from its codes.
constexpr uint64_t DecodePasses = 2;
constexpr uint64_t DecodeBytesPerRow = 8;

class Decoder {
public:
    explicit Decoder(const FramePicture& p)
        : p_(p),
          rs_(p.kind == FramePictureRs),
          data_(p.pixels.data()),
          size_(p.pixels.size()),
          strips_((p.sheetWidth + RleStripWidth - 1) / RleStripWidth),
          literals_(strips_),
          runs_(strips_),
          starts_(strips_) {
        budget_ = DecodePasses * size_ + DecodeBytesPerRow * strips_ * p.sheetHeight;
    }

    bool Run(FramePicture& out) {
        std::vector<int64_t> crossings(strips_);
        for (uint32_t y = 0; y < p_.sheetHeight; ++y) {
            for (uint32_t s = 0; s < strips_; ++s)
                starts_[s].push_back({static_cast<uint32_t>(literals_[s].size()),
                                      static_cast<uint32_t>(runs_[s].size())});
            std::fill(crossings.begin(), crossings.end(), -1);
            if (!Walk(y, crossings)) return false;
            for (uint32_t s = 1; s < strips_; ++s)
                if (crossings[s] != p_.RowOffset(s, y)) return false;
        }
        // The strips one after another, each with its closing entry.
        std::vector<FrameSpanRow> rows;
        std::vector<FrameSpan> literals, runs;
        rows.reserve(static_cast<size_t>(strips_) * (p_.sheetHeight + 1));
        for (uint32_t s = 0; s < strips_; ++s) {
            const FrameSpanRow base{static_cast<uint32_t>(literals.size()),
                                    static_cast<uint32_t>(runs.size())};
            starts_[s].push_back({static_cast<uint32_t>(literals_[s].size()),
                                  static_cast<uint32_t>(runs_[s].size())});
            for (const FrameSpanRow& r : starts_[s])
                rows.push_back({base.literals + r.literals, base.runs + r.runs});
            literals.insert(literals.end(), literals_[s].begin(), literals_[s].end());
            runs.insert(runs.end(), runs_[s].begin(), runs_[s].end());
        }
        out.spanRows = std::move(rows);
        out.literalSpans = std::move(literals);
        out.runSpans = std::move(runs);
        return true;
    }

private:
    // Takes `bytes` of the decoding's budget; false once it is spent.
    bool Spend(uint64_t bytes) {
        if (bytes > budget_) return false;
        budget_ -= bytes;
        return true;
    }

    // Cuts columns [at, at + n) at the strips' edges into spans of row y; literal stretches get
    // their indices' offset and classes.
    void Add(std::vector<std::vector<FrameSpan>>& lists, uint32_t y, int64_t at, int64_t n,
             const size_t* pos) {
        for (int64_t from = at; from < at + n;) {
            const int64_t strip = from / RleStripWidth;
            const int64_t to = std::min(at + n, (strip + 1) * RleStripWidth);
            FrameSpan span;
            span.x = static_cast<uint16_t>(from);
            span.length = static_cast<uint16_t>(to - from);
            span.row = static_cast<uint16_t>(y);
            if (pos != nullptr) {
                span.offset = static_cast<uint32_t>(*pos + static_cast<size_t>(from - at));
                for (uint32_t i = 0; i < span.length; ++i) {
                    const uint8_t c = data_[span.offset + i];
                    if (c >= 247) {
                        span.classes |= FrameSpanShadow;
                    } else if (c >= 239) {
                        span.classes |= FrameSpanGlow;
                    }
                }
            }
            lists[static_cast<size_t>(strip)].push_back(span);
            from = to;
        }
    }

    // Decodes row y from its first strip's offset, noting where in the row data the reading
    // reaches each later strip's first column: at the start of a code or inside a literal
    // stretch (a strip's first column inside a skip or a run has no such place).
    bool Walk(uint32_t y, std::vector<int64_t>& crossings) {
        const int64_t limit = p_.sheetWidth;
        size_t pos = p_.RowOffset(0, y);
        int64_t at = 0;
        auto cross = [&](int64_t column, size_t where) {
            if (column % RleStripWidth != 0) return;
            const int64_t strip = column / RleStripWidth;
            if (strip > 0 && strip < strips_ && crossings[static_cast<size_t>(strip)] < 0)
                crossings[static_cast<size_t>(strip)] = static_cast<int64_t>(where);
        };
        if (!Spend(DecodeBytesPerRow)) return false;
        while (at < limit && pos < size_) {
            cross(at, pos);
            const uint8_t b = data_[pos];
            if (b == 255 || (rs_ && b == 250)) {
                if (pos + 1 >= size_) break;
                const uint8_t n = data_[pos + 1];
                pos += 2;
                if (!Spend(2)) return false;
                if (b == 255 && n == 255) break;
                if (b == 250) Add(runs_, y, at, std::min<int64_t>(n, limit - at), nullptr);
                at += n;
                continue;
            }
            // A literal stretch: up to the next code, the data's end or the sheet's edge.
            const size_t reach = static_cast<size_t>(limit - at);
            size_t n = 0;
            while (n < reach && pos + n < size_ && data_[pos + n] != 255 &&
                   !(rs_ && data_[pos + n] == 250))
                ++n;
            if (!Spend(n)) return false;
            for (int64_t c = (at / RleStripWidth + 1) * RleStripWidth;
                 c < at + static_cast<int64_t>(n); c += RleStripWidth)
                cross(c, pos + static_cast<size_t>(c - at));
            Add(literals_, y, at, static_cast<int64_t>(n), &pos);
            pos += n;
            at += static_cast<int64_t>(n);
        }
        return true;
    }

    const FramePicture& p_;
    const bool rs_;
    const uint8_t* data_;
    const size_t size_;
    const uint32_t strips_;
    uint64_t budget_ = 0;
    // Per strip: the spans, and where each row's start.
    std::vector<std::vector<FrameSpan>> literals_;
    std::vector<std::vector<FrameSpan>> runs_;
    std::vector<std::vector<FrameSpanRow>> starts_;
};

}  // namespace

void DecodeFrameSpans(FramePicture& picture) {
    picture.spanRows.clear();
    picture.literalSpans.clear();
    picture.runSpans.clear();
    if (picture.kind == FramePictureBitmap || picture.sheetWidth == 0 || picture.sheetHeight == 0 ||
        picture.sheetWidth > 32767 || picture.sheetHeight > 32767 ||
        picture.pixels.size() > UINT32_MAX)
        return;
    const uint64_t strips = (picture.sheetWidth + RleStripWidth - 1) / RleStripWidth;
    if (strips * picture.sheetHeight * 4 > picture.pixels.size()) return;
    for (uint64_t e = 0; e < strips * picture.sheetHeight; ++e) {
        const uint32_t offset = picture.RowOffset(static_cast<uint32_t>(e / picture.sheetHeight),
                                                  static_cast<uint32_t>(e % picture.sheetHeight));
        if (offset >= picture.pixels.size()) return;
    }
    Decoder decoder(picture);
    decoder.Run(picture);
}
