// What a unit's figure draws around its body: the selection ring of its size class with the
// health and mana bars under it, and the status icon over it.
#pragma once

#include <cstdint>

class Unit;

inline constexpr int RingClassCount = 7;
// The ring of each size class.
inline constexpr int RingWidths[RingClassCount] = {44, 65, 97, 141, 197, 300, 396};
inline constexpr int RingHeights[RingClassCount] = {33, 49, 73, 105, 147, 228, 301};

struct FigureRing {
    // Source rectangle of the ring in the interface picture of rings and bars.
    int16_t sourceX = 0, sourceY = 0, width = 0, height = 0;
    // Source of the health bar (44 x 7) and, with mana, of the mana bar (32 x 7).
    int16_t healthSourceX = 97, healthSourceY = 0;
    bool mana = false;
    int16_t manaSourceX = 142, manaSourceY = 0;
};

// The ring of a figure: ring class 0..6 (other values none); rank 0..7 (heroes 7); the health
// level 15 - hit points * 15 / maximum (at least 0) above 15 draws nothing (false); a mana bar
// level 0..7 (65535 for none) gives the local player's units their mana bar.
bool ComputeFigureRing(int ringClass, bool localPlayer, int rank, int hitPoints, int maxHitPoints,
                       uint16_t manaBarLevel, FigureRing& out);
// The speaking unit's ring: the local player's ring of the class moved by (330, 408). False for a
// class outside 0..6.
bool ComputeSpeakingRing(int ringClass, int16_t& sourceX, int16_t& sourceY);
// Whether the speaking unit's ring shows at a real time: shown and hidden every 250 ms.
bool SpeakingRingShown(uint32_t realTime);
// The interface pictures of the rings and bars and of the group digits.
inline constexpr int32_t RingPicture = 102;
inline constexpr int32_t GroupDigitPicture = 321;
// The status icons: frames of this animation of the status icon category.
inline constexpr int16_t StatusIconAnimation = 39;

// The status icon (frame of the status icon animation) a unit shows, -1 for none: diseased 5,
// poisoned 6, condition 16 7, the local player's status mark 0, condition 8 3, condition 1 1,
// condition 2 2, condition 4 4. Dead units show none.
int FigureStatusIcon(const Unit& unit, bool localStatusMark);
// The status mark of the periodic status pass: the unit stands under its hero's leadership (the
// selector stays set while the leadership counts down after the unit left the aura).
bool HasStatusMark(const Unit* unit);
// The blood kind of a unit's figure: the third metric of its animation's first sequence (0 without
// a figure). The death leaves no blood for kinds 1 and 3; hit bursts colour kinds 1 and 2.
int GetBloodKind(const Unit* unit);

// Whether a unit is the speaking unit (its character video plays or it speaks in a cut-scene).
bool IsSpeakingUnit(const Unit* unit);
