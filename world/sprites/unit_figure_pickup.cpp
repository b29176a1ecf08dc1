// A hero of the local player picks up what lies next to it: a resource treasure goes straight to
// the side's stock, any other pile offers its items once the battle has begun.

#include "world/sprites/unit_figure_pickup.h"

#include <algorithm>

#include "audio/sound/audio_state.h"
#include "messages/dispatch/net_message.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "records/options_record.h"
#include "terrain/paths/pass_grid.h"
#include "world/objects/world_object.h"
#include "world/sides/side_records.h"
#include "world/sprites/pile_offer.h"
#include "world/sprites/sprite_manager.h"
#include "world/units/unit.h"

namespace {

// The pile block inside the ground item's record: four item records, then the item count, the
// hidden byte and the value byte.
constexpr size_t ItemRecordSize = 164;
constexpr size_t PileCountOffset = 4 * ItemRecordSize;
constexpr size_t PileHiddenOffset = PileCountOffset + 2;
constexpr size_t PileValueOffset = PileCountOffset + 3;
// Within an item record: its kind and its amount.
constexpr size_t ItemKindOffset = 28;
constexpr size_t ItemAmountOffset = 124;

constexpr int16_t NetCodePileVisibility = 405;
constexpr size_t PileVisibilityPayloadSize = 7;
// Items other than treasure are offered only after the battle's first frames.
constexpr uint32_t FramesBeforeOffers = 200;

GroundItem* PileAt(const PassGrid& grid, int x, int y) {
    WorldObject* o = grid.Cell(0, x, y).occupant;
    if (o == nullptr || o->GetKind() != ObjectKindGroundItem) return nullptr;
    GroundItem* pile = static_cast<GroundItem*>(o);
    const uint8_t* b = pile->record.bytes.data();
    if (b[PileHiddenOffset] != 0 || tess::bytes::LoadU32(b + GroundItemMarkingOffset) == 1 ||
        tess::bytes::LoadU16(b + PileCountOffset) == 0) {
        return nullptr;
    }
    return pile;
}

// The resource a treasure item kind gives: 14 gold, 15 metal, 16 stone, 17 crystal.
int TreasureResource(uint32_t kind) {
    switch (kind) {
        case 14:
            return 0;
        case 15:
            return 1;
        case 16:
            return 3;
        case 17:
            return 2;
        default:
            return -1;
    }
}

void TakeTreasure(GroundItem* pile) {
    const uint8_t* item = pile->record.bytes.data();
    const int resource = TreasureResource(tess::bytes::LoadU32(item + ItemKindOffset));
    const int side = LocalSide();
    if (resource >= 0 && side >= 0) {
        int16_t amounts[4] = {0, 0, 0, 0};
        amounts[resource] = static_cast<int16_t>(tess::bytes::LoadU16(item + ItemAmountOffset));
        AddPlayerResources(side, amounts);
    }
    if (SoundSystem* sound = GetAudioState().sound.get()) {
        sound->PlaySoundFile("goodselect.wav", 0, 0, 64.0f, GetProgramOptions().options.soundVolume,
                             SoundSourceEffects);
    }
    // Hidden on every machine.
    uint8_t payload[PileVisibilityPayloadSize];
    payload[0] = 1;
    tess::bytes::StoreU32(payload + 1, pile->id);
    tess::bytes::StoreU16(payload + 5, 0xFFFF);
    SendNetMessage(0, NetCodePileVisibility, payload, sizeof payload, DispatchNetMessage, false,
                   false, true);
}

}  // namespace

bool PickUpNearbyItem(int x, int y) {
    const PassGrid* grid = GetPassGrid();
    if (grid == nullptr || !grid->ready) return false;
    const int x0 = std::max(x - 1, 0), x1 = std::min(x + 1, grid->width - 1);
    const int y0 = std::max(y - 1, 0), y1 = std::min(y + 1, grid->height - 1);
    for (int row = y0; row <= y1; ++row) {
        GroundItem* pile = nullptr;
        for (int column = x0; column <= x1 && pile == nullptr; ++column) {
            pile = PileAt(*grid, column, row);
        }
        if (pile == nullptr) continue;
        if (pile->record.bytes[PileValueOffset] == 1) {
            TakeTreasure(pile);
            return true;
        }
        const SpriteManager* manager = GetSpriteManager();
        if (manager == nullptr || manager->frameCounter <= FramesBeforeOffers) return false;
        return OfferPileToHero(pile);
    }
    return false;
}
