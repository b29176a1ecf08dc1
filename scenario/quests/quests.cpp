/*
 * Carries a hero quest from offer to reward, with one HeroQuestState per side kept in the world
 * objects state. VisitQuestGiver picks the dialog for a unit at a giver, AcceptQuest starts the
 * quest and marks the building, CountQuestEvent raises the running quest's count as world events
 * come in, and CheckQuestCondition tells whether the goal is met. CompleteSideQuest then hands out
 * the reward, mostly as posted messages, and closes the quest for rival sides too. It does not
 * test the condition itself, so that is up to its caller.
 */
#include "scenario/quests/quests.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "audio/sound/positional_sound.h"
#include "frame/system/naming_sets.h"
#include "frame/system/random_numbers.h"
#include "frame/texts/string_table.h"
#include "heroes/items/item_piles.h"
#include "heroes/items/item_tables.h"
#include "interface/campaign_map_links.h"
#include "map/map_links.h"
#include "map/messages/map_overlays.h"
#include "map/view/map_view.h"
#include "platform/bytes/bytes.h"
#include "scenario/battle/battle_screen_steps.h"
#include "scenario/events/event_state.h"
#include "scenario/events/event_world.h"
#include "scenario/events/scenario_dialogs.h"
#include "world/buildings/building.h"
#include "world/buildings/quest_record.h"
#include "world/objects/object_registry.h"
#include "world/objects/panel_notices.h"
#include "world/objects/world_object.h"
#include "world/placement/object_placement.h"
#include "world/sprites/map_sprite.h"
#include "world/units/experience.h"
#include "world/units/unit.h"
#include "worldmessages/world_handlers.h"

using tess::bytes::LoadU16;
using tess::bytes::StoreU16;
using tess::bytes::StoreU32;

namespace {

constexpr int QuestSides = 7;
constexpr int NoQuestText = 187;
constexpr int QuestLostText = 188;
constexpr int16_t SpawnUnitCode = 250;
constexpr int PanelKindBuilding = 1;

HeroQuestState* QuestOf(int side) {
    if (side < 0 || side >= QuestSides) return nullptr;
    return &GetWorldObjectsState().heroQuests[side];
}

int Kind(const uint8_t* record) {
    return LoadU16(record + quest_record::Kind);
}
int Amount(const uint8_t* record) {
    return static_cast<int16_t>(LoadU16(record + quest_record::Amount));
}
uint32_t TargetCode(const uint8_t* record) {
    return tess::bytes::LoadU32(record + quest_record::Target);
}
uint32_t CodeText(const uint8_t* record, size_t at) {
    return tess::bytes::LoadU32(record + at);
}

// Windows-1252 letters without case: the Latin-1 capitals (0xC0-0xDE but 0xD7) and their small
// letters, besides ASCII.
unsigned char FoldCase(unsigned char c) {
    if (c < 128) return static_cast<unsigned char>(std::tolower(c));
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 0x20);
    // These three have their small letters 0x10 higher, not 0x20 as in the Latin-1 block, and 0x9F
    // has its own at 0xFF.
    if (c == 0x8A || c == 0x8C || c == 0x8E) return static_cast<unsigned char>(c + 0x10);
    if (c == 0x9F) return 0xFF;
    return c;
}

void PostResources(int16_t code, int side, const int16_t amounts[4]) {
    uint8_t p[10];
    StoreU16(p, static_cast<uint16_t>(side));
    for (int k = 0; k < 4; ++k) StoreU16(p + 2 + 2 * k, static_cast<uint16_t>(amounts[k]));
    GetEventWorld().Post(code, p, sizeof p);
}

// A reward unit is the host's to make: it gives the id and the cell and makes the unit on every
// machine. The level and the name travel in the request as they were decided here, so that every
// machine's unit is the same.
void RequestRewardUnit(EventWorld& w, int side, uint32_t code, int cellX, int cellY, int16_t level,
                       const std::string& name) {
    if (w.ArmyTypeIndex(code) < 0) return;
    SpawnRecord s;
    s.owner = side;
    s.code = code;
    s.x = static_cast<int16_t>(cellX);
    s.y = static_cast<int16_t>(cellY);
    s.experience = level;
    s.name = name;
    uint8_t p[SpawnRecordSize];
    WriteSpawnRecord(s, p);
    w.PostToHost(SpawnUnitCode, p, sizeof p);
}

int16_t Word(const uint8_t* record, size_t at) {
    return static_cast<int16_t>(LoadU16(record + at));
}

WorldObject* GiverOf(const HeroQuestState& q) {
    return GetObjectById(static_cast<int>(q.buildingId), q.buildingSide);
}

void ShowLine(int text, int line) {
    char buffer[256] = {};
    SetScreenMessageText(GetString(text, buffer, static_cast<int16_t>(sizeof buffer)), -1);
    ShowScreenMessage(0, line, -1, -1);
}

}  // namespace

int QuestResourceIndex(const uint8_t* record) {
    switch (std::toupper(record[quest_record::Target])) {
        case 'G':
            return 0;
        case 'M':
            return 1;
        case 'C':
            return 2;
        case 'S':
            return 3;
        default:
            return -1;
    }
}

bool QuestAnswerMatches(const uint8_t* record, const std::string& typed) {
    const uint8_t* a = record + quest_record::Target;
    // The stored answer ends at the first zero byte or at QuestAnswerLimit, so a full field needs
    // no terminator. The lengths must agree, so an empty answer matches nothing but an empty text.
    const size_t length = static_cast<size_t>(std::find(a, a + QuestAnswerLimit, uint8_t{0}) - a);
    if (typed.size() != length) return false;
    for (size_t i = 0; i < length; ++i) {
        if (FoldCase(a[i]) != FoldCase(static_cast<unsigned char>(typed[i]))) return false;
    }
    return true;
}

bool CheckQuestCondition(int side, const uint8_t* record) {
    const HeroQuestState* q = QuestOf(side);
    if (q == nullptr || record == nullptr) return false;
    const int kind = Kind(record);
    const int amount = Amount(record);
    // Kinds 0 and 9 look at what the side holds now and ignore `running`, so VisitQuestGiver can
    // also test a record the side has not accepted. Counted kinds compare the running quest's
    // count with the amount in the record passed in, so that record has to be the side's own.
    switch (kind) {
        case 0: {
            const int r = QuestResourceIndex(record);
            return r >= 0 && GetEventWorld().Resource(side, r) >= amount;
        }
        case 9: {
            const ObjectRegistry* registry = GetObjectRegistry();
            return registry != nullptr && registry->PlayerHasBuildingCode(side, TargetCode(record));
        }
        // No world state solves a riddle; QuestAnswerMatches compares the typed text instead.
        case QuestKindRiddle:
            return false;
        default:
            return kind >= 1 && kind <= 8 && q->running && static_cast<int16_t>(q->word) >= amount;
    }
}

bool VisitQuestGiver(Unit* unit, Building* building) {
    if (unit == nullptr || building == nullptr || GetEventsState().localOutcomeDecided) {
        return false;
    }
    const int side = unit->owner;
    HeroQuestState* q = QuestOf(side);
    if (q == nullptr) return false;
    const bool local = side == LocalSide();
    // The record is loaded whichever side comes; the local test covers just the message, so the
    // building's state does not depend on who is watching.
    if (!building->questOffered && !LoadBuildingQuests(building, side)) {
        if (local) ShowLine(NoQuestText, 4);
        return false;
    }
    if (building->questRecord == nullptr) return false;
    // Mode 0 is an offer, 1 a running quest still unmet, 2 a running quest that is met, and 3 a
    // pay quest whose price the side already holds. For a counted quest with an amount of 5, a
    // count of 4 gives mode 1 and a count of 5 gives mode 2. A side whose quest belongs to another
    // giver gets no dialog here.
    int mode = 0;
    if (q->running && q->buildingId == building->id &&
        q->buildingSide == static_cast<uint16_t>(building->owner)) {
        mode = CheckQuestCondition(side, q->quest.data()) ? 2 : 1;
    } else if (q->running) {
        return false;
    } else if (Kind(building->questRecord) == QuestKindPay &&
               CheckQuestCondition(side, building->questRecord)) {
        mode = 3;
    }
    if (local) {
        MapView* view = GetMapView();
        if (view != nullptr) {
            // A running quest is shown from the side's own copy, the one its count belongs to; an
            // offer comes from the building's record.
            scenariodialogs::ShowQuestDialog(
                view, static_cast<int16_t>(mode),
                mode == 1 || mode == 2 ? q->quest.data() : building->questRecord, building);
        }
        screensteps::RefreshCommandPanel(1);
    }
    return true;
}

// Returns true even when an argument is null and nothing was started. CompleteSideQuest later
// reverses the flag and the timer set here.
bool AcceptQuest(Unit* unit, Building* building, const uint8_t* record, bool announce) {
    if (unit == nullptr || building == nullptr || record == nullptr) return true;
    if (announce && unit->owner == LocalSide()) PlayAnnouncement(15);
    StartHeroQuest(unit, record, building);
    building->questFlag = 1;
    building->SetQuestTimer(0);
    return true;
}

ItemRecord QuestRewardItem(const uint8_t* record, int cellX, int cellY) {
    // The record numbers parts and kinds in another order than the finished item: part 9 becomes
    // 10, 10 becomes 11 and 11 becomes 9, and kinds 8 and 9 change places.
    static constexpr int PartOf[13] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 9, 63};
    static constexpr int KindOf[11] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 8, 10};
    int32_t parts[3];
    int32_t bonuses[3];
    for (int i = 0; i < 3; ++i) {
        const int a = static_cast<int16_t>(LoadU16(record + quest_reward::ItemParts + 2 * i));
        const int part = a >= 0 && a < 13 ? PartOf[a] : -1;
        // Part 0 and numbers outside the table mean no part: the slot gets -1 and its bonus 0,
        // whatever the record says. For a present part, a bonus of 8 is cut to 5.
        const bool present = part >= 1 && part <= ItemPartTypeCount;
        parts[i] = present ? part : -1;
        const int d = static_cast<int16_t>(LoadU16(record + quest_reward::ItemBonuses + 2 * i));
        bonuses[i] = present ? std::clamp(d, -5, 5) : 0;
    }
    const int k = static_cast<int16_t>(LoadU16(record + quest_reward::ItemKind));
    ItemRecord item;
    FinalizeItem(item, bonuses, parts, k >= 0 && k < 11 ? KindOf[k] : 0, RollDice(1, 5, -1));
    item.slotInUse = 1;
    item.cellX = cellX;
    item.cellY = cellY;
    return item;
}

void CompleteSideQuest(int side, int cellX, int cellY) {
    HeroQuestState* q = QuestOf(side);
    if (q == nullptr || !q->running) return;
    const uint8_t* r = q->quest.data();
    EventWorld& w = GetEventWorld();
    const uint32_t giverId = q->buildingId;
    const uint16_t giverSide = q->buildingSide;
    bool localLost = false;
    // Several sides can run the same giver's quest, and the first to complete it ends it for the
    // others. A match needs both the giver's id and its side.
    for (int other = 0; other < QuestSides; ++other) {
        HeroQuestState& o = GetWorldObjectsState().heroQuests[other];
        if (other == side || !o.running || o.buildingId != giverId || o.buildingSide != giverSide) {
            continue;
        }
        o.running = 0;
        if (other == w.LocalPlayer()) {
            localLost = true;
            ShowLine(QuestLostText, 5);
        }
    }
    if (Kind(r) == QuestKindPay) {
        // The message order is gold, metal, stone, crystal.
        static const int MessageSlot[4] = {0, 1, 3, 2};
        const int resource = QuestResourceIndex(r);
        if (resource >= 0) {
            int16_t amounts[4] = {};
            // Crystal has index 2 but message slot 3, so a price of 500 crystal goes out as 0, 0,
            // 0, 500.
            amounts[MessageSlot[resource]] = static_cast<int16_t>(Amount(r));
            PostResources(510, side, amounts);
        }
    }
    if (r[quest_reward::Resources]) {
        int16_t amounts[4];
        for (int k = 0; k < 4; ++k) {
            amounts[k] = static_cast<int16_t>(LoadU16(r + quest_reward::Amounts + 2 * k));
        }
        PostResources(509, side, amounts);
    }
    if (r[quest_reward::Units]) {
        // A negative count makes no units and a large one stops at 50 requests.
        const int count = std::clamp<int>(Word(r, quest_reward::UnitCount), 0, 50);
        const int16_t level = Word(r, quest_reward::UnitLevel);
        for (int i = 0; i < count; ++i) {
            const std::string name = r[quest_reward::RandomNames]
                                         ? GenerateName(r[quest_reward::NamingSet])
                                         : std::string();
            RequestRewardUnit(w, side, CodeText(r, quest_reward::UnitType), cellX, cellY, level,
                              name);
        }
    }
    if (r[quest_reward::NamedUnit]) {
        const uint8_t* name = r + quest_reward::NamedNameAt;
        const std::string text(name, std::find(name, name + 79, uint8_t{0}));
        RequestRewardUnit(w, side, CodeText(r, quest_reward::NamedType), cellX, cellY,
                          Word(r, quest_reward::NamedLevel), text);
    }
    if (r[quest_reward::Item]) {
        // The pile lies on the free cell nearest the completing unit.
        int x = cellX, y = cellY;
        if (!FindFreeCellNear(cellX, cellY, x, y, 1, 0)) {
            x = cellX;
            y = cellY;
        }
        PlaceItemOnCell(QuestRewardItem(r, x, y), x, y, side);
    }
    if (r[quest_reward::Code]) {
        uint8_t p[8];
        StoreU32(p, static_cast<uint32_t>(side));
        StoreU32(p + 4, CodeText(r, quest_reward::RewardCode));
        w.Post(251, p, sizeof p);
    }
    // From here a repeated call returns at the `running` test, so the reward is not given twice.
    // The giver's id and side stay in the state, and GiverOf still reads them.
    q->running = 0;
    // The giver may be gone or be another kind of object, and the cast holds only for a building.
    if (WorldObject* giver = GiverOf(*q);
        giver != nullptr && giver->kind == ObjectKindBuildingValue) {
        auto* b = static_cast<Building*>(giver);
        b->SetQuestTimer(1);
        b->FreeQuestRecord();
        b->questFlag = 0;
    }
    const bool localCompleted = side == w.LocalPlayer();
    if (localCompleted) PlayAnnouncement(16);
    NoteQuestCompleted(side);
    // The giver's page on the panel shows the quest's state: it changed for the local player.
    if (localLost || localCompleted) {
        // Sent after the giver's flag and the completed count are updated, so that the panel finds
        // the new state.
        NotifyPanelObjectChanged(PanelKindBuilding, giverSide, giverId);
    }
}

void CompleteQuest(Unit* unit) {
    if (unit == nullptr) return;
    const MapSprite* s = unit->sprite;
    CompleteSideQuest(unit->owner, s != nullptr ? s->cellX : 0, s != nullptr ? s->cellY : 0);
}

void CountQuestEvent(int event, int side, WorldObject* object) {
    HeroQuestState* q = QuestOf(side);
    if (q == nullptr || !q->running || object == nullptr) return;
    const int owner = object->owner;
    // The owner is read as it stands at the call, so a notice must come before the object changes
    // hands: once it belongs to `side` it is no enemy, and kind 3 would not count it.
    const bool enemy = owner != side && !AreSidesAllied(owner, side);
    const int kind = Kind(q->quest.data());
    const uint32_t target = TargetCode(q->quest.data());
    const uint32_t code = object->sprite != nullptr ? object->sprite->code : 0;
    bool counts = false;
    // Kinds 1, 2, 3 and 5 take enemy objects whatever their code, while 6, 7, 8 and 9 need the
    // target code; 8 and 9 ignore the owner. An enemy with another code therefore leaves a kind 6
    // quest's count alone.
    switch (event) {
        case 0: {
            const auto* unit = dynamic_cast<const Unit*>(object);
            const bool hero = unit != nullptr && unit->IsHero();
            counts = enemy && ((kind == 5 && hero) || kind == 1 || (kind == 6 && code == target));
            break;
        }
        case 1:
            counts = enemy && (kind == 2 || (kind == 7 && code == target));
            break;
        case 2:
            // Side 6 can pass as an enemy in the cases above, yet kind 3 leaves its objects out.
            counts = (kind == 3 && enemy && owner != 6) || (kind == 9 && code == target);
            break;
        case 3:
            counts = (kind == 8 || kind == 9) && code == target;
            break;
        default:
            break;
    }
    if (counts) q->word = static_cast<uint16_t>(q->word + 1);
}
