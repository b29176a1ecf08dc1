// The spell book: the spells of the selected caster school by school, with each spell's mana
// cost, description and chance of success; a click (or a digit) casts a spell, F1 to F8 bind the
// hovered spell to a function key.
#pragma once

#include <array>
#include <cstdint>

#include "dialogs/battle/popup_dialog.h"

class Unit;

struct SpellBookRecord {
    uint32_t casterId = 0;
    std::array<uint8_t, 11> schoolAvailable{};
    std::array<uint8_t, 103> spellKnown{};
    std::array<uint8_t, 103> spellCastable{};
};

inline constexpr int32_t SpellBookWidth = 600;
inline constexpr int32_t SpellBookHeight = 434;
inline constexpr uint32_t SpellBookDigitDelay = 150;

class SpellBookDialog : public PopupDialog {
public:
    explicit SpellBookDialog(const SpellBookRecord& record);

    bool OnPointerMove(InterfaceEvent* event) override;
    bool OnButtonDown(InterfaceEvent* event) override;
    bool OnButtonUp(InterfaceEvent* event) override;
    bool OnTick(InterfaceEvent* event) override;
    bool OnKey(InterfaceEvent* event) override;
    bool UpdateCursor(InterfaceEvent* event) override;
    void Draw(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void OnSelectionChanged() override;

    int SchoolTabAtPoint(int32_t px, int32_t py) const;
    int SpellRowAtPoint(int32_t px, int32_t py) const;
    bool RefreshCastableSpells();
    int RowCount() const { return school == 0 ? 3 : 10; }
    int BaseSpell() const { return school == 0 ? 0 : 10 * school - 7; }

    uint8_t cursorModeEntered = 0;
    uint16_t frameAnim = 0;
    uint16_t closeAnim = 0;
    uint16_t tabs = 0;
    uint16_t icons = 0;
    uint8_t closeLook = 0;
    uint8_t pointerDown = 0;
    uint8_t closeArmed = 0;
    uint8_t closeOnRelease = 0;
    uint8_t leaveCloses = 0;
    uint16_t school = 0;
    uint16_t tabFrame = 1;
    uint32_t nextTabTime = 0;
    int16_t hoverRow = -1;
    uint32_t openTime = 0;
    uint16_t manaShown = 0;
    SpellBookRecord record;
};

// The school a new book opens on: the one shown last.
int32_t& LastSpellSchool();
// The local side's hero when it lives, else null.
Unit* LocalLivingHero();
// The record of the spells the hero's side knows and their schools (school 0 too when any is
// known); false when the hero knows none.
bool FillSpellBookRecord(const Unit* hero, SpellBookRecord& record);
// The book for the hero: a building or tutorial text dialog is closed first; false when the hero
// knows no spell or another dialog holds the battle view.
bool OpenSpellBookDialog(Unit* hero);
// A click on a row: the roll with the side's one-shot bonus (used up), then the cast's action.
void CastFromSpellBook(SpellBookDialog& book, int row);
