#include "heroes/archive/hero_archive.h"

#include <algorithm>
#include <vector>

#include "frame/archives/archive_manager.h"
#include "frame/frame_state.h"
#include "frame/system/logs.h"
#include "frame/system/user_folders.h"
#include "heroes/campaign_link/campaign_queries.h"
#include "heroes/heroes_state.h"
#include "interface/interface_system.h"
#include "platform/bytes/bytes.h"
#include "platform/files/files.h"
#include "world/heroes/online_hero_store_link.h"

using tess::bytes::ByteReader;
using tess::bytes::ByteWriter;
using tess::bytes::EqualsNoCase;

namespace {

constexpr size_t HeroNameLimit = 19;
constexpr size_t PreselectedLineLimit = 78;

bool Fail(const std::string& what) {
    GetHeroesState().lastArchiveError = what;
    LogLine(StartupLog(), "Hero archive: " + what);
    return false;
}

std::string ArchiveErrorText(ArchiveManager& am) {
    return am.GetArchiveErrorText().empty()
               ? std::string("error ") + std::to_string(am.GetArchiveError())
               : am.GetArchiveErrorText();
}

// Reads a whole member of exactly `size` bytes after checking its checksum.
bool ReadMember(ArchiveManager& am, int slot, const std::string& member, size_t size,
                std::vector<uint8_t>& out, std::string& why) {
    const int handle = am.OpenArchiveEntryInSlot(slot, member);
    if (handle < 0) {
        why = "member " + member + " cannot be opened";
        return false;
    }
    bool ok = am.VerifyArchiveEntry(handle);
    if (!ok) why = "member " + member + " fails its checksum";
    const int64_t stored = am.GetArchiveEntrySize(handle);
    if (ok && stored != static_cast<int64_t>(size)) {
        why = "member " + member + " holds " + std::to_string(stored) + " bytes, not " +
              std::to_string(size);
        ok = false;
    }
    if (ok) {
        out.assign(size, 0);
        ok = am.ReadArchiveEntry(handle, out.data(), static_cast<uint32_t>(size)) ==
             static_cast<int64_t>(size);
        if (!ok) why = "member " + member + " cannot be read";
    }
    am.CloseArchiveEntry(handle);
    return ok;
}

// The index as it stands in the archive, for a change. `present` is false when the archive has no
// index yet (a fresh one is returned). False when the archive cannot be opened, or the index
// exists but cannot be read or is damaged: then nothing may be stored.
bool ReadIndexForChange(ArchiveManager& am, const std::string& path, HeroIndex& index,
                        bool& present) {
    am.CloseArchive(path);
    const int slot = am.OpenArchive(path, false, false);
    if (slot < 0) return Fail(path + " cannot be opened: " + ArchiveErrorText(am));
    present = am.ArchiveSlotHasEntry(slot, HeroIndexMember);
    index = HeroIndex{};
    if (!present) {
        am.CloseArchiveSlot(slot);
        return true;
    }
    std::vector<uint8_t> bytes;
    std::string why;
    const bool read = ReadMember(am, slot, HeroIndexMember, HeroIndexSize, bytes, why);
    am.CloseArchiveSlot(slot);
    if (!read) return Fail("the index " + why + "; nothing is stored");
    ByteReader in(bytes.data(), bytes.size(), "HeroData.rsq data.dat");
    index = ReadHeroIndex(in);
    if (!in.Ok()) return Fail(in.Error() + "; the index is damaged, nothing is stored");
    return true;
}

ArchiveMemberPut HeroPut(const std::string& member, const uint8_t* data, size_t size) {
    ArchiveMemberPut put;
    put.name = member;
    put.sourcePath = "HERODATA\\" + member;
    put.data.assign(data, data + size);
    put.verify = 1;
    put.scrambled = 1;
    return put;
}

ArchiveMemberPut IndexPut(const HeroIndex& index) {
    ByteWriter out;
    WriteHeroIndex(out, index);
    return HeroPut(HeroIndexMember, out.Buffer().data(), out.Size());
}

std::string RecordName(const HeroRecordBytes& record) {
    ByteReader in(record.data() + HeroNameOffset, 20, "hero record");
    return in.Text(20, "name", false);
}

// Removes the hero's member and its index entry (the one at `position` when it names the member,
// else the first that does) in one rewrite, then the hero's saved game and campaign profile.
bool DeleteHero(const std::string& heroName, int position) {
    std::string member;
    if (!HeroMemberName(heroName, member)) {
        return Fail("the hero name \"" + heroName + "\" is not a safe file name");
    }
    ArchiveManager* am = GetArchiveManager();
    if (am == nullptr) return Fail("no archive manager");
    const std::string path = HeroArchivePath();
    HeroIndex index;
    bool present = false;
    if (!ReadIndexForChange(*am, path, index, present)) return false;

    std::vector<ArchiveMemberPut> puts;
    if (present) {
        const int count = static_cast<int>(index.count);
        int at = -1;
        if (position >= 0 && position < count && EqualsNoCase(index.entries[position], member)) {
            at = position;
        }
        for (int i = 0; at < 0 && i < count; ++i) {
            if (EqualsNoCase(index.entries[i], member)) at = i;
        }
        if (at >= 0) {
            for (int i = at; i + 1 < count; ++i) index.entries[i] = index.entries[i + 1];
            index.entries[count - 1].clear();
            --index.count;
            puts.push_back(IndexPut(index));
        }
    }
    if (!am->ReplaceArchiveMembers(path, {member}, puts)) {
        return Fail("deleting " + member + ": " + ArchiveErrorText(*am));
    }
    const std::string saves = GetSavedGamesFolder();
    tess::files::DeleteFile(saves + "\\" + heroName + ".ZV2");
    // The campaign profile goes by the name the campaign made it under.
    if (const std::string profile = CampaignProfileFileName(heroName); !profile.empty()) {
        tess::files::DeleteFile(saves + "\\" + profile);
    }
    return true;
}

// Whether the archive holds the member, case ignored: the archive finds members in any case, so
// a new hero of such a name would replace a stored one, whether the roster shows it or not
// (another record version, a record that fails its checks, an entry past the roster's hundred).
bool IsMemberStored(ArchiveManager& am, const std::string& path, const std::string& member) {
    am.CloseArchive(path);
    const int slot = am.OpenArchive(path, false, false);
    if (slot < 0) return false;
    const bool stored = am.ArchiveSlotHasEntry(slot, member);
    am.CloseArchiveSlot(slot);
    return stored;
}

std::string PreselectedPath() {
    return GetUserFolder() + "\\PreselectedHero.txt";
}

// The first line of the preselected-hero file, at most `limit` characters, without trailing
// spaces, tabs and line ends; empty when the file is missing.
std::string ReadPreselectedName(size_t limit) {
    std::vector<uint8_t> bytes;
    if (!tess::files::ReadFileStart(PreselectedPath(), bytes, limit)) return {};
    std::string line;
    for (uint8_t b : bytes) {
        if (b == '\n' || b == 0) break;
        line.push_back(static_cast<char>(b));
    }
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\t')) {
        line.pop_back();
    }
    return line;
}

}  // namespace

bool HeroMemberName(std::string_view heroName, std::string& member) {
    if (heroName.empty() || heroName.size() > HeroNameLimit) return false;
    std::string safe(heroName);
    MakeSafeFileName(safe);
    // A name made by hero creation is already safe; one that is not came from outside.
    if (safe != heroName || !tess::files::IsSafeFileName(heroName)) return false;
    member = safe + ".hro";
    return true;
}

std::string HeroArchivePath() {
    return FindGameFile(HeroArchiveName, FolderUserRoot, true);
}

void FreeHeroRoster() {
    GetHeroesState().roster.clear();
}

void LoadHeroRoster() {
    HeroesState& s = GetHeroesState();
    s.roster.clear();
    s.indexCopy = HeroIndex{};
    s.loadedCount = 0;
    s.indexDamaged = false;
    ArchiveManager* am = GetArchiveManager();
    if (am == nullptr) return;
    const std::string path = HeroArchivePath();
    am->CloseArchive(path);
    const int slot = am->OpenArchive(path, false, false);
    if (slot < 0) return;
    std::vector<uint8_t> bytes;
    std::string why;
    if (!ReadMember(*am, slot, HeroIndexMember, HeroIndexSize, bytes, why)) {
        if (am->ArchiveSlotHasEntry(slot, HeroIndexMember)) Fail("the index " + why);
        am->CloseArchiveSlot(slot);
        return;
    }
    ByteReader in(bytes.data(), bytes.size(), "HeroData.rsq data.dat");
    HeroIndex index = ReadHeroIndex(in);
    if (!in.Ok()) {
        s.indexDamaged = true;
        Fail(in.Error() + "; the index is damaged, no hero is listed");
        am->CloseArchiveSlot(slot);
        return;
    }
    s.indexCopy = std::move(index);
    for (int i = 0; i < static_cast<int>(s.indexCopy.count) && i < HeroRosterLimit; ++i) {
        const std::string& member = s.indexCopy.entries[i];
        if (!tess::files::IsSafeFileName(member)) {
            Fail("index entry " + std::to_string(i) + " is not a safe member name; skipped");
            continue;
        }
        if (!ReadMember(*am, slot, member, HeroRecordSize, bytes, why)) {
            Fail(why + "; skipped");
            continue;
        }
        if (tess::bytes::LoadU32(bytes.data()) != HeroRecordVersion) {
            // A record of another version ends the roster at its position.
            s.indexCopy.count = static_cast<uint32_t>(i);
            break;
        }
        HeroRosterNode node;
        node.indexPosition = i;
        if (!HeroRecordFromBytes(bytes.data(), bytes.size(), node.record, &why, member)) {
            Fail(why + "; skipped");
            continue;
        }
        s.roster.push_back(std::move(node));
        ++s.loadedCount;
    }
    am->CloseArchiveSlot(slot);
}

bool CopyRosterHeroByName(std::string_view name, HeroRecord& out) {
    const auto& roster = GetHeroesState().roster;
    if (roster.empty()) return false;
    out = roster.front().record;
    for (const HeroRosterNode& node : roster) {
        if (EqualsNoCase(node.record.name, name)) {
            out = node.record;
            break;
        }
    }
    return true;
}

bool IsHeroNameTaken(std::string_view name) {
    std::string safeName(name);
    MakeSafeFileName(safeName);
    for (const HeroRosterNode& node : GetHeroesState().roster) {
        std::string safeNode = node.record.name;
        MakeSafeFileName(safeNode);
        if (EqualsNoCase(node.record.name, name) || EqualsNoCase(safeNode, safeName)) return true;
    }
    std::string member;
    ArchiveManager* am = GetArchiveManager();
    if (am != nullptr && HeroMemberName(safeName, member) &&
        IsMemberStored(*am, HeroArchivePath(), member)) {
        return true;
    }
    std::string packed;
    for (char c : name) {
        if (c != ' ') packed.push_back(c);
    }
    const InterfaceSystem* system = GetInterfaceSystem();
    if (system == nullptr) return false;
    const std::pair<int, int> reserved[] = {{103, 0}, {103, 1}, {214, 0}, {214, 1}, {214, 2},
                                            {214, 3}, {214, 4}, {214, 5}, {214, 6}, {214, 7}};
    for (const auto& [group, entry] : reserved) {
        const char* text = system->GetInterfaceText(group, entry);
        if (text != nullptr && *text != 0 && EqualsNoCase(packed, text)) return true;
    }
    return false;
}

bool SaveHeroRecord(const HeroRecordBytes& record) {
    const std::string name = RecordName(record);
    std::string member;
    if (!HeroMemberName(name, member)) {
        return Fail("the hero name \"" + name + "\" is not a safe file name; not saved");
    }
    ArchiveManager* am = GetArchiveManager();
    if (am == nullptr) return Fail("no archive manager");
    const std::string path = HeroArchivePath();
    am->CloseArchive(path);
    const int slot = am->OpenArchive(path, false, false);
    if (slot < 0) return Fail(path + " cannot be opened: " + ArchiveErrorText(*am));
    const bool stored = am->ArchiveSlotHasEntry(slot, member);
    am->CloseArchiveSlot(slot);
    // Saving only replaces a stored hero; new heroes enter with their index entry.
    if (!stored) return Fail(member + " is not stored; not saved");
    if (!am->ReplaceArchiveMembers(path, {}, {HeroPut(member, record.data(), record.size())})) {
        return Fail("saving " + member + ": " + ArchiveErrorText(*am));
    }
    return true;
}

bool SaveHeroFile() {
    if (IsOnlinePlay()) return StoreHeroOnline();
    // The hero is written from a snapshot, so what is stored is the record as it stood here.
    HeroRecordBytes snapshot;
    CopyHeroRecord(snapshot);
    return SaveHeroRecord(snapshot);
}

bool StoreNewHero(const HeroRecordBytes& record) {
    const std::string name = RecordName(record);
    std::string member;
    if (!HeroMemberName(name, member)) {
        return Fail("the hero name \"" + name + "\" is not a safe file name; not stored");
    }
    ArchiveManager* am = GetArchiveManager();
    if (am == nullptr) return Fail("no archive manager");
    const std::string path = HeroArchivePath();
    HeroIndex index;
    bool present = false;
    if (!ReadIndexForChange(*am, path, index, present)) return false;
    // A new hero never replaces a stored one: not one the roster does not show, nor one whose
    // name differs only in case (the archive finds members in any case).
    if (IsMemberStored(*am, path, member)) {
        return Fail("a hero named " + member + " is stored already; not stored");
    }
    std::vector<ArchiveMemberPut> puts{HeroPut(member, record.data(), record.size())};
    // An entry whose member went missing is the new hero's entry, in whatever case it is listed.
    bool listed = false;
    for (uint32_t i = 0; i < index.count; ++i) {
        listed = listed || EqualsNoCase(index.entries[i], member);
    }
    if (!listed) {
        if (index.count >= HeroIndexEntryCount) return Fail("the index is full; not stored");
        index.entries[index.count++] = member;
        puts.push_back(IndexPut(index));
    }
    if (!am->ReplaceArchiveMembers(path, {}, puts)) {
        return Fail("storing " + member + ": " + ArchiveErrorText(*am));
    }
    return true;
}

bool DeleteSelectedHero() {
    HeroesState& s = GetHeroesState();
    if (s.selectedPosition < 0 || s.selectedPosition >= static_cast<int>(s.roster.size())) {
        return Fail("no hero at position " + std::to_string(s.selectedPosition));
    }
    const HeroRosterNode& node = s.roster[static_cast<size_t>(s.selectedPosition)];
    return DeleteHero(node.record.name, node.indexPosition);
}

bool DeleteHeroByName(std::string_view heroName) {
    return DeleteHero(std::string(heroName), -1);
}

bool WritePreselectedHero(std::string_view name) {
    if (!tess::files::WriteFileAtomically(PreselectedPath(), name.data(), name.size())) {
        return Fail("PreselectedHero.txt cannot be written");
    }
    return true;
}

void FindPreselectedHero() {
    HeroesState& s = GetHeroesState();
    s.selectedPosition = 0;
    const std::string name = ReadPreselectedName(PreselectedLineLimit + 1);
    for (size_t i = 0; i < s.roster.size(); ++i) {
        if (EqualsNoCase(s.roster[i].record.name, name)) {
            s.selectedPosition = static_cast<int>(i);
            return;
        }
    }
}

void ReadPreselectedHero(HeroRecordBytes& out) {
    const std::string name = ReadPreselectedName(PreselectedLineLimit);
    LoadHeroRoster();
    HeroRecord chosen;
    if (CopyRosterHeroByName(name, chosen)) {
        const std::vector<uint8_t> bytes = HeroRecordToBytes(chosen);
        std::copy(bytes.begin(), bytes.end(), out.begin());
    }
    FreeHeroRoster();
}

HeroRecordBytes& GetCurrentHeroRecord() {
    return GetHeroesState().currentHero;
}

void CopyHeroRecord(HeroRecordBytes& out) {
    out.fill(0);
    out = GetHeroesState().currentHero;
}

bool SaveHeroToArchive(const HeroRecordBytes& record) {
    return SaveHeroRecord(record);
}

bool DeleteHeroFromArchive(const HeroRecordBytes& record) {
    return DeleteHeroByName(RecordName(record));
}
