#include "scenario/files/scenario_load.h"

#include <algorithm>

#include "frame/system/logs.h"
#include "frame/system/user_folders.h"
#include "heroes/items/item_generation.h"
#include "heroes/items/item_piles.h"
#include "map/minimap/minimap.h"
#include "map/view/map_view.h"
#include "messages/authority/authority.h"
#include "messages/dispatch/net_message.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "platform/files/files.h"
#include "records/game_mode.h"
#include "records/loading_progress.h"
#include "scenario/battle/battle_world.h"
#include "scenario/events/event_table.h"
#include "terrain/paths/pass_grid.h"
#include "world/buildings/building.h"
#include "world/buildings/records_from_types.h"
#include "world/features/feature_chunks.h"
#include "world/features/feature_clusters.h"
#include "world/objects/object_pools.h"
#include "world/objects/object_registry.h"
#include "world/objects/world_object.h"
#include "world/placement/object_placement.h"
#include "world/sides/side_records.h"
#include "world/sides/side_statistics.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_manager.h"
#include "world/types/type_tables_state.h"
#include "world/units/unit.h"
#include "worldmessages/object_creation.h"

using tess::bytes::ByteReader;
using tess::bytes::ByteWriter;
using tess::bytes::FourCC;
using tess::bytes::LoadU16;
using tess::bytes::LoadU32;
using tess::bytes::StoreU16;

namespace {

// The unit record's leading fields that a scenario's designer sets: rank (0), experience (4)
// and order kind (8); then the editor's order name, up to byte 40.
constexpr size_t DesignerFieldsEnd = 10;
constexpr size_t OrderNameEnd = 40;

std::string& LoadError() {
    static std::string error;
    return error;
}

int32_t I32At(const uint8_t* p) {
    return static_cast<int32_t>(LoadU32(p));
}
int16_t I16At(const uint8_t* p) {
    return static_cast<int16_t>(LoadU16(p));
}

bool InsideMapPixels(int32_t x, int32_t y) {
    const MapView* view = GetMapView();
    return view != nullptr && x >= 0 && y >= 0 && x / CellWidth < view->mapWidth &&
           y / CellHeight < view->mapHeight;
}

// Whether this machine creates the objects of a side: the one that runs the side (in the
// editor and in single play, this one). A host that also created a guest's objects would take
// their places with its ids, and refuse the guest's own requests for those places.
bool RunsSideHere(int side) {
    if (IsPlayMode() == 0 || GetNetSession() == nullptr) return true;
    return IsPlayerRunLocally(side);
}

// After each unit or building it sends in a network game the machine lets the network run one
// step, so that the creations do not pile up behind a long file and the others' messages are
// taken in as they come.
void NetworkStepAfterCreation() {
    if (IsPlayMode() == 0 || GetGameMode() != 1) return;
    NetSleep(5);
    PumpNetMessages(DispatchNetMessage);
}

bool SidePresentOrNeutral(int side) {
    if (side == NeutralSide) return true;
    const SideRecord* r = GetSideRecord(side);
    return r != nullptr && r->present != 0;
}

void LogSkip(const std::string& file, const char* tag, size_t offset, const std::string& why) {
    LogPrintf(StartupLog(), "%s: chunk '%s' at offset %zu skipped: %s\n", file.c_str(), tag, offset,
              why.c_str());
}

struct LoadContext {
    std::string file;
    size_t offset = 0;  // of the current chunk's header
};

void ReadSides(const uint8_t* body, const LoadContext& c) {
    const MapView* view = GetMapView();
    ByteReader r(body, SideChunkBodySize, c.file);
    for (int side = 0; side < SideRecordCount; ++side) {
        SideRecord in;
        in.Read(r);
        SideRecord* out = GetSideRecord(side);
        if (out == nullptr) continue;
        const bool startInside = view != nullptr && in.startX >= 0 && in.startY >= 0 &&
                                 in.startX < view->mapWidth && in.startY < view->mapHeight;
        const int32_t keptX = out->startX, keptY = out->startY;
        if (IsPlayMode() == 0) {
            if (in.race >= 12 || in.colour >= 8) {
                LogSkip(c.file, "SIDH", c.offset,
                        "side " + std::to_string(side) + " has race " + std::to_string(in.race) +
                            " and colour " + std::to_string(in.colour));
                continue;
            }
            *out = in;
        } else {
            out->randomStart = in.randomStart;
            out->spare5 = in.spare5;
        }
        if (side < PlayableSides) {
            GetBattleState().ownObjectStart[static_cast<size_t>(side)].noStartInFile =
                startInside ? 0 : 1;
        }
        if (startInside) {
            out->startX = in.startX;
            out->startY = in.startY;
        } else {
            // A start outside the map is chosen at the battle's preparation instead.
            out->startX = keptX;
            out->startY = keptY;
            out->randomStart = 1;
        }
        if (out->aiLevel > 7) out->aiLevel = 2;
    }
    if (SideRecord* neutral = GetSideRecord(NeutralSide)) neutral->colour = 6;
}

void ReplaceTypeRecord(uint32_t tag, const uint8_t* body) {
    TypeTablesState& t = GetTypeTablesState();
    const uint32_t code = LoadU32(body);
    if (tag == FourCC("GAMH")) {
        for (size_t i = 0; i < t.armies.types.size(); ++i) {
            if (t.armies.types[i].Code() != code) continue;
            KeepStockArmyType(i);
            std::copy_n(body, ArmyTypeChunkBodySize, t.armies.types[i].bytes.begin());
        }
    } else {
        for (size_t i = 0; i < t.buildings.types.size(); ++i) {
            if (t.buildings.types[i].Code() != code) continue;
            KeepStockBuildingType(i);
            std::copy_n(body, BuildingTypeChunkBodySize, t.buildings.types[i].bytes.begin());
        }
    }
}

// The amount of a resource building is fixed by its code B, R, kind, size.
void FixResourceAmount(uint8_t* body) {
    const uint32_t code = LoadU32(body);
    const char c0 = static_cast<char>(code & 0xFF), c1 = static_cast<char>((code >> 8) & 0xFF);
    if (c0 != 'B' || c1 != 'R') return;
    const char kind = static_cast<char>((code >> 16) & 0xFF);
    const char size = static_cast<char>((code >> 24) & 0xFF);
    int slot = -1;
    switch (kind) {
        case 'G':
            slot = 0;
            break;
        case 'M':
            slot = 1;
            break;
        case 'C':
            slot = 2;
            break;
        case 'S':
            slot = 3;
            break;
        default:
            return;
    }
    int amount = 0;
    switch (size) {
        case '0':
            amount = 3000;
            break;
        case '1':
            amount = 8000;
            break;
        case '2':
            amount = 15000;
            break;
        default:
            return;
    }
    StoreU16(body + 84 + 2 * slot, static_cast<uint16_t>(amount));
}

// Remembers where a side's objects stand, the keep first, for a side without a start cell.
void NoteOwnObject(int side, int rank, int32_t pixelX, int32_t pixelY) {
    if (side < 0 || side >= PlayableSides) return;
    BattleState::OwnObjectStart& own = GetBattleState().ownObjectStart[static_cast<size_t>(side)];
    if (rank <= own.rank) return;
    own.rank = static_cast<uint8_t>(rank);
    own.x = static_cast<int16_t>(pixelX / CellWidth);
    own.y = static_cast<int16_t>(pixelY / CellHeight);
}

void ReadBuilding(const uint8_t* in, const LoadContext& c) {
    std::array<uint8_t, ObjectChunkBodySize> body;
    std::copy_n(in, body.size(), body.begin());
    FixResourceAmount(body.data());
    const int16_t owner = I16At(body.data() + 80);
    if (owner < 0 || owner > NeutralSide) {
        LogSkip(c.file, "BLDH", c.offset, "owner " + std::to_string(owner) + " is not a side");
        return;
    }
    if (!InsideMapPixels(I32At(body.data() + 16), I32At(body.data() + 20))) {
        LogSkip(c.file, "BLDH", c.offset, "its position lies outside the map");
        return;
    }
    NoteOwnObject(owner, IsKeepBuilding(LoadU32(body.data())) ? 3 : 2, I32At(body.data() + 16),
                  I32At(body.data() + 20));
    if (!SidePresentOrNeutral(owner) || !RunsSideHere(owner)) return;
    SendObjectCreate(body.data(), IsPlayMode() == 0 ? 1 : 0);
    NetworkStepAfterCreation();
}

void ReadUnit(const uint8_t* body, const LoadContext& c) {
    const int32_t machineOwner = I32At(body + 4);
    const int16_t side = I16At(body + 128);
    if (machineOwner < 0 || machineOwner > NeutralSide || side < 0 || side > NeutralSide) {
        LogSkip(c.file, "ARMH", c.offset,
                "owner " + std::to_string(machineOwner) + " or side " + std::to_string(side) +
                    " is not a side");
        return;
    }
    if (!InsideMapPixels(I32At(body + 8), I32At(body + 12))) {
        LogSkip(c.file, "ARMH", c.offset, "its position lies outside the map");
        return;
    }
    NoteOwnObject(side, 1, I32At(body + 8), I32At(body + 12));
    if (!SidePresentOrNeutral(side) || !RunsSideHere(machineOwner)) return;
    if (IsPlayMode() == 0) {
        SendUnitCreate(body, 1, -1, 1, 0);
        return;
    }
    std::array<uint8_t, ObjectChunkBodySize> copy;
    std::copy_n(body, copy.size(), copy.begin());
    uint8_t* record = copy.data() + 16;
    // The editor keeps a unit's order name in bytes where the game keeps the unit's own state
    // (reach bonus, size, conditions, hero slot, display flag): a scenario unit starts the
    // battle with that state clear, as a unit the game makes, not with the name's letters.
    std::fill(record + DesignerFieldsEnd, record + OrderNameEnd, uint8_t{0});
    // A unit the designer named keeps its record in the game too (its name, rank and values):
    // rebuilding it from the army type would drop them. So does one whose values the editor's
    // values window stored: the editor made its record and cleared its unedited mark.
    const bool named = record[unit_record::CustomValues] != 0;
    const bool edited =
        record[unit_record::MadeByEditor] == 1 && record[unit_record::ValuesUnedited] == 0;
    if (!named && !edited) {
        // Any other unit takes its values from its army type and its side as the game's own
        // units do, but keeps its rank, experience and order kind: the designer set those.
        UnitRecord fresh;
        InitUnitStats(machineOwner, LoadU32(body), fresh);
        std::copy_n(record, DesignerFieldsEnd, fresh.bytes.begin());
        std::copy(fresh.bytes.begin(), fresh.bytes.end(), record);
    }
    SendUnitCreate(copy.data(), 1, -1, 1, 0);
    NetworkStepAfterCreation();
}

void ReadFeature(const uint8_t* body, const LoadContext& c) {
    const uint32_t code = LoadU32(body);
    if (FindFeatureType(code) == nullptr) return;
    const int32_t x = I32At(body + 16), y = I32At(body + 20);
    if (!InsideMapPixels(x, y)) {
        LogSkip(c.file, "FTRH", c.offset, "its position lies outside the map");
        return;
    }
    FeatureSprite* sprite =
        AllocFeatureSprite(code, I32At(body + 4), I32At(body + 8), I32At(body + 12), -1);
    if (sprite == nullptr) return;
    Feature* feature = AllocFeature(NeutralSide, sprite);
    if (feature == nullptr) {
        ReleasePooledObject(sprite);
        return;
    }
    sprite->PlaceSprite(x, y, feature);
    feature->AddToPlayerList();
}

// In the editor the pile is made here with the record as the designer left it.
void PlaceEditorGroundItem(const uint8_t* body, const GroundItemRecord& record) {
    ItemSprite* sprite =
        AllocItemSprite(LoadU32(body), I32At(body + 4), I32At(body + 8), I32At(body + 12), -1);
    if (sprite == nullptr) return;
    const int32_t id =
        GetObjectRegistry() != nullptr ? GetObjectRegistry()->AllocObjectId(NeutralSide) : -1;
    GroundItem* item = AllocGroundItem(record, sprite, static_cast<uint32_t>(id));
    if (item == nullptr) {
        ReleasePooledObject(sprite);
        return;
    }
    sprite->PlaceSprite(I32At(body + 16), I32At(body + 20), item);
    item->AddToPlayerList();
}

void PostToAll(int16_t code, const uint8_t* payload, size_t size) {
    SendNetMessage(0, code, payload, size, DispatchNetMessage, false, false, true);
}

// In a game the host makes every scenario pile on every machine through the pile messages: the
// pile (401) with an id of the neutral side, each of its items (403) and its count (407). What
// the designer marked random is rolled here, once, and every machine takes the host's roll.
void AnnounceScenarioPile(const uint8_t* body, const GroundItemRecord& record, int32_t cellX,
                          int32_t cellY) {
    ObjectRegistry* registry = GetObjectRegistry();
    if (registry == nullptr) return;
    const uint8_t treasure = record.bytes[ScenarioPileTreasureOffset];
    const int count =
        std::min<int>(LoadU16(record.bytes.data() + ScenarioPileCountOffset), MaxGroundItemStack);
    int32_t pileId = -1;
    for (int slot = 0; slot < count || (slot == 0 && treasure != 0); ++slot) {
        ByteReader r(record.bytes.data() + static_cast<size_t>(slot) * ItemRecordSize,
                     ItemRecordSize, "scenario pile");
        ItemRecord item = ReadItemRecord(r, false);
        if (slot == 0) {
            pileId = registry->AllocObjectId(NeutralSide);
            if (pileId < 0) return;
            CreatePileMessage pile;
            pile.cellX = cellX;
            pile.cellY = cellY;
            pile.pileId = pileId;
            pile.side = NeutralSide;
            if (treasure != 0) {
                // A resource pile shows the picture the designer gave it.
                pile.ownSpriteValues = 1;
                pile.animation = static_cast<uint16_t>(I32At(body + 4));
                pile.spriteValues[0] = static_cast<uint16_t>(I32At(body + 8));
                pile.spriteValues[1] = static_cast<uint16_t>(I32At(body + 12));
            } else {
                pile.spriteValues[2] = ScenarioPileKind;
            }
            uint8_t payload[CreatePilePayloadSize];
            WriteCreatePile(pile, payload);
            PostToAll(NetCodeCreatePile, payload, sizeof payload);
            if (treasure != 0) {
                uint8_t value[PileValuePayloadSize];
                WritePileValue(static_cast<int8_t>(treasure), static_cast<uint32_t>(pileId), value);
                PostToAll(NetCodePileValue, value, sizeof value);
            }
        }
        if (treasure != 0) {
            // A resource is no item a hero carries: its record travels as an unused slot, which
            // the pile keeps as it is and the pick-up reads for its kind and amount.
            item.slotInUse = -1;
        } else if (item.IsEmpty()) {
            GenerateItem(item, false, true, true);
            item.cellX = cellX;
            item.cellY = cellY;
        }
        StoreItemMessage store;
        store.item = item;
        store.slot = static_cast<int16_t>(slot);
        store.carrierId = static_cast<uint32_t>(pileId);
        store.placeKind = 1;
        store.pileCount = static_cast<int16_t>(slot + 1);
        uint8_t payload[StoreItemPayloadSize];
        WriteStoreItem(store, payload);
        PostToAll(NetCodeStoreItem, payload, sizeof payload);
        uint8_t counted[PileCountPayloadSize];
        WritePileCount(static_cast<uint32_t>(pileId), static_cast<int16_t>(slot + 1), counted);
        PostToAll(NetCodePileCount, counted, sizeof counted);
    }
}

void ReadGroundItem(const uint8_t* body, const LoadContext& c) {
    GroundItemRecord record;
    std::copy_n(body + 24, GroundItemRecordSize, record.bytes.begin());
    const int32_t cellX = I32At(record.bytes.data() + GroundItemCellXOffset);
    const int32_t cellY = I32At(record.bytes.data() + GroundItemCellYOffset);
    const MapView* view = GetMapView();
    if (view == nullptr || cellX < 0 || cellY < 0 || cellX >= view->mapWidth ||
        cellY >= view->mapHeight || !InsideMapPixels(I32At(body + 16), I32At(body + 20))) {
        LogSkip(c.file, "ITMH", c.offset, "its cell lies outside the map");
        return;
    }
    // A count past the four stacked records would read beyond them.
    const uint16_t count = LoadU16(record.bytes.data() + ScenarioPileCountOffset);
    if (count > MaxGroundItemStack)
        StoreU16(record.bytes.data() + ScenarioPileCountOffset, MaxGroundItemStack);
    if (IsPlayMode() == 0) {
        PlaceEditorGroundItem(body, record);
        return;
    }
    // The host decides the piles; a guest makes them from its messages.
    if (GetNetSession() != nullptr && !IsNetHost()) return;
    AnnounceScenarioPile(body, record, cellX, cellY);
}

}  // namespace

const std::string& GetScenarioLoadError() {
    return LoadError();
}

std::string FindScenarioPath(std::string_view name, bool random) {
    if (!IsSafeScenarioName(name)) return {};
    const std::string file = std::string(name) + ".SCN";
    if (random) return tess::files::GetWorkingFolder() + "\\RANDOM\\" + file;
    int kind = FolderScenarios;
    if (GetGameMode() == 2) kind = FolderCampaignScenarios;
    if (GetGameMode() == 3) kind = FolderTutorial;
    return FindGameFile(file, kind, false);
}

bool ReadScenarioHeaderFromBytes(const std::vector<uint8_t>& file, ScenarioHeader& out,
                                 std::string& reason) {
    const size_t start = IsInvertedScenario(file) ? 8 : 0;
    if (file.size() < start + ScenarioHeaderSize) {
        reason = "it is shorter than a scenario header";
        return false;
    }
    for (size_t i = 0; i < ScenarioHeaderSize; ++i) {
        out.bytes[i] = start != 0 ? static_cast<uint8_t>(~file[start + i]) : file[start + i];
    }
    return CheckScenarioHeader(out, reason);
}

bool ReadScenarioHeaderByName(std::string_view name, ScenarioHeader& out, std::string& reason) {
    if (!IsSafeScenarioName(name)) {
        reason = "the name is not a plain scenario name of 1 to 31 characters";
        return false;
    }
    const std::string path = FindScenarioPath(name, false);
    std::vector<uint8_t> start;
    if (path.empty() || !tess::files::ReadFileStart(path, start, 8 + ScenarioHeaderSize)) {
        reason = "the file cannot be opened";
        return false;
    }
    return ReadScenarioHeaderFromBytes(start, out, reason);
}

int8_t LoadScenarioBytes(const std::vector<uint8_t>& bytes, const std::string& file,
                         uint8_t createWorld) {
    LoadError().clear();
    BattleState& battle = GetBattleState();
    battle.itemSets.fill(-1);
    battle.ownObjectStart = {};
    const std::vector<uint8_t> plain = PlainScenarioBytes(bytes);
    ScenarioHeader header;
    std::string reason;
    if (plain.size() < ScenarioHeaderSize) {
        LoadError() = file + ": not a scenario file: it is shorter than a scenario header";
        return -2;
    }
    std::copy_n(plain.begin(), ScenarioHeaderSize, header.bytes.begin());
    if (!CheckScenarioHeader(header, reason)) {
        LoadError() = file + ": not a scenario file: " + reason;
        return -2;
    }
    if (createWorld != 0 && !CreateBattleWorld(header.Width(), header.Height(), 0)) {
        LoadError() = file + ": the battle world could not be made";
        return -2;
    }
    MapView* view = GetMapView();
    if (view == nullptr || !SetMapSize(view, header.bytes.data(), header.bytes.size())) {
        LoadError() = file + ": the map view does not take the header's size";
        return -2;
    }
    battle.mapSettings = header;
    ResetStatistics();

    ScenarioChunkReader chunks(plain.data(), plain.size(), file, ScenarioHeaderSize);
    uint32_t tag = 0, size = 0;
    LoadContext c;
    c.file = file;
    bool ended = false;
    while (!ended) {
        c.offset = chunks.Offset();
        if (!chunks.Next(tag, size)) break;
        auto take = [&](size_t n) { return chunks.Take(n); };
        const uint8_t* body = nullptr;
        if (tag == FourCC("SIDH")) {
            if ((body = take(SideChunkBodySize))) ReadSides(body, c);
        } else if (tag == FourCC("SAIH")) {
            take(SlotChunkBodySize);
        } else if (tag == FourCC("GAMH")) {
            if ((body = take(ArmyTypeChunkBodySize))) ReplaceTypeRecord(tag, body);
        } else if (tag == FourCC("GBDH")) {
            if ((body = take(BuildingTypeChunkBodySize))) ReplaceTypeRecord(tag, body);
        } else if (tag == FourCC("MAPH")) {
            const size_t length = 2 * GridEntrySize * static_cast<size_t>(MapSquareRows(view)) *
                                  static_cast<size_t>(MapSquareColumns(view));
            if ((body = take(length))) {
                ByteReader r(body, length, file);
                if (!ReadMapChunkBody(view, r)) {
                    LoadError() = file + ": chunk 'MAPH' at offset " + std::to_string(c.offset) +
                                  ": " + GetMapViewError();
                    break;
                }
            }
        } else if (tag == FourCC("ARMH")) {
            if ((body = take(ObjectChunkBodySize))) ReadUnit(body, c);
        } else if (tag == FourCC("BLDH")) {
            if ((body = take(ObjectChunkBodySize))) ReadBuilding(body, c);
        } else if (tag == FourCC("FTRH")) {
            if ((body = take(FeatureChunkBodySize))) ReadFeature(body, c);
        } else if (tag == FourCC("ITMH")) {
            if ((body = take(GroundItemChunkBodySize))) ReadGroundItem(body, c);
        } else if (tag == FourCC("ITSH")) {
            if ((body = take(ItemSetChunkBodySize))) {
                for (int i = 0; i < ItemSetCount; ++i) battle.itemSets[i] = I16At(body + 4 * i);
            }
        } else if (tag == FourCC("ECSH")) {
            if ((body = take(SiteChunkBodySize))) {
                std::copy_n(body, SiteChunkBodySize, battle.sites.begin());
            }
        } else if (tag == FourCC("EVSH")) {
            if ((body = take(EventTableBytes))) ReadEventTableBody(body, EventTableBytes);
        } else if (tag == FourCC("SM24")) {
            take(Preview24BodySize);
        } else if (tag == FourCC("SMAP")) {
            take(Preview16BodySize);
        } else if (tag == FourCC("ENDX")) {
            view->mapLoaded = 1;
            view->fullRedraw = 1;
            ended = true;
        } else {
            chunks.SkipBody();
        }
        KeepOnlineDuringLoad();
    }
    if (chunks.Failed()) LoadError() = chunks.Error();
    if (LoadError().empty() && !ended) LoadError() = file + ": the file ends before its end chunk";
    if (!LoadError().empty()) {
        // What was read before the fault is not a playable map: the caller refuses it whole.
        LogPrintf(StartupLog(), "%s\n", LoadError().c_str());
        view->mapLoaded = 0;
        return -2;
    }
    return 0;
}

int8_t LoadScenarioFile(std::string_view name, uint8_t createWorld, uint8_t random) {
    BattleState& battle = GetBattleState();
    battle.itemSets.fill(-1);
    const std::string path = FindScenarioPath(name, random != 0);
    if (path.empty()) {
        LoadError() = std::string(name) + ".SCN: the name is not a plain scenario name or no " +
                      "scenario folder holds the file";
        return -1;
    }
    battle.currentMapPath = path;
    std::vector<uint8_t> bytes;
    if (!tess::files::ReadWholeFile(path, bytes, MaxScenarioFileSize)) {
        LoadError() = path + ": the file cannot be opened or is larger than a scenario file";
        return -1;
    }
    const int8_t loaded = LoadScenarioBytes(bytes, path, createWorld);
    // Thick woods and rock fields are drawn denser: the marks depend on all features being
    // placed, so they are set once the whole file is read.
    if (loaded == 0) MarkDenseFeatureClusters();
    return loaded;
}

namespace {

void WriteChunkHeader(ByteWriter& w, const char* tag, size_t size) {
    w.U32(FourCC(tag));
    w.U32(static_cast<uint32_t>(size));
}

// The scenario records of the sprites, collected in memory.
class MemoryStream : public SavedGameStream {
public:
    bool Write(const void* data, size_t size) override {
        bytes.insert(bytes.end(), static_cast<const uint8_t*>(data),
                     static_cast<const uint8_t*>(data) + size);
        return true;
    }
    bool Read(void*, size_t) override { return false; }
    void Close() override {}
    std::vector<uint8_t> bytes;
};

}  // namespace

std::vector<uint8_t> BuildScenarioBytes(ScenarioHeader header, const ScenarioSlotBody* slots) {
    const MapView* view = GetMapView();
    header.SetU32(scenario_header::Tag, FourCC("SCNH"));
    header.SetU32(scenario_header::Size, ScenarioHeaderSize);
    const std::string_view format = ScenarioFormatText;
    std::fill_n(header.bytes.begin() + scenario_header::FormatText, 16, 0);
    std::copy(format.begin(), format.end(), header.bytes.begin() + scenario_header::FormatText);
    if (view != nullptr) {
        header.SetU32(scenario_header::Width, static_cast<uint32_t>(view->mapWidth));
        header.SetU32(scenario_header::Height, static_cast<uint32_t>(view->mapHeight));
    }
    header.SetU32(scenario_header::Checksum, 0);
    ByteWriter w;
    w.Bytes(header.bytes.data(), header.bytes.size());
    WriteChunkHeader(w, "SIDH", 8 + SideChunkBodySize);
    for (int side = 0; side < SideRecordCount; ++side) {
        const SideRecord* r = GetSideRecord(side);
        (r != nullptr ? *r : SideRecord{}).Write(w);
    }
    WriteChunkHeader(w, "SAIH", 8 + SlotChunkBodySize);
    if (slots != nullptr) {
        w.Bytes(slots->data(), slots->size());
    } else {
        w.Zeros(SlotChunkBodySize);
    }
    // The preview of the scenario lists: the minimap's terrain and features, when it is loaded. It
    // stands right after the side and slot chunks, where the set-up reads it without a walk.
    RenderScenarioPreview(w);
    // The types changed for this scenario (customised mark 0), in table order, after the preview.
    const TypeTablesState& types = GetTypeTablesState();
    for (const ArmyTypeRecord& type : types.armies.types) {
        if (type.U8(ArmyField::StockType) != 0) continue;
        WriteChunkHeader(w, "GAMH", 8 + ArmyTypeChunkBodySize);
        w.Bytes(type.bytes.data(), ArmyTypeChunkBodySize);
    }
    for (const BuildingTypeRecord& type : types.buildings.types) {
        if (type.U8(BuildingField::StockType) != 0) continue;
        WriteChunkHeader(w, "GBDH", 8 + BuildingTypeChunkBodySize);
        w.Bytes(type.bytes.data(), BuildingTypeChunkBodySize);
    }
    if (view != nullptr) WriteMapChunk(view, w);
    MemoryStream sprites;
    if (SpriteManager* m = GetSpriteManager()) {
        for (int row = 0; row < m->GetRowCount(); ++row) {
            for (MapSprite* s = m->GetRowSprites(row); s != nullptr; s = s->rowNext) {
                // Features and ground items have no scenario record of their own: their
                // "FTRH" and "ITMH" chunks are written here.
                const uint16_t kind = s->owner != nullptr ? s->owner->GetKind() : 0xFFFF;
                if (kind == ObjectKindFeature || kind == ObjectKindGroundItem) {
                    SpriteChunk chunk;
                    chunk.kind = kind == ObjectKindFeature ? SpriteChunkKind::FeatureRecord
                                                           : SpriteChunkKind::ItemRecord;
                    chunk.code = s->code;
                    chunk.sequence = static_cast<uint32_t>(s->sequence);
                    chunk.row = static_cast<uint32_t>(s->row);
                    chunk.frame = static_cast<uint32_t>(s->frame);
                    chunk.pixelX = s->pixelX;
                    chunk.pixelY = s->pixelY;
                    if (kind == ObjectKindGroundItem) {
                        const auto* item = static_cast<const GroundItem*>(s->owner);
                        std::copy(item->record.bytes.begin(), item->record.bytes.end(),
                                  chunk.item.begin());
                    }
                    ByteWriter cw;
                    WriteSpriteChunk(cw, chunk);
                    sprites.Write(cw.Buffer().data(), cw.Size());
                } else {
                    s->WriteScenarioRecord(sprites);
                }
            }
        }
    }
    w.Bytes(sprites.bytes.data(), sprites.bytes.size());
    WriteChunkHeader(w, "EVSH", 8 + EventTableBytes);
    for (const ScenarioEvent& e : GetEventTable().events) w.Bytes(e.bytes.data(), e.bytes.size());
    WriteChunkHeader(w, "ECSH", 8 + SiteChunkBodySize);
    w.Bytes(GetBattleState().sites.data(), SiteChunkBodySize);
    WriteChunkHeader(w, "ENDX", 8);
    std::vector<uint8_t> bytes = w.Take();
    tess::bytes::StoreU32(bytes.data() + scenario_header::Checksum,
                          ScenarioChecksum(bytes.data(), bytes.size()));
    return bytes;
}

int8_t SaveScenario(ScenarioHeader header, uint8_t random, const ScenarioSlotBody* slots) {
    std::string path;
    if (random != 0) {
        const std::string name = header.Name();
        if (!IsSafeScenarioName(name)) return -1;
        path = tess::files::GetWorkingFolder() + "\\RANDOM\\" + name + ".SCN";
    } else {
        path = GetScenarioFolder(1) + "\\" + MakeSafeScenarioFileName(header.Name()) + ".SCN";
    }
    const std::vector<uint8_t> bytes = BuildScenarioBytes(header, slots);
    return tess::files::WriteFileAtomically(path, bytes.data(), bytes.size()) ? 1 : -1;
}
