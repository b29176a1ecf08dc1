/*
 * Packs the speciality slots of all sides into one flat block and unpacks them again. Both
 * functions walk side by side and slot by slot with one running number n, which addresses the
 * taken byte and the index of the same slot, so the two walks must keep the same order.
 */
#include "world/heroes/expertise_slots.h"

#include "platform/bytes/bytes.h"
#include "records/hero_record.h"
#include "world/heroes/hero_block.h"

namespace {
constexpr size_t SlotCount = size_t{HeroBlockSides} * HeroSpecialitySlots;
// Side 2, slot 3 has n = 2 * 8 + 3 = 19: its taken byte is at 19 and its index at 56 + 38 = 94.
constexpr size_t IndexesAt = SlotCount;
static_assert(SlotCount * 3 == SideSpecialitySlotsSize);
}  // namespace

void WriteSideSpecialitySlots(uint8_t out[SideSpecialitySlotsSize]) {
    const HeroBlocksState& heroes = GetHeroBlocksState();
    size_t n = 0;
    for (const auto& side : heroes.specialities) {
        for (const SpecialitySlot& slot : side) {
            out[n] = slot.taken;
            tess::bytes::StoreU16(out + IndexesAt + 2 * n, static_cast<uint16_t>(slot.index));
            ++n;
        }
    }
}

void ReadSideSpecialitySlots(const uint8_t in[SideSpecialitySlotsSize]) {
    HeroBlocksState& heroes = GetHeroBlocksState();
    size_t n = 0;
    for (auto& side : heroes.specialities) {
        for (SpecialitySlot& slot : side) {
            // The cast brings the sign back: stored 0xFFFF becomes -1, which the range test
            // accepts as no speciality.
            const auto index = static_cast<int16_t>(tess::bytes::LoadU16(in + IndexesAt + 2 * n));
            if (index < -1 || index >= SpecialityTableSize) {
                slot = SpecialitySlot{};
            } else {
                // Any nonzero byte counts as taken and is kept as 1.
                slot.taken = in[n] != 0 ? 1 : 0;
                slot.index = index;
            }
            // Advances for rejected slots too, or the later ones would be read from the wrong
            // place.
            ++n;
        }
    }
}
