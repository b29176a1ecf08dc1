// The object help of the info box: a hero's name, type, level and title, or the help lines of
// the object's animation set, with the two values of its status record.

#include "dialogs/help/object_help.h"

#include "dialogs/help/help_texts.h"
#include "frame/texts/string_table.h"
#include "frame/texts/text_format.h"
#include "interface/campaign_map_links.h"
#include "interface/interface_system.h"
#include "map/displays/on_map_displays.h"
#include "map/view/map_view.h"
#include "world/heroes/hero_unit_values.h"
#include "world/objects/world_object.h"
#include "world/sprites/map_sprite.h"
#include "world/types/army_types.h"
#include "world/units/unit.h"

void HeroTitleEntry(int rank, int heroType, int& group, int& entry) {
    group = -1;
    entry = 0;
    if (rank < 0) return;
    // Ranks go in bands of 8, the last one open-ended, and the entry counts from the band's start.
    // Rank 10 gives band 1 and entry 2, in group 9 or, for hero types 6 to 8, in group 219. Rank
    // 24 stays in band 2 and gives entry 8.
    const int band = rank < 8 ? 0 : rank < 16 ? 1 : 2;
    const int plain[3] = {8, 9, 246};
    const int own[3] = {218, 219, 247};
    group = heroType >= 6 && heroType <= 8 ? own[band] : plain[band];
    entry = rank - 8 * band;
}

void ShowObjectHelp(WorldObject* object) {
    if (object == nullptr) {
        HideInfoBoxLater();
        return;
    }
    const uint16_t set = object->sprite ? object->sprite->animationSlot : NoAnimationSlot;
    const MapView* view = GetMapView();
    // When the box already shows this set the hero texts are skipped, and even a hero goes through
    // the general call at the end.
    const bool showing = view != nullptr && view->infoBox.shown && view->infoBox.id == set;
    StatusRecord status;
    if (!showing && object->GetKind() == ObjectKindUnitValue) {
        auto* unit = static_cast<Unit*>(object);
        if (unit->IsHero()) {
            const int typeIndex = unit->record.I16(unit_record::ArmyTypeIndex);
            int group = -1, entry = 0;
            // Hero types are numbered after the army types: with 60 army types, index 67 is hero
            // type 7.
            HeroTitleEntry(GetHeroBlockRank(unit->owner), typeIndex - GetArmyCount(), group, entry);
            const InterfaceSystem* ui = GetInterfaceSystem();
            // Without a rank or an interface system the title is empty, and the level text is
            // still composed.
            const char* title = group >= 0 && ui ? ui->GetInterfaceText(group, entry) : "";
            std::string levelText;
            FormatText(levelText, GetString(822, nullptr, 0),
                       {GetHeroBlockLevel(unit->owner), title ? title : ""});
            // A null name becomes empty text, as a std::string cannot be built from a null
            // pointer.
            const std::string line2 =
                std::string(GetArmyTypeName(typeIndex) ? GetArmyTypeName(typeIndex) : "") +
                "      " + levelText;
            object->FillStatusRecord(&status, 0);
            ShowInfoBox(set, unit->GetObjectName().c_str(), line2.c_str(),
                        GetString(824, nullptr, 0), nullptr, nullptr, status.values[0],
                        status.values[1]);
            return;
        }
    }
    object->FillStatusRecord(&status, object->GetKind() == ObjectKindUnitValue ? 0 : 1);
    // A set outside the help table gives five empty lines, and the status values are still passed
    // on.
    ShowInfoBox(set, GetHelpLine(set, 1).c_str(), GetHelpLine(set, 2).c_str(),
                GetHelpLine(set, 3).c_str(), GetHelpLine(set, 4).c_str(),
                GetHelpLine(set, 5).c_str(), status.values[0], status.values[1]);
}
