/*
 * Shows one modal help overlay over a screen and takes it down again. ShowScreenHelp decides
 * whether to open it, builds the page from the language file and then opens the window. From there
 * the handler tracks the pointer, and closes the overlay on a click or key once a short lock has
 * run out. The page lives from opening to closing, and its presence is the test for an open
 * overlay. Painting reads the page on another thread, so changes to an open page are made under
 * the display lock.
 */
#include "dialogs/help/screen_help.h"

#include <algorithm>
#include <memory>

#include "frame/frame_state.h"
#include "frame/settings/command_line.h"
#include "frame/settings/ini_file.h"
#include "frame/texts/keyed_text.h"
#include "frame/texts/text_layout.h"
#include "graphics/display/display.h"
#include "interface/campaign_map_links.h"
#include "interface/interface_system.h"
#include "interface/windows/window_calls.h"
#include "records/game_mode.h"
#include "records/options_record.h"

namespace {

constexpr int16_t ScreenHelpFont = 15;
constexpr int16_t HoverFont = 16;
constexpr int32_t HelpPanelPicture = 30;

struct ScreenHelpState {
    std::unique_ptr<ScreenHelpPage> page;
    int16_t openTicks = 0;
};
ScreenHelpState& State() {
    static ScreenHelpState state;
    return state;
}

bool Digits(const std::string& s, size_t from, size_t count, int16_t& out) {
    // "%3d" reads a field of three characters: blanks, then an optional sign and digits.
    if (s.size() < from + count) return false;
    const std::string field = s.substr(from, count);
    size_t i = field.find_first_not_of(' ');
    if (i == std::string::npos) return false;
    int sign = 1;
    if (field[i] == '-' || field[i] == '+') sign = field[i++] == '-' ? -1 : 1;
    if (i >= field.size() || !std::isdigit(static_cast<unsigned char>(field[i]))) return false;
    int value = 0;
    while (i < field.size() && std::isdigit(static_cast<unsigned char>(field[i])))
        value = value * 10 + (field[i++] - '0');
    out = static_cast<int16_t>(sign * value);
    return true;
}

}  // namespace

// Three forms are read: plain text; "<> text", a box that reacts to the pointer but has no arrow;
// and "<120, 85> text", with x at 1 to 3, y at 5 to 7 and the text from 10. A malformed target
// keeps the default point, and the text is still taken from 10.
HelpEntry ParseHelpEntry(const std::string& raw) {
    HelpEntry e;
    if (raw.empty() || raw[0] != '<') {
        e.text = raw;
        return e;
    }
    e.pointing = true;
    if (raw.size() > 1 && raw[1] == '>') {
        e.text = raw.size() > 3 ? raw.substr(3) : std::string();
        return e;
    }
    HelpPoint target;
    if (Digits(raw, 1, 3, target.x) && raw.size() > 4 && raw[4] == ',' &&
        Digits(raw, 5, 3, target.y) && raw.size() > 8 && raw[8] == '>')
        e.target = target;
    e.text = raw.size() > 10 ? raw.substr(10) : std::string();
    return e;
}

std::vector<int16_t> StackHelpBoxes(const std::vector<int16_t>& heights) {
    std::vector<int16_t> tops;
    if (heights.empty()) return tops;
    int32_t total = 0;
    for (int16_t h : heights) total += h;
    int32_t gap = 0;
    // The boxes share 235 pixels and stand at most 23 apart. Three of height 70 leave 25, so the
    // gap is 12 and the tops are 163, 245 and 327. Three of height 100 give a gap of -32, so they
    // overlap instead of running far past the end.
    if (heights.size() > 1)
        gap = std::min(23, (235 - total) / static_cast<int32_t>(heights.size() - 1));
    int32_t y = 163;
    for (int16_t h : heights) {
        tops.push_back(static_cast<int16_t>(y));
        y += h + gap;
    }
    return tops;
}

HelpPoint NearestHelpCorner(const HelpBox& b, HelpPoint t) {
    const HelpPoint corners[4] = {
        {b.x, b.y},
        {static_cast<int16_t>(b.x + b.width), b.y},
        {b.x, static_cast<int16_t>(b.y + b.height)},
        {static_cast<int16_t>(b.x + b.width), static_cast<int16_t>(b.y + b.height)}};
    int best = 0;
    int64_t bestDistance = INT64_MAX;
    // Distances are measured to the outer edges, while the result lies one pixel inside on the
    // right and bottom. For a box at 227,163 of 350 by 40 and a target at 600,300 it is 576,202.
    // On a tie the earlier corner wins.
    for (int i = 0; i < 4; ++i) {
        const int64_t dx = corners[i].x - t.x, dy = corners[i].y - t.y;
        if (dx * dx + dy * dy < bestDistance) {
            bestDistance = dx * dx + dy * dy;
            best = i;
        }
    }
    const int16_t right = static_cast<int16_t>(b.x + b.width - 1);
    const int16_t bottom = static_cast<int16_t>(b.y + b.height - 1);
    switch (best) {
        case 1:
            return {right, b.y};
        case 2:
            return {b.x, bottom};
        case 3:
            return {right, bottom};
        default:
            return {b.x, b.y};
    }
}

const char* ScreenHelpKey(int screen) {
    // The position is the screen number, so the order must stay: 11 is Multiplayer, the screen
    // ShowScreenHelp lets through in game mode 1.
    static constexpr const char* Keys[ScreenHelpScreens] = {
        "MainMenu",       "HeroSelection",   "HeroRace",  "HeroIdentity", "HeroProfession",
        "HeroSpeciality", "HeroAdvancement", "Campaign",  "ArmyPoints",   "Retinue",
        "SideSelection",  "Multiplayer",     "Graveyard", "Results",      "VictoryDefeat"};
    return screen >= 0 && screen < ScreenHelpScreens ? Keys[screen] : nullptr;
}

bool CheckScreenHelpFirstVisit(int screen) {
    const char* key = ScreenHelpKey(screen);
    IniFile* ini = GetGameIni();
    if (!key || !ini) return false;
    // The fallback is 1, meaning seen, so a screen whose key is absent shows no help; a stored 0
    // asks for it once.
    if (ini->GetInt("HelpScreens", key, "1") != 0) return false;
    ini->SetValue("HelpScreens", key, "1");
    // A file that cannot be saved still shows the help: memory already says seen.
    ini->Save(false);
    return true;
}

void BuildScreenHelp(ScreenHelpPage& page, int screen) {
    page = ScreenHelpPage{};
    Display* display = GetDisplay();
    page.lineHeight =
        static_cast<int16_t>((display ? display->GetTextHeight(ScreenHelpFont, "Ay") : 0) + 2);
    KeyedTextFile file;
    if (!file.Load(GetLanguageFolder() + "ScreenHelp.txt")) return;
    CfgGetText(file, "[CLICKTOCONTINUE]", page.closingText, 255);
    // Entries must be numbered from 00 without a gap, as the first missing one ends the page.
    for (int n = 0; n < ScreenHelpMostEntries; ++n) {
        char key[32];
        std::snprintf(key, sizeof key, "[SCREEN%02d_TEXT%02d]", screen, n);
        std::string raw;
        if (!CfgGetText(file, key, raw, 255)) break;
        const HelpEntry e = ParseHelpEntry(raw);
        page.texts[n] = e.text;
        page.pointing[n] = e.pointing ? 1 : 0;
        page.plain[n] = e.pointing ? 0 : 1;
        page.targets[n] = e.target;
        page.entryCount = static_cast<int16_t>(n + 1);
    }
    std::vector<int16_t> heights;
    for (int n = 0; n < page.entryCount; ++n) {
        LaidOutText laid;
        // The 344 is the box width of 350 less a margin of 3 pixels on each side, and the 6 added
        // to the height is the same margin above and below. Three lines at line height 16 make a
        // box of 54.
        LayoutText({page.texts[n]}, ScreenHelpFont, 344, ScreenHelpMostLines, false, laid);
        for (int k = 0; k < ScreenHelpMostLines && !laid[k].empty(); ++k)
            page.lines[n].push_back(laid[k]);
        const int16_t h = static_cast<int16_t>(page.lines[n].size() * page.lineHeight + 6);
        page.boxes[n] = {227, 0, 350, h};
        heights.push_back(h);
    }
    const std::vector<int16_t> tops = StackHelpBoxes(heights);
    for (int n = 0; n < page.entryCount; ++n) {
        page.boxes[n].y = tops[n];
        // An x of 0 stands for no target, and DrawScreenHelp makes the same test before it draws
        // the arrow.
        if (page.pointing[n] && page.targets[n].x != 0)
            page.arrowStarts[n] = NearestHelpCorner(page.boxes[n], page.targets[n]);
    }
}

void EnableScreenHelpClose() {
    if (InterfaceSystem* ui = GetInterfaceSystem())
        ui->SetControlState(ScreenHelpWindow, ScreenHelpHotArea, 0, state::Normal);
}

void ShowScreenHelp(int screen, int forced) {
    if (GetGameMode() == 1 && screen != 11) return;
    // A forced call skips the check altogether, so it does not mark the screen as seen.
    if (!forced && !CheckScreenHelpFirstVisit(screen)) return;
    InterfaceSystem* ui = GetInterfaceSystem();
    ScreenHelpState& s = State();
    if (!ui || s.page) return;  // one overlay at a time
    s.page = std::make_unique<ScreenHelpPage>();
    EnableCampaignMapInput(0);
    s.openTicks = 0;
    // The page is complete before the window opens, since the handler and the painting read it. If
    // opening fails, the page and the block on map input are both undone.
    BuildScreenHelp(*s.page, screen);
    if (!ui->OpenWindow(ScreenHelpWindow, 0, 0, 32000, ScreenHelpHandler)) {
        s.page.reset();
        EnableCampaignMapInput(1);
        return;
    }
    ui->MakeTopWindowModal();
    EnableScreenHelpClose();
}

void CloseScreenHelp() {
    ScreenHelpState& s = State();
    if (InterfaceSystem* ui = GetInterfaceSystem()) ui->CloseWindow(ScreenHelpWindow);
    // The page is read by the paint hook on the render thread: it is freed under the display lock.
    Display* d = GetDisplay();
    if (d) d->LockDisplay(1);
    s.page.reset();
    if (d) d->LockDisplay(0);
    EnableCampaignMapInput(1);
}

int32_t ScreenHelpHandler(InterfaceEvent* event) {
    ScreenHelpState& s = State();
    if (!event || !s.page) return 0;
    switch (event->code) {
        case ev::Tick:
            // The count stops at the lock length, so it tells whether the lock has passed, not how
            // long the overlay has been up.
            if (s.openTicks < ScreenHelpLockTicks) ++s.openTicks;
            break;
        case ev::Move: {
            int16_t hovered = -1;
            // Plain entries do not react to the pointer. Where boxes overlap, the lowest-numbered
            // one under the pointer wins.
            for (int n = 0; n < s.page->entryCount; ++n) {
                const HelpBox& b = s.page->boxes[n];
                if (s.page->pointing[n] && event->x >= b.x && event->x < b.x + b.width &&
                    event->y >= b.y && event->y < b.y + b.height) {
                    hovered = static_cast<int16_t>(n);
                    break;
                }
            }
            if (hovered != s.page->hovered) {
                Display* d = GetDisplay();
                if (d) d->LockDisplay(1);
                s.page->hovered = hovered;
                if (d) {
                    d->InvalidateScreen();
                    d->LockDisplay(0);
                }
            }
            break;
        }
        case ev::Click:
        case ev::Key:
            if (event->code == ev::Key && event->controlId != key::Enter &&
                event->controlId != key::Escape && event->controlId != key::Space)
                break;
            // CloseScreenHelp frees the page, so nothing after this call may read it.
            if (s.openTicks >= ScreenHelpLockTicks) CloseScreenHelp();
            break;
        default:
            break;
    }
    return 0;
}

const ScreenHelpPage* OpenScreenHelpPage() {
    return State().page.get();
}

int16_t ScreenHelpOpenTicks() {
    return State().openTicks;
}

void DrawScreenHelp() {
    const ScreenHelpPage* page = State().page.get();
    Display* d = GetDisplay();
    if (!page || !d) return;
    if (GetProgramOptions().options.lightEffects)
        d->DrawPictureWithShadow(HelpPanelPicture, 0, 0, 460, 360, 0, 166, 120);
    else
        d->DrawPicture(HelpPanelPicture, 0, 0, 460, 360, 0, 166, 120);
    for (int n = 0; n < page->entryCount; ++n) {
        const HelpBox& b = page->boxes[n];
        const int32_t font = n == page->hovered ? HoverFont : ScreenHelpFont;
        for (size_t k = 0; k < page->lines[n].size(); ++k) {
            const int32_t y = b.y + 3 + static_cast<int32_t>(k) * page->lineHeight;
            const char* line = page->lines[n][k].c_str();
            // Plain text is centred on 402, the middle of a box: 227 plus half of 350.
            if (page->plain[n])
                d->DrawTextCentered(font, 402, y, line);
            else
                d->DrawTextLeft(font, b.x + 3, y, line);
        }
    }
    if (page->hovered >= 0 && page->hovered < page->entryCount) {
        const int n = page->hovered;
        const HelpBox& b = page->boxes[n];
        const bool arrow = page->targets[n].x != 0;
        const HelpPoint a = page->arrowStarts[n], t = page->targets[n];
        // The outline and arrow are drawn twice, first in black one pixel left and down, then in
        // green, so the black shows as a shadow. In the other order black would cover parts of the
        // green.
        d->DrawRectOutlineRGB(0, b.x - 1, b.y + 1, b.width, b.height, 0, 0, 0);
        if (arrow) d->DrawLineRGB(0, a.x - 1, a.y + 1, t.x - 1, t.y + 1, 0, 0, 0);
        d->DrawRectOutlineRGB(0, b.x, b.y, b.width, b.height, 0, 255, 0);
        if (arrow) d->DrawLineRGB(0, a.x, a.y, t.x, t.y, 0, 255, 0);
    }
    d->DrawTextCentered(ScreenHelpFont, 398, 413, page->closingText.c_str());
}
