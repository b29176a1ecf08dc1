// The scenario editor's pictures of the sample: the terrain page's tile icon (picture 99, "no
// tile" at first), one icon file for each sample terrain tile ("<code>i.bmp"), and the lock
// pictures 497-513 of the players and rules pages ("Locked.bmp", "Unlocked.bmp").
#pragma once

class CatalogueWriter;

void AddEditorPictures(CatalogueWriter& writer);
