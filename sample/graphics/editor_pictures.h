// The scenario editor's pictures of the sample: the terrain page's tile icon (picture 99, "no
// tile" at first) and one icon file for each sample terrain tile ("<code>i.bmp").
#pragma once

class CatalogueWriter;

void AddEditorPictures(CatalogueWriter& writer);
