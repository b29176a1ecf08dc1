// The hero roster's pictures in the sample catalogue: its button covers and strips, the hero
// mode icons, the mask of the portrait's drip, and the detail panel's portraits.
#pragma once

class CatalogueWriter;

void AddRosterPictures(CatalogueWriter& writer);
