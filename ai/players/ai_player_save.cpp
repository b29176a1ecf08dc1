// A computer player's state in a saved game: the resource picture, the three record blocks, the
// own-object nodes ("SAUH" ... "SAUE"), the unit tasks ("SAMH" ... "SAME") and the personality
// path. Groups and wishes are not saved: they come back from the units and the next planning.

#include <vector>

#include "ai/groups/army_groups.h"
#include "ai/manager/ai_manager.h"
#include "ai/players/ai_player.h"
#include "frame/system/user_folders.h"
#include "platform/bytes/bytes.h"
#include "platform/files/files.h"
#include "records/loading_progress.h"
#include "records/saved_game_stream.h"
#include "scenario/campaign/campaign_flow.h"

using tess::bytes::ByteReader;
using tess::bytes::ByteWriter;

namespace {
// Rows are resources and columns are fields, so metal's workers go to byte 19. SaveState and
// LoadState both go through this table, which keeps them in step. Bytes 2, 7, 12 and 15 belong to
// no entry: they are saved as zero and ignored on loading.
constexpr size_t ResourceOffsets[4][4] = {
    // site value, pending value, capacity, workers: gold, metal, crystal, stone
    {5, 6, 8, 9},
    {16, 17, 18, 19},
    {0, 1, 3, 4},
    {10, 11, 13, 14},
};
constexpr size_t KeepBuildingOffset = 20;

// Fills a record that began at offset start with zeros up to its fixed size. The fields written
// since start must not exceed size, because the subtraction is unsigned and would wrap to a huge
// count.
void PadTo(ByteWriter& w, size_t start, size_t size) {
    w.Zeros(size - (w.Size() - start));
}

// The order and widths here are the saved format, and ReadUnitKind must mirror them exactly. The
// fields take 26 bytes; the rest of AIUnitKindRecordSize is padding.
void WriteUnitKind(ByteWriter& w, const UnitKindRecord& r) {
    const size_t start = w.Size();
    w.U32(r.code);
    w.I16(r.index);
    w.U16(r.proportion);
    w.I16(r.extraScore);
    w.U8(r.allowed);
    w.U8(r.used);
    w.I16(r.pending);
    w.I16(r.own);
    w.I32(r.lastStart);
    w.I32(r.wait);
    w.U16(r.defaultProportion);
    PadTo(w, start, AIUnitKindRecordSize);
}

void ReadUnitKind(ByteReader& r, UnitKindRecord& k) {
    const size_t start = r.Offset();
    k.code = r.U32("code");
    k.index = r.I16("index");
    k.proportion = r.U16("proportion");
    k.extraScore = r.I16("extra score");
    k.allowed = r.U8("allowed");
    // Any non-zero byte becomes 1, so the flag holds only 0 or 1 after loading.
    k.used = r.U8("used") != 0 ? 1 : 0;
    k.pending = r.I16("pending");
    k.own = r.I16("own");
    k.lastStart = r.I32("last start");
    k.wait = r.I32("wait");
    k.defaultProportion = r.U16("default proportion");
    // Jumps to the record's end counted from its start, not from the last field, so the padding is
    // skipped and the next record begins at the right offset.
    r.Seek(start + AIUnitKindRecordSize, "unit kind");
}

// The three need arrays are written at their full length in the middle of the record, so changing
// one of the array sizes moves each field behind it and makes older saves unreadable. The fields
// must still fit in AIBuildingKindRecordSize.
void WriteBuildingKind(ByteWriter& w, const BuildingKindRecord& r) {
    const size_t start = w.Size();
    w.U32(r.code);
    w.I16(r.index);
    w.I16(r.own);
    w.I16(r.pending);
    w.I32(r.lastStart);
    w.I32(r.wait);
    w.U8(r.used);
    w.U16(r.defaultProportion);
    w.Bytes(r.unitNeeds.data(), r.unitNeeds.size());
    w.Bytes(r.buildingNeeds.data(), r.buildingNeeds.size());
    w.Bytes(r.researchNeeds.data(), r.researchNeeds.size());
    w.U8(r.levelledOrTower);
    w.U8(r.allowed);
    PadTo(w, start, AIBuildingKindRecordSize);
}

// Mirrors WriteBuildingKind field by field. The quota is not touched here, so it keeps the value
// the record had before loading until it is computed again.
void ReadBuildingKind(ByteReader& r, BuildingKindRecord& k) {
    const size_t start = r.Offset();
    k.code = r.U32("code");
    k.index = r.I16("index");
    k.own = r.I16("own");
    k.pending = r.I16("pending");
    k.lastStart = r.I32("last start");
    k.wait = r.I32("wait");
    k.used = r.U8("used") != 0 ? 1 : 0;
    k.defaultProportion = r.U16("default proportion");
    r.Bytes(k.unitNeeds.data(), k.unitNeeds.size(), "unit needs");
    r.Bytes(k.buildingNeeds.data(), k.buildingNeeds.size(), "building needs");
    r.Bytes(k.researchNeeds.data(), k.researchNeeds.size(), "research needs");
    k.levelledOrTower = r.U8("levelled");
    k.allowed = r.U8("allowed");
    r.Seek(start + AIBuildingKindRecordSize, "building kind");
}

// The fields take 88 bytes: 20 for the single values, 28 kind marks and 40 building needs. PadTo
// adds the rest.
void WriteResearch(ByteWriter& w, const ResearchRecord& r) {
    const size_t start = w.Size();
    w.U32(r.code);
    w.I16(r.index);
    w.U16(r.proportion);
    w.U8(r.researched);
    w.U8(r.canResearch);
    w.U8(r.pending);
    w.I32(r.lastStart);
    w.I32(r.wait);
    w.U8(r.used);
    w.Bytes(r.kindMarks.data(), r.kindMarks.size());
    w.Bytes(r.buildingNeeds.data(), r.buildingNeeds.size());
    PadTo(w, start, AIResearchRecordSize);
}

void ReadResearch(ByteReader& r, ResearchRecord& k) {
    const size_t start = r.Offset();
    k.code = r.U32("code");
    k.index = r.I16("index");
    k.proportion = r.U16("proportion");
    k.researched = r.U8("researched");
    k.canResearch = r.U8("can research");
    k.pending = r.U8("pending");
    k.lastStart = r.I32("last start");
    k.wait = r.I32("wait");
    k.used = r.U8("used") != 0 ? 1 : 0;
    r.Bytes(k.kindMarks.data(), k.kindMarks.size(), "kind marks");
    r.Bytes(k.buildingNeeds.data(), k.buildingNeeds.size(), "building needs");
    r.Seek(start + AIResearchRecordSize, "research");
}

// Writes one chunk: four tag bytes, a 32-bit length, then the body. The length counts the eight
// header bytes too, so an end marker with a null body stores 8.
bool WriteTagged(SavedGameStream& stream, const char* tag, const ByteWriter* body) {
    ByteWriter w;
    w.U32(tess::bytes::FourCC(tag));
    w.U32(static_cast<uint32_t>(8 + (body != nullptr ? body->Size() : 0)));
    if (body != nullptr) w.Bytes(body->Buffer().data(), body->Size());
    return stream.Write(w.Buffer().data(), w.Size());
}

// The records' counts follow from their used bytes: the list ends at the first unused record.
template <typename Records>
int16_t CountUsed(const Records& records) {
    // Used records must stand together at the front: with used bytes 1, 1, 0, 1 the result is 2
    // and the fourth record is left out of the count.
    int16_t n = 0;
    while (n < static_cast<int16_t>(records.size()) && records[static_cast<size_t>(n)].used) ++n;
    return n;
}
}  // namespace

// Writes the parts in the exact order LoadState reads them: one fixed block, the own-object
// chunks, the task chunks, then the path field. It stops at the first failed write, so the stream
// may then hold only part of the state.
bool AIPlayer::SaveState(SavedGameStream& stream) const {
    ByteWriter w;
    std::array<uint8_t, AIResourcePictureSize> picture{};
    for (int r = 0; r < 4; ++r) {
        picture[ResourceOffsets[r][0]] = resources.siteValue[static_cast<size_t>(r)];
        picture[ResourceOffsets[r][1]] = resources.pendingValue[static_cast<size_t>(r)];
        picture[ResourceOffsets[r][2]] = resources.capacity[static_cast<size_t>(r)];
        picture[ResourceOffsets[r][3]] = resources.workers[static_cast<size_t>(r)];
    }
    picture[KeepBuildingOffset] = resources.keepBuilding;
    w.Bytes(picture.data(), picture.size());
    // All slots are written, including unused ones, which gives the block a constant size that
    // LoadState can read in one go. The counts need no field of their own.
    for (const auto& r : unitKinds) WriteUnitKind(w, r);
    for (const auto& r : buildingKinds) WriteBuildingKind(w, r);
    for (const auto& r : research) WriteResearch(w, r);
    if (!stream.Write(w.Buffer().data(), w.Size())) return false;
    for (const OwnObjectNode* node = ownObjects; node != nullptr; node = node->next) {
        ByteWriter n;
        n.I16(node->id);
        n.U32(node->code);
        // A pointer means nothing in a later run, so zero holds its place. LoadState finds the
        // link again through the task's objectId.
        n.U32(0);  // the task link
        n.I16(node->group);
        n.U8(node->noTask);
        n.Zeros(AIOwnNodeSize - n.Size());
        if (!WriteTagged(stream, "SAUH", &n)) return false;
    }
    // Written even when there are no nodes, since LoadState keeps reading chunks until it meets
    // this marker.
    if (!WriteTagged(stream, "SAUE", nullptr)) return false;
    for (const UnitTask* task = tasks; task != nullptr; task = task->next) {
        ByteWriter t;
        t.U8(task->kind);
        t.U8(task->stage);
        t.U8(task->done);
        t.I16(task->objectId);
        t.U32(task->code);
        // Four costs take the same eight bytes as the two cells, so siteIndex sits at offset 17
        // for each kind of task. The cells of a Transform task are therefore not saved, nor the
        // costs of the others.
        if (task->kind == TaskTransform) {
            for (int16_t c : task->costs) t.I16(c);
        } else {
            t.I16(task->targetX);
            t.I16(task->targetY);
            t.I16(task->siteX);
            t.I16(task->siteY);
        }
        t.I16(task->siteIndex);
        t.Zeros(AIUnitTaskSize - t.Size());
        if (!WriteTagged(stream, "SAMH", &t)) return false;
    }
    if (!WriteTagged(stream, "SAME", nullptr)) return false;
    ByteWriter path;
    path.Text(personalityPath, AIPersonalityPathSize);
    return stream.Write(path.Buffer().data(), path.Size());
}

// Fills this object directly and returns false on a short read or an unexpected tag, leaving
// whatever was loaded up to then in place. Both lists should be empty beforehand, because loaded
// nodes and tasks are put in front of what is already there.
bool AIPlayer::LoadState(SavedGameStream& stream) {
    // Must equal the number of bytes SaveState puts before the first tagged chunk; otherwise the
    // first header is read from the wrong place.
    constexpr size_t Fixed = AIResourcePictureSize + AIUnitKindCount * AIUnitKindRecordSize +
                             AIBuildingKindCount * AIBuildingKindRecordSize +
                             AIResearchCount * AIResearchRecordSize;
    std::vector<uint8_t> block(Fixed);
    if (!stream.Read(block.data(), block.size())) return false;
    ByteReader r(block.data(), block.size(), "saved computer player");
    std::array<uint8_t, AIResourcePictureSize> picture{};
    r.Bytes(picture.data(), picture.size(), "resource picture");
    for (int k = 0; k < 4; ++k) {
        resources.siteValue[static_cast<size_t>(k)] = picture[ResourceOffsets[k][0]];
        resources.pendingValue[static_cast<size_t>(k)] = picture[ResourceOffsets[k][1]];
        resources.capacity[static_cast<size_t>(k)] = picture[ResourceOffsets[k][2]];
        resources.workers[static_cast<size_t>(k)] = picture[ResourceOffsets[k][3]];
    }
    resources.keepBuilding = picture[KeepBuildingOffset];
    for (auto& k : unitKinds) ReadUnitKind(r, k);
    for (auto& k : buildingKinds) ReadBuildingKind(r, k);
    for (auto& k : research) ReadResearch(r, k);
    if (!r.Ok()) return false;
    // The counts are derived from the used bytes just loaded, so this has to follow the record
    // reads.
    unitKindCount = CountUsed(unitKinds);
    buildingKindCount = CountUsed(buildingKinds);
    researchCount = CountUsed(research);

    uint8_t header[8];
    for (;;) {
        // Only the tag in the first four bytes is examined. The stored length is not consulted;
        // the body is read at its fixed size.
        if (!stream.Read(header, sizeof header)) return false;
        const uint32_t tag = tess::bytes::LoadU32(header);
        if (tag == tess::bytes::FourCC("SAUE")) break;
        if (tag != tess::bytes::FourCC("SAUH")) return false;
        uint8_t body[AIOwnNodeSize];
        if (!stream.Read(body, sizeof body)) return false;
        ByteReader n(body, sizeof body, "saved own object");
        auto* node = new OwnObjectNode;
        node->id = n.I16("id");
        node->code = n.U32("code");
        // Read only to step over the four placeholder bytes; the task loop below sets the real
        // link.
        n.U32("task");
        n.I16("group");
        node->group = -1;  // the groups are not saved; the units are grouped again
        node->noTask = n.U8("no task");
        // Prepending reverses the list: nodes saved as 1, 2, 3 come back as 3, 2, 1. The tasks
        // below are turned round in the same way.
        node->next = ownObjects;
        ownObjects = node;
    }
    // The tasks come after the own objects because each one is attached to a node that must
    // already exist.
    for (;;) {
        if (!stream.Read(header, sizeof header)) return false;
        const uint32_t tag = tess::bytes::LoadU32(header);
        if (tag == tess::bytes::FourCC("SAME")) break;
        if (tag != tess::bytes::FourCC("SAMH")) return false;
        uint8_t body[AIUnitTaskSize];
        if (!stream.Read(body, sizeof body)) return false;
        ByteReader t(body, sizeof body, "saved unit task");
        // Fields that are not stored for the task's kind keep their defaults: cells of -1 for a
        // Transform task, zero costs for the others.
        auto* task = new UnitTask;
        task->kind = t.U8("kind");
        task->stage = t.U8("stage");
        task->done = t.U8("done");
        task->objectId = t.I16("object");
        task->code = t.U32("code");
        if (task->kind == TaskTransform) {
            for (int16_t& c : task->costs) c = t.I16("cost");
        } else {
            task->targetX = t.I16("target x");
            task->targetY = t.I16("target y");
            task->siteX = t.I16("site x");
            task->siteY = t.I16("site y");
        }
        task->siteIndex = t.I16("site");
        // Kinds above 3 are dropped. The whole body has already been taken from the stream, so the
        // next header is still read from the right place.
        if (task->kind > TaskTransform) {
            delete task;
            continue;
        }
        OwnObjectNode* owner = ownObjects;
        while (owner != nullptr && owner->id != task->objectId) owner = owner->next;
        // Each object carries at most one task. A task whose object is not in the list is
        // discarded, and if two name the same object, the first one read stays.
        if (owner == nullptr || owner->task != nullptr) {
            delete task;
            continue;
        }
        // The task is reachable both from its owner and from the player's list, so whoever frees
        // it must clear both links.
        owner->task = task;
        task->next = tasks;
        // The old head gets its back link before the head moves; the new head's own prev stays
        // null.
        if (tasks != nullptr) tasks->prev = task;
        tasks = task;
    }
    if (groups == nullptr) groups = std::make_unique<ArmyGroupManager>(*this);
    uint8_t pathField[AIPersonalityPathSize];
    if (!stream.Read(pathField, sizeof pathField)) return false;
    ByteReader p(pathField, sizeof pathField, "personality path");
    std::string stored = p.Text(AIPersonalityPathSize, "personality path");
    // Only the file name of the stored path is kept; it is looked for again in the personality
    // folders, and a name that is unsafe or not found leaves the defaults.
    const size_t cut = stored.find_last_of("/\\");
    // Cuts at the last slash of either kind, so "a/b\c" leaves "c". A name without separators is
    // kept whole.
    if (cut != std::string::npos) stored = stored.substr(cut + 1);
    std::string path;
    if (tess::files::IsSafeFileName(stored)) path = FindGameFile(stored, FolderCustomAI, false);
    // Comes last, when the records and their counts are in place for it to work on. The path is
    // empty if the name was rejected.
    SetAIPersonality(*this, path);
    return true;
}
