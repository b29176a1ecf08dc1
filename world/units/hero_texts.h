// The texts of a hero record that the hero screens and the online hero store show: its race and
// its title.
#pragma once

#include <string>

#include "records/hero_record.h"

// Empty for a race outside 0..11 or a text that is not there.
std::string GetRaceText(const HeroRecordBytes& hero);
// The hero's title by its class or, without one, its profession; empty below level 2.
std::string GetRankName(const HeroRecordBytes& hero, bool withProfession);
