// The rows of the hero and army screen: their callbacks on both pages, moving units between the
// retinue slots and the lower rows, renaming a unit, naming the retinue and the unit's
// information popup.

#include <algorithm>
#include <cctype>

#include "frame/texts/string_table.h"
#include "frame/texts/text_format.h"
#include "graphics/display/display.h"
#include "heroes/hero_screen/hero_screen.h"
#include "heroes/retinue/retinue_collect.h"
#include "heroes/retinue/retinue_state.h"
#include "interface/interface_system.h"
#include "platform/clock/clock.h"
#include "world/types/army_types.h"
#include "world/types/display_names.h"
#include "world/units/unit.h"

namespace {

using namespace heroscreen;
namespace ur = unit_record;
constexpr int32_t PopupDepth = 2500;
constexpr int32_t EntryWindowDepth = 2400;
constexpr int32_t EntryWindowX = 250;
constexpr int32_t EntryWindowY = 260;
constexpr uint32_t EntryCloseWaitMs = 300;
constexpr int32_t InfoLineCount = 6;
constexpr int32_t InfoFirstString = 258;

constexpr const char* ReservedRetinueNames[] = {"Robert",  "Minos",    "Paridian", "Kheldon",
                                                "Kaari",   "Elnaria",  "Gront",    "Setroth",
                                                "Baragon", "Aelfwine", "Elana"};

// The size test comes first because std::equal walks the second string by the length of the first.
// The casts keep characters above 127 from reaching tolower as negative values.
bool SameIgnoringCase(const std::string& a, const char* b) {
    const std::string other = b;
    return a.size() == other.size() &&
           std::equal(a.begin(), a.end(), other.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// A type index of -1 is what marks a lower row as holding no unit; ExchangeRows tests for it
// before it makes a new entry.
UnitRecord EmptyCandidate() {
    UnitRecord r;
    r.SetI16(ur::Rank, -1);
    r.SetI16(ur::ArmyTypeIndex, -1);
    r.SetI16(ur::Owner, -1);
    return r;
}

// The result is a copy, so a change to it has to be copied back into the entry, as StoreUnitName
// does.
UnitRecord RecordOf(const RetinueEntry& e) {
    UnitRecord r;
    std::copy(e.unit.begin(), e.unit.end(), r.bytes.begin());
    return r;
}

// The slot's entry and the lower row's displaced entry and candidate change places; a slot that
// receives a candidate and no retinue entry takes it as a new retinue unit.
void ExchangeRows(int32_t slot, int32_t row) {
    HeroScreenState& s = GetHeroScreenState();
    RetinueEntry& entry = s.hero.retinue[static_cast<size_t>(slot)];
    RetinueEntry& displaced = s.displaced[static_cast<size_t>(row)];
    UnitRecord& candidate = GetCollectedUnits()[static_cast<size_t>(row)];
    // Both sides are copied before anything is overwritten, since the three assignments below
    // replace what they came from.
    const RetinueEntry leaving = entry;
    const UnitRecord arriving = candidate;
    entry = displaced;
    displaced = leaving;
    // The row shows the unit that left the slot, while its full entry waits in displaced. Moving
    // it back later restores that entry with its battle count and not a fresh one.
    candidate = leaving.inUse ? RecordOf(leaving) : EmptyCandidate();
    // An entry that came back from displaced is already complete and is left alone. Example: slot
    // A meets a fresh candidate C. The row had nothing displaced, so the slot is now empty and is
    // filled from C, while A waits in the row. With a blank row the type is -1 and the slot stays
    // empty.
    if (!entry.inUse && arriving.I16(ur::ArmyTypeIndex) != -1) {
        entry = RetinueEntry{};
        entry.inUse = 1;
        entry.fell = 0;
        entry.battlesSurvived = 1;
        entry.killerType = -1;
        entry.killerPlayer = -1;
        entry.unitCode = GetArmyCode(arriving.I16(ur::ArmyTypeIndex));
        std::copy(arriving.bytes.begin(), arriving.bytes.end(), entry.unit.begin());
    }
}

// noPick repeats what the two indexes say, so all three must change together.
void EndPicks() {
    HeroScreenState& s = GetHeroScreenState();
    s.pickedRetinue = s.pickedLower = -1;
    s.noPick = 1;
}

// The picked row's figure follows the pointer: the paint hooks draw it where the pointer was
// last seen.
void FollowPointer(const InterfaceEvent& event) {
    HeroScreenState& s = GetHeroScreenState();
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!ui || s.noPick) return;
    HeroScreenLock lock;
    s.pointerX = event.x;
    s.pointerY = event.y;
    ui->Graphics().InvalidateScreen();
}

// Undoes what ShowUnitInfoPopup set. The handlers are switched on even if no popup is open, so a
// caller must check for the popup first.
void CloseInfoPopup() {
    HeroScreenState& s = GetHeroScreenState();
    InterfaceSystem* ui = GetInterfaceSystem();
    if (ui && ui->IsWindowOpen(UnitInfoWindow)) {
        HeroScreenLock lock;
        ui->CloseWindow(UnitInfoWindow);
    }
    s.hoverCounter = 0;
    s.handlersEnabled = 1;
}

// The row window under the pointer: 0..7 retinue rows, 8..15 lower rows, -1 none.
int32_t RowUnderPointer(InterfaceSystem& ui, int32_t x, int32_t y) {
    InterfaceWindow* w = nullptr;
    const ControlInstance* c = ui.FindControlAtPoint(x, y, &w);
    if (!c || !w) return -1;
    // The sixteen row windows have consecutive ids, 234 to 241 for the retinue and 242 to 249
    // below, so one index covers both groups. Window 243 gives 9, which is lower row 1.
    for (int32_t i = 0; i < 2 * HeroScreenRows; ++i)
        if (ui.FindWindow(RetinueRowWindow + i) == w) return i;
    return -1;
}

void RowTick(const InterfaceEvent& event) {
    HeroScreenState& s = GetHeroScreenState();
    InterfaceSystem* ui = GetInterfaceSystem();
    // The count goes up before any other test, and all rows share it, so the popup can open from
    // the 651st tick since the last reset. While a unit is picked the count still rises but no
    // popup opens.
    if (!ui || ++s.hoverCounter <= InfoPopupTicks || !s.noPick) return;
    int32_t x = event.x, y = event.y;
    ui->Graphics().PointerPosition(x, y);
    // The tick may belong to another row than the one being pointed at, so the row is looked up
    // from the position.
    const int32_t row = RowUnderPointer(*ui, x, y);
    if (row >= 0) ShowUnitInfoPopup(RetinueRowWindow + row, x, y);
}

// What both row callbacks share before their clicks: the popup and the hover counter.
bool RowCommonEvent(const InterfaceEvent& event) {
    HeroScreenState& s = GetHeroScreenState();
    switch (event.code) {
        case ev::Tick:
            RowTick(event);
            return true;
        case ev::Move:
            // HeroScreenPointerEvent has already dealt with the move before the row handlers come
            // here.
            return true;
        default:
            // A click or press restarts the hover count but is still reported as unhandled, so
            // that the caller goes on to its own click code.
            if (event.code == ev::Click || event.code == ev::Press) s.hoverCounter = 0;
            return false;
    }
}

void StoreUnitName(int32_t slot, const std::string& typed) {
    HeroScreenState& s = GetHeroScreenState();
    RetinueEntry& e = s.hero.retinue[static_cast<size_t>(slot)];
    UnitRecord r = RecordOf(e);
    r.SetName(RetinueUnitName(typed));
    std::copy(r.bytes.begin(), r.bytes.end(), e.unit.begin());
    StoreHeroScreenHero();
}

// Closes a text entry window and, after a short pause, lets the screen react again.
void CloseEntryWindow(int32_t window) {
    HeroScreenState& s = GetHeroScreenState();
    if (InterfaceSystem* ui = GetInterfaceSystem(); ui && ui->IsWindowOpen(window)) {
        HeroScreenLock lock;
        ui->CloseWindow(window);
    }
    // The display lock has been released by now, so the wait does not hold up drawing.
    // handlersEnabled is still 0, so the rows ignore events until the pause is over.
    tess::clock::CurrentClock().SleepMs(EntryCloseWaitMs);
    s.renamingRow = -1;
    s.handlersEnabled = 1;
}

}  // namespace

void HeroScreenPointerEvent(const InterfaceEvent& event) {
    if (event.code != ev::Move) return;
    InterfaceSystem* ui = GetInterfaceSystem();
    // The check matters because CloseInfoPopup switches the row handlers back on. Without it, a
    // move during a text entry would wake the rows behind the entry window.
    if (ui && ui->IsWindowOpen(UnitInfoWindow)) CloseInfoPopup();
    GetHeroScreenState().hoverCounter = 0;
    FollowPointer(event);
}

std::string RetinueUnitName(const std::string& typed) {
    // Without a null character find returns npos, and the minimum is then the limit of 19.
    std::string name = typed.substr(0, std::min<size_t>(typed.find('\0'), RetinueUnitNameLimit));
    // The comparison ignores case and the result takes the spelling of the list: "minos" becomes
    // "Minos2". A typed "Minos2" has another length and passes unchanged.
    for (const char* reserved : ReservedRetinueNames)
        if (SameIgnoringCase(name, reserved)) return std::string(reserved) + "2";
    return name;
}

// The first click picks a filled slot and the second click ends the pick. At most one of
// pickedRetinue and pickedLower is set, because each click function starts a pick only when both
// are -1.
void ClickRetinueRow(int32_t slot) {
    HeroScreenState& s = GetHeroScreenState();
    if (slot < 0 || slot >= HeroScreenRows || !s.slotAvailable[static_cast<size_t>(slot)]) return;
    HeroScreenLock lock;
    // A unit picked below is placed here whether the slot is filled or empty; ExchangeRows handles
    // both.
    if (s.pickedLower >= 0) {
        ExchangeRows(slot, s.pickedLower);
        EndPicks();
    } else if (s.pickedRetinue == slot) {
        EndPicks();
    } else if (s.pickedRetinue < 0) {
        if (!s.hero.retinue[static_cast<size_t>(slot)].inUse) return;
        s.pickedRetinue = slot;
        s.noPick = 0;
        // A new pick changes nothing in the hero, so storing and refreshing are skipped.
        return;
    } else {
        // Another slot is already picked. Units do not move directly from slot to slot, so the
        // click is ignored and the pick stays.
        return;
    }
    StoreHeroScreenHero();
    RefreshHeroScreen();
}

void ClickLowerRow(int32_t row) {
    HeroScreenState& s = GetHeroScreenState();
    if (row < 0 || row >= HeroScreenRows) return;
    HeroScreenLock lock;
    // The picked slot needs no new availability check, as ClickRetinueRow made it before accepting
    // the pick.
    if (s.pickedRetinue >= 0) {
        ExchangeRows(s.pickedRetinue, row);
        EndPicks();
    } else if (s.pickedLower == row) {
        EndPicks();
    } else if (s.pickedLower < 0) {
        UnitRecord r;
        // A blank row cannot start a pick, though it can receive a unit in the branch above.
        if (!LowerRowRecord(row, r)) return;
        s.pickedLower = row;
        s.noPick = 0;
        return;
    } else {
        return;
    }
    StoreHeroScreenHero();
    RefreshHeroScreen();
}

void OpenRenameUnit(int32_t slot) {
    HeroScreenState& s = GetHeroScreenState();
    InterfaceSystem* ui = GetInterfaceSystem();
    UnitRecord r;
    // No renaming while a unit is picked, or for a row that shows no unit.
    if (!ui || !s.noPick || !RetinueRowRecord(slot, r)) return;
    HeroScreenLock lock;
    ui->OpenWindow(RenameUnitWindow, EntryWindowX, EntryWindowY, EntryWindowDepth,
                   RenameRetinueUnitHandler);
    ui->SetEditText(RenameUnitWindow, RenameEntry, 0, r.Name().c_str());
    ui->SetEditFocus(RenameUnitWindow, RenameEntry, 0, 1);
    // The entry window's handler learns from this which slot to rename. CloseEntryWindow sets it
    // back to -1 and enables the rows again.
    s.renamingRow = slot;
    s.handlersEnabled = 0;
}

void OpenRetinueNaming() {
    HeroScreenState& s = GetHeroScreenState();
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!ui || !s.noPick) return;
    HeroScreenLock lock;
    ui->OpenWindow(RetinueNameWindow, EntryWindowX, EntryWindowY, EntryWindowDepth,
                   RetinueNameHandler);
    ui->SetEditText(RetinueNameWindow, NameEntry, 0, s.hero.retinueName.c_str());
    ui->SetEditFocus(RetinueNameWindow, NameEntry, 0, 1);
    s.handlersEnabled = 0;
}

int32_t RetinueRowHandler(InterfaceEvent* event) {
    HeroScreenState& s = GetHeroScreenState();
    // This must come before the handlersEnabled test: an open popup has switched the handlers off,
    // and the move is what closes it and switches them on again.
    if (event) HeroScreenPointerEvent(*event);
    if (!event || !s.handlersEnabled) return 0;
    if (RowCommonEvent(*event) || event->code != ev::Click) return 1;
    const int32_t slot = event->instance;
    if (event->controlId == RowTake) {
        if (s.armyPage) {
            ToggleRetinueSelection(slot);
        } else {
            ClickRetinueRow(slot);
        }
    } else if (event->controlId == RowRename && !s.armyPage) {
        OpenRenameUnit(slot);
    }
    return 1;
}

int32_t CandidateRowHandler(InterfaceEvent* event) {
    HeroScreenState& s = GetHeroScreenState();
    if (event) HeroScreenPointerEvent(*event);
    if (!event || !s.handlersEnabled) return 0;
    if (RowCommonEvent(*event) || event->code != ev::Click) return 1;
    if (event->controlId != RowTake) return 1;
    if (s.armyPage) {
        // A click without the right-button flag buys the unit; one with it gives the unit back.
        BuyOfferedUnit(event->instance, (event->flags & EventRight) == 0);
    } else {
        ClickLowerRow(event->instance);
    }
    return 1;
}

int32_t RenameRetinueUnitHandler(InterfaceEvent* event) {
    HeroScreenState& s = GetHeroScreenState();
    InterfaceSystem* ui = GetInterfaceSystem();
    // Other events leave the window open; Enter is what stores the name and closes it.
    if (!event || !ui || event->code != ev::EntryKey || event->value != key::Enter) return 1;
    if (s.renamingRow >= 0 && !s.armyPage) {
        const char* text = ui->GetControlText(RenameUnitWindow, RenameEntry, 0);
        // The lock ends with this block, before CloseEntryWindow starts its pause.
        HeroScreenLock lock;
        StoreUnitName(s.renamingRow, text ? text : "");
        RefreshHeroScreen();
    }
    CloseEntryWindow(RenameUnitWindow);
    return 1;
}

int32_t RetinueNameHandler(InterfaceEvent* event) {
    HeroScreenState& s = GetHeroScreenState();
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!event || !ui || event->code != ev::EntryKey || event->value != key::Enter) return 1;
    // The army page closes the window too, but keeps the name as it was.
    if (!s.armyPage) {
        const char* text = ui->GetControlText(RetinueNameWindow, NameEntry, 0);
        const std::string name = text ? text : "";
        // The retinue's name is cut to 21 characters and, unlike a unit's name, is not compared
        // with the reserved names.
        s.hero.retinueName = name.substr(0, RetinueNameLimit);
        StoreHeroScreenHero();
    }
    CloseEntryWindow(RetinueNameWindow);
    return 1;
}

void ShowUnitInfoPopup(int32_t window, int32_t x, int32_t y) {
    HeroScreenState& s = GetHeroScreenState();
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!ui || ui->IsWindowOpen(UnitInfoWindow)) return;
    const int32_t index = window - RetinueRowWindow;
    UnitRecord r;
    std::string name;
    if (index < HeroScreenRows) {
        if (!RetinueRowRecord(index, r)) return;
        name = r.Name();
    } else if (s.armyPage) {
        // On the army page a lower row holds an offered type and not a collected unit, so a record
        // is built for it with rank 0, and the type's abbreviation serves as its name. A negative
        // type means there is no offer.
        const int32_t type =
            GetRetinueState().purchase.offeredType[static_cast<size_t>(index - HeroScreenRows)];
        if (type < 0) return;
        r = EmptyCandidate();
        r.SetI16(ur::Rank, 0);
        r.SetI16(ur::ArmyTypeIndex, static_cast<int16_t>(type));
        NormaliseRetinueRecord(GetArmyCode(type), r);
        const char* known = GetArmyAbbreviation(type);
        name = known ? known : "";
    } else {
        if (!LowerRowRecord(index - HeroScreenRows, r)) return;
        name = r.Name();
    }
    const int32_t values[InfoLineCount] = {r.I16(ur::CombatValue), r.I16(ur::MaxHitPoints),
                                           r.I16(ur::Speed),       r.I16(ur::Damage),
                                           r.I16(ur::Range),       r.I16(ur::SightClass)};
    HeroScreenLock lock;
    // The position is kept within 0 to 600 and 0 to 440, so a pointer at x 700 opens the popup at
    // 600.
    ui->OpenWindow(UnitInfoWindow, std::clamp(x, 0, 600), std::clamp(y, 0, 440), PopupDepth,
                   UnitInfoPopupHandler);
    ui->SetControlText(UnitInfoWindow, InfoLine, 0, name.c_str());
    for (int32_t line = 0; line < InfoLineCount; ++line) {
        const std::string text =
            FormatText("%s %d", {GetString(InfoFirstString + line, nullptr, 0), values[line]});
        // Instance 0 holds the name, so the values start one further on: speed, at index 2, uses
        // string 260 and goes to instance 3.
        ui->SetControlText(UnitInfoWindow, InfoLine, line + 1, text.c_str());
    }
    s.handlersEnabled = 0;
}

// The popup opens at the pointer and can receive the next move in place of the row, so it has to
// close itself.
int32_t UnitInfoPopupHandler(InterfaceEvent* event) {
    if (event && event->code == ev::Move) CloseInfoPopup();
    return 1;
}
