// The sample personalities: the built-in defaults with the values that make each one.

#include "sample/ai/sample_personalities.h"

#include "ai/personalities/ai_settings.h"
#include "platform/bytes/bytes.h"
#include "platform/files/files.h"

namespace sampleai {

namespace {

struct Values {
    const char* name;
    uint8_t unitShare;      // share of the first ten unit kinds
    uint8_t researchShare;  // share of every research
    uint8_t targetSwitch;
    uint8_t bytes[15];  // the parameter bytes from the army budget base (offset 8376) on
    uint32_t minimum[AIGroupTypes];
    uint32_t maximum[AIGroupTypes];
};

// Budget bases (army, research, custom, tower), hero-group daring, work share, worker budget,
// an unread byte, relocation, hero protection, work rule and the four tower-site weights.
constexpr Values Aggressive{"Aggressive",
                            80,
                            30,
                            1,
                            {60, 20, 0, 10, 80, 10, 30, 40, 1, 1, 0, 50, 100, 60, 30},
                            {14, 6, 8, 10, 20, 8},
                            {20, 8, 12, 14, 26, 12}};
constexpr Values Builder{"Builder",
                         50,
                         70,
                         0,
                         {25, 50, 0, 60, 30, 40, 80, 40, 1, 1, 1, 90, 100, 90, 70},
                         {8, 3, 5, 5, 12, 5},
                         {10, 4, 6, 8, 14, 7}};

// The header's fields, then the name, the race the personality was made for (-1: any) and the
// body.
std::vector<uint8_t> FileOf(const char* name, int32_t race, const AISettings& settings) {
    tess::bytes::ByteWriter w;
    w.U32(static_cast<uint32_t>(AISettingsBodySize));
    w.U32(48);
    w.U32(4);
    w.U32(4);
    w.U32(static_cast<uint32_t>(ai_settings::ParameterBytes));
    w.Text("AIED_V1.0", 10);
    w.Text(name, 22);
    w.I32(race);
    w.Bytes(settings.body.data(), settings.body.size());
    return w.Take();
}

}  // namespace

std::vector<uint8_t> PersonalityFile(Personality personality) {
    if (personality == Personality::Skirmish) {
        // The built-in defaults, whose groups pass over mines, with the switch that lets every
        // group take them; it plays any race.
        AISettings settings;
        settings.body[ai_settings::TargetSwitch] = 1;
        return FileOf("Skirmish", -1, settings);
    }
    const Values& v = personality == Personality::Aggressive ? Aggressive : Builder;
    AISettings settings;
    uint8_t* b = settings.body.data();
    tess::bytes::StoreU16(b + ai_settings::KindTableSwitch, 0);  // the kind tables are used
    for (int i = 0; i < 10; ++i) {
        b[ai_settings::UnitKindTable + ai_settings::TableEntrySize * i + 5] = v.unitShare;
    }
    for (int i = 0; i < ResearchEntries; ++i) {
        b[ai_settings::ResearchTable + ai_settings::TableEntrySize * i + 5] = v.researchShare;
    }
    b[ai_settings::TargetSwitch] = v.targetSwitch;
    for (size_t i = 0; i < sizeof v.bytes; ++i) b[ai_settings::ArmyBudgetBase + i] = v.bytes[i];
    for (int t = 0; t < AIGroupTypes; ++t) {
        tess::bytes::StoreU32(b + ai_settings::MinimumGroupSizes + 4 * t, v.minimum[t]);
        tess::bytes::StoreU32(b + ai_settings::MaximumGroupSizes + 4 * t, v.maximum[t]);
    }
    // The aggressive one plays any race, the builder race 0.
    return FileOf(v.name, personality == Personality::Aggressive ? -1 : 0, settings);
}

const char* PersonalityFileName(Personality personality) {
    switch (personality) {
        case Personality::Aggressive:
            return "Aggressive.ai";
        case Personality::Builder:
            return "Builder.ai";
        case Personality::Skirmish:
            break;
    }
    return "Skirmish.ai";
}

bool WriteSamplePersonalities(const std::string& installFolder, std::string& error) {
    const std::string folder = installFolder + "/CustomAI";
    if (!tess::files::CreateFolders(folder)) {
        error = "cannot create " + folder;
        return false;
    }
    for (Personality p : {Personality::Aggressive, Personality::Builder, Personality::Skirmish}) {
        const std::vector<uint8_t> file = PersonalityFile(p);
        const std::string path = folder + "/" + PersonalityFileName(p);
        if (!tess::files::WriteFileAtomically(path, file.data(), file.size())) {
            error = "cannot write " + path;
            return false;
        }
    }
    return true;
}

}  // namespace sampleai
