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
#include "heroes/not_yet_built.h"
#include "interface/interface_system.h"
#include "platform/clock/clock.h"

namespace {

using namespace herocontrol;
using namespace classcontrol;
constexpr int32_t W = ClassPageWindow;
constexpr int32_t HelpScreen = 4;
constexpr int32_t DescriptionLines = 9;
constexpr int32_t HoverGroup = 144;
constexpr int32_t SetupWindow = 218;
constexpr int32_t HeroSummaryWindow = 220;
constexpr int32_t HeroSummaryControl = 193;
constexpr int32_t BusyCursor = 5;
constexpr int32_t NormalCursor = 1;
constexpr int32_t CasterRow = 4;
constexpr int16_t CasterBonus = 5;

std::unique_ptr<ClassPageState>& Holder() {
    static std::unique_ptr<ClassPageState> state = std::make_unique<ClassPageState>();
    return state;
}

const char* Text(int32_t group, int32_t n) {
    return PageText(group, n);
}

std::string Signed(int v) {
    return v >= 0 ? FormatText("+%d", {v}) : FormatText("-%d", {-v});
}

void ShowClass(int32_t position) {
    ClassPageState& s = GetClassPageState();
    if (position < 0 || position >= static_cast<int32_t>(s.classes.size())) return;
    s.position = position;
    s.hero.heroClass = s.classes[static_cast<size_t>(position)];
    DrawClassChoicePage();
}

void HoverButton(InterfaceSystem& ui, int32_t index, int sound) {
    if (!GetClassPageState().buttons.MoveHighlight(index, sound)) return;
    ui.SetLabelAlignment(W, InfoLine, 0, 1);
    ui.SetControlText(W, InfoLine, 0, Text(HoverGroup, index));
}

void EndHighlight() {
    GetClassPageState().buttons.EndHighlight();
}

void Hover(InterfaceSystem& ui, const InterfaceEvent& e) {
    ClassPageState& s = GetClassPageState();
    switch (e.controlId) {
        case Accept:
            HoverButton(ui, AcceptButton, HighlightRightSound);
            break;
        case Previous:
            HoverButton(ui, PreviousButton, HighlightLeftSound);
            break;
        case Next:
            HoverButton(ui, NextButton, HighlightRightSound);
            break;
        case Back:
            HoverButton(ui, BackButton, HighlightLeftSound);
            break;
        case Label: {
            // A label ends a button's highlight, as the race page's labels do.
            EndHighlight();
            ui.SetLabelAlignment(W, InfoLine, 0, 1);
            if (e.instance >= 0 && e.instance < 4) {
                ui.SetControlText(W, InfoLine, 0, Text(130, e.instance));
                s.buttons.highlighted = LabelHighlight;
            } else if (e.instance == 5 && s.spellCaster) {
                ui.SetControlText(W, InfoLine, 0, Text(257, 0));
                s.buttons.highlighted = LabelHighlight;
            } else {
                ui.SetControlText(W, InfoLine, 0, "");
            }
            break;
        }
        case PageArea:
            EndHighlight();
            ui.SetControlText(W, InfoLine, 0, "");
            break;
        case -1:
            EndHighlight();
            ui.SetControlText(W, LeftLabel, 0, "");
            break;
        default:
            break;
    }
}

void AcceptClass() {
    ClassPageState& s = GetClassPageState();
    tess::clock::CurrentClock().SleepMs(100);
    ApplyClassChoice();
    Display* d = GetDisplay();
    InterfaceSystem* ui = GetInterfaceSystem();
    if (d) d->SetMouseCursor(BusyCursor);
    if (s.setupCreation) {
        if (d) {
            d->SetMouseCursor(NormalCursor);
            d->BeginScreenUpdate();
        }
        if (ui) {
            if (ui->IsWindowOpen(SetupWindow)) ui->CloseWindow(SetupWindow);
            ui->CloseWindow(W);
        }
        if (d) d->EndScreenUpdate();
        s.active = 0;
        OpenProfessionChoice(s.hero, 1);
        return;
    }
    // The hero is stored as the current hero is (online play hands it to the online store).
    HeroRecordBytes& current = GetCurrentHeroRecord();
    const std::vector<uint8_t> bytes = HeroRecordToBytes(s.hero);
    std::copy(bytes.begin(), bytes.end(), current.begin());
    SaveHeroFile();
    if (d) {
        d->SetMouseCursor(NormalCursor);
        d->BeginScreenUpdate();
    }
    if (ui) ui->CloseWindow(W);
    DisableClassPageButtons();
    s.active = 0;
    LeaveClassChoice();
}

}  // namespace

ClassPageState& GetClassPageState() {
    return *Holder();
}

void OpenClassChoice(const HeroRecord& hero, int setupCreation) {
    Display* d = GetDisplay();
    if (d) {
        d->HideMouseCursor();
        d->BeginScreenUpdate();
    }
    Holder() = std::make_unique<ClassPageState>();
    ClassPageState& s = GetClassPageState();
    s.setupCreation = setupCreation != 0;
    FreeGameSounds();
    LoadInterfaceSounds(0);
    s.hero = hero;
    s.working = hero.attributes;
    if (InterfaceSystem* ui = GetInterfaceSystem()) {
        ui->OpenWindow(W, 0, 0, -1001, ClassPageHandler);
        ui->SetControlState(W, PageArea, 0, state::Normal);
        for (int32_t i = 0; i < 6; ++i) ui->SetControlState(W, Label, i, state::Normal);
    }
    ResetClassChoicePage();
    if (d) d->EndScreenUpdate();
    ShowHeroScreenHelp(HelpScreen, 0);
}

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

void DrawClassChoicePage() {
    ClassPageState& s = GetClassPageState();
    InterfaceSystem* ui = GetInterfaceSystem();
    const int16_t c = s.hero.heroClass;
    const ClassRecord& record = GetClassRecord(c);
    if (Display* d = GetDisplay()) d->SetPictureFile(HeroPagePicture, ClassPicture(c));
    if (ui) {
        for (int32_t line = 0; line < DescriptionLines; ++line)
            ui->SetControlText(W, DescriptionLine, line, "");
        std::array<std::string_view, 8> pieces{};
        pieces[0] = Text(159, 2 * c);
        pieces[1] = Text(159, 2 * c + 1);
        LaidOutText lines;
        LayoutText(pieces, 21, 130, DescriptionLines, true, lines);
        s.spellCaster = c == 2 || c == 3;
        if (s.spellCaster) {
            ui->SetControlText(W, Value, CasterRow, Signed(CasterBonus).c_str());
            ui->SetControlText(W, Value, 9, "5");
            ui->SetControlPictureOffset(W, ExtraRowPicture, 0, 1000, 1000);
        } else {
            ui->SetControlText(W, Value, CasterRow, "");
            ui->SetControlText(W, Value, 9, "");
            ui->SetControlPictureOffset(W, ExtraRowPicture, 0, 368, 0);
        }
        for (int32_t line = 0; line < DescriptionLines; ++line) {
            ui->SetLabelAlignment(W, DescriptionLine, line, 2);
            const std::string& text = lines[static_cast<size_t>(line)];
            if (!text.empty()) ui->SetControlText(W, DescriptionLine, line, text.c_str());
        }
        for (int32_t v = 0; v < 10; ++v) ui->SetLabelAlignment(W, Value, v, 1);
    }
    for (size_t a = 0; a < 4; ++a) {
        const int16_t bonus = record.bonuses[a];
        const int16_t total = static_cast<int16_t>(s.hero.attributes[a].current + bonus);
        s.working[a].current = total;
        if (ui) {
            ui->SetControlText(W, Value, static_cast<int32_t>(a), Signed(bonus).c_str());
            ui->SetControlText(W, Value, 5 + static_cast<int32_t>(a),
                               FormatText("%d", {total}).c_str());
        }
    }
    if (ui) {
        ui->SetLabelAlignment(W, Title, 0, 1);
        ui->SetControlText(W, Title, 0, Text(91, c));
    }
    PageButtons& b = s.buttons;
    const int32_t count = static_cast<int32_t>(s.classes.size());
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
    if ((b.highlighted == PreviousButton || b.highlighted == NextButton) &&
        !b.IsEnabled(b.highlighted)) {
        b.ClearHighlight(b.highlighted);
        b.ResetHover();
    } else if (b.highlighted >= 0 && b.highlighted < 4) {
        b.Highlight(b.highlighted);
    }
    b.Hide(BackButton);
    if (ui) {
        ui->SetWindowDepth(W, 1001);
        ui->MarkWindowDirty(W);
    }
    if (Display* d = GetDisplay()) d->ShowMouseCursor();
}

int32_t ClassPageHandler(InterfaceEvent* event) {
    ClassPageState& s = GetClassPageState();
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!event || !ui || !s.active || event->code < 2 || event->code > 21) return 0;
    switch (event->code) {
        case ev::Click:
            ClassCommand(event->controlId);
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

void ClassCommand(int32_t control) {
    ClassPageState& s = GetClassPageState();
    PlayPageSound(PageClickSound);
    switch (control) {
        case Next:
            ShowClass(s.position + 1);
            break;
        case Previous:
            ShowClass(s.position - 1);
            break;
        case Accept:
            if (s.buttons.IsEnabled(AcceptButton)) AcceptClass();
            break;
        default:
            break;
    }
}

void ApplyClassChoice() {
    ClassPageState& s = GetClassPageState();
    s.hero.level = 2;
    for (size_t a = 0; a < 4; ++a) s.hero.attributes[a].current = s.working[a].current;
    DeriveSkills(s.hero);
}

void LeaveClassChoice() {
    ClassPageState& s = GetClassPageState();
    if (InterfaceSystem* ui = GetInterfaceSystem(); ui && ui->IsWindowOpen(W)) ui->CloseWindow(W);
    const std::vector<uint8_t> bytes = HeroRecordToBytes(s.hero);
    std::copy(bytes.begin(), bytes.end(), GetCurrentHeroRecord().begin());
    if (Display* d = GetDisplay()) d->EndScreenUpdate();
    OpenHeroScreen(0, 0);
}

void DisableClassPageButtons() {
    ClassPageState& s = GetClassPageState();
    for (int32_t i = 0; i < 4; ++i) s.buttons.Disable(i);
}

void CloseClassChoice() {
    if (InterfaceSystem* ui = GetInterfaceSystem()) ui->CloseWindow(W);
}
