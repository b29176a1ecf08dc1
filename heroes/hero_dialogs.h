// The dialogs the heroes open and the help their screens show. The game's dialogs serve them
// (InstallHeroDialogs in dialogs/battle); an entry not installed shows nothing and answers false.
#pragma once

class GroundItem;
class MapView;

struct HeroDialogs {
    // The help overlay of a screen (0-14): on its first visit, or always when forced.
    void (*showScreenHelp)(int screen, int forced) = nullptr;
    // The spells' choice of one of four options (block 0 weather, 1 elementals, 2 champions,
    // 3 the items offered); the callback hears the chosen index, or -1. False when it cannot open.
    bool (*openSpellOptions)(int block, void (*callback)(int)) = nullptr;
    // The spells' transmute dialog at a success percentage; false when it cannot open.
    bool (*openTransmute)(int successPercent) = nullptr;
    // The offer of a pile's items over the map view: a tutorial text shown there gives way, any
    // other dialog keeps its place (false); false too when the pile's dialog cannot open.
    bool (*openPileItems)(MapView* view, GroundItem* pile) = nullptr;
};

HeroDialogs& GetHeroDialogs();
// The help overlay through GetHeroDialogs (nothing while it is not installed).
void ShowHeroScreenHelp(int screen, int forced);
