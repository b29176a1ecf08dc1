// In-engine cut-scenes: a file of up to five tracks whose events move, turn and select the map's
// own units and buildings and speak recorded lines, each line setting the pace of what follows.
// One cut-scene runs at a time; the game tick steps it every 50 ms. What it reads and changes in
// the game goes through CutSceneWorld, which tests replace.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

inline constexpr size_t CutSceneFileSize = 9768;
inline constexpr int CutSceneTracks = 5;
inline constexpr int CutSceneTrackEvents = 30;
inline constexpr size_t CutSceneEventSize = 64;
inline constexpr uint32_t CutSceneEndMarker = 0xFFFFFFFFu;
inline constexpr int32_t SpeechNone = -1;
inline constexpr int32_t SpeechFailed = -2;

struct CutSceneEvent {
    int32_t enabled = 0;
    int32_t kind = 0;
    std::string target;
    std::string trigger;
    uint32_t time = 0;
    uint8_t done = 0;
    uint8_t running = 0;
    int32_t x = 0;
    int32_t y = 0;
};

struct CutSceneFile {
    std::array<std::string, CutSceneTracks> actors;
    // Events per track, kept to 0..30.
    std::array<int, CutSceneTracks> counts{};
    std::array<std::array<CutSceneEvent, CutSceneTrackEvents>, CutSceneTracks> events;
    std::array<int32_t, CutSceneTracks> used{};
};

// Reads the 9,768-byte body; names are cut at their field, counts kept to 30. False when fewer
// bytes are given.
bool ParseCutSceneFile(const uint8_t* data, size_t size, CutSceneFile& out);

class CutScene {
public:
    int16_t stepCounter = 20;
    uint8_t stepToggle = 0;
    uint8_t running = 0;
    CutSceneFile file;
    uint32_t clock = 0;
};

class CutSceneWorld {
public:
    virtual ~CutSceneWorld() = default;
    virtual uint32_t Now();
    // A file's start, at most `limit` bytes; false when it does not open.
    virtual bool ReadFile(const std::string& path, size_t limit, std::vector<uint8_t>& out);
    // The sprite a track binds: the local player's hero for "Hero", else the last unit or
    // building on the map with that name; null when none.
    virtual void* FindActor(const std::string& name);
    // The first unit or building on the map with that name.
    virtual void* FindNamed(const std::string& name);
    virtual bool IsUnitFigure(void* actor);
    // Kinds 0-4, 7-12, 14-23 and 25 on the actor (and the named object where the kind has one).
    virtual void Act(int kind, void* actor, void* named, int32_t x, int32_t y);
    // Plays a line once (source 2 campaign speech, 3 a loose file); the channel or -1.
    virtual int32_t PlaySpeech(const std::string& name, int source, void* actor);
    virtual void StopChannel(int32_t channel);
    virtual void ReapSounds();
    virtual void AmbientPass();
    virtual void SetEventFlag(int16_t flag, uint8_t value);
    virtual void SetRunState(int16_t state);
    // The display and the computer players again after the end.
    virtual void AfterFinish();
    virtual void SetSoundHook(bool installed);
    // A rubber band being drawn on the battlefield is dropped: the scene takes the mouse.
    virtual void CancelDragSelection();
};

void SetCutSceneWorld(CutSceneWorld* world);

struct CutSceneState {
    std::unique_ptr<CutScene> scene;
    // A finished scene freed by its end callback waits here until the next tick or start.
    std::unique_ptr<CutScene> retired;
    std::array<void*, CutSceneTracks> actors{};
    int32_t speechChannel = SpeechNone;
    std::string playing;
    std::string finishedLine;
    uint8_t finished = 0;
    void (*endCallback)(uint8_t) = nullptr;
    uint32_t base = 0;
    void* talking = nullptr;
};
CutSceneState& GetCutSceneState();

CutScene* GetCutScene();
uint8_t IsCutSceneEnded();
bool IsCutSceneLoaded();
CutScene* CreateCutScene();
// Reads "NIS\" + name (a bare name only) and starts the cut-scene; a file that does not open
// finishes it at once (its end callback runs). False then.
bool LoadNIS(CutScene* scene, const std::string& name, void (*endCallback)(uint8_t));
void NISTick(CutScene* scene);
void StepCutScene(CutScene* scene, int endStep);
void SkipCutSceneSpeech(CutScene* scene);
void StopCutSceneSpeech(CutScene* scene);
void OnCutSceneSpeechDone(int32_t channel);
void FinishCutScene();
// The end callback of the scenario's cut-scenes: the speech stops and the scene is freed.
void FreeCutScene(uint8_t ended);
// Action 26: any running cut-scene is stopped and freed, then the named one starts.
void StartCutScene(const std::string& name);
// Frees every cut-scene (the end of a battle).
void ResetCutScenes();
// Kind 23's move of the view to a cell: within GlideReachCells of the view's centre on both axes
// it glides there GlideStepCells at a time per axis (less for the last step), drawing the battle
// view after each step and waiting GlideStepMs; farther away it jumps.
inline constexpr int GlideReachCells = 60;
inline constexpr int GlideStepCells = 3;
inline constexpr uint32_t GlideStepMs = 30;
void GlideViewToCell(int cellX, int cellY);
// The sprite of the unit that is talking in the running cut-scene, null when none.
class MapSprite;
MapSprite* GetTalkingUnitSprite();
