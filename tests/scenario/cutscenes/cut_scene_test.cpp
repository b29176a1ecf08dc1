// Cut-scenes on a manual clock: events on their lines' starts and ends, skipping a line, and the
// ends that come early (a missing actor or file).

#include "scenario/cutscenes/cut_scene.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "platform/bytes/bytes.h"

namespace {

using tess::bytes::StoreU32;

// A cut-scene file made field by field.
struct FileBuilder {
    // Starts as zeros, so the names copied in without a terminator still end, and fields that are
    // not set read as 0.
    std::vector<uint8_t> bytes = std::vector<uint8_t>(CutSceneFileSize, 0);
    // Names the actor of track t in its 25-byte field and sets the track's 32-bit flag. The flags
    // start at 9748, right behind the event area: 148 + 5 tracks * 30 events * 64 bytes = 9748.
    void Track(int t, const char* actor) {
        std::memcpy(bytes.data() + 25 * t, actor, std::strlen(actor));
        StoreU32(bytes.data() + 9748 + 4 * t, 1);
    }
    // Appends an event to track t and raises the track's count. Each track has room for 30 records
    // of 64 bytes, so the third event of track 1 (j = 2) lands at 148 + 64 * 32 = 2196. A 31st
    // event would run into the next track's records. Target and trigger have 20 bytes each, at 8
    // and 28, and must leave room for the ending zero.
    void Event(int t, int kind, const char* target, const char* trigger, uint32_t time,
               int32_t x = 0, int32_t y = 0) {
        uint8_t* count = bytes.data() + 128 + 4 * t;
        const uint32_t j = tess::bytes::LoadU32(count);
        StoreU32(count, j + 1);
        uint8_t* p = bytes.data() + 148 + 64 * (30 * t + j);
        StoreU32(p, 1);
        StoreU32(p + 4, static_cast<uint32_t>(kind));
        std::memcpy(p + 8, target, std::strlen(target));
        std::memcpy(p + 28, trigger, std::strlen(trigger));
        StoreU32(p + 48, time);
        StoreU32(p + 56, static_cast<uint32_t>(x));
        StoreU32(p + 60, static_cast<uint32_t>(y));
    }
};

class FakeCutSceneWorld : public CutSceneWorld {
public:
    uint32_t now = 1000;
    std::map<std::string, std::vector<uint8_t>> files;
    std::map<std::string, int> actors;      // name -> actor id
    std::map<std::string, int32_t> speech;  // line -> channel (missing: does not play)
    std::vector<std::string> log;
    std::vector<std::string> played;
    std::vector<std::pair<int, int>> flags;

    uint32_t Now() override { return now; }
    // Copies at most limit bytes, as a bounded file read would. A path that is not in the map
    // fails, which is how the tests make a missing file.
    bool ReadFile(const std::string& path, size_t limit, std::vector<uint8_t>& out) override {
        auto it = files.find(path);
        if (it == files.end()) return false;
        out.assign(it->second.begin(),
                   it->second.begin() + static_cast<long>(std::min(limit, it->second.size())));
        return true;
    }
    // Hands out the address of the id inside the map. Map nodes do not move, so the address serves
    // as the actor's identity and Act can read the id back through it.
    void* FindActor(const std::string& name) override {
        auto it = actors.find(name);
        return it == actors.end() ? nullptr : &it->second;
    }
    void* FindNamed(const std::string& name) override { return FindActor(name); }
    bool IsUnitFigure(void*) override { return true; }
    // Logs the kind and the actor's id, so "act4/1" is an action of kind 4 by Aldric.
    void Act(int kind, void* actor, void*, int32_t, int32_t) override {
        log.push_back("act" + std::to_string(kind) + "/" +
                      std::to_string(*static_cast<int*>(actor)));
    }
    // Records the attempt before looking the line up, so failed attempts and their order show in
    // played as well. A line without a channel answers -1.
    int32_t PlaySpeech(const std::string& name, int source, void*) override {
        played.push_back(name + "@" + std::to_string(source));
        auto it = speech.find(name);
        return it == speech.end() ? -1 : it->second;
    }
    void StopChannel(int32_t c) override { log.push_back("stop" + std::to_string(c)); }
    void ReapSounds() override {}
    void AmbientPass() override {}
    void SetEventFlag(int16_t flag, uint8_t value) override { flags.emplace_back(flag, value); }
    void SetRunState(int16_t state) override { log.push_back("run" + std::to_string(state)); }
    void AfterFinish() override { log.push_back("finished"); }
    void SetSoundHook(bool) override {}
    int dragCancels = 0;
    void CancelDragSelection() override { ++dragCancels; }
};

int endCalls = 0;
// The end callback of each scene started here. It frees the scene as well as counting, which is
// why GetCutScene gives null once a scene has ended.
void CountEnd(uint8_t) {
    ++endCalls;
    FreeCutScene(1);
}

class CutScenes : public ::testing::Test {
protected:
    FakeCutSceneWorld world;
    // The scene state and endCalls are global, so both are cleared before each test.
    CutScenes() {
        SetCutSceneWorld(&world);
        ResetCutScenes();
        endCalls = 0;
        world.actors = {{"Aldric", 1}, {"Tower", 2}};
    }
    // Resets while the fake world is still installed, then takes it out, because the member world
    // is about to be destroyed.
    ~CutScenes() override {
        ResetCutScenes();
        SetCutSceneWorld(nullptr);
    }
    // Stores the file under "NIS\\" plus the name, but passes LoadNIS the bare name, since the
    // loader adds the folder itself.
    bool Start(const FileBuilder& f, const char* name = "Intro") {
        world.files[std::string("NIS\\") + name] = f.bytes;
        return LoadNIS(CreateCutScene(), name, CountEnd);
    }
    // Advances the clock by 25 ms a tick.
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) {
            world.now += 25;
            // Fetched anew on each tick, because a tick can end the scene and CountEnd then frees
            // it.
            if (CutScene* scene = GetCutScene()) {
                if (!IsCutSceneEnded()) NISTick(scene);
            }
        }
    }
};

// Follows one line from start to end on the manual clock. The line starts at 1000. After 3 ticks
// only the event at 0 ms has run, and after 11 ticks, 275 ms in, the one at 200 ms has run too.
// Events with the end marker wait for the line's own channel to report that it is done.
TEST_F(CutScenes, LinesPaceTheirTimedAndEndEvents) {
    FileBuilder f;
    f.Track(0, "Aldric");
    f.Event(0, 6, "Line1", "First Event", 0);
    f.Event(0, 1, "", "Line1", 0);                         // at the line's start
    f.Event(0, 4, "", "Line1", 200);                       // 200 ms into it
    f.Event(0, 26, "", "Line1", CutSceneEndMarker, 3, 1);  // when it ends
    f.Event(0, 13, "", "Line1", CutSceneEndMarker);
    world.speech["Line1"] = 7;
    ASSERT_TRUE(Start(f));
    EXPECT_EQ(world.played, (std::vector<std::string>{"Line1@2"}));
    Ticks(3);  // the first step that looks at timed events
    EXPECT_EQ(world.log, (std::vector<std::string>{"act1/1"}));
    Ticks(8);
    EXPECT_EQ(world.log, (std::vector<std::string>{"act1/1", "act4/1"}));
    EXPECT_TRUE(world.flags.empty());
    // The line plays on channel 7, so the end of channel 3 must not set off its end events.
    OnCutSceneSpeechDone(3);  // another channel
    Ticks(4);
    EXPECT_TRUE(world.flags.empty());
    OnCutSceneSpeechDone(7);
    Ticks(6);
    // The flag and its value are the event's x and y, 3 and 1. It is set before the kind 13 event
    // of the same moment ends the scene.
    EXPECT_EQ(world.flags, (std::vector<std::pair<int, int>>{{3, 1}}));
    EXPECT_EQ(endCalls, 1);
    EXPECT_EQ(GetCutScene(), nullptr);
}

// The kind 13 event sits on track 0, ahead of track 1's events in the file, yet it has to run
// last, or the scene would end before they ran. The event set for 5000 ms runs at the skip without
// waiting for its time, and no tick is needed.
TEST_F(CutScenes, SkippingALineRunsItsEndOfSceneEventsLast) {
    FileBuilder f;
    f.Track(0, "Aldric");
    f.Track(1, "Tower");
    f.Event(0, 6, "Line1", "First Event", 0);
    f.Event(0, 13, "", "Line1", CutSceneEndMarker);
    f.Event(1, 7, "", "Line1", 5000);
    f.Event(1, 26, "", "Line1", CutSceneEndMarker, 2, 1);
    world.speech["Line1"] = 4;
    ASSERT_TRUE(Start(f));
    SkipCutSceneSpeech(GetCutScene());
    EXPECT_EQ(world.log, (std::vector<std::string>{"stop4", "act7/2", "finished", "run2"}));
    EXPECT_EQ(world.flags.size(), 1u);
    EXPECT_EQ(endCalls, 1);
}

TEST_F(CutScenes, ALineThatPlaysNowhereRunsItsEventsAtOnce) {
    FileBuilder f;
    f.Track(0, "Aldric");
    f.Event(0, 6, "Missing", "First Event", 0);
    f.Event(0, 4, "", "Missing", CutSceneEndMarker);
    f.Event(0, 6, "..\\x", "First Event", 0);
    ASSERT_TRUE(Start(f));
    // A line that fails from source 2 is tried again under "Data\\" from source 3. The name with
    // "..\\" gets no second try.
    EXPECT_EQ(world.played, (std::vector<std::string>{"Missing@2", "Data\\Missing@3", "..\\x@2"}));
    // Nothing will report the end of a line that never started, so its end event runs during the
    // load, before any tick.
    EXPECT_EQ(world.log, (std::vector<std::string>{"act4/1"}));
}

// Each start must call the end callback, even when it fails. A missing actor ends the scene before
// any line plays although LoadNIS returns true, while a file that cannot be loaded makes it return
// false.
TEST_F(CutScenes, AMissingActorOrFileFinishesAtOnce) {
    FileBuilder f;
    f.Track(0, "Aldric");
    f.Track(2, "Nobody");
    f.Event(0, 6, "Line1", "First Event", 0);
    EXPECT_TRUE(Start(f));
    EXPECT_EQ(endCalls, 1);
    EXPECT_TRUE(world.played.empty());
    EXPECT_FALSE(LoadNIS(CreateCutScene(), "Absent", CountEnd));
    EXPECT_EQ(endCalls, 2);
    EXPECT_FALSE(LoadNIS(CreateCutScene(), "..\\Intro", CountEnd));
    EXPECT_EQ(endCalls, 3);
    world.files["NIS\\Short"] = std::vector<uint8_t>(100, 0);
    EXPECT_FALSE(LoadNIS(CreateCutScene(), "Short", CountEnd));
    EXPECT_EQ(GetCutScene(), nullptr);
}

// Every byte is 'z', so no name has a terminator and each is cut one short of its field: 24 of 25
// for an actor, 19 of 20 for a target. The count 0x7FFFFFFF is capped at 30, and 0xFFFFFFFF, which
// is -1 when signed, becomes 0. Track 4's count is 0x7A7A7A7A, so it is capped too and its event
// 29 exists. A file one byte short is refused.
TEST_F(CutScenes, CountsAreCappedAndNamesCutAtTheirFields) {
    std::vector<uint8_t> bytes(CutSceneFileSize, 'z');
    StoreU32(bytes.data() + 128, 0x7FFFFFFF);
    StoreU32(bytes.data() + 132, 0xFFFFFFFF);
    CutSceneFile file;
    ASSERT_TRUE(ParseCutSceneFile(bytes.data(), bytes.size(), file));
    EXPECT_EQ(file.counts[0], 30);
    EXPECT_EQ(file.counts[1], 0);
    EXPECT_EQ(file.actors[4].size(), 24u);
    EXPECT_EQ(file.events[4][29].target.size(), 19u);
    EXPECT_FALSE(ParseCutSceneFile(bytes.data(), bytes.size() - 1, file));
}

}  // namespace

TEST_F(CutScenes, TheTalkingUnitIsTheActorOfTheLineUntilTheSceneEnds) {
    FileBuilder f;
    f.Track(0, "Aldric");
    f.Track(1, "Tower");
    f.Event(0, 5, "", "First Event", 0);
    f.Event(0, 6, "Line1", "First Event", 0);
    f.Event(1, 24, "Line2", "Line1", CutSceneEndMarker);
    f.Event(1, 13, "", "Line2", CutSceneEndMarker);
    world.speech = {{"Line1", 4}, {"Line2", 5}};
    // Turns the address FindActor returns into the type that GetTalkingUnitSprite gives back. The
    // pointer is only compared, since an int lies behind it and not a sprite.
    auto sprite = [&](const char* name) {
        return static_cast<MapSprite*>(static_cast<void*>(&world.actors[name]));
    };
    EXPECT_EQ(GetTalkingUnitSprite(), nullptr);
    ASSERT_TRUE(Start(f));
    EXPECT_EQ(GetTalkingUnitSprite(), sprite("Aldric"));
    // Ending Line1 runs track 1's kind 24 event, which plays Line2 and makes Tower the talking
    // unit.
    SkipCutSceneSpeech(GetCutScene());
    EXPECT_EQ(GetTalkingUnitSprite(), sprite("Tower")) << "its line played";
    SkipCutSceneSpeech(GetCutScene());
    EXPECT_EQ(endCalls, 1);
    EXPECT_EQ(GetTalkingUnitSprite(), nullptr);
}

// The drag is cancelled on each attempt to start a scene, even when the scene's file is missing,
// so the second, failed load raises the count to 2.
TEST_F(CutScenes, StartingASceneDropsARubberBandBeingDrawn) {
    FileBuilder f;
    f.Track(0, "Aldric");
    f.Event(0, 1, "", "First Event", 0);
    ASSERT_TRUE(Start(f));
    EXPECT_EQ(world.dragCancels, 1);
    ResetCutScenes();
    EXPECT_FALSE(LoadNIS(CreateCutScene(), "Missing", CountEnd));
    EXPECT_EQ(world.dragCancels, 2);
}
