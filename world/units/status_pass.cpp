/*
 * Ages the timed states of living units on every 40th counted frame, then checks which leaders and
 * aura throwers reach them. Each pass first rebuilds linked lists of sources in one pool that the
 * sides share; a unit's own and allied sides supply leadership, the other sides auras. Countdowns
 * run before the range checks, so a state set in one pass loses its first count in the next.
 * Leadership is worked out without asking who is host, while aura rolls are made by the host alone
 * and sent out.
 */
#include "world/units/status_pass.h"

#include <algorithm>
#include <cstdlib>

#include "frame/clock/game_clock.h"
#include "frame/system/random_numbers.h"
#include "interface/campaign_map_links.h"
#include "messages/authority/authority.h"
#include "platform/bytes/bytes.h"
#include "world/combat/combat_records.h"
#include "world/combat/statuses.h"
#include "world/heroes/hero_unit_values.h"
#include "world/objects/game_run_state.h"
#include "world/objects/object_map_links.h"
#include "world/objects/object_registry.h"
#include "world/orders/order_execution.h"
#include "world/orders/order_list.h"
#include "world/sides/side_records.h"
#include "world/sprites/map_sprite.h"
#include "world/units/unit.h"
#include "world/units/unit_save.h"

namespace {

// Ends a source list, and is also what a full pool returns instead of an index.
constexpr int16_t NoSource = -1;

// A source record in the registry's pool: kind, cell, radius, strength and the next record of
// its list (an index in the pool).
struct Source {
    // 0 for a hero's leadership, 1 to 4 for an aura.
    uint8_t kind;
    int16_t x, y;
    uint8_t radius, strength;
    int16_t next;
};
// Byte 1 is not read; the offsets must match those in WriteSource.
Source ReadSource(const StatusSourceRecord& r) {
    return {r.bytes[0],
            static_cast<int16_t>(tess::bytes::LoadU16(r.bytes + 2)),
            static_cast<int16_t>(tess::bytes::LoadU16(r.bytes + 4)),
            r.bytes[6],
            r.bytes[7],
            static_cast<int16_t>(tess::bytes::LoadU16(r.bytes + 8))};
}
void WriteSource(StatusSourceRecord& r, const Source& s) {
    std::fill(std::begin(r.bytes), std::end(r.bytes), uint8_t{0});
    r.bytes[0] = s.kind;
    tess::bytes::StoreU16(r.bytes + 2, static_cast<uint16_t>(s.x));
    tess::bytes::StoreU16(r.bytes + 4, static_cast<uint16_t>(s.y));
    r.bytes[6] = s.radius;
    r.bytes[7] = s.strength;
    tess::bytes::StoreU16(r.bytes + 8, static_cast<uint16_t>(s.next));
}

bool SideTakesPart(int side) {
    return IsSidePresent(side) && !IsSideOut(side);
}

Unit* LivingUnit(WorldObject* o) {
    return o != nullptr && o->kind == ObjectKindUnitValue && !o->IsDead() ? static_cast<Unit*>(o)
                                                                          : nullptr;
}

uint16_t Statuses(const Unit* u) {
    return u->Condition();
}
void SetStatuses(Unit* u, uint16_t flags) {
    u->record.SetI16(unit_record::Condition, static_cast<int16_t>(flags));
}

// The flag makes UnitUpdate report the unit to the panel as changed; the figure is redrawn
// separately.
void Refresh(Unit* u) {
    u->refreshPending = 1;
    if (u->sprite != nullptr) u->sprite->InvalidateSprite();
}

// A held unit drops what it does (no acknowledgement here).
void DropOrders(Unit* u) {
    // The running order is finished while it is still the head, as the clear would leave nothing
    // to finish.
    if (u->orders.head != nullptr) FinishOrder(u, u->orders.head);
    OrderList_Clear(u->orders);
    u->path = nullptr;
    u->state = ObjectStateIdle;
    u->autoTargetOwner = -1;
    u->autoTargetId = -1;
    u->autoTargetSearch = 0;
    u->retarget = 0;
}

bool Within(const ObjectRegistry& registry, const MapSprite* figure, const Source& s) {
    const int dx = std::abs(figure->cellX - s.x), dy = std::abs(figure->cellY - s.y);
    // Keeps both indexes into the distance table below 20. A distance equal to the radius is
    // already outside.
    if (std::max(dx, dy) >= 20) return false;
    return registry.distances[dx][dy] < s.radius;
}

void LeadershipCheck(ObjectRegistry& registry, Unit* u, const Unit* leader, int16_t head) {
    // True for a unit that is led and not yet counting down.
    const bool lingering = u->leadershipSelector != 0 && u->leadershipCountdown == 0;
    bool found = false;
    for (int16_t i = head; i != NoSource;) {
        const Source s = ReadSource(registry.statusSources[i]);
        i = s.next;
        if (!Within(registry, u->sprite, s)) continue;
        // Heroes are not led, and a unit under one of the four aura statuses counts as out of
        // reach. StatusResisted (16) lies outside the mask.
        if (u->IsHero() || (Statuses(u) & 0x0F) != 0) continue;
        found = true;
        const int value = GetHeroSkillBonus7(leader, 1);
        // A unit already led keeps its value unless the new one is higher.
        if (!(u->leadershipSelector && u->leaderValue >= value)) {
            u->leadershipSelector = 1;
            u->leaderValue = static_cast<uint16_t>(value);
        }
    }
    // Covers a unit newly led and one back in reach during its countdown, which is called off.
    if (found && !lingering) {
        u->leadershipCountdown = 0;
        Refresh(u);
    } else if (!found && lingering) {
        // Leadership outlasts the reach for a while: radius 6 gives 6 / 2 + 1 = 4 passes. The
        // added 1 avoids a countdown of 0, which would read as still led.
        u->leadershipCountdown = static_cast<uint8_t>(GetAuraRadius(leader, 1) / 2 + 1);
    }
}

void AuraCheck(ObjectRegistry& registry, Unit* u, int16_t head) {
    if (u->IsHero()) return;
    for (int16_t i = head; i != NoSource;) {
        const Source s = ReadSource(registry.statusSources[i]);
        i = s.next;
        if (!Within(registry, u->sprite, s) || s.kind < 1 || s.kind > 4) continue;
        // Kind 3 gives 1 << 2 = 4, StatusNoRanged.
        const uint16_t status = static_cast<uint16_t>(1u << (s.kind - 1));
        const uint8_t ownKind = u->HitEffectKind();
        // A status already in the word bars a new one, so after one roll, won or lost, the
        // remaining sources are passed over until the countdown clears it. Units of kind 2 escape
        // these auras altogether, others the kind they throw themselves.
        if (Statuses(u) != 0 || ownKind == 2 || ownKind == s.kind) continue;
        const uint8_t r = GetStatusImmunity(u, s.kind);
        if (r & 1) continue;
        // The resistance the unit fights with: its hero's when higher, upgrades, effects, buff.
        int v = GetUnitStat(u, 1);
        // Of the bits 2, 4 and 8, the lowest one set decides.
        if (r & 2) {
            v += 5;
        } else if (r & 4) {
            v -= 5;
        } else if (r & 8) {
            v = 0;
        }
        // Strength 8 against resistance 6 gives (8 - 6 + 10) * 5 = 60, so a roll of 61 or more
        // resists. The floor of 1 leaves even a weak aura a chance.
        const int threshold = std::max(1, (s.strength - v + 10) * 5);
        if (RollDice(1, 100, 0) > threshold) {
            SetStatuses(u, StatusResisted);
            // Resisting fills the condition word for 30 passes, which keeps auras off the unit
            // that long.
            u->statusCountdown = 30;
        } else {
            SetStatuses(u, static_cast<uint16_t>(Statuses(u) | status));
            if (u->leadershipSelector) {
                u->leadershipSelector = 0;
                u->leadershipCountdown = 0;
            }
            if (u->sprite != nullptr) u->sprite->InvalidateSprite();
            // The longest countdown is 45 * 3 = 135, which fits the byte.
            u->statusCountdown = static_cast<uint8_t>(StatusCountdownFor(status, r));
            if (status == StatusHeld) DropOrders(u);
        }
        SendUnitStatus(u);
    }
}
}  // namespace

int StatusCountdownFor(uint16_t status, uint8_t immunity) {
    int passes = 30;
    if (status == StatusWeakened) passes = 45;
    if (status == StatusHeld) passes = 15;
    // Bit 16 wins over bit 32; a held unit with bit 16 gets 15 * 3 = 45 passes.
    if (immunity & 16) return passes * 3;
    if (immunity & 32) return passes * 2;
    return passes;
}

void BuildStatusSourceLists() {
    ObjectRegistry* registry = GetObjectRegistry();
    if (registry == nullptr) return;
    WorldObjectsState& st = GetWorldObjectsState();
    for (int side = 0; side < SideCount; ++side) {
        if (!SideTakesPart(side)) continue;
        for (int16_t* head : {&st.leadershipSources[side], &st.auraSources[side]}) {
            // A list that leaves the pool or reaches a free record (a pool loaded after the
            // list was made) ends there.
            for (int16_t i = *head;
                 i >= 0 && i < StatusSourceCapacity && registry->statusSources[i].used != 0;) {
                const int16_t next = ReadSource(registry->statusSources[i]).next;
                registry->statusSources[i].used = 0;
                i = next;
            }
            *head = NoSource;
        }
    }
    // The cursor only moves forward, which works because the old lists were released before the
    // first take.
    int16_t free = 0;
    auto take = [&]() -> int16_t {
        while (free < StatusSourceCapacity && registry->statusSources[free].used) ++free;
        return free < StatusSourceCapacity ? free : NoSource;
    };
    for (int side = 0; side < SideCount; ++side) {
        if (!SideTakesPart(side)) continue;
        for (WorldObject* o = registry->sideHeads[side]; o != nullptr; o = o->sideNext) {
            Unit* u = LivingUnit(o);
            if (u == nullptr || u->sprite == nullptr) continue;
            const uint8_t kind = u->HitEffectKind();
            // A hero is a source whatever its hit effect, and goes on the leadership list only.
            if (!u->IsHero() && (kind < 1 || kind > 4)) continue;
            const int16_t index = take();
            if (index == NoSource) break;  // the pool is used up: the rest waits for next time
            Source s{};
            s.x = u->sprite->cellX;
            s.y = u->sprite->cellY;
            int16_t& head = u->IsHero() ? st.leadershipSources[side] : st.auraSources[side];
            if (u->IsHero()) {
                s.kind = 0;
                s.radius = static_cast<uint8_t>(std::clamp(GetAuraRadius(u, 1), 0, 19));
            } else {
                s.kind = kind;
                s.radius = u->record.U8(unit_record::AuraRadius);
                s.strength = u->record.U8(unit_record::HitEffectStrength);
            }
            // New records go in front, so the old head must be stored before the head moves.
            s.next = head;
            WriteSource(registry->statusSources[index], s);
            // Until this is set, take() would hand out the same index again.
            registry->statusSources[index].used = 1;
            head = index;
        }
    }
}

void RunUnitStatusPass() {
    if (CurrentGameRunState() < 2 || GetGameSpeed() <= 0) return;
    WorldObjectsState& st = GetWorldObjectsState();
    // Frames skipped above are not counted, so countdowns stand still while the game does.
    if (++st.statusPassCounter < StatusPassInterval) return;
    st.statusPassCounter = 0;
    ObjectRegistry* registry = GetObjectRegistry();
    if (registry == nullptr) return;
    BuildStatusSourceLists();
    const bool host = IsNetHost();
    for (int s = 0; s < SideCount; ++s) {
        if (!SideTakesPart(s)) continue;
        for (WorldObject* o = registry->sideHeads[s]; o != nullptr; o = o->sideNext) {
            Unit* u = LivingUnit(o);
            if (u == nullptr) continue;
            const Unit* hero = GetSideHeroUnit(s);
            // Without a hero on its side, a unit in reach of an ally's hero is measured by its own
            // values.
            const Unit* leader = hero != nullptr ? hero : u;
            // With a resistance of 5, the penalty grows every 2 * 5 + 5 = 15 passes, up to 10.
            if (u->diseased && ++u->diseaseTicks >= 2 * GetUnitStat(u, 1) + 5) {
                u->diseasePenalty = static_cast<uint8_t>(std::min(u->diseasePenalty + 1, 10));
                u->refreshPending = 1;
                u->diseaseTicks = 0;
            }
            // Clears the whole word, a resisted mark included, so an aura may strike again in this
            // same pass.
            if (u->statusCountdown > 0 && --u->statusCountdown == 0) {
                if (Statuses(u) == StatusHeld && !u->IsDead()) DropOrders(u);
                SetStatuses(u, 0);
                Refresh(u);
            }
            if (u->leadershipCountdown > 0 && --u->leadershipCountdown == 0) {
                u->leadershipSelector = 0;
                Refresh(u);
            }
            // A unit without a figure has no cell to measure from, but its countdowns above still
            // run.
            if (u->sprite == nullptr) continue;
            for (int t = 0; t < SideCount; ++t) {
                if (!SideTakesPart(t)) continue;
                if (t == s || AreSidesAllied(s, t)) {
                    LeadershipCheck(*registry, u, leader, st.leadershipSources[t]);
                } else if (host) {
                    AuraCheck(*registry, u, st.auraSources[t]);
                }
            }
        }
    }
}
