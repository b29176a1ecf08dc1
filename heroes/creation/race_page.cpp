/*
 * Runs the first page of a creation, where the player steps through the twelve races. The chosen
 * race lives in the shared new-hero record, not in the page: clicks and wheel steps go through
 * SetRace, which refills that record and redraws the page from it. The page's own state holds only
 * the buttons, the idle text and the active flag. Accepting closes the window and passes the
 * record and the two flags to the name page; going back frees the hero roster and returns to the
 * main menu.
 */
#include "heroes/creation/race_page.h"

#include <algorithm>
#include <memory>

#include "frame/texts/string_table.h"
#include "frame/texts/text_format.h"
#include "frame/texts/text_layout.h"
#include "graphics/display/display.h"
#include "heroes/archive/hero_archive.h"
#include "heroes/creation/name_page.h"
#include "heroes/creation/new_hero.h"
#include "heroes/hero_dialogs.h"
#include "interface/interface_system.h"
#include "platform/clock/clock.h"
#include "records/front_end_returns.h"
#include "records/player_sides.h"
#include "world/sides/side_records.h"

namespace {

constexpr int32_t RacePageW = RacePageWindow;
constexpr int32_t OpenDepth = -1001;
constexpr int32_t ShownDepth = 1001;
constexpr int32_t HelpScreen = 2;
constexpr int32_t DescriptionLines = 11;
constexpr int16_t DescriptionFont = 23;
constexpr int32_t DescriptionWidth = 128;
constexpr size_t IdleTextLimit = 63;

// A race's description: its text group, and per paragraph the first line and its texts.
struct Paragraph {
    int32_t firstLine;
    // The most lines the paragraph may fill; the layout gets it as its limit, so a long text
    // cannot run into the next paragraph.
    int32_t lineCount;
    int32_t texts[2];  // -1 none
};
struct RaceLook {
    int32_t group;
    Paragraph paragraphs[4];
    const char* picture;
};

// The four paragraphs share the eleven description lines without overlap: 0 to 1, 2 to 4, 5 to 7
// and 8 to 10. Changing one line count means moving the first lines after it and checking
// DescriptionLines.
constexpr Paragraph P1 = {0, 2, {0, -1}};
constexpr Paragraph P2 = {2, 3, {1, 2}};
constexpr Paragraph P3 = {5, 3, {3, 4}};
constexpr Paragraph P4One = {8, 3, {5, -1}};
constexpr Paragraph P4Two = {8, 3, {5, 6}};
// Indexed by race number, so the row order must match the race table and the race names. Most rows
// differ only in whether the last paragraph has one text or two; Darkdwarf has a single text in
// the third, which moves its last two to entries 4 and 5.
constexpr RaceLook Races[RaceCount] = {
    {133, {P1, P2, P3, P4One}, "Human.bmp"},
    {137, {P1, P2, P3, P4Two}, "Dwarf.bmp"},
    {139, {P1, P2, P3, P4Two}, "Undead.bmp"},
    {241, {P1, P2, P3, P4One}, "Barbarianr.bmp"},
    {140, {P1, P2, P3, P4One}, "Minotaur.bmp"},
    {138, {P1, P2, P3, P4One}, "Orc.bmp"},
    {134, {P1, P2, P3, P4One}, "HighElf.bmp"},
    {136, {P1, P2, P3, P4One}, "WoodElf.bmp"},
    {135, {P1, P2, P3, P4Two}, "DarkElf.bmp"},
    {243, {P1, P2, P3, P4One}, "Faery.bmp"},
    {244, {P1, P2, {5, 3, {3, -1}}, {8, 3, {4, 5}}}, "Darkdwarf.bmp"},
    {242, {P1, P2, P3, P4One}, "Daemon.bmp"},
};

constexpr int32_t HoverGroup = 131;
constexpr int32_t AttributeHelpGroup = 130;
constexpr int32_t RatingGroup = 141;

// Created on first use and replaced as a whole when the page opens, so a reference to the old
// state must not be kept across OpenRacePage.
std::unique_ptr<RacePageState>& RaceHolder() {
    static std::unique_ptr<RacePageState> state = std::make_unique<RacePageState>();
    return state;
}

const char* Text(int32_t group, int32_t n) {
    return PageText(group, n);
}

void ShowInfo(InterfaceSystem& ui, const std::string& text) {
    ui.SetLabelAlignment(RacePageW, herocontrol::InfoLine, 0, 1);
    ui.SetControlText(RacePageW, herocontrol::InfoLine, 0, text.c_str());
}

// Does no range check: the callers step by one only after testing the end of the list, which keeps
// the race in 0 to 11. The record is changed first because the drawing reads the race from it.
void SetRace(int16_t race) {
    SetNewHeroRace(race);
    DrawRaceChoicePage();
}

void HoverButton(InterfaceSystem& ui, int32_t index, int slot) {
    // Returns early while the pointer stays on the same button, so the sound and the text come
    // once per visit.
    if (!GetRacePageState().buttons.MoveHighlight(index, slot)) return;
    ShowInfo(ui, Text(HoverGroup, index));
}

// Entering the page area (or leaving every control) ends a highlight and shows the idle text.
void EndHover(InterfaceSystem& ui) {
    RacePageState& s = GetRacePageState();
    if (s.buttons.highlighted != -1) s.buttons.ClearHighlight(s.buttons.highlighted);
    s.buttons.ResetHover();
    ShowInfo(ui, s.idleText);
}

void Hover(InterfaceSystem& ui, const InterfaceEvent& e) {
    RacePageState& s = GetRacePageState();
    switch (e.controlId) {
        case herocontrol::Accept:
            HoverButton(ui, AcceptButton, HighlightRightSound);
            break;
        case herocontrol::Previous:
            HoverButton(ui, PreviousButton, HighlightLeftSound);
            break;
        case herocontrol::Next:
            HoverButton(ui, NextButton, HighlightRightSound);
            break;
        case herocontrol::Back:
            HoverButton(ui, BackButton, HighlightLeftSound);
            break;
        case herocontrol::RaceAttributeLabel:
            if (e.instance < 0 || e.instance >= 4) break;
            // A label ends a button's highlight as the page area does, so its strip stops.
            if (s.buttons.highlighted != LabelHighlight)
                s.buttons.ClearHighlight(s.buttons.highlighted);
            s.buttons.ResetHover();
            // Set after ResetHover, which would put it back to -1. Ticks and redraws then find no
            // button to animate.
            s.buttons.highlighted = LabelHighlight;
            ShowInfo(ui, Text(AttributeHelpGroup, e.instance));
            break;
        case herocontrol::PageArea:
        case -1:
            EndHover(ui);
            break;
        default:
            break;
    }
}

}  // namespace

RacePageState& GetRacePageState() {
    return *RaceHolder();
}

// Turns an attribute value into an entry of the rating texts: 3, 4, 5 and 6 give entries 0 to 3, 7
// and above give 4, and 2 and below give 5. The lowest rating is thus the last entry, not the
// first.
int32_t RatingText(int16_t v) {
    if (v <= 2) return 5;
    if (v >= 7) return 4;
    return v - 3;
}

std::string RaceIdleText(bool setupCreation) {
    if (!setupCreation) return {};
    const int16_t race = GetSideRace(GetSideOfPlayerIndex(GetLocalPlayerIndex()));
    // Race names are split over two groups: race 5 is entry 5 of group 15, race 9 is entry 1 of
    // group 104.
    const char* name = race >= 0 && race < 8 ? Text(15, race) : Text(104, race - 8);
    std::string text = FormatText(GetString(675, nullptr, 0), {name});
    // The limit applies to the finished text with the name in it, counted in bytes.
    if (text.size() > IdleTextLimit) text.resize(IdleTextLimit);
    return text;
}

void OpenRacePage(const std::string& idleText) {
    // Replaced before the reference below is taken, so the page starts with no highlight and with
    // its counters at 0.
    RaceHolder() = std::make_unique<RacePageState>();
    RacePageState& s = GetRacePageState();
    s.idleText = idleText.substr(0, IdleTextLimit);
    s.active = 1;
    Display* d = GetDisplay();
    InterfaceSystem* ui = GetInterfaceSystem();
    // The update spans the opening, the pause and the first drawing, so the page appears complete
    // when it ends.
    if (d) d->BeginScreenUpdate();
    if (ui) {
        // Opened at depth -1001 and raised to 1001 at the end of the first drawing.
        ui->OpenWindow(RacePageW, 0, 0, OpenDepth, RacePageHandler);
        ui->SetControlState(RacePageW, herocontrol::PageArea, 0, state::Normal);
        for (int32_t i = 0; i < 4; ++i)
            ui->SetControlState(RacePageW, herocontrol::RaceAttributeLabel, i, state::Normal);
    }
    tess::clock::CurrentClock().SleepMs(200);
    // Comes before the reset, which sets race 0 in the record; the other way round the defaults
    // would wipe the race again.
    InitNewHero();
    ResetRaceChoicePage();
    if (d) d->EndScreenUpdate();
    ShowHeroScreenHelp(HelpScreen, 0);
}

void ResetRaceChoicePage() {
    RacePageState& s = GetRacePageState();
    SetNewHeroRace(0);
    DrawRaceChoicePage();
    // This loop enables all four buttons and so undoes what the drawing had set for race 0. That
    // is why Back is hidden and Previous disabled once more below it.
    for (int32_t i = 0; i < 4; ++i) {
        s.buttons.ClearHighlight(i);
        s.buttons.Enable(i);
    }
    if (GetHeroCreationState().setupCreation) s.buttons.Hide(BackButton);
    if (Display* d = GetDisplay()) d->ShowMouseCursor();
    s.buttons.Disable(PreviousButton);
    if (InterfaceSystem* ui = GetInterfaceSystem()) {
        ui->MarkWindowDirty(RacePageW);
        ui->SetControlState(RacePageW, herocontrol::PageArea, 0, state::Normal);
    }
}

void DrawRaceChoicePage() {
    RacePageState& s = GetRacePageState();
    InterfaceSystem* ui = GetInterfaceSystem();
    const HeroRecord& hero = GetHeroCreationState().newHero;
    // A race outside the tables is drawn as race 0, because the value indexes the look table
    // directly. The record itself is left as it is.
    const int16_t race = hero.race >= 0 && hero.race < RaceCount ? hero.race : 0;
    if (ui) {
        ui->SetLabelAlignment(RacePageW, herocontrol::Title, 0, 1);
        // The titles split at race 8 as well: race 10 is entry 2 of group 245.
        ui->SetControlText(RacePageW, herocontrol::Title, 0,
                           race < 8 ? Text(132, race) : Text(245, race - 8));
        // All lines are blanked first, since a shorter description would otherwise leave lines of
        // the previous race standing.
        for (int32_t line = 0; line < DescriptionLines; ++line) {
            ui->SetLabelAlignment(RacePageW, herocontrol::Description, line, 2);
            ui->SetControlText(RacePageW, herocontrol::Description, line, "");
        }
        const RaceRow& row = GetRaceRow(race);
        for (int32_t a = 0; a < 4; ++a)
            ui->SetControlText(RacePageW, herocontrol::Rating, a,
                               Text(RatingGroup, RatingText(row.attributes[a])));
        // The description fills its lines' width: at the narrow width of the old page layout
        // the lines broke after two or three words into a ragged column.
        int32_t width = DescriptionWidth;
        // The control's width less 4 is used, but never under 128: a control 200 wide gives 196,
        // one 120 wide gives 128. Without a control definition it stays 128.
        if (const ControlInstance* c = ui->FindControl(RacePageW, herocontrol::Description, 0);
            c && c->def)
            width = std::max(width, c->def->width - 4);
        const RaceLook& look = Races[race];
        for (const Paragraph& p : look.paragraphs) {
            // The views point at interface texts. A missing text comes back as an empty string,
            // not null, from which a view could not be built.
            std::array<std::string_view, 8> pieces{};
            for (int k = 0; k < 2; ++k)
                if (p.texts[k] >= 0) pieces[static_cast<size_t>(k)] = Text(look.group, p.texts[k]);
            LaidOutText lines;
            LayoutText(pieces, DescriptionFont, width, p.lineCount, false, lines);
            // Stops at the first empty line, leaving the rest of the paragraph's lines as blanked
            // above.
            for (int32_t k = 0; k < p.lineCount && !lines[static_cast<size_t>(k)].empty(); ++k)
                ui->SetControlText(RacePageW, herocontrol::Description, p.firstLine + k,
                                   lines[static_cast<size_t>(k)].c_str());
        }
    }
    if (Display* d = GetDisplay()) d->SetPictureFile(HeroPagePicture, Races[race].picture);
    if (ui) {
        ui->SetControlState(RacePageW, herocontrol::PageArea, 0, state::Normal);
        ui->MarkWindowDirty(RacePageW);
    }
    PageButtons& b = s.buttons;
    // Race 0 has nothing before it and race 11 nothing after it; between them both ways are open.
    if (race == 0) {
        b.Disable(PreviousButton);
        b.Enable(NextButton);
    } else if (race == RaceCount - 1) {
        b.Disable(NextButton);
        b.Enable(PreviousButton);
    } else {
        b.Enable(PreviousButton);
        b.Enable(NextButton);
    }
    // On reaching an end the button under the pointer may just have been disabled, so its
    // highlight and animation end here.
    if ((b.highlighted == PreviousButton || b.highlighted == NextButton) &&
        !b.IsEnabled(b.highlighted)) {
        b.ClearHighlight(b.highlighted);
        b.ResetHover();
    } else if (b.highlighted >= 0 && b.highlighted < 4) {
        // Enabling puts the cover back over the strip, so the cover of a button still under the
        // pointer is moved away again.
        b.Highlight(b.highlighted);
    }
    if (GetHeroCreationState().setupCreation) b.Hide(BackButton);
    if (ui) ui->SetWindowDepth(RacePageW, ShownDepth);
}

int32_t RacePageHandler(InterfaceEvent* event) {
    RacePageState& s = GetRacePageState();
    InterfaceSystem* ui = GetInterfaceSystem();
    // Codes outside 2 to 21 are dropped before the switch, as is everything once the page has been
    // accepted or left.
    if (!event || !ui || !s.active || event->code < 2 || event->code > 21) return 0;
    const int16_t race = GetHeroCreationState().newHero.race;
    switch (event->code) {
        case ev::Click:
            RaceCommand(event->controlId);
            break;
        case ev::Key:
            if (event->controlId == key::F1) ShowHeroScreenHelp(HelpScreen, 1);
            break;
        case ev::Tick:
            s.buttons.Tick();
            break;
        case ev::Hover:
            Hover(*ui, *event);
            break;
        case ev::WheelForward:
            // The button's state and the race are both tested, because SetRace accepts whatever
            // number it is given.
            if (s.buttons.IsEnabled(PreviousButton) && race > 0)
                SetRace(static_cast<int16_t>(race - 1));
            break;
        case ev::WheelBackward:
            if (s.buttons.IsEnabled(NextButton) && race < RaceCount - 1)
                SetRace(static_cast<int16_t>(race + 1));
            break;
        default:
            break;
    }
    return 0;
}

void RaceCommand(int32_t control) {
    RacePageState& s = GetRacePageState();
    const int16_t race = GetHeroCreationState().newHero.race;
    PlayPageSound(PageClickSound);
    switch (control) {
        case herocontrol::Next:
            if (race < RaceCount - 1) SetRace(static_cast<int16_t>(race + 1));
            break;
        case herocontrol::Previous:
            if (race > 0) SetRace(static_cast<int16_t>(race - 1));
            break;
        case herocontrol::Back:
            // The update begun here is ended inside CancelRaceChoice, and the one for Accept
            // inside AcceptRaceChoice. Neither function begins one itself, so a new caller has to
            // do it first.
            if (Display* d = GetDisplay()) d->BeginScreenUpdate();
            s.active = 0;
            CancelRaceChoice();
            break;
        case herocontrol::Accept:
            if (Display* d = GetDisplay()) d->BeginScreenUpdate();
            // Cleared before the next page opens, so events still on their way to this window are
            // ignored.
            s.active = 0;
            AcceptRaceChoice();
            break;
        default:
            break;
    }
}

void AcceptRaceChoice() {
    CloseRaceChoice();
    // The name page begins its own update: this one ends first, so the display lock is free.
    if (Display* d = GetDisplay()) d->EndScreenUpdate();
    const HeroCreationState& c = GetHeroCreationState();
    // The race, attributes and skills travel in the record; the two flags tell the name page which
    // path the creation is on.
    OpenNameAndPortrait(c.newHero, c.multiplayer, c.setupCreation);
}

void CancelRaceChoice() {
    Display* d = GetDisplay();
    if (d) d->ShowMouseCursor();
    CloseRaceChoice();
    FreeHeroRoster();
    // The update ends only after the window is closed and the roster freed, and before the main
    // menu is opened.
    if (d) d->EndScreenUpdate();
    ReturnToMainMenu();
}

void CloseRaceChoice() {
    if (InterfaceSystem* ui = GetInterfaceSystem()) ui->CloseWindow(RacePageW);
}
