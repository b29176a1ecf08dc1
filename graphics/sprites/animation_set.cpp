/*
 * Keeps animation sets in numbered slots and loads their frame pictures on demand within a byte
 * budget. Slots are first reserved per category, which fixes where each category begins; then a
 * record and a code are put into each slot, and the code names the members that hold its pictures.
 * Loading a picture charges its bytes and, when the budget is full, releases those idle longest,
 * judged by counts that a periodic ageing call raises and each use resets. The free functions at
 * the end pass the game's calls to one shared manager and tolerate its absence.
 */
#include "graphics/sprites/animation_set.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "frame/archives/archive_manager.h"
#include "frame/frame_state.h"
#include "graphics/display/display.h"
#include "graphics/sprites/pixel_ops.h"
#include "platform/bytes/bytes.h"
#include "platform/clock/clock.h"

using tess::bytes::ByteReader;
using tess::bytes::ByteWriter;

// Indexed by action number and appended to the set's four-character code. Both tables must keep
// the same order, since the bitmap name is the fallback for the run-length one.
const char* const ActionRleSuffix[AnimationActionCount] = {
    ".RLE", "W.RLE", "F.RLE", "D.RLE", "A.RLE", "Z.RLE", "C.RLE", "S.RLE", "I.RLE"};
const char* const ActionBmpSuffix[AnimationActionCount] = {
    ".BMP", "W.BMP", "F.BMP", "D.BMP", "A.BMP", "Z.BMP", "C.BMP", "S.BMP", "I.BMP"};

// Reads into a local record and copies it out at the end, so a damaged file leaves `out`
// unchanged. Bytes after the last action are not looked at.
bool ReadAnimationRecord(const uint8_t* data, size_t size, const std::string& source,
                         AnimationRecord& out, std::string& error) {
    ByteReader r(data, size, source);
    AnimationRecord record;
    for (int a = 0; a < AnimationActionCount; ++a) {
        ActionRecord& x = record.actions[static_cast<size_t>(a)];
        x.present = r.U8("present");
        x.frameCount = r.U8("frame count");
        x.shadowMode = r.U8("shadow mode");
        x.glowMode = r.U8("glow mode");
        x.anchorX = r.I16("anchor x");
        x.anchorY = r.I16("anchor y");
        x.frameWidth = r.I16("frame width");
        x.frameHeight = r.I16("frame height");
        x.spriteValueA = r.U16("sprite value 12");
        x.spriteValueB = r.U16("sprite value 14");
        x.pointX = r.U16("point x");
        x.pointY = r.U16("point y");
        x.param = r.I16("parameter");
        x.extraSize = r.I16("extra picture size");
        x.frameTime = r.I16("frame time");
        // Frame sizes are the step of the cell grid and the bounds of the hit test. Absent actions
        // may leave them at zero.
        if (r.Ok() && x.present != 0 && (x.frameWidth <= 0 || x.frameHeight <= 0)) {
            // The width follows four single bytes and two 16-bit anchors, hence 8 bytes into the
            // action.
            r.Seek(static_cast<size_t>(a) * ActionRecordSize + 8, "frame width");
            r.Fail("frame width", "a present action needs a frame of at least 1 x 1 pixels");
        }
        if (!r.Ok()) {
            error = r.Error();
            return false;
        }
    }
    out = record;
    return true;
}

// Field order and widths must mirror ReadAnimationRecord, or written records no longer read back.
std::vector<uint8_t> WriteAnimationRecord(const AnimationRecord& record) {
    ByteWriter w;
    for (const ActionRecord& x : record.actions) {
        w.U8(x.present);
        w.U8(x.frameCount);
        w.U8(x.shadowMode);
        w.U8(x.glowMode);
        w.I16(x.anchorX);
        w.I16(x.anchorY);
        w.I16(x.frameWidth);
        w.I16(x.frameHeight);
        w.U16(x.spriteValueA);
        w.U16(x.spriteValueB);
        w.U16(x.pointX);
        w.U16(x.pointY);
        w.I16(x.param);
        w.I16(x.extraSize);
        w.I16(x.frameTime);
    }
    return w.Take();
}

// --- the manager ------------------------------------------------------------------------------

AnimationManager::AnimationManager(int16_t capacity, int32_t budget, ArchiveManager* archives)
    : budget_(budget), archives_(archives) {
    SetAnimationCapacity(capacity);
}

AnimationManager::~AnimationManager() {
    ReleaseAnimationManager();
}

// Starts from nothing: records, codes, pictures and the category bases all go, so slots have to be
// reserved again afterwards. A negative capacity counts as 0.
void AnimationManager::SetAnimationCapacity(int16_t capacity) {
    FreeAllAnimations();
    const size_t n = static_cast<size_t>(std::max<int16_t>(capacity, 0));
    records_.assign(n, AnimationRecord{});
    codes_.assign(n, 0);
    frames_.clear();
    frames_.resize(n);
    capacity_ = static_cast<int16_t>(n);
}

void AnimationManager::FreeAllAnimations() {
    // Releasing the pictures one by one takes their bytes off `used_`. Clearing the tables alone
    // would leave the budget charged for pictures that are gone.
    for (FrameState& state : frames_) {
        for (int a = 0; a < AnimationActionCount; ++a) ReleaseAction(state, a);
    }
    records_.clear();
    codes_.clear();
    frames_.clear();
    bases_.fill(0);
    capacity_ = 0;
    count_ = 0;
}

// Gives back exactly the bytes charged at loading. A second call on the same action subtracts
// nothing, because the picture and its flag are already cleared.
void AnimationManager::ReleaseAction(FrameState& state, int action) {
    const size_t a = static_cast<size_t>(action);
    if (state.pictures[a] && state.loaded[a] != 0) used_ -= static_cast<int32_t>(state.charged[a]);
    state.pictures[a].reset();
    state.loaded[a] = 0;
    state.charged[a] = 0;
}

// Makes the category longer by moving the start of all later ones. From empty, 10 slots for
// category 0 and 5 for category 1 give the bases 0, 10 and 15. Records already loaded do not move
// along, so all reservations belong before the first LoadAnimation.
void AnimationManager::ReserveAnimationSlots(int16_t category, int16_t count) {
    if (category < 0 || category >= AnimationCategoryCount) return;
    count_ = static_cast<int16_t>(count_ + count);
    for (int c = category + 1; c < AnimationCategoryCount; ++c)
        bases_[static_cast<size_t>(c)] =
            static_cast<uint16_t>(bases_[static_cast<size_t>(c)] + count);
}

uint16_t AnimationManager::CategoryBase(int16_t category) const {
    if (category < 0 || category >= AnimationCategoryCount) return 0;
    return bases_[static_cast<size_t>(category)];
}

void AnimationManager::LoadAnimation(int16_t category, int16_t index, uint32_t code) {
    const uint32_t slot = static_cast<uint32_t>(GetAnimationSlot(category, index));
    // A negative index would reach into the category before: base 10 with index -1 is slot 9.
    if (index < 0 || slot >= static_cast<uint32_t>(capacity_)) return;
    // The code is stored before the record is read, so FindAnimation finds the slot even when its
    // member is missing or damaged.
    codes_[slot] = code;
    const std::string member = tess::bytes::FourCCText(code) + ".ANI";
    std::vector<uint8_t> bytes;
    if (!ReadMember(AnimationRecordArchive, member, bytes)) return;  // stays as it was
    AnimationRecord record;
    if (!ReadAnimationRecord(bytes.data(), bytes.size(), member, record, lastError_)) return;
    records_[slot] = record;
}

// A linear search; when two slots share a code, the lower one is returned.
uint16_t AnimationManager::FindAnimation(uint32_t code) const {
    // Reserving does not check the capacity, so the count may exceed the tables.
    const int n = std::min(count_, capacity_);
    for (int slot = 0; slot < n; ++slot) {
        if (codes_[static_cast<size_t>(slot)] == code) return static_cast<uint16_t>(slot);
    }
    return NoAnimationSlotFound;
}

uint32_t AnimationManager::GetAnimationCode(uint16_t slot) const {
    return ValidSlot(slot) ? codes_[slot] : 0;
}

uint16_t AnimationManager::GetAnimationSlot(int16_t category, int16_t index) const {
    if (category < 0 || category >= AnimationCategoryCount) return 0;
    return static_cast<uint16_t>(bases_[static_cast<size_t>(category)] + index);
}

// Searches from the last category down for the first base not above the slot: with bases 0, 10 and
// 15, slot 12 gives index 2. Empty categories share a base with their neighbour, which does not
// change the index.
uint16_t AnimationManager::SlotToCategoryIndex(uint16_t slot) const {
    for (int c = AnimationCategoryCount - 1; c >= 0; --c) {
        const uint16_t base = bases_[static_cast<size_t>(c)];
        if (slot >= base) return static_cast<uint16_t>(slot - base);
    }
    return 0;
}

const AnimationRecord* AnimationManager::Record(uint16_t slot) const {
    return ValidSlot(slot) ? &records_[slot] : nullptr;
}

// Null for a bad slot, a bad action number or an action the set does not have. The getters below
// turn that into zeros.
const ActionRecord* AnimationManager::Action(uint16_t slot, int16_t action) const {
    if (!ValidSlot(slot) || action < 0 || action >= AnimationActionCount) return nullptr;
    const ActionRecord& a = records_[slot].actions[static_cast<size_t>(action)];
    return a.present != 0 ? &a : nullptr;
}

// The rectangle is relative to the anchor: an anchor of (20, 50) in a 40 x 60 frame gives left
// -20, top -50, right 20, bottom 10.
bool AnimationManager::GetAnimationFrameRect(uint16_t slot, int16_t action, FrameRect& out) const {
    out = {};
    const ActionRecord* a = Action(slot, action);
    if (a == nullptr) return false;
    out.left = -a->anchorX;
    out.top = -a->anchorY;
    out.right = a->frameWidth - a->anchorX;
    out.bottom = a->frameHeight - a->anchorY;
    return true;
}

uint8_t AnimationManager::GetAnimationFrameCount(uint16_t slot, int16_t action) const {
    const ActionRecord* a = Action(slot, action);
    return a != nullptr ? a->frameCount : 0;
}

int16_t AnimationManager::GetAnimationActionParam(uint16_t slot, int16_t action) const {
    const ActionRecord* a = Action(slot, action);
    return a != nullptr ? a->param : 0;
}

void AnimationManager::GetAnimationActionPoint(uint16_t slot, int16_t action, uint16_t& x,
                                               uint16_t& y) const {
    const ActionRecord* a = Action(slot, action);
    x = a != nullptr ? a->pointX : 0;
    y = a != nullptr ? a->pointY : 0;
}

// Neither loads the picture nor marks it as used. The pointer must not be kept across a later
// load, which may release the picture to make room.
const FramePicture* AnimationManager::LoadedPicture(uint16_t slot, int16_t action) const {
    if (!ValidSlot(slot) || action < 0 || action >= AnimationActionCount) return nullptr;
    const FrameState& s = frames_[slot];
    return s.loaded[static_cast<size_t>(action)] != 0
               ? s.pictures[static_cast<size_t>(action)].get()
               : nullptr;
}

FramePicture* AnimationManager::LoadedPicture(uint16_t slot, int16_t action) {
    // `as_const` selects the const overload; without it this method would call itself.
    return const_cast<FramePicture*>(std::as_const(*this).LoadedPicture(slot, action));
}

uint32_t AnimationManager::ChargedBytes(uint16_t slot, int16_t action) const {
    if (!ValidSlot(slot) || action < 0 || action >= AnimationActionCount) return 0;
    return frames_[slot].charged[static_cast<size_t>(action)];
}

// The global archive manager is looked up at each call, so it may be created after this object.
// The result can be null.
ArchiveManager* AnimationManager::Archives() const {
    return archives_ != nullptr ? archives_ : GetArchiveManager();
}

// Once opened, the entry is closed on success and failure alike. After a failed read `out` may
// already have been resized, so its content counts only when the result is true.
bool AnimationManager::ReadMember(const char* archive, const std::string& member,
                                  std::vector<uint8_t>& out) {
    ArchiveManager* archives = Archives();
    if (archives == nullptr) return false;
    const int handle = archives->OpenArchiveEntry(archive, member);
    if (handle < 0) return false;
    const int64_t size = archives->GetArchiveEntrySize(handle);
    bool ok = size >= 0 && size <= INT32_MAX;
    if (ok) {
        out.assign(static_cast<size_t>(size), 0);
        // An empty entry succeeds without a read; a short read is a failure.
        ok = size == 0 ||
             archives->ReadArchiveEntry(handle, out.data(), static_cast<uint32_t>(size)) == size;
    }
    archives->CloseArchiveEntry(handle);
    return ok;
}

// Releases one picture per pass, the one with the highest idle count, until the request fits. With
// a budget of 1,000, 900 used and 300 wanted, releasing 150 leaves 1,050, so another must go.
// Returns false when no candidate is left, by which time the earlier ones have been released.
bool AnimationManager::MakeRoom(uint32_t bytes) {
    while (static_cast<int64_t>(used_) + bytes > budget_) {
        FrameState* oldest = nullptr;
        int oldestAction = 0;
        // Starting below zero lets a picture with idle count 0 be chosen too.
        int32_t highest = -1;
        const int n = std::min(count_, capacity_);
        for (int slot = 0; slot < n; ++slot) {
            FrameState& s = frames_[static_cast<size_t>(slot)];
            for (int a = 0; a < AnimationActionCount; ++a) {
                const size_t i = static_cast<size_t>(a);
                if (s.loaded[i] == 0 || !s.pictures[i]) continue;
                // Only a strictly higher count replaces the one kept: among equals the first in
                // slot and action order goes.
                if (s.pictures[i]->idleCount > highest) {
                    highest = s.pictures[i]->idleCount;
                    oldest = &s;
                    oldestAction = a;
                }
            }
        }
        if (oldest == nullptr) return false;
        ReleaseAction(*oldest, oldestAction);
    }
    return true;
}

// Makes sure the picture is in memory and marks it as just used. Failure leaves the action
// unloaded, and the next call tries again.
bool AnimationManager::LoadAnimationAction(uint16_t slot, int16_t action) {
    if (!ValidSlot(slot) || action < 0 || action >= AnimationActionCount) return false;
    FrameState& state = frames_[slot];
    const size_t a = static_cast<size_t>(action);
    if (state.loaded[a] != 0 && state.pictures[a]) {
        state.pictures[a]->idleCount = 0;
        return true;
    }
    const std::string code = tess::bytes::FourCCText(codes_[slot]);
    // The run-length member is preferred; the bitmap is tried only when it cannot be read. A
    // run-length member that reads but does not decode is not replaced by the bitmap.
    std::string member = code + ActionRleSuffix[a];
    std::vector<uint8_t> bytes;
    if (!ReadMember(FramePictureArchive, member, bytes)) {
        member = code + ActionBmpSuffix[a];
        if (!ReadMember(FramePictureArchive, member, bytes)) return false;
    }
    auto picture = std::make_unique<FramePicture>();
    // Palettes are converted while loading, so a loaded picture stays tied to the pixel format of
    // that moment.
    const bool is555 = GetDisplay() != nullptr && GetDisplay()->IsPixelFormat555();
    const uint32_t pixelBytes =
        ReadFramePicture(bytes.data(), bytes.size(), member, is555, *picture, lastError_);
    if (pixelBytes == 0) return false;
    // The decoded rows are memory of the picture as much as its pixel block.
    const uint64_t total = uint64_t{pixelBytes} + picture->DecodedBytes();
    const uint32_t charged = static_cast<uint32_t>(std::min<uint64_t>(total, UINT32_MAX));
    // Room is made after decoding, since the full size is known only then, and before the picture
    // enters the table, where it could itself be chosen for release.
    if (!MakeRoom(charged)) {
        lastError_ = member + ": " + std::to_string(charged) + " bytes do not fit the budget";
        return false;
    }
    picture->idleCount = 0;
    state.pictures[a] = std::move(picture);
    state.loaded[a] = 1;
    state.charged[a] = charged;
    // The cast cannot overflow: MakeRoom has just ensured that the new sum is within the 32-bit
    // budget.
    used_ += static_cast<int32_t>(charged);
    return true;
}

// Bit a of the mask asks for action a: 0x0005 loads actions 0 and 2. An action that fails to load
// does not stop the others.
bool AnimationManager::LoadAnimationFrames(uint32_t code, uint16_t actionMask) {
    const uint16_t slot = FindAnimation(code);
    if (slot == NoAnimationSlotFound) return true;  // nothing registered: nothing to load
    for (int16_t a = 0; a < AnimationActionCount; ++a) {
        if ((actionMask & (1u << a)) == 0 || Action(slot, a) == nullptr) continue;
        LoadAnimationAction(slot, a);
        // Stops once another picture of the same size would no longer fit, even though this one is
        // loaded: 350 bytes just charged, 700 used and a budget of 1,000 give false.
        if (static_cast<int64_t>(ChargedBytes(slot, a)) + used_ > budget_) return false;
    }
    return true;
}

// Releases nothing itself: it raises the idle counts by which MakeRoom chooses, at most once per
// interval.
void AnimationManager::PurgeIdleAnimations() {
    const uint32_t now = tess::clock::TimeGetTime();
    // The signed difference stays right when the 32-bit clock wraps: now 5 against a due time of
    // 0xFFFFFFF0 is 21 past it. A due time of 0 means no ageing has happened yet.
    if (nextAgeingTime_ != 0 && static_cast<int32_t>(now - nextAgeingTime_) < 0) return;
    const int n = std::min(count_, capacity_);
    for (int slot = 0; slot < n; ++slot) {
        FrameState& s = frames_[static_cast<size_t>(slot)];
        for (int a = 0; a < AnimationActionCount; ++a) {
            const size_t i = static_cast<size_t>(a);
            // The count stops at 0xFFFF, so a picture unused for long stays among the first to go.
            if (s.loaded[i] != 0 && s.pictures[i] && s.pictures[i]->idleCount < 0xFFFF)
                ++s.pictures[i]->idleCount;
        }
    }
    nextAgeingTime_ = now + AnimationAgeingInterval;
}

// The leading `::` reaches the free function; without it the method would call itself. The phase
// is not kept in the manager.
void AnimationManager::SetColourCyclePhase(uint16_t phase) {
    ::SetColourCyclePhase(phase);
}

void AnimationManager::ClearColourCyclePhase() {
    ::ClearColourCyclePhase();
}

// --- the battle world's manager and the game's calls --------------------------------------------

namespace {

struct SpriteGlobals {
    std::unique_ptr<AnimationManager> manager;
    TeamColourTable teamColours{};
};

// Built at the first call, so it does not depend on the order in which static objects are
// initialised.
SpriteGlobals& Globals() {
    static SpriteGlobals globals;
    return globals;
}

}  // namespace

AnimationManager* GetAnimationManager() {
    return Globals().manager.get();
}

AnimationManager* CreateAnimationManager(int16_t capacity, int32_t budget) {
    // The old manager goes before the new one is built, so their pictures are not in memory
    // together. Pointers from GetAnimationManager become invalid here; the team colours stay.
    Globals().manager.reset();
    Globals().manager = std::make_unique<AnimationManager>(capacity, budget);
    return Globals().manager.get();
}

void DeleteAnimationManager() {
    Globals().manager.reset();
}

TeamColourTable& GetTeamColourTable() {
    return Globals().teamColours;
}

void ReleaseAnimationManager(AnimationManager* manager) {
    if (manager != nullptr) manager->ReleaseAnimationManager();
}

void DiscardAnimationManager() {
    if (AnimationManager* animations = GetAnimationManager()) {
        ReleaseAnimationManager(animations);
        DeleteAnimationManager();
    }
}

void ReserveAnimationSlots(AnimationManager* manager, int16_t category, int16_t count) {
    if (manager != nullptr) manager->ReserveAnimationSlots(category, count);
}

void LoadAnimation(AnimationManager* manager, int16_t category, int16_t index, uint32_t code) {
    if (manager != nullptr) manager->LoadAnimation(category, index, code);
}

// Without a manager the answer is the same as for an unknown code.
uint16_t FindAnimation(uint32_t code) {
    const AnimationManager* m = GetAnimationManager();
    return m != nullptr ? m->FindAnimation(code) : NoAnimationSlotFound;
}

bool GetAnimationFrameRect(uint16_t slot, int sequence, int& left, int& top, int& right,
                           int& bottom) {
    AnimationManager::FrameRect rect;
    const AnimationManager* m = GetAnimationManager();
    const bool ok =
        m != nullptr && m->GetAnimationFrameRect(slot, static_cast<int16_t>(sequence), rect);
    left = rect.left;
    top = rect.top;
    right = rect.right;
    bottom = rect.bottom;
    return ok;
}

// Reads action 0 through Record, so its values are returned even when that action is marked
// absent.
void GetAnimationMetrics(uint16_t slot, int16_t& a, int16_t& b, int32_t& c) {
    a = b = 0;
    c = 0;
    const AnimationManager* m = GetAnimationManager();
    const AnimationRecord* record = m != nullptr ? m->Record(slot) : nullptr;
    if (record == nullptr) return;
    const ActionRecord& first = record->actions[0];
    a = static_cast<int16_t>(first.spriteValueA);
    b = static_cast<int16_t>(first.spriteValueB);
    // Packs the extra size into the low and the frame time into the high 16 bits: 2 and 100 give
    // 0x00640002. Going through `uint16_t` keeps a negative size from filling the upper half with
    // ones.
    c = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(first.extraSize)) |
                             (static_cast<uint32_t>(static_cast<uint16_t>(first.frameTime)) << 16));
}

// Shadow pixels do not count as hit here. The call may load the picture.
bool IsAnimationPixelOpaque(uint16_t slot, int sequence, int row, int frame, int x, int y) {
    AnimationManager* m = GetAnimationManager();
    return m != nullptr &&
           m->IsAnimationPixelOpaque(slot, static_cast<int16_t>(sequence), row, frame, x, y, false);
}

void DrawAnimationFrame(uint16_t slot, int sequence, int row, int frame, int viewX, int viewY) {
    AnimationManager* m = GetAnimationManager();
    if (m == nullptr) return;
    m->DrawAnimationFrame(slot, static_cast<int16_t>(sequence), -1, row, frame, viewX, viewY, -1, 0,
                          0, 0, -1, -1, -1);
}

void DrawAnimationFrameClipped(uint16_t slot, int sequence, int row, int frame, int viewX,
                               int viewY, int clipLeft, int clipTop, int clipWidth,
                               int clipHeight) {
    AnimationManager* m = GetAnimationManager();
    if (m == nullptr || clipWidth <= 0 || clipHeight <= 0) return;
    // A negative left edge would ask for the default clip: the rectangle is cut to the view.
    if (clipLeft < 0) clipWidth += clipLeft, clipLeft = 0;
    // A top of -10 with height 50 becomes top 0 with height 40, so the lower edge stays in place.
    if (clipTop < 0) clipHeight += clipTop, clipTop = 0;
    // A rectangle wholly left of or above the view has no size left: left -30 with width 20 gives
    // -10.
    if (clipWidth <= 0 || clipHeight <= 0) return;
    m->DrawAnimationFrame(slot, static_cast<int16_t>(sequence), -1, row, frame, viewX, viewY,
                          clipLeft, clipTop, clipWidth, clipHeight, -1, -1, -1);
}

void DrawAnimationFrameWith(uint16_t slot, int sequence, int team, int row, int frame, int viewX,
                            int viewY, int drawingMode, int colourVariant, int shadeBank) {
    AnimationManager* m = GetAnimationManager();
    if (m == nullptr) return;
    m->DrawAnimationFrame(slot, static_cast<int16_t>(sequence), team, row, frame, viewX, viewY, -1,
                          0, 0, 0, drawingMode, colourVariant, shadeBank);
}

// 0 may also mean an absent action or no manager.
int GetAnimationDirParam(uint16_t slot, int sequence) {
    const AnimationManager* m = GetAnimationManager();
    return m != nullptr ? m->GetAnimationActionParam(slot, static_cast<int16_t>(sequence)) : 0;
}

// The return value tells an absent action from a point that really is (0, 0).
bool GetAnimationDirPoint(uint16_t slot, int sequence, int& x, int& y) {
    x = y = 0;
    const AnimationManager* m = GetAnimationManager();
    if (m == nullptr || m->Action(slot, static_cast<int16_t>(sequence)) == nullptr) return false;
    uint16_t px = 0, py = 0;
    m->GetAnimationActionPoint(slot, static_cast<int16_t>(sequence), px, py);
    // Coordinates are stored unsigned but meant as signed here: 0xFFFB becomes -5.
    x = static_cast<int16_t>(px);
    y = static_cast<int16_t>(py);
    return true;
}

void SetAnimationFade(int level) {
    if (AnimationManager* m = GetAnimationManager()) m->SetAnimationFade(level);
}

void ClearAnimationFade() {
    if (AnimationManager* m = GetAnimationManager()) m->ClearAnimationFade();
}
