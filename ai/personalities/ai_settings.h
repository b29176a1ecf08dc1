// Personalities of the computer players. A personality tells a computer player which unit kinds
// and research it favours and in what shares, how large its army groups are and how it spends:
// one AISettings record per computer slot 0..5, made with built-in defaults on first use and
// overwritten from a binary ".ai" file (a 56-byte header, then the 8,440-byte body).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr size_t AISettingsBodySize = 8440;
inline constexpr size_t AISettingsNameSize = 20;
inline constexpr size_t AISettingsRecordSize = AISettingsBodySize + AISettingsNameSize;
inline constexpr size_t AIPersonalityHeaderSize = 56;
inline constexpr size_t AIPersonalityFileSize = AIPersonalityHeaderSize + AISettingsBodySize;
inline constexpr int AISettingsSlots = 6;
inline constexpr int UnitKindEntries = 30;
inline constexpr int ResearchEntries = 40;
inline constexpr int TowerNeedEntries = 30;
inline constexpr int AIGroupTypes = 6;
// Group sizes are held to this, so that the products the army groups form of them stay small.
inline constexpr uint32_t MaxAIGroupSize = 32;

// Offsets of the body's fields.
namespace ai_settings {
inline constexpr size_t KindTableSwitch = 4;   // u16, 0xFFFF: the kind tables are not used
inline constexpr size_t UnitKindTable = 8;     // 30 x 8: code, use, share, 2 spare
inline constexpr size_t ResearchTable = 248;   // 40 x 8
inline constexpr size_t TowerNeedTable = 568;  // 30 x 8: building code, weight, 3 spare
inline constexpr size_t TableEntrySize = 8;
inline constexpr size_t TargetSwitch = 808;
inline constexpr size_t ParameterBytes = 8372;
inline constexpr size_t ArmyBudgetBase = 8376;
inline constexpr size_t ResearchBudgetBase = 8377;
inline constexpr size_t CustomBudgetSwitch = 8378;
inline constexpr size_t TowerBudget = 8379;
inline constexpr size_t HeroGroupDaring = 8380;
inline constexpr size_t WorkShare = 8381;
inline constexpr size_t WorkerBudgetBase = 8382;
inline constexpr size_t BaseRelocationSwitch = 8384;
inline constexpr size_t HeroProtectionSwitch = 8385;
inline constexpr size_t WorkRuleSwitch = 8386;
inline constexpr size_t TowerWeightResource = 8387;
inline constexpr size_t TowerWeightKeep = 8388;
inline constexpr size_t TowerWeightUnitProducer = 8389;
inline constexpr size_t TowerWeightOtherProducer = 8390;
inline constexpr size_t MinimumGroupSizes = 8392;  // 6 x u32
inline constexpr size_t MaximumGroupSizes = 8416;  // 6 x u32
}  // namespace ai_settings

struct AISettings {
    std::array<uint8_t, AISettingsBodySize> body{};
    std::array<char, AISettingsNameSize> name{};  // NUL-terminated

    // A record with the built-in defaults.
    AISettings();

    uint8_t Byte(size_t offset) const { return offset < body.size() ? body[offset] : 0; }
    uint16_t KindTableSwitch() const;
    uint8_t UnitKindUse(int entry) const;
    uint8_t UnitKindShare(int entry) const;
    uint8_t ResearchUse(int entry) const;
    uint8_t ResearchShare(int entry) const;
    uint8_t TowerNeedWeight(int entry) const;
    uint8_t TargetSwitch() const { return body[ai_settings::TargetSwitch]; }
    // The minimum and maximum group size of a group type 0..5, each held to 0..32; false (both
    // 0) for another type.
    bool GroupSizes(int groupType, uint32_t& minimum, uint32_t& maximum) const;
    std::string Name() const;
};

static_assert(sizeof(AISettings) == AISettingsRecordSize);

// The record of a slot 0..5, made with the defaults when there is none; with a path the file is
// loaded into it first. Null for another slot.
AISettings* GetAISettings(int slot, const char* path);
// Loads a ".ai" file into a record: 1 on success, 0 otherwise. A file that cannot be opened
// leaves the record as it was; a refused header still gives the record the header's name (cut
// to 19 characters); a body shorter than 8,440 bytes is refused whole, the record unchanged.
int LoadAISettingsFile(AISettings* settings, std::string_view path);
// The same on the bytes of a file; `source` names it in the error text.
int ReadAISettings(AISettings& settings, const uint8_t* data, size_t size,
                   const std::string& source, std::string* error = nullptr);
// Frees the six records.
void FreeAllAISettings();
