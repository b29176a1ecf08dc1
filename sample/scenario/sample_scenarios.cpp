#include "sample/scenario/sample_scenarios.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "map/view/map_view.h"
#include "platform/bytes/bytes.h"
#include "records/computer_heroes.h"
#include "records/game_rules.h"
#include "sample/ai/sample_personalities.h"
#include "sample/gamedata/sample_gamedata.h"
#include "sample/scenario/sample_item_piles.h"
#include "sample/scenario/sample_rain.h"
#include "sample/scenario/trial_scenario.h"
#include "sample/scenario/tutorial_scenario.h"
#include "scenario/events/event_table.h"
#include "scenario/files/scenario_file.h"
#include "scenario/random_maps/map_pieces.h"
#include "world/buildings/building.h"
#include "world/sides/side_records.h"
#include "world/units/unit.h"

namespace samplescenario {

namespace {

using tess::bytes::ByteWriter;
using tess::bytes::FourCC;

// The tile slots of the sample "Terrain.cfg".
constexpr int16_t Grass = 0, GrassAnimated = 1, Water = 3, Rock = 4;

constexpr int Races[6] = {0, 5, 0, 5, 0, 5};  // humans and orcs

struct SideKit {
    const char* keep;
    const char* works;
    const char* troops[3];
};

const SideKit& KitOf(int side) {
    static const SideKit Human = {"BKHX", "BRHG", {"AHSX", "AHPX", "AHKX"}};
    static const SideKit Orc = {"BKOX", "BROG", {"AOWX", "AOPX", "AOMX"}};
    return Races[side] == 0 ? Human : Orc;
}

int16_t ArmyIndex(const std::string& code) {
    const auto& armies = samplegamedata::Armies();
    for (size_t i = 0; i < armies.size(); ++i) {
        if (armies[i].code == code) return static_cast<int16_t>(i);
    }
    return 0;
}

const samplegamedata::BuildingSample* FindBuilding(const std::string& code, int& index) {
    const auto& buildings = samplegamedata::Buildings();
    for (size_t i = 0; i < buildings.size(); ++i) {
        if (buildings[i].code == code) {
            index = static_cast<int>(i);
            return &buildings[i];
        }
    }
    return nullptr;
}

int PixelX(int cell) {
    return cell * 32 + 16;
}
int PixelY(int cell) {
    return cell * 24 + 12;
}

void Chunk(ByteWriter& w, const char* tag, size_t bodySize) {
    w.U32(FourCC(tag));
    w.U32(static_cast<uint32_t>(8 + bodySize));
}

void WriteFeature(ByteWriter& w, const char* code, int x, int y) {
    Chunk(w, "FTRH", 24);
    w.U32(FourCC(code));
    w.Zeros(12);
    w.I32(PixelX(x));
    w.I32(PixelY(y));
}

// A small hash for the scattering of water, rock and trees.
uint32_t Mix(uint32_t a, uint32_t b) {
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0xC2B2AE3Du;
    return h ^ (h >> 13);
}

bool NearStart(const SampleScenario& s, int x, int y, int distance) {
    for (int side = 0; side < s.players; ++side) {
        int sx = 0, sy = 0;
        StartCell(s, side, sx, sy);
        if (std::abs(sx - x) < distance && std::abs(sy - y) < distance) return true;
    }
    return false;
}

// Six Crowns has a rock wall of 140 cells across its upper half (open at both ends), so that a
// route from the upper starts to the south must go round it, and a lake west of its centre.
int16_t LandmarkTile(const SampleScenario& s, int column, int row) {
    if (s.width != 192 || s.height != 192) return -1;
    if (row == 7 && column >= 3 && column <= 16) return Rock;
    if (column >= 4 && column <= 6 && row >= 9 && row <= 11) return Water;
    return -1;
}

// The terrain square of the grid at (column, row).
int16_t SquareTile(const SampleScenario& s, int column, int row) {
    const int x = column * 10 + 5, y = row * 10 + 5;
    if (NearStart(s, x, y, 12)) return GrassAnimated;
    if (const int16_t landmark = LandmarkTile(s, column, row); landmark >= 0) return landmark;
    const uint32_t h = Mix(static_cast<uint32_t>(column), static_cast<uint32_t>(row));
    if (NearStart(s, x, y, 25)) return Grass;
    if (h % 11 == 0) return Water;
    if (h % 13 == 0) return Rock;
    return Grass;
}

std::unique_ptr<MapView> MakeTerrain(const SampleScenario& s) {
    auto view = std::make_unique<MapView>();
    view->mapWidth = s.width;
    view->mapHeight = s.height;
    for (auto& e : view->grid[1]) e.slot = -1;
    const char* codes[6] = {"TGR1", "TGR2", "TDI1", "TWA1", "TRK1", "TOV1"};
    for (int i = 0; i < 6; ++i) {
        view->tiles[static_cast<size_t>(i)].code = FourCC(codes[i]);
        view->tiles[static_cast<size_t>(i)].frameCount = 1;
    }
    view->tiles[GrassAnimated].animated = 1;
    view->tiles[GrassAnimated].frameCount = 4;
    view->tileCount = 6;
    for (int row = 0; row < MapSquareRows(view.get()); ++row) {
        for (int column = 0; column < MapSquareColumns(view.get()); ++column) {
            SetMapTile(view.get(), column * 10, row * 10, SquareTile(s, column, row));
        }
    }
    return view;
}

void WritePreview(ByteWriter& w, const SampleScenario& s, const MapView& view) {
    Chunk(w, "SM24", 128 * 128 * 3);
    for (int py = 0; py < 128; ++py) {
        for (int px = 0; px < 128; ++px) {
            const int x = px * s.width / 128, y = py * s.height / 128;
            const uint16_t slot = GetBaseTileIndex(&view, x, y);
            uint8_t r = 60, g = 140, b = 50;
            if (slot == Water) r = 40, g = 80, b = 180;
            if (slot == Rock) r = 120, g = 110, b = 100;
            if (slot == GrassAnimated) r = 80, g = 170, b = 60;
            w.U8(b);
            w.U8(g);
            w.U8(r);
        }
    }
}

}  // namespace

// `health` in per cent of the type's hit points.
void WriteBuilding(ByteWriter& w, const std::string& code, int side, int x, int y, int health) {
    int index = 0;
    const samplegamedata::BuildingSample* sample = FindBuilding(code, index);
    const int16_t full = sample != nullptr ? sample->stats.hitPoints : 200;
    const int16_t hitPoints = static_cast<int16_t>(full * health / 100);
    Chunk(w, "BLDH", 132);
    w.U32(FourCC(code.c_str()));
    w.Zeros(12);
    w.I32(PixelX(x));
    w.I32(PixelY(y));
    BuildingRecord record;
    uint8_t* r = record.bytes.data();
    tess::bytes::StoreU16(r + building_record::TypeNumber, static_cast<uint16_t>(index));
    r[building_record::Marker] = 1;
    const std::string name = sample != nullptr ? sample->name.substr(0, 19) : code;
    std::copy(name.begin(), name.end(), r + building_record::Name);
    tess::bytes::StoreU16(r + building_record::MaxHitPoints, static_cast<uint16_t>(full));
    tess::bytes::StoreU16(r + building_record::HitPoints, static_cast<uint16_t>(hitPoints));
    tess::bytes::StoreU16(r + building_record::OwnerCopy, static_cast<uint16_t>(side));
    tess::bytes::StoreU16(r + building_record::RallyX, 0xFFFF);
    tess::bytes::StoreU16(r + building_record::RallyY, 0xFFFF);
    // A mine ("BR", the resource letter, the size digit) holds a stock of its resource and
    // yields it at a rate that grows with its size; without them it would give nothing and the
    // computer would not count it as a site.
    const size_t resource = code.size() == 4 && code[0] == 'B' && code[1] == 'R'
                                ? std::string("GMCS").find(code[2])
                                : std::string::npos;
    if (resource < 4 && code[3] >= '0' && code[3] <= '2') {
        static constexpr int16_t Stocks[3] = {3000, 8000, 15000};
        const int size = code[3] - '0';
        tess::bytes::StoreU16(r + building_record::Stocks + 2 * resource,
                              static_cast<uint16_t>(Stocks[size]));
        tess::bytes::StoreU16(r + building_record::Rates + 2 * resource,
                              static_cast<uint16_t>(size + 1));
    }
    w.Bytes(record.bytes.data(), record.bytes.size());
}

void WriteUnit(ByteWriter& w, const std::string& code, int side, int x, int y) {
    const auto& armies = samplegamedata::Armies();
    const int16_t index = ArmyIndex(code);
    const int16_t hitPoints = armies[static_cast<size_t>(index)].stats.hitPoints;
    Chunk(w, "ARMH", 132);
    w.U32(FourCC(code.c_str()));
    w.U32(static_cast<uint32_t>(side));
    w.I32(PixelX(x));
    w.I32(PixelY(y));
    UnitRecord record;
    record.SetI16(unit_record::ArmyTypeIndex, index);
    record.SetI16(unit_record::MaxHitPoints, hitPoints);
    record.SetI16(unit_record::HitPoints, hitPoints);
    record.SetI16(unit_record::Owner, static_cast<int16_t>(side));
    w.Bytes(record.bytes.data(), record.bytes.size());
}

const std::vector<SampleScenario>& Scenarios() {
    static const std::vector<SampleScenario> list = {
        {"Greenfield", "Greenfield", "Two keeps face each other across open meadows.", 64, 64, 2,
         false, -1},
        {"ThreeFords", "Three Fords", "Three lords meet where the rivers cross.", 128, 128, 3,
         false, 2},
        {"LongValley", "Long Valley", "Four camps strung along a narrow valley.", 64, 128, 4, true,
         -1, false, false, true},
        {"SixCrowns", "Six Crowns", "Six realms share a wide land.", 192, 192, 6, false, -1},
        {TrialName, "Trial", "Hold the field for one minute. Visit the shrine for a quest.", 64, 64,
         2, false, -1, true},
    };
    return list;
}

const SampleScenario& DefaultScenario() {
    return Scenarios().front();
}

const char* KeepCode(int side) {
    return KitOf(side).keep;
}

void StartCell(const SampleScenario& s, int side, int& x, int& y) {
    // Around an ellipse inside the map, side 0 at the upper left.
    static const int Spots[6][2] = {{1, 1}, {3, 3}, {3, 1}, {1, 3}, {2, 1}, {2, 3}};
    x = s.width * Spots[side][0] / 4;
    y = s.height * Spots[side][1] / 4;
    if (s.players == 3 && side == 2) {
        x = s.width / 2;
        y = s.height * 3 / 4;
    }
}

std::vector<uint8_t> BuildScenarioFile(const SampleScenario& s) {
    // The header's name is what the battle shows the player (the scenario box's title): the
    // title the set-up list shows, not the file's name.
    ScenarioHeader header = MakeScenarioHeader(s.title, s.width, s.height, s.players);
    // The skirmish maps are played as the set-up offers a new battle: the fog of war on and the
    // map hidden until explored. The tutorial keeps the field open to look around in.
    if (s.openField) {
        // Both values with their locks set (the locks follow the fog's word and the shroud).
        header.bytes[scenario_header::Rules + game_rules::Fog + 2] = 1;
        header.bytes[scenario_header::Rules + game_rules::Shroud + 1] = 1;
    } else if (!s.tutorial) {
        header.bytes[scenario_header::Rules + game_rules::Fog] = 1;
        header.bytes[scenario_header::Rules + game_rules::Shroud] = 1;
    }
    const std::string description = s.description.substr(0, 199);
    std::copy(description.begin(), description.end(),
              header.bytes.begin() + scenario_header::Description);
    ByteWriter w;
    w.Bytes(header.bytes.data(), header.bytes.size());

    Chunk(w, "SIDH", 308);
    for (int side = 0; side < SideRecordCount; ++side) {
        SideRecord r;
        if (side < s.players) {
            r.present = 1;
            r.race = static_cast<uint16_t>(Races[side]);
            r.colour = static_cast<uint16_t>(side);
            r.team = static_cast<uint16_t>(side);
            r.aiLevel = side == 0 ? 0 : 3;
            StartCell(s, side, r.startX, r.startY);
            // Long Valley's heroes start on open ground west of their keeps, where they are seen
            // and chosen apart from them (a start under the keep would hide the hero inside it).
            if (s.name == "LongValley") r.startX = static_cast<int32_t>(r.startX - 4);
            r.randomStart = side == s.randomStartSide ? 1 : 0;
            r.stocks = {1000, 500, 200, 500};
            // The battle start gives each side 600 of every resource: enough for a barracks
            // and a first army on either side.
            r.startingLevel = 3;
        } else if (side == NeutralSide) {
            r.present = 1;
            r.colour = 6;
        }
        r.Write(w);
    }
    // Every computer side plays the sample's aggressive personality: its groups also go for the
    // mines, so a side that has lost everything but its mines is finished rather than kept in
    // the battle by them. The default personality leaves mines to the few groups typed for them.
    Chunk(w, "SAIH", 252);
    for (int slot = 0; slot < ComputerHeroSlotCount; ++slot) {
        ComputerHeroSettings hero{0, 0, 0, 0, 0, {}};
        if (!s.scripted && !s.tutorial)
            hero.personalityFile = sampleai::PersonalityFileName(sampleai::Personality::Aggressive);
        WriteComputerHeroSettings(w, hero);
    }
    const auto terrain = MakeTerrain(s);
    WritePreview(w, s, *terrain);
    WriteMapChunk(terrain.get(), w);

    for (int side = 0; side < s.players; ++side) {
        int x = 0, y = 0;
        StartCell(s, side, x, y);
        const SideKit& kit = KitOf(side);
        WriteBuilding(w, kit.keep, side, x, y);
        WriteBuilding(w, kit.works, side, x + 6, y - 4);
        // The tutorial's troops stand further west, clear of the pages at the view's right.
        const int troopsX = s.tutorial && side == 0 ? TutorialTroopsX : x - 3;
        for (int t = 0; t < 3; ++t) WriteUnit(w, kit.troops[t], side, troopsX + 3 * t, y + 5);
        // On Greenfield a barracks that took damage, for the repair of side 0's buildings; it
        // stands east of the item pile, whose cells and the cell below it stay open.
        if (side == 0 && s.name == "Greenfield")
            WriteBuilding(w, Races[side] == 0 ? "BBHX" : "BBOX", side, x + 5, y + 2, 60);
        // On Greenfield each side starts owning a gold mine and a metal mine west of its keep:
        // the troops cost both, and income from them is what lets the computer keep training
        // after its start stock is spent. A side holding only a mine still stands, and the
        // sample's computers have no units that take mines, so the maps where computers fight
        // each other to the end have none.
        if (s.name == "Greenfield") {
            WriteBuilding(w, "BRG2", side, x - 7, y + 1);
            WriteBuilding(w, "BRM2", side, x - 7, y + 5);
        }
    }
    {
        int x = 0, y = 0;
        StartCell(s, 0, x, y);
        WriteSampleItemPile(w, x, y);
    }
    WriteBuilding(w, "BRG2", NeutralSide, s.width / 2, s.height / 2);
    if (s.scripted) WriteBuilding(w, "BMSH", NeutralSide, TrialShrineX, TrialShrineY);
    int trees = 0;
    for (int y = 2; y < s.height - 2; y += 3) {
        for (int x = 2; x < s.width - 2; x += 3) {
            const uint32_t h = Mix(static_cast<uint32_t>(x) * 7u, static_cast<uint32_t>(y));
            if (h % 9 != 0 || NearStart(s, x, y, 9) ||
                GetBaseTileIndex(terrain.get(), x, y) != Grass)
                continue;
            WriteFeature(w, h % 2 ? "FTR1" : "FTR2", x, y);
            if (++trees % 7 == 0) WriteFeature(w, "FRK1", x + 1, y);
        }
    }

    // The tutorial sends the player's troops to a fountain west of them.
    if (s.tutorial) WriteFeature(w, "FWTR", TutorialFountainX, TutorialFountainY);

    Chunk(w, "EVSH", EventTableBytes);
    std::vector<ScenarioEvent> events(1);
    InitNewEvent(events[0]);
    if (s.scripted) events = TrialEvents();
    if (s.tutorial) events = TutorialEvents();
    if (s.name == RainScenarioName) events = RainEvents();
    for (const ScenarioEvent& e : events) w.Bytes(e.bytes.data(), e.bytes.size());
    w.Zeros(EventTableBytes - ScenarioEventSize * events.size());
    Chunk(w, "ECSH", 280);
    w.Zeros(280);
    Chunk(w, "ENDX", 0);
    std::vector<uint8_t> bytes = w.Take();
    tess::bytes::StoreU32(bytes.data() + scenario_header::Checksum,
                          ScenarioChecksum(bytes.data(), bytes.size()));
    return bytes;
}

std::string ScenarioCfgText() {
    std::string t = "/ Titles and descriptions of the sample scenarios.\n\n";
    for (const SampleScenario& s : Scenarios()) {
        t += "[SCEN_" + s.name + ".SCN] " + s.title + "\n";
        t += "[SCENTEXT00_" + s.name + ".SCN] " + s.description + "\n";
    }
    return t;
}

namespace {

std::vector<uint8_t> PieceBytes(const PieceDescriptor& d, int seed) {
    ByteWriter w;
    d.Write(w);
    w.Zeros(PieceSideRecordsSize);
    for (int i = 0; i < 6; ++i) {
        const uint32_t h = Mix(static_cast<uint32_t>(seed), static_cast<uint32_t>(i));
        w.U32(FourCC("FTRH"));
        w.U32(PieceFeatureRecordSize);
        w.U32(FourCC(i == 5 ? "FRK1" : (h % 2 ? "FTR1" : "FTR2")));
        w.Zeros(12);
        w.I32(static_cast<int32_t>(16 + 32 * (h % 30)));
        w.I32(static_cast<int32_t>(12 + 24 * ((h >> 8) % 30)));
    }
    w.U32(FourCC("ENDX"));
    w.U32(8);
    return w.Take();
}

}  // namespace

std::vector<PieceFile> RandomDataPieces() {
    std::vector<PieceFile> out;
    for (int n = 1; n <= GrassPieces; ++n) {
        PieceDescriptor d;
        d.marker = UsablePieceMarker;
        d.top = d.right = d.bottom = d.left = 2;
        for (int k = 0; k < 9; ++k) {
            const char* code = "TGR1";
            if ((k + n) % 4 == 0) code = "TGR2";
            if (n == 3 && k == 4) code = "TWA1";
            d.tileCodes[static_cast<size_t>(k)] = FourCC(code);
        }
        out.push_back({PieceEntryName("Grass", n), PieceBytes(d, n)});
    }
    for (int n = 1; n <= DirtPieces; ++n) {
        PieceDescriptor d;
        d.marker = UsablePieceMarker;
        d.top = d.right = d.bottom = d.left = 2;
        for (int k = 0; k < 9; ++k) d.tileCodes[static_cast<size_t>(k)] = FourCC("TGR1");
        // A two-by-two dirt tile over squares 0, 1, 3 and 4: the later squares are its parts.
        const int squares[4] = {0, 1, 3, 4};
        for (int part = 0; part < 4; ++part) {
            d.tileCodes[static_cast<size_t>(squares[part])] = FourCC("TDI1");
            d.tileParts[static_cast<size_t>(squares[part])] = static_cast<uint16_t>(part);
        }
        out.push_back({PieceEntryName("Dirt", n), PieceBytes(d, 100 + n)});
    }
    // The other terrain kinds a random battle may ask for (a campaign's event battles pick one at
    // random): pieces of the sample's own tiles, the kind's main ground with patches of a second.
    struct OtherSet {
        const char* prefix;
        const char* ground;
        const char* patch;
    };
    static const OtherSet Others[] = {
        {"Woods", "TGR2", "TGR1"}, {"HGrass", "TGR1", "TRK1"}, {"HDirt", "TDI1", "TRK1"},
        {"Sand", "TDI1", "TGR1"},  {"Waste", "TRK1", "TDI1"},  {"Ice", "TIF1", "TIX1"},
        {"Snow", "TIX1", "TIF1"},  {"Water", "TGR1", "TWA1"},
    };
    for (size_t set = 0; set < std::size(Others); ++set) {
        for (int n = 1; n <= OtherSetPieces; ++n) {
            PieceDescriptor d;
            d.marker = UsablePieceMarker;
            d.top = d.right = d.bottom = d.left = 2;
            for (int k = 0; k < 9; ++k) {
                const bool patch = (k + n) % 3 == 0 && k != 4;
                d.tileCodes[static_cast<size_t>(k)] =
                    FourCC(patch ? Others[set].patch : Others[set].ground);
            }
            out.push_back({PieceEntryName(Others[set].prefix, n),
                           PieceBytes(d, 200 + 10 * static_cast<int>(set) + n)});
        }
    }
    return out;
}

}  // namespace samplescenario
