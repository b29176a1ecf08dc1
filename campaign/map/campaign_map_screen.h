// The campaign map screen: the 800 x 600 map with its markers, the buttons around it and the
// windows that open from it. The campaign's flow enters it (OpenCampaignMapScreen) and leaves it
// (CloseCampaignMap); everything else happens in its handlers.
#pragma once

#include <cstdint>

#include "interface/interface_types.h"

inline constexpr int32_t CampaignMapWindow = 310;

namespace mapctl {
inline constexpr int32_t Options = 19;
inline constexpr int32_t MainMenu = 294;
inline constexpr int32_t Fight = 295;
inline constexpr int32_t Standings = 296;
inline constexpr int32_t Bonuses = 297;
inline constexpr int32_t MapArea = 298;
inline constexpr int32_t TextLabel = 12014;  // item 0 the hint, item 1 the status
inline constexpr int32_t Emblem = 21387;
inline constexpr int32_t ComposedMap = 21386;
}  // namespace mapctl

struct CampaignMapState {
    uint8_t open = 0;
    uint8_t input = 1;  // pointer actions on the map only while set
    int32_t highlighted = -1;
    int32_t animated = -1;
    int32_t glowFrame = 0;
    int32_t glowTick = 0;
    int32_t cursor = 1;
    uint32_t lastMapClick = 0;
    uint8_t haveLastClick = 0;
    int32_t idleHelp = 0;
    uint8_t optionsOpen = 0;
    uint8_t battleOpen = 0;
    uint8_t eventOpen = 0;
    uint8_t citadelOpen = 0;
    uint8_t buttonPressed = 0;
    uint8_t provinceInfoOpen = 0;
    int32_t selectedProvince = -1;
};
CampaignMapState& GetCampaignMapState();
void ResetCampaignMapState();

// Builds the markers, loads the pictures, opens the screen and window 310 and presents the first
// frame (the hero's race must hold land by then).
bool OpenCampaignMapScreen();
// Runs a zoom marker that is under way to its end, redrawing every 30 ms.
void RunCampaignZoom(const char* sound);
void DrawCampaignMap();
int32_t CampaignMapMouseHandler(InterfaceEvent* event);
int32_t CampaignMapScreenHandler(InterfaceEvent* event);
void SetCampaignMapInput(int32_t on);
void UpdateCampaignStatusText();
void CloseCampaignMap();
bool IsCampaignMapOpen();

// The hero's race, or −1 when the current hero has none.
int32_t GetHeroRace();
// The first province of the hero's race that borders `province`; −1 when there is none, or when
// `province` is none, unreadable or the race's own.
int32_t FindAttackBase(int32_t province);
void SetRaceEmblem(int32_t window, int32_t item, int32_t race);
void DrawRaceBanner(bool large, int32_t race, int32_t x, int32_t y);

void ResetMapButton(int32_t control);
void EnableMapButton(int32_t control);
void DisableMapButton(int32_t control);
void ShowMapButtonHint(int32_t control);
void AnimateMapButtonGlow(int32_t control, int32_t frame);
void HideMapButtonBase(int32_t control);

// The windows that open from the map (campaign_map_windows.cpp).
void OpenProvinceInfoWindow(int32_t province);
void CloseProvinceInfoWindow();
void OpenBattleWindow();
void OpenCampaignInfoWindow();
void OpenRestartCampaignWindow();
void OpenCitadelTakenWindow(int32_t race);
// The map's answer to the end of the options window (the intro zoom or the first turn).
void SelectMapProvince(int32_t province);
// The options window as the campaign opens it on entry: its OK or Cancel then zooms onto the
// hero's citadel, and the next runs the first turn.
void OpenCampaignOptionsFromEntry();
void ClearOptionsFromEntry();
void ClearIntroPending();
// The window of a campaign event, opened by the campaign's turn.
void OpenCampaignEventWindow();
