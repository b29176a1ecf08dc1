/*
 * Loads the credits text, wraps it and draws it as a panel of scrolling lines. ShowCredits opens
 * the frame window, reads the lines and opens the panel window; the handler then invalidates the
 * screen on ticks and passes clicks to CloseCredits. DrawCredits lays the lines out at the current
 * scroll position and moves that position on. These functions share one CreditsState, whose lines
 * are swapped in or cleared under the display lock.
 */
#include "frontend/credits/credits.h"

#include "frame/settings/command_line.h"
#include "frame/texts/text_format.h"
#include "frame/texts/text_lines.h"
#include "frontend/menu/main_menu.h"
#include "graphics/display/display.h"
#include "interface/interface_system.h"

namespace {

constexpr int32_t HeadingFont = 22;
constexpr int32_t BodyFont = 23;
constexpr int32_t WrapWidth = 400;
constexpr int32_t SlotHeight = 15;
constexpr int32_t PanelTop = 146;
constexpr int32_t PanelBottom = 401;
constexpr int32_t PanelLeft = 150;
constexpr int32_t PanelWidth = 500;
// Compared with a y counted from PanelTop: 401 - 146 + 1 = 256, the first row below the panel.
constexpr int32_t LastVisibleY = 256;
constexpr int32_t PieceHeight = 25;
constexpr int32_t EdgeRows = 15;
constexpr int32_t EdgePicture = 485;
constexpr int32_t FrameHotArea = 246;

int32_t DisplayTextWidth(int32_t font, const char* text) {
    Display* d = GetDisplay();
    const int32_t width = d ? d->GetTextWidth(font, text) : 0;
    // No display and a negative width both count as 0, so the text then starts at the centre
    // column.
    return width < 0 ? 0 : width;
}

// The text panel is drawn by the render thread: the lines and the scroll position change only
// under the display lock, and the lines are freed only while it is held.
class CreditsLock {
public:
    CreditsLock() : display_(GetDisplay()) {
        if (display_) display_->AcquireDisplayLock();
    }
    ~CreditsLock() {
        if (display_) display_->ReleaseDisplayLock();
    }
    CreditsLock(const CreditsLock&) = delete;
    CreditsLock& operator=(const CreditsLock&) = delete;

private:
    // Kept from construction so that the release goes to the display that was locked; when null,
    // both steps do nothing.
    Display* display_;
};

// Reads and wraps the lines; false when the file does not open.
bool ReadCreditLines(std::vector<CreditLine>& lines) {
    TextLines file;
    if (!file.Load(FormatText("%sCredits.txt", {TextArg(GetLanguageFolder())}))) return false;
    std::string raw;
    while (file.ReadLine(raw)) {
        // The limit applies to the raw line, so the columns before the TAB count towards the 1023
        // characters.
        if (raw.size() > CreditLineLimit) raw.resize(CreditLineLimit);
        lines.push_back(ParseCreditLine(raw));
    }
    Display* d = GetDisplay();
    // Without a display nothing can be measured; the lines stay unwrapped and the read still
    // counts as a success.
    if (!d) return true;
    for (CreditLine& line : lines) {
        std::string wrapped;
        // A negative result leaves the line's text as it was read.
        if (d->WrapTextToWidth(line.heading ? HeadingFont : BodyFont, line.text.c_str(), wrapped,
                               WrapWidth, -1) >= 0)
            line.text = wrapped;
    }
    return true;
}

}  // namespace

CreditsState& GetCreditsState() {
    static CreditsState state;
    return state;
}

bool AreCreditsShown() {
    return GetCreditsState().idle == 0;
}

CreditLine ParseCreditLine(std::string_view raw) {
    CreditLine line;
    // The length is tested first because substr throws when position 8 lies past the end of a
    // short line.
    line.heading = raw.size() >= 12 && raw.substr(8, 4) == "HEAD" ? 1 : 0;
    // Every line of the file is expected to carry a TAB; one without shows whole.
    const size_t tab = raw.find('\t');
    line.text = std::string(tab == std::string_view::npos ? raw : raw.substr(tab + 1));
    return line;
}

std::vector<std::string> SplitCreditPieces(const std::string& text) {
    // Starting with one piece keeps pieces.back() valid and makes an empty line yield one empty
    // piece, which still takes up a slot in the layout.
    std::vector<std::string> pieces(1);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            pieces.emplace_back();
        } else if (text[i] == '\\') {
            // Skips the character after the backslash. A backslash at the very end moves i past
            // the text, which ends the loop and leaves an empty last piece.
            ++i;
            pieces.emplace_back();
        } else {
            pieces.back() += text[i];
        }
    }
    return pieces;
}

std::vector<CreditDraw> LayOutCredits(const std::vector<CreditLine>& lines, int32_t scroll,
                                      CreditTextWidth width, bool& anyVisible) {
    std::vector<CreditDraw> out;
    // A heading that comes first lies at y 270 when the scroll is 240, below the panel. Without
    // this rule DrawCredits would find nothing visible and put the scroll back to 240 on each
    // frame, so the text would never come in.
    anyVisible = scroll > 200;
    int32_t slot = 0;
    for (const CreditLine& line : lines) {
        int32_t offset = slot * SlotHeight;
        const int32_t font = line.heading ? HeadingFont : BodyFont;
        for (const std::string& piece : SplitCreditPieces(line.text)) {
            // Each heading piece skips two slots before it, and the heading adds one more after
            // its last piece. A one-piece heading at slot 0 is drawn at offset 30, and the next
            // line starts at slot 4, offset 60.
            if (line.heading) {
                slot += 2;
                offset += 2 * SlotHeight;
            }
            const int32_t y = scroll + offset;
            if (y <= LastVisibleY && y + PieceHeight >= 0) {
                anyVisible = true;
                const int32_t w = width ? width(font, piece.c_str()) : 0;
                out.push_back({font, 400 - w / 2, y + PanelTop, piece});
            }
            ++slot;
            offset += SlotHeight;
        }
        if (line.heading) ++slot;
    }
    return out;
}

void DrawCredits() {
    CreditsState& s = GetCreditsState();
    Display* d = GetDisplay();
    bool anyVisible = false;
    const std::vector<CreditDraw> pieces =
        LayOutCredits(s.lines, s.scroll, DisplayTextWidth, anyVisible);
    if (d) {
        for (const CreditDraw& p : pieces) d->DrawTextLeft(p.font, p.x, p.y, p.text.c_str());
    }
    // The step comes before the reset, so a new round starts at exactly CreditsStartScroll. Both
    // happen even without a display.
    --s.scroll;
    if (!anyVisible) s.scroll = CreditsStartScroll;
    if (!d) return;
    // Both edges get the same k, so the lower one mirrors the upper: k = 0 is at rows 146 and 401,
    // k = 14 at rows 160 and 387.
    for (int32_t k = 0; k < EdgeRows; ++k) {
        d->DrawPictureTranslucent(EdgePicture, PanelLeft, PanelTop + k, PanelWidth, 1, 0, PanelLeft,
                                  PanelTop + k, 0, k);
        d->DrawPictureTranslucent(EdgePicture, PanelLeft, PanelBottom - k, PanelWidth, 1, 0,
                                  PanelLeft, PanelBottom - k, 0, k);
    }
}

void ShowCredits(uint8_t returnToMenu) {
    CreditsState& s = GetCreditsState();
    s.returnToMenu = returnToMenu;
    std::vector<CreditLine> lines;
    {
        // The lock covers just the swap; the old lines are destroyed after it, and the new ones
        // are read into the local vector before the second swap.
        const CreditsLock lock;
        s.lines.swap(lines);
    }
    lines.clear();
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!ui) return;
    ui->OpenWindow(CreditsFrameWindow, 0, 0, 30000, CreditsHandler);
    ui->SetControlState(CreditsFrameWindow, FrameHotArea, 0, state::Normal);
    s.idle = 0;
    const bool read = ReadCreditLines(lines);
    {
        const CreditsLock lock;
        s.scroll = CreditsStartScroll;
        s.lines.swap(lines);
    }
    if (!read) {
        // Without the file only the empty panel shows; a click on it closes it.
        ui->CloseWindow(CreditsPanelWindow);
        ui->CloseWindow(CreditsFrameWindow);
        s.idle = 1;
    }
    ui->OpenWindow(CreditsPanelWindow, 160, 146, 30001, CreditsHandler);
}

int32_t CreditsHandler(InterfaceEvent* event) {
    if (!event) return 1;
    if (event->code == ev::Click) {
        CloseCredits();
    } else if (event->code == ev::Tick) {
        if (Display* d = GetDisplay()) d->InvalidateScreen();
    }
    return 1;
}

void CloseCredits() {
    CreditsState& s = GetCreditsState();
    if (InterfaceSystem* ui = GetInterfaceSystem()) {
        ui->CloseWindow(CreditsPanelWindow);
        ui->CloseWindow(CreditsFrameWindow);
    }
    // Set before EnterMainMenu runs, so AreCreditsShown already answers false there.
    s.idle = 1;
    {
        const CreditsLock lock;
        s.lines.clear();
    }
    if (s.returnToMenu) EnterMainMenu();
}
