// Whether a unit's spell book has anything to show: the command panel's spell-book button, its
// action and the spell-book key ask it before the book opens.
#pragma once

class Unit;

// 1 when the unit's side has a living hero with a casting skill or a spell of its own (a side's
// level bonus of the spell), else 0.
int GetSpellBookState(const Unit* unit);
