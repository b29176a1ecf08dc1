// A spell's name and its singular school name, as a technology's message names a spell it
// grants; empty outside the table. The spell book's texts install them at start-up
// (InstallSpellNameSource); while none is installed both are empty.
#pragma once

struct SpellNameSource {
    const char* (*name)(int spell) = nullptr;
    const char* (*schoolName)(int spell) = nullptr;
};

SpellNameSource& GetSpellNameSource();

const char* SpellNameText(int spell);
const char* SpellSchoolText(int spell);
