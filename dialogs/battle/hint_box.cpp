// The tutorial's hint box inside a popup dialog: a black box with a green border and a green
// line from one of its corners to what it explains.
#include <cctype>
#include <cstdlib>

#include "dialogs/battle/popup_dialog.h"
#include "frame/frame_state.h"
#include "frame/texts/text_layout.h"
#include "graphics/display/display.h"

namespace {

constexpr int HintMostLines = 13;

struct HintLayout {
    int16_t font, boxWidth, wrapWidth, lineHeight;
};

HintLayout LayoutForLanguage() {
    if (GetFrameState().commandLine.languageIndex == 0) return {5, 160, 150, 20};
    return {2, 180, 170, 15};
}

// A small scanner in place of a scanf pattern: literal words must match (blanks in the pattern
// match any run of blanks, as scanf does), numbers are optionally signed decimals.
class HintScanner {
public:
    explicit HintScanner(const std::string& text) : text_(text) {}
    bool Literal(const char* word) {
        for (const char* p = word; *p; ++p) {
            if (*p == ' ') {
                SkipBlanks();
                continue;
            }
            if (pos_ >= text_.size() || text_[pos_] != *p) return false;
            ++pos_;
        }
        return true;
    }
    bool Number(int32_t& out) {
        SkipBlanks();
        size_t p = pos_;
        if (p < text_.size() && (text_[p] == '-' || text_[p] == '+')) ++p;
        const size_t digits = p;
        while (p < text_.size() && std::isdigit(static_cast<unsigned char>(text_[p]))) ++p;
        if (p == digits) return false;
        long long value = std::strtoll(text_.substr(pos_, p - pos_).c_str(), nullptr, 10);
        if (value > INT32_MAX) value = INT32_MAX;
        if (value < INT32_MIN) value = INT32_MIN;
        out = static_cast<int32_t>(value);
        pos_ = p;
        return true;
    }
    // The words up to the next double quote or the end, at most `most` characters; empty when
    // nothing is there to take.
    bool Words(std::string& out, size_t most) {
        const size_t end = text_.find('"', pos_);
        const size_t stop = end == std::string::npos ? text_.size() : end;
        if (stop == pos_) return false;
        out = text_.substr(pos_, std::min(stop - pos_, most));
        return true;
    }

private:
    void SkipBlanks() {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    }
    const std::string& text_;
    size_t pos_ = 0;
};

// The hint's lines as the box shows them.
template <typename F>
void ForEachHintLine(const std::string& text, const HintLayout& layout, F&& line) {
    std::string_view rest = text;
    for (int i = 0; i < HintMostLines && !rest.empty(); ++i) {
        std::string out;
        const size_t used = AppendTextWords(layout.font, rest, layout.wrapWidth, out);
        if (used < 1) break;
        line(i, out);
        rest = rest.substr(std::min(used, rest.size()));
    }
}

}  // namespace

HintSpec ParseHintSpec(const std::string& text) {
    HintSpec h;
    HintScanner s(text);
    // The fields are read in order; the first that does not match ends the reading and the
    // fields after it keep their zeros and empty words.
    if (!s.Literal("At(") || !s.Number(h.atX) || !s.Literal(",") || !s.Number(h.atY) ||
        !s.Literal(") Corner(") || !s.Number(h.corner) || !s.Literal(") To(") || !s.Number(h.toX) ||
        !s.Literal(",") || !s.Number(h.toY) || !s.Literal(") \""))
        return h;
    s.Words(h.words, HintTextCapacity);
    return h;
}

void ParseHintPanelText(PopupDialog& d, const std::string& text) {
    if (d.hintShown) HideHintPanel(d);
    d.hintShown = 1;
    const HintSpec h = ParseHintSpec(text);
    d.hintText = h.words;
    MeasureHintPanel(d);
    d.hintX = static_cast<int16_t>(h.atX);
    d.hintY = static_cast<int16_t>(h.atY);
    const int16_t right = static_cast<int16_t>(d.hintX + d.hintWidth - 1);
    const int16_t bottom = static_cast<int16_t>(d.hintY + d.hintHeight - 1);
    switch (h.corner) {
        case 1:
            d.arrowX1 = right, d.arrowY1 = d.hintY;
            break;
        case 2:
            d.arrowX1 = d.hintX, d.arrowY1 = bottom;
            break;
        case 3:
            d.arrowX1 = right, d.arrowY1 = bottom;
            break;
        default:
            d.arrowX1 = d.hintX, d.arrowY1 = d.hintY;
            break;
    }
    d.arrowX2 = static_cast<int16_t>(h.toX);
    d.arrowY2 = static_cast<int16_t>(h.toY);
    d.Invalidate();
}

void MeasureHintPanel(PopupDialog& d) {
    const HintLayout layout = LayoutForLanguage();
    d.hintWidth = layout.boxWidth;
    d.hintHeight = 8;
    ForEachHintLine(d.hintText, layout,
                    [&](int, const std::string&) { d.hintHeight += layout.lineHeight; });
}

void HideHintPanel(PopupDialog& d) {
    if (!d.hintShown) return;
    d.hintShown = 0;
    d.Invalidate();
}

void DrawHintPanel(PopupDialog& d, int32_t cx, int32_t cy, int32_t cw, int32_t ch) {
    Display* display = GetDisplay();
    if (!d.hintShown || !display) return;
    if (cx < 0) cx = d.x;
    if (cy < 0) cy = d.y;
    if (cw < 0) cw = d.width;
    if (ch < 0) ch = d.height;
    const int32_t left = std::max(cx, d.x), top = std::max(cy, d.y);
    const int32_t right = std::min(cx + cw, d.x + d.width);
    const int32_t bottom = std::min(cy + ch, d.y + d.height);
    if (right <= left || bottom <= top) return;
    display->SetClipRect(left, top, right - left, bottom - top);
    const int32_t bx = d.x + d.hintX, by = d.y + d.hintY;
    display->FillRectRGB(0, bx, by, d.hintWidth, d.hintHeight, 0, 0, 0);
    display->DrawRectOutlineRGB(0, bx, by, d.hintWidth, d.hintHeight, 0, 255, 0);
    display->DrawLineRGB(0, d.x + d.arrowX1, d.y + d.arrowY1, d.x + d.arrowX2, d.y + d.arrowY2, 0,
                         255, 0);
    const HintLayout layout = LayoutForLanguage();
    ForEachHintLine(d.hintText, layout, [&](int i, const std::string& line) {
        display->DrawTextLeft(layout.font, bx + 5, by + 5 + i * layout.lineHeight, line.c_str());
    });
    display->SetClipRect(0, 0, 0, 0);
}
