/*
 * Opens, drives and closes the hero sheet around one shared editor state. OpenHeroEditor copies
 * the hero in, and InitHeroEditorState derives points, prices and working values from the record.
 * StoreHeroEditorState writes the working values back and ApplyHeroEditorGains then adds what the
 * changes bring; this order matters, since storing overwrites the current skill values.
 * CommitHeroEditorStep makes that round trip in the middle of a new hero's session, Accept at its
 * end. Clicks arrive in HeroSheetHandler and go on to SaveEditedHero, which swaps pages under the
 * display lock.
 */
#include "heroes/sheet/hero_editor.h"

#include <algorithm>
#include <memory>

#include "audio/sound/sound_sets.h"
#include "frame/settings/command_line.h"
#include "frame/texts/keyed_text.h"
#include "frame/texts/text_format.h"
#include "frame/texts/text_layout.h"
#include "graphics/display/display.h"
#include "heroes/archive/hero_archive.h"
#include "heroes/creation/new_hero.h"
#include "heroes/front_end_links.h"
#include "heroes/hero_battle_screen.h"
#include "heroes/hero_dialogs.h"
#include "heroes/hero_screen/hero_screen.h"
#include "heroes/sheet/talent_table.h"
#include "interface/interface_system.h"
#include "records/game_mode.h"
#include "records/hero_record.h"
#include "world/heroes/online_hero_store_link.h"
#include "world/records/level_tables.h"
#include "world/units/experience.h"

namespace {

constexpr int32_t SheetW = HeroSheetWindow;
constexpr int32_t EditorHelpScreen = 6;
constexpr int32_t HelpGroup = 157;
constexpr int32_t HelpWindow = 224;
constexpr int32_t HelpLabel = 12034;
constexpr int32_t EditorBusyCursor = 5;
constexpr int32_t EditorNormalCursor = 1;
constexpr int32_t F1Key = 266;
constexpr int32_t EditorTextLimit = 512;
constexpr int32_t BodyLines = 8;
// Page numbers double as indexes into SheetButtons, so the page constant also names the tab's
// button.
constexpr int32_t SpellBookIndex = sheetpage::SpellBook;

// Built on first use, so GetHeroEditorState can dereference it even before a sheet was opened.
std::unique_ptr<HeroEditorState>& EditorHolder() {
    static std::unique_ptr<HeroEditorState> state = std::make_unique<HeroEditorState>();
    return state;
}

SheetGameStart& GameStart() {
    static SheetGameStart start = StartGameThroughSetup;
    return start;
}

// The skills an attribute point feeds when the gains are applied: one twice, three once.
struct StatFeed {
    // Both fields hold indexes into the hero's skills; the row in StatFeeds is the attribute.
    int32_t twice;
    std::array<int32_t, 3> once;
};
// Raising attribute 1 by 3 adds 6 to skill 2 and 3 to each of skills 1, 3 and 6.
constexpr std::array<StatFeed, 4> StatFeeds = {{
    {0, {1, 7, 8}},
    {2, {1, 3, 6}},
    {4, {3, 8, 9}},
    {5, {6, 7, 9}},
}};

// Moves current and base together, so the skill's price, which grows with current - base, is not
// raised by a gain the player did not buy directly.
void Add(HeroValue& v, int32_t d) {
    v.current = static_cast<int16_t>(v.current + d);
    v.base = static_cast<int16_t>(v.base + d);
}

// Gives 0 for Accept, the page number for a tab and -1 for any other control.
int32_t ButtonOfControl(int32_t control) {
    for (size_t i = 0; i < SheetButtons.size(); ++i)
        if (SheetButtons[i].control == control) return static_cast<int32_t>(i);
    return -1;
}

void Hover(InterfaceSystem& ui, int32_t control) {
    HeroEditorState& s = GetHeroEditorState();
    // Control -1 means that the pointer is over no control.
    if (control == -1) {
        s.buttons.EndHighlight();
        return;
    }
    const int32_t index = ButtonOfControl(control);
    if (index < 0) return;
    if (index == SpellBookIndex && !s.spellBookAvailable) return;
    const int sound = control == sheetcontrol::SkillsTab || control == sheetcontrol::StatsTab
                          ? HighlightLeftSound
                          : HighlightRightSound;
    // The help label is rewritten only when the highlight reports a move.
    if (!s.buttons.MoveHighlight(index, sound)) return;
    ui.SetLabelAlignment(HelpWindow, HelpLabel, 0, 1);
    ui.SetControlText(HelpWindow, HelpLabel, 0, PageText(HelpGroup, index));
}

// Needs spellBookAvailable to be settled, so it runs after InitHeroEditorState. All five buttons
// are enabled first and the spell book tab is then taken out again.
void ResetTabs() {
    HeroEditorState& s = GetHeroEditorState();
    for (int32_t i = 0; i < 5; ++i) s.buttons.Enable(i);
    s.buttons.ResetHover();
    if (!s.spellBookAvailable) s.buttons.Disable(SpellBookIndex);
}

void OpenPage(int32_t page) {
    switch (page) {
        case sheetpage::Stats:
            OpenStatsPage();
            break;
        case sheetpage::Skills:
            OpenSkillsPage();
            break;
        case sheetpage::Specialities:
            OpenSpecialitiesPage();
            break;
        case sheetpage::SpellBook:
            OpenSpellBookPage();
            break;
        default:
            break;
    }
}

void RedrawPage() {
    switch (GetHeroEditorState().page) {
        case sheetpage::Stats:
            DrawStatsPage();
            break;
        case sheetpage::Skills:
            DrawSkillsPage();
            break;
        case sheetpage::Specialities:
            DrawSpecialityList();
            break;
        case sheetpage::SpellBook:
            DrawSpellBookPage();
            break;
        default:
            break;
    }
}

void ClickSound() {
    HeroEditorState& s = GetHeroEditorState();
    // The flag is used up by one click, so the next one sounds again.
    if (s.silentClick) {
        s.silentClick = 0;
        return;
    }
    PlayPageSound(PageClickSound);
}

void EditorAcceptHero() {
    HeroEditorState& s = GetHeroEditorState();
    ClickSound();
    // Store comes first: it sets the current skill values, and the gains are then added on top of
    // them.
    StoreHeroEditorState();
    ApplyHeroEditorGains();
    const std::vector<uint8_t> bytes = HeroRecordToBytes(s.hero);
    // The current hero record has to hold the result before any of the branches below stores the
    // hero or starts the game.
    std::copy(bytes.begin(), bytes.end(), GetCurrentHeroRecord().begin());
    Display* d = GetDisplay();
    // Online play is tested first, so a new hero made online is stored there and returns to the
    // hero screen instead of starting a game.
    if (IsOnlinePlay()) {
        StoreHeroOnline();
    } else if (s.newHeroMode) {
        // The sheet is closed before the game start runs, and the hero screen is not opened on
        // this path.
        CloseHeroSheet();
        GameStart()();
        return;
    } else {
        if (d) d->SetMouseCursor(EditorBusyCursor);
        SaveHeroFile();
    }
    if (d) d->SetMouseCursor(EditorNormalCursor);
    CloseHeroSheet();
    OpenHeroScreen(0, 0);
}

}  // namespace

HeroEditorState& GetHeroEditorState() {
    return *EditorHolder();
}

// Without a display nothing is locked. The destructor asks for the display again, so it must not
// appear or go away while a lock object lives.
SheetScreenLock::SheetScreenLock() {
    if (Display* d = GetDisplay()) d->AcquireDisplayLock();
}
SheetScreenLock::~SheetScreenLock() {
    if (Display* d = GetDisplay()) d->ReleaseDisplayLock();
}

// A null start restores the default one.
void SetSheetGameStart(SheetGameStart start) {
    GameStart() = start ? start : StartGameThroughSetup;
}

// For level 5 the bonuses of levels 0 to 4 are summed and 5 * 3 / 2 adds 7.
int16_t StartingBudget(int16_t startLevel) {
    int32_t sum = 0;
    for (int16_t i = 0; i < startLevel; ++i) sum += GetLevelBonus(i);
    sum += startLevel * 3 / 2;  // integer division truncates toward zero
    return static_cast<int16_t>(sum);
}

// Row 3 shows skill 4 and row 6 shows skill 3. A row outside 0 to 9 gives 0, which is also the
// skill of row 0, so callers cannot tell the two apart.
int32_t SkillOfRow(int32_t row) {
    constexpr std::array<int32_t, 10> order = {0, 1, 2, 4, 5, 6, 3, 8, 7, 9};
    return row >= 0 && row < 10 ? order[static_cast<size_t>(row)] : 0;
}

void OpenHeroEditor(const HeroRecord& hero, uint8_t newHeroMode, int16_t startLevel) {
    // A fresh state drops all leftovers of the last sheet. The old one is destroyed here, before
    // hero is copied, so hero must not refer into it.
    EditorHolder() = std::make_unique<HeroEditorState>();
    HeroEditorState& s = GetHeroEditorState();
    s.newHeroMode = newHeroMode != 0;
    s.startBudget = StartingBudget(startLevel);
    if (s.newHeroMode) s.startLevel = startLevel;
    FreeGameSounds();
    LoadInterfaceSounds(0);
    Display* d = GetDisplay();
    if (d) d->HideMouseCursor();
    const HeroBattleScreen& screen = GetHeroBattleScreen();
    // Must be known before InitHeroEditorState, which grants points for these levels.
    s.levelsGained =
        std::max(0, screen.heroLevelsGained != nullptr ? screen.heroLevelsGained() : 0);
    s.hero = hero;
    // The record's level is raised at once but held at HeroMaxLevel.
    s.hero.level =
        static_cast<int16_t>(std::min<int32_t>(hero.level + s.levelsGained, HeroMaxLevel));
    s.snapshot = s.hero;
    InitHeroEditorState();
    InterfaceSystem* ui = GetInterfaceSystem();
    {
        SheetScreenLock lock;
        if (ui) {
            ui->OpenWindow(SheetW, 0, 0, 1001, HeroSheetHandler);
            ui->SetLabelAlignment(SheetW, sheetcontrol::Title, 0, 1);
        }
        // HeroSheetHandler ignores events until this is set, so those sent while the window opens
        // do nothing.
        s.open = 1;
        ShowPoints();
        ResetTabs();
        s.silentClick = 1;
        s.page = sheetpage::Skills;
        OpenSkillsPage();
        if (ui)
            ui->SetControlState(SheetW, sheetcontrol::Back, 0,
                                s.newHeroMode ? state::Normal : state::Disabled);
    }
    if (d) d->ShowMouseCursor();
    ShowHeroScreenHelp(EditorHelpScreen, 0);
}

// Takes the record as the new starting point: the initial values equal the current ones, so gains
// are counted from here. Besides opening, each commit runs it again.
void InitHeroEditorState() {
    HeroEditorState& s = GetHeroEditorState();
    const HeroRecord& h = s.hero;
    if (s.newHeroMode) {
        // The budget replaces the record's own points; a commit lowers it to what is left before
        // coming back here.
        s.points = s.startBudget;
    } else {
        s.points = h.improvementPoints;
        for (int32_t i = 0; i < s.levelsGained; ++i) {
            // Walks down from the level already reached. A hero that rose by 3 to level 5 is paid
            // for levels 5, 4 and 3, the last counted as 4 by the clamp.
            const int32_t level = std::clamp<int32_t>(h.level - i, 4, 24);
            s.points +=
                GetLevelBonus(static_cast<int16_t>(level)) + GetLevelValueD(h.skills[8].current);
        }
    }
    for (size_t i = 0; i < 4; ++i) {
        const HeroValue& a = h.attributes[i];
        s.statValue[i] = s.statInitial[i] = a.current;
        s.statBase[i] = a.base;
        const StatRule r = GetStatRule(h.profession, static_cast<int32_t>(i));
        // With a start of 10 and a step of 2, an attribute 3 above its base costs 16 for the next
        // point.
        s.statPrice[i] = r.start + r.step * (a.current - a.base);
    }
    for (size_t k = 0; k < 10; ++k) {
        const HeroValue& v = h.skills[k];
        s.skillValue[k] = s.skillInitial[k] = v.current;
        // A skill at its base costs 1; with current 12 and base 10 the next point costs 3.
        s.skillPrice[k] = v.current - v.base + 1;
    }
    s.slotCount = 0;
    s.slots = {};
    for (int16_t index : MatchingSpecialities(h.race, h.profession)) {
        // The state has eight slots; further matching specialities are dropped.
        if (s.slotCount >= static_cast<int32_t>(s.slots.size())) break;
        SheetSpecialitySlot& slot = s.slots[static_cast<size_t>(s.slotCount++)];
        const SpecialityRecord& r = GetSpecialityRecord(index);
        slot.name = r.name.substr(0, SlotNameLimit);
        slot.price = r.price;
        slot.index = index;
    }
    // Slots are tied to the record by position, so the matching list must come in the same order
    // each time. Owned marks what the hero had before this step, and its effect is not applied
    // again.
    for (size_t k = 0; k < s.slots.size(); ++k)
        s.slots[k].taken = s.slots[k].owned = h.specialityTaken[k] != 0;
    s.spellBookAvailable = 0;
    for (size_t k = 0; k < 10; ++k) {
        const HeroValue& v = h.schools[k];
        s.schoolLevel[k] = s.schoolInitial[k] = v.current;
        s.schoolPrice[k] = v.current - v.base + 1;
        s.schoolKnown[k] = v.current >= 1;
        // One school above 0 is enough to open the spell book.
        if (v.current > 0) s.spellBookAvailable = 1;
    }
    s.spells = h.knownSpells;
}

// Writes current values and leaves the bases alone, so bought points keep making the next ones
// dearer after the hero is reopened.
void StoreHeroEditorState() {
    HeroEditorState& s = GetHeroEditorState();
    HeroRecord& h = s.hero;
    h.improvementPoints = static_cast<int16_t>(s.points);
    for (size_t i = 0; i < 4; ++i) h.attributes[i].current = static_cast<int16_t>(s.statValue[i]);
    for (size_t k = 0; k < 10; ++k) h.skills[k].current = static_cast<int16_t>(s.skillValue[k]);
    for (size_t k = 0; k < 10; ++k) h.schools[k].current = static_cast<int16_t>(s.schoolLevel[k]);
    for (size_t k = 0; k < 8; ++k) h.specialityTaken[k] = s.slots[k].taken;
    h.knownSpells = s.spells;
    // Undoes any gained levels that OpenHeroEditor added to the record.
    if (s.newHeroMode) h.level = s.startLevel;
}

// Run it once after each store. A second run without InitHeroEditorState in between would count
// the same attribute changes again and raise the skill bases twice.
void ApplyHeroEditorGains() {
    HeroEditorState& s = GetHeroEditorState();
    HeroRecord& h = s.hero;
    for (size_t i = 0; i < 4; ++i) {
        // Negative when the attribute ended lower, which takes the fed skills down by the same
        // rule.
        const int32_t d = s.statValue[i] - s.statInitial[i];
        if (d == 0) continue;
        Add(h.skills[static_cast<size_t>(StatFeeds[i].twice)], 2 * d);
        for (int32_t k : StatFeeds[i].once) Add(h.skills[static_cast<size_t>(k)], d);
    }
    // Base is capped too: current 103 and base 100 both become 99, and the next price is 1.
    for (HeroValue& v : h.skills) {
        v.current = std::min<int16_t>(v.current, SkillMaximum);
        v.base = std::min<int16_t>(v.base, SkillMaximum);
    }
    for (size_t k = 0; k < 8; ++k) {
        // Only specialities taken since the last InitHeroEditorState have their effect applied.
        if (!h.specialityTaken[k] || s.slots[k].owned) continue;
        const int effect = GetSpecialityEffectNumber(h.specialities[k]);
        // A negative number means no effect to apply.
        if (effect >= 0) ApplySpecialityEffect(h, effect);
    }
}

// Makes the purchases so far final for a new hero: attribute gains reach the skills at once, and
// new specialities become owned. In normal mode nothing happens until Accept.
void CommitHeroEditorStep() {
    HeroEditorState& s = GetHeroEditorState();
    if (!s.newHeroMode) return;
    // InitHeroEditorState refills the points from startBudget, so the remainder has to be saved
    // there first.
    s.startBudget = static_cast<int16_t>(s.points);
    StoreHeroEditorState();
    ApplyHeroEditorGains();
    s.snapshot = s.hero;
    // Read before the state is rebuilt, to notice a first school point. The tab is then enabled
    // just on that change, not on each commit.
    const uint8_t hadBook = s.spellBookAvailable;
    InitHeroEditorState();
    s.buttons.EndHighlight();
    s.silentClick = 1;
    if (!s.spellBookAvailable)
        s.buttons.Disable(SpellBookIndex);
    else if (!hadBook)
        s.buttons.Enable(SpellBookIndex);
    RedrawPage();
}

void ShowPoints() {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!ui) return;
    ui->SetControlText(SheetW, sheetcontrol::Points, 0,
                       FormatText("%d", {GetHeroEditorState().points}).c_str());
    ui->SetLabelAlignment(SheetW, sheetcontrol::Points, 0, 1);
}

void ClearSheetDescription() {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!ui) return;
    ui->SetControlText(SheetW, sheetcontrol::Heading, 0, "");
    for (int32_t line = 0; line < BodyLines; ++line)
        ui->SetControlText(SheetW, sheetcontrol::Body, line, "");
}

void ShowSheetDescription(const std::string& headKey, const std::string& textKey) {
    // Clearing first leaves an empty box, not the previous text, when the file cannot be loaded.
    ClearSheetDescription();
    InterfaceSystem* ui = GetInterfaceSystem();
    KeyedTextFile file;
    if (!ui || !file.Load(GetLanguageFolder() + "Skills.cfg")) return;
    std::string head;
    std::string text;
    CfgGetText(file, headKey, head, EditorTextLimit);
    CfgGetText(file, textKey, text, EditorTextLimit);
    ui->SetControlText(SheetW, sheetcontrol::Heading, 0, head.c_str());
    std::array<std::string_view, 8> pieces{};
    // The text goes in as the first piece; the other seven stay empty.
    pieces[0] = text;
    LaidOutText lines;
    LayoutText(pieces, 23, 236, BodyLines, false, lines);
    for (int32_t line = 0; line < BodyLines; ++line)
        ui->SetControlText(SheetW, sheetcontrol::Body, line,
                           lines[static_cast<size_t>(line)].c_str());
}

int32_t HeroSheetHandler(InterfaceEvent* event) {
    HeroEditorState& s = GetHeroEditorState();
    InterfaceSystem* ui = GetInterfaceSystem();
    // Drops events that come before the sheet is fully open or after it was closed.
    if (!event || !ui || !s.open) return 1;
    switch (event->code) {
        case ev::Click:
            if (event->controlId == sheetcontrol::Back) {
                // Back belongs to new heroes, as OpenHeroEditor also shows by its control state.
                if (!s.newHeroMode) break;
                PlayPageSound(PageClickSound);
                CloseHeroSheet();
                OpenRaceChoice(GetGameMode() == 1, 1);
            } else {
                // Tabs go this way as well as Accept; controls that are neither are ignored there.
                SaveEditedHero(event->controlId);
            }
            break;
        case ev::Key:
            if (event->controlId == F1Key) ShowHeroScreenHelp(EditorHelpScreen, 1);
            break;
        case ev::Tick:
            s.buttons.Tick();
            break;
        case ev::Hover:
        case ev::HoverDisabled:
            Hover(*ui, event->controlId);
            break;
        default:
            break;
    }
    return 1;
}

// Handles Accept and page changes. Switching pages saves nothing to the record; the working values
// simply stay in the shared state.
void SaveEditedHero(int32_t controlId) {
    HeroEditorState& s = GetHeroEditorState();
    if (controlId == sheetcontrol::Accept) {
        EditorAcceptHero();
        return;
    }
    const int32_t page = ButtonOfControl(controlId);
    // Rejects both -1, no sheet button, and 0, Accept.
    if (page < sheetpage::Stats) return;
    if (page == sheetpage::SpellBook && !s.spellBookAvailable) return;
    // Comes before the same-page test, so clicking the open tab still sounds, or uses up the
    // silent click.
    ClickSound();
    if (page == s.page) return;
    // Held until the function returns, so the old page's closing and the new page's opening fall
    // under one lock.
    SheetScreenLock lock;
    CloseSheetPage();
    s.page = page;
    OpenPage(page);
}

// Tests every page window instead of relying on the page number, since the spell book uses several
// and its popup may or may not be open.
void CloseSheetPage() {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!ui) return;
    for (int32_t w : {StatsPageWindow, SkillsPageWindow, SpecialitiesPageWindow,
                      SpellBookPageWindow, SpellBookFrameWindow, SpellPopupWindow})
        if (ui->IsWindowOpen(w)) ui->CloseWindow(w);
}

// Closes the page windows before the sheet's own. The state object survives with its hero until
// the next OpenHeroEditor; clearing open makes HeroSheetHandler ignore late events.
void CloseHeroSheet() {
    HeroEditorState& s = GetHeroEditorState();
    SheetScreenLock lock;
    CloseSheetPage();
    if (InterfaceSystem* ui = GetInterfaceSystem(); ui && ui->IsWindowOpen(SheetW))
        ui->CloseWindow(SheetW);
    s.open = 0;
    s.page = sheetpage::None;
}
