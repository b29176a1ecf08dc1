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
    const int heroClass = Field(hero, ClassOffset);
    const bool elven = ElvenTitles(race);
    if (heroClass < 0) {
        const int profession = Field(hero, ProfessionOffset);
        if (withProfession && profession >= 0) return InterfaceText(elven ? 222 : 91, profession);
        const char* text = GetString(294, nullptr, 0);
        return text != nullptr ? text : std::string();
    }
    if (heroClass <= 7) return InterfaceText(elven ? 218 : 8, heroClass);
    if (heroClass <= 15) return InterfaceText(elven ? 219 : 9, heroClass - 8);
    return InterfaceText(elven ? 247 : 246, heroClass - 16);
}
