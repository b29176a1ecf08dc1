// Any bytes as a cut-scene file, played for 200 steps on the map of a small world whose units
// answer to every actor name; lines of speech end after a few steps. What the scene ordered is
// cleared after each input.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "scenario/cutscenes/cut_scene.h"
#include "terrain/paths/pass_grid.h"
#include "tests/world/world_builder.h"
#include "world/objects/object_pools.h"
#include "world/units/unit.h"

namespace {

// Plays arbitrary bytes as a cut-scene against a world that answers nearly every request, so that
// the scene gets far into its events. The entry point hands the input over as the file, places up
// to three units as actors, starts the scene and steps a clock while ending and skipping lines.
// The scene, the map and this object are static and live on between inputs, so whatever refers to
// the units has to be cleared at the end of each.
class FuzzScene : public CutSceneWorld {
public:
    std::vector<uint8_t> file;
    std::vector<void*> actors;
    uint32_t now = 0;
    int32_t nextChannel = 0;
    uint32_t Now() override { return now; }
    bool ReadFile(const std::string&, size_t limit, std::vector<uint8_t>& out) override {
        out.assign(file.begin(), file.begin() + static_cast<long>(std::min(limit, file.size())));
        return true;
    }
    void* FindActor(const std::string& name) override {
        // The length of the name picks the actor, so with three actors a seven-letter name gives
        // number 1. An empty name finds nobody, which keeps the missing-actor path within reach.
        return name.empty() || actors.empty() ? nullptr : actors[name.size() % actors.size()];
    }
    void* FindNamed(const std::string& name) override { return FindActor(name); }
    int32_t PlaySpeech(const std::string& name, int, void*) override {
        // Names whose length is a multiple of 3 do not play, and the others take channels 0 to 7
        // in turn, so both outcomes of a line get exercised.
        return name.size() % 3 == 0 ? -1 : nextChannel++ % 8;
    }
    void StopChannel(int32_t) override {}
    void ReapSounds() override {}
    void SetEventFlag(int16_t, uint8_t) override {}
    void SetRunState(int16_t) override {}
    void AfterFinish() override {}
    void SetSoundHook(bool) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static world_test::WorldBuilder world(32);
    static FuzzScene scene;
    // The initializer of a static runs only once, so the army type is added for the first input
    // and not again.
    static bool once = [] {
        world.AddArmyType("AKNI", 0);
        return true;
    }();
    (void)once;
    SetCutSceneWorld(&scene);
    scene.file.assign(data, data + size);
    scene.actors.clear();
    for (int i = 0; i < 3; ++i) {
        // Places the units at (4, 6), (9, 9) and (14, 12) for sides 0, 1 and 0. A unit that could
        // not be made is left out of the actors.
        if (Unit* u = world.AddUnit("AKNI", i % 2, 4 + 5 * i, 6 + 3 * i))
            scene.actors.push_back(u->sprite);
    }
    StartCutScene("Fuzz");
    for (int step = 0; step < 200; ++step) {
        // 200 steps of 25 ms make 5 seconds of scene time. The clock is not set back between
        // inputs.
        scene.now += 25;
        CutScene* running = GetCutScene();
        if (running == nullptr) break;
        if (!IsCutSceneEnded()) NISTick(running);
        // Every ninth step reports the end of whatever channel the scene holds at that moment, so
        // lines finish and their end events get to run.
        if (step % 9 == 8) OnCutSceneSpeechDone(GetCutSceneState().speechChannel);
        // The scene is fetched again because the tick above may have ended it.
        if (step == 150) SkipCutSceneSpeech(GetCutScene());
    }
    // The scene goes first, while its world is still installed and the units it points at still
    // exist. After that the units, sprites, pools and grid are cleared, so the next input can
    // place its units on the same cells.
    ResetCutScenes();
    SetCutSceneWorld(nullptr);
    world.Registry().Clear();
    world.Sprites().ClearSpriteRows();
    EmptyObjectPools();
    ClearPassGridOccupants(&world.Grid(), 0);
    return 0;
}
