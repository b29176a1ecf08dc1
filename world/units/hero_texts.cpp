#include "world/units/hero_texts.h"

#include "frame/texts/string_table.h"
#include "interface/interface_system.h"
#include "platform/bytes/bytes.h"

namespace {

// Fields of the hero record.
constexpr size_t RaceOffset = 36;        // i16, 0..11, -1 unset
constexpr size_t ProfessionOffset = 42;  // i16, -1 unset
constexpr size_t ClassOffset = 44;       // i16, -1 unset
constexpr size_t LevelOffset = 46;       // i16

int16_t Field(const HeroRecordBytes& hero, size_t offset) {
    return static_cast<int16_t>(tess::bytes::LoadU16(&hero[offset]));
}

std::string InterfaceText(int group, int n) {
    const InterfaceSystem* system = GetInterfaceSystem();
    if (system == nullptr || n < 0) return {};
    const char* text = system->GetInterfaceText(group, n);
    return text != nullptr ? text : std::string();
}

// Races 6, 7 and 8 have titles of their own.
bool ElvenTitles(int race) {
    return race >= 6 && race <= 8;
}

}  // namespace

std::string GetRaceText(const HeroRecordBytes& hero) {
    const int race = Field(hero, RaceOffset);
    if (race >= 0 && race <= 7) return InterfaceText(132, race);
    if (race >= 8 && race <= 11) return InterfaceText(245, race - 8);
    return {};
}

std::string GetRankName(const HeroRecordBytes& hero, bool withProfession) {
    if (Field(hero, LevelOffset) < 2) return {};
    const int race = Field(hero, RaceOffset);
    const bool elven = ElvenTitles(race);
    // The title the hero earns on its level-ups (the record's profession, 0..19) names it; before
    // it has one, the calling it began with (the record's class, 0..3).
    const int title = Field(hero, ProfessionOffset);
    if (title < 0) {
        const int calling = Field(hero, ClassOffset);
        if (withProfession && calling >= 0) return InterfaceText(elven ? 222 : 91, calling);
        const char* text = GetString(294, nullptr, 0);
        return text != nullptr ? text : std::string();
    }
    if (title <= 7) return InterfaceText(elven ? 218 : 8, title);
    if (title <= 15) return InterfaceText(elven ? 219 : 9, title - 8);
    return InterfaceText(elven ? 247 : 246, title - 16);
}
