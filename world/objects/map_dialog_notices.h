// What the world tells the popup dialog over the battle view: what an installed dialog of a kind
// shows changed under it (it is drawn again), and the local hero fell (its item dialog or quest
// dialog closes). The game's dialogs install the answers at start-up (InstallMapDialogNotices);
// while an entry is empty nothing happens, as when no dialog is open.
#pragma once

struct MapDialogNotices {
    void (*refresh)(int kind) = nullptr;
    void (*closeHeroDialogs)() = nullptr;
};

MapDialogNotices& GetMapDialogNotices();

void RefreshMapDialog(int kind);
void CloseMapHeroDialogs();
