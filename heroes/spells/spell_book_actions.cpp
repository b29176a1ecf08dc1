/*
 * Holds the choices that complete a pending cast. OfferSpellOptions opens a dialog block and names
 * the callback for it; that callback writes the picked index into the pending cast, or into
 * g_offer for items, and sends the cast. StartSpellCast must therefore have filled the pending
 * cast before a choice is offered. OfferSpellItems first fills g_offer with four items, which stay
 * there for GetChosenItem to read.
 */
#include "heroes/spells/spell_book_actions.h"

#include <algorithm>

#include "frame/system/random_numbers.h"
#include "heroes/campaign_link/campaign_queries.h"
#include "heroes/campaign_links.h"
#include "heroes/hero_battle_screen.h"
#include "heroes/hero_dialogs.h"
#include "heroes/items/item_generation.h"
#include "heroes/items/item_tables.h"
#include "heroes/spells/spell_casting.h"
#include "interface/campaign_map_links.h"
#include "platform/bytes/bytes.h"

namespace {

SpellItemOffer g_offer;

// Draws n different values of RollDice(1, sides, bonus).
template <size_t N>
std::array<int, N> DistinctRolls(int sides, int bonus) {
    // Only the first i entries are searched, so the zeros not yet overwritten do not count as
    // drawn. There must be at least N possible values, or the loop would not end.
    std::array<int, N> out{};
    for (size_t i = 0; i < N; ++i) {
        int v = 0;
        do {
            v = RollDice(1, static_cast<int16_t>(sides), bonus);
        } while (std::find(out.begin(), out.begin() + i, v) != out.begin() + i);
        out[i] = v;
    }
    return out;
}

}  // namespace

SpellItemOffer& GetSpellItemOffer() {
    return g_offer;
}

uint32_t SpellOptionCode(int block, int option) {
    static const char* const Codes[4][4] = {
        {"EWTH", "EWTH", "EWTH", "EWTH"},
        {"AAEA", "AAEE", "AAEF", "AAEW"},
        {"AUXX", "AUMX", "AUGX", "AUAX"},
        {"IDLG", "IDLG", "IDLG", "IDLG"},
    };
    if (block < 0 || block > 3 || option < 0 || option > 3) return 0;
    return tess::bytes::FourCC(Codes[block][option]);
}

bool OfferSpellOptions(int block) {
    // The elementals and the champions share OnSummonChosen, since both store nothing but the
    // option index.
    void (*callback)(int) = block == SpellOptionWeather ? OnWeatherChosen
                            : block == SpellOptionItems ? OnItemChosen
                                                        : OnSummonChosen;
    const HeroDialogs& dialogs = GetHeroDialogs();
    if (dialogs.openSpellOptions == nullptr || !dialogs.openSpellOptions(block, callback))
        return false;
    RefreshHeroCommandPanel(1);
    return true;
}

ItemRecord MakeOfferedItem(int category, int level) {
    ItemRecord item;
    for (int attempt = 0; attempt < 500; ++attempt) {
        GenerateItem(item, level >= 6, false, false);
        if (item.kind == category && SumItemBonuses(item) == level) return item;
    }
    const std::array<int, 3> kinds = DistinctRolls<3>(11, 0);
    // Each amount takes up to 5 of what is left: level 7 gives 5, 2 and 0, level 12 gives 5, 5 and
    // 2. Three kinds hold at most 15.
    const int a = std::min(level, 5);
    const int b = std::clamp(level - a, 0, 5);
    const int c = std::clamp(level - a - b, 0, 5);
    const int32_t amounts[3] = {a, b, c};
    const int32_t parts[3] = {kinds[0], kinds[1], kinds[2]};
    item = ItemRecord{};
    FinalizeItem(item, amounts, parts, category, 0);
    return item;
}

bool OfferSpellItems(int level) {
    const std::array<int, 4> categories = DistinctRolls<4>(10, -1);
    for (int i = 0; i < 4; ++i) g_offer.items[i] = MakeOfferedItem(categories[i], level);
    return OfferSpellOptions(SpellOptionItems);
}

void OnWeatherChosen(int index) {
    if (index < 0) return;
    GetPendingSpellCast().value = static_cast<uint32_t>(index);
    SendPendingSpellCast();
}

void OnSummonChosen(int index) {
    if (index < 0) return;
    // The summon choice goes into flag because value already holds the new unit's id.
    GetPendingSpellCast().flag = static_cast<uint32_t>(index);
    SendPendingSpellCast();
}

void OnItemChosen(int index) {
    if (index < 0) return;
    // The index is kept in g_offer and not in the cast, so only this machine knows which item was
    // picked.
    g_offer.chosenIndex = std::min(index, 3);
    SendPendingSpellCast();
}

const ItemRecord& GetChosenItem() {
    return g_offer.items[static_cast<size_t>(std::clamp(g_offer.chosenIndex, 0, 3))];
}
