/*
 * Hooks two spell text lookups into a shared source; function pointers are stored, no text.
 */
#include "dialogs/battle/spell_names_install.h"

#include "heroes/spells/spell_book_texts.h"
#include "world/technology/spell_name_source.h"

void InstallSpellNameSource() {
    SpellNameSource& source = GetSpellNameSource();
    source.name = &GetSpellName;
    source.schoolName = &GetSpellSchoolName;
}
