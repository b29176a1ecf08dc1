// What each kind of site does on the host; see map_sites.h.
#pragma once

class MapSprite;

// Runs the handler of a site kind 0..6 for the owner at the site's centre cell; true when it
// acted (the site is then used).
bool RunSiteKind(int kind, int owner, int centreX, int centreY, MapSprite* sprite);
// Posts message 480 (a site sound) to every machine, played here too.
void SendSiteSound(int code, int x, int y);
