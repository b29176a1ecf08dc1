/*
 * Keeps the campaign's provinces in one static table, filled from the master file, the province
 * map, the current hero's profile and the language's texts. A load reads and checks the master and
 * the map before it touches the profile, then fills the table and lays the profile's owners over
 * the master's records. The queries further down read that table and find it empty before a load
 * or after a refused one. Changes stay in memory until WriteCampaignProfile stores them.
 */
#include "scenario/campaign/campaign_data.h"

#include <algorithm>
#include <cstring>

#include "frame/settings/command_line.h"
#include "frame/system/logs.h"
#include "frame/system/random_numbers.h"
#include "frame/system/startup_message_box.h"
#include "frame/system/user_folders.h"
#include "heroes/archive/hero_archive.h"
#include "heroes/campaign_link/campaign_queries.h"
#include "platform/files/files.h"
#include "records/hero_record.h"

namespace {

constexpr size_t SeedSize = 4;
constexpr size_t MaxMasterSize = ProvinceRecordSize * MaxProvinceCount;

// An empty folder gives the bare name, which the system resolves against the working directory;
// LoadCampaign relies on this.
std::string Join(const std::string& folder, const char* name) {
    if (folder.empty()) return name;
    return folder + "\\" + name;
}

std::array<uint8_t, SeedSize> DrawSeed() {
    std::array<uint8_t, SeedSize> seed{};
    for (uint8_t& b : seed) b = static_cast<uint8_t>(RollDice(1, 255, 0));
    return seed;
}

// The master file's bytes followed by a fresh seed, written in one atomic replace.
bool WriteFreshProfile(const std::vector<uint8_t>& master, const std::string& path,
                       std::array<uint8_t, SeedSize>& seed) {
    // The seed is set before the write, so the caller's variable changes even when the write
    // fails.
    seed = DrawSeed();
    std::vector<uint8_t> bytes = master;
    bytes.insert(bytes.end(), seed.begin(), seed.end());
    return tess::files::WriteFileAtomically(path, bytes.data(), bytes.size());
}

// An empty path means that the hero's name gives no file name; callers must test for it before
// they read or write.
std::string ProfilePathFor(const std::string& heroName) {
    const std::string name = CampaignProfileFileName(heroName);
    if (name.empty()) return {};
    return GetSavedGamesFolder() + "/" + name;
}

std::string CurrentHeroName() {
    const HeroRecordBytes& hero = GetCurrentHeroRecord();
    const char* text = reinterpret_cast<const char*>(hero.data() + HeroNameOffset);
    // The name field need not hold a terminator, so the length is limited to 20 bytes.
    return std::string(text, strnlen(text, 20));
}

// Empties the table, so no part of a refused campaign can be queried. It returns false in every
// case, which lets the loader write "return Refuse(...)". With report off only the message box is
// left out; the log line and lastError remain.
bool Refuse(ProvinceTable& table, const std::string& file, const std::string& why, bool report) {
    table.map.clear();
    table.provinces.clear();
    table.profileSeed = {};
    table.lastError = file + ": " + why;
    LogPrintf(StartupLog(), "The campaign cannot be opened: %s\n", table.lastError.c_str());
    if (report) {
        ShowStartupMessageBox("The campaign cannot be opened.\n" + table.lastError, "Tessarund II");
    }
    return false;
}

// An empty table has no valid index, so the lookups that ask here need no separate test for a
// loaded campaign.
bool ValidIndex(int index) {
    const ProvinceTable& t = GetProvinceTable();
    return index >= 0 && static_cast<size_t>(index) < t.provinces.size();
}

}  // namespace

ProvinceTable& GetProvinceTable() {
    static ProvinceTable table;
    return table;
}

std::string CampaignProfilePath() {
    return ProfilePathFor(CurrentHeroName());
}

// The reason is written without the file's name, which Refuse puts in front. Passing this check
// also guarantees at least one province.
bool CheckProvinceRecords(const std::vector<uint8_t>& bytes, std::string& error) {
    if (bytes.empty() || bytes.size() % ProvinceRecordSize != 0) {
        error = "its size " + std::to_string(bytes.size()) + " is not a whole number of " +
                std::to_string(ProvinceRecordSize) + "-byte provinces";
        return false;
    }
    const size_t count = bytes.size() / ProvinceRecordSize;
    if (count > static_cast<size_t>(MaxProvinceCount)) {
        error = "it holds " + std::to_string(count) + " provinces, more than " +
                std::to_string(MaxProvinceCount);
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        const ProvinceRecord r = ReadProvinceRecord(bytes.data() + i * ProvinceRecordSize);
        const std::string where = "province " + std::to_string(i) + ": ";
        if (r.neighbourCount < 0 || r.neighbourCount > ProvinceNeighbourSlots) {
            error = where + "neighbour count " + std::to_string(r.neighbourCount);
            return false;
        }
        // Only the slots in use are checked; those past neighbourCount may hold anything, so
        // readers must stop at the count.
        for (int n = 0; n < r.neighbourCount; ++n) {
            if (r.neighbours[n] >= count) {
                error =
                    where + "neighbour " + std::to_string(r.neighbours[n]) + " is not a province";
                return false;
            }
        }
        if (r.battleCount < 0 || r.battleCount > ProvinceBattleSlots) {
            error = where + "battle count " + std::to_string(r.battleCount);
            return false;
        }
        // The bonus value names an army type for this kind alone, so other kinds are not held to
        // the limit.
        if (r.bonusKind == ProvinceBonusArmyType &&
            r.BonusArmyType() >= static_cast<uint32_t>(CampaignArmyTypeCount)) {
            error = where + "army type " + std::to_string(r.BonusArmyType());
            return false;
        }
        if (r.mapX >= ProvinceMapWidth || r.mapY >= ProvinceMapHeight) {
            error = where + "marker point outside the map";
            return false;
        }
    }
    return true;
}

bool CheckProvinceMap(const std::vector<uint8_t>& map, size_t provinceCount, std::string& error) {
    if (map.size() != ProvinceMapSize) {
        error =
            "its size " + std::to_string(map.size()) + " is not " + std::to_string(ProvinceMapSize);
        return false;
    }
    for (size_t i = 0; i < map.size(); ++i) {
        // The map is stored column after column: the point (2, 5) is byte 2 * ProvinceMapHeight +
        // 5, which is why the message divides by the height to get x.
        if (map[i] != ProvinceMapNone && map[i] >= provinceCount) {
            error = "the point (" + std::to_string(i / ProvinceMapHeight) + ", " +
                    std::to_string(i % ProvinceMapHeight) + ") names province " +
                    std::to_string(map[i]) + " of " + std::to_string(provinceCount);
            return false;
        }
    }
    return true;
}

bool ApplyCampaignProfile(const std::vector<uint8_t>& profile,
                          std::vector<ProvinceRecord>& provinces, std::array<uint8_t, 4>& seed) {
    // Only the owner comes from the profile; a shorter profile leaves the provinces past its end
    // with the master file's owners.
    for (size_t i = 0; i < provinces.size(); ++i) {
        // The profile uses the master's record layout, so province 2 has its owner at 2 *
        // ProvinceRecordSize + 324. The low byte comes first: bytes 3 and 1 make 3 + 256 = 259.
        const size_t ownerAt = i * ProvinceRecordSize + 324;
        if (ownerAt + 2 > profile.size()) break;
        provinces[i].owner = static_cast<uint16_t>(profile[ownerAt] | (profile[ownerAt + 1] << 8));
    }
    const size_t seedAt = provinces.size() * ProvinceRecordSize;
    // False reports only the missing seed, which is left untouched; the owners read above stay
    // applied.
    if (profile.size() < seedAt + SeedSize) return false;
    std::memcpy(seed.data(), profile.data() + seedAt, SeedSize);
    return true;
}

bool LoadCampaignFrom(const std::string& installFolder, const std::string& profilePath,
                      const std::string& languageFolder, bool report) {
    // The former campaign goes first, so a refused load leaves an empty table and not the old
    // provinces.
    FreeCampaignProvinces();
    ProvinceTable& table = GetProvinceTable();
    table.lastError.clear();
    const std::string mapPath = Join(installFolder, ProvinceMapFile);
    const std::string masterPath = Join(installFolder, ProvinceMasterFile);

    // Everything is read and checked before the table is filled, so a refused campaign leaves
    // nothing half made and writes no profile.
    std::vector<uint8_t> master;
    if (!tess::files::ReadWholeFile(masterPath, master, MaxMasterSize)) {
        return Refuse(table, ProvinceMasterFile, "missing, unreadable or too large", report);
    }
    std::string why;
    if (!CheckProvinceRecords(master, why)) return Refuse(table, ProvinceMasterFile, why, report);
    const size_t count = master.size() / ProvinceRecordSize;

    std::vector<uint8_t> map;
    if (!tess::files::ReadWholeFile(mapPath, map, ProvinceMapSize)) {
        return Refuse(table, ProvinceMapFile, "missing, unreadable or larger than 480000 bytes",
                      report);
    }
    if (!CheckProvinceMap(map, count, why)) return Refuse(table, ProvinceMapFile, why, report);

    if (profilePath.empty()) {
        return Refuse(table, "the campaign profile", "the hero's name cannot name a file", report);
    }
    std::vector<uint8_t> profile;
    std::array<uint8_t, SeedSize> seed{};
    // No more than the records and the seed are asked for, since nothing behind them is used.
    if (!tess::files::ReadFileStart(profilePath, profile, master.size() + SeedSize)) {
        // A profile that exists but cannot be read is refused and not replaced, because a fresh
        // one would wipe the hero's conquests. Only a missing file is created.
        if (tess::files::Exists(profilePath)) {
            return Refuse(table, profilePath, "the profile cannot be read", report);
        }
        if (!WriteFreshProfile(master, profilePath, seed)) {
            return Refuse(table, profilePath, "the profile cannot be written", report);
        }
        // Builds in memory what was just written, so that new and existing profiles take the same
        // way through ApplyCampaignProfile.
        profile = master;
        profile.insert(profile.end(), seed.begin(), seed.end());
    }

    // Nothing after this point can refuse the campaign.
    table.map = std::move(map);
    table.provinces.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        table.provinces.push_back(ReadProvinceRecord(master.data() + i * ProvinceRecordSize));
    }
    // A profile cut short has lost its seed: it gets a fresh one with its next write.
    if (!ApplyCampaignProfile(profile, table.provinces, table.profileSeed)) {
        table.profileSeed = DrawSeed();
    }

    std::vector<uint8_t> texts;
    // The texts are optional: without the file the provinces keep what the master gave them. The
    // folder and the name are joined with no separator added between them, and the read is limited
    // to 4 MiB.
    if (tess::files::ReadWholeFile(languageFolder + CampaignTextFile, texts, 4u << 20)) {
        ApplyCampaignTexts(std::string(texts.begin(), texts.end()), table.provinces);
    }
    return true;
}

bool LoadCampaign() {
    // The profile is that of the current hero, so the hero record must be in place before this
    // call.
    return LoadCampaignFrom({}, CampaignProfilePath(), GetLanguageFolder(), true);
}

// Only the map and the records go; the seed and lastError stay. clear alone would keep the
// capacity, so shrink_to_fit asks for the memory back.
void FreeCampaignProvinces() {
    ProvinceTable& table = GetProvinceTable();
    table.map.clear();
    table.map.shrink_to_fit();
    table.provinces.clear();
    table.provinces.shrink_to_fit();
}

// Gives a copy: changing it has no effect until SetProvince stores it. On false, out is untouched.
bool GetProvince(int16_t index, ProvinceRecord& out) {
    if (!ValidIndex(index)) return false;
    out = GetProvinceTable().provinces[static_cast<size_t>(index)];
    return true;
}

// Changes memory only and checks nothing but the index. Even after WriteCampaignProfile, a later
// load takes just the owner from the profile, so changes to other fields do not outlast it.
bool SetProvince(int16_t index, const ProvinceRecord& record) {
    if (!ValidIndex(index)) return false;
    GetProvinceTable().provinces[static_cast<size_t>(index)] = record;
    return true;
}

bool WriteCampaignProfile() {
    const ProvinceTable& table = GetProvinceTable();
    // The path follows the hero who is current now, not the one the table was loaded for, so a
    // profile must be written before another hero becomes current.
    const std::string path = CampaignProfilePath();
    // An empty table must not be written: the file would shrink to the four seed bytes and lose
    // its owners.
    if (path.empty() || table.provinces.empty()) return false;
    std::vector<uint8_t> bytes(table.provinces.size() * ProvinceRecordSize + SeedSize);
    for (size_t i = 0; i < table.provinces.size(); ++i) {
        WriteProvinceRecord(table.provinces[i], bytes.data() + i * ProvinceRecordSize);
    }
    std::memcpy(bytes.data() + table.provinces.size() * ProvinceRecordSize,
                table.profileSeed.data(), SeedSize);
    return tess::files::WriteFileAtomically(path, bytes.data(), bytes.size());
}

bool ResetCampaignProfile() {
    const std::string path = CampaignProfilePath();
    if (path.empty()) return false;
    std::vector<uint8_t> master;
    std::string why;
    if (!tess::files::ReadWholeFile(ProvinceMasterFile, master, MaxMasterSize) ||
        !CheckProvinceRecords(master, why)) {
        return false;
    }
    // Only the seed is carried into the table, and only after a successful write. The owners in
    // memory stay as they were until the campaign is loaded again.
    ProvinceTable& table = GetProvinceTable();
    std::array<uint8_t, SeedSize> seed{};
    if (!WriteFreshProfile(master, path, seed)) return false;
    table.profileSeed = seed;
    return true;
}

uint32_t GetProfileSeed() {
    const auto& s = GetProvinceTable().profileSeed;
    // The lowest byte comes first: bytes 1, 2, 0, 0 give 1 + 512 = 513.
    return static_cast<uint32_t>(s[0]) | (static_cast<uint32_t>(s[1]) << 8) |
           (static_cast<uint32_t>(s[2]) << 16) | (static_cast<uint32_t>(s[3]) << 24);
}

int16_t GetProvinceCount() {
    return static_cast<int16_t>(GetProvinceTable().provinces.size());
}

uint16_t GetProvinceAt(int x, int y) {
    const ProvinceTable& t = GetProvinceTable();
    if (x < 0 || y < 0 || x >= ProvinceMapWidth || y >= ProvinceMapHeight) return NoProvince;
    // Without a loaded map the size differs, and each point answers NoProvince instead of reading
    // past the end.
    if (t.map.size() != ProvinceMapSize) return NoProvince;
    const uint8_t b = t.map[static_cast<size_t>(x) * ProvinceMapHeight + static_cast<size_t>(y)];
    if (b == ProvinceMapNone || b >= t.provinces.size()) return NoProvince;
    return b;
}

int32_t GetProvinceValue(int index) {
    if (!ValidIndex(index)) return 0;
    return GetProvinceTable().provinces[static_cast<size_t>(index)].victoryValue;
}

int32_t SumProvinceValueByOwner(int owner) {
    int32_t sum = 0;
    for (const ProvinceRecord& r : GetProvinceTable().provinces) {
        // Adds up income, whereas GetProvinceValue answers with victoryValue; the two figures are
        // not interchangeable.
        if (r.owner == owner) sum += r.income;
    }
    return sum;
}

bool RaceHoldsAnyProvince(int owner) {
    return CountProvincesOfOwner(owner) > 0;
}

int CountProvincesOfOwner(int owner) {
    int count = 0;
    for (const ProvinceRecord& r : GetProvinceTable().provinces) {
        if (r.owner == owner) ++count;
    }
    return count;
}

bool OwnerHoldsAllProvinces(int owner) {
    // With no provinces loaded this compares 0 with 0 and is true, so the answer means something
    // only while a campaign is loaded.
    return CountProvincesOfOwner(owner) >= GetProvinceCount();
}

// Either pointer may be null, so a caller can ask for just the list or just the count. The indices
// come in rising order.
void ListProvincesOfOwner(int owner, std::vector<int16_t>* list, int* count) {
    if (list) list->clear();
    int n = 0;
    const auto& provinces = GetProvinceTable().provinces;
    for (size_t i = 0; i < provinces.size(); ++i) {
        if (provinces[i].owner != owner) continue;
        if (list) list->push_back(static_cast<int16_t>(i));
        ++n;
    }
    if (count) *count = n;
}

// If the owner holds 1 and 4, with neighbours {4, 7} and {1, 7, 9}, the result is 7, 9: own
// provinces drop out, and 7 is taken once. The order is that of discovery. Only the lists of held
// provinces are followed, so a link must be entered on the held side to count.
void ListAttackableProvinces(int owner, std::vector<int16_t>* list, int* count) {
    std::vector<int16_t> found;
    const auto& provinces = GetProvinceTable().provinces;
    for (const ProvinceRecord& r : provinces) {
        if (r.owner != owner) continue;
        // Limited again here, because SetProvince can store a record that the load's checks never
        // saw.
        const int used = std::min<int>(std::max<int>(r.neighbourCount, 0), ProvinceNeighbourSlots);
        for (int n = 0; n < used; ++n) {
            const uint16_t next = r.neighbours[static_cast<size_t>(n)];
            if (next >= provinces.size() || provinces[next].owner == owner) continue;
            if (std::find(found.begin(), found.end(), static_cast<int16_t>(next)) != found.end()) {
                continue;
            }
            found.push_back(static_cast<int16_t>(next));
        }
    }
    if (count) *count = static_cast<int>(found.size());
    if (list) *list = std::move(found);
}

// Returns 0 both for province 0 and for a race without a citadel, so the result alone does not
// tell them apart.
int FindCitadelOfRace(int race) {
    const auto& provinces = GetProvinceTable().provinces;
    for (size_t i = 0; i < provinces.size(); ++i) {
        if (provinces[i].isCitadel != 0 && provinces[i].citadelRace == race) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

bool SetAllProvincesOwner(int owner) {
    for (ProvinceRecord& r : GetProvinceTable().provinces) r.owner = static_cast<uint16_t>(owner);
    WriteCampaignProfile();
    return true;
}

// The first province that grants the type decides, even if others grant it too. A type that no
// province grants is open to every race, hence the true at the end.
bool IsArmyTypeProvinceHeld(int race, uint32_t armyType) {
    for (const ProvinceRecord& r : GetProvinceTable().provinces) {
        if (r.bonusKind == ProvinceBonusArmyType && r.BonusArmyType() == armyType) {
            return r.owner == race;
        }
    }
    return true;
}

void SumProvinceBonuses(int owner, ProvinceBonusSummary& out) {
    out = ProvinceBonusSummary{};
    for (const ProvinceRecord& r : GetProvinceTable().provinces) {
        // Kinds outside 1 to 23 add nothing. This filter is also what lets the last else below
        // stand for kind 23 alone.
        if (r.owner != owner || r.bonusKind < 1 || r.bonusKind > 23) continue;
        const uint16_t v = r.bonusValue;
        auto add = [&](int sum, uint16_t amount) {
            // Sums are cut to 16 bits, so 65530 + 10 would wrap to 4.
            out.sums[static_cast<size_t>(sum)] =
                static_cast<uint16_t>(out.sums[static_cast<size_t>(sum)] + amount);
        };
        const int kind = r.bonusKind;
        if (kind == 1) {
            add(8, v);
        } else if (kind == 2) {
            add(9, v);
        } else if (kind == 3) {
            add(0, v);
            out.anyBonus = 1;
        } else if (kind >= 4 && kind <= 7) {
            // These kinds count provinces and ignore the value: two of kind 5 with values 30 and
            // 40 make sums[2] = 2. Kinds 8 to 10 use the same shift but add the value, so kind 9
            // with 15 adds 15 to sums[6].
            add(kind - 3, 1);
            out.anyBonus = 1;
        } else if (kind >= 8 && kind <= 10) {
            add(kind - 3, v);
            out.anyBonus = 1;
        } else if (kind == 11) {
            const uint32_t type = r.BonusArmyType();
            // A type past the end of the table is skipped, since SetProvince does not check it.
            if (type < out.madeAvailable.size()) out.madeAvailable[type] = 1;
        } else if (kind >= 12 && kind <= 20) {
            // Kinds 12 to 20 fill sums 10 to 18 without setting anyBonus, as do kinds 1, 2 and 11;
            // a caller cannot take a clear anyBonus to mean that out is empty.
            add(kind - 2, v);
        } else if (kind == 21 || kind == 22) {
            add(kind - 2, v);
            out.anyBonus = 1;
        } else {
            out.kind23 = 1;
            out.anyBonus = 1;
        }
    }
}
