// The help of a selected object shown in the map view's info box.
#pragma once

#include <string>

class WorldObject;

// Shows an object's help lines in the info box; null lets the shown box close.
void ShowObjectHelp(WorldObject* object);

// The interface text group and entry of a hero's title for its rank value (group -1: no
// title); hero types 6, 7 and 8 (from the first hero type) take their own groups.
void HeroTitleEntry(int rank, int heroType, int& group, int& entry);
