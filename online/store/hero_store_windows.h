#pragma once
// The online hero store's windows over the lobby list screen: the online heroes window (window
// 20: the five slots, use, new, delete), the new online hero window (window 21: name, race,
// portrait and hero mode) and the delete window (window 22). Using or creating a hero makes it
// the current hero record, the hero taken into online games.

#include <cstdint>

struct InterfaceEvent;

namespace online {

inline constexpr int32_t HeroStoreWindow = 20;
inline constexpr int32_t NewOnlineHeroWindow = 21;
inline constexpr int32_t DeleteOnlineHeroWindow = 22;
inline constexpr int32_t HeroStoreRowsPaint = 21034;
inline constexpr uint32_t DoubleClickTime = 300;

struct HeroStoreWindowState {
    int16_t selectedSlot = 0;
    uint32_t doubleClickDeadline = 0;
    int16_t lastClickedSlot = -1;
    int16_t newHeroSlot = 0;
    int16_t race = 0;
    int16_t portrait = 0;
    int16_t mode = 0;
    int16_t deleteSlot = 0;
};
HeroStoreWindowState& GetHeroStoreWindowState();

// Two clicks make a double click only on the same row and within 300 ms of the first; the
// deadline is not moved by the second.
bool IsRowDoubleClick(HeroStoreWindowState& s, int slot, uint32_t now);

void OpenHeroStoreWindow();
int32_t HeroStoreWindowHandler(InterfaceEvent* event);
void RefreshHeroStoreRows();
void RefreshHeroStoreButtons();
void DrawHeroStoreRow(int32_t x, int32_t y, int slot);
bool UseSelectedOnlineHero();

void OpenNewOnlineHeroWindow(int slot);
int32_t NewOnlineHeroHandler(InterfaceEvent* event);
void RefreshNewOnlineHeroButtons();
void ShowNewOnlineHeroChoices(bool init);
// The next portrait of the race's list after `portrait`, the first after the last or an unknown
// one; -1 for a race without portraits.
int NextRacePortrait(int race, int portrait);
bool CreateOnlineHero();

void OpenDeleteOnlineHeroWindow(int slot);
int32_t DeleteOnlineHeroHandler(InterfaceEvent* event);
void DeleteSelectedOnlineHero();

}  // namespace online
