/*
 * Brings the player onto the campaign map, by way of a video when one is due. EnterCampaign
 * returns as soon as a video plays; OnCampaignVideoEnd then calls it again with both arguments 0,
 * so the second pass skips the videos and opens the map. Once the map is open, one follow-up is
 * chosen: options, citadel news, resign dialog or the next turn.
 */
#include "campaign/map/campaign_entry.h"

#include <string>

#include "audio/music/music.h"
#include "audio/video/video_files.h"
#include "audio/video/video_player.h"
#include "campaign/end/campaign_end.h"
#include "campaign/map/campaign_map_screen.h"
#include "campaign/map/campaign_markers.h"
#include "campaign/map/campaign_texts.h"
#include "frame/settings/program_options.h"
#include "frame/system/logs.h"
#include "frame/texts/text_format.h"
#include "graphics/display/display.h"
#include "heroes/archive/hero_archive.h"
#include "platform/bytes/bytes.h"
#include "scenario/campaign/campaign_data.h"
#include "scenario/campaign/campaign_flow.h"

namespace {

constexpr size_t ResolutionOffset = 5198;
constexpr size_t VictoryVideoOffset = 5264;
constexpr uint32_t CampaignVideoFlags = 0;

// Plays a campaign video at 640 x 480; false when it is missing or does not start.
bool PlayCampaignVideo(const std::string& name) {
    std::string path;
    if (!FindVideoFile(name.c_str(), path)) return false;
    VideoPlayer* player = VideoInit(path, CampaignVideoFlags, nullptr);
    if (!player) return false;
    SetVideoPictureSize(player, 640, 480);
    SetVideoEndCallback(player, OnCampaignVideoEnd);
    // Hidden before playback; a failed start shows the cursor again below, a finished video does
    // so in OnCampaignVideoEnd.
    if (Display* d = GetDisplay()) d->HideMouseCursor();
    if (VideoPlay(player, 80, 60, 0, -1, 0)) return true;
    delete player;
    if (Display* d = GetDisplay()) d->ShowMouseCursor();
    return false;
}

}  // namespace

void OnCampaignVideoEnd(unsigned char) {
    if (Display* d = GetDisplay()) d->ShowMouseCursor();
    PlayMusicTrack(0);
    // No caller is waiting here to place the player, so a failed entry leads back to the menu.
    if (!EnterCampaign(0, 0)) ReturnFromCampaignToMenu();
}

bool EnterCampaign(int showOptions, int checkVideos) {
    CampaignFlowState& flow = GetCampaignFlow();
    // Set before loading; both failure exits have to take it back.
    flow.mapOpen = 1;
    if (!LoadCampaign()) {
        flow.mapOpen = 0;
        return false;
    }
    HeroRecordBytes& hero = GetCurrentHeroRecord();
    tess::bytes::StoreU16(hero.data() + ResolutionOffset, GetProgramOptions().options.resolution);
    const int race = CampaignHeroRace();

    if (checkVideos) {
        // A video that cannot start is skipped and the next check follows: a missing victory
        // video still lets the citadel video play.
        if (OwnerHoldsAllProvinces(race) && hero[VictoryVideoOffset] == 0) {
            // Marked and saved before playing, so a missing video is not tried again at each
            // entry.
            hero[VictoryVideoOffset] = 1;
            ExportHeroFile();
            if (PlayCampaignVideo("CampaignVictory.bik")) return true;
        }
        if (flow.lastWonProvince >= 0) {
            ProvinceRecord won;
            if (GetProvince(static_cast<int16_t>(flow.lastWonProvince), won) && won.isCitadel &&
                PlayCampaignVideo(FormatText("Citadel%d.bik", {static_cast<int>(won.citadelRace)})))
                return true;
        }
    }

    flow.raceChoices = {};
    // A race is never left without land: a hero whose race lost everything gets its citadel back.
    if (!RaceHoldsAnyProvince(race)) {
        ProvinceRecord citadel;
        // The citadel goes back to its race and the change is written to the profile before the
        // map opens.
        const int index = FindCitadelOfRace(race);
        if (GetProvince(static_cast<int16_t>(index), citadel)) {
            citadel.owner = static_cast<uint16_t>(race);
            SetProvince(static_cast<int16_t>(index), citadel);
            WriteCampaignProfile();
        }
    }
    flow.chosenBattle = -1;
    if (!OpenCampaignMapScreen()) {
        flow.mapOpen = 0;
        return false;
    }
    RunCampaignZoom("LongWhoosh.wav");
    LogPrintf(StartupLog(), "Campaign map: the hero's race holds %d of %d provinces.\n",
              CountProvincesOfOwner(race), GetProvinceCount());

    if (showOptions) {
        OpenCampaignOptionsFromEntry();
        return true;
    }
    ClearOptionsFromEntry();
    // News of another race's citadel comes before the resign offer, and only one of them is shown
    // per entry.
    if (flow.lastWonProvince >= 0) {
        ClearIntroPending();
        ProvinceRecord won;
        if (GetProvince(static_cast<int16_t>(flow.lastWonProvince), won) && won.isCitadel &&
            won.citadelRace != race) {
            OpenCitadelTakenWindow(won.citadelRace);
            return true;
        }
        // Strictly below 20: of 60 provinces, 41 held leaves 19 and opens the dialog, while 40
        // held goes on to the next turn.
        if (GetProvinceCount() - CountProvincesOfOwner(race) < 20) {
            OpenResignDialog();
            return true;
        }
    }
    CampaignTurn();
    return true;
}
