// The orderly shutdown after the message loop, and the release of what a failed start-up made.
#include <string>

#include "ai/scripts/unit_ai_scripts.h"
#include "audio/video/portrait_video.h"
#include "audio/video/video_player.h"
#include "battlescreen/results/campaign_item_link.h"
#include "battlescreen/results/online_report_links.h"
#include "frame/archives/archive_manager.h"
#include "frame/frame_state.h"
#include "frame/settings/rankings.h"
#include "frame/system/logs.h"
#include "frame/system/user_folders.h"
#include "frame/texts/string_table.h"
#include "graphics/display/display.h"
#include "graphics/sprites/animation_set.h"
#include "map/view/map_view.h"
#include "online/service/online_service.h"
#include "platform/clock/clock.h"
#include "platform/files/files.h"
#include "program/entry.h"
#include "program/entry_services.h"
#include "program/entry_state.h"
#include "scenario/campaign/campaign_flow.h"
#include "terrain/paths/pass_grid.h"
#include "world/objects/world_release.h"

namespace {

// The shutdown's steps; with `log` each is written to the start-up log first. Every object is
// released only when it exists, so any of them may be missing.
void ReleaseProgramObjects(bool log) {
    LogFile& startupLog = StartupLog();
    auto step = [&](const char* line) {
        if (log) LogPrintf(startupLog, "%s", line);
    };
    ProgramState& state = GetProgramState();

    if (log) LogIndent(startupLog, 3);
    step("Closing game down");
    SetSystemKeysEnabled(1);

    step("Stop Music");
    StopMusic();
    ReleaseMusic();

    step("Stop page flipping");
    if (Display* display = GetDisplay()) {
        display->SetFrameCallback(nullptr);
        tess::clock::SleepMs(100);
    }
    if (IsPortraitVideoPlaying()) ClosePortraitVideo();

    step("Close video system");
    CloseAllVideos();

    // The tick uses what follows, so the timer goes first.
    step("Kill timers");
    if (state.timerEventId != 0) {
        if (GetProgramInstance() && GetProgramInstance()->timers)
            GetProgramInstance()->timers->Kill(state.timerEventId);
        state.timerEventId = 0;
    }
    // With the tick gone nothing polls the online service any more: its connections close.
    online::StopOnlineService();

    step("Free up display systems");
    DiscardMapView();
    DiscardSpriteManager();
    DiscardAnimationManager();
    DiscardObjectRegistry();
    DiscardPassGrid();

    step("Close sound systems");
    StopMusic();
    if (SoundSystem* sound = GetSoundSystem()) {
        ShutdownSoundSystem(sound);
        DeleteSoundSystem();
    }

    step("Close interface system");
    if (InterfaceSystem* interface = GetInterfaceSystem()) {
        ShutdownInterfaceSystem(interface);
        DeleteInterfaceSystem();
    }

    step("Close graphics system");
    if (Display* display = GetDisplay()) {
        display->CloseDisplay();
        DeleteDisplay();
    }

    step("Close resource system");
    GetFrameState().archiveManager.reset();  // its destructor shuts it down

    step("Close comms system");
    if (NetSession* session = GetNetSession()) {
        session->ShutdownNetSession();
        FreeNetSession();
    }

    step("Close database systems");
    FreeEffectTables();
    FreeArmyCfg();
    FreeBuildingCfg();
    FreeFeatureCfg();
    FreeItemCfg();
    FreeCampaignProvinces();
    FreeHelpCfg();
    FreeAIScriptList();
    FreeNamesCfg();
    FreeStringTable();
    StopOnlineService();
    ReleaseObjectIdMutex();
    DeleteMultiplayerLog();

    step("Game Successfully shut down!");
    if (log) LogIndent(startupLog, 3);
}

}  // namespace

int ShutdownGame() {
    ReleaseProgramObjects(true);
    return 0;
}

void ReleaseAfterFailedStartup() {
    ReleaseProgramObjects(false);
}
