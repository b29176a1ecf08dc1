// The minimap's pictures of the sample: its 128 x 128 layers, the blank layer all in the key
// colour, and the picture the scenario preview is composed in.
#pragma once

class CatalogueWriter;

void AddMinimapPictures(CatalogueWriter& writer);
