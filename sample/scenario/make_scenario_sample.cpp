// Writes the sample scenarios into the install folder's "Scenario" folder, their titles and
// descriptions into "English\Scenario.cfg", the map pieces of random maps into "RandomData.rsq"
// and the empty dialogue archive "DialogData.rsq"; for the Trial's events the cut-scene in
// "NIS", "English\Victory.cfg", "English\Events.txt" and "Items.rsq"; the sample campaign's
// "Data\Quorvel.prv", "Data\Quorvel.cmp", "English\Quorvel.cfg" and its scenarios in
// "CampaignScenario".
//
// Usage: make_scenario_sample <install folder>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "sample/gamedata/sample_gamedata.h"
#include "sample/scenario/ai_scenarios.h"
#include "sample/scenario/sample_campaign.h"
#include "sample/scenario/sample_event_files.h"
#include "sample/scenario/sample_scenarios.h"
#include "sample/scenario/trial_scenario.h"
#include "sample/scenario/tutorial_scenario.h"
#include "scenario/files/scenario_file.h"

namespace {

// Copies the characters one for one, adding no terminator or length, so the resulting file holds
// exactly the text.
std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Creates the missing folders above the path first, because an output stream creates a file but
// not its folder. Truncating replaces an earlier file whole, so a shorter new version leaves no
// old tail. If the file cannot be opened, the stream is already failed, the write does nothing and
// the result is false.
bool Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    // The program's own name counts as one argument, so 2 means exactly one folder was given.
    // Wrong usage exits with 2, a failed write with 1.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_scenario_sample <install folder>\n");
        return 2;
    }
    const std::filesystem::path install(argv[1]);
    for (const auto& s : samplescenario::Scenarios()) {
        std::vector<uint8_t> bytes = samplescenario::BuildScenarioFile(s);
        // Inversion comes last, over the finished bytes, since BuildScenarioFile returns the plain
        // form.
        if (s.inverted) bytes = InvertScenarioBytes(bytes);
        if (!Write(install / "Scenario" / (s.name + ".SCN"), bytes)) {
            std::fprintf(stderr, "make_scenario_sample: cannot write %s\n", s.name.c_str());
            return 1;
        }
    }
    std::vector<samplegamedata::ArchiveMember> pieces;
    for (const auto& piece : samplescenario::RandomDataPieces()) {
        pieces.push_back({piece.name, piece.bytes});
    }
    if (!Write(install / "RandomData.rsq", samplegamedata::BuildArchive(pieces))) {
        std::fprintf(stderr, "make_scenario_sample: cannot write RandomData.rsq\n");
        return 1;
    }
    const std::string cfg = samplescenario::ScenarioCfgText();
    // This must run before WriteAIScenarios: Write starts Scenario.cfg afresh and creates the
    // "English" folder, while WriteAIScenarios only appends to the file. In the other order the
    // titles of the computer battles would be lost. Starting afresh also keeps those entries from
    // piling up when the program runs again on the same folder.
    if (!Write(install / "English" / "Scenario.cfg",
               std::vector<uint8_t>(cfg.begin(), cfg.end())) ||
        !Write(install / "DialogData.rsq", samplegamedata::BuildArchive({}))) {
        std::fprintf(stderr, "make_scenario_sample: cannot write the scenario texts\n");
        return 1;
    }
    // The error text is filled in by the call and lives only within this if statement.
    if (std::string error; !samplescenario::WriteAIScenarios(install.string(), error)) {
        std::fprintf(stderr, "make_scenario_sample: %s\n", error.c_str());
        return 1;
    }
    namespace ss = samplescenario;
    // The chain stops at the first failure, so the files before it stay on disk, the later ones
    // are not attempted, and one message stands for all five.
    if (!Write(install / "NIS" / ss::TrialCutScene, ss::TrialCutSceneBytes()) ||
        !Write(install / "Tutorial" / ss::TutorialFile, ss::TutorialScenarioFile()) ||
        !Write(install / "English" / "Victory.cfg", Bytes(ss::VictoryCfgText())) ||
        !Write(install / "English" / "Events.txt", Bytes(ss::EventsTxtText())) ||
        !Write(install / "Items.rsq",
               samplegamedata::BuildArchive({{ss::TrialItem, ss::TrialItemBytes()}}))) {
        std::fprintf(stderr, "make_scenario_sample: cannot write the Trial's files\n");
        return 1;
    }
    // The editor's event files.
    for (const auto& [name, bytes] : ss::SampleEventFiles()) {
        if (!Write(install / "EVENTS" / name, bytes)) {
            std::fprintf(stderr, "make_scenario_sample: cannot write %s\n", name.c_str());
            return 1;
        }
    }
    // The sample campaign: its map, records and texts, and the scenarios its battles name.
    for (const std::string& name : ss::CampaignScenarioNames()) {
        // Names are matched exactly against the same list the first loop wrote, so a campaign
        // scenario ends up in both "Scenario" and "CampaignScenario". A name that matches no entry
        // writes nothing.
        for (const auto& s : ss::Scenarios()) {
            if (s.name != name) continue;
            std::vector<uint8_t> bytes = ss::BuildScenarioFile(s);
            if (s.inverted) bytes = InvertScenarioBytes(bytes);
            if (!Write(install / "CampaignScenario" / (s.name + ".SCN"), bytes)) {
                std::fprintf(stderr, "make_scenario_sample: cannot write %s\n", name.c_str());
                return 1;
            }
        }
    }
    if (!Write(install / "Data" / "Quorvel.prv", ss::CampaignProvinceMap()) ||
        !Write(install / "Data" / "Quorvel.cmp", ss::CampaignProvinceRecords()) ||
        !Write(install / "English" / "Quorvel.cfg", Bytes(ss::CampaignTextsCfg()))) {
        std::fprintf(stderr, "make_scenario_sample: cannot write the campaign\n");
        return 1;
    }
    // Reached only when each write above reported success, as every failure returns 1 at once.
    return 0;
}
