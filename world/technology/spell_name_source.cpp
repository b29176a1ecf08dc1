/*
 * Forwards spell text queries to installed function pointers kept in one function-local static,
 * built on first use.
 */
#include "world/technology/spell_name_source.h"

SpellNameSource& GetSpellNameSource() {
    static SpellNameSource source;
    return source;
}

const char* SpellNameText(int spell) {
    auto* f = GetSpellNameSource().name;
    return f != nullptr ? f(spell) : "";
}

const char* SpellSchoolText(int spell) {
    auto* f = GetSpellNameSource().schoolName;
    return f != nullptr ? f(spell) : "";
}
