// Animation sets: every moving picture of the battlefield and the pictures of object types in
// the dialogs. A set belongs to one four-letter code: a 234-byte AnimationRecord (the member
// "<code>.ANI" of "GameData.rsq") describing nine actions, and up to nine frame pictures (one
// sheet per action, "<code><suffix>.RLE" or ".BMP" of "GamePicts.rsq") read on first use.
//
// The AnimationManager holds the sets of one battle world in numbered slots grouped into seven
// categories. Frame pictures are charged against a byte budget; when a new one does not fit, the
// pictures that have gone longest without use are released first (ageing ranks them; drawing a
// picture makes it the last candidate again).
//
// Everything read from the archives is checked before use: a record shorter than 234 bytes or
// with impossible frame sizes is refused (the set stays absent), and a frame picture whose
// header, palette, offset table or pixel block does not fit its member is not loaded.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/sprites/frame_spans.h"

class ArchiveManager;

inline constexpr int AnimationActionCount = 9;
inline constexpr size_t ActionRecordSize = 26;
inline constexpr size_t AnimationRecordSize = ActionRecordSize * AnimationActionCount;  // 234
static_assert(AnimationRecordSize == 234);
inline constexpr int AnimationCategoryCount = 7;
inline constexpr int16_t AnimationSlotCapacity = 640;
inline constexpr uint16_t NoAnimationSlotFound = 0xFFFF;
inline constexpr int ShadeBankCount = 8;
inline constexpr int PaletteSize = 256;
// The run-length picture header: magic, row-data size, sheet size, 8 palettes, 12 unused bytes.
inline constexpr size_t RleHeaderSize = 4118;
inline constexpr int RleStripWidth = 128;
inline constexpr size_t BmpHeaderSize = 54;
// Milliseconds between two ageing passes.
inline constexpr uint32_t AnimationAgeingInterval = 11000;

inline constexpr const char* AnimationRecordArchive = "GameData.rsq";
inline constexpr const char* FramePictureArchive = "GamePicts.rsq";

// Categories, in slot order.
inline constexpr int16_t AnimationCategoryArmy = 0;
inline constexpr int16_t AnimationCategoryBuilding = 1;
inline constexpr int16_t AnimationCategoryFeature = 2;
inline constexpr int16_t AnimationCategoryMissile = 3;
inline constexpr int16_t AnimationCategoryEffect = 4;
inline constexpr int16_t AnimationCategoryInterface = 5;
inline constexpr int16_t AnimationCategoryMarker = 6;

// One action of a set (26 bytes at 26 x action).
struct ActionRecord {
    uint8_t present = 0;  // the action has a frame picture
    uint8_t frameCount = 0;
    uint8_t shadowMode = 0;  // default effect mode of palette indices 247..254
    uint8_t glowMode = 0;    // default effect mode of palette indices 239..246
    int16_t anchorX = 0;     // the frame column and row that lie on the sprite's position
    int16_t anchorY = 0;
    int16_t frameWidth = 0;
    int16_t frameHeight = 0;
    uint16_t spriteValueA = 0;  // copied into a new sprite by the sprite code
    uint16_t spriteValueB = 0;
    uint16_t pointX = 0;
    uint16_t pointY = 0;
    int16_t param = 0;
    int16_t extraSize = 0;  // action 8: size of its fifth extra picture
    int16_t frameTime = 0;  // milliseconds; the sprite code takes 0 as 100

    bool operator==(const ActionRecord&) const = default;
};

struct AnimationRecord {
    std::array<ActionRecord, AnimationActionCount> actions{};
    bool operator==(const AnimationRecord&) const = default;
};

// Reads a record from a member's bytes. False (with the reason: source, field, offset) when the
// member is too short or a present action has a frame width or height outside 1..32767.
bool ReadAnimationRecord(const uint8_t* data, size_t size, const std::string& source,
                         AnimationRecord& out, std::string& error);
std::vector<uint8_t> WriteAnimationRecord(const AnimationRecord& record);

// Member name suffixes of the nine actions (the run-length name is tried first).
extern const char* const ActionRleSuffix[AnimationActionCount];
extern const char* const ActionBmpSuffix[AnimationActionCount];

inline constexpr uint8_t FramePictureBitmap = 0;  // an 8-bit sheet
inline constexpr uint8_t FramePictureRl = 1;      // run-length, no shadow runs
inline constexpr uint8_t FramePictureRs = 2;      // run-length with shadow runs (250 n)

// One loaded action: its sheet and palettes (already in the display's layout; palette k is
// shade bank k).
struct FramePicture {
    uint32_t sheetWidth = 0;
    uint32_t sheetHeight = 0;
    // 8-bit sheet: width x height indices, top row first. Run-length: the row data, starting
    // with the offset table (strip s, row y at s x height + y).
    std::vector<uint8_t> pixels;
    uint16_t idleCount = 0;
    uint8_t kind = FramePictureBitmap;
    std::array<uint16_t, ShadeBankCount * PaletteSize> palettes{};
    // Run-length kinds: the rows decoded for drawing (frame_spans.h), strips x (height + 1)
    // entries; all empty when the rows could not be decoded, and they are then drawn from their
    // codes.
    std::vector<FrameSpanRow> spanRows;
    std::vector<FrameSpan> literalSpans;
    std::vector<FrameSpan> runSpans;

    uint16_t* Palette(int bank) { return palettes.data() + bank * PaletteSize; }
    const uint16_t* Palette(int bank) const { return palettes.data() + bank * PaletteSize; }
    // Run-length kinds: where the codes of a strip's row start.
    uint32_t RowOffset(uint32_t strip, uint32_t row) const;
    // The bytes the decoded rows take.
    size_t DecodedBytes() const {
        return spanRows.size() * sizeof(FrameSpanRow) +
               (literalSpans.size() + runSpans.size()) * sizeof(FrameSpan);
    }
};

// Decodes the rows of a run-length picture (frame_spans.h), or leaves them undecoded. Every code
// and offset is read only inside the row data.
void DecodeFrameSpans(FramePicture& picture);

// Reads a frame picture from a member's bytes into `out` for a display of the given layout.
// The size of its pixel block, or 0 with the reason when the member is refused; a run-length
// picture's rows are decoded for drawing too, and a manager charges both (ChargedBytes).
// Run-length members must carry an offset table for every 128-pixel strip and row whose
// entries point inside the row data; bitmaps must be 8-bit, bottom-up, with a palette and rows
// inside the file.
uint32_t ReadFramePicture(const uint8_t* data, size_t size, const std::string& source, bool is555,
                          FramePicture& out, std::string& error);

// The frame-sheet rectangle a draw or a hit test reads.
struct FrameCell {
    int32_t sheetX = 0;
    int32_t sheetY = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// Draws a cell of a frame picture (inside its sheet) with its top-left pixel at `destination`,
// rows `pitch` pixels apart: the drawing of DrawAnimationFrame after placing and clipping.
// Modes outside 0..29 count as 0.
void DrawFrameCell(const FramePicture& picture, const FrameCell& cell, uint16_t* destination,
                   ptrdiff_t pitch, int32_t shadeBank, int32_t shadowMode, int32_t glowMode,
                   bool is555);

class AnimationManager {
public:
    // Frame pictures and records come from `archives` (the program's when null).
    AnimationManager(int16_t capacity, int32_t budget, ArchiveManager* archives = nullptr);
    ~AnimationManager();
    AnimationManager(const AnimationManager&) = delete;
    AnimationManager& operator=(const AnimationManager&) = delete;

    void SetAnimationCapacity(int16_t capacity);
    void FreeAllAnimations();
    void ReleaseAnimationManager() { FreeAllAnimations(); }
    void ReserveAnimationSlots(int16_t category, int16_t count);
    void LoadAnimation(int16_t category, int16_t index, uint32_t code);
    uint16_t FindAnimation(uint32_t code) const;
    uint32_t GetAnimationCode(uint16_t slot) const;
    uint16_t GetAnimationSlot(int16_t category, int16_t index) const;
    uint16_t SlotToCategoryIndex(uint16_t slot) const;
    struct FrameRect {
        int32_t left = 0;
        int32_t top = 0;
        int32_t right = 0;
        int32_t bottom = 0;
    };
    // Relative to the anchor; zeros when the action is absent. False then.
    bool GetAnimationFrameRect(uint16_t slot, int16_t action, FrameRect& out) const;
    uint8_t GetAnimationFrameCount(uint16_t slot, int16_t action) const;
    int16_t GetAnimationActionParam(uint16_t slot, int16_t action) const;
    void GetAnimationActionPoint(uint16_t slot, int16_t action, uint16_t& x, uint16_t& y) const;
    bool LoadAnimationAction(uint16_t slot, int16_t action);
    // False when the budget would not hold another picture of the size just loaded.
    bool LoadAnimationFrames(uint32_t code, uint16_t actionMask);
    // The ageing pass (at most once per 11 s).
    void PurgeIdleAnimations();
    bool IsAnimationPixelOpaque(uint16_t slot, int16_t action, int32_t row, int32_t column,
                                int32_t x, int32_t y, bool countShadows);
    void SetAnimationScreenMode(uint8_t mode) { screenMode_ = mode; }
    uint8_t ScreenMode() const { return screenMode_; }
    void SetColourCyclePhase(uint16_t phase);
    void ClearColourCyclePhase();
    // The translucency of the following frame draws: level 0 is opaque, 1..14 leave the frame
    // (16 - level)/16 of each pixel over the screen, 15 and more draw nothing.
    void SetAnimationFade(int32_t level) { fadeLevel_ = level < 0 ? 0 : level; }
    void ClearAnimationFade() { fadeLevel_ = 0; }
    int32_t AnimationFade() const { return fadeLevel_; }

    // Draws one frame into the back buffer (graphics/sprite_frame.cpp). team -1: no team
    // colours; clip left < 0: the default clip; modes and shade bank -1: the defaults.
    void DrawAnimationFrame(uint16_t slot, int16_t action, int32_t team, int32_t row,
                            int32_t column, int32_t x, int32_t y, int32_t clipLeft, int32_t clipTop,
                            int32_t clipWidth, int32_t clipHeight, int32_t shadowMode,
                            int32_t glowMode, int32_t shadeBank);

    uint16_t CurrentShadeBank = 0;

    // State for tests and the drawing code.
    int32_t Budget() const { return budget_; }
    int32_t Used() const { return used_; }
    int16_t Capacity() const { return capacity_; }
    int16_t Count() const { return count_; }
    uint16_t CategoryBase(int16_t category) const;
    const AnimationRecord* Record(uint16_t slot) const;
    const ActionRecord* Action(uint16_t slot, int16_t action) const;
    // The loaded frame picture of an action, or null.
    const FramePicture* LoadedPicture(uint16_t slot, int16_t action) const;
    FramePicture* LoadedPicture(uint16_t slot, int16_t action);
    uint32_t ChargedBytes(uint16_t slot, int16_t action) const;
    // Why the last record or frame picture was refused ("" when none was).
    const std::string& LastError() const { return lastError_; }
    // The sheet rectangle of a frame (action 8 columns 1..5: its extra pictures), cut to the
    // sheet; false when nothing of it lies on the sheet.
    bool FrameCellOf(const ActionRecord& action, int16_t actionIndex, const FramePicture& picture,
                     int32_t row, int32_t column, FrameCell& out) const;

private:
    struct FrameState {
        std::array<std::unique_ptr<FramePicture>, AnimationActionCount> pictures;
        std::array<uint8_t, AnimationActionCount> loaded{};
        std::array<uint32_t, AnimationActionCount> charged{};
    };
    bool ValidSlot(uint16_t slot) const {
        return slot < static_cast<uint16_t>(count_) && slot < static_cast<uint16_t>(capacity_);
    }
    // Releases loaded pictures, longest unused first, until `bytes` more fit. False when
    // nothing is left to release.
    bool MakeRoom(uint32_t bytes);
    void ReleaseAction(FrameState& state, int action);
    ArchiveManager* Archives() const;
    bool ReadMember(const char* archive, const std::string& member, std::vector<uint8_t>& out);

    int32_t budget_ = 0;
    int32_t used_ = 0;
    uint32_t nextAgeingTime_ = 0;
    std::array<uint16_t, AnimationCategoryCount> bases_{};
    uint8_t screenMode_ = 0;
    int32_t fadeLevel_ = 0;
    int16_t capacity_ = 0;
    int16_t count_ = 0;
    std::vector<AnimationRecord> records_;
    std::vector<uint32_t> codes_;
    std::vector<FrameState> frames_;
    ArchiveManager* archives_ = nullptr;
    std::string lastError_;
};

// The battle world's manager (null while there is none), its creation (any earlier one is
// deleted) and deletion.
AnimationManager* GetAnimationManager();
AnimationManager* CreateAnimationManager(int16_t capacity, int32_t budget);
void DeleteAnimationManager();

// Team colours: 8 teams x 15 display colours, filled by the map view before sprites are drawn
// with a team; a draw with a team copies them into palette entries 224..238.
inline constexpr int TeamCount = 8;
inline constexpr int TeamColourCount = 15;
inline constexpr int TeamColourFirstIndex = 224;
using TeamColourTable = std::array<std::array<uint16_t, TeamColourCount>, TeamCount>;
TeamColourTable& GetTeamColourTable();

// The manager's operations as the rest of the game calls them: through a manager pointer (null
// does nothing) or on the battle world's manager.
void ReleaseAnimationManager(AnimationManager* manager);
// Releases and deletes the battle world's manager when there is one.
void DiscardAnimationManager();
void ReserveAnimationSlots(AnimationManager* manager, int16_t category, int16_t count);
void LoadAnimation(AnimationManager* manager, int16_t category, int16_t index, uint32_t code);
uint16_t FindAnimation(uint32_t code);
// The frame rectangle of an action relative to the anchor point (false and zeros when unknown).
bool GetAnimationFrameRect(uint16_t slot, int sequence, int& left, int& top, int& right,
                           int& bottom);
// The sprite's animation metrics from action 0: the signed 16-bit values at bytes 12 and 14 and
// the 32-bit value at byte 22.
void GetAnimationMetrics(uint16_t slot, int16_t& a, int16_t& b, int32_t& c);
// Whether a point of the frame (from its top-left corner) lies on a drawn pixel, shadows not
// counted.
bool IsAnimationPixelOpaque(uint16_t slot, int sequence, int row, int frame, int x, int y);
// Draws a frame with its defaults and no team at a point of the battle view.
void DrawAnimationFrame(uint16_t slot, int sequence, int row, int frame, int viewX, int viewY);
// The same, clipped to a rectangle of the view.
void DrawAnimationFrameClipped(uint16_t slot, int sequence, int row, int frame, int viewX,
                               int viewY, int clipLeft, int clipTop, int clipWidth, int clipHeight);
// Draws a frame at a point of the battle view with a team colour (-1 none), a drawing mode and a
// colour variant (the shadow-class and glow-class effect modes) and a shade bank, each -1 for
// the default.
void DrawAnimationFrameWith(uint16_t slot, int sequence, int team, int row, int frame, int viewX,
                            int viewY, int drawingMode, int colourVariant, int shadeBank);
// A sequence's ring size class (its action parameter; 0 when unknown) and anchor point (false
// and zeros when the slot or sequence is unknown).
int GetAnimationDirParam(uint16_t slot, int sequence);
bool GetAnimationDirPoint(uint16_t slot, int sequence, int& x, int& y);
// The translucency of the battle world's following frame draws
// (AnimationManager::SetAnimationFade).
void SetAnimationFade(int level);
void ClearAnimationFade();
