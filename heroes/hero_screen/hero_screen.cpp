/*
 * Runs a screen with two pages, chosen at opening: the retinue page, which keeps and renames units
 * after a battle, and the army page, which spends points before one. OpenHeroScreen decodes the
 * current hero record into a fresh state and opens the main window, whose events then arrive at
 * HeroScreenHandler. RefreshHeroScreen rebuilds the row windows from that state and does nothing
 * until the main window is open. The hero is edited in the state, and StoreHeroScreenHero copies
 * it back to the current record before the hero file is saved. Done leads on to the battle, the
 * campaign map or the main menu.
 */
#include "heroes/hero_screen/hero_screen.h"

#include <algorithm>
#include <memory>

#include "frame/system/program_instance.h"
#include "frame/texts/text_format.h"
#include "graphics/display/display.h"
#include "graphics/sprites/animation_set.h"
#include "heroes/archive/hero_archive.h"
#include "heroes/campaign_link/campaign_queries.h"
#include "heroes/campaign_links.h"
#include "heroes/hero_battle.h"
#include "heroes/hero_dialogs.h"
#include "heroes/hero_screen/retinue_viewer.h"
#include "heroes/retinue/retinue_collect.h"
#include "heroes/retinue/retinue_state.h"
#include "heroes/retinue/retinue_sync.h"
#include "interface/input/pending_input.h"
#include "interface/interface_system.h"
#include "messages/dispatch/start_sync.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/clock/clock.h"
#include "records/front_end_returns.h"
#include "records/game_mode.h"
#include "records/hero_record.h"
#include "world/heroes/campaign_bonus_source.h"
#include "world/technology/battle_rules.h"
#include "world/types/army_types.h"
#include "world/types/display_names.h"
#include "world/types/type_records.h"
#include "world/units/unit.h"

namespace {

using namespace heroscreen;
namespace ur = unit_record;
constexpr int32_t HeroW = HeroScreenWindow;
constexpr int32_t ScreenDepth = 2000;
constexpr int32_t RowDepth = 2021;
constexpr int32_t HeroNormalCursor = 1;
constexpr int32_t HeroBusyCursor = 5;
constexpr int32_t ArmyHelpScreen = 8;
constexpr int32_t RetinueHelpScreen = 9;
constexpr int32_t DoneBlackoutPicture = 486;
constexpr int32_t FadeSteps = 16;
constexpr int32_t ViewerButton = 0;
constexpr int32_t DoneButton = 1;
constexpr uint16_t HeroCampaignMode = 2;
constexpr uint16_t MultiplayerMode = 1;

// Window positions in three columns at x 417, 515 and 613. The middle line holds two rows and
// leaves its left place empty.
constexpr int32_t RetinueRowPlace[HeroScreenRows][2] = {
    {417, 125}, {515, 125}, {613, 125}, {515, 245}, {613, 245}, {417, 365}, {515, 365}, {613, 365}};
// The same columns moved 324 to the left, but here the middle line leaves its right place empty,
// so the two gaps lie side by side.
constexpr int32_t LowerRowPlace[HeroScreenRows][2] = {
    {93, 125}, {191, 125}, {289, 125}, {93, 245}, {191, 245}, {93, 365}, {191, 365}, {289, 365}};
// Indexed by the skill value from 0 to 20: 0 gives 1 slot, 10 gives 4 and 20 gives 8.
constexpr int32_t SlotsBySkill[21] = {1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4,
                                      5, 5, 5, 6, 6, 6, 7, 7, 7, 8};

// The holder lives as long as the program, but OpenHeroScreen replaces the state in it. A
// reference from GetHeroScreenState must therefore not be kept across an opening.
std::unique_ptr<HeroScreenState>& HeroHolder() {
    static std::unique_ptr<HeroScreenState> state = std::make_unique<HeroScreenState>();
    return state;
}

using ScreenLock = HeroScreenLock;

// One screen update: the display composes nothing of the windows until all of them changed.
class ScreenUpdate {
public:
    ScreenUpdate() {
        if (Display* d = GetDisplay()) d->BeginScreenUpdate();
    }
    ~ScreenUpdate() {
        if (Display* d = GetDisplay()) d->EndScreenUpdate();
    }
    // A copy would end the same update a second time.
    ScreenUpdate(const ScreenUpdate&) = delete;
    ScreenUpdate& operator=(const ScreenUpdate&) = delete;
};

const char* HeroText(int32_t group, int32_t n) {
    return PageText(group, n);
}

// The same rank 0 and the same floor of 0 as in the army page's purchase, so that the price shown
// is the price charged.
int32_t TypeCost(int32_t type) {
    return std::max<int32_t>(GetRetinueUnitCost(type, 0), 0);
}

// An entry keeps its unit as plain bytes; they are copied into a UnitRecord so that the fields can
// be read through it.
int32_t EntryType(const RetinueEntry& e) {
    UnitRecord r;
    std::copy(e.unit.begin(), e.unit.end(), r.bytes.begin());
    return r.I16(ur::ArmyTypeIndex);
}

int32_t EntryLevel(const RetinueEntry& e) {
    UnitRecord r;
    std::copy(e.unit.begin(), e.unit.end(), r.bytes.begin());
    return r.I16(ur::Rank);
}

int32_t HeroEntryCost(const RetinueEntry& e) {
    return GetRetinueUnitCost(EntryType(e), EntryLevel(e));
}

// A cost of 1 has a text of its own without a number; every other cost, 0 included, is put into
// the second text.
std::string CostText(int32_t cost) {
    if (cost == 1) return HeroText(169, 6);
    return FormatText(HeroText(169, 7), {cost});
}

// A row window's controls carry the row as their instance.
void ShowRowText(InterfaceSystem& ui, int32_t window, int32_t row, const std::string& name,
                 int32_t combat, const std::string& cost) {
    // Only a retinue unit on the retinue page can be renamed; elsewhere the button says nothing.
    const bool renames = window < LowerRowWindow && !GetHeroScreenState().armyPage;
    // The retinue rows' window numbers lie below LowerRowWindow, which is how the two kinds of row
    // are told apart here.
    ui.SetButtonText(window, RowRename, row, renames ? HeroText(169, 2) : "");
    ui.SetControlText(window, RowName, row, name.c_str());
    ui.SetControlText(window, RowNumber, row, FormatText("%d", {combat}).c_str());
    ui.SetControlText(window, RowCost, row, cost.c_str());
}

// Clears the texts only; the callers set the states of the row's controls themselves.
void BlankRow(InterfaceSystem& ui, int32_t window, int32_t row) {
    for (int32_t c : {RowName, RowNumber, RowCost}) ui.SetControlText(window, c, row, "");
    ui.SetButtonText(window, RowRename, row, "");
}

std::string UnitName(const UnitRecord& r) {
    const std::string name = r.Name();
    return name.empty() ? std::string(HeroText(168, 4)) : name;
}

// A row window still open is closed and opened again, so texts and states have to be filled in
// afterwards, as RefreshHeroScreen does.
void OpenRowWindows(InterfaceSystem& ui) {
    for (int32_t i = 0; i < HeroScreenRows; ++i) {
        for (int32_t w : {RetinueRowWindow + i, LowerRowWindow + i})
            if (ui.IsWindowOpen(w)) ui.CloseWindow(w);
        ui.OpenWindow(RetinueRowWindow + i, RetinueRowPlace[i][0], RetinueRowPlace[i][1], RowDepth,
                      RetinueRowHandler);
        ui.OpenWindow(LowerRowWindow + i, LowerRowPlace[i][0], LowerRowPlace[i][1], RowDepth,
                      CandidateRowHandler);
    }
}

void RecomputeAffordable() {
    HeroScreenState& s = GetHeroScreenState();
    const ArmyPurchase& p = GetRetinueState().purchase;
    for (size_t i = 0; i < HeroScreenRows; ++i) {
        const RetinueEntry& e = s.hero.retinue[i];
        // A selected unit stays affordable because its cost is already part of pointsSpent. With
        // 20 of 20 points spent, its button must still work so that the unit can be put back.
        s.retinueAffordable[i] = GetRetinueState().selection[i] != 0 ||
                                 p.pointsSpent + HeroEntryCost(e) <= p.pointsAvailable;
        const int32_t type = p.offeredType[i];
        s.offerAffordable[i] = type >= 0 && p.pointsSpent + TypeCost(type) <= p.pointsAvailable;
    }
}

void RefreshRetinueRow(InterfaceSystem& ui, int32_t i) {
    HeroScreenState& s = GetHeroScreenState();
    const int32_t w = RetinueRowWindow + i;
    UnitRecord r;
    if (!RetinueRowRecord(i, r)) {
        BlankRow(ui, w, i);
        // An empty slot within the hero's capacity keeps its button on the retinue page, where it
        // can receive a unit. On the army page an empty slot has nothing to take into the battle.
        const bool receives = !s.armyPage && s.slotAvailable[static_cast<size_t>(i)];
        ui.SetControlState(w, RowTake, i, receives ? state::Normal : state::Disabled);
        ui.SetControlState(w, RowRename, i, state::Disabled);
        return;
    }
    const std::string cost =
        s.armyPage ? CostText(HeroEntryCost(s.hero.retinue[static_cast<size_t>(i)])) : "";
    ShowRowText(ui, w, i, UnitName(r), r.I16(ur::CombatValue), cost);
    if (s.armyPage) {
        ui.SetControlState(
            w, RowTake, i,
            s.retinueAffordable[static_cast<size_t>(i)] ? state::Normal : state::Disabled);
        ui.SetControlState(w, RowRename, i, state::Disabled);
    } else {
        ui.SetControlState(w, RowTake, i, state::Normal);
        ui.SetControlState(w, RowRename, i, state::Normal);
    }
}

void RefreshLowerRow(InterfaceSystem& ui, int32_t i) {
    HeroScreenState& s = GetHeroScreenState();
    const int32_t w = LowerRowWindow + i;
    // The button stays enabled even on an empty or too costly row; on the army page BuyOfferedUnit
    // itself turns such a purchase away.
    ui.SetControlState(w, RowTake, i, state::Normal);
    ui.SetControlState(w, RowRename, i, state::Disabled);
    if (s.armyPage) {
        const ArmyPurchase& p = GetRetinueState().purchase;
        const int32_t type = p.offeredType[static_cast<size_t>(i)];
        if (type < 0) {
            BlankRow(ui, w, i);
            return;
        }
        const char* known = GetArmyAbbreviation(type);
        const std::string abbreviation = known ? known : "";
        const int32_t bought = p.bought[static_cast<size_t>(i)];
        // With two units bought the abbreviation is followed by "(2)"; with none it stands alone.
        const std::string name =
            bought >= 1 ? FormatText("%s (%d)", {abbreviation, bought}) : abbreviation;
        const ArmyTypeRecord* t = FindArmyType(GetArmyCode(type));
        ShowRowText(ui, w, i, name, t ? t->I16(ArmyField::CombatValue) : 0,
                    CostText(TypeCost(type)));
        return;
    }
    UnitRecord r;
    // On the retinue page the lower rows show the collected units, which carry no cost.
    if (!LowerRowRecord(i, r)) {
        BlankRow(ui, w, i);
        return;
    }
    ShowRowText(ui, w, i, UnitName(r), r.I16(ur::CombatValue), "");
}

void PlaceButtons() {
    HeroScreenState& s = GetHeroScreenState();
    s.buttons.ResetHover();
    s.buttons.Enable(ViewerButton);
    s.buttons.Enable(DoneButton);
}

// Ends the retinue page by saving the hero, then goes to the campaign map in the campaign mode and
// to the main menu otherwise.
void LeaveRetinuePage() {
    HeroScreenState& s = GetHeroScreenState();
    Display* d = GetDisplay();
    if (d) d->SetMouseCursor(HeroBusyCursor);
    HeroScreenClickSound();
    // The count is raised to at least 1 and at least the battles won: 0 played and 0 won becomes
    // 1, and 3 played with 5 won becomes 5.
    s.hero.battlesPlayed = std::max({s.hero.battlesPlayed, 1u, s.hero.battlesWon});
    // The raised count is only in the screen's copy so far, so it has to reach the current record
    // before the file is saved.
    StoreHeroScreenHero();
    SaveHeroFile();
    if (d) d->SetMouseCursor(HeroNormalCursor);
    if (GetGameMode() == HeroCampaignMode) {
        CloseHeroScreen(false);
        // A campaign that cannot be read again leaves the player at the main menu.
        if (!EnterCampaignMap(0, 1)) ReturnToMainMenu();
        return;
    }
    // Outside the campaign, leaving this page also ends a network session that is still there.
    if (NetSession* session = GetNetSession()) session->CloseNetSession();
    if (d) {
        d->FadeScreen(FadeSteps, 0);
        d->SetBlackout(1);
    }
    CloseHeroScreen(false);
    ReturnToMainMenu();
}

// Goes from the army page into the battle. The selection and the purchase stay in the retinue
// state, since closing the screen does not clear them.
void LeaveArmyPage() {
    HeroScreenClickSound();
    Display* d = GetDisplay();
    // The fade and the blackout picture come before the windows close, so that their removal is
    // not seen.
    if (d) {
        d->FadeScreen(FadeSteps, 0);
        d->SetBlackoutPicture(DoneBlackoutPicture);
        d->SetBlackout(1);
    }
    CloseHeroScreen(false);
    if (d) d->SetMouseCursor(HeroNormalCursor);
    // In multiplayer the wait for the other players takes the place of preparing the battle here.
    if (GetGameMode() == MultiplayerMode)
        ShowWaitForPlayers();
    else if (const HeroBattle& battle = GetHeroBattle(); battle.prepareBattle != nullptr)
        battle.prepareBattle();
}

void ClickDone() {
    HeroScreenState& s = GetHeroScreenState();
    // A click that was meant for the screen before this one does not end it: the result
    // window's Accept stands where Done appears, and a second click given to it would leave this
    // screen unseen.
    if (tess::clock::CurrentClock().NowMs() - s.openedAt < DoneGuardMs) return;
    if (s.armyPage)
        LeaveArmyPage();
    else
        LeaveRetinuePage();
}

// Any control other than the two picture buttons ends the highlight, so it does not stay behind
// when the pointer moves on.
void HeroHover(int32_t control) {
    HeroScreenState& s = GetHeroScreenState();
    if (control == Viewer)
        s.buttons.MoveHighlight(ViewerButton, HighlightLeftSound);
    else if (control == Done)
        s.buttons.MoveHighlight(DoneButton, HighlightRightSound);
    else
        s.buttons.EndHighlight();
}

}  // namespace

HeroScreenState& GetHeroScreenState() {
    return *HeroHolder();
}

// Taken again while already held, for example when ToggleRetinueSelection calls RefreshHeroScreen,
// so the display lock must allow nesting on one thread. Without a display nothing is locked.
HeroScreenLock::HeroScreenLock() {
    if (Display* d = GetDisplay()) d->AcquireDisplayLock();
}
HeroScreenLock::~HeroScreenLock() {
    if (Display* d = GetDisplay()) d->ReleaseDisplayLock();
}

// Values outside the table are caught before the lookup: a negative skill gives no slots and one
// above 20 gives all rows.
int32_t RetinueSlotsBySkill(int32_t skill) {
    if (skill < 0) return 0;
    if (skill > 20) return HeroScreenRows;
    return SlotsBySkill[skill];
}

void HeroScreenClickSound() {
    PlayPageSound(PageClickSound);
}

// The bytes overwrite the current record in place, so the encoded hero must not be longer than
// that record.
void StoreHeroScreenHero() {
    const std::vector<uint8_t> bytes = HeroRecordToBytes(GetHeroScreenState().hero);
    HeroRecordBytes& current = GetCurrentHeroRecord();
    std::copy(bytes.begin(), bytes.end(), current.begin());
}

// Fills out only when it returns true. A slot beyond the hero's capacity counts as empty even if
// its entry is still marked as in use.
bool RetinueRowRecord(int32_t slot, UnitRecord& out) {
    HeroScreenState& s = GetHeroScreenState();
    if (slot < 0 || slot >= HeroScreenRows) return false;
    const RetinueEntry& e = s.hero.retinue[static_cast<size_t>(slot)];
    if (!s.slotAvailable[static_cast<size_t>(slot)] || !e.inUse) return false;
    std::copy(e.unit.begin(), e.unit.end(), out.bytes.begin());
    return true;
}

bool LowerRowRecord(int32_t row, UnitRecord& out) {
    if (row < 0 || row >= HeroScreenRows) return false;
    const UnitRecord& r = GetCollectedUnits()[static_cast<size_t>(row)];
    // An army type of -1 marks a collected place without a unit.
    if (r.I16(ur::ArmyTypeIndex) == -1) return false;
    out = r;
    return true;
}

// Returns false without changing the state of a screen already shown when there is no interface
// system or the current hero record cannot be decoded. Points are the army points before the
// campaign bonus.
bool OpenHeroScreen(int armyPage, int points) {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!ui) return false;
    // Decoded into a local first, so that a failure leaves the old state in place.
    HeroRecord hero;
    const HeroRecordBytes& bytes = GetCurrentHeroRecord();
    if (!HeroRecordFromBytes(bytes.data(), bytes.size(), hero, nullptr, "current hero", false))
        return false;
    {
        // The paint hooks may be reading the state of a screen still shown.
        ScreenLock lock;
        HeroHolder() = std::make_unique<HeroScreenState>();
    }
    HeroScreenState& s = GetHeroScreenState();
    s.hero = std::move(hero);
    s.armyPage = armyPage != 0;

    CampaignHeroBonus bonus;
    // The bonus is added before the cap, so both together cannot exceed MaxOpeningPoints. Points
    // from ExchangeCampaignPoints come later and are not capped.
    if (GetCampaignHeroBonus(LocalSide(), bonus)) points += bonus.extraTroops;
    points = std::min(points, MaxOpeningPoints);

    // A retinue unit in a slot beyond the hero's present capacity is lost.
    const int32_t slots = RetinueSlotsBySkill(s.hero.skills[5].current);
    for (int32_t i = 0; i < HeroScreenRows; ++i) {
        s.slotAvailable[static_cast<size_t>(i)] = i < slots;
        if (i >= slots) s.hero.retinue[static_cast<size_t>(i)].inUse = 0;
    }
    // Brings the emptied slots into the current record at once; the hero file is not written here.
    StoreHeroScreenHero();

    Display* d = GetDisplay();
    if (d) d->SetPictureFile(BackgroundPicture, s.armyPage ? "ArmyPointsBG.bmp" : "RetinueBG.bmp");
    RetinueState& retinue = GetRetinueState();
    retinue.purchase = ArmyPurchase{};
    // 0 is a valid army type index, so rows without an offer need -1. The retinue page never
    // builds offers and keeps these values.
    retinue.purchase.offeredType.fill(-1);
    retinue.purchase.pointsAvailable = points;
    retinue.selection.fill(0);
    // Needs the hero in the state and the purchase reset, so it comes after both.
    if (s.armyPage) BuildArmyOffers(LocalSide());

    // The retinue page keeps these values, because only a refresh of the army page works out what
    // can be paid for.
    s.retinueAffordable.fill(1);
    s.offerAffordable.fill(1);
    s.handlersEnabled = 1;
    {
        // Declared before the lock, so at the end of the block the lock is released first and the
        // update ends after it.
        ScreenUpdate update;
        ScreenLock lock;
        // The main window must be open before RefreshHeroScreen below, which otherwise returns
        // without filling anything.
        ui->OpenWindow(HeroW, 0, 0, ScreenDepth, HeroScreenHandler);
        ui->SetControlState(HeroW, Done, 0, state::Normal);
        ui->SetControlState(HeroW, Viewer, 0, state::Normal);
        PlaceButtons();
        s.open = 1;
        RefreshHeroScreen();
    }
    if (d) {
        // The blackout is lifted only now, when all windows are filled.
        d->SetBlackout(0);
        d->SetMouseCursor(HeroNormalCursor);
        d->ShowMouseCursor();
    }
    // ClickDone counts its guard time from here, after the windows are built, and input that piled
    // up meanwhile is thrown away.
    s.openedAt = tess::clock::CurrentClock().NowMs();
    if (tess::window::WindowSystem* windows = GetProgramWindows()) DiscardPendingInput(*windows);
    // On the army page of a campaign the points screen opens in place of the first-visit help; F1
    // still brings that help up.
    if (GetGameMode() == HeroCampaignMode && s.armyPage)
        OpenCampaignPointsScreen(points);
    else
        ShowHeroScreenHelp(s.armyPage ? ArmyHelpScreen : RetinueHelpScreen, 0);
    return true;
}

bool IsHeroScreenOpen() {
    return GetHeroScreenState().open != 0;
}

bool IsArmyPointsPageOpen() {
    const HeroScreenState& s = GetHeroScreenState();
    return s.open && s.armyPage;
}

// The windows stay open; only the flags are cleared, so HeroScreenHandler answers 0 to every event
// and IsHeroScreenOpen says false until ResumeHeroScreen.
void SuspendHeroScreen() {
    HeroScreenState& s = GetHeroScreenState();
    s.handlersEnabled = 0;
    s.open = 0;
}

// The rows are not filled again here, so a change made while the screen was suspended needs its
// own refresh.
void ResumeHeroScreen() {
    HeroScreenState& s = GetHeroScreenState();
    if (Display* d = GetDisplay()) d->SetBlackout(0);
    s.handlersEnabled = 1;
    s.open = 1;
}

void CloseHeroScreen(bool releaseAnimations) {
    HeroScreenState& s = GetHeroScreenState();
    // Cleared first, so that an event arriving while the windows close is no longer handled.
    s.handlersEnabled = 0;
    s.open = 0;
    InterfaceSystem* ui = GetInterfaceSystem();
    Display* d = GetDisplay();
    {
        ScreenUpdate update;
        ScreenLock lock;
        if (ui) {
            // Walks all numbers from the first retinue row to the last lower row. This relies on
            // the retinue rows being numbered below the lower ones, and also closes any open
            // window numbered between them.
            for (int32_t w = RetinueRowWindow; w < LowerRowWindow + HeroScreenRows; ++w)
                if (ui->IsWindowOpen(w)) ui->CloseWindow(w);
            for (int32_t w : {HeroW, RenameUnitWindow, RetinueNameWindow, UnitInfoWindow})
                if (ui->IsWindowOpen(w)) ui->CloseWindow(w);
        }
        if (d) d->UnloadPicture(BackgroundPicture);
    }
    if (releaseAnimations) DiscardAnimationManager();
    if (d) {
        d->UnloadPicture(397);
        d->UnloadPicture(122);
    }
}

// Shows the whole state anew, whatever changed, so that methods which change the hero or the
// purchase need only this one call.
void RefreshHeroScreen() {
    HeroScreenState& s = GetHeroScreenState();
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!ui || !ui->IsWindowOpen(HeroW)) return;
    ScreenLock lock;
    OpenRowWindows(*ui);
    if (s.armyPage) {
        const int tech = GetTechLevelSetting();
        // Tech level 0 has a title of its own; any other level is put into the title as a number.
        const std::string title =
            tech == 0 ? HeroText(174, 0) : FormatText(HeroText(174, 5), {tech});
        ui->SetControlText(HeroW, Title, 0, title.c_str());
    } else {
        ui->SetControlText(HeroW, Title, 0, "");
    }
    const int32_t group = s.armyPage ? 164 : 168;
    ui->SetControlText(HeroW, Label, 0, HeroText(group, 2));
    ui->SetControlText(HeroW, Label, 1, HeroText(group, 3));
    // Must come before the rows, because RefreshRetinueRow sets its button from the result.
    if (s.armyPage) RecomputeAffordable();
    for (int32_t i = 0; i < HeroScreenRows; ++i) {
        RefreshRetinueRow(*ui, i);
        RefreshLowerRow(*ui, i);
    }
    const ArmyPurchase& p = GetRetinueState().purchase;
    ui->SetControlState(HeroW, RetinueName, 0, state::Normal);
    // A single extra already stands in row 7, so stepping on makes sense only from two extras
    // upwards.
    ui->SetControlState(HeroW, NextExtra, 0,
                        s.armyPage && p.extraCount >= 2 ? state::Normal : state::Disabled);
    // The next extra offer belongs to the army page only.
    ui->SetButtonText(HeroW, NextExtra, 0, s.armyPage ? HeroText(169, 4) : "");
    std::string points;
    if (s.armyPage) {
        // Two small numbers leave room for spaces: 5 of 20 is shown as "5 / 20", but 5 of 25 as
        // "5/25".
        const bool small = p.pointsSpent < 21 && p.pointsAvailable < 21;
        points = FormatText(small ? "%d / %d" : "%d/%d", {p.pointsSpent, p.pointsAvailable});
    }
    ui->SetControlText(HeroW, Points, 0, points.c_str());
    LoadRowFigures();
    ui->Graphics().InvalidateScreen();
}

void RedrawHeroScreen() {
    RefreshHeroScreen();
}

void DrawHeroScreenButtonFrame(int32_t button) {
    GetHeroScreenState().buttons.DrawFrame(button);
}

void HighlightHeroScreenButton(int32_t button) {
    GetHeroScreenState().buttons.Highlight(button);
}

void ClearHeroScreenButtonHighlight(int32_t button) {
    GetHeroScreenState().buttons.ClearHighlight(button);
}

// Trades campaign points for army points. Both amounts are taken as the caller gives them; no rate
// between them is checked here.
void ExchangeCampaignPoints(int32_t armyPoints, int32_t campaignPoints) {
    HeroScreenState& s = GetHeroScreenState();
    // Points the hero does not have are not spent: the count would wrap around to billions.
    if (armyPoints < 0 || campaignPoints < 0 ||
        static_cast<uint32_t>(campaignPoints) > s.hero.campaignPoints)
        return;
    ScreenLock lock;
    s.hero.campaignPoints -= static_cast<uint32_t>(campaignPoints);
    GetRetinueState().purchase.pointsAvailable += armyPoints;
    // Must come before the save, so that the current record already holds the reduced campaign
    // points.
    StoreHeroScreenHero();
    RefreshHeroScreen();
    SaveHeroFile();
}

// Returns 0 for a null event or while the handlers are off, and 1 otherwise, even for an event
// code it does nothing with.
int32_t HeroScreenHandler(InterfaceEvent* event) {
    HeroScreenState& s = GetHeroScreenState();
    // Pointer events depend on the open flag and are passed on before the handlers' flag is
    // checked.
    if (event && s.open) HeroScreenPointerEvent(*event);
    if (!event || !s.handlersEnabled) return 0;
    switch (event->code) {
        case ev::Click:
            if (event->controlId == Done) {
                ClickDone();
            } else if (event->controlId == Viewer) {
                HeroScreenClickSound();
                // Suspended before the viewer opens, so that this screen ignores events while the
                // viewer is in front.
                SuspendHeroScreen();
                OpenRetinueViewer();
            } else if (event->controlId == RetinueName) {
                if (s.noPick) OpenRetinueNaming();
            } else if (event->controlId == NextExtra) {
                ShowNextExtraOffer();
            }
            break;
        case ev::Key:
            if (event->controlId == key::F1)
                ShowHeroScreenHelp(s.armyPage ? ArmyHelpScreen : RetinueHelpScreen, 1);
            break;
        case ev::Tick:
            s.buttons.Tick();
            break;
        case ev::Hover:
        // A disabled control counts as hovered too, so that moving onto one also ends the
        // highlight of a picture button.
        case ev::HoverDisabled:
            HeroHover(event->controlId);
            break;
        default:
            break;
    }
    return 1;
}
