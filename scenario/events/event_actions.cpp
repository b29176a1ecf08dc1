/*
 * Carries out the actions of scenario events. RunActionSlot wraps player, event and slot in a
 * Slot, which decodes the event's bytes on demand, and picks the handler by the slot's kind.
 * Handlers either call EventWorld directly or pack a small fixed-layout message and post it under
 * a numeric code, so offsets and sizes here must agree with whoever reads that code. The same
 * field means different things to different kinds: paramA is a damage value in one and a unit
 * count in another. Nothing is remembered here between calls; flags and events live in the event
 * state.
 */
#include "scenario/events/event_actions.h"

#include <algorithm>
#include <array>
#include <string>

#include "frame/settings/command_line.h"
#include "platform/bytes/bytes.h"
#include "scenario/events/event_state.h"
#include "scenario/events/event_world.h"

using tess::bytes::FourCC;
using tess::bytes::StoreU16;
using tess::bytes::StoreU32;

namespace {

constexpr int PlayingSides = 6;
// The last field starts at 317 and takes four bytes, which gives 321.
constexpr size_t EffectRecordSize = 321;
// Counts the terminating zero, so 29 characters of text remain.
constexpr size_t ActionMessageTextSize = 30;
constexpr int HintFileLimit = 255;
constexpr int HintTextLimit = 399;
constexpr size_t UnitNameLimit = 22;

// A view of one action slot. It keeps a reference, so the event must outlive it, and it checks
// nothing: the indexes have to be valid beforehand, and each handler limits the values it uses.
struct Slot {
    int player;
    int event;
    int slot;
    const ScenarioEvent& e;

    int16_t I16(size_t field) const { return e.I16(ScenarioEvent::Slot(slot, field)); }
    int32_t I32(size_t field) const { return e.I32(ScenarioEvent::Slot(slot, field)); }
    int kind() const { return e.U16(ScenarioEvent::Slot(slot, action_field::Kind)); }
    int mode() const { return I16(action_field::Mode); }
    int side() const { return I16(action_field::Side); }
    int paramA() const { return I16(action_field::ParamA); }
    int paramB() const { return I16(action_field::ParamB); }
    int32_t paramC() const { return I32(action_field::ParamC); }
    int32_t x() const { return I32(action_field::CellX); }
    int32_t y() const { return I32(action_field::CellY); }
    std::string text() const { return e.ActionText(slot); }
};

void Post(int16_t code, const uint8_t* p, size_t n) {
    GetEventWorld().Post(code, p, n);
}

// The target sides of actions 0, 1, 5 and 14 from mode and side; `admit` adds the action's own
// test of a side.
template <typename Admit>
std::array<bool, PlayingSides> TargetSides(int mode, int side, Admit admit) {
    // Mode 0 takes all six sides, 1 and 3 the named side, 2 and 4 all but that one; another mode
    // takes none. Mode 2 with side 3 yields 0, 1, 2, 4 and 5. The admit test is asked only about
    // chosen sides.
    std::array<bool, PlayingSides> t{};
    for (int s = 0; s < PlayingSides; ++s) {
        bool chosen = false;
        if (mode == 0) chosen = true;
        if (mode == 1 || mode == 3) chosen = s == side;
        if (mode == 2 || mode == 4) chosen = s != side;
        t[static_cast<size_t>(s)] = chosen && admit(s);
    }
    return t;
}

bool AnySide(int) {
    return true;
}

void DamageSquare(const Slot& a) {
    EventWorld& w = GetEventWorld();
    // The cap bounds the area searched, however large the scenario's value is; zero or less does
    // no damage.
    const int r = std::min(a.paramB(), 256);
    if (r <= 0) return;
    // The cell is a full 32-bit value from the event, so the subtraction is done in 64 bits, where
    // it cannot overflow before the clamp.
    const int x0 = static_cast<int>(std::clamp<int64_t>(int64_t{a.x()} - r, 0, 1 << 16));
    const int y0 = static_cast<int>(std::clamp<int64_t>(int64_t{a.y()} - r, 0, 1 << 16));
    const auto targets = TargetSides(a.mode(), a.side(), AnySide);
    for (const EventObjectRef& o : w.ObjectsInCells(x0, y0, x0 + 2 * r, y0 + 2 * r - 1)) {
        // The owner is checked before it indexes the six-entry array; objects with an owner
        // outside 0 to 5 are left unharmed.
        if (o.owner >= 0 && o.owner < PlayingSides && targets[static_cast<size_t>(o.owner)]) {
            w.DamageObject(o, a.paramA(), a.paramC());
        }
    }
}

void GiveResources(const Slot& a) {
    int16_t amounts[4] = {};
    // One of the four amounts is filled and the others stay 0: paramC 2 with paramA 500 gives 0,
    // 0, 500, 0. An index outside 0 to 3 leaves all four at 0.
    if (a.paramC() >= 0 && a.paramC() <= 3) amounts[a.paramC()] = static_cast<int16_t>(a.paramA());
    const auto targets = TargetSides(a.mode(), a.side(), AnySide);
    for (int s = 0; s < PlayingSides; ++s) {
        if (!targets[static_cast<size_t>(s)]) continue;
        uint8_t p[10];
        StoreU16(p, static_cast<uint16_t>(s));
        // Two bytes of side come first, so amount k sits at 2 + 2k and the last one ends at byte
        // 10.
        for (int k = 0; k < 4; ++k) StoreU16(p + 2 + 2 * k, static_cast<uint16_t>(amounts[k]));
        Post(451, p, sizeof p);
    }
}

void CreateUnits(const Slot& a) {
    EventWorld& w = GetEventWorld();
    const int side = a.side();
    // One side named by the slot creates nothing while it is absent or out, whatever the others.
    const auto targets =
        TargetSides(a.mode(), side, [&w](int s) { return w.IsPresent(s) && !w.IsEliminated(s); });
    // A negative count becomes 0, and the cap keeps a bad value from running the loop for too
    // long.
    const int count = std::clamp(a.paramA(), 0, 1000);
    for (int s = 0; s < PlayingSides; ++s) {
        if (!targets[static_cast<size_t>(s)]) continue;
        for (int i = 0; i < count; ++i) {
            // The first unit that cannot be created ends the attempts for this side; the next side
            // still gets its turn.
            if (!w.CreateUnit(s, static_cast<uint32_t>(a.paramC()), a.x(), a.y(), {})) break;
        }
    }
    // Requested once after all sides rather than for each unit.
    w.InvalidateMapView();
}

void SpawnEffect(const Slot& a) {
    struct Effect {
        const char* code;
        // The number in each name is the byte of the record that the value goes to.
        uint8_t b5, b6, b7, b9, b12;
    };
    static const Effect Effects[] = {
        {"EZ06", 0, 27, 47, 2, 4}, {"EZ07", 0, 21, 23, 2, 4}, {"EZ09", 0, 39, 9, 2, 4},
        {"EZ00", 1, 63, 2, 0, 0},  {"EZ11", 1, 63, 9, 0, 0},  {"EZ02", 1, 63, 2, 0, 0},
    };
    // paramC is an index into the six rows above, so it must be checked before use.
    if (a.paramC() < 0 || a.paramC() > 5) return;
    const Effect& f = Effects[a.paramC()];
    // Starts zeroed, so the many bytes not set below go out as 0.
    std::array<uint8_t, EffectRecordSize> p{};
    StoreU16(p.data(), 0xFFFF);
    p[2] = static_cast<uint8_t>(a.player);
    p[3] = 1;
    p[5] = f.b5;
    p[6] = f.b6;
    p[7] = f.b7;
    p[9] = f.b9;
    p[12] = f.b12;
    StoreU32(p.data() + 141, FourCC(f.code));
    StoreU16(p.data() + 151, 0xFFFF);
    StoreU32(p.data() + 313, static_cast<uint32_t>(a.x()));
    StoreU32(p.data() + 317, static_cast<uint32_t>(a.y()));
    // Goes to the host alone, where the other messages here use Post.
    GetEventWorld().PostToHost(503, p.data(), p.size());
}

void PlaceFeature(const Slot& a) {
    // The event holds a type code, but the message carries the index found for it. An unknown code
    // gives a negative index and nothing is posted.
    const int index = GetEventWorld().FeatureTypeIndex(static_cast<uint32_t>(a.paramC()));
    if (index < 0) return;
    uint8_t p[10];
    StoreU16(p, static_cast<uint16_t>(index));
    StoreU32(p + 2, static_cast<uint32_t>(a.x()));
    StoreU32(p + 6, static_cast<uint32_t>(a.y()));
    Post(454, p, sizeof p);
}

void GiveExperience(const Slot& a) {
    EventWorld& w = GetEventWorld();
    // A side whose hero hit points read as negative is passed over; a value of 0 still qualifies.
    const auto targets =
        TargetSides(a.mode(), a.side(), [&w](int s) { return w.HeroHitPoints(s) >= 0; });
    for (int s = 0; s < PlayingSides; ++s) {
        if (!targets[static_cast<size_t>(s)]) continue;
        uint8_t p[7];
        StoreU16(p, static_cast<uint16_t>(s));
        StoreU16(p + 2, static_cast<uint16_t>(a.paramA()));
        p[4] = 1;
        StoreU16(p + 5, 0);
        Post(455, p, sizeof p);
    }
}

void Weather(const Slot& a) {
    // Without map effects no weather message is sent, whatever the kind.
    if (!GetEventWorld().MapEffectsExist()) return;
    uint8_t p[3];
    switch (a.kind()) {
        case 15:
            // Kind 15 sends 1 when paramC is 1, while kind 17 below sends 1 when paramC is 0. The
            // two tests are not interchangeable.
            p[0] = a.paramC() == 1 ? 1 : 0;
            StoreU16(p + 1, static_cast<uint16_t>(a.paramA()));
            Post(456, p, 3);
            break;
        case 16:
            p[0] = 1;
            Post(457, p, 1);
            break;
        // RunActionSlot sends only kinds 15 to 17 here, so this branch is kind 17.
        default:
            p[0] = a.paramC() == 0 ? 1 : 0;
            StoreU16(p + 1, static_cast<uint16_t>(a.paramA()));
            Post(458, p, 3);
            break;
    }
}

void MessageToPlayer(const Slot& a, bool reply) {
    // Zero filling ends the text: it starts at 13 and is cut to 29 characters, so byte 42 at least
    // stays 0 before the player at 43.
    uint8_t p[45] = {};
    p[0] = reply ? 1 : 0;
    // Without a reply both slot and event are sent as -1, so a reader can tell that neither
    // applies.
    StoreU32(p + 1, static_cast<uint32_t>(reply ? a.slot : -1));
    StoreU32(p + 5, static_cast<uint32_t>(reply ? a.event : -1));
    StoreU16(p + 9, static_cast<uint16_t>(a.paramC()));
    StoreU16(p + 11, static_cast<uint16_t>(a.kind()));
    const std::string text = a.text().substr(0, ActionMessageTextSize - 1);
    std::copy(text.begin(), text.end(), p + 13);
    StoreU16(p + 43, static_cast<uint16_t>(a.player));
    Post(459, p, sizeof p);
}

void MoveView(const Slot& a) {
    uint8_t p[11];
    StoreU32(p, static_cast<uint32_t>(a.x()));
    StoreU32(p + 4, static_cast<uint32_t>(a.y()));
    // This flag is a single byte, which puts the player at the odd offset 9; the store helpers
    // write it there without a struct's padding.
    p[8] = a.paramC() != 0 ? 1 : 0;
    StoreU16(p + 9, static_cast<uint16_t>(a.player));
    Post(461, p, sizeof p);
}

void HighlightNamed(const Slot& a) {
    const std::string name = a.text();
    // The text "Null" counts as no name, just like an empty one.
    if (name == "Null" || name.empty()) return;
    EventWorld& w = GetEventWorld();
    bool any = false;
    for (const EventObjectRef& o : w.NamedObjects(name)) {
        // Objects owned by the side in paramA are left out.
        if (o.owner == a.paramA()) continue;
        w.HighlightObject(o);
        any = true;
    }
    // The sound plays once however many objects were highlighted, and not at all when there were
    // none.
    if (any) w.PlayEffectSound("goodselect.wav");
}

void RevealMap(const Slot& a) {
    // A negative side lets the action through for whichever player it runs for; otherwise only the
    // named side's own run posts anything.
    if (a.side() >= 0 && a.side() != a.player) return;
    uint8_t p[14];
    StoreU32(p, static_cast<uint32_t>(a.x()));
    StoreU32(p + 4, static_cast<uint32_t>(a.y()));
    // Peers accept radii of 6 to 30 cells only.
    StoreU32(p + 8, static_cast<uint32_t>(std::clamp(a.paramA(), 6, 30)));
    StoreU16(p + 12, static_cast<uint16_t>(a.player));
    Post(462, p, sizeof p);
}

void RemoveNamedUnit(const Slot& a) {
    const std::string name = a.text();
    if (name.empty()) return;
    EventWorld& w = GetEventWorld();
    for (const EventObjectRef& o : w.NamedObjects(name)) {
        // Buildings, heroes and units without hit points are skipped, even when they bear the
        // name.
        if (!o.unit || o.hero || o.hitPoints < 1) continue;
        w.TakeOffMap(o);
        // Only the first unit that qualifies goes, so others with the same name stay. Leaving now
        // also means the list is not used after the removal.
        return;
    }
}

void TutorialHint(const Slot& a) {
    EventWorld& w = GetEventWorld();
    const std::string key = a.text();
    std::string bare;
    // The key becomes part of a file path, so nothing is read unless it is a bare name.
    if (!BareScenarioName(key, bare)) return;
    std::string hint;
    if (!w.ReadTextFile("Data\\" + bare + ".txt", HintFileLimit, hint)) {
        // The fallback when the text file cannot be read. The section uses the key as written:
        // "Move" looks for [Move_TEXT].
        w.KeyedText(GetLanguageFolder() + "Tutorial.cfg", "[" + key + "_TEXT]", hint);
        if (hint.size() > HintTextLimit) hint.resize(HintTextLimit);
    }
    // Also keeps the sound below from playing when no hint is shown.
    if (!w.HintPanelInstalled() || hint.empty()) return;
    w.ShowHint(hint);
    if (a.paramC() == 1) w.PlayEffectSound("Bing.wav");
}

// The message holds paramB, then the operation, then paramA, two bytes each; that is not the order
// of the fields in the slot.
void SideCounter(const Slot& a, int operation) {
    uint8_t p[6];
    StoreU16(p, static_cast<uint16_t>(a.paramB()));
    StoreU16(p + 2, static_cast<uint16_t>(operation));
    StoreU16(p + 4, static_cast<uint16_t>(a.paramA()));
    Post(602, p, sizeof p);
}

// Has to pass before the event table is indexed. Each public function asks for itself, as each
// takes raw indexes.
bool ValidSlot(int eventIndex, int slot) {
    return eventIndex >= 0 && eventIndex < EventCapacity && slot >= 0 && slot < EventActionSlots;
}

}  // namespace

void RunActionSetFlag(int eventIndex, int slot) {
    if (!ValidSlot(eventIndex, slot)) return;
    const ScenarioEvent& e = GetEventTable().events[static_cast<size_t>(eventIndex)];
    const int16_t flag = e.I16(ScenarioEvent::Slot(slot, action_field::ParamA));
    // Only a paramC of exactly 1 clears the flag; other values set it.
    const bool clear = e.I32(ScenarioEvent::Slot(slot, action_field::ParamC)) == 1;
    SetEventFlag(flag, clear ? 0 : 1);
}

void RunActionPlaySpeech(int player, int eventIndex, int slot) {
    if (!ValidSlot(eventIndex, slot)) return;
    const ScenarioEvent& e = GetEventTable().events[static_cast<size_t>(eventIndex)];
    const Slot a{player, eventIndex, slot, e};
    EventWorld& w = GetEventWorld();
    // Confirms that the slot is in use and really holds a speech, because callers can come here
    // without passing through RunActionSlot's switch.
    if (!e.SlotUsed(slot) || a.kind() != 7) return;
    // The line is heard only where the addressed player is the local one.
    if (w.LocalPlayer() == player) {
        std::string name = a.text();
        const int source = a.paramB();
        if (source < 0 || source > 3) return;
        if (source == 3) {
            std::string bare;
            // A loose file's name goes into a path and must be bare: "intro" becomes
            // Data\intro.wav. Other sources keep the name as it stands.
            if (!BareScenarioName(name, bare)) return;
            name = "Data\\" + bare;
        }
        w.PlaySpeech(name + ".wav", source, a.paramC() == 1, a.x(), a.y(), a.paramA() == 1);
    }
    // Separate from playing: the host posts this even when the player is someone else. It carries
    // indexes instead of the name, so a reader needs the same event table.
    if (w.IsHost()) {
        uint8_t p[6];
        StoreU16(p, static_cast<uint16_t>(slot));
        StoreU16(p + 2, static_cast<uint16_t>(player));
        StoreU16(p + 4, static_cast<uint16_t>(eventIndex));
        Post(453, p, sizeof p);
    }
}

// Checks the indexes but not whether the slot is in use, so the caller has to pass one that is.
void RunActionSlot(int player, int eventIndex, int slot) {
    if (!ValidSlot(eventIndex, slot)) return;
    const ScenarioEvent& e = GetEventTable().events[static_cast<size_t>(eventIndex)];
    const Slot a{player, eventIndex, slot, e};
    EventWorld& w = GetEventWorld();
    switch (a.kind()) {
        case 0:
            DamageSquare(a);
            break;
        case 1:
            GiveResources(a);
            break;
        case 2:
            RunActionSetFlag(eventIndex, slot);
            break;
        case 3:
        case 4:
            // Kind 3 passes true and kind 4 false; an eliminated side gets no outcome.
            if (!w.IsEliminated(a.side())) w.PlayLocalOutcome(a.kind() == 3);
            break;
        case 5:
            CreateUnits(a);
            break;
        case 6:
            SpawnEffect(a);
            break;
        case 7:
            RunActionPlaySpeech(player, eventIndex, slot);
            break;
        case 12:
            PlaceFeature(a);
            break;
        case 13:
            if (w.GameMode() != 1) w.RemoveNearestFeature(a.paramC(), a.x(), a.y());
            break;
        case 14:
            GiveExperience(a);
            break;
        case 15:
        case 16:
        case 17:
            Weather(a);
            break;
        case 18:
            w.EndScenario();
            break;
        case 19: {
            std::string bare;
            if (BareScenarioName(a.text(), bare)) w.PlaceItem(bare, a.x(), a.y());
            break;
        }
        case 20:
            // The upper bound is EventAnySide, not the last playing side, and unlike kind 5 there
            // is no test that the side is present.
            if (a.side() >= 0 && a.side() <= EventAnySide) {
                w.CreateUnit(a.side(), static_cast<uint32_t>(a.paramC()), a.x(), a.y(),
                             a.text().substr(0, UnitNameLimit));
                w.InvalidateMapView();
            }
            break;
        case 21:
        case 22:
            MessageToPlayer(a, a.kind() == 22);
            break;
        case 23:
            MoveView(a);
            break;
        case 24:
            HighlightNamed(a);
            break;
        case 25:
            RevealMap(a);
            break;
        case 26:
            if (!a.text().empty()) w.StartCutScene(a.text());
            break;
        case 27:
            if (w.MapViewExists()) {
                // A negative paramB counts as 0, since the unsigned cast would make it huge. A
                // value of 5 starts the timer with 300.
                w.StartMapTimer(static_cast<uint32_t>(std::max(a.paramB(), 0)) * 60,
                                static_cast<int16_t>(a.paramA()));
            }
            break;
        case 28:
            RemoveNamedUnit(a);
            break;
        case 29:
            TutorialHint(a);
            break;
        case 30: {
            uint8_t p[4];
            StoreU16(p, static_cast<uint16_t>(a.paramB()));
            StoreU16(p + 2, static_cast<uint16_t>(a.paramA()));
            Post(601, p, sizeof p);
            break;
        }
        case 31:
            // Kinds 31 to 34 send operations 1, 0, 3 and 2, so the operation cannot be worked out
            // by subtracting from the kind.
            SideCounter(a, 1);
            break;
        case 32:
            SideCounter(a, 0);
            break;
        case 33:
            SideCounter(a, 3);
            break;
        case 34:
            SideCounter(a, 2);
            break;
        default:  // 8-11 do nothing; kinds beyond 34 are not actions
            break;
    }
}
