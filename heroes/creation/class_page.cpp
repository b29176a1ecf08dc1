/*
 * Runs the page of hero creation on which the player picks a class. OpenClassChoice replaces the
 * one shared page state, copies the hero into it and opens the window, whose events then reach
 * ClassPageHandler. Browsing goes through ShowClass to DrawClassChoicePage, which adds the class's
 * bonuses into a working copy and leaves the hero's own attributes alone. Accepting writes that
 * copy into the hero and derives the skills. In the set-up the profession page follows; otherwise
 * the hero is stored and saved, and the hero screen opens. The active flag makes the handler
 * ignore events outside the page's life.
 */
#include "heroes/creation/class_page.h"

#include <memory>
#include <string>

#include "audio/sound/sound_sets.h"
#include "frame/texts/text_format.h"
#include "frame/texts/text_layout.h"
#include "graphics/display/display.h"
#include "heroes/archive/hero_archive.h"
#include "heroes/creation/class_tables.h"
#include "heroes/creation/profession_page.h"
#include "heroes/creation/race_page.h"
#include "heroes/hero_dialogs.h"
#include "heroes/hero_screen/hero_screen.h"
#include "interface/interface_system.h"
#include "platform/clock/clock.h"
#include "records/hero_record.h"

namespace {

constexpr int32_t ClassPageW = ClassPageWindow;
constexpr int32_t ClassHelpScreen = 4;
constexpr int32_t ClassDescriptionLines = 9;
constexpr int32_t ClassHoverGroup = 144;
constexpr int32_t SetupWindow = 218;
constexpr int32_t HeroSummaryWindow = 220;
constexpr int32_t HeroSummaryControl = 193;
constexpr int32_t ClassBusyCursor = 5;
constexpr int32_t ClassNormalCursor = 1;
// Rows 0 to 4 of the value controls show bonuses and rows 5 to 9 the totals, so the caster's total
// stands in row 9.
constexpr int32_t CasterRow = 4;
constexpr int16_t CasterBonus = 5;

// Made on first use. It returns the pointer itself, not the state, so that OpenClassChoice can put
// a new state in its place.
std::unique_ptr<ClassPageState>& ClassHolder() {
    static std::unique_ptr<ClassPageState> state = std::make_unique<ClassPageState>();
    return state;
}

const char* ClassText(int32_t group, int32_t n) {
    return PageText(group, n);
}

// The sign is part of the format and the number goes in without it: 3 gives "+3", -3 gives "-3"
// and 0 gives "+0".
std::string Signed(int v) {
    return v >= 0 ? FormatText("+%d", {v}) : FormatText("-%d", {-v});
}

// A position outside the list is ignored. ClassCommand relies on this, since it calls with
// position + 1 or - 1 without asking whether the button is enabled.
void ShowClass(int32_t position) {
    ClassPageState& s = GetClassPageState();
    if (position < 0 || position >= static_cast<int32_t>(s.classes.size())) return;
    s.position = position;
    s.hero.heroClass = s.classes[static_cast<size_t>(position)];
    DrawClassChoicePage();
}

void ClassHoverButton(InterfaceSystem& ui, int32_t index, int sound) {
    // When the highlight does not move, the info line keeps its text.
    if (!GetClassPageState().buttons.MoveHighlight(index, sound)) return;
    ui.SetLabelAlignment(ClassPageW, herocontrol::InfoLine, 0, 1);
    ui.SetControlText(ClassPageW, herocontrol::InfoLine, 0, ClassText(ClassHoverGroup, index));
}

void EndHighlight() {
    GetClassPageState().buttons.EndHighlight();
}

void ClassHover(InterfaceSystem& ui, const InterfaceEvent& e) {
    ClassPageState& s = GetClassPageState();
    switch (e.controlId) {
        case herocontrol::Accept:
            ClassHoverButton(ui, AcceptButton, HighlightRightSound);
            break;
        case herocontrol::Previous:
            ClassHoverButton(ui, PreviousButton, HighlightLeftSound);
            break;
        case herocontrol::Next:
            ClassHoverButton(ui, NextButton, HighlightRightSound);
            break;
        case herocontrol::Back:
            ClassHoverButton(ui, BackButton, HighlightLeftSound);
            break;
        case classcontrol::Label: {
            // A label ends a button's highlight, as the race page's labels do.
            EndHighlight();
            ui.SetLabelAlignment(ClassPageW, herocontrol::InfoLine, 0, 1);
            // Labels 0 to 3 have a text of their own. Label 5 has one only while the shown class
            // casts spells, as last set by DrawClassChoicePage; label 4 clears the line.
            if (e.instance >= 0 && e.instance < 4) {
                ui.SetControlText(ClassPageW, herocontrol::InfoLine, 0, ClassText(130, e.instance));
                s.buttons.highlighted = LabelHighlight;
            } else if (e.instance == 5 && s.spellCaster) {
                ui.SetControlText(ClassPageW, herocontrol::InfoLine, 0, ClassText(257, 0));
                s.buttons.highlighted = LabelHighlight;
            } else {
                ui.SetControlText(ClassPageW, herocontrol::InfoLine, 0, "");
            }
            break;
        }
        case herocontrol::PageArea:
            EndHighlight();
            ui.SetControlText(ClassPageW, herocontrol::InfoLine, 0, "");
            break;
        case -1:
            EndHighlight();
            ui.SetControlText(ClassPageW, herocontrol::LeftLabel, 0, "");
            break;
        default:
            break;
    }
}

// Finishes the page in one of two ways. The choice is applied before they part, so both carry on
// with the final attributes and skills.
void AcceptClass() {
    ClassPageState& s = GetClassPageState();
    tess::clock::CurrentClock().SleepMs(100);
    ApplyClassChoice();
    Display* d = GetDisplay();
    InterfaceSystem* ui = GetInterfaceSystem();
    if (d) d->SetMouseCursor(ClassBusyCursor);
    if (s.setupCreation) {
        if (d) {
            d->SetMouseCursor(ClassNormalCursor);
            d->BeginScreenUpdate();
        }
        if (ui) {
            if (ui->IsWindowOpen(SetupWindow)) ui->CloseWindow(SetupWindow);
            ui->CloseWindow(ClassPageW);
        }
        if (d) d->EndScreenUpdate();
        // Cleared before the next page opens, so that late events for this one are dropped.
        // Nothing is stored on this path; the hero travels on as an argument.
        s.active = 0;
        OpenProfessionChoice(s.hero, 1);
        return;
    }
    // The hero is stored as the current hero is (online play hands it to the online store).
    HeroRecordBytes& current = GetCurrentHeroRecord();
    // The encoded record must be no longer than the current hero's buffer, as the copy runs to the
    // end of the source.
    const std::vector<uint8_t> bytes = HeroRecordToBytes(s.hero);
    std::copy(bytes.begin(), bytes.end(), current.begin());
    SaveHeroFile();
    if (d) {
        d->SetMouseCursor(ClassNormalCursor);
        // This screen update is ended in LeaveClassChoice, not here.
        d->BeginScreenUpdate();
    }
    if (ui) ui->CloseWindow(ClassPageW);
    DisableClassPageButtons();
    s.active = 0;
    // The window is already closed by now, which LeaveClassChoice checks for; it then writes the
    // same record once more and opens the hero screen.
    LeaveClassChoice();
}

}  // namespace

// The reference holds until the next OpenClassChoice, which frees the state behind it.
ClassPageState& GetClassPageState() {
    return *ClassHolder();
}

void OpenClassChoice(const HeroRecord& hero, int setupCreation) {
    Display* d = GetDisplay();
    if (d) {
        d->HideMouseCursor();
        d->BeginScreenUpdate();
    }
    // Frees the old state, so references to it end here. The hero passed in is read afterwards and
    // must therefore not be part of that old state.
    ClassHolder() = std::make_unique<ClassPageState>();
    ClassPageState& s = GetClassPageState();
    s.setupCreation = setupCreation != 0;
    FreeGameSounds();
    LoadInterfaceSounds(0);
    s.hero = hero;
    s.working = hero.attributes;
    if (InterfaceSystem* ui = GetInterfaceSystem()) {
        ui->OpenWindow(ClassPageW, 0, 0, -1001, ClassPageHandler);
        ui->SetControlState(ClassPageW, herocontrol::PageArea, 0, state::Normal);
        for (int32_t i = 0; i < 6; ++i)
            ui->SetControlState(ClassPageW, classcontrol::Label, i, state::Normal);
    }
    // Needs the open window and the copied hero, since it fills the page's controls from them.
    ResetClassChoicePage();
    if (d) d->EndScreenUpdate();
    ShowHeroScreenHelp(ClassHelpScreen, 0);
}

// Puts the page at the first class the hero's race allows and turns the handler on through the
// active flag. The hero must already be in the state.
void ResetClassChoicePage() {
    ClassPageState& s = GetClassPageState();
    s.working = s.hero.attributes;
    s.active = 1;
    for (int32_t i = 0; i < 4; ++i) {
        s.buttons.ClearHighlight(i);
        s.buttons.Enable(i);
    }
    s.buttons.ResetHover();
    if (s.setupCreation) {
        s.buttons.Disable(BackButton);
        s.buttons.Highlight(BackButton);
    }
    // The page starts at position 0, with nothing before it. DrawClassChoicePage sets both arrows
    // again from the position.
    s.buttons.Disable(PreviousButton);
    s.classes = AllowedClasses(s.hero.race, s.hero.raceGroup);
    s.position = 0;
    if (!s.classes.empty()) {
        s.hero.heroClass = s.classes[0];
        DrawClassChoicePage();
    } else {
        // Only a damaged record has no class: nothing can be accepted.
        s.buttons.Disable(AcceptButton);
        s.buttons.Disable(NextButton);
    }
    // The hero summary of the set-up is not open during a creation: nothing to refresh then.
    if (InterfaceSystem* ui = GetInterfaceSystem(); ui && ui->IsWindowOpen(HeroSummaryWindow)) {
        ui->MarkWindowDirty(HeroSummaryWindow);
        ui->SetControlState(HeroSummaryWindow, HeroSummaryControl, 0, state::Normal);
    }
}

// Redraws everything that depends on the class and also computes the working attributes, so it
// must have run before ApplyClassChoice. The hero's class has to be set first.
void DrawClassChoicePage() {
    ClassPageState& s = GetClassPageState();
    InterfaceSystem* ui = GetInterfaceSystem();
    const int16_t c = s.hero.heroClass;
    const ClassRecord& record = GetClassRecord(c);
    if (Display* d = GetDisplay()) d->SetPictureFile(HeroPagePicture, ClassPicture(c));
    if (ui) {
        // All lines are emptied first because the loop below writes only those with text; a short
        // description would otherwise keep the end of a longer one.
        for (int32_t line = 0; line < ClassDescriptionLines; ++line)
            ui->SetControlText(ClassPageW, classcontrol::DescriptionLine, line, "");
        std::array<std::string_view, 8> pieces{};
        // Two texts belong to each class, so class 3 uses numbers 6 and 7.
        pieces[0] = ClassText(159, 2 * c);
        pieces[1] = ClassText(159, 2 * c + 1);
        LaidOutText lines;
        LayoutText(pieces, 21, 130, ClassDescriptionLines, true, lines);
        // Classes 2 and 3 have the extra row. Both branches set its two values and the picture,
        // since the player may come from a class of the other kind.
        s.spellCaster = c == 2 || c == 3;
        if (s.spellCaster) {
            ui->SetControlText(ClassPageW, classcontrol::Value, CasterRow,
                               Signed(CasterBonus).c_str());
            ui->SetControlText(ClassPageW, classcontrol::Value, 9, "5");
            ui->SetControlPictureOffset(ClassPageW, classcontrol::ExtraRowPicture, 0, 1000, 1000);
        } else {
            ui->SetControlText(ClassPageW, classcontrol::Value, CasterRow, "");
            ui->SetControlText(ClassPageW, classcontrol::Value, 9, "");
            ui->SetControlPictureOffset(ClassPageW, classcontrol::ExtraRowPicture, 0, 368, 0);
        }
        for (int32_t line = 0; line < ClassDescriptionLines; ++line) {
            ui->SetLabelAlignment(ClassPageW, classcontrol::DescriptionLine, line, 2);
            const std::string& text = lines[static_cast<size_t>(line)];
            if (!text.empty())
                ui->SetControlText(ClassPageW, classcontrol::DescriptionLine, line, text.c_str());
        }
        for (int32_t v = 0; v < 10; ++v)
            ui->SetLabelAlignment(ClassPageW, classcontrol::Value, v, 1);
    }
    for (size_t a = 0; a < 4; ++a) {
        const int16_t bonus = record.bonuses[a];
        // Starts from the hero's own value each time, so bonuses do not pile up while browsing.
        // With 5 and a bonus of 2 the page shows +2 and 7, and the next class starts from 5 again.
        const int16_t total = static_cast<int16_t>(s.hero.attributes[a].current + bonus);
        s.working[a].current = total;
        if (ui) {
            ui->SetControlText(ClassPageW, classcontrol::Value, static_cast<int32_t>(a),
                               Signed(bonus).c_str());
            ui->SetControlText(ClassPageW, classcontrol::Value, 5 + static_cast<int32_t>(a),
                               FormatText("%d", {total}).c_str());
        }
    }
    if (ui) {
        ui->SetLabelAlignment(ClassPageW, herocontrol::Title, 0, 1);
        ui->SetControlText(ClassPageW, herocontrol::Title, 0, ClassText(91, c));
    }
    PageButtons& b = s.buttons;
    const int32_t count = static_cast<int32_t>(s.classes.size());
    // With a single class there is nowhere to go, so both arrows are off. This test comes first
    // because position 0 is then both the first and the last.
    if (count <= 1) {
        b.Disable(PreviousButton);
        b.Disable(NextButton);
    } else if (s.position == count - 1) {
        b.Disable(NextButton);
        b.Enable(PreviousButton);
    } else if (s.position == 0) {
        b.Disable(PreviousButton);
        b.Enable(NextButton);
    } else {
        b.Enable(PreviousButton);
        b.Enable(NextButton);
    }
    // An arrow under the mouse can become disabled by the very step it caused; its highlight is
    // then removed, while a button still enabled is highlighted again.
    if ((b.highlighted == PreviousButton || b.highlighted == NextButton) &&
        !b.IsEnabled(b.highlighted)) {
        b.ClearHighlight(b.highlighted);
        b.ResetHover();
    } else if (b.highlighted >= 0 && b.highlighted < 4) {
        b.Highlight(b.highlighted);
    }
    b.Hide(BackButton);
    if (ui) {
        ui->SetWindowDepth(ClassPageW, 1001);
        ui->MarkWindowDirty(ClassPageW);
    }
    // Balances the HideMouseCursor of OpenClassChoice.
    if (Display* d = GetDisplay()) d->ShowMouseCursor();
}

// Always returns 0. Besides inactive pages it drops event codes outside 2 to 21.
int32_t ClassPageHandler(InterfaceEvent* event) {
    ClassPageState& s = GetClassPageState();
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!event || !ui || !s.active || event->code < 2 || event->code > 21) return 0;
    switch (event->code) {
        case ev::Click:
            ClassCommand(event->controlId);
            break;
        case ev::Key:
            if (event->controlId == key::F1) ShowHeroScreenHelp(ClassHelpScreen, 1);
            break;
        case ev::Tick:
            s.buttons.Tick();
            break;
        case ev::Hover:
            ClassHover(*ui, *event);
            break;
        case ev::WheelForward:
            // The wheel obeys the arrows' state, so it stops at both ends of the list.
            if (s.buttons.IsEnabled(PreviousButton)) ShowClass(s.position - 1);
            break;
        case ev::WheelBackward:
            if (s.buttons.IsEnabled(NextButton)) ShowClass(s.position + 1);
            break;
        default:
            break;
    }
    return 0;
}

// The click sound plays for any control, also for those without a command here.
void ClassCommand(int32_t control) {
    ClassPageState& s = GetClassPageState();
    PlayPageSound(PageClickSound);
    switch (control) {
        case herocontrol::Next:
            ShowClass(s.position + 1);
            break;
        case herocontrol::Previous:
            ShowClass(s.position - 1);
            break;
        case herocontrol::Accept:
            // AcceptClass makes no check of its own, so this test is what keeps a hero without an
            // allowed class from being accepted.
            if (s.buttons.IsEnabled(AcceptButton)) AcceptClass();
            break;
        default:
            break;
    }
}

// Meant to run once per choice: afterwards the hero's attributes contain the bonus, and another
// draw would add it again.
void ApplyClassChoice() {
    ClassPageState& s = GetClassPageState();
    s.hero.level = 2;
    for (size_t a = 0; a < 4; ++a) s.hero.attributes[a].current = s.working[a].current;
    // Comes after the attributes are written, so that the skills are derived from the raised
    // values.
    DeriveSkills(s.hero);
}

void LeaveClassChoice() {
    ClassPageState& s = GetClassPageState();
    // AcceptClass has closed the window before it calls this, hence the check.
    if (InterfaceSystem* ui = GetInterfaceSystem(); ui && ui->IsWindowOpen(ClassPageW))
        ui->CloseWindow(ClassPageW);
    const std::vector<uint8_t> bytes = HeroRecordToBytes(s.hero);
    std::copy(bytes.begin(), bytes.end(), GetCurrentHeroRecord().begin());
    // Ends the update that AcceptClass began, before the next screen opens.
    if (Display* d = GetDisplay()) d->EndScreenUpdate();
    OpenHeroScreen(0, 0);
}

void DisableClassPageButtons() {
    ClassPageState& s = GetClassPageState();
    for (int32_t i = 0; i < 4; ++i) s.buttons.Disable(i);
}

// Closes the window alone; the state and its active flag stay as they are.
void CloseClassChoice() {
    if (InterfaceSystem* ui = GetInterfaceSystem()) ui->CloseWindow(ClassPageW);
}
