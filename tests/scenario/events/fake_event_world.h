// A world of its own for the scenario events' tests: sides, a manual clock, a selection and the
// messages the events post, all set by the test.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/bytes/bytes.h"
#include "scenario/events/event_state.h"
#include "scenario/events/event_world.h"
#include "world/sides/sides_state.h"

// Stands in for the game around the scenario events, so their tests need no map, sound or network.
// Facts go in through public fields that the overrides read; effects come out as lists and
// counters that a test compares afterwards. EventsTestBase owns one such world, installs it for
// the event code to call, and resets the global event table, sides and events state. A test then
// adds records, calls Start and triggers the code under test.
struct PostedMessage {
    int16_t code;
    std::vector<uint8_t> payload;
};

class FakeEventWorld : public EventWorld {
public:
    bool host = true;
    int local = 0;
    int mode = 0;
    uint32_t clock = 0;
    bool defaultVictory = false;
    bool cutScene = false;
    bool timerRunning = false;
    // Sides 0, 1 and 6 take part by default; the tests use 6 as the neutral side.
    std::array<bool, 7> present{true, true, false, false, false, false, true};
    std::array<bool, 7> eliminated{};
    // Pairs are ordered: {0, 1} makes 1 an ally of 0, but not the other way round.
    std::set<std::pair<int, int>> allies;
    std::array<std::array<int16_t, 4>, 7> resources{};
    // The default of -1 differs both from the 0 of a hero that is gone and from the positive value
    // of a living one.
    std::array<int, 7> heroHitPoints{-1, -1, -1, -1, -1, -1, -1};
    std::array<int, 7> ownedCodes{};
    std::map<std::pair<int, EventHolding>, bool> holdings;
    // True from the start, so no side counts as beaten until a test says so.
    std::array<bool, 7> counts{true, true, true, true, true, true, true};
    std::map<std::pair<int, std::string>, NamedObject> named;
    std::map<uint32_t, int> armyTypes;
    std::map<uint32_t, int> buildingTypes;
    EventSelectionFacts selection;
    EventSpriteFacts sprite;
    int width = 64, height = 64;
    std::vector<std::pair<int, int>> marked;
    std::set<std::string> archiveEntries;  // "archive|member"
    std::set<std::string> files;
    std::vector<PostedMessage> posted;

    bool IsHost() override { return host; }
    int LocalPlayer() override { return local; }
    int GameMode() override { return mode; }
    uint32_t ClockMs() override { return clock; }
    void Post(int16_t code, const uint8_t* payload, size_t size) override {
        // The bytes are copied, as the pointer is only sure to be good during the call and tests
        // look at the payload later.
        posted.push_back({code, std::vector<uint8_t>(payload, payload + size)});
    }
    bool DefaultVictory() override { return defaultVictory; }
    bool CutSceneRunning() override { return cutScene; }
    bool IsPresent(int s) override { return s >= 0 && s < 7 && present[s]; }
    bool IsEliminated(int s) override { return s >= 0 && s < 7 && eliminated[s]; }
    // A side is its own ally without an entry in the set.
    bool IsAllied(int a, int b) override { return a == b || allies.count({a, b}) != 0; }
    int16_t Resource(int s, int r) override {
        // An index out of range reads as 0, which would meet an amount of 0. A condition on
        // resource 4 therefore has to be refused by the event code, not by this answer.
        return s >= 0 && s < 7 && r >= 0 && r < 4 ? resources[s][r] : 0;
    }
    int OwnedCodeCount(int s) override { return ownedCodes[s]; }
    int HeroHitPoints(int s) override { return heroHitPoints[s]; }
    bool SideHas(int s, EventHolding what) override {
        auto it = holdings.find({s, what});
        return it != holdings.end() && it->second;
    }
    bool CountsForSide(int s) override { return counts[s]; }
    bool HasKeepAtLevel(int, int) override { return false; }
    NamedObject FindNamedObject(int s, const std::string& name) override {
        auto it = named.find({s, name});
        return it == named.end() ? NamedObject::None : it->second;
    }
    bool HasBuildingNamed(int, const std::string&) override { return false; }
    std::string Text(int) override { return {}; }
    int ArmyTypeIndex(uint32_t code) override {
        auto it = armyTypes.find(code);
        // -1 means that the code is not in the table, so the caller must test it before using it
        // as an index.
        return it == armyTypes.end() ? -1 : it->second;
    }
    int BuildingTypeIndex(uint32_t code) override {
        auto it = buildingTypes.find(code);
        return it == buildingTypes.end() ? -1 : it->second;
    }
    bool DescribeSprite(MapSprite*, EventSpriteFacts& out) override {
        // The pointer is ignored and every sprite gets the same description, so tests can pass any
        // non-null address.
        out = sprite;
        return true;
    }
    EventSelectionFacts Selection() override { return selection; }
    bool UnitTypeInGroupEffect(uint32_t) override { return false; }
    int MapWidth() override { return width; }
    int MapHeight() override { return height; }
    // The third argument is not recorded. Cells are kept in call order, and one marked twice
    // appears twice.
    void MarkEventCell(int x, int y, uint16_t) override { marked.emplace_back(x, y); }
    bool MapTimerRunning() override { return timerRunning; }
    bool ArchiveHasEntry(const std::string& a, const std::string& m) override {
        // Archive and member are joined with a bar and must match an entry exactly, including
        // upper and lower case.
        return archiveEntries.count(a + "|" + m) != 0;
    }
    bool FileOpens(const std::string& path) override { return files.count(path) != 0; }

    // What the actions did.
    std::vector<PostedMessage> toHost;
    // Returned for whatever rectangle is asked for; the corners asked for are kept in cellQueries,
    // so a test checks the two separately.
    std::vector<EventObjectRef> inCells;
    std::vector<std::array<int, 4>> cellQueries;
    std::vector<std::pair<void*, int>> damaged;
    std::vector<std::pair<int, std::string>> created;  // side, own name
    // The number of units that can still be created. With 2, two calls succeed and the third
    // fails.
    int freeCells = 1000;
    std::vector<EventObjectRef> namedObjects;
    std::vector<void*> highlighted, takenOff;
    std::vector<std::string> sounds, speeches, cutScenes, hints;
    int removedFeatures = 0;
    std::vector<bool> outcomes;
    bool effects = true, mapView = true, hintPanel = true;
    std::map<std::string, std::string> textFiles, keyedTexts;

    bool ReadTextFile(const std::string& path, size_t, std::string& out) override {
        auto it = textFiles.find(path);
        // A missing file leaves the output string untouched. The size limit is not applied here.
        if (it == textFiles.end()) return false;
        out = it->second;
        return true;
    }
    bool KeyedText(const std::string&, const std::string& key, std::string& out) override {
        // The key alone decides; the first argument is ignored, so equal keys from different
        // sources get the same text.
        auto it = keyedTexts.find(key);
        if (it == keyedTexts.end()) return false;
        out = it->second;
        return true;
    }
    void PostToHost(int16_t code, const uint8_t* payload, size_t size) override {
        // Kept apart from posted, so a test can tell a request sent to the host from a message
        // posted by Post.
        toHost.push_back({code, std::vector<uint8_t>(payload, payload + size)});
    }
    std::vector<EventObjectRef> ObjectsInCells(int x0, int y0, int x1, int y1) override {
        cellQueries.push_back({x0, y0, x1, y1});
        return inCells;
    }
    void DamageObject(const EventObjectRef& t, int damage, int) override {
        // Notes the hit and changes nothing in the object, which lets tests use made-up pointers.
        damaged.emplace_back(t.object, damage);
    }
    bool CreateUnit(int side, uint32_t, int, int, const std::string& name) override {
        // The count also goes down on a failed call, but once it is at 0 or below, each further
        // call fails as well.
        if (freeCells-- <= 0) return false;
        created.emplace_back(side, name);
        return true;
    }
    void InvalidateMapView() override {}
    // One code is known, 42 with index 3; any other is reported as missing.
    int FeatureTypeIndex(uint32_t code) override { return code == 42 ? 3 : -1; }
    bool RemoveNearestFeature(uint32_t, int, int) override {
        ++removedFeatures;
        return true;
    }
    bool MapEffectsExist() override { return effects; }
    bool MapViewExists() override { return mapView; }
    void StartMapTimer(uint32_t, int16_t) override {}
    void EndScenario() override {}
    void PlayLocalOutcome(bool victory) override { outcomes.push_back(victory); }
    void PlaceItem(const std::string&, int, int) override {}
    std::vector<EventObjectRef> NamedObjects(const std::string&) override { return namedObjects; }
    void HighlightObject(const EventObjectRef& t) override { highlighted.push_back(t.object); }
    void TakeOffMap(const EventObjectRef& t) override { takenOff.push_back(t.object); }
    void PlayEffectSound(const std::string& f) override { sounds.push_back(f); }
    void PlaySpeech(const std::string& name, int, bool, int, int, bool) override {
        speeches.push_back(name);
    }
    void StartCutScene(const std::string& name) override { cutScenes.push_back(name); }
    bool HintPanelInstalled() override { return hintPanel; }
    void ShowHint(const std::string& text) override { hints.push_back(text); }

    int CountPosted(int16_t code) const {
        int n = 0;
        // The comparison adds 1 or 0, so this counts the messages with that code and ignores their
        // payloads.
        for (const auto& m : posted) n += m.code == code;
        return n;
    }
};

// Installs a fresh fake world, an empty table and fresh sides; restores the game's own after.
class EventsTestBase {
protected:
    FakeEventWorld world;
    EventsTestBase() {
        // The event code gets the address of the member, so a test may assign a new value to world
        // but the object itself has to stay.
        SetEventWorld(&world);
        ResetEventTable();
        ResetSidesState();
        GetEventsState() = EventsState{};
    }
    ~EventsTestBase() {
        // Runs while the fake is still installed, so a call into the world during the clean-up
        // would still find it.
        FreeScenarioEvents();
        // Has to happen before the member world is destroyed, or the event code would be left with
        // a pointer to a dead object.
        SetEventWorld(nullptr);
        ResetEventTable();
    }
    // A used record at `index` with the condition kind, waiting for its condition, fired 1 of 1.
    ScenarioEvent& AddEvent(int index, int kind, int amount = 0, int32_t code = 0) {
        EventTable& t = GetEventTable();
        ScenarioEvent& e = t.events[static_cast<size_t>(index)];
        // Comes first, because the fields below are set on top of the new record's defaults.
        InitNewEvent(e);
        e.SetU16(event_field::ConditionKind, static_cast<uint16_t>(kind));
        e.SetI16(event_field::Amount, static_cast<int16_t>(amount));
        e.SetI32(event_field::Code, code);
        e.bytes[event_field::WaitsForCondition] = 1;
        // Counted afresh from the table, so records may be added in any order and with gaps. The
        // returned reference lets a test set further fields before Start.
        t.count = CountEvents(t);
        return e;
    }
    void Start() {
        // Set-up and activation are separate steps: a state can exist without being active, and
        // then its timers do not fire.
        InitEvents();
        ActivateEvents();
    }
    int Fired(int index) const {
        // A new record's fire count starts at 1, so a stored 3 means two firings.
        return GetEventTable().events[static_cast<size_t>(index)].I16(event_field::FireCount) - 1;
    }
    static bool Done(int index) {
        return GetEventTable().events[static_cast<size_t>(index)].bytes[event_field::Done] != 0;
    }
};
