#include "sample/scenario/ai_scenarios.h"

#include <filesystem>
#include <fstream>

#include "platform/bytes/bytes.h"
#include "platform/files/files.h"
#include "records/computer_heroes.h"
#include "sample/ai/sample_personalities.h"
#include "sample/scenario/sample_scenarios.h"
#include "scenario/files/scenario_file.h"
#include "world/buildings/building.h"
#include "world/sides/side_records.h"

namespace samplescenario {

namespace {

using tess::bytes::ByteReader;
using tess::bytes::ByteWriter;
using tess::bytes::FourCC;

// The starting-resources option of the computer battles: 600 of each resource.
constexpr int16_t StockLevel = 3;

struct Chunk {
    uint32_t tag = 0;
    std::vector<uint8_t> body;
};

// A plain sample file as its header and chunks, to be changed and joined again.
struct ScenarioChunks {
    std::vector<uint8_t> header;
    std::vector<Chunk> chunks;

    explicit ScenarioChunks(const std::vector<uint8_t>& file)
        : header(file.begin(), file.begin() + ScenarioHeaderSize) {
        size_t at = ScenarioHeaderSize;
        while (at + ChunkHeaderSize <= file.size()) {
            const uint32_t tag = tess::bytes::LoadU32(file.data() + at);
            uint32_t size = tess::bytes::LoadU32(file.data() + at + 4);
            // The map's size field counts one of its two layers.
            if (tag == FourCC("MAPH") && size >= ChunkHeaderSize) size = 2 * size - 8;
            if (size < ChunkHeaderSize || at + size > file.size()) break;
            chunks.push_back({tag, std::vector<uint8_t>(
                                       file.begin() + static_cast<ptrdiff_t>(at + ChunkHeaderSize),
                                       file.begin() + static_cast<ptrdiff_t>(at + size))});
            at += size;
        }
    }

    Chunk* Find(const char* tag) {
        for (Chunk& c : chunks) {
            if (c.tag == FourCC(tag)) return &c;
        }
        return nullptr;
    }

    std::vector<SideRecord> Sides() {
        std::vector<SideRecord> sides(SideRecordCount);
        const Chunk* c = Find("SIDH");
        ByteReader r(c->body.data(), c->body.size(), "SIDH");
        for (SideRecord& s : sides) s.Read(r);
        return sides;
    }
    void SetSides(const std::vector<SideRecord>& sides) {
        ByteWriter w;
        for (const SideRecord& s : sides) s.Write(w);
        Find("SIDH")->body = w.Take();
    }
    // The personality of each side's computer player (empty: the default).
    void SetPersonalities(const std::vector<std::string>& files) {
        ByteWriter w;
        for (int slot = 0; slot < ComputerHeroSlotCount; ++slot) {
            ComputerHeroSettings s;
            if (static_cast<size_t>(slot) < files.size()) s.personalityFile = files[slot];
            WriteComputerHeroSettings(w, s);
        }
        Find("SAIH")->body = w.Take();
    }
    // Objects added just before the file's end.
    void Add(const std::vector<uint8_t>& objectChunks) {
        std::vector<uint8_t> bytes(ScenarioHeaderSize);
        bytes.insert(bytes.end(), objectChunks.begin(), objectChunks.end());
        ScenarioChunks parsed(bytes);
        chunks.insert(chunks.end() - 1, parsed.chunks.begin(), parsed.chunks.end());
    }

    std::vector<uint8_t> Join() const {
        ByteWriter w;
        w.Bytes(header.data(), header.size());
        for (const Chunk& c : chunks) {
            w.U32(c.tag);
            const size_t body = c.tag == FourCC("MAPH") ? c.body.size() / 2 : c.body.size();
            w.U32(static_cast<uint32_t>(ChunkHeaderSize + body));
            w.Bytes(c.body.data(), c.body.size());
        }
        std::vector<uint8_t> bytes = w.Take();
        tess::bytes::StoreU32(bytes.data() + scenario_header::Checksum, 0);
        tess::bytes::StoreU32(bytes.data() + scenario_header::Checksum,
                              ScenarioChecksum(bytes.data(), bytes.size()));
        return bytes;
    }
};

int OwnerOf(const Chunk& c) {
    if (c.tag == FourCC("ARMH") && c.body.size() >= 8) {
        return static_cast<int>(tess::bytes::LoadU32(c.body.data() + 4));
    }
    if (c.tag == FourCC("BLDH") && c.body.size() >= 24 + building_record::OwnerCopy + 2) {
        return static_cast<int16_t>(
            tess::bytes::LoadU16(c.body.data() + 24 + building_record::OwnerCopy));
    }
    return -1;
}

const std::string Aggressive = sampleai::PersonalityFileName(sampleai::Personality::Aggressive);
const std::string Builder = sampleai::PersonalityFileName(sampleai::Personality::Builder);

const SampleScenario* FindPlain(const std::string& name) {
    for (const SampleScenario& s : Scenarios()) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

// A barracks, two more workers and four more troops at a side's start.
void AddArmyAtStart(ByteWriter& objects, const SampleScenario& plain, int side) {
    int x = 0, y = 0;
    StartCell(plain, side, x, y);
    const bool human = side % 2 == 0;
    WriteBuilding(objects, human ? "BBHX" : "BBOX", side, x + 5, y + 2);
    const char* added[6] = {human ? "AHPX" : "AOPX", human ? "AHPX" : "AOPX",
                            human ? "AHSX" : "AOWX", human ? "AHSX" : "AOWX",
                            human ? "AHAX" : "AOCX", human ? "AHAX" : "AOCX"};
    for (int i = 0; i < 6; ++i) WriteUnit(objects, added[i], side, x - 5 + 2 * i, y + 7);
}

// A warband of ten more troops in a row behind the army at a side's start: with it the side
// stands near its population limit, and a computer side that is so strong rides out at once.
void AddWarbandAtStart(ByteWriter& objects, const SampleScenario& plain, int side) {
    int x = 0, y = 0;
    StartCell(plain, side, x, y);
    const bool human = side % 2 == 0;
    for (int i = 0; i < 10; ++i) {
        const char* code = i % 2 == 0 ? (human ? "AHSX" : "AOWX") : (human ? "AHAX" : "AOCX");
        WriteUnit(objects, code, side, x - 9 + 2 * i, y + 9);
    }
}

AIScenarioFile Skirmish() {
    const SampleScenario plain{SkirmishName,
                               "Two Banners",
                               "Humans and Orcs, each with a keep, workers, barracks and troops.",
                               64,
                               64,
                               2};
    ScenarioChunks file(BuildScenarioFile(plain));
    ByteWriter objects;
    for (int side = 0; side < 2; ++side) AddArmyAtStart(objects, plain, side);
    file.Add(objects.Take());
    std::vector<SideRecord> sides = file.Sides();
    for (int side = 0; side < 2; ++side)
        sides[static_cast<size_t>(side)].startingLevel = StockLevel;
    file.SetSides(sides);
    file.SetPersonalities({Builder, Aggressive});
    return {plain.name, plain.title, plain.description, file.Join()};
}

// Six Crowns where no side is offered to a person: each side computer only, the personalities
// alternating.
AIScenarioFile ComputerCrowns() {
    SampleScenario plain = *FindPlain("SixCrowns");
    plain.name = ComputerCrownsName;
    plain.title = "Crowns at War";
    plain.description = "Six computer realms fight over a wide land.";
    ScenarioChunks file(BuildScenarioFile(plain));
    std::vector<SideRecord> sides = file.Sides();
    for (int side = 0; side < 6; ++side) {
        sides[static_cast<size_t>(side)].aiLevel = 3;
        sides[static_cast<size_t>(side)].editorF = 1;
        sides[static_cast<size_t>(side)].startingLevel = StockLevel;
    }
    file.SetSides(sides);
    file.SetPersonalities({Aggressive, Builder, Aggressive, Builder, Aggressive, Builder});
    return {plain.name, plain.title, plain.description, file.Join()};
}

// Side 0 (a person's) keeps only its keep; side 1, computer only, has its level locked and an
// army to build on.
AIScenarioFile LastKeep() {
    const SampleScenario plain{
        LastKeepName, "Last Keep", "Your keep stands alone against an Orc warlord.", 64, 64, 2};
    ScenarioChunks file(BuildScenarioFile(plain));
    std::vector<Chunk> kept;
    for (Chunk& c : file.chunks) {
        const bool sideZeroKeep = c.tag == FourCC("BLDH") && c.body.size() >= 4 &&
                                  tess::bytes::LoadU32(c.body.data()) == FourCC(KeepCode(0));
        if (OwnerOf(c) == 0 && !sideZeroKeep) continue;
        kept.push_back(std::move(c));
    }
    file.chunks = std::move(kept);
    ByteWriter objects;
    AddArmyAtStart(objects, plain, 1);
    AddWarbandAtStart(objects, plain, 1);
    file.Add(objects.Take());
    std::vector<SideRecord> sides = file.Sides();
    sides[1].startingLevel = StockLevel;
    sides[0].editorE = 1;
    sides[1].aiLevel = LastKeepComputerLevel;
    sides[1].editorD = 1;
    sides[1].editorF = 1;
    file.SetSides(sides);
    file.SetPersonalities({"", Aggressive});
    return {plain.name, plain.title, plain.description, file.Join()};
}

}  // namespace

// Four sides on the small map: side 1 (a person's) holds only its keep; sides 2 and 3, computer
// only and allied with side 0, have armies to build on and no other enemy. A network game on it
// ends once the computer players take side 1's keep, whoever runs them by then.
AIScenarioFile DawnRaid() {
    const SampleScenario plain{
        DawnRaidName, "Dawn Raid", "Two warbands ride at dawn against a lone keep.", 64, 64, 4};
    ScenarioChunks file(BuildScenarioFile(plain));
    std::vector<Chunk> kept;
    for (Chunk& c : file.chunks) {
        const bool sideOneKeep = c.tag == FourCC("BLDH") && c.body.size() >= 4 &&
                                 tess::bytes::LoadU32(c.body.data()) == FourCC(KeepCode(1));
        if (OwnerOf(c) == 1 && !sideOneKeep) continue;
        kept.push_back(std::move(c));
    }
    file.chunks = std::move(kept);
    ByteWriter objects;
    for (int side = 2; side < 4; ++side) {
        AddArmyAtStart(objects, plain, side);
        AddWarbandAtStart(objects, plain, side);
    }
    file.Add(objects.Take());
    std::vector<SideRecord> sides = file.Sides();
    for (int side = 0; side < 4; ++side) {
        SideRecord& s = sides[static_cast<size_t>(side)];
        s.team = side == 1 ? 2 : 1;
        s.editorB = 1;
        if (side < 2) continue;
        s.startingLevel = StockLevel;
        s.aiLevel = LastKeepComputerLevel;
        s.editorD = 1;
        s.editorF = 1;
    }
    sides[1].editorE = 1;
    file.SetSides(sides);
    file.SetPersonalities({"", "", Aggressive, Aggressive});
    return {plain.name, plain.title, plain.description, file.Join()};
}

std::vector<AIScenarioFile> AIScenarioFiles() {
    return {Skirmish(), ComputerCrowns(), LastKeep()};
}

bool WriteAIScenarios(const std::string& installFolder, std::string& error) {
    const std::filesystem::path install(installFolder);
    // An install folder written before the tests' four-side map left the list still holds it.
    std::error_code ignored;
    std::filesystem::remove(install / "Scenario" / (std::string(DawnRaidName) + ".SCN"), ignored);
    std::string cfg;
    for (const AIScenarioFile& f : AIScenarioFiles()) {
        const std::string path = (install / "Scenario" / (f.name + ".SCN")).string();
        if (!tess::files::WriteFileAtomically(path, f.bytes.data(), f.bytes.size())) {
            error = "cannot write " + path;
            return false;
        }
        cfg += "[SCEN_" + f.name + ".SCN] " + f.title + "\n";
        cfg += "[SCENTEXT00_" + f.name + ".SCN] " + f.description + "\n";
    }
    std::ofstream out(install / "English" / "Scenario.cfg", std::ios::binary | std::ios::app);
    out << cfg;
    if (!out) {
        error = "cannot add to English/Scenario.cfg";
        return false;
    }
    return true;
}

}  // namespace samplescenario
