// What the passability grid and the path planner tell the rooms above them: a unit stepped into
// a scenario event area (the scenario's events serve it) or onto a site (the battle map's
// sites), and a unit acknowledges its order (the world's sounds). An entry not installed does
// nothing.
#pragma once

class MapSprite;

struct PathNotices {
    void (*eventAreaEntered)(int owner, int area, MapSprite* sprite) = nullptr;
    void (*siteEntered)(int owner, int site, MapSprite* sprite) = nullptr;
    void (*unitAcknowledge)(MapSprite* sprite, int kind, int variant) = nullptr;
};

PathNotices& GetPathNotices();
