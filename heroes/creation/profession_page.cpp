/*
 * Lets the player browse the professions open to a hero and builds the result in a working copy.
 * Opening keeps the incoming hero twice, as the working hero and as an untouched snapshot; each
 * drawing restores the snapshot and applies the shown profession on top. Clicks and wheel steps
 * reach Show through the handler, which picks a profession and redraws. Accepting adds what
 * ApplyProfessionChoice gives, then either hands the hero to the editor or copies it to the
 * current hero, saves it and opens the hero screen.
 */
#include "heroes/creation/profession_page.h"

#include <memory>
#include <string>

#include "audio/sound/sound_sets.h"
#include "frame/settings/command_line.h"
#include "frame/texts/keyed_text.h"
#include "frame/texts/text_format.h"
#include "frame/texts/text_layout.h"
#include "graphics/display/display.h"
#include "heroes/archive/hero_archive.h"
#include "heroes/creation/class_tables.h"
#include "heroes/creation/race_page.h"
#include "heroes/hero_dialogs.h"
#include "heroes/hero_screen/hero_screen.h"
#include "heroes/sheet/hero_editor.h"
#include "heroes/sheet/talent_table.h"
#include "interface/interface_system.h"
#include "platform/clock/clock.h"
#include "records/hero_record.h"
#include "records/options_record.h"

namespace {

constexpr int32_t ProfessionPageW = ProfessionPageWindow;
constexpr int32_t ProfessionHelpScreen = 5;
constexpr int32_t ProfessionHoverGroup = 146;
constexpr int32_t HintLabel = 319;
constexpr int32_t DescriptionLine = 12049;
constexpr int32_t ProfessionValue = 12050;
constexpr int32_t IconStrip = 21415;
constexpr int32_t IconWidth = 46;
constexpr int32_t ProfessionDescriptionLines = 9;
constexpr int32_t ProfessionBusyCursor = 5;
constexpr int32_t ProfessionNormalCursor = 1;
constexpr int32_t TextLimit = 512;

// The state is created on first use, so the getter has an object to return even before the page
// was ever opened. Opening the page replaces the whole object.
std::unique_ptr<ProfessionPageState>& ProfessionHolder() {
    static std::unique_ptr<ProfessionPageState> state = std::make_unique<ProfessionPageState>();
    return state;
}

const char* ProfessionText(int32_t group, int32_t n) {
    return PageText(group, n);
}

// The plus sign is fixed text, so a negative number has to be formatted with a plain %d instead.
std::string Plus(int v) {
    return FormatText("+%d", {v});
}

// All three values are set together, so no older number is left in copy or base when a profession
// replaces or changes a value.
void SetAll(HeroValue& v, int16_t value) {
    v.current = v.copy = v.base = value;
}

// An index outside the list is ignored, which lets the click commands pass shown + 1 or shown - 1
// untested. The profession is written to the working hero first, because the drawing takes it from
// there.
void Show(int32_t index) {
    ProfessionPageState& s = GetProfessionPageState();
    if (index < 0 || index >= static_cast<int32_t>(s.professions.size())) return;
    s.shown = index;
    s.hero.profession = s.professions[static_cast<size_t>(index)];
    DrawProfessionChoicePage();
}

void ShowDescription(InterfaceSystem& ui, int16_t p) {
    // The lines are cleared before the file is loaded, so a failed load leaves them blank instead
    // of showing the previous profession's text.
    for (int32_t line = 0; line < ProfessionDescriptionLines; ++line)
        ui.SetControlText(ProfessionPageW, DescriptionLine, line, "");
    KeyedTextFile file;
    if (!file.Load(GetLanguageFolder() + "Skills.cfg")) return;
    std::string text;
    // The key carries the profession in three digits: profession 7 reads [CLASS_TEXT_007].
    CfgGetText(file, FormatText("[CLASS_TEXT_%03d]", {p}), text, TextLimit);
    std::array<std::string_view, 8> pieces{};
    // The piece is only a view into text, so text must stay alive and unchanged until the layout
    // is done.
    pieces[0] = text;
    LaidOutText lines;
    LayoutText(pieces, 21, 128, ProfessionDescriptionLines, false, lines);
    for (int32_t line = 0; line < ProfessionDescriptionLines; ++line) {
        const std::string& l = lines[static_cast<size_t>(line)];
        if (l.empty()) continue;
        ui.SetLabelAlignment(ProfessionPageW, DescriptionLine, line, 2);
        ui.SetControlText(ProfessionPageW, DescriptionLine, line, l.c_str());
    }
}

// Hints 0 to 7 and those from 8 up come from two text groups, the second counted from 0 again:
// hint 9 is entry 1 of group 248. Any other value gives null, which the hover code takes as
// nothing to show.
const char* SchoolHintText(int16_t hint) {
    if (hint == AllSchoolsHint) return ProfessionText(257, 1);
    if (hint >= 0 && hint < 8) return ProfessionText(12, hint);
    if (hint >= 8 && hint < SchoolCount) return ProfessionText(248, hint - 8);
    return nullptr;
}

void ProfessionHoverButton(InterfaceSystem& ui, int32_t index, int sound) {
    // While the pointer stays on the same button MoveHighlight returns false, so neither the sound
    // nor the text is repeated.
    if (!GetProfessionPageState().buttons.MoveHighlight(index, sound)) return;
    ui.SetLabelAlignment(ProfessionPageW, herocontrol::InfoLine, 0, 1);
    ui.SetControlText(ProfessionPageW, herocontrol::InfoLine, 0,
                      ProfessionText(ProfessionHoverGroup, index));
}

void ProfessionEndHighlight() {
    GetProfessionPageState().buttons.EndHighlight();
}

void ProfessionHover(InterfaceSystem& ui, const InterfaceEvent& e) {
    ProfessionPageState& s = GetProfessionPageState();
    switch (e.controlId) {
        case herocontrol::Accept:
            ProfessionHoverButton(ui, AcceptButton, HighlightRightSound);
            break;
        case herocontrol::Back:
            ProfessionHoverButton(ui, BackButton, HighlightLeftSound);
            break;
        case herocontrol::Next:
            ProfessionHoverButton(ui, NextButton, HighlightRightSound);
            break;
        case herocontrol::Previous:
            ProfessionHoverButton(ui, PreviousButton, HighlightLeftSound);
            break;
        case herocontrol::PageArea:
            ProfessionEndHighlight();
            ui.SetControlText(ProfessionPageW, herocontrol::InfoLine, 0, "");
            break;
        case HintLabel: {
            const char* text = nullptr;
            // Instances 0 to 3 have fixed help texts, while 4 and 5 depend on the profession drawn
            // last, which leaves its two school hints in the state.
            if (e.instance == 4)
                text = SchoolHintText(s.mainSchoolHint);
            else if (e.instance == 5)
                text = SchoolHintText(s.secondSchoolHint);
            else if (e.instance >= 0 && e.instance < 4)
                text = ProfessionText(130, e.instance);
            if (!text) break;
            // A hint ends a button's highlight, as the race page's labels do.
            ProfessionEndHighlight();
            // Set after the highlight has ended, since ending it resets highlighted to -1. The
            // label index lies outside the four buttons, so ticks draw no strip and a redraw
            // highlights nothing.
            s.buttons.highlighted = LabelHighlight;
            ui.SetLabelAlignment(ProfessionPageW, herocontrol::InfoLine, 0, 1);
            ui.SetControlText(ProfessionPageW, herocontrol::InfoLine, 0, text);
            break;
        }
        case -1:
            ProfessionEndHighlight();
            ui.SetControlText(ProfessionPageW, herocontrol::InfoLine, 0, "");
            break;
        default:
            break;
    }
}

void AcceptProfession() {
    ProfessionPageState& s = GetProfessionPageState();
    // Works on the schools the last drawing put into the working hero, so the profession accepted
    // is the one on screen.
    ApplyProfessionChoice(s.hero);
    Display* d = GetDisplay();
    InterfaceSystem* ui = GetInterfaceSystem();
    // A new hero is not stored here: the page closes and the working hero goes straight to the
    // editor.
    if (s.newHeroMode) {
        if (d) d->BeginScreenUpdate();
        if (ui) ui->CloseWindow(ProfessionPageW);
        if (d) d->EndScreenUpdate();
        s.active = 0;
        OpenHeroEditor(s.hero, 1,
                       static_cast<int16_t>(GetProgramOptions().advanced.fixedHeroLevel));
        return;
    }
    tess::clock::CurrentClock().SleepMs(100);
    if (d) d->SetMouseCursor(ProfessionBusyCursor);
    // The current hero record is filled before the save, which is given no hero of its own. The
    // copy does no length check, so that record must be at least as long as the bytes.
    const std::vector<uint8_t> bytes = HeroRecordToBytes(s.hero);
    std::copy(bytes.begin(), bytes.end(), GetCurrentHeroRecord().begin());
    // Stored in the user folder's hero archive like every other change of the hero.
    SaveHeroFile();
    if (d) {
        d->SetMouseCursor(ProfessionNormalCursor);
        // This update stays open past the end of the function's own work; LeaveProfessionChoice
        // ends it, so the page closes without a half-drawn screen in between.
        d->BeginScreenUpdate();
    }
    if (ui) ui->CloseWindow(ProfessionPageW);
    // With active cleared the handler ignores any event that still arrives for this page.
    s.active = 0;
    LeaveProfessionChoice();
}

}  // namespace

ProfessionPageState& GetProfessionPageState() {
    return *ProfessionHolder();
}

void OpenProfessionChoice(const HeroRecord& hero, int mode) {
    Display* d = GetDisplay();
    if (d) d->HideMouseCursor();
    // The fresh state drops the list, highlight and counters of an earlier visit. References taken
    // before this line would dangle, so s is fetched after it.
    ProfessionHolder() = std::make_unique<ProfessionPageState>();
    ProfessionPageState& s = GetProfessionPageState();
    s.newHeroMode = mode != 0;
    FreeGameSounds();
    LoadInterfaceSounds(0);
    s.hero = hero;
    // The snapshot must stay as the hero came in: the drawings restore it and add the modifiers to
    // its attributes.
    s.snapshot = hero;
    if (d) d->BeginScreenUpdate();
    if (InterfaceSystem* ui = GetInterfaceSystem()) {
        // Opened at depth -1001; the first drawing raises it to 1001 once the controls are filled.
        ui->OpenWindow(ProfessionPageW, 0, 0, -1001, ProfessionPageHandler);
        ui->SetControlState(ProfessionPageW, herocontrol::PageArea, 0, state::Normal);
        for (int32_t i = 0; i < 6; ++i)
            ui->SetControlState(ProfessionPageW, HintLabel, i, state::Normal);
    }
    ResetProfessionChoicePage();
    if (d) d->EndScreenUpdate();
    ShowHeroScreenHelp(ProfessionHelpScreen, 0);
}

void ResetProfessionChoicePage() {
    ProfessionPageState& s = GetProfessionPageState();
    if (Display* d = GetDisplay()) d->ShowMouseCursor();
    s.active = 1;
    // All four are enabled as a starting point. The drawing below then sets Previous and Next by
    // the position in the list and hides Back.
    for (int32_t i = 0; i < 4; ++i) s.buttons.Enable(i);
    s.buttons.Disable(PreviousButton);
    s.professions = AllowedProfessions(s.hero.heroClass, s.hero.race, s.hero.raceGroup);
    if (s.professions.empty()) {
        // Only a damaged record allows no profession: there is nothing to accept.
        s.buttons.Disable(AcceptButton);
        s.buttons.Disable(NextButton);
        return;
    }
    s.shown = 0;
    s.hero.profession = s.professions[0];
    DrawProfessionChoicePage();
    if (InterfaceSystem* ui = GetInterfaceSystem()) {
        ui->MarkWindowDirty(ProfessionPageW);
        ui->SetControlState(ProfessionPageW, herocontrol::PageArea, 0, state::Normal);
    }
}

void DrawProfessionChoicePage() {
    ProfessionPageState& s = GetProfessionPageState();
    InterfaceSystem* ui = GetInterfaceSystem();
    // Read before the snapshot is restored, which would put back the profession the hero came
    // with.
    const int16_t p = s.hero.profession;
    const ProfessionRecord& r = GetProfessionRecord(p);
    if (ui) ShowDescription(*ui, p);
    // Each drawing starts from the hero as it came, so browsing never adds up changes.
    s.hero = s.snapshot;
    s.hero.profession = p;
    // Schools are replaced by the profession's own values, unlike the attributes below, which keep
    // the hero's values and add a modifier.
    for (size_t k = 0; k < SchoolCount; ++k) SetAll(s.hero.schools[k], r.schools[k]);
    // The icons lie side by side in one picture, 46 wide: profession 3 shifts it by 138.
    if (ui) ui->SetControlPictureOffset(ProfessionPageW, IconStrip, 0, IconWidth * p, 0);
    if (Display* d = GetDisplay()) d->SetPictureFile(HeroPagePicture, r.picture);
    s.mainSchoolHint = r.mainSchoolHint;
    s.secondSchoolHint = r.secondSchoolHint;
    if (ui) {
        // A profession that covers all schools shows the value of school 0 for them. A negative
        // main hint leaves all four school fields blank, the second school's too.
        const int16_t main = r.mainSchoolHint == AllSchoolsHint ? 0 : r.mainSchoolHint;
        for (int32_t i : {4, 5, 10, 11})
            ui->SetControlText(ProfessionPageW, ProfessionValue, i, "");
        if (main >= 0) {
            ui->SetControlText(ProfessionPageW, ProfessionValue, 5,
                               Plus(r.schools[static_cast<size_t>(main)]).c_str());
            ui->SetControlText(
                ProfessionPageW, ProfessionValue, 11,
                FormatText("%d", {s.hero.schools[static_cast<size_t>(main)].current}).c_str());
        }
        if (main >= 0 && r.secondSchoolHint >= 0) {
            const size_t second = static_cast<size_t>(r.secondSchoolHint);
            ui->SetControlText(ProfessionPageW, ProfessionValue, 4,
                               Plus(r.schools[second]).c_str());
            ui->SetControlText(ProfessionPageW, ProfessionValue, 10,
                               FormatText("%d", {s.hero.schools[second].current}).c_str());
        }
    }
    for (size_t a = 0; a < 4; ++a) {
        const int16_t m = r.modifiers[a];
        // Counted from the snapshot, not from the working hero: with 30 and a modifier of -5 the
        // page shows -5 and 25, and still 25 after browsing away and back.
        const int16_t total = static_cast<int16_t>(s.snapshot.attributes[a].current + m);
        if (ui) {
            ui->SetControlText(ProfessionPageW, ProfessionValue, static_cast<int32_t>(a),
                               (m >= 0 ? Plus(m) : FormatText("%d", {m})).c_str());
            // Instances 0 to 3 hold the modifiers and 6 to 9 the totals, so attribute 2 fills 2
            // and 8.
            ui->SetControlText(ProfessionPageW, ProfessionValue, 6 + static_cast<int32_t>(a),
                               FormatText("%d", {total}).c_str());
        }
        SetAll(s.hero.attributes[a], total);
    }
    // Called after the loop so that it sees the new totals of all four attributes.
    DeriveSkills(s.hero);
    if (ui) {
        ui->SetLabelAlignment(ProfessionPageW, herocontrol::Title, 0, 1);
        // Names lie in three text groups, each counted from 0: profession 5 is entry 5 of group 8,
        // 10 is entry 2 of group 9 and 18 is entry 2 of group 246.
        const char* name = p < 8    ? ProfessionText(8, p)
                           : p < 16 ? ProfessionText(9, p - 8)
                                    : ProfessionText(246, p - 16);
        ui->SetControlText(ProfessionPageW, herocontrol::Title, 0, name);
    }
    PageButtons& b = s.buttons;
    const int32_t count = static_cast<int32_t>(s.professions.size());
    // A single profession is both first and last, so this case is tested before the two ends.
    if (count <= 1) {
        b.Disable(PreviousButton);
        b.Disable(NextButton);
    } else if (s.shown == count - 1) {
        b.Disable(NextButton);
        b.Enable(PreviousButton);
    } else if (s.shown == 0) {
        b.Disable(PreviousButton);
        b.Enable(NextButton);
    } else {
        b.Enable(PreviousButton);
        b.Enable(NextButton);
    }
    // Stepping to an end of the list disables the very button under the pointer; its highlight is
    // dropped so that its strip stops running.
    if ((b.highlighted == PreviousButton || b.highlighted == NextButton) &&
        !b.IsEnabled(b.highlighted)) {
        b.ClearHighlight(b.highlighted);
        b.ResetHover();
    } else if (b.highlighted >= 0 && b.highlighted < 4) {
        // Enable has just put the cover back over the strip, so a button still under the pointer
        // needs its cover moved away again.
        b.Highlight(b.highlighted);
    }
    if (ui) {
        ui->SetWindowDepth(ProfessionPageW, 1001);
        ui->MarkWindowDirty(ProfessionPageW);
    }
    // Clicks on this page have no Back command, so the button is taken out of view on each
    // drawing.
    b.Hide(BackButton);
    if (Display* d = GetDisplay()) d->ShowMouseCursor();
}

void ApplyProfessionChoice(HeroRecord& hero) {
    hero.level = 3;
    for (size_t k = 0; k < SchoolCount; ++k)
        if (hero.schools[k].current > 0) hero.knownSpells[k * 10] = 1;
    const std::vector<int16_t> slots = MatchingSpecialities(hero.race, hero.profession);
    // The shorter of the two lengths decides: surplus matches are dropped, and slots without a
    // match keep what the hero had.
    for (size_t i = 0; i < slots.size() && i < hero.specialities.size(); ++i)
        hero.specialities[i] = slots[i];
}

int32_t ProfessionPageHandler(InterfaceEvent* event) {
    ProfessionPageState& s = GetProfessionPageState();
    InterfaceSystem* ui = GetInterfaceSystem();
    // The active flag is set only between opening and accepting, so late events for a closed page
    // do nothing.
    if (!event || !ui || !s.active) return 0;
    switch (event->code) {
        case ev::Click:
            ProfessionCommand(event->controlId);
            break;
        case ev::Key:
            if (event->controlId == key::F1) ShowHeroScreenHelp(ProfessionHelpScreen, 1);
            break;
        case ev::Tick:
            s.buttons.Tick();
            break;
        case ev::Hover:
            ProfessionHover(*ui, *event);
            break;
        case ev::WheelForward:
            if (s.buttons.IsEnabled(PreviousButton)) Show(s.shown - 1);
            break;
        case ev::WheelBackward:
            if (s.buttons.IsEnabled(NextButton)) Show(s.shown + 1);
            break;
        default:
            break;
    }
    return 0;
}

void ProfessionCommand(int32_t control) {
    ProfessionPageState& s = GetProfessionPageState();
    switch (control) {
        case herocontrol::Next:
            PlayPageSound(PageClickSound);
            Show(s.shown + 1);
            break;
        case herocontrol::Previous:
            PlayPageSound(PageClickSound);
            Show(s.shown - 1);
            break;
        case herocontrol::Accept:
            // Tested here because an empty profession list disables Accept, and AcceptProfession
            // itself does not look at the list.
            if (!s.buttons.IsEnabled(AcceptButton)) break;
            PlayPageSound(PageClickSound);
            AcceptProfession();
            break;
        default:
            break;
    }
}

// Expects a screen update already begun, which it ends. The window is closed only if it is still
// open, since AcceptProfession closes it first.
void LeaveProfessionChoice() {
    ProfessionPageState& s = GetProfessionPageState();
    if (Display* d = GetDisplay()) d->ShowMouseCursor();
    if (InterfaceSystem* ui = GetInterfaceSystem(); ui && ui->IsWindowOpen(ProfessionPageW))
        ui->CloseWindow(ProfessionPageW);
    if (Display* d = GetDisplay()) d->EndScreenUpdate();
    const std::vector<uint8_t> bytes = HeroRecordToBytes(s.hero);
    // The current hero must hold the accepted record before the hero screen opens, as that call is
    // passed no hero.
    std::copy(bytes.begin(), bytes.end(), GetCurrentHeroRecord().begin());
    OpenHeroScreen(0, 0);
}
