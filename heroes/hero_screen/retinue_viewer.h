// The retinue viewer (window 252): the hero's hall of the fallen, the up to eleven retinue units
// that died in its battles, each drawn at its place of the scene with its name below it.
// Pointing at one shows its name, its battlefield, its level as stars and a larger figure. The
// hero and army screen opens it and is resumed when it closes.
#pragma once

#include <array>
#include <cstdint>

#include "heroes/creation/page_buttons.h"
#include "interface/interface_types.h"
#include "records/hero_record.h"

inline constexpr int32_t RetinueViewerWindow = 252;
// The picture cache grows by this much while the viewer's large pictures are in use.
inline constexpr int64_t RetinueViewerCacheBytes = 4000000;

namespace viewercontrol {
inline constexpr int32_t Close = 327;
inline constexpr int32_t Background = 219;
inline constexpr int32_t Entry = 218;
inline constexpr int32_t EntryName = 12031;
inline constexpr int32_t SelectedName = 12015;
inline constexpr int32_t SelectedLine = 12013;
inline constexpr int32_t Star = 21286;
inline constexpr int32_t Frame = 21292;
inline constexpr int32_t SlotPaint = 21293;
inline constexpr int32_t SelectedPaint = 21295;
inline constexpr int32_t BackgroundPicture = 403;
}  // namespace viewercontrol

inline constexpr std::array<PageButtonLook, 1> ViewerButtons = {{
    {viewercontrol::Close, 21424, 21425, 132},
}};

struct RetinueViewerState {
    uint8_t open = 0;
    int32_t selected = -1;
    // The fallen entries of the hero shown, read when the viewer opened.
    std::array<FallenRetinueEntry, FallenRetinueEntryCount> fallen{};
    PageButtons buttons{RetinueViewerWindow, ViewerButtons.data(), 1};
};
RetinueViewerState& GetRetinueViewerState();

// Where each entry's figure stands in the 800 x 600 scene.
inline constexpr int32_t RetinueSlotPlace[FallenRetinueEntryCount][2] = {
    {385, 154}, {101, 385}, {285, 382}, {516, 409}, {634, 360}, {50, 309},
    {209, 338}, {542, 309}, {714, 328}, {146, 321}, {626, 269}};

// Opens the viewer on the current hero; false when the window could not be opened (the cache
// limit is given back then).
bool OpenRetinueViewer();
bool IsRetinueViewerOpen();
void CloseRetinueViewer();
void FillRetinueViewer();
void SelectRetinueEntry(int32_t entry);
int32_t RetinueViewerHandler(InterfaceEvent* event);
// The paint hooks: one entry's figure, and the selected entry's large figure.
void DrawRetinueSlot(int32_t entry);
void DrawSelectedRetinueUnit();
