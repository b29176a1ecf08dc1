#include "tests/heroes/spells/spell_test_support.h"

#include <map>
#include <utility>

#include "tests/messages/messages_test_support.h"
#include "world/heroes/hero_block.h"
#include "world/units/unit.h"

namespace {

std::map<std::pair<int, int>, int> g_mana;
int g_profession = 0;

int MachineKey() {
    const TestMachine* m = CurrentTestMachine();
    return m != nullptr ? m->index : -1;
}

}  // namespace

// The test's hero blocks, in place of the game's.
bool GetHeroBlockMana(int side, int& current, int& maximum) {
    current = g_mana[{MachineKey(), side}];
    maximum = 200;
    return true;
}
void AddSideHeroMana(int side, int amount) {
    g_mana[{MachineKey(), side}] += amount;
}

// The spells' casters here are troops that carry their reach in their record (the game gives
// troops 8 or 9 cells and heroes their block's aura).
int GetAuraRadius(const Unit* unit, int) {
    return unit != nullptr ? unit->record.U8(unit_record::AuraRadius) : 0;
}

namespace spelltest {

void SetMana(int side, int mana) {
    g_mana[{MachineKey(), side}] = mana;
}
int Mana(int side) {
    return g_mana[{MachineKey(), side}];
}
void SetProfession(int profession) {
    g_profession = profession;
    GetPlayerHeroBlock(0)->profession = static_cast<int16_t>(profession);
}
void ResetHeroBlocks() {
    g_mana.clear();
    g_profession = 0;
    ::ResetHeroBlocks();
}

}  // namespace spelltest
