// The game's own answers to what a cut-scene reads and changes: the map's sprites, orders,
// selection, the view and the speech channel.

#include <algorithm>
#include <cstdlib>

#include "audio/sound/positional_sound.h"
#include "audio/sound/sound_system.h"
#include "graphics/display/display.h"
#include "interface/campaign_map_links.h"
#include "interface/interface_system.h"
#include "map/frame/render_frame.h"
#include "map/view/map_view.h"
#include "map/weather/weather.h"
#include "platform/clock/clock.h"
#include "platform/files/files.h"
#include "records/game_mode.h"
#include "records/loading_progress.h"
#include "records/program_status.h"
#include "scenario/battle/battle_screen_steps.h"
#include "scenario/battle/battle_world.h"
#include "scenario/campaign/campaign_flow.h"
#include "scenario/cutscenes/cut_scene.h"
#include "scenario/events/event_state.h"
#include "scenario/events/scenario_dialogs.h"
#include "world/buildings/building.h"
#include "world/orders/orders.h"
#include "world/selection/selection.h"
#include "world/sprites/battle_ambience_control.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_manager.h"
#include "world/units/unit.h"

namespace {

// A name that fills its whole field has no terminating zero; the search then stops at the end of
// the field, so the bytes behind it are never read.
std::string BuildingName(const Building* b) {
    const uint8_t* p = b->record.bytes.data() + building_record::Name;
    return std::string(p, std::find(p, p + building_record::NameSize, uint8_t{0}));
}

// Whether the sprite is the unit or building the name means.
bool Matches(MapSprite* s, const std::string& name, bool heroName) {
    WorldObject* o = s->owner;
    // An empty name matches nothing; without this test it would equal the name of a building that
    // has none.
    if (o == nullptr || name.empty()) return false;
    // Sprite class and object kind must both agree before the unchecked cast to Unit.
    if (s->spriteClass == SpriteClassUnit && o->kind == ObjectKindUnitValue) {
        const auto* u = static_cast<Unit*>(o);
        // In an actor lookup "Hero" is decided here for units, so another unit that carries that
        // very name is not found.
        if (heroName && name == "Hero") return u->IsHero() && u->owner == LocalSide();
        return u->record.U8(unit_record::CustomValues) != 0 && u->record.Name() == name;
    }
    if (s->spriteClass == SpriteClassBuilding && o->kind == ObjectKindBuildingValue) {
        return BuildingName(static_cast<Building*>(o)) == name;
    }
    return false;
}

// Visits the sprites row by row until the callback returns false. The link to the next sprite is
// read after the callback, so a callback must not free or unlink the sprite it is given.
template <typename F>
void ForEachSprite(F f) {
    SpriteManager* sprites = GetSpriteManager();
    if (sprites == nullptr) return;
    for (int row = 0; row < MaxSpriteRows; ++row) {
        for (MapSprite* s = sprites->GetRowSprites(row); s != nullptr; s = s->rowNext) {
            if (!f(s)) return;
        }
    }
}

// Only the signs of the offsets count: dx 5, dy -2 picks the first table row and last column,
// giving 1. Values run clockwise from 0 for straight up. Two zero offsets give -1, which is no
// facing, so callers must rule that out first.
int Direction(int dx, int dy) {
    static const int Table[3][3] = {{7, 0, 1}, {6, -1, 2}, {5, 4, 3}};
    return Table[(dy > 0) - (dy < 0) + 1][(dx > 0) - (dx < 0) + 1];
}

// One axis's step of a glide: three cells, or what is left.
int GlideStep(int from, int to) {
    // From 10 to 17 the steps are 3, 3 and 1; once the axis has arrived the step is 0.
    return std::clamp(to - from, -GlideStepCells, GlideStepCells);
}

}  // namespace

void GlideViewToCell(int cellX, int cellY) {
    MapView* view = GetMapView();
    if (view == nullptr) return;
    // The cell the view is centred on, as CentreViewOnCell places it.
    int x = view->originX + view->viewWidth / 64;
    // Half the view is added to its origin: a height of 480 adds 10 rows.
    int y = view->originY + view->viewHeight / 48;
    // One axis beyond reach is enough for a jump: a distance of 60 still glides, 61 does not.
    if (std::abs(cellX - x) > GlideReachCells || std::abs(cellY - y) > GlideReachCells) {
        CentreViewOnCell(cellX, cellY);
        return;
    }
    // The centre moves even where the view stands against the map's edge, so the glide ends.
    while (x != cellX || y != cellY) {
        // Each axis moves on its own, so the shorter one finishes first: from (0,0) to (10,4) the
        // centre passes (3,3), (6,4), (9,4) and (10,4).
        x += GlideStep(x, cellX);
        y += GlideStep(y, cellY);
        CentreViewOnCell(x, y);
        RenderMapView(view, 0, -1, -1, -1, -1);
        if (Display* display = GetDisplay()) display->ShowPresentedFrame();
        // The wait blocks the caller. The longest glide, 60 cells, takes 20 steps and so sleeps
        // for 600 ms, with the drawing on top.
        tess::clock::SleepMs(GlideStepMs);
    }
}

uint32_t CutSceneWorld::Now() {
    return tess::clock::TimeGetTime();
}
bool CutSceneWorld::ReadFile(const std::string& path, size_t limit, std::vector<uint8_t>& out) {
    return tess::files::ReadFileStart(path, out, limit);
}
void* CutSceneWorld::FindActor(const std::string& name) {
    MapSprite* found = nullptr;
    ForEachSprite([&](MapSprite* s) {
        if (Matches(s, name, true)) found = s;
        // Going on after a match lets a later one overwrite it, which is how the last sprite wins.
        return true;
    });
    return found;
}
void* CutSceneWorld::FindNamed(const std::string& name) {
    MapSprite* found = nullptr;
    ForEachSprite([&](MapSprite* s) {
        if (Matches(s, name, false)) found = s;
        // Stops the walk at the first match.
        return found == nullptr;
    });
    return found;
}
// The actor must not be null, as it is read without a test.
bool CutSceneWorld::IsUnitFigure(void* actor) {
    auto* s = static_cast<MapSprite*>(actor);
    return s->spriteClass == SpriteClassUnit && s->owner != nullptr &&
           s->owner->kind == ObjectKindUnitValue;
}
// Both pointers must be MapSprite pointers, as FindActor and FindNamed return them, because void*
// carries no type to check. Either may be null: the cases test what they use. For a building
// `unit` is null, so the order kinds skip it.
void CutSceneWorld::Act(int kind, void* actor, void* named, int32_t x, int32_t y) {
    auto* s = static_cast<MapSprite*>(actor);
    auto* target = static_cast<MapSprite*>(named);
    WorldObject* o = s != nullptr ? s->owner : nullptr;
    auto* unit = o != nullptr && o->kind == ObjectKindUnitValue ? static_cast<Unit*>(o) : nullptr;
    switch (kind) {
        case 0:
            // The order takes the cell where the target stands now; later moves of the target do
            // not change it.
            if (unit && target) {
                OrderMoveTo(unit, static_cast<uint16_t>(target->cellX),
                            static_cast<uint16_t>(target->cellY), 0xFFFF, 0, 0, 0, false, nullptr);
            }
            break;
        case 1:
            // Negative cells are refused before the cast, which would turn -1 into 65535.
            if (unit && x >= 0 && y >= 0) {
                OrderMoveTo(unit, static_cast<uint16_t>(x), static_cast<uint16_t>(y), 0xFFFF, 0, 0,
                            0, false, nullptr);
            }
            break;
        case 2:
            if (unit && target && target->owner) {
                OrderTarget(unit, target->owner, 0xFFFF, 0, 0, 0, false, nullptr);
            }
            break;
        case 3:
            // On a shared cell there is no direction to face, and Direction would give -1, so the
            // actor keeps its row.
            if (s && target && (target->cellX != s->cellX || target->cellY != s->cellY)) {
                s->row = Direction(target->cellX - s->cellX, target->cellY - s->cellY);
            }
            break;
        case 4:
            // Here x is a facing from 0 to 7, the same values Direction yields, and not a cell.
            if (s && x >= 0 && x < 8) s->row = x;
            break;
        case 7:
        case 15:
            if (o) o->SelectObject(0);
            break;
        case 16:
            if (target && target->owner) target->owner->SelectObject(0);
            break;
        case 8:
            // In mode 3 the whole selection goes, even without an actor; otherwise only the actor
            // is deselected.
            if (GetGameMode() == 3) {
                ClearSelection();
            } else if (o) {
                o->DeselectObject();
            }
            break;
        case 12:
            if (s) CentreViewOnCell(s->cellX, s->cellY);
            break;
        case 23:
            // Returns only when the view has arrived, unlike the jump of kind 12.
            if (s) GlideViewToCell(s->cellX, s->cellY);
            break;
        case 25:
            scenariodialogs::ShowBattleObjectives();
            break;
        // The light and the weather: a scene may darken, brighten or let it rain.
        case 17:
            FadeToDay(3);
            break;
        case 18:
            FadeToNight(3);
            break;
        case 19:
            StartRain();
            break;
        case 20:
        case 22:
            DrawWeatherLayer();
            break;
        case 21:
            StartStorm();
            break;
        // A unit as owner does not prove the sprite's class, so IsUnitFigure is asked before the
        // cast to UnitSprite.
        case 14:
            // The unit's emote: its gesture, and now and then its spoken reaction with it.
            if (unit && IsUnitFigure(s)) static_cast<UnitSprite*>(s)->PlayIdleGesture();
            break;
        default:
            break;
    }
}
int32_t CutSceneWorld::PlaySpeech(const std::string& name, int source, void* actor) {
    SoundSystem* sound = GetSoundSystem();
    if (sound == nullptr) return -1;
    auto* s = static_cast<MapSprite*>(actor);
    const int panIndex = s != nullptr ? GetFixedSoundPanIndex(s->cellX) : 0;
    SpriteManager* sprites = GetSpriteManager();
    // The index is held to the table's 50 entries: -3 reads entry 0 and 70 reads entry 49. A line
    // without an actor uses entry 0.
    const float pan = sprites != nullptr ? sprites->pan[std::clamp(panIndex, 0, 49)] : 64.0f;
    return sound->PlaySoundFile(name, 0, 0, pan, 127, source);
}
void CutSceneWorld::StopChannel(int32_t channel) {
    if (SoundSystem* sound = GetSoundSystem()) sound->StopSoundChannel(channel);
}
void CutSceneWorld::ReapSounds() {
    if (SoundSystem* sound = GetSoundSystem()) sound->ReapFinishedSounds();
}
void CutSceneWorld::AmbientPass() {
    RunAmbientSoundPass();
}
// The leading :: in the body picks the free function; without it the method would call itself for
// ever.
void CutSceneWorld::SetEventFlag(int16_t flag, uint8_t value) {
    ::SetEventFlag(flag, value);
}
void CutSceneWorld::SetRunState(int16_t state) {
    screensteps::SetGameRunState(state);
}
void CutSceneWorld::AfterFinish() {
    if (Display* display = GetDisplay()) display->ClearRedrawExclusionRect();
    if (SpriteManager* sprites = GetSpriteManager()) sprites->aiHold = 0;
}
void CutSceneWorld::SetSoundHook(bool installed) {
    SetSoundDoneHook(installed ? OnCutSceneSpeechDone : nullptr);
}

void CutSceneWorld::CancelDragSelection() {
    screensteps::CancelDragSelection();
}
