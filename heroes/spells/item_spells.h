// The item-making spells (Lesser, Minor and Major Item, Create Artifact, Rune Item): the item
// chosen in the spell book's item choice is put on the ground by the caster.
#pragma once

class Unit;

// Puts the chosen item into the pile on the caster's cell while it has room, else into the first
// of the eight neighbours (right, left, below, above, then the diagonals) whose free cell has a
// pile with room or none, else into a new pile on the caster's cell. Non-zero when the item was
// placed; nothing on a machine that does not run the caster.
int MakeSpellItem(Unit* caster, int power);
// Spells 43, 47, 50 and 52 make their item the way spell 81 does.
int CastItemSpell(Unit* caster, int power);
