// Personalities of the computer players: defaults, the ".ai" reader and the records per slot.

#include "ai/personalities/ai_settings.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "ai/ai_state.h"
#include "platform/bytes/bytes.h"
#include "platform/files/files.h"

namespace {

// ReadAISettings refuses a file whose header differs from these values. The header adds up to 56
// bytes: body size 4, three fixed values 12, parameter offset 4, version 10 and name 26.
constexpr uint32_t RequiredBodySize = 8440;
constexpr uint32_t FixedValues[3] = {48, 4, 4};
constexpr uint32_t RequiredParameterOffset = 8372;
constexpr size_t VersionFieldSize = 10;
constexpr size_t HeaderNameFieldSize = 26;
constexpr const char* RequiredVersion = "AIED_V1.0";

// Indexed by group type: type 0 gets 10 to 12 members and type 4 gets 15 to 17, all below the
// limit of 32 that GroupSizes applies.
constexpr uint32_t DefaultMinimumSizes[AIGroupTypes] = {10, 4, 6, 7, 15, 6};
constexpr uint32_t DefaultMaximumSizes[AIGroupTypes] = {12, 5, 8, 10, 17, 9};

// The entry is not checked here, so callers must keep it in range. Research entry 2 starts at 248
// + 2 * 8 = 264, which puts its use byte at 268 and its share at 269.
size_t EntryOffset(size_t table, int entry) {
    return table + static_cast<size_t>(entry) * ai_settings::TableEntrySize;
}

}  // namespace

// The body starts zeroed by its member initializer, so only defaults other than 0 are written
// here.
AISettings::AISettings() {
    using namespace ai_settings;
    uint8_t* b = body.data();
    tess::bytes::StoreU32(b, 0xFFFFFFFF);
    // 0xFFFF turns the kind tables off, and the Apply methods then give 50 themselves. The table
    // entries below hold use 1 and share 50, so switching the tables on without changing them
    // gives the same shares. The qualified name is needed because the method KindTableSwitch hides
    // the constant inside this class.
    tess::bytes::StoreU16(b + ai_settings::KindTableSwitch, 0xFFFF);
    for (int i = 0; i < UnitKindEntries; ++i) {
        b[EntryOffset(UnitKindTable, i) + 4] = 1;
        b[EntryOffset(UnitKindTable, i) + 5] = 50;
    }
    for (int i = 0; i < ResearchEntries; ++i) {
        b[EntryOffset(ResearchTable, i) + 4] = 1;
        b[EntryOffset(ResearchTable, i) + 5] = 50;
    }
    for (int i = 0; i < TowerNeedEntries; ++i) b[EntryOffset(TowerNeedTable, i) + 4] = 50;
    b[ai_settings::HeroGroupDaring] = 50;
    b[WorkShare] = 20;
    b[WorkerBudgetBase] = 50;
    b[8383] = 40;
    b[BaseRelocationSwitch] = 1;
    b[HeroProtectionSwitch] = 1;
    b[TowerWeightResource] = 70;
    b[TowerWeightKeep] = 100;
    b[TowerWeightUnitProducer] = 70;
    b[TowerWeightOtherProducer] = 40;
    for (int t = 0; t < AIGroupTypes; ++t) {
        // Four bytes per type: the maximum of type 5 lies at 8416 + 20 = 8436 and fills the last
        // four bytes of the body.
        tess::bytes::StoreU32(b + MinimumGroupSizes + 4 * t, DefaultMinimumSizes[t]);
        tess::bytes::StoreU32(b + MaximumGroupSizes + 4 * t, DefaultMaximumSizes[t]);
    }
}

uint16_t AISettings::KindTableSwitch() const {
    return tess::bytes::LoadU16(body.data() + ai_settings::KindTableSwitch);
}

// An entry outside the table reads as not used, which ApplyUnitKindProportions turns into 0xFFFF.
uint8_t AISettings::UnitKindUse(int entry) const {
    if (entry < 0 || entry >= UnitKindEntries) return 0;
    return body[EntryOffset(ai_settings::UnitKindTable, entry) + 4];
}
uint8_t AISettings::UnitKindShare(int entry) const {
    if (entry < 0 || entry >= UnitKindEntries) return 0;
    return body[EntryOffset(ai_settings::UnitKindTable, entry) + 5];
}
uint8_t AISettings::ResearchUse(int entry) const {
    if (entry < 0 || entry >= ResearchEntries) return 0;
    return body[EntryOffset(ai_settings::ResearchTable, entry) + 4];
}
uint8_t AISettings::ResearchShare(int entry) const {
    if (entry < 0 || entry >= ResearchEntries) return 0;
    return body[EntryOffset(ai_settings::ResearchTable, entry) + 5];
}
uint8_t AISettings::TowerNeedWeight(int entry) const {
    if (entry < 0 || entry >= TowerNeedEntries) return 0;
    return body[EntryOffset(ai_settings::TowerNeedTable, entry) + 4];
}

bool AISettings::GroupSizes(int groupType, uint32_t& minimum, uint32_t& maximum) const {
    minimum = maximum = 0;
    if (groupType < 0 || groupType >= AIGroupTypes) return false;
    const uint8_t* b = body.data();
    // The limit is applied on reading and the body keeps the file's number: a stored 40 comes back
    // as 32.
    minimum = std::min(tess::bytes::LoadU32(b + ai_settings::MinimumGroupSizes + 4 * groupType),
                       MaxAIGroupSize);
    maximum = std::min(tess::bytes::LoadU32(b + ai_settings::MaximumGroupSizes + 4 * groupType),
                       MaxAIGroupSize);
    return true;
}

std::string AISettings::Name() const {
    return std::string(name.data(), strnlen(name.data(), name.size()));
}

int ReadAISettings(AISettings& settings, const uint8_t* data, size_t size,
                   const std::string& source, std::string* error) {
    tess::bytes::ByteReader reader(data, size, source);
    const uint32_t bodySize = reader.U32("body size");
    uint32_t fixed[3];
    for (uint32_t& v : fixed) v = reader.U32("fixed value");
    const uint32_t parameterOffset = reader.U32("parameter offset");
    const std::string version = reader.Text(VersionFieldSize, "version");
    const std::string name = reader.Text(HeaderNameFieldSize, "name");
    auto fail = [&] {
        if (error != nullptr) *error = reader.Error();
        return 0;
    };
    // A header cut short ends here, before the name is taken, so the record stays untouched.
    if (!reader.Ok()) return fail();
    auto takeName = [&] {
        // Clearing the field first and copying at most 19 characters keeps the last byte 0, and
        // leaves nothing of a longer earlier name behind.
        settings.name.fill(0);
        std::memcpy(settings.name.data(), name.data(),
                    std::min(name.size(), AISettingsNameSize - 1));
    };
    if (bodySize != RequiredBodySize) reader.Fail("body size", "is not 8440");
    if (!std::equal(std::begin(fixed), std::end(fixed), std::begin(FixedValues))) {
        reader.Fail("fixed value", "is not 48, 4, 4");
    }
    if (parameterOffset != RequiredParameterOffset) reader.Fail("parameter offset", "is not 8372");
    if (version != RequiredVersion) reader.Fail("version", "is not AIED_V1.0");
    if (!reader.Ok()) {
        // A refused header still names the record.
        takeName();
        return fail();
    }
    // Half a personality is none: a short body leaves the record as it was.
    if (reader.Remaining() < AISettingsBodySize) {
        reader.Fail("body", "is shorter than 8440 bytes");
        return fail();
    }
    takeName();
    reader.Bytes(settings.body.data(), AISettingsBodySize, "body");
    return 1;
}

int LoadAISettingsFile(AISettings* settings, std::string_view path) {
    if (settings == nullptr) return 0;
    std::vector<uint8_t> data;
    // The limit is 56 + 8440 = 8496 bytes, one header and one body.
    if (!tess::files::ReadFileStart(path, data, AIPersonalityFileSize)) return 0;
    return ReadAISettings(*settings, data.data(), data.size(), std::string(path));
}

AISettings* GetAISettings(int slot, const char* path) {
    if (slot < 0 || slot >= AISettingsSlots) return nullptr;
    auto& record = GetAIState().settings[slot];
    if (!record) record = std::make_unique<AISettings>();
    // The result is not passed on: after a refused file the caller still gets a usable record,
    // holding its earlier or default values. AIState keeps ownership, so the pointer holds only
    // until FreeAllAISettings.
    if (path != nullptr) LoadAISettingsFile(record.get(), path);
    return record.get();
}

void FreeAllAISettings() {
    for (auto& record : GetAIState().settings) record.reset();
}
