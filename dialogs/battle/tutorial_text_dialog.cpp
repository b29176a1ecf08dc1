/*
 * Shows one tutorial page over the battle, with a frame, a picture and text wrapped beside and
 * below it. The constructor takes the page's place from the screen width, checks the page name and
 * loads the picture and text. The pointer methods offer each event to the close button first and
 * then treat the rest of the page as a plain surface. Lines are wrapped again at each draw from
 * the stored text, and the destructor can send back the event and action indexes the page was
 * opened with.
 */
#include "dialogs/battle/tutorial_text_dialog.h"

#include <algorithm>
#include <cctype>

#include "dialogs/battle/dialog_battle_calls.h"
#include "dialogs/battle/dialog_network.h"
#include "dialogs/battle/dialog_panel_calls.h"
#include "frame/frame_state.h"
#include "frame/settings/command_line.h"
#include "frame/system/user_folders.h"
#include "frame/texts/keyed_text.h"
#include "frame/texts/text_layout.h"
#include "graphics/display/display.h"
#include "interface/campaign_map_links.h"
#include "interface/interface_system.h"
#include "interface/windows/window_calls.h"
#include "platform/clock/clock.h"
#include "platform/files/files.h"

namespace {

// One set of measures shared by LayOutText, which wraps and places the lines, and Draw, which
// needs the same font to print them at the widths that were measured.
struct PageLayout {
    int16_t font;
    int lineCount;
    int firstBelow;  // the first line below the picture
    int32_t lineStep;
};

// The picture ends 99 + 160 = 259 below the page's top, and the first full-width line must start
// lower than that: 96 + 9 * 20 = 276 for language 0 and 96 + 11 * 16 = 272 for the others.
// Changing a step means checking firstBelow again.
PageLayout TutorialLayoutForLanguage() {
    if (GetFrameState().commandLine.languageIndex == 0) return {19, 12, 9, 20};
    return {20, 16, 11, 16};
}

// The width of a line by the same measure the word tools use.
int32_t LineWidth(int16_t font, const std::string& line) {
    if (TextWidthFunction f = GetFrameState().textWidth) return f(font, line);
    Display* d = GetDisplay();
    return d ? d->GetTextWidth(font, line.c_str()) : 0;
}

}  // namespace

DialogPlace TutorialPagePlace(int32_t screenWidth) {
    // On the right of the field, clear of the resource counters at the top, its close button
    // above the strip at the field's foot at every play size.
    static constexpr DialogPlace Places[4] = {{1024, 350}, {824, 195}, {624, 90}, {400, 24}};
    return PlaceByScreenWidth(screenWidth, Places);
}

// The name becomes part of two file names and a text key. Dots, slashes, backslashes and colons
// are refused, so it cannot bring a path or an extension of its own.
bool IsTutorialPageName(const std::string& name) {
    if (name.empty() || name.size() > 29) return false;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        // isalnum needs a value in the unsigned char range, and in some locales it accepts letters
        // above 127, which the second test rules out.
        if (!(std::isalnum(u) && u < 128) && c != ' ' && c != '_' && c != '-') return false;
    }
    return true;
}

std::string ReadTutorialPageText(const std::string& name) {
    std::string text;
    if (!IsTutorialPageName(name)) return text;
    tess::files::File file;
    // Whenever this file opens it decides the text: an empty one gives an empty page, and the
    // keyed text is not tried.
    if (file.Open("Data\\" + name + ".txt", "rb")) {
        const int64_t size = file.Size();
        // A negative or large size asks for the full capacity: a file of 1200 bytes gives 399, one
        // of 120 gives 120.
        const size_t wanted = size < 0 || size >= static_cast<int64_t>(TutorialTextCapacity)
                                  ? TutorialTextCapacity
                                  : static_cast<size_t>(size);
        text.resize(wanted);
        const int64_t got = wanted > 0 ? file.Read(text.data(), wanted) : 0;
        // Cut to what was really read, so that a short or failed read leaves none of the zeros
        // resize filled in.
        text.resize(got > 0 ? static_cast<size_t>(got) : 0);
        // A text stops at a zero byte, as the page is a terminated text.
        if (const size_t zero = text.find('\0'); zero != std::string::npos) text.resize(zero);
    } else {
        KeyedTextFile cfg;
        if (cfg.Load(GetLanguageFolder() + "Tutorial.cfg"))
            CfgGetText(cfg, "[" + name + "_TEXT]", text,
                       static_cast<int>(TutorialTextCapacity) + 1);
    }
    while (!text.empty() && static_cast<unsigned char>(text.back()) >= 1 &&
           static_cast<unsigned char>(text.back()) <= 32)
        text.pop_back();
    return text;
}

// Low byte first, whatever the machine's own order: event 258 becomes 2, 1, 0, 0 and action -1
// becomes four bytes of 255.
std::array<uint8_t, 8> EncodeTutorialPageClosed(int32_t eventIndex, int32_t actionIndex) {
    std::array<uint8_t, 8> p{};
    const auto e = static_cast<uint32_t>(eventIndex), a = static_cast<uint32_t>(actionIndex);
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<uint8_t>(e >> (8 * i));
        p[4 + i] = static_cast<uint8_t>(a >> (8 * i));
    }
    return p;
}

TutorialTextDialog::TutorialTextDialog(const std::string& name, uint8_t notify, int32_t event,
                                       int32_t action)
    : PopupDialog(TutorialPageWidth, TutorialPageHeight, -1, -1) {
    const DialogPlace p = TutorialPagePlace(DialogScreenWidth());
    x = p.x;
    y = p.y;
    frameAnim = DialogAnimation("EMDQ");
    closeAnim = DialogAnimation("EMDC");
    kind = dialogkind::TutorialText;
    nextRefresh = tess::clock::TimeGetTime() + 1000;
    notifyOnClose = notify;
    eventIndex = event;
    actionIndex = action;
    if (IsTutorialPageName(name)) {
        if (Display* d = GetDisplay()) d->SetPictureFile(TutorialPicture, (name + ".bmp").c_str());
        text = ReadTutorialPageText(name);
    }
    panelcalls::InvalidatePanel();
}

// Reporting from here covers every way the page can end, since closing by button or by Escape does
// not send the message itself.
TutorialTextDialog::~TutorialTextDialog() {
    if (notifyOnClose) {
        const std::array<uint8_t, 8> payload = EncodeTutorialPageClosed(eventIndex, actionIndex);
        SendDialogMessage(TutorialPageClosedMessage, payload.data(), payload.size(), false);
    }
    panelcalls::InvalidatePanel();
}

bool TutorialTextDialog::OnPointerMove(InterfaceEvent* event) {
    if (!event || battlecalls::IsDragSelecting()) return false;
    DialogTooltipCheck(*this, *event);
    close.Move(*this, *event);
    return false;
}

// A press on the page but off the button is still taken, and marked in the button's pointerDown;
// one outside the page is left alone and returns false.
bool TutorialTextDialog::OnButtonDown(InterfaceEvent* event) {
    if (!event || battlecalls::IsDragSelecting()) return false;
    if (close.Press(*this, *event)) return true;
    if (!Contains(event->x, event->y)) return false;
    close.pointerDown = 1;
    return true;
}

bool TutorialTextDialog::OnButtonUp(InterfaceEvent* event) {
    if (!event || battlecalls::IsDragSelecting()) return false;
    if (close.Release(*this, *event)) return true;
    if (Contains(event->x, event->y)) return true;
    Invalidate();
    return false;
}

bool TutorialTextDialog::OnTick(InterfaceEvent* event) {
    return event ? SharedDialogTick(*this, *event, nextRefresh) : false;
}

bool TutorialTextDialog::OnKey(InterfaceEvent* event) {
    return CloseOnEscape(event);
}

bool TutorialTextDialog::UpdateCursor(InterfaceEvent* event) {
    if (!event || !Contains(event->x, event->y)) return false;
    if (Display* d = GetDisplay())
        d->SetMouseCursor(close.Over(*this, event->x, event->y) ? DialogCursorLive
                                                                : DialogCursorInside);
    return true;
}

// Takes words from the front of the text until it or the line count runs out; text left over after
// the last line is not shown.
std::vector<TutorialTextDialog::PageLine> TutorialTextDialog::LayOutText() const {
    std::vector<PageLine> lines;
    const PageLayout layout = TutorialLayoutForLanguage();
    std::string_view rest = text;
    for (int i = 0; i < layout.lineCount && !rest.empty(); ++i) {
        const bool below = i >= layout.firstBelow;
        std::string out;
        const size_t used = AppendTextWords(layout.font, rest, below ? 265 : 135, out);
        // No progress means nothing more can be placed, so stop here instead of adding empty
        // lines.
        if (used < 1) break;
        int32_t lx = below ? 52 : 185;
        if (i == layout.firstBelow && LineWidth(layout.font, out) < 136) lx = 185;
        lines.push_back({lx, 96 + layout.lineStep * i, out});
        // substr throws when it starts past the end, hence the limit on the count.
        rest = rest.substr(std::min(used, rest.size()));
    }
    return lines;
}

void TutorialTextDialog::Draw(int32_t cx, int32_t cy, int32_t cw, int32_t ch) {
    if (!ClipToDialog(cx, cy, cw, ch)) return;
    DrawFrame(frameAnim, 0, x, y, cx, cy, cw, ch);
    DrawFrame(closeAnim, close.look, x + close.dx, y + close.dy, cx, cy, cw, ch);
    Display* d = GetDisplay();
    if (!d) return;
    d->SetClipRect(cx, cy, cw, ch);
    d->DrawPicture(TutorialPicture, 0, 0, 128, 160, 0, x + 46, y + 99);
    const PageLayout layout = TutorialLayoutForLanguage();
    for (const PageLine& line : LayOutText())
        d->DrawTextLeft(layout.font, x + line.x, y + line.y, line.text.c_str());
    d->SetClipRect(0, 0, 0, 0);
}
