// Where the multiplayer connection screen and the pre-game set-up page place what the
// whole-program tests click and read, on the game's 800 x 600 screen.
#pragma once

#include "tests/programs/program_harness.h"

namespace tess_test {

// The glowing button at the bottom right: the roster's Start, the connection screen's Continue,
// the set-up's Start.
inline constexpr int CornerX = 674, CornerY = 560;
// The connection screen's TCP/IP choice.
inline constexpr int TcpX = 300, TcpY = 290;
inline constexpr Area TcpBox{250, 280, 20, 20};
// Host or join (window 273), and the name and address windows (276 and 274), all at (219, 173):
// the window, join and host, the entry and OK.
inline constexpr Area SmallWindow{219, 173, 362, 254};
inline constexpr int JoinX = 399, JoinY = 245;
inline constexpr int HostX = 399, HostY = 295;
inline constexpr int EntryX = 399, EntryY = 275;
inline constexpr Area EntryArea{249, 263, 300, 24};
inline constexpr int EntryOkX = 479, EntryOkY = 385;

// The set-up page: the scenario list's frame, its first row (the random map) and second (a
// scenario), the map's preview; a slot panel's player button and ready mark (panel i at
// (22, 201 + 31 i)).
inline constexpr Area ListFrame{517, 27, 266, 126};
inline constexpr int RandomMapX = 600, RandomMapY = 39;
inline constexpr int ScenarioX = 600, ScenarioY = 57;
inline constexpr Area Preview{29, 19, 128, 128};
inline constexpr int PlayerX = 101, ReadyX = 472;
inline constexpr int SlotY(int slot) {
    return 215 + 31 * slot;
}
inline constexpr Area PlayerCaption(int slot) {
    return Area{26, 203 + 31 * slot, 150, 24};
}
inline constexpr Area ReadyMark(int slot) {
    return Area{462, 205 + 31 * slot, 20, 20};
}

// The gold of the page's frames (and of the menus it opens).
inline bool IsGold(int r, int g, int b) {
    return r > 170 && g > 115 && g < 175 && b < 95;
}
// The sample scenarios' previews are green; the random map's is black.
inline bool IsPreviewGreen(int r, int g, int b) {
    return g > 110 && r < 130 && b < 130;
}

}  // namespace tess_test
