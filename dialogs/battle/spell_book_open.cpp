// Opening the spell book for a hero: the record of what the hero's side knows, then the book
// over the battle view.
#include <memory>

#include "dialogs/battle/spell_book_dialog.h"
#include "heroes/spells/spell_casting.h"
#include "heroes/spells/spell_tables.h"
#include "map/view/map_view.h"
#include "world/units/unit.h"
#include "world/upgrades/upgrade_effects.h"

bool FillSpellBookRecord(const Unit* hero, SpellBookRecord& record) {
    record = SpellBookRecord{};
    if (hero == nullptr) return false;
    record.casterId = hero->id;
    const int side = hero->owner;
    bool any = false;
    for (int spell = 0; spell < SpellCount; ++spell) {
        if (!GetLocalPlayerSpellFlag(side, spell) && GetSideSpellCount(side, spell) == 0) continue;
        record.spellKnown[static_cast<size_t>(spell)] = 1;
        record.schoolAvailable[static_cast<size_t>((spell + 7) / 10)] = 1;
        any = true;
    }
    if (any) record.schoolAvailable[0] = 1;
    return any;
}

bool OpenSpellBookDialog(Unit* hero) {
    MapView* view = GetMapView();
    SpellBookRecord record;
    if (view == nullptr || !FillSpellBookRecord(hero, record)) return false;
    // A building or tutorial text dialog gives way to the book; any other keeps the slot.
    if (const PopupDialog* open = GetMapCursorObject(view);
        open != nullptr &&
        (open->kind == dialogkind::Building || open->kind == dialogkind::TutorialText)) {
        ClearMapCursorObject(view);
    }
    return SetMapCursorObject(view, std::make_unique<SpellBookDialog>(record)) == nullptr;
}
