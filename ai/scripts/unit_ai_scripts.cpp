// The unit AI script library: the ".uai" reader and writer, the built-in scripts, attaching a
// script to a unit, and the cached list that the menus read.

#include "ai/scripts/unit_ai_scripts.h"

#include <algorithm>
#include <initializer_list>
#include <memory>

#include "ai/ai_state.h"
#include "ai/world_reads/ai_world.h"
#include "frame/system/user_folders.h"
#include "frame/texts/string_table.h"
#include "interface/campaign_map_links.h"
#include "platform/bytes/bytes.h"
#include "platform/files/files.h"
#include "scenario/list/scenario_list.h"
#include "world/orders/order_execution.h"
#include "world/sprites/map_sprite.h"
#include "world/types/display_names.h"
#include "world/units/unit.h"

namespace {

using tess::bytes::ByteReader;
using tess::bytes::ByteWriter;

// The texts are ended inside their fields: a field without a terminator keeps one byte less.
std::string ReadFieldText(ByteReader& r, size_t field, const char* name) {
    std::string text = r.Text(field, name);
    // A field of 10 bytes holding 10 characters gives 9, so the text leaves room for a terminator
    // when written back.
    if (text.size() >= field) text.resize(field - 1);
    return text;
}

// Reads 16 bytes in file order. The fields carry no tags, so the skips are needed to keep what
// follows in place.
void ReadCondition(ByteReader& r, UnitAICondition& c) {
    c.kind = r.I16("condition kind");
    c.subject = r.I16("condition subject");
    c.guardArea = r.U8("guard-area flag");
    r.Skip(1, "reserved");
    c.value = r.I16("condition value");
    r.Skip(4, "reserved");
    c.used = r.U8("condition used");
    r.Skip(1, "reserved");
    c.sense = r.U8("condition sense");
    r.Skip(1, "reserved");
}

// Takes 14 bytes, for a rule's action and for the script's default action alike.
void ReadAction(ByteReader& r, UnitAIAction& a) {
    a.present = r.U8("action present");
    r.Skip(1, "reserved");
    a.kind = r.I16("action kind");
    a.parameter = r.U8("action parameter");
    r.Skip(1, "reserved");
    a.subject = r.I16("action subject");
    r.Skip(6, "reserved");
}

// Mirrors ReadCondition byte for byte. Reserved bytes are written as zeros, whatever the file read
// before held there.
void WriteCondition(ByteWriter& w, const UnitAICondition& c) {
    w.I16(c.kind);
    w.I16(c.subject);
    w.U8(c.guardArea);
    w.Zeros(1);
    w.I16(c.value);
    w.Zeros(4);
    w.U8(c.used);
    w.Zeros(1);
    w.U8(c.sense);
    w.Zeros(1);
}

// Must stay in step with ReadAction, 14 bytes including the reserved ones.
void WriteAction(ByteWriter& w, const UnitAIAction& a) {
    w.U8(a.present);
    w.Zeros(1);
    w.I16(a.kind);
    w.U8(a.parameter);
    w.Zeros(1);
    w.I16(a.subject);
    w.Zeros(6);
}

std::string Cut(std::string text, size_t length) {
    if (text.size() > length) text.resize(length);
    return text;
}

std::string StringText(int id, size_t length) {
    char buffer[256] = {};
    const char* text = GetString(id, buffer, static_cast<int16_t>(sizeof buffer));
    // The text may lie in the local buffer, so it is copied into a string before returning; a null
    // answer becomes an empty text.
    return Cut(text != nullptr ? text : "", length);
}

// The defaults give a condition about the unit itself, wanted true and not tied to the guard area.
// RuleConditionsHold skips conditions without used, so it is set here.
UnitAICondition Condition(int16_t kind, int16_t subject = SubjectSelf, int16_t value = 0,
                          uint8_t sense = 1, uint8_t guardArea = 0) {
    UnitAICondition c;
    c.kind = kind;
    c.subject = subject;
    c.value = value;
    c.used = 1;
    c.sense = sense;
    c.guardArea = guardArea;
    return c;
}

// Sets present, without which StepUnitAIScript would clear orders instead of acting.
UnitAIAction Action(int16_t kind, int16_t subject = SubjectSelf) {
    UnitAIAction a;
    a.present = 1;
    a.kind = kind;
    a.subject = subject;
    return a;
}

// Fills the next free rule and moves next on. Callers must stay within the rule and condition
// arrays, as nothing is checked here. The order of calls matters just for ties, since the priority
// picks the rule.
void AddRule(UnitAIScriptBody& body, int& next, int16_t priority, const UnitAIAction& action,
             std::initializer_list<UnitAICondition> conditions, uint8_t busy = 0) {
    UnitAIRule& rule = body.rules[static_cast<size_t>(next++)];
    size_t i = 0;
    for (const UnitAICondition& c : conditions) rule.conditions[i++] = c;
    rule.action = action;
    rule.priority = priority;
    rule.enabled = 1;
    rule.busy = busy;
}

// The escort rules of scripts 7 and 8: keep within 20 cells of the target even under a player's
// order, close up to 5 when idle, and strike what threatens the unit or its target.
void AddEscortRules(UnitAIScriptBody& body, int& next) {
    AddRule(body, next, 80, Action(5), {Condition(0)});
    // Sense 0 turns near into far: at distance 25 the test 25 < 20 is false and the rule holds.
    // The final 1 makes it busy, and priority 100 puts closing up above fighting.
    AddRule(body, next, 100, Action(1, SubjectKeptTarget), {Condition(8, SubjectKeptTarget, 20, 0)},
            1);
    AddRule(body, next, 90, Action(5, SubjectKeptTarget), {Condition(0, SubjectKeptTarget)});
    AddRule(body, next, 50, Action(1, SubjectKeptTarget), {Condition(8, SubjectKeptTarget, 5, 0)});
}

UnitAIScripts* Library() {
    return GetAIState().unitScripts.get();
}

}  // namespace

// The header is filled in even when the result is false, so callers must go by the result.
bool ReadUnitAIScriptHeader(const uint8_t* data, size_t size, std::string_view source,
                            UnitAIScriptHeader& header, std::string* error) {
    ByteReader r(data, size, std::string(source));
    header.name = ReadFieldText(r, UnitAIScriptNameField, "name");
    header.description = ReadFieldText(r, UnitAIScriptDescriptionField, "description");
    header.version = r.U16("version");
    header.magic = r.Text(10, "magic");
    header.bodySize = r.U16("body size");
    // The checks run while the reader is still good, so a file cut short reports its reading error
    // rather than a wrong value, and the first mismatch is the one reported.
    if (r.Ok() && header.bodySize != UnitAIScriptBodySize) {
        r.Fail("body size", "is " + std::to_string(header.bodySize) + ", not 1204");
    } else if (r.Ok() && header.version != UnitAIScriptVersion) {
        r.Fail("version", "is " + std::to_string(header.version) + ", not 1");
    } else if (r.Ok() && header.magic != UnitAIScriptMagic) {
        r.Fail("magic", "is not \"UnitAIV1\"");
    }
    if (!r.Ok() && error != nullptr) *error = r.Error();
    return r.Ok();
}

bool ReadUnitAIScript(const uint8_t* data, size_t size, std::string_view source,
                      UnitAIScriptHeader& header, UnitAIScriptBody& body, std::string* error) {
    if (!ReadUnitAIScriptHeader(data, size, source, header, error)) return false;
    ByteReader r(data, size, std::string(source));
    r.Seek(UnitAIScriptHeaderSize, "body");
    // Reads into a local body, so a file that ends early leaves the caller's body as it was. The
    // caller's header has been overwritten by then.
    UnitAIScriptBody read;
    r.Skip(2, "reserved");
    read.leash = r.I16("leash radius");
    r.Skip(2, "reserved");
    for (UnitAIRule& rule : read.rules) {
        for (UnitAICondition& c : rule.conditions) ReadCondition(r, c);
        ReadAction(r, rule.action);
        rule.priority = r.I16("rule priority");
        rule.enabled = r.U8("rule enabled");
        rule.name = ReadFieldText(r, UnitAIRuleNameField, "rule name");
        rule.busy = r.U8("busy flag");
    }
    ReadAction(r, read.defaultAction);
    read.icon = r.U16("icon");
    read.keepTarget = r.U8("keep-target flag");
    read.ability = r.U8("ability flag");
    if (!r.Ok()) {
        if (error != nullptr) *error = r.Error();
        return false;
    }
    body = std::move(read);
    return true;
}

// Writes the fields in the order in which ReadUnitAIScript takes them. version, magic and bodySize
// come from the header as given, so they must hold the expected values for the result to be
// readable again.
std::vector<uint8_t> WriteUnitAIScript(const UnitAIScriptHeader& header,
                                       const UnitAIScriptBody& body) {
    ByteWriter w;
    w.Text(header.name, UnitAIScriptNameField);
    w.Text(header.description, UnitAIScriptDescriptionField);
    w.U16(header.version);
    w.Text(header.magic, 10);
    w.U16(header.bodySize);
    w.U16(0);
    w.I16(body.leash);
    w.Zeros(2);
    for (const UnitAIRule& rule : body.rules) {
        for (const UnitAICondition& c : rule.conditions) WriteCondition(w, c);
        WriteAction(w, rule.action);
        w.I16(rule.priority);
        w.U8(rule.enabled);
        w.Text(rule.name, UnitAIRuleNameField);
        w.U8(rule.busy);
    }
    WriteAction(w, body.defaultAction);
    w.U16(body.icon);
    w.U8(body.keepTarget);
    w.U8(body.ability);
    return w.Take();
}

void DefineBuiltInUnitAIScripts(UnitAIScripts& scripts) {
    // The text number of each script's name; the description is the number after it, so script 0
    // uses 637 and 638.
    static constexpr int Texts[BuiltInUnitAIScripts] = {637, 639, 641, 645, 647,
                                                        649, 643, 651, 653};
    static constexpr uint16_t Icons[BuiltInUnitAIScripts] = {0, 1, 2, 3, 4, 9, 7, 5, 6};
    for (int s = 0; s < BuiltInUnitAIScripts; ++s) {
        UnitAIScriptHeader& h = scripts.headers[static_cast<size_t>(s)];
        h = UnitAIScriptHeader{};
        h.name = StringText(Texts[s], UnitAIScriptNameField - 1);
        h.description = StringText(Texts[s] + 1, UnitAIScriptDescriptionField - 1);
        UnitAIScriptBody& b = scripts.bodies[static_cast<size_t>(s)];
        // Starting from a fresh body keeps rules of an earlier filling from staying behind.
        b = UnitAIScriptBody{};
        b.icon = Icons[s];
        int next = 0;
        switch (s) {
            case 0:
                // By priority: flee when hit (100), else action 10 while an enemy is in range
                // (90), else back to the guard cell (80) when no enemy is near it. In that last
                // rule sense 0 inverts the search and the final 1 limits it to the guard area.
                AddRule(b, next, 90, Action(10), {Condition(0)});
                AddRule(b, next, 80, Action(9), {Condition(1, SubjectSelf, 0, 0, 1)});
                AddRule(b, next, 100, Action(4), {Condition(6)});
                break;
            case 1:
                AddRule(b, next, 100, Action(3), {Condition(7)});
                break;
            case 2:
                // Attacks once an enemy is within both range and guard area, else goes back to the
                // guard cell. Action 9 doesn't use its subject, so -1 will do.
                AddRule(b, next, 100, Action(5), {Condition(0, SubjectSelf, 0, 1, 1)});
                b.defaultAction = Action(9, -1);
                break;
            case 3:
                AddRule(b, next, 100, Action(5), {Condition(0)});
                break;
            case 4:
                // Wanders when no enemy is in range; script 5 wanders without looking for one.
                AddRule(b, next, 100, Action(5), {Condition(0)});
                b.defaultAction = Action(7, -1);
                break;
            case 5:
                b.defaultAction = Action(7, -1);
                break;
            case 6:
                // Like script 2 but without the limit to the guard area, so the unit may be drawn
                // away and returns once no enemy is in range.
                AddRule(b, next, 100, Action(5), {Condition(0)});
                b.defaultAction = Action(9, -1);
                break;
            default:
                AddEscortRules(b, next);
                b.keepTarget = 1;
                // The rules of scripts 7 and 8 are the same; this flag makes StepUnitAIScript use
                // the special ability before it weighs them.
                b.ability = s == 8 ? 1 : 0;
                break;
        }
    }
    scripts.count = BuiltInUnitAIScripts;
}

// Puts the file's script in the next free slot. The count goes up last, so a full library or an
// unreadable file leaves the library unchanged.
bool LoadUnitAIScript(UnitAIScripts& scripts, std::string_view path) {
    if (scripts.count < 0 || scripts.count >= MaxUnitAIScripts) return false;
    const size_t slot = static_cast<size_t>(scripts.count);
    std::vector<uint8_t> data;
    if (!tess::files::ReadFileStart(path, data, UnitAIScriptFileSize)) return false;
    UnitAIScriptHeader header;
    UnitAIScriptBody body;
    if (!ReadUnitAIScript(data.data(), data.size(), path, header, body, nullptr)) return false;
    // The language's Names.cfg names a script by its file name, over the file's own texts.
    const size_t cut = path.find_last_of("/\\");
    // Either slash ends the folder part: a/b/guard.uai gives guard.uai, and a path without one is
    // used whole.
    const std::string key(cut == std::string_view::npos ? path : path.substr(cut + 1));
    if (const char* name = FindCustomUnitAIName(key)) {
        header.name = Cut(name, UnitAIScriptNameField - 1);
    }
    if (const char* description = FindCustomUnitAIDescription(key)) {
        header.description = Cut(description, UnitAIScriptDescriptionField - 1);
    }
    scripts.headers[slot] = std::move(header);
    scripts.bodies[slot] = std::move(body);
    ++scripts.count;
    return true;
}

void ScanUnitAIScriptFiles(UnitAIScripts& scripts) {
    FileList files;
    files.Scan(FolderCustomUnitAI, "*.uai", nullptr, 0);
    // A file that fails to load takes no slot, so the next one gets its number. The loop ends
    // early once the library is full.
    for (int i = 0; i < files.Count() && scripts.count < MaxUnitAIScripts; ++i) {
        LoadUnitAIScript(scripts, files.GetPath(i));
    }
}

UnitAIScripts* GetUnitAIScripts() {
    AIState& state = GetAIState();
    if (state.unitScripts == nullptr) {
        auto scripts = std::make_unique<UnitAIScripts>();
        // The built-in scripts come first, so their numbers don't depend on the files in the
        // folder. The library is stored once filled; until then Library() gives null, so the
        // filling functions must work on the reference they are passed.
        DefineBuiltInUnitAIScripts(*scripts);
        ScanUnitAIScriptFiles(*scripts);
        state.unitScripts = std::move(scripts);
    }
    return state.unitScripts.get();
}

bool UnitAIScriptsExist() {
    return Library() != nullptr;
}

// The check to make before indexing headers or bodies; without a library no number is valid, not
// even a built-in one.
bool IsUnitAIScriptNumber(int script) {
    const UnitAIScripts* scripts = Library();
    return scripts != nullptr && script >= 0 && script < scripts->count;
}

bool GetScriptKeepTarget(int script) {
    return IsUnitAIScriptNumber(script) &&
           Library()->bodies[static_cast<size_t>(script)].keepTarget;
}

int GetUnitAIScriptCount() {
    // Builds the library on first use, whereas the lookups by number give empty answers until it
    // exists.
    const UnitAIScripts* scripts = GetUnitAIScripts();
    return scripts != nullptr ? scripts->count : 0;
}

std::string GetUnitAIScriptName(int script) {
    return IsUnitAIScriptNumber(script) ? Library()->headers[static_cast<size_t>(script)].name
                                        : std::string();
}

std::string GetUnitAIScriptDescription(int script) {
    return IsUnitAIScriptNumber(script)
               ? Library()->headers[static_cast<size_t>(script)].description
               : std::string();
}

int GetUnitAIScriptValue(int script) {
    // Script 0 also has icon 0, so the answer doesn't tell an invalid number.
    return IsUnitAIScriptNumber(script) ? Library()->bodies[static_cast<size_t>(script)].icon : 0;
}

// Asks about the script already stored in the unit, so aiScript must be set before the call.
void ResetUnitAIState(Unit* unit, int32_t target) {
    UnitAIState& s = unit->aiState;
    s.lastAction = -1;
    s.aiTarget = -1;
    s.patrolCorner = 0;
    s.reserved = 0;
    if (GetScriptKeepTarget(unit->aiScript)) {
        // Targets 0..0xFFFE are accepted; -1 or 0xFFFF leaves the unit waiting until
        // SetWaitingUnitsTarget supplies one.
        if (target >= 0 && target < 0xFFFF) {
            s.keptTarget = target;
            s.waiting = 0;
        } else {
            s.keptTarget = -1;
            s.waiting = 1;
        }
    } else {
        s.keptTarget = -1;
        s.waiting = 0;
    }
}

void GiveUnitAIScript(Unit* unit, int script, int32_t target) {
    if (unit == nullptr || GetUnitAIScripts() == nullptr) return;
    // An unknown number becomes -1, no script, and the rest still runs, so the former script's
    // state doesn't linger.
    unit->aiScript = static_cast<int16_t>(IsUnitAIScriptNumber(script) ? script : -1);
    ResetUnitAIState(unit, target);
    // If a script's order is at the head the whole list goes, orders behind it included; a head
    // without the mark leaves the list alone.
    if (OrderNode* head = unit->orders.head; head != nullptr && head->subOrder == 1) {
        FinishOrder(unit, head);
        OrderList_Clear(unit->orders);
        unit->orders.headChanged = 1;
    }
    int x = 0, y = 0;
    // The cell where the unit stands becomes its guard cell: (5, 3) is stored as 3 * 65536 + 5 =
    // 196613. Without a cell both halves are 0xFFFF, which GuardCellSet reads as none.
    unit->aiState.guardCell = ai_world::CellOf(unit, x, y)
                                  ? static_cast<uint32_t>(x) | (static_cast<uint32_t>(y) << 16)
                                  : 0xFFFFFFFF;
}

// Rebuilds the list as copies, cut to the list's own lengths. Entry numbers equal script numbers,
// and a script loaded later appears after the next call.
void LoadAIScriptList() {
    AIState& state = GetAIState();
    state.scriptList.clear();
    const UnitAIScripts* scripts = GetUnitAIScripts();
    if (scripts == nullptr) return;
    for (int i = 0; i < scripts->count; ++i) {
        AIScriptListEntry e;
        e.name = Cut(scripts->headers[static_cast<size_t>(i)].name, AIScriptListNameLength);
        e.description = Cut(scripts->headers[static_cast<size_t>(i)].description,
                            AIScriptListDescriptionLength);
        e.icon = scripts->bodies[static_cast<size_t>(i)].icon;
        state.scriptList.push_back(std::move(e));
    }
}

void FreeAIScriptList() {
    // Afterwards the count is 0 and lookups give empty answers until LoadAIScriptList runs again;
    // the library itself stays.
    GetAIState().scriptList.clear();
}

int GetAIScriptCount() {
    return static_cast<int>(GetAIState().scriptList.size());
}

std::string GetAIScriptName(int32_t entry) {
    const auto& list = GetAIState().scriptList;
    return entry >= 0 && entry < static_cast<int32_t>(list.size())
               ? list[static_cast<size_t>(entry)].name
               : std::string();
}

std::string GetAIScriptDescription(int32_t entry) {
    const auto& list = GetAIState().scriptList;
    return entry >= 0 && entry < static_cast<int32_t>(list.size())
               ? list[static_cast<size_t>(entry)].description
               : std::string();
}

int GetAIScriptValue(int32_t entry) {
    const auto& list = GetAIState().scriptList;
    // An entry out of range gives 0, the same as an entry whose icon is 0.
    return entry >= 0 && entry < static_cast<int32_t>(list.size())
               ? list[static_cast<size_t>(entry)].icon
               : 0;
}
