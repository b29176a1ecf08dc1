/*
 * Steps once through the plain content of a saved game, front to back, and stops at the first
 * chunk that is out of place or cut short. A Walker keeps the position, the current tag and the
 * last body taken, and writes the error text. The group functions start with their first tag
 * current and, on success, leave the tag behind their last chunk current, so they can be chained
 * without looking back. WalkSavedGame strings them together in the order that
 * BuildSavedGameContent writes, and fills in the counts and flags as it goes.
 */
#include "scenario/saved_games/saved_game_walk.h"

#include "platform/bytes/bytes.h"
#include "scenario/saved_games/computer_player_sizes.h"

namespace {

using tess::bytes::FourCCText;
using tess::bytes::LoadU32;

// A cursor over the content. The position must never pass the size, since the unsigned `size_ -
// at_` would wrap to a huge number: WalkSavedGame reads the header before it makes a Walker, and
// Next and Body compare before they advance.
class Walker {
public:
    Walker(const uint8_t* data, size_t size, const std::string& file, std::string& error)
        : data_(data), size_(size), file_(file), error_(error) {}

    // Reads the next chunk header; false (and an error) when none is whole.
    bool Next(const char* after) {
        // Set before the length check, so that an error gives the offset where the missing header
        // should start.
        tagOffset_ = at_;
        if (size_ - at_ < SaveChunkHeaderSize) {
            return Fail(std::string("a chunk header must follow ") + after +
                        (at_ == size_ ? ", but the content ends" : ", but it is cut short"));
        }
        tag_ = LoadU32(data_ + at_);
        // Steps over the size field too: the callers give the body lengths, and only the keyboard
        // block's field is looked at later.
        at_ += SaveChunkHeaderSize;
        return true;
    }
    bool Is(const char (&t)[5]) const { return tag_ == SaveTag(t); }
    // Requires the current tag.
    bool Expect(const char (&t)[5]) {
        if (Is(t)) return true;
        return Fail(std::string("expected \"") + t + "\"");
    }
    // Takes the body of the current chunk; false when it is cut short.
    bool Body(size_t n) {
        // Compares with what is left instead of adding `n` to the position, so a very large `n`
        // cannot wrap round and pass. With 40 bytes left, 41 fails and 40 leaves the position at
        // the end.
        if (size_ - at_ < n) {
            return Fail("body of " + std::to_string(n) + " bytes cut short (" +
                        std::to_string(size_ - at_) + " left)");
        }
        body_ = data_ + at_;
        at_ += n;
        return true;
    }
    bool Fail(const std::string& what) {
        // Replaces any earlier text, so a caller may fail again with a clearer reason. It returns
        // false to let callers write `return w.Fail(...)`.
        error_ = file_ + ": chunk \"" + Printable(tag_) + "\" at offset " +
                 std::to_string(tagOffset_) + ": " + what;
        return false;
    }
    const uint8_t* body() const { return body_; }
    size_t at() const { return at_; }
    size_t tagOffset() const { return tagOffset_; }
    size_t Remaining() const { return size_ - at_; }
    void SetTagForError(uint32_t tag, size_t offset) {
        tag_ = tag;
        tagOffset_ = offset;
    }

private:
    static std::string Printable(uint32_t tag) {
        std::string s = FourCCText(tag);
        for (char& c : s) {
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) {
                c = '?';
            }
        }
        return s;
    }

    const uint8_t* data_;
    size_t size_;
    size_t at_ = SavedGameHeaderSize;
    // Both are references: the caller's strings must outlive the walker.
    const std::string& file_;
    std::string& error_;
    uint32_t tag_ = 0;
    size_t tagOffset_ = SavedGameHeaderSize;
    // Points into the caller's content and moves with each Body call, so a field must be read
    // before the next body is taken.
    const uint8_t* body_ = nullptr;
};

// "SDIE" (and an "SEMC" after it) children until another tag.
bool Children(Walker& w) {
    // No child at all is fine. Each "SDIE" takes at most one "SEMC"; a second one ends the loop
    // and is refused by the caller, which expects another tag there.
    while (w.Is("SDIE")) {
        if (!w.Body(save_body::ChildEffect) || !w.Next("\"SDIE\"")) return false;
        if (w.Is("SEMC")) {
            if (!w.Body(save_body::Emitter) || !w.Next("\"SEMC\"")) return false;
        }
    }
    return true;
}

// "SDOQ", "SDOO"..., "SDOE"; the current tag is "SDOQ". Leaves the tag after "SDOE" current.
bool Orders(Walker& w) {
    // "SDOQ" and "SDOE" have no body, so the next header follows at once; a queue without orders
    // is just these two.
    if (!w.Expect("SDOQ") || !w.Next("\"SDOQ\"")) return false;
    while (w.Is("SDOO")) {
        if (!w.Body(save_body::Order) || !w.Next("\"SDOO\"")) return false;
    }
    if (!w.Expect("SDOE")) return false;
    return w.Next("\"SDOE\"");
}

bool UnitGroup(Walker& w, SavedGameWalk& out) {
    if (!w.Body(save_body::UnitFigure)) return false;
    // Read now, while body() is still the figure: the "SDAA" body below replaces it.
    const bool dying = static_cast<int32_t>(LoadU32(w.body() + save_body::UnitFigureAction)) ==
                       save_body::ActionDying;
    if (!w.Next("\"SDSA\"") || !Children(w)) return false;
    if (!w.Is("SDAA")) return w.Fail("a unit's group needs \"SDAA\" here");
    if (!w.Body(save_body::Unit) || !w.Next("\"SDAA\"")) return false;
    while (w.Is("SSPC")) {
        if (!w.Body(save_body::SpellEffect) || !w.Next("\"SSPC\"")) return false;
    }
    if (!Orders(w)) return false;
    // Counted only once the whole group has passed.
    ++(dying ? out.dyingUnits : out.units);
    return true;
}

bool BuildingGroup(Walker& w, SavedGameWalk& out) {
    if (!w.Body(save_body::BuildingFigure) || !w.Next("\"SDSB\"")) return false;
    // Child effects and "SBFR" chunks may come in any order and number; only "SDAB" ends the loop
    // without an error.
    for (;;) {
        if (w.Is("SDIE")) {
            if (!Children(w)) return false;
        } else if (w.Is("SBFR")) {
            if (!w.Body(save_body::BuildingEffect) || !w.Next("\"SBFR\"")) return false;
        } else if (w.Is("SDAB")) {
            break;
        } else {
            return w.Fail("a building's group needs \"SDAB\" here");
        }
    }
    if (!w.Body(save_body::Building)) return false;
    // The quest block has no header of its own, so only this flag tells that it is there. The flag
    // is tested before Body moves body() to the quest block.
    if (w.body()[save_body::BuildingQuestFlag] != 0 && !w.Body(save_body::QuestBlock)) {
        return w.Fail("the quest block after \"SDAB\" is cut short");
    }
    if (!w.Next("\"SDAB\"")) return false;
    if (!Orders(w)) return false;
    ++out.buildings;
    return true;
}

// A computer player's group: its slot and fixed records, its own-object and task nodes, each list
// closed by its end tag, then its personality path.
bool ComputerPlayer(Walker& w) {
    // The leading 2 bytes are the slot; the rest is one run of fixed-size records, taken as a
    // single body.
    constexpr size_t Fixed = 2 + AIResourcePictureSize + AIUnitKindCount * AIUnitKindRecordSize +
                             AIBuildingKindCount * AIBuildingKindRecordSize +
                             AIResearchCount * AIResearchRecordSize;
    if (!w.Body(Fixed) || !w.Next("\"SAIH\"")) return false;
    while (w.Is("SAUH")) {
        if (!w.Body(AIOwnNodeSize) || !w.Next("\"SAUH\"")) return false;
    }
    if (!w.Expect("SAUE") || !w.Next("\"SAUE\"")) return false;
    while (w.Is("SAMH")) {
        if (!w.Body(AIUnitTaskSize) || !w.Next("\"SAMH\"")) return false;
    }
    // "SAUE" only closes its list, but "SAME" has a body, the personality path.
    return w.Expect("SAME") && w.Body(AIPersonalityPathSize) && w.Next("\"SAME\"");
}

}  // namespace

bool WalkSavedGame(const uint8_t* data, size_t size, const std::string& fileName,
                   SavedGameWalk& out, std::string& error) {
    // Clears what an earlier walk left, as the counts below only add up. After a failure `out` may
    // be partly filled.
    out = SavedGameWalk{};
    tess::bytes::ByteReader headerReader(data, size, fileName);
    if (!out.header.Read(headerReader)) {
        error = fileName + ": the header of " + std::to_string(SavedGameHeaderSize) +
                " bytes is cut short (" + std::to_string(size) + " bytes)";
        return false;
    }
    Walker w(data, size, fileName, error);
    if (!w.Next("the header")) return false;
    if (w.Is("SGCC")) {
        out.hasCampaign = true;
        if (!w.Body(save_body::Campaign) || !w.Next("\"SGCC\"")) return false;
    }
    if (w.Is("SSHC")) {
        out.hasMapSettings = true;
        if (!w.Body(save_body::MapSettings) || !w.Next("\"SSHC\"")) return false;
    }
    if (!w.Expect("SGDC") || !w.Body(save_body::GameState)) return false;
    {
        // The state is read here, ahead of the map, because its map width and height give the
        // length of the "MAPH" body.
        tess::bytes::ByteReader r(w.body(), save_body::GameState, "SGDC");
        if (!out.state.Read(r)) return w.Fail(r.Error());
    }
    if (!w.Next("\"SGDC\"") || !w.Expect("SDIG")) return false;
    // The keyboard block is the one chunk here whose size field is checked: a block of another
    // size is not this game's.
    constexpr size_t KeyboardBlockSize = SaveChunkHeaderSize + save_body::ControlGroups;
    // Next has already passed the header, so the field is fetched from the chunk's start, behind
    // the 4 bytes of the tag. The expected value includes the chunk header, as the other size
    // fields written by the save do.
    if (const uint32_t n = LoadU32(data + w.tagOffset() + 4); n != KeyboardBlockSize) {
        return w.Fail("size field " + std::to_string(n) + ", expected " +
                      std::to_string(KeyboardBlockSize));
    }
    if (!w.Body(save_body::ControlGroups)) return false;
    if (!w.Next("\"SDIG\"")) return false;
    while (w.Is("SAIH")) {
        if (!ComputerPlayer(w)) return false;
    }
    if (!w.Expect("SAIE") || !w.Next("\"SAIE\"")) return false;
    if (!w.Expect("MAPH") || !w.Body(MapChunkBodySize(out.state.mapWidth, out.state.mapHeight)) ||
        !w.Next("\"MAPH\"")) {
        return false;
    }
    if (!w.Expect("SDIS") || !w.Body(save_body::Registry) || !w.Next("\"SDIS\"")) return false;
    // Next has just read the header behind the registry, so this is where the objects start; with
    // no objects it is the offset of "SEVC".
    out.objectsOffset = w.tagOffset();
    for (;;) {
        if (w.Is("SDSA")) {
            if (!UnitGroup(w, out)) return false;
        } else if (w.Is("SDSB")) {
            if (!BuildingGroup(w, out)) return false;
        } else if (w.Is("SDSF") || w.Is("SDSI")) {
            // Kept in a variable because Next replaces the current tag, while the count below
            // still needs to know the kind.
            const bool feature = w.Is("SDSF");
            if (!w.Body(feature ? save_body::Feature : save_body::GroundItem)) return false;
            if (!w.Next(feature ? "\"SDSF\"" : "\"SDSI\"") || !Children(w)) return false;
            ++(feature ? out.features : out.items);
        } else {
            // Any other tag ends the objects; if it is not "SEVC", the Expect below refuses it.
            break;
        }
    }
    if (!w.Expect("SEVC") || !w.Body(save_body::Events) || !w.Next("\"SEVC\"")) return false;
    if (!w.Expect("SREC") || !w.Body(save_body::Retinue) || !w.Next("\"SREC\"")) return false;
    if (!w.Expect("SOLC") || !w.Body(save_body::Weather) || !w.Next("\"SOLC\"")) return false;
    if (!w.Expect("SFWC") || !w.Body(save_body::Fog) || !w.Next("\"SFWC\"")) return false;
    // Both chunks from here on are optional, but the Next after the fog still demands a whole
    // chunk header.
    if (w.Is("SGCL")) {
        out.hasGroupEffects = true;
        if (!w.Body(save_body::GroupEffects) || !w.Next("\"SGCL\"")) return false;
    }
    if (w.Is("SGPS")) {
        out.hasSpecialities = true;
        // This body may be short, so its length is recorded instead of demanded: if 100 bytes were
        // due and 30 are left, 30 is stored and the walk succeeds.
        out.specialityBytes = std::min(w.Remaining(), save_body::Specialities);
    }
    return true;
}
