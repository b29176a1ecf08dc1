/*
 * Picks the quest that a building offers to a visiting side and stores it as the building's quest
 * record. LoadBuildingQuests drives the rest: it reads the building's member of the quest archive,
 * has ParseQuestFile cut it into records, drops those that are disabled, lose their chance roll or
 * fail PrepareQuest, and draws one of the remainder. The drawn copy then gets its texts from the
 * language table and its final chances. The old record is released only after the checks that can
 * end the load, so a failed load leaves the present offer alone.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frame/archives/archive_manager.h"
#include "frame/clock/game_clock.h"
#include "frame/frame_state.h"
#include "frame/system/random_numbers.h"
#include "frame/texts/keyed_text.h"
#include "platform/bytes/bytes.h"
#include "records/game_mode.h"
#include "world/buildings/quest_availability.h"
#include "world/buildings/quest_record.h"
#include "world/sides/side_records.h"
#include "world/types/cfg_reading.h"

using tess::bytes::FourCCText;

namespace {

constexpr const char* QuestArchive = "Quest.rsq";
// The order must match the text slots of the record: the index of a key is also the index of its
// block behind Texts, so CONT at index 2 lands at 164 + 2 * 356 = 876.
constexpr const char* QuestTextKeys[quest_record::TextCount] = {"NEWQ", "INST", "CONT", "CMPL",
                                                                "REPT"};

// The member whole, at most a full file of quests.
bool ReadQuestMember(const std::string& member, std::vector<uint8_t>& bytes) {
    ArchiveManager* archives = GetArchiveManager();
    if (archives == nullptr || !archives->IsInitialised()) return false;
    const int slot = archives->OpenArchive(QuestArchive, false, false);
    if (slot < 0) return false;
    bool ok = false;
    const int handle = archives->OpenArchiveEntryInSlot(slot, member);
    if (handle >= 0) {
        const int64_t size = archives->GetArchiveEntrySize(handle);
        // The limit, 64 * 2,054 = 131,456 bytes, is checked before the buffer is sized; whether
        // the size is a whole number of records is left to ParseQuestFile.
        if (size > 0 && static_cast<uint64_t>(size) <= MaxQuestsPerFile * QuestRecordSize) {
            bytes.assign(static_cast<size_t>(size), 0);
            ok = archives->ReadArchiveEntry(handle, bytes.data(), static_cast<uint32_t>(size)) ==
                 size;
        } else {
            ReportTableProblem(member, "the quest file's size " + std::to_string(size) +
                                           " is not that of a quest file");
        }
        archives->CloseArchiveEntry(handle);
    }
    archives->CloseArchiveSlot(slot);
    return ok;
}

// Clears the whole field first so that no tail of a longer old text survives, then copies at most
// size - 1 bytes to keep a closing zero: a 16-byte field takes 15. The size must be at least 1.
void PutText(std::vector<uint8_t>& record, size_t offset, size_t size, const std::string& text) {
    std::fill(record.begin() + static_cast<std::ptrdiff_t>(offset),
              record.begin() + static_cast<std::ptrdiff_t>(offset + size), 0);
    const size_t n = std::min(text.size(), size - 1);
    std::memcpy(record.data() + offset, text.data(), n);
}

std::string ReplaceName(std::string text, const std::string& name) {
    const std::string token = "~NAME~";
    // The search resumes behind the inserted name, so a name that itself contains the token cannot
    // loop forever.
    for (size_t at = text.find(token); at != std::string::npos;
         at = text.find(token, at + name.size())) {
        text.replace(at, token.size(), name);
    }
    return text;
}

}  // namespace

bool ParseQuestFile(const std::string& name, const std::vector<uint8_t>& bytes,
                    std::vector<std::vector<uint8_t>>& quests, std::string* error) {
    // Cleared before the checks, so a refused file leaves an empty list.
    quests.clear();
    if (bytes.empty() || bytes.size() % QuestRecordSize != 0) {
        if (error != nullptr)
            *error = name + ": " + std::to_string(bytes.size()) +
                     " bytes is not a whole number of " + std::to_string(QuestRecordSize) +
                     "-byte quests";
        return false;
    }
    const size_t count = bytes.size() / QuestRecordSize;
    if (count > MaxQuestsPerFile) {
        if (error != nullptr)
            *error = name + ": " + std::to_string(count) + " quests, more than " +
                     std::to_string(MaxQuestsPerFile);
        return false;
    }
    for (size_t k = 0; k < count; ++k) {
        const auto first = bytes.begin() + static_cast<std::ptrdiff_t>(k * QuestRecordSize);
        quests.emplace_back(first, first + static_cast<std::ptrdiff_t>(QuestRecordSize));
    }
    return true;
}

// Races 0 to 8 fill the grid in order, three to a column: race 4 gives 1 * 3 + 1 = 4. Races 9, 10
// and 11 share cells 7, 1 and 8 with races 7, 1 and 8; an unknown race gets cell 0, so the result
// is a valid index into the nine chances.
int QuestChanceCell(int race) {
    switch (race) {
        case 0:
        case 1:
        case 2:
            return 0 * 3 + race;
        case 3:
        case 4:
        case 5:
            return 1 * 3 + (race - 3);
        case 6:
        case 7:
            return 2 * 3 + (race - 6);
        case 8:
        case 11:
            return 2 * 3 + 2;
        case 9:
            return 2 * 3 + 1;
        case 10:
            return 0 * 3 + 1;
        default:
            return 0;
    }
}

bool LoadBuildingQuests(Building* b, int side) {
    if (b == nullptr) return false;
    const uint32_t now = GetGameClock();
    if (b->questWaiting && b->questTimer != now) return false;
    const std::string code = FourCCText(b->Code()).substr(0, 4);
    const std::string member = code + ".dat";
    std::vector<uint8_t> bytes;
    if (!ReadQuestMember(member, bytes)) return false;
    std::vector<std::vector<uint8_t>> quests;
    std::string error;
    if (!ParseQuestFile(member, bytes, quests, &error)) {
        ReportTableProblem(member, error);
        return false;
    }
    const int cell = QuestChanceCell(GetSideRace(side));
    std::vector<int> candidates;
    for (size_t k = 0; k < quests.size(); ++k) {
        const std::vector<uint8_t>& q = quests[k];
        if (q[quest_record::Enabled] == 0) continue;
        // Rolled before PrepareQuest, so a lost roll saves its walk over the other sides' objects.
        if (RollDice(1, 100, 0) > q[quest_record::Chances + static_cast<size_t>(cell)]) continue;
        if (!PrepareQuest(side, q.data(), static_cast<int>(k))) continue;
        candidates.push_back(static_cast<int>(k));
    }
    if (candidates.empty()) return false;
    int chosen =
        candidates[static_cast<size_t>(RollDice(1, static_cast<int16_t>(candidates.size()), -1))];
    // Mode 3 takes record 0 whatever was drawn, but an empty candidate list has already ended the
    // call.
    if (GetGameMode() == 3) chosen = 0;
    std::vector<uint8_t> record = quests[static_cast<size_t>(chosen)];
    // The texts of the language folder, with the building's name in them.
    KeyedTextFile texts;
    const std::string name = GetBuildingDisplayName(b);
    if (ReadLanguageTable("Quest.cfg", texts)) {
        char key[32];
        std::string text;
        std::snprintf(key, sizeof key, "[%s_%03d_NAME]", code.c_str(), chosen);
        if (CfgGetText(texts, key, text, static_cast<int>(quest_record::NameSize)))
            PutText(record, quest_record::Name, quest_record::NameSize, ReplaceName(text, name));
        for (int t = 0; t < quest_record::TextCount; ++t) {
            std::snprintf(key, sizeof key, "[%s_%03d_%s]", code.c_str(), chosen, QuestTextKeys[t]);
            if (CfgGetText(texts, key, text, static_cast<int>(quest_record::TextSize)))
                PutText(record, quest_record::Texts + t * quest_record::TextSize,
                        quest_record::TextSize, ReplaceName(text, name));
        }
        // The answer replaces the target for kind 4 alone, and without the name replacement that
        // the other texts get.
        std::snprintf(key, sizeof key, "[%s_%03d_ANSW]", code.c_str(), chosen);
        if (CfgGetText(texts, key, text, static_cast<int>(quest_record::TargetSize)) &&
            tess::bytes::LoadU16(record.data() + quest_record::Kind) == 4) {
            PutText(record, quest_record::Target, quest_record::TargetSize, text);
        }
    }
    // Settles the chances in the stored copy: the visitor's cell becomes 100 and the others are
    // rolled once to 100 or 0, so a chance of 30 with a roll of 45 becomes 0.
    for (int c = 0; c < 9; ++c) {
        uint8_t& chance = record[quest_record::Chances + static_cast<size_t>(c)];
        chance = c == cell ? 100 : (RollDice(1, 100, 0) <= chance ? 100 : 0);
    }
    b->FreeQuestRecord();
    b->questRecord = new uint8_t[QuestRecordSize];
    std::memcpy(b->questRecord, record.data(), QuestRecordSize);
    b->SetQuestTimer(0);
    return true;
}
