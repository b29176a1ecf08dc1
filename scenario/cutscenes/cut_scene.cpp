/*
 * Plays a cut scene as a set of tracks, each an actor with a list of events that wait for a
 * trigger. StartCutScene creates the scene, loads its file and binds the actors; NISTick then
 * advances the clock and steps the events. Speech lines drive the progress: events are triggered
 * by the name of the line being played, at a time within it or at its end. The whole run shares
 * one CutSceneState, and everything outside is reached through a CutSceneWorld. Finishing only
 * marks the scene and calls the end callback; a freed scene is kept as `retired` because a step
 * may still be using it.
 */
#include "scenario/cutscenes/cut_scene.h"

#include <algorithm>

#include "platform/bytes/bytes.h"
#include "platform/files/files.h"

using tess::bytes::LoadU32;

namespace {

CutSceneWorld* currentWorld = nullptr;

// The built-in world serves whenever none is set, so callers need no null check.
CutSceneWorld& World() {
    static CutSceneWorld gameWorld;
    return currentWorld != nullptr ? *currentWorld : gameWorld;
}

// The last byte of the field is never taken as text, so a 25-byte field gives at most 24
// characters even without a zero. `size` must be at least 1.
std::string Text(const uint8_t* p, size_t size) {
    return std::string(p, std::find(p, p + size - 1, uint8_t{0}));
}

int32_t I32(const uint8_t* p) {
    return static_cast<int32_t>(LoadU32(p));
}

// Declared ahead because the calls form a circle: RunNISEvent plays a line, and a line that fails
// to play runs its events through SkipCutSceneSpeech and RunNISEvent again.
void PlayLine(CutScene* scene, int track, const std::string& target);

// Runs one event of a track: marked done first, then its kind.
void RunNISEvent(CutScene* scene, int track, CutSceneEvent& ev) {
    CutSceneState& s = GetCutSceneState();
    CutSceneWorld& w = World();
    // Set before anything else, since the event may start a line whose failure searches the events
    // again; an event not yet marked could then run twice.
    ev.done = 1;
    ev.running = 0;
    void* actor = s.actors[static_cast<size_t>(track)];
    const bool figure = actor != nullptr && w.IsUnitFigure(actor);
    void* named = nullptr;
    // These kinds need a named object. Without a name, or when none is found, the event does
    // nothing but still counts as done.
    if (ev.kind == 0 || ev.kind == 2 || ev.kind == 3 || ev.kind == 16) {
        if (ev.target.empty()) return;
        named = w.FindNamed(ev.target);
        if (named == nullptr) return;
    }
    switch (ev.kind) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
            if (figure) w.Act(ev.kind, actor, named, ev.x, ev.y);
            break;
        case 5:
            s.talking = actor;
            break;
        case 6:
            if (!ev.target.empty()) PlayLine(scene, track, ev.target);
            break;
        case 13:
            // May free the scene through the end callback; `s` is the shared state and stays valid
            // for the lines that follow.
            FinishCutScene();
            w.SetRunState(2);
            s.talking = nullptr;
            break;
        case 24:
            if (actor != nullptr) w.Act(7, actor, nullptr, 0, 0);
            if (ev.target.empty()) {
                s.talking = actor;
            } else {
                PlayLine(scene, track, ev.target);
                // The actor becomes the talking one only if a channel is playing once PlayLine
                // returns.
                if (s.speechChannel >= 0) s.talking = actor;
            }
            break;
        case 26:
            w.SetEventFlag(static_cast<int16_t>(ev.x), ev.y != 0 ? 1 : 0);
            break;
        case 9:
        case 10:
        case 11:
            w.SetRunState(static_cast<int16_t>(ev.kind - 9));
            // Maps the kinds 9, 10 and 11 to the run states 0, 1 and 2.
            break;
        default:
            // Reached by the kinds from 7 to 25 that have no case of their own. Unlike kinds 0 to
            // 4, they are passed on even if the actor is no unit figure.
            if (ev.kind >= 7 && ev.kind <= 25) w.Act(ev.kind, actor, named, ev.x, ev.y);
            break;
    }
}

void PlayLine(CutScene* scene, int track, const std::string& target) {
    CutSceneState& s = GetCutSceneState();
    CutSceneWorld& w = World();
    void* actor = s.actors[static_cast<size_t>(track)];
    // Set before playing, because SkipCutSceneSpeech takes the line's name from here when the
    // speech fails.
    s.playing = target;
    int32_t channel = w.PlaySpeech(target, 2, actor);
    // The second attempt builds a path from the scene file's text, so only a plain file name gets
    // that far.
    if (channel < 0 && tess::files::IsSafeFileName(target)) {
        channel = w.PlaySpeech("Data\\" + target, 3, actor);
    }
    // Event times count from the start of the current line, so clock and base restart together.
    scene->clock = 0;
    s.base = w.Now();
    if (channel >= 0) {
        s.speechChannel = channel;
        return;
    }
    // SkipCutSceneSpeech returns at once on SpeechNone; this value lets it through, so the events
    // waiting for a line that cannot be played run now instead of never.
    s.speechChannel = SpeechFailed;
    SkipCutSceneSpeech(scene);
}

bool BindCutSceneActors(CutScene* scene) {
    CutSceneState& s = GetCutSceneState();
    CutSceneWorld& w = World();
    for (int t = 0; t < CutSceneTracks; ++t) {
        const size_t i = static_cast<size_t>(t);
        s.actors[i] = nullptr;
        // An unused track keeps a null actor and is no error; a used track whose actor is missing
        // ends the whole scene.
        if (scene->file.used[i] == 0) continue;
        s.actors[i] = w.FindActor(scene->file.actors[i]);
        if (s.actors[i] == nullptr) {
            FinishCutScene();
            return false;
        }
    }
    scene->clock = 0;
    s.base = w.Now();
    // Set only after every used track has its actor, as StepCutScene does nothing before that.
    scene->running = 1;
    return true;
}

}  // namespace

bool ParseCutSceneFile(const uint8_t* data, size_t size, CutSceneFile& out) {
    // This one size check covers all the fixed offsets read below.
    if (data == nullptr || size < CutSceneFileSize) return false;
    for (size_t t = 0; t < CutSceneTracks; ++t) {
        out.actors[t] = Text(data + 25 * t, 25);
        // The clamp keeps the stepping loops inside the event array: a stored count of -3 becomes
        // 0.
        out.counts[t] = std::clamp<int32_t>(I32(data + 128 + 4 * t), 0, CutSceneTrackEvents);
        out.used[t] = I32(data + 9748 + 4 * t);
        for (size_t j = 0; j < CutSceneTrackEvents; ++j) {
            const uint8_t* p = data + 148 + CutSceneEventSize * (CutSceneTrackEvents * t + j);
            CutSceneEvent& ev = out.events[t][j];
            ev.enabled = I32(p);
            ev.kind = I32(p + 4);
            ev.target = Text(p + 8, 20);
            ev.trigger = Text(p + 28, 20);
            ev.time = LoadU32(p + 48);
            ev.done = p[52];
            ev.running = p[53];
            ev.x = I32(p + 56);
            ev.y = I32(p + 60);
        }
    }
    return true;
}

// The world is not owned and has to outlive its use; null brings back the built-in one.
void SetCutSceneWorld(CutSceneWorld* world) {
    currentWorld = world;
}

CutSceneState& GetCutSceneState() {
    static CutSceneState state;
    return state;
}

CutScene* GetCutScene() {
    return GetCutSceneState().scene.get();
}
// Stays 1 after the scene is freed, until CreateCutScene or ResetCutScenes clears it.
uint8_t IsCutSceneEnded() {
    return GetCutSceneState().finished;
}
bool IsCutSceneLoaded() {
    return GetCutScene() != nullptr;
}

// Replaces a scene without stopping its speech, which is why StartCutScene frees a running one
// first. It also clears the end callback, so LoadNIS has to come afterwards.
CutScene* CreateCutScene() {
    CutSceneState& s = GetCutSceneState();
    s.retired.reset();
    s.scene = std::make_unique<CutScene>();
    s.actors.fill(nullptr);
    s.speechChannel = SpeechNone;
    s.playing.clear();
    s.finishedLine.clear();
    s.finished = 0;
    s.talking = nullptr;
    s.endCallback = nullptr;
    World().SetSoundHook(true);
    return s.scene.get();
}

bool LoadNIS(CutScene* scene, const std::string& name, void (*endCallback)(uint8_t)) {
    CutSceneState& s = GetCutSceneState();
    if (scene == nullptr) return false;
    World().CancelDragSelection();
    scene->stepToggle = 1;
    // Stored before the file is read, so that a failed load reports through the callback too.
    s.endCallback = endCallback;
    std::vector<uint8_t> body;
    // The name comes from a scenario file: it may only name a file inside "NIS\".
    if (!tess::files::IsSafeFileName(name) ||
        !World().ReadFile("NIS\\" + name, CutSceneFileSize, body) ||
        !ParseCutSceneFile(body.data(), body.size(), scene->file)) {
        FinishCutScene();
        return false;
    }
    // The first step starts the "First Event" events. True is returned even when an actor is
    // missing; that shows in the finished flag and the callback.
    if (BindCutSceneActors(scene)) StepCutScene(scene, 1);
    return true;
}

void NISTick(CutScene* scene) {
    CutSceneState& s = GetCutSceneState();
    // No step is on the stack here, so a scene freed during the last one can be destroyed.
    s.retired.reset();
    // The pointer is compared before it is used, so a tick for a scene already freed is ignored.
    if (scene == nullptr || scene != s.scene.get()) return;
    World().AmbientPass();
    // Only every second call steps. The skipped call leaves `base` alone, so its time is added at
    // the next step.
    if (!scene->stepToggle) {
        scene->stepToggle = 1;
        return;
    }
    scene->stepToggle = 0;
    const uint32_t now = World().Now();
    scene->clock += now - s.base;
    s.base = now;
    // Steps alternate between timed events (0) and line-end events (1). From a counter of 0, the
    // first step makes it 1 and is timed; the second makes it 2, resets it and handles line ends.
    if (++scene->stepCounter >= 2) {
        scene->stepCounter = 0;
        StepCutScene(scene, 1);
    } else {
        StepCutScene(scene, 0);
    }
}

void StepCutScene(CutScene* scene, int endStep) {
    CutSceneState& s = GetCutSceneState();
    World().ReapSounds();
    if (scene == nullptr || !scene->running) return;
    for (int t = 0; t < CutSceneTracks; ++t) {
        if (scene->file.used[static_cast<size_t>(t)] == 0) continue;
        auto& events = scene->file.events[static_cast<size_t>(t)];
        for (int j = 0; j < scene->file.counts[static_cast<size_t>(t)]; ++j) {
            CutSceneEvent& ev = events[static_cast<size_t>(j)];
            if (ev.enabled == 0 || ev.done) continue;
            bool run = ev.trigger == "First Event";
            // A timed event runs at the first such step at which the clock has reached its time:
            // one set to 1500 waits through a clock of 1400 and runs at 1520.
            if (!run && endStep == 0) {
                run = !s.playing.empty() && ev.trigger == s.playing &&
                      ev.time != CutSceneEndMarker && ev.time <= scene->clock;
            }
            if (!run && endStep == 1) {
                run = !s.finishedLine.empty() && ev.trigger == s.finishedLine &&
                      ev.time == CutSceneEndMarker;
            }
            if (!run) continue;
            ev.running = 1;
            RunNISEvent(scene, t, ev);
            // The event may have ended the scene, and the callback may have cleared the actors, so
            // no further event may run.
            if (s.finished) return;
        }
    }
}

void SkipCutSceneSpeech(CutScene* scene) {
    CutSceneState& s = GetCutSceneState();
    if (scene == nullptr || s.speechChannel == SpeechNone || s.finished) return;
    if (s.speechChannel >= 0) World().StopChannel(s.speechChannel);
    // A copy, because an event run below can start another line and change `playing` while the
    // loops still look for this one.
    const std::string line = s.playing;
    s.speechChannel = SpeechNone;
    // The first pass runs the line's remaining events whatever their times, the second those of
    // kind 13. That kind finishes the scene and would cut off the others if it ran earlier.
    for (int pass = 0; pass < 2; ++pass) {
        for (int t = 0; t < CutSceneTracks; ++t) {
            auto& events = scene->file.events[static_cast<size_t>(t)];
            for (int j = 0; j < scene->file.counts[static_cast<size_t>(t)]; ++j) {
                CutSceneEvent& ev = events[static_cast<size_t>(j)];
                if (ev.enabled == 0 || ev.done || ev.trigger != line) continue;
                if ((ev.kind == 13) != (pass == 1)) continue;
                RunNISEvent(scene, t, ev);
                if (s.finished) return;
            }
        }
    }
}

// Also switches off the sound hook that CreateCutScene switched on.
void StopCutSceneSpeech(CutScene*) {
    CutSceneState& s = GetCutSceneState();
    if (s.speechChannel >= 0) World().StopChannel(s.speechChannel);
    s.speechChannel = SpeechNone;
    World().SetSoundHook(false);
}

void OnCutSceneSpeechDone(int32_t channel) {
    CutSceneState& s = GetCutSceneState();
    // Reports for other channels, or for a line already skipped or stopped, must not end the
    // current line.
    if (channel < 0 || channel != s.speechChannel || s.scene == nullptr) return;
    s.speechChannel = SpeechNone;
    // Moves the line from playing to finished: its timed events no longer match, and its end
    // events do. With the counter at 0 they run at the second step from now.
    s.finishedLine = s.playing;
    s.playing.clear();
    s.scene->stepCounter = 0;
}

void FinishCutScene() {
    CutSceneState& s = GetCutSceneState();
    s.finished = 1;
    if (s.scene) {
        s.scene->running = 0;
        s.scene->clock = 0;
    }
    World().AfterFinish();
    // Comes last because the callback may be FreeCutScene, which moves the scene out of the state.
    if (s.endCallback != nullptr) s.endCallback(1);
}

// The unused parameter gives it the end callback's signature, so StartCutScene can pass it to
// LoadNIS.
void FreeCutScene(uint8_t) {
    CutSceneState& s = GetCutSceneState();
    StopCutSceneSpeech(s.scene.get());
    // Called from inside a step: the object lives on until the next tick or start.
    s.retired = std::move(s.scene);
    s.actors.fill(nullptr);
    s.talking = nullptr;
}

void StartCutScene(const std::string& name) {
    CutSceneState& s = GetCutSceneState();
    if (s.scene) FreeCutScene(0);
    LoadNIS(CreateCutScene(), name, FreeCutScene);
}

// Destroys the scene at once and without calling the end callback, so it must not be called from
// inside a step.
void ResetCutScenes() {
    CutSceneState& s = GetCutSceneState();
    if (s.scene) StopCutSceneSpeech(s.scene.get());
    s.scene.reset();
    s.retired.reset();
    s.actors.fill(nullptr);
    s.talking = nullptr;
    s.finished = 0;
}

// Null while nobody talks. The cast is unchecked and relies on the actor pointers being MapSprite
// objects.
MapSprite* GetTalkingUnitSprite() {
    // The game's cut-scene world binds map sprites as the actors.
    return static_cast<MapSprite*>(GetCutSceneState().talking);
}
