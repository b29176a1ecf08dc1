// The campaign's texts of the sample string table: battle levels, the map's status and province
// texts, the bonuses, the race windows, the offers, the points window and the citadels taken.
#pragma once

#include <string>
#include <utility>
#include <vector>

// Returns pairs of string number and text, first the fixed ones and then those derived for each
// race. The pairs are not sorted by number: 779 and 780, for example, stand before 771. The %d and
// %s marks stay in the texts as they are; nothing is filled in here.
inline std::vector<std::pair<int, std::string>> CampaignStrings() {
    // The position in this array decides a race's numbers in the loop below, so reordering the
    // names moves their texts to other numbers. Orcs, at index 5, get 665, 724, 742, 743, 761 and
    // 799.
    const char* races[12] = {"Humans",     "Dwarves", "Undead",       "Barbarians",
                             "Minotaurs",  "Orcs",    "High Elves",   "Wood Elves",
                             "Dark Elves", "Fey",     "Dark Dwarves", "Daemons"};
    // Where a text depends on a count, the singular has the lower number and the plural the next
    // one, as with 676 and 677 or 808 and 809. The gaps at 660 to 671, 719 to 730, 732 to 767 and
    // 794 to 805 are left for the race texts added by the loop, so a new fixed entry must stay out
    // of them.
    std::vector<std::pair<int, std::string>> t = {
        {190, "A citadel has fallen"},
        {628, "Battle level: peaceful"},
        {629, "Battle level: easy"},
        {630, "Battle level: fair"},
        {631, "Battle level: hard"},
        {632, "Battle level: very hard"},
        {633, "Battle level: deadly"},
        {676, "%d campaign point"},
        {677, "%d campaign points"},
        {678, "Income: %d point"},
        {679, "Income: %d points"},
        {680, "Worth %d point"},
        {681, "Worth %d points"},
        {683, "No bonus"},
        {684, "Bonus: hero combat +%d"},
        {685, "Bonus: hero speed +%d"},
        {686, "Bonus: gold +%d"},
        {687, "Bonus: a mine"},
        {688, "Bonus: a quarry"},
        {689, "Bonus: a crystal well"},
        {690, "Bonus: a forge"},
        {691, "Bonus: metal +%d"},
        {692, "Bonus: stone +%d"},
        {693, "Bonus: crystal +%d"},
        {694, "Bonus: %s may be hired"},
        {695, "Bonus: hero hit points +%d"},
        {696, "Bonus: hero mana +%d"},
        {697, "Bonus: %d more troops"},
        {698, "Bonus: unit experience +%d"},
        {699, "Bonus: fire resistance +%d"},
        {700, "Bonus: cold resistance +%d"},
        {701, "Bonus: poison resistance +%d"},
        {702, "Bonus: magic resistance +%d"},
        {703, "Bonus: holy resistance +%d"},
        {704, "Bonus: building strength +%d"},
        {705, "Bonus: building speed +%d"},
        {706, "Bonus: a shrine"},
        {707, "Your hero and troops:"},
        {708, "  Hero hit points +%d"},
        {709, "Troops for hire: "},
        {710, "."},
        {711, "Your provinces give no bonus in battle."},
        {712, "A mine"},
        {713, "A quarry"},
        {714, "A crystal well"},
        {715, "A forge"},
        {716, "Metal +%d"},
        {717, "Stone +%d"},
        {718, "Crystal +%d"},
        {731, "Gold +%d"},
        {779, "Building strength +%d"},
        {780, "Building speed +%d"},
        {771, "A warrior seeks a master"},
        {772, "A seasoned fighter offers to join your retinue:"},
        {773, "Level %d"},
        {774, "Price: %d campaign points"},
        {781, "A shrine"},
        {782, "  Hero speed +%d"},
        {783, "  Hero combat +%d"},
        {784, "  Hero mana +%d"},
        {785, "  %d more troops"},
        {786, "  Unit experience +%d"},
        {787, "  Resistance: "},
        {788, "fire"},
        {789, "cold"},
        {790, "poison"},
        {791, "magic"},
        {792, "holy"},
        {768, "An item for sale"},
        {769, "A merchant offers you:"},
        {770, "Price: %d campaign points"},
        {793, "Your own province"},
        {806, "Campaign points"},
        {807, "Turn campaign points into army points?"},
        {808, "You have %d army point."},
        {809, "You have %d army points."},
        {810, "You have %d campaign point."},
        {811, "You have %d campaign points."},
        {812, "No exchange"},
        {813, "10 campaign points for 4 army points"},
        {814, "30 campaign points for 10 army points"},
        {815, "A band of mercenaries offers its swords for your next battle."},
        {816, "Troops: %s"},
        {817, "Number: %d"},
        {818, "Price: %d campaign points"},
        {819, "Mercenaries"},
        {832, "Every slot of your pack is taken."},
        {833, "Choose the item that the new one replaces:"},
        {834, "A full pack"},
        {837, "Your retinue has no room for the reward. Make room and claim it again."},
    };
    // The bound matches the array and the room between the fixed numbers. A thirteenth race would
    // run into them: 719 + 12 is 731, the gold bonus, and 794 + 12 is 806, the title of the points
    // window.
    for (int r = 0; r < 12; ++r) {
        // A std::string rather than the bare pointer, so that + joins it with the literals below.
        const std::string name = races[r];
        t.emplace_back(660 + r, "The citadel of the " + name +
                                    " is yours. Their land is open to your armies now.");
        t.emplace_back(719 + r, "What the provinces of the " + name + " give");
        // Two numbers a race, hence the factor 2: singular on the even number, plural on the odd
        // one after it. The last race, at index 11, takes 754 and 755, which ends just below the
        // block that starts at 756.
        t.emplace_back(732 + 2 * r, name + ": %d province");
        t.emplace_back(733 + 2 * r, name + ": %d provinces");
        // The text for a race without provinces has its own block, 756 to 767, apart from the
        // singular and plural pairs.
        t.emplace_back(756 + r, name + ": no land");
        t.emplace_back(794 + r, "The citadel of the " + name);
    }
    return t;
}
