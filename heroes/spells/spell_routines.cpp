#include "heroes/spells/spell_casting.h"

int RunSpellRoutine(Unit*, int, int, const uint32_t[4]) {
    return 0;
}
