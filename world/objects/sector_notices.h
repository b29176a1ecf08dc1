// What the world tells the computer player's sector graph: the passability of a cell rectangle
// changed (a building, feature or wall came or went; the graph, when one exists, rebuilds the
// blocks it touches), a building site is reserved or released (true: no cell of it was reserved
// before / every cell of it was reserved), and the unit whose cell search is running. The sector
// graph installs them at start-up (InstallSectorNotices); while an entry is empty nothing is
// kept, and a reservation answers false.
#pragma once

#include <cstdint>

struct SectorNotices {
    void (*passabilityChanged)(int x, int y, int width, int height) = nullptr;
    bool (*reserveSite)(int x, int y, int width, int height) = nullptr;
    bool (*releaseSite)(int x, int y, int width, int height) = nullptr;
    void (*searchUnit)(uint16_t unitId) = nullptr;
};

SectorNotices& GetSectorNotices();

void NoteSectorPassabilityChange(int x, int y, int width, int height);
bool ReserveSectorSite(int x, int y, int width, int height);
bool ReleaseSectorSite(int x, int y, int width, int height);
void SetSectorSearchUnitOf(uint16_t unitId);
