/*
 * Converts the campaign's records between their structs and fixed byte layouts, one reader and one
 * writer per record. The province and event state converters call the battle converters for the
 * battles embedded in them, and the text fields go through one shared pair of helpers. Each writer
 * repeats its reader's offsets, so a changed offset, width or signedness has to change in both, or
 * stored data no longer comes back as it was. No state is kept here, and the caller supplies
 * buffers of the full record size.
 */
#include "scenario/campaign/campaign_records.h"

#include <algorithm>
#include <cstring>

#include "platform/bytes/bytes.h"

using tess::bytes::LoadU16;
using tess::bytes::StoreU16;

namespace {

// The cast keeps the bit pattern: stored bytes FF FF load as 65535 and become -1, which in a
// slot's race means a random race.
int16_t LoadI16(const uint8_t* p) {
    return static_cast<int16_t>(LoadU16(p));
}
// The inverse of LoadI16: -1 goes out as 65535, so negative values survive a round trip.
void StoreI16(uint8_t* p, int16_t v) {
    StoreU16(p, static_cast<uint16_t>(v));
}

// Eight bytes of named fields plus the 64 bytes of `rest`; the stride between hero entries.
constexpr size_t HeroEntrySize = 72;

}  // namespace

// The length search stops at the field's end, so a field without a zero is not read past: a full
// 64-byte field gives 64 characters.
std::string ReadFixedText(const uint8_t* bytes, size_t fieldSize) {
    const auto* text = reinterpret_cast<const char*>(bytes);
    return std::string(text, strnlen(text, fieldSize));
}

void WriteFixedText(const std::string& text, uint8_t* bytes, size_t fieldSize) {
    // Clearing first supplies both the terminator and the padding, so no bytes of an earlier,
    // longer text remain behind the new one.
    std::memset(bytes, 0, fieldSize);
    // With a size of 0, fieldSize - 1 below would wrap to a huge count and the copy would overrun
    // the field.
    if (fieldSize == 0) return;
    std::memcpy(bytes, text.data(), std::min(text.size(), fieldSize - 1));
}

// The fields follow each other without gaps: the rules end at 38 + 44 = 82, the slots at 82 + 6 *
// 6 = 118, the heroes at 188 + 7 * 72 = 692, and the second text at 820 + 128 = 948.
CampaignBattle ReadCampaignBattle(const uint8_t* b) {
    CampaignBattle r;
    r.isRandomMap = b[0];
    r.pad1 = b[1];
    r.gameType = LoadU16(b + 2);
    r.heroSlot = LoadU16(b + 4);
    r.chance = LoadU16(b + 6);
    r.armyPoints = LoadU16(b + 8);
    // The spare and pad bytes are kept as they are, so that reading and rewriting a record does
    // not lose them.
    std::memcpy(r.spare10.data(), b + 10, r.spare10.size());
    r.setupFlagA = b[24];
    r.setupFlagB = b[25];
    r.playerCount = LoadI16(b + 26);
    r.sizeClass = LoadU16(b + 28);
    r.terrain = LoadU16(b + 30);
    r.density = LoadU16(b + 32);
    r.optionC = LoadU16(b + 34);
    r.optionA = LoadU16(b + 36);
    std::memcpy(r.rules.data(), b + 38, r.rules.size());
    for (int s = 0; s < CampaignSlotCount; ++s) {
        const uint8_t* p = b + 82 + 6 * s;
        // The braces fill CampaignSlot in its declaration order of value, race and value2;
        // reordering that struct would silently swap the stored fields.
        r.slots[s] = {LoadU16(p), LoadI16(p + 2), LoadI16(p + 4)};
    }
    std::memcpy(r.spare118.data(), b + 118, r.spare118.size());
    r.scenarioName = ReadFixedText(b + 124, 64);
    for (int s = 0; s < CampaignHeroEntryCount; ++s) {
        const uint8_t* p = b + 188 + HeroEntrySize * s;
        CampaignHeroEntry& h = r.heroes[s];
        h.present = p[0];
        h.pad1 = p[1];
        h.race = LoadI16(p + 2);
        h.kind = LoadI16(p + 4);
        h.level = LoadI16(p + 6);
        std::memcpy(h.rest.data(), p + 8, h.rest.size());
    }
    r.rulesText = ReadFixedText(b + 692, 128);
    r.victoryText = ReadFixedText(b + 820, 128);
    return r;
}

// Must mirror ReadCampaignBattle offset for offset. It clears and fills all 948 bytes from `b` on,
// so inside a larger record it touches only its own part.
void WriteCampaignBattle(const CampaignBattle& r, uint8_t* b) {
    std::memset(b, 0, CampaignBattleSize);
    b[0] = r.isRandomMap;
    b[1] = r.pad1;
    StoreU16(b + 2, r.gameType);
    StoreU16(b + 4, r.heroSlot);
    StoreU16(b + 6, r.chance);
    StoreU16(b + 8, r.armyPoints);
    std::memcpy(b + 10, r.spare10.data(), r.spare10.size());
    b[24] = r.setupFlagA;
    b[25] = r.setupFlagB;
    StoreI16(b + 26, r.playerCount);
    StoreU16(b + 28, r.sizeClass);
    StoreU16(b + 30, r.terrain);
    StoreU16(b + 32, r.density);
    StoreU16(b + 34, r.optionC);
    StoreU16(b + 36, r.optionA);
    std::memcpy(b + 38, r.rules.data(), r.rules.size());
    for (int s = 0; s < CampaignSlotCount; ++s) {
        uint8_t* p = b + 82 + 6 * s;
        StoreU16(p, r.slots[s].value);
        StoreI16(p + 2, r.slots[s].race);
        StoreI16(p + 4, r.slots[s].value2);
    }
    std::memcpy(b + 118, r.spare118.data(), r.spare118.size());
    WriteFixedText(r.scenarioName, b + 124, 64);
    for (int s = 0; s < CampaignHeroEntryCount; ++s) {
        uint8_t* p = b + 188 + HeroEntrySize * s;
        const CampaignHeroEntry& h = r.heroes[s];
        p[0] = h.present;
        p[1] = h.pad1;
        StoreI16(p + 2, h.race);
        StoreI16(p + 4, h.kind);
        StoreI16(p + 6, h.level);
        std::memcpy(p + 8, h.rest.data(), h.rest.size());
    }
    WriteFixedText(r.rulesText, b + 692, 128);
    WriteFixedText(r.victoryText, b + 820, 128);
}

ProvinceRecord ReadProvinceRecord(const uint8_t* b) {
    ProvinceRecord r;
    r.name = ReadFixedText(b, 64);
    r.description = ReadFixedText(b + 64, 256);
    r.mapX = LoadU16(b + 320);
    r.mapY = LoadU16(b + 322);
    // Read unsigned, so that 65535 stays outside 0..11 and HasOwner gives false; as a signed -1 it
    // would pass that test.
    r.owner = LoadU16(b + 324);
    r.isCitadel = b[326];
    r.pad327 = b[327];
    r.citadelRace = LoadU16(b + 328);
    r.field330 = LoadU16(b + 330);
    std::memcpy(r.racePresence.data(), b + 332, r.racePresence.size());
    for (int i = 0; i < ProvinceNeighbourSlots; ++i) r.neighbours[i] = LoadU16(b + 344 + 2 * i);
    r.neighbourCount = LoadI16(b + 360);
    r.field362 = LoadU16(b + 362);
    r.danger = LoadU16(b + 364);
    r.battleCount = LoadI16(b + 366);
    // All four battle slots are converted whatever battleCount says; the last one ends at 368 + 4
    // * 948 = 4160, where the income starts.
    for (int k = 0; k < ProvinceBattleSlots; ++k) {
        r.battles[k] = ReadCampaignBattle(b + 368 + CampaignBattleSize * k);
    }
    r.income = LoadI16(b + 4160);
    r.bonusKind = LoadU16(b + 4162);
    r.bonusValue = LoadU16(b + 4164);
    // Together with the two bytes before it this forms BonusArmyType: 5 at 4164 and 0 at 4166 give
    // index 5, while 1 at 4166 would add 65536.
    r.bonusValueHigh = LoadU16(b + 4166);
    r.victoryValue = LoadI16(b + 4168);
    r.field4170 = LoadU16(b + 4170);
    return r;
}

// The clearing comes before any field because it covers the whole record, including the embedded
// battles written further down.
void WriteProvinceRecord(const ProvinceRecord& r, uint8_t* b) {
    std::memset(b, 0, ProvinceRecordSize);
    WriteFixedText(r.name, b, 64);
    WriteFixedText(r.description, b + 64, 256);
    StoreU16(b + 320, r.mapX);
    StoreU16(b + 322, r.mapY);
    StoreU16(b + 324, r.owner);
    b[326] = r.isCitadel;
    b[327] = r.pad327;
    StoreU16(b + 328, r.citadelRace);
    StoreU16(b + 330, r.field330);
    std::memcpy(b + 332, r.racePresence.data(), r.racePresence.size());
    for (int i = 0; i < ProvinceNeighbourSlots; ++i) StoreU16(b + 344 + 2 * i, r.neighbours[i]);
    StoreI16(b + 360, r.neighbourCount);
    StoreU16(b + 362, r.field362);
    StoreU16(b + 364, r.danger);
    StoreI16(b + 366, r.battleCount);
    for (int k = 0; k < ProvinceBattleSlots; ++k) {
        WriteCampaignBattle(r.battles[k], b + 368 + CampaignBattleSize * k);
    }
    StoreI16(b + 4160, r.income);
    StoreU16(b + 4162, r.bonusKind);
    StoreU16(b + 4164, r.bonusValue);
    StoreU16(b + 4166, r.bonusValueHigh);
    StoreI16(b + 4168, r.victoryValue);
    StoreU16(b + 4170, r.field4170);
}

CampaignState ReadCampaignState(const uint8_t* b) {
    CampaignState s;
    s.eventActive = b[0];
    s.pad1 = b[1];
    s.eventKind = LoadU16(b + 2);
    s.eventOutcome = LoadU16(b + 4);
    s.field6 = LoadU16(b + 6);
    s.eventProvince = LoadU16(b + 8);
    s.eventGameType = LoadU16(b + 10);
    s.eventOpponent = LoadU16(b + 12);
    // The battle is embedded whole, from 14 to 14 + 948 = 962, where the title begins.
    s.eventBattle = ReadCampaignBattle(b + 14);
    s.eventTitle = ReadFixedText(b + 962, 64);
    s.eventText = ReadFixedText(b + 1026, 514);
    std::memcpy(s.eventItem.data(), b + 1540, s.eventItem.size());
    return s;
}

// Mirrors ReadCampaignState; the item's 164 raw bytes end the record at 1540 + 164 = 1704.
void WriteCampaignState(const CampaignState& s, uint8_t* b) {
    std::memset(b, 0, CampaignStateSize);
    b[0] = s.eventActive;
    b[1] = s.pad1;
    StoreU16(b + 2, s.eventKind);
    StoreU16(b + 4, s.eventOutcome);
    StoreU16(b + 6, s.field6);
    StoreU16(b + 8, s.eventProvince);
    StoreU16(b + 10, s.eventGameType);
    StoreU16(b + 12, s.eventOpponent);
    WriteCampaignBattle(s.eventBattle, b + 14);
    WriteFixedText(s.eventTitle, b + 962, 64);
    WriteFixedText(s.eventText, b + 1026, 514);
    std::memcpy(b + 1540, s.eventItem.data(), s.eventItem.size());
}
