// The four pages of the hero sheet: attributes, skills, specialities and the spell book.
#include <algorithm>

#include "audio/sound/sound_sets.h"
#include "frame/settings/command_line.h"
#include "frame/texts/keyed_text.h"
#include "frame/texts/text_format.h"
#include "graphics/display/display.h"
#include "heroes/sheet/hero_editor.h"
#include "heroes/sheet/talent_table.h"
#include "heroes/spells/spell_book_texts.h"
#include "interface/interface_system.h"

namespace {

constexpr int32_t PageX = 131;
constexpr int32_t PageY = 133;
constexpr int32_t TitleGroup = 157;
constexpr int32_t PriceGroup = 162;
constexpr int32_t CostGroup = 158;
// Offset that carries a picture out of view. Highlights, school tabs and slot pictures are hidden
// by moving them this far.
constexpr int32_t Away = 1000;
constexpr int32_t NormalFont = 23;
constexpr int32_t DimFont = 25;
// Picture offset of a Grandmastery whose preceding slot is not held. It equals the look of a slot
// that costs too much, so both appear alike.
constexpr int32_t GrandmasteryLock = 0;

// Start price, price step and highest value of each attribute, by profession.
constexpr StatRule StatRules[20][4] = {
    {{6, 3, 10}, {6, 3, 10}, {5, 1, 35}, {6, 3, 15}},
    {{6, 3, 15}, {5, 2, 20}, {5, 1, 30}, {6, 3, 10}},
    {{6, 3, 10}, {6, 3, 10}, {5, 1, 30}, {5, 2, 20}},
    {{5, 2, 20}, {6, 3, 10}, {5, 1, 30}, {6, 3, 15}},
    {{6, 3, 10}, {5, 2, 20}, {5, 1, 30}, {6, 3, 15}},
    {{6, 3, 10}, {6, 3, 15}, {5, 1, 30}, {5, 2, 20}},
    {{5, 2, 25}, {5, 2, 15}, {5, 2, 20}, {5, 1, 35}},
    {{6, 3, 15}, {5, 2, 15}, {5, 1, 25}, {5, 2, 20}},
    {{5, 1, 30}, {5, 2, 15}, {5, 2, 20}, {5, 1, 20}},
    {{5, 1, 35}, {5, 1, 25}, {6, 3, 10}, {5, 2, 15}},
    {{5, 1, 20}, {5, 2, 20}, {5, 2, 20}, {5, 2, 15}},
    {{5, 2, 15}, {5, 1, 30}, {5, 2, 20}, {5, 2, 15}},
    {{6, 3, 10}, {5, 1, 25}, {5, 2, 15}, {6, 3, 10}},
    {{5, 2, 25}, {5, 1, 25}, {5, 2, 25}, {5, 1, 25}},
    {{5, 2, 25}, {6, 3, 15}, {5, 1, 25}, {5, 2, 15}},
    {{6, 3, 10}, {5, 2, 15}, {5, 1, 20}, {5, 1, 25}},
    {{5, 2, 20}, {6, 3, 15}, {5, 1, 30}, {5, 2, 25}},
    {{6, 3, 15}, {5, 2, 20}, {5, 1, 30}, {5, 1, 30}},
    {{6, 3, 10}, {5, 2, 25}, {5, 1, 30}, {5, 2, 20}},
    {{5, 1, 30}, {6, 3, 15}, {5, 2, 25}, {5, 2, 20}},
};

// The result can be null, so callers test it before they touch a window. The attribute, skill and
// speciality functions still change points and prices in the editor state when there is no
// interface.
InterfaceSystem* Ui() {
    return GetInterfaceSystem();
}
// The four pages share this one state. Handlers change points, values and prices in it, and the
// draw functions then copy it into the controls, so a change without a redraw leaves the window
// out of date.
HeroEditorState& S() {
    return GetHeroEditorState();
}
size_t At(int32_t i) {
    return static_cast<size_t>(i);
}

// The title belongs to the surrounding sheet window and not to a page, so each page writes it
// again when it opens.
void ShowTitle(const char* text) {
    if (InterfaceSystem* ui = Ui()) {
        ui->SetControlText(HeroSheetWindow, sheetcontrol::Title, 0, text);
        ui->SetLabelAlignment(HeroSheetWindow, sheetcontrol::Title, 0, 1);
    }
}

// Entry 4 of the price group serves as the format text that takes the number.
std::string PriceText(int32_t price) {
    return FormatText(PageText(PriceGroup, 4), {price});
}

void SetState(int32_t w, int32_t control, int32_t instance, bool enabled) {
    if (InterfaceSystem* ui = Ui())
        ui->SetControlState(w, control, instance, enabled ? state::Normal : state::Disabled);
}

// The row highlights: two pictures frame the hovered row, every other one is moved away.
void ShowRowHighlight(int32_t w, int32_t aCount,
                      std::initializer_list<std::pair<int32_t, int32_t>> on) {
    // The pictures are moved away first and the listed ones brought back afterwards, so the frame
    // of the previous row cannot stay behind. An empty list clears the highlight. The count is
    // that of the lines between rows: 3 for four attributes, 9 for ten skills.
    InterfaceSystem* ui = Ui();
    if (!ui) return;
    for (int32_t i = 0; i < aCount; ++i)
        ui->SetControlPictureOffset(w, sheetcontrol::HighlightA, i, Away, 10);
    for (int32_t i = 0; i < 2; ++i)
        ui->SetControlPictureOffset(w, sheetcontrol::HighlightB, i, Away, 10);
    for (const auto& [picture, instance] : on)
        ui->SetControlPictureOffset(w, picture, instance, 0, 0);
}

void OpenPageWindow(int32_t w, int32_t depth, WindowCallback handler) {
    if (InterfaceSystem* ui = Ui()) ui->OpenWindow(w, PageX, PageY, depth, handler);
}

// --- attributes ---------------------------------------------------------------------------

void RefreshStatsButtons() {
    // Lower is offered while the value is above zero and differs from the initial one, so points
    // spent before this editing session are not paid back. Raise needs room below the profession's
    // maximum and enough points for the current price.
    HeroEditorState& s = S();
    for (int32_t i = 0; i < 4; ++i) {
        const StatRule r = GetStatRule(s.hero.profession, i);
        SetState(StatsPageWindow, sheetcontrol::Lower, i,
                 s.statValue[At(i)] > 0 && s.statValue[At(i)] != s.statInitial[At(i)]);
        SetState(StatsPageWindow, sheetcontrol::Raise, i,
                 s.statValue[At(i)] < r.maximum && s.statPrice[At(i)] <= s.points);
    }
}

// --- skills -------------------------------------------------------------------------------

void RefreshSkillsButtons() {
    HeroEditorState& s = S();
    for (int32_t row = 0; row < 10; ++row) {
        // Controls are numbered by row but the value and price arrays by skill, so a row must pass
        // through SkillOfRow before it indexes them.
        const size_t k = At(SkillOfRow(row));
        SetState(SkillsPageWindow, sheetcontrol::Lower, row,
                 s.skillValue[k] != 0 && s.skillValue[k] != s.skillInitial[k]);
        SetState(SkillsPageWindow, sheetcontrol::Raise, row,
                 s.skillValue[k] < SkillMaximum && s.skillPrice[k] <= s.points);
    }
}

// --- specialities -------------------------------------------------------------------------

int32_t SlotEffect(int32_t k) {
    // Turns a slot into the effect number of its speciality. A slot index outside the table gives
    // -1, which matches no effect. The slot number itself is not checked here.
    return GetSpecialityEffectNumber(S().slots[At(k)].index);
}

// A speciality counts as held whether it was picked in the editor or already belonged to the hero.
bool SlotHeld(int32_t k) {
    const SheetSpecialitySlot& slot = S().slots[At(k)];
    return slot.taken || slot.owned;
}

// Besides setting the buttons, this stores the result in the slot, and the click handler decides
// by that stored flag. It must therefore run after each change of points or picks.
void RefreshSpecialityButtons() {
    HeroEditorState& s = S();
    for (int32_t k = 0; k < s.slotCount && k < 7; ++k) {
        SheetSpecialitySlot& slot = s.slots[At(k)];
        // A picked slot stays enabled at any price so that it can be given back. With 10 points,
        // an unpicked slot for 12 is disabled, but a picked one is not.
        bool enabled = !(!slot.taken && slot.price > s.points);
        // The last slot can hold a Grandmastery, which additionally needs the slot before it. One
        // the hero already owns is exempt.
        if (k == 6 && SlotEffect(6) == GrandmasteryEffect && !SlotHeld(5) && !slot.owned)
            enabled = false;
        slot.enabled = enabled;
        SetState(SpecialitiesPageWindow, sheetcontrol::SlotButton + k, 0, enabled);
    }
}

// --- spell book ---------------------------------------------------------------------------

constexpr std::array<std::array<int32_t, 2>, 10> NodeNeeds = {
    {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {0, 1}, {1, 2}, {2, 3}, {4, 5}, {5, 6}, {7, 8}}};

// Also restarts the delay, so the pointer has to rest again before the next popup appears. The
// state is reset even when no popup window is open.
void ClosePopup() {
    HeroEditorState& s = S();
    s.popupTicks = 0;
    s.popupShown = 0;
    if (InterfaceSystem* ui = Ui(); ui && ui->IsWindowOpen(SpellPopupWindow)) {
        // The lock lives until the end of this block and so covers the closing of the window.
        SheetScreenLock lock;
        ui->CloseWindow(SpellPopupWindow);
    }
}

// Tells whether giving up node j would leave a known node without its support. Node 1, for
// example, supports nodes 4 and 5, so it is needed as soon as either is known.
bool NodeNeededByKnown(int32_t j) {
    // Nodes 0 to 3 have no needs, so the search starts at 4.
    for (int32_t n = 4; n < 10; ++n) {
        const auto& needs = NodeNeeds[At(n)];
        if ((needs[0] == j || needs[1] == j) && IsSpellNodeKnown(n)) return true;
    }
    return false;
}

// Must run after the nodes have been given their states by DrawSpellBookPage, because the loop
// below only disables nodes and does not enable them again.
void RefreshSpellBookButtons() {
    HeroEditorState& s = S();
    const int32_t sc = s.selectedSchool;
    // Without a selected school there is no level or price to index, so both buttons are switched
    // off and the arrays are left alone.
    if (sc < 0) {
        SetState(SpellBookPageWindow, sheetcontrol::Lower, 0, false);
        SetState(SpellBookPageWindow, sheetcontrol::Raise, 0, false);
        return;
    }
    // Node 9 is left out because no other node needs it.
    for (int32_t j = 0; j < 9; ++j)
        if (NodeNeededByKnown(j))
            SetState(SpellBookPageWindow, sheetcontrol::SpellNode + j, j, false);
    SetState(SpellBookPageWindow, sheetcontrol::Lower, 0,
             s.schoolLevel[At(sc)] != s.schoolInitial[At(sc)]);
    SetState(SpellBookPageWindow, sheetcontrol::Raise, 0, s.schoolPrice[At(sc)] <= s.points);
}

// An index out of range shows the first or last text instead of reading past the list. The list
// must hold at least one entry, since the upper bound would otherwise fall below zero.
const SpellText& TextOfSpell(int32_t spell) {
    const auto& spells = GetSpellTexts().spells;
    return spells[At(std::clamp<int32_t>(spell, 0, static_cast<int32_t>(spells.size()) - 1))];
}

// The titles are split over two text groups: schools 0 to 7 are in the first, and schools 8 and 9
// are entries 0 and 1 of the second.
const char* SchoolTitle(int32_t school) {
    return school < 8 ? PageText(272, school) : PageText(273, school - 8);
}

}  // namespace

StatRule GetStatRule(int16_t profession, int32_t attribute) {
    // A hero is only edited after it took a profession; a damaged record pays the first row.
    const int32_t p = profession >= 0 && profession < 20 ? profession : 0;
    // An attribute out of range takes the nearest valid column. Profession 0 with attribute 2
    // gives a start price of 5, a step of 1 and a maximum of 35.
    const int32_t a = std::clamp(attribute, 0, 3);
    return StatRules[p][a];
}

// The window is opened first because the steps after it write into its controls. The highlight and
// the description start empty, as no row is hovered yet.
void OpenStatsPage() {
    OpenPageWindow(StatsPageWindow, 1002, StatsPageHandler);
    ShowTitle(PageText(TitleGroup, 1));
    ShowRowHighlight(StatsPageWindow, 3, {});
    ClearSheetDescription();
    DrawStatsPage();
}

void DrawStatsPage() {
    HeroEditorState& s = S();
    InterfaceSystem* ui = Ui();
    if (!ui) return;
    for (int32_t i = 0; i < 4; ++i) {
        ui->SetControlText(StatsPageWindow, sheetcontrol::Value, i,
                           FormatText("%d", {s.statValue[At(i)]}).c_str());
        ui->SetControlText(StatsPageWindow, sheetcontrol::Price, i,
                           PriceText(s.statPrice[At(i)]).c_str());
        // All three kinds of control are first made normal. RefreshStatsButtons then disables the
        // arrows that do not apply, so it has to come after this loop.
        for (int32_t c : {sheetcontrol::Lower, sheetcontrol::Raise, sheetcontrol::StatRow})
            ui->SetControlState(StatsPageWindow, c, i, state::Normal);
    }
    // The sheet window around the page is marked, not the page window.
    ui->MarkWindowDirty(HeroSheetWindow);
    RefreshStatsButtons();
}

// Checks the range and the maximum but not the points, so the caller must see that the price can
// be paid. Values and prices are redrawn before the remaining points are shown.
void RaiseStat(int32_t i) {
    HeroEditorState& s = S();
    if (i < 0 || i > 3) return;
    const StatRule r = GetStatRule(s.hero.profession, i);
    if (s.statValue[At(i)] >= r.maximum) return;
    // The current price is paid before it grows. With a price of 6 and a step of 3, two raises
    // cost 6 + 9 = 15 and leave a price of 12.
    s.points -= s.statPrice[At(i)];
    s.statPrice[At(i)] += r.step;
    s.statValue[At(i)] += 1;
    DrawStatsPage();
    ShowPoints();
}

void LowerStat(int32_t i) {
    HeroEditorState& s = S();
    // The floor here is zero. That the value does not sink below its initial one is checked by
    // StatsPageHandler before the call.
    if (i < 0 || i > 3 || s.statValue[At(i)] <= 0) return;
    // The price must drop before it is refunded, since the last raise was paid at the lower price.
    // At a price of 12 and a step of 3, this gives back 9, exactly what that raise cost.
    s.statPrice[At(i)] -= GetStatRule(s.hero.profession, i).step;
    s.points += s.statPrice[At(i)];
    s.statValue[At(i)] -= 1;
    DrawStatsPage();
    ShowPoints();
}

// Returns 1 for each event, including a null one and codes it does not handle.
int32_t StatsPageHandler(InterfaceEvent* event) {
    if (!event) return 1;
    const int32_t c = event->controlId;
    const int32_t i = event->instance;
    switch (event->code) {
        case ev::Click:
            // The instance is clamped just for this comparison, to keep the array access in range.
            // LowerStat receives the unclamped number and rejects a bad one.
            if (c == sheetcontrol::Lower && S().statValue[At(std::clamp(i, 0, 3))] !=
                                                S().statInitial[At(std::clamp(i, 0, 3))]) {
                PlayPageSound(PageClickSound);
                LowerStat(i);
            } else if (c == sheetcontrol::Raise) {
                PlayPageSound(PageClickSound);
                RaiseStat(i);
                // On this page a raise commits the step, while lowering an attribute does not.
                CommitHeroEditorStep();
            }
            break;
        case ev::Hover:
        case ev::HoverDisabled:
            // A control id of -1 is treated as the pointer being over no control, so the highlight
            // and the description are cleared.
            if (c == -1) {
                ShowRowHighlight(StatsPageWindow, 3, {});
                ClearSheetDescription();
            } else if ((c == sheetcontrol::Lower || c == sheetcontrol::Raise ||
                        c == sheetcontrol::StatRow) &&
                       i >= 0 && i < 4) {
                // The A pictures are the lines between rows, and the two B pictures are the outer
                // edges. The first and last row therefore combine one of each.
                switch (i) {
                    case 0:
                        ShowRowHighlight(
                            StatsPageWindow, 3,
                            {{sheetcontrol::HighlightB, 0}, {sheetcontrol::HighlightA, 0}});
                        break;
                    case 3:
                        ShowRowHighlight(
                            StatsPageWindow, 3,
                            {{sheetcontrol::HighlightA, 2}, {sheetcontrol::HighlightB, 1}});
                        break;
                    default:
                        // A middle row lies between lines i - 1 and i. Row 2, for example, shows A
                        // pictures 1 and 2.
                        ShowRowHighlight(
                            StatsPageWindow, 3,
                            {{sheetcontrol::HighlightA, i - 1}, {sheetcontrol::HighlightA, i}});
                        break;
                }
                // The row number becomes part of the text key, so attribute 2 looks up
                // [STATS_HEAD_002] and [STATS_TEXT_002].
                ShowSheetDescription(FormatText("[STATS_HEAD_%03d]", {i}),
                                     FormatText("[STATS_TEXT_%03d]", {i}));
            }
            break;
        default:
            break;
    }
    return 1;
}

void OpenSkillsPage() {
    OpenPageWindow(SkillsPageWindow, 1001, SkillsPageHandler);
    ShowTitle(PageText(TitleGroup, 2));
    // Ten rows have nine lines between them, hence the 9 here and in the hover code.
    ShowRowHighlight(SkillsPageWindow, 9, {});
    ClearSheetDescription();
    DrawSkillsPage();
}

// Shows values and prices and makes the rows normal. The arrows get their states from
// RefreshSkillsButtons at the end, after the caller has changed points and prices.
void DrawSkillsPage() {
    HeroEditorState& s = S();
    InterfaceSystem* ui = Ui();
    if (!ui) return;
    for (int32_t row = 0; row < 10; ++row) {
        const size_t k = At(SkillOfRow(row));
        ui->SetControlState(SkillsPageWindow, sheetcontrol::SkillRow, row, state::Normal);
        ui->SetControlText(SkillsPageWindow, sheetcontrol::Value, row,
                           FormatText("%d", {s.skillValue[k]}).c_str());
        ui->SetControlText(SkillsPageWindow, sheetcontrol::Price, row,
                           PriceText(s.skillPrice[k]).c_str());
    }
    RefreshSkillsButtons();
}

// Takes a row, not a skill number. As with attributes, the maximum is checked here, but whether
// the points suffice is left to the caller.
void RaiseSkill(int32_t row) {
    HeroEditorState& s = S();
    if (row < 0 || row > 9) return;
    const size_t k = At(SkillOfRow(row));
    if (s.skillValue[k] >= SkillMaximum) return;
    // The price is paid before it rises by one. Two raises from a price of 4 cost 4 + 5 = 9 and
    // leave a price of 6.
    s.points -= s.skillPrice[k];
    s.skillValue[k] += 1;
    s.skillPrice[k] += 1;
    DrawSkillsPage();
    ShowPoints();
}

void LowerSkill(int32_t row) {
    HeroEditorState& s = S();
    if (row < 0 || row > 9) return;
    const size_t k = At(SkillOfRow(row));
    // Zero is the floor here. The initial value is guarded by SkillsPageHandler.
    if (s.skillValue[k] == 0) return;
    s.skillValue[k] -= 1;
    // The refund is the price of the last raise, one less than the current price. At a price of 6
    // it returns 5, and the price then drops to 5. Swapping this line with the next would refund
    // one point too few.
    s.points += s.skillPrice[k] - 1;
    s.skillPrice[k] -= 1;
    DrawSkillsPage();
    ShowPoints();
}

int32_t SkillsPageHandler(InterfaceEvent* event) {
    if (!event) return 1;
    const int32_t c = event->controlId;
    const int32_t r = event->instance;
    switch (event->code) {
        case ev::Click:
            // The row must be checked before SkillOfRow is used as an array index below.
            if (r < 0 || r > 9) break;
            if (c == sheetcontrol::Lower &&
                S().skillValue[At(SkillOfRow(r))] != S().skillInitial[At(SkillOfRow(r))]) {
                PlayPageSound(PageClickSound);
                LowerSkill(r);
            } else if (c == sheetcontrol::Raise) {
                PlayPageSound(PageClickSound);
                RaiseSkill(r);
                CommitHeroEditorStep();
            }
            break;
        case ev::Hover:
        case ev::HoverDisabled:
            if (c == -1) {
                ShowRowHighlight(SkillsPageWindow, 9, {});
                ClearSheetDescription();
            } else if ((c == sheetcontrol::Lower || c == sheetcontrol::Raise ||
                        c == sheetcontrol::SkillRow) &&
                       r >= 0 && r < 10) {
                // The same frame as on the attributes page, for ten rows: B pictures close the top
                // and bottom, and A pictures r - 1 and r enclose a row between them.
                if (r == 0)
                    ShowRowHighlight(
                        SkillsPageWindow, 9,
                        {{sheetcontrol::HighlightB, 0}, {sheetcontrol::HighlightA, 0}});
                else if (r == 9)
                    ShowRowHighlight(
                        SkillsPageWindow, 9,
                        {{sheetcontrol::HighlightB, 1}, {sheetcontrol::HighlightA, 8}});
                else
                    ShowRowHighlight(
                        SkillsPageWindow, 9,
                        {{sheetcontrol::HighlightA, r - 1}, {sheetcontrol::HighlightA, r}});
                // The text key is built from the row, not from the skill number behind it.
                ShowSheetDescription(FormatText("[SKILL_HEAD_%03d]", {r}),
                                     FormatText("[SKILL_TEXT_%03d]", {r}));
            }
            break;
        default:
            break;
    }
    return 1;
}

void OpenSpecialitiesPage() {
    OpenPageWindow(SpecialitiesPageWindow, 1001, SpecialitiesPageHandler);
    ShowTitle(PageText(TitleGroup, 3));
    ClearSheetDescription();
    DrawSpecialityList();
}

// Runs even without an interface, because RefreshSpecialityButtons at the end still has to update
// the enabled flags in the slots.
void DrawSpecialityList() {
    HeroEditorState& s = S();
    InterfaceSystem* ui = Ui();
    for (int32_t k = 0; k < 7; ++k) {
        // Slots beyond the hero's list get an empty caption, and their picture is moved away, so
        // nothing of an earlier list remains.
        if (k >= s.slotCount) {
            if (ui) {
                ui->SetControlText(SpecialitiesPageWindow, sheetcontrol::SlotButton + k, 0, "");
                ui->SetControlPictureOffset(SpecialitiesPageWindow, sheetcontrol::SlotPicture + k,
                                            0, Away, Away);
            }
            continue;
        }
        const SheetSpecialitySlot& slot = s.slots[At(k)];
        // The look is a vertical picture offset in steps of 33: 0 for locked or too expensive, 33
        // for available, 66 for picked and 99 for owned.
        int32_t look = 33;
        // The lock is tested first, so a Grandmastery that could be paid still looks locked while
        // the slot before it is not held. The order of the later tests makes owned win over
        // picked, and picked win over too expensive.
        if (k > 0 && SlotEffect(k) == GrandmasteryEffect && !(slot.owned && slot.taken) &&
            !SlotHeld(k - 1))
            look = GrandmasteryLock;
        else if (slot.owned)
            look = 99;
        else if (slot.taken)
            look = 66;
        else if (slot.price > s.points)
            look = 0;
        if (ui) {
            const std::string caption = slot.name + " " + PriceText(slot.price);
            ui->SetControlText(SpecialitiesPageWindow, sheetcontrol::SlotButton + k, 0,
                               caption.c_str());
            ui->SetLabelAlignment(SpecialitiesPageWindow, sheetcontrol::SlotButton + k, 0, 1);
            ui->SetControlPictureOffset(SpecialitiesPageWindow, sheetcontrol::SlotPicture + k, 0, 0,
                                        look);
        }
    }
    // Comes last so that the buttons match the points and picks just drawn.
    RefreshSpecialityButtons();
}

int32_t SpecialitiesPageHandler(InterfaceEvent* event) {
    HeroEditorState& s = S();
    if (!event) return 1;
    // Each slot button has its own control id, so the slot is the distance from the first one. Ids
    // outside 0 to 6 belong to something else.
    const int32_t k = event->controlId - sheetcontrol::SlotButton;
    const bool slotControl = k >= 0 && k < 7;
    switch (event->code) {
        case ev::Click: {
            // Checked before the slot is referenced, since slots at or beyond slotCount hold no
            // speciality of this hero.
            if (!slotControl || k >= s.slotCount) break;
            SheetSpecialitySlot& slot = s.slots[At(k)];
            // An owned speciality cannot be given back. The enabled flag is the one stored by the
            // last RefreshSpecialityButtons.
            if (!slot.enabled || slot.owned) break;
            if (slot.taken) {
                // A Mastery stays while its Grandmastery is held.
                if (k == 5 && SlotEffect(5) == MasteryEffect &&
                    SlotEffect(6) == GrandmasteryEffect && SlotHeld(6))
                    break;
                PlayPageSound(PageClickSound);
                slot.taken = 0;
                // The full price comes back, because a slot's price does not change when it is
                // picked or dropped.
                s.points += slot.price;
                ShowPoints();
            } else {
                PlayPageSound(PageClickSound);
                slot.taken = 1;
                s.points -= slot.price;
                ShowPoints();
                // Picking commits the step and dropping does not. The payment is made before the
                // commit.
                CommitHeroEditorStep();
            }
            // The whole list is redrawn because the points affect other slots too. Paying 12 out
            // of 20 points leaves 8, which disables an unpicked slot for 9.
            DrawSpecialityList();
            break;
        }
        case ev::Hover:
        case ev::HoverDisabled:
            if (event->controlId == -1) {
                ClearSheetDescription();
            } else if (slotControl && k < s.slotCount) {
                // The text key uses the speciality's index in the talent table, not its slot.
                // Reordering the table would attach the wrong texts.
                const int32_t index = s.slots[At(k)].index;
                ShowSheetDescription(FormatText("[SPECL_HEAD_%03d]", {index}),
                                     FormatText("[SPECL_TEXT_%03d]", {index}));
            }
            break;
        default:
            break;
    }
    return 1;
}

// Writes the lasting gain of a speciality straight into the given record and not into the editor
// state. The gains are added each time, so calling it twice for one speciality doubles them.
void ApplySpecialityEffect(HeroRecord& hero, int32_t effect) {
    // Current and base level rise together by n. The spell array holds ten entries per school, so
    // s * 10 is the school's first spell: school 4 marks entry 40.
    auto school = [&hero](size_t s, int16_t n, bool firstSpell) {
        hero.schools[s].current = static_cast<int16_t>(hero.schools[s].current + n);
        hero.schools[s].base = static_cast<int16_t>(hero.schools[s].base + n);
        if (firstSpell) hero.knownSpells[s * 10] = 1;
    };
    // Raises current and base value of a skill together, so the difference between the two is
    // kept.
    auto skill = [&hero](size_t k, int16_t n) {
        hero.skills[k].current = static_cast<int16_t>(hero.skills[k].current + n);
        hero.skills[k].base = static_cast<int16_t>(hero.skills[k].base + n);
    };
    switch (effect) {
        case 1:
        case 46:
            school(4, 5, true);
            break;
        case 3:
            school(7, 5, true);
            break;
        case 6:
            school(1, 5, true);
            break;
        case 71:
            school(1, 4, true);
            break;
        case 7:
        case 16:
        case 65:
        case 79:
            school(5, 5, true);
            break;
        case 9:
        case 34:
            school(0, 5, true);
            break;
        case 12:
        case 41:
        case 93:
            school(3, 5, true);
            break;
        case 18:
        case 66:
            school(2, 5, true);
            break;
        case 23:
        case 85:
            school(9, 5, true);
            break;
        case 52:
        case 73:
            school(6, 5, true);
            break;
        case 86:
            school(8, 5, true);
            break;
        // The one case that raises two single schools; it marks entries 70 and 90 as known.
        case 76:
            school(7, 5, true);
            school(9, 5, true);
            break;
        // Raises all ten schools by 3 but teaches no spell.
        case 97:
            for (size_t s = 0; s < 10; ++s) school(s, 3, false);
            break;
        case 10:
        case 33:
        case 55:
            skill(5, 5);
            break;
        case 22:
        case 72:
            skill(5, 4);
            break;
        case 20:
        case 82:
            skill(2, 3);
            break;
        case 74:
            skill(2, 4);
            break;
        case 40:
            skill(2, 6);
            break;
        case 30:
            skill(8, 6);
            break;
        case 98:
            skill(8, 10);
            break;
        case 31:
            skill(0, 6);
            break;
        case 42:
        case 56:
            skill(7, 5);
            break;
        case 47:
            skill(4, 5);
            break;
        case 63:
            skill(4, 4);
            break;
        case 51:
        case 88:
            skill(9, 6);
            break;
        case 54:
            skill(6, 6);
            break;
        case 91:
            skill(6, 4);
            break;
        case 57:
            skill(3, 10);
            break;
        case 70:
            skill(1, 5);
            break;
        // Raises all ten skills by 2.
        case 92:
            for (size_t k = 0; k < 10; ++k) skill(k, 2);
            break;
        // Other effects, such as 37 and 38, and the -1 of an unknown speciality change nothing in
        // the record here.
        default:
            break;
    }
}

// A node is known when it was picked in the editor or is already recorded for the hero. The answer
// refers to the selected school, so it changes when another tab is chosen.
bool IsSpellNodeKnown(int32_t j) {
    HeroEditorState& s = S();
    // Without a selected school nothing is known. The range test also covers the -1 that stands
    // for no need.
    if (s.selectedSchool < 0 || j < 0 || j > 9) return false;
    const size_t n = At(s.selectedSchool * 10 + j);
    return s.spells[n] || s.hero.knownSpells[n];
}

// The first four nodes are open from the start, and a later one needs both of its supports. Node 9
// needs 7 and 8, which in turn rest on 4 to 6 and 0 to 3, so picking up to it takes all nine
// others.
bool IsSpellNodeReachable(int32_t j) {
    if (j < 0 || j > 9) return false;
    if (j < 4) return true;
    const auto& needs = NodeNeeds[At(j)];
    return IsSpellNodeKnown(needs[0]) && IsSpellNodeKnown(needs[1]);
}

void OpenSpellBookPage() {
    HeroEditorState& s = S();
    // The wait for the popup and the hovered tab start afresh, so nothing is carried over from an
    // earlier visit.
    s.popupTicks = 0;
    s.hoveredTab = -1;
    // Frame and page are two windows that share one handler. The frame is opened first.
    OpenPageWindow(SpellBookFrameWindow, 1001, SpellBookPageHandler);
    OpenPageWindow(SpellBookPageWindow, 1001, SpellBookPageHandler);
    ShowTitle(PageText(TitleGroup, 4));
    // The first known school is preselected. If the hero knows none, -1 remains, and the page
    // shows just its disabled tabs and buttons.
    s.selectedSchool = -1;
    for (int32_t k = 0; k < 10; ++k) {
        if (s.schoolKnown[At(k)]) {
            s.selectedSchool = k;
            break;
        }
    }
    DrawSpellBookPage();
    // Empties the body lines directly. The heading is left alone because DrawSpellBookPage has
    // just written the school's name there.
    if (InterfaceSystem* ui = Ui())
        for (int32_t line = 0; line < 8; ++line)
            ui->SetControlText(HeroSheetWindow, sheetcontrol::Body, line, "");
}

void DrawSpellBookPage() {
    HeroEditorState& s = S();
    InterfaceSystem* ui = Ui();
    if (!ui) return;
    constexpr int32_t P = SpellBookPageWindow;
    for (int32_t k = 0; k < 10; ++k) {
        if (s.schoolKnown[At(k)]) {
            // The tab picture is offset by 30 for each school, so school 3 uses 90. The horizontal
            // 0 is the resting position, which hovering changes to 29.
            ui->SetControlPictureOffset(P, sheetcontrol::SchoolTabPicture, k, 0, 30 * k);
            ui->SetControlState(P, sheetcontrol::SchoolTab, k, state::Normal);
        } else {
            ui->SetControlPictureOffset(P, sheetcontrol::SchoolTabPicture, k, Away, Away);
            ui->SetControlState(P, sheetcontrol::SchoolTab, k, state::Disabled);
        }
    }
    const int32_t sc = s.selectedSchool;
    ui->SetControlText(HeroSheetWindow, sheetcontrol::Heading, 0,
                       sc >= 0 ? GetSpellTexts().plural[At(sc + 1)].c_str() : "");
    if (sc >= 0) {
        ui->SetControlText(P, sheetcontrol::Value, 0,
                           FormatText("%d", {s.schoolLevel[At(sc)]}).c_str());
        ui->SetControlText(P, sheetcontrol::Price, 0, PriceText(s.schoolPrice[At(sc)]).c_str());
        for (int32_t j = 0; j < 10; ++j) {
            // Spell texts have three entries ahead of the first school, while the pick arrays do
            // not. School 2, node 4 is text 27 but array entry 24, so the two indexes must not be
            // mixed.
            const int32_t spell = 3 + 10 * sc + j;
            const size_t n = At(sc * 10 + j);
            const bool reachable = IsSpellNodeReachable(j);
            const int32_t cost = SpellNodeCost[At(j)];
            // The look moves the node picture in steps of 48: 0 for unavailable, 48 for
            // affordable, 96 for picked and 144 for a spell the hero already has. The default is
            // unavailable and dimmed.
            int32_t look = 0;
            bool enabled = false;
            bool dim = true;
            // A node already in the record is tested first and stays disabled, as it cannot be
            // given back. It is still shown in the normal font.
            if (reachable && s.spells[n] && s.hero.knownSpells[n]) {
                look = 144;
                dim = false;
            } else if (reachable && s.spells[n]) {
                look = 96;
                enabled = true;
                dim = false;
            } else if (reachable && cost <= s.points) {
                look = 48;
                enabled = true;
                dim = false;
            }
            ui->SetControlPictureOffset(P, sheetcontrol::NodePicture + j, j, 0, look);
            ui->SetControlState(P, sheetcontrol::SpellNode + j, j,
                                enabled ? state::Normal : state::Disabled);
            // A cost of exactly 1 uses its own text; other amounts share the next entry.
            const std::string costText = FormatText(PageText(CostGroup, cost == 1 ? 4 : 5), {cost});
            // Labels come in pairs, the name at 2 * j and the cost at 2 * j + 1. Node 3 thus
            // writes labels 6 and 7.
            ui->SetControlText(P, sheetcontrol::NodeLabel, 2 * j, TextOfSpell(spell).name.c_str());
            ui->SetControlText(P, sheetcontrol::NodeLabel, 2 * j + 1, costText.c_str());
            for (int32_t i : {2 * j, 2 * j + 1}) {
                ui->SetLabelAlignment(P, sheetcontrol::NodeLabel, i, 1);
                ui->SetLabelFont(P, sheetcontrol::NodeLabel, i, dim ? DimFont : NormalFont);
            }
        }
    }
    // Has to follow the loop, as it takes back the enabled state of nodes that a known node
    // depends on.
    RefreshSpellBookButtons();
}

// Keeps a popup of 300 by 160 inside an area of 800 by 600. A pointer at x = 600 would end at 900
// and is moved to 500; x = 500 ends exactly at 800 and stays.
void SpellPopupPlace(int32_t& x, int32_t& y) {
    if (x + 300 > 800) x = 500;
    if (y + 160 > 600) y = 440;
}

int32_t SpellBookPageHandler(InterfaceEvent* event) {
    HeroEditorState& s = S();
    InterfaceSystem* ui = Ui();
    if (!event || !ui) return 1;
    const int32_t c = event->controlId;
    // Copied before the event is handled, so a tab click can compare the new school with the one
    // selected until then.
    const int32_t sc = s.selectedSchool;
    switch (event->code) {
        case ev::Click: {
            // A click of any kind removes the popup first, before the page under it changes.
            ClosePopup();
            bool changed = false;
            if (c == sheetcontrol::Lower && sc >= 0 &&
                s.schoolLevel[At(sc)] != s.schoolInitial[At(sc)]) {
                PlayPageSound(PageClickSound);
                // Refunds what the last raise cost, one less than the current price, before the
                // price itself drops. At a price of 5 this gives back 4.
                s.points += s.schoolPrice[At(sc)] - 1;
                s.schoolLevel[At(sc)] -= 1;
                s.schoolPrice[At(sc)] -= 1;
                changed = true;
            } else if (c == sheetcontrol::Raise && sc >= 0 && s.schoolPrice[At(sc)] <= s.points) {
                PlayPageSound(PageClickSound);
                // The current price is paid before it goes up by one, which is what makes the
                // refund above come out even.
                s.points -= s.schoolPrice[At(sc)];
                s.schoolLevel[At(sc)] += 1;
                s.schoolPrice[At(sc)] += 1;
                changed = true;
            } else if (c >= sheetcontrol::SpellNode && c < sheetcontrol::SpellNode + 10 &&
                       sc >= 0) {
                const int32_t j = c - sheetcontrol::SpellNode;
                const size_t n = At(sc * 10 + j);
                // Only what the page offers: an owned node, one out of reach or one that a
                // known node needs stays as it is.
                if (!IsSpellNodeReachable(j) || s.hero.knownSpells[n]) break;
                if (!s.spells[n] && SpellNodeCost[At(j)] > s.points) break;
                // Nodes must be given back from the top down: node 4 has to go before node 0 or 1
                // can.
                if (s.spells[n] && NodeNeededByKnown(j)) break;
                PlayPageSound(PageClickSound);
                if (!s.spells[n]) {
                    s.spells[n] = 1;
                    s.points -= SpellNodeCost[At(j)];
                    // The points are shown here already, so the display is up to date before the
                    // step is committed.
                    ShowPoints();
                    CommitHeroEditorStep();
                } else {
                    s.spells[n] = 0;
                    // The cost of a node is fixed, so dropping it returns the full amount.
                    s.points += SpellNodeCost[At(j)];
                }
                changed = true;
            } else if (c == sheetcontrol::SchoolTab && event->instance != sc &&
                       event->instance >= 0 && event->instance < 10 &&
                       s.schoolKnown[At(event->instance)]) {
                PlayPageSound(PageClickSound);
                s.selectedSchool = event->instance;
                // Switching schools spends nothing, so the page is redrawn without refreshing the
                // points.
                DrawSpellBookPage();
            }
            if (changed) {
                ShowPoints();
                DrawSpellBookPage();
            }
            break;
        }
        case ev::Tick: {
            // Counts ticks until the pointer has rested long enough. Once shown is set, further
            // ticks do nothing until ClosePopup resets it.
            if (++s.popupTicks < SpellPopupDelayTicks || s.popupShown) break;
            s.popupTicks = 0;
            // Set before the checks below, so a pointer resting on empty space is looked up once
            // and not on each tick. Moving the pointer clears it again.
            s.popupShown = 1;
            Display* d = GetDisplay();
            if (!d || sc < 0) break;
            int32_t x = 0;
            int32_t y = 0;
            d->GetMousePosition(x, y);
            const ControlInstance* under = ui->FindControlAtPoint(x, y, nullptr);
            if (!under || under->controlId < sheetcontrol::SpellNode ||
                under->controlId >= sheetcontrol::SpellNode + 10)
                break;
            const int32_t spell = 3 + 10 * sc + (under->controlId - sheetcontrol::SpellNode);
            // Shifts the coordinates just now, because the lookup above needs the true pointer
            // position.
            SpellPopupPlace(x, y);
            SheetScreenLock lock;
            // The window is opened far outside the screen, filled with text and then put in place,
            // so the player does not see it empty.
            ui->OpenWindow(SpellPopupWindow, 5000, 5000, 33000, SpellPopupHandler);
            ui->HideWindow(SpellPopupWindow, 0, 0, false);
            ui->SetLabelAlignment(SpellPopupWindow, sheetcontrol::PopupName, 0, 1);
            ui->SetControlText(SpellPopupWindow, sheetcontrol::PopupName, 0,
                               TextOfSpell(spell).name.c_str());
            for (int32_t line = 0; line < 4; ++line) {
                ui->SetLabelAlignment(SpellPopupWindow, sheetcontrol::PopupLine, line, 1);
                ui->SetControlText(SpellPopupWindow, sheetcontrol::PopupLine, line,
                                   TextOfSpell(spell).lines[At(line)].c_str());
            }
            ui->PlaceWindow(SpellPopupWindow, x, y);
            ui->RevealWindow(SpellPopupWindow, 3, 200);
            break;
        }
        // The popup describes what lies under a resting pointer, so any movement closes it and
        // restarts the wait.
        case ev::Move:
            ClosePopup();
            break;
        case ev::Hover:
        case ev::HoverDisabled: {
            ClosePopup();
            // Puts the previously hovered tab back to its resting position. Tabs of unknown
            // schools are skipped, since that offset would bring their hidden picture back into
            // view.
            auto unhover = [&] {
                const int32_t t = s.hoveredTab;
                if (t >= 0 && t < 10 && s.schoolKnown[At(t)])
                    ui->SetControlPictureOffset(SpellBookPageWindow, sheetcontrol::SchoolTabPicture,
                                                t, 0, 30 * t);
            };
            if (c == -1) {
                unhover();
                s.hoveredTab = -1;
                ShowTitle(PageText(TitleGroup, 4));
            } else if (c == sheetcontrol::SchoolTab && event->instance >= 0 &&
                       event->instance < 10) {
                const int32_t j = event->instance;
                // Must run before hoveredTab is overwritten below, as it reads the old tab from
                // there.
                unhover();
                // A known tab slides out by 29. An unknown one stays hidden, but its title is
                // still shown.
                if (s.schoolKnown[At(j)])
                    ui->SetControlPictureOffset(SpellBookPageWindow, sheetcontrol::SchoolTabPicture,
                                                j, 29, 30 * j);
                s.hoveredTab = j;
                ShowTitle(SchoolTitle(j));
            }
            break;
        }
        default:
            break;
    }
    return 1;
}

// The popup can lie under the pointer and receive the movement itself, so it closes itself in the
// same way as the page does.
int32_t SpellPopupHandler(InterfaceEvent* event) {
    if (event && event->code == ev::Move) ClosePopup();
    return 1;
}
