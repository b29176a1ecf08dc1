// What the spell tests put in place of the hero block, which keeps each side's mana and its
// hero's profession: mana per machine (the test machine that is current, -1 for none) and side.
#pragma once

namespace spelltest {

void SetMana(int side, int mana);
int Mana(int side);
void SetProfession(int profession);
void ResetHeroBlocks();

}  // namespace spelltest
