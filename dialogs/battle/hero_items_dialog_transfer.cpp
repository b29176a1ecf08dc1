// The game side of the hero items dialog: the pile it offers items from, the messages that tell
// the other machines it took a pile up or gave it back, and, once the player is done, the new
// contents of the pile and of the hero's slots as item messages.

#include <algorithm>

#include "audio/sound/audio_state.h"
#include "audio/sound/sound_system.h"
#include "dialogs/battle/hero_items_dialog.h"
#include "frame/system/logs.h"
#include "frame/system/random_numbers.h"
#include "heroes/items/item_piles.h"
#include "messages/dispatch/net_message.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "records/options_record.h"
#include "terrain/paths/pass_grid.h"
#include "world/heroes/hero_block.h"
#include "world/objects/world_object.h"
#include "world/sides/side_records.h"
#include "world/sprites/map_sprite.h"
#include "world/units/unit.h"

namespace {

// Random cells tried for a new pile before every cell is scanned in order.
constexpr int RandomPileCellAttempts = 1000;

void Post(int16_t code, const uint8_t* payload, size_t size) {
    SendNetMessage(0, code, payload, size, DispatchNetMessage, false, false, true);
}

void SendPileVisibility(uint32_t pileId) {
    uint8_t p[PileVisibilityPayloadSize];
    WritePileVisibility(1, pileId, 0xFFFF, p);
    Post(NetCodePileVisibility, p, sizeof p);
}

void SendPileValue(int8_t value, uint32_t pileId) {
    uint8_t p[PileValuePayloadSize];
    WritePileValue(value, pileId, p);
    Post(NetCodePileValue, p, sizeof p);
}

void SendRemove(uint8_t kind, uint32_t carrier, int slot, int16_t count) {
    RemoveItemMessage m;
    m.placeKind = kind;
    m.carrierId = carrier;
    m.slot = static_cast<int16_t>(slot);
    m.marker = 0xFFFF;
    m.pileCount = count;
    uint8_t p[RemoveItemPayloadSize];
    WriteRemoveItem(m, p);
    Post(NetCodeRemoveItem, p, sizeof p);
}

void SendStore(const ItemRecord& item, uint8_t kind, uint32_t carrier, int slot, int16_t count) {
    StoreItemMessage m;
    m.item = item;
    m.serial = -1;
    m.slot = static_cast<int16_t>(slot);
    m.carrierId = carrier;
    m.placeKind = kind;
    m.serialGiven = 1;
    m.pileCount = count;
    // The hero's side: a hero slot is accepted only from the machine that plays it.
    m.side = static_cast<int16_t>(LocalSide());
    uint8_t p[StoreItemPayloadSize];
    WriteStoreItem(m, p);
    Post(NetCodeStoreItem, p, sizeof p);
}

// The pile the grid holds for a cell; a unit standing on a pile takes its place on the grid, so
// then the pile lying there.
GroundItem* PileOnCell(const PassGrid& grid, int x, int y) {
    WorldObject* o = grid.Cell(0, x, y).occupant;
    if (o != nullptr && o->GetKind() == ObjectKindGroundItem) return static_cast<GroundItem*>(o);
    return FindPileOnCell(x, y);
}

bool HasItems(const PileContents& c) {
    return std::any_of(c.items.begin(), c.items.end(),
                       [](const ItemRecord& item) { return !item.IsEmpty(); });
}

// A resource pile's amount to the hero's side (14 gold, 15 metal, 16 stone, 17 crystal; other
// types give nothing), with the pick-up sound and the pile hidden everywhere.
void TakeResources(const GroundItem& pile, const PileContents& c) {
    static constexpr int StockOfType[4] = {0, 1, 3, 2};
    const ItemRecord& first = c.items[0];
    if (first.kind >= 14 && first.kind <= 17) {
        int16_t amounts[4] = {0, 0, 0, 0};
        amounts[StockOfType[first.kind - 14]] = static_cast<int16_t>(first.field124 & 0xFFFF);
        AddPlayerResources(LocalSide(), amounts);
    }
    if (SoundSystem* sound = GetAudioState().sound.get()) {
        sound->PlaySoundFile("GoodSelect.wav", 0, 0, 64.0f, GetProgramOptions().options.soundVolume,
                             SoundSourceEffects);
    }
    SendPileVisibility(pile.id);
}

void Take(HeroItemsDialog& dialog, const GroundItem& pile, const PileContents& c, bool emptied) {
    dialog.offers = c;
    if (emptied) MarkOffersEmpty(dialog.offers);
    dialog.sourceId = pile.id;
    dialog.offerTaken = 1;
}

// The 3 by 3 cells around the hero, rows first; `visit` returns false to end the scan and
// true to go on with the next row.
template <typename Visit>
void ScanAroundHero(Visit visit) {
    const PassGrid* grid = GetPassGrid();
    int32_t hx = 0, hy = 0;
    if (grid == nullptr || !LocalHeroCell(hx, hy)) return;
    for (int row = std::max(hy - 1, 0); row < std::max(hy - 1, 0) + 3; ++row) {
        if (row >= grid->height) break;
        for (int column = std::max(hx - 1, 0); column < std::max(hx - 1, 0) + 3; ++column) {
            if (column >= grid->width) break;
            GroundItem* pile = PileOnCell(*grid, column, row);
            if (pile == nullptr) continue;
            if (!visit(*pile, column, row)) return;
            break;
        }
    }
}

int16_t CountOffers(const PileContents& c) {
    return static_cast<int16_t>(std::count_if(
        c.items.begin(), c.items.end(), [](const ItemRecord& item) { return !item.IsEmpty(); }));
}

}  // namespace

bool LocalHeroCell(int32_t& x, int32_t& y) {
    const WorldObject* hero = GetSideHeroObject(LocalSide());
    if (hero == nullptr || hero->sprite == nullptr) return false;
    x = hero->sprite->cellX;
    y = hero->sprite->cellY;
    return true;
}

void ScanNearbyGroundItem(HeroItemsDialog& dialog) {
    ScanAroundHero([&](GroundItem& pile, int, int) {
        const PileContents c = ReadPileContents(pile);
        dialog.taken = c;
        if (c.spent == 1 || c.count == 0) {
            Take(dialog, pile, c, true);
            SendPileValue(1, pile.id);
            return true;
        }
        if (c.resource == 0) {
            Take(dialog, pile, c, false);
            SendPileVisibility(pile.id);
            return false;
        }
        TakeResources(pile, c);
        return false;
    });
}

bool ReviewOfferSource(HeroItemsDialog& dialog) {
    int32_t hx = 0, hy = 0;
    if (!LocalHeroCell(hx, hy)) {
        dialog.CommitAndClose();
        return false;
    }
    if (dialog.sourceId != 0) {
        if (std::abs(hx - dialog.sourceCellX) > 2 || std::abs(hy - dialog.sourceCellY) > 2) {
            CommitItemChanges(dialog);
            MarkOffersEmpty(dialog.offers);
            dialog.offers.count = OfferSlots;
            dialog.offerTaken = 1;
            dialog.sourceId = 0;
            dialog.sourceCellX = dialog.sourceCellY = -1;
            dialog.pickedSlot = -1;
            dialog.Invalidate();
        }
        return true;
    }
    ScanAroundHero([&](GroundItem& pile, int column, int row) {
        const PileContents c = ReadPileContents(pile);
        if (c.resource != 0) {
            if (c.spent == 0) TakeResources(pile, c);
            return false;
        }
        // What the dialog offers now goes out first: taking the pile replaces the offers.
        CommitItemChanges(dialog);
        dialog.taken = c;
        const bool emptied = !HasItems(c) && (c.spent == 1 || c.count == 0);
        Take(dialog, pile, c, emptied);
        if (emptied) dialog.offers.count = OfferSlots;
        SendPileValue(1, pile.id);
        dialog.sourceCellX = column;
        dialog.sourceCellY = row;
        dialog.Invalidate();
        return false;
    });
    return true;
}

bool ChooseNewPileCell(int x, int y, int32_t& outX, int32_t& outY) {
    const PassGrid* grid = GetPassGrid();
    if (grid == nullptr || grid->width <= 0 || grid->height <= 0) return false;
    auto freeCell = [&](int cx, int cy) {
        return grid->InMap(cx, cy) && grid->Cell(0, cx, cy).occupant == nullptr;
    };
    auto take = [&](int cx, int cy) {
        outX = cx;
        outY = cy;
        return true;
    };
    if (freeCell(x, y)) return take(x, y);
    for (int cy = y - 1; cy <= y + 1; ++cy) {
        for (int cx = x - 1; cx <= x + 1; ++cx) {
            if (freeCell(cx, cy)) return take(cx, cy);
        }
    }
    // A crowded map: random cells a bounded number of times, then every cell, so that a full map
    // ends the search.
    for (int attempt = 0; attempt < RandomPileCellAttempts; ++attempt) {
        const int cx = RollDice(1, static_cast<int16_t>(grid->width), -1);
        const int cy = RollDice(1, static_cast<int16_t>(grid->height), -1);
        if (freeCell(cx, cy)) return take(cx, cy);
    }
    for (int cy = 0; cy < grid->height; ++cy) {
        for (int cx = 0; cx < grid->width; ++cx) {
            if (freeCell(cx, cy)) return take(cx, cy);
        }
    }
    return false;
}

void CommitItemChanges(HeroItemsDialog& dialog) {
    // The offers packed in their order, the count the number of them.
    PileContents& offers = dialog.offers;
    std::stable_partition(offers.items.begin(), offers.items.end(),
                          [](const ItemRecord& item) { return !item.IsEmpty(); });
    offers.count = CountOffers(offers);
    const bool anyOffer = offers.count > 0;
    const GroundItem* pile = dialog.sourceId != 0 ? FindPile(dialog.sourceId) : nullptr;
    const WorldObject* hero = GetSideHeroObject(LocalSide());

    if (anyOffer && pile == nullptr) {
        int32_t x = dialog.sourceCellX, y = dialog.sourceCellY;
        LocalHeroCell(x, y);
        int32_t px = 0, py = 0;
        if (!ChooseNewPileCell(x, y, px, py)) {
            LogLine(StartupLog(),
                    "Hero items: no free cell for a new pile; the offered items "
                    "stay in the dialog and nothing is sent");
            return;
        }
        std::array<ItemRecord, PileSlots> items;
        std::copy(offers.items.begin(), offers.items.end(), items.begin());
        SetOfferedItems(items, 1, offers.count);
        if (!RequestPileForOffers(px, py, LocalSide())) return;
    }
    if (pile != nullptr) {
        // The pile's former items leave it, the count going down with each.
        int16_t count = CountOffers(dialog.taken);
        for (int slot = 0; slot < PileSlots; ++slot) {
            if (dialog.taken.items[static_cast<size_t>(slot)].IsEmpty()) continue;
            SendRemove(1, pile->id, slot, --count);
        }
    }
    // The hero's slots: emptied where the other machines saw an item or the hero now holds one,
    // then filled with what the hero holds. A slot emptied in the dialog is emptied everywhere.
    const bool heroChanged = [&] {
        for (size_t slot = 0; slot < dialog.working.size(); ++slot) {
            const ItemRecord& a = dialog.working[slot];
            const ItemRecord& b = dialog.heroAsSent[slot];
            if (a.IsEmpty() != b.IsEmpty() || a.name != b.name || a.kind != b.kind ||
                a.partType != b.partType || a.bonus != b.bonus) {
                return true;
            }
        }
        return false;
    }();
    if (hero != nullptr && (pile != nullptr || anyOffer || heroChanged)) {
        for (int slot = 0; slot < HeroItemSlotsShown; ++slot) {
            const size_t s = static_cast<size_t>(slot);
            if (!dialog.working[s].IsEmpty() || !dialog.heroAsSent[s].IsEmpty()) {
                SendRemove(0, hero->id, slot, 0);
            }
        }
    }
    if (pile != nullptr && anyOffer) {
        for (int slot = 0; slot < offers.count; ++slot) {
            SendStore(offers.items[static_cast<size_t>(slot)], 1, pile->id, slot, offers.count);
        }
    }
    if (hero != nullptr && (pile != nullptr || anyOffer || heroChanged)) {
        for (int slot = 0; slot < HeroItemSlotsShown; ++slot) {
            const ItemRecord& item = dialog.working[static_cast<size_t>(slot)];
            if (!item.IsEmpty()) SendStore(item, 0, hero->id, slot, 0);
        }
        dialog.heroAsSent = dialog.working;
    }
    if (pile != nullptr && anyOffer) SendPileValue(0, pile->id);
    dialog.taken = offers;
}
