// The control panel's pictures for the sample battle: the panel backgrounds of the four screen
// widths, the command grid and its icons, the small pieces sheet, the hero portrait sheets, the
// players and save buttons, the alert inset frames and the races' power-up pictures.
#pragma once

class CatalogueWriter;
struct RgbImage;

void AddPanelPictures(CatalogueWriter& writer);
// The panel's pieces on the shared sheet 102, which the panel copies without its key: the
// selection's cells (x 0-392, rows 491-715) by damage and rank, and the hit point strips of the
// pinned objects (x 97-141, rows 0-112).
void DrawPanelSheetPieces(RgbImage& sheet);
