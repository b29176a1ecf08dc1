// The control panel's pictures for the sample battle: the panel backgrounds of the four screen
// widths, the command grid and its icons, the small pieces sheet, the hero portrait sheets, the
// players and save buttons, the alert inset frames and the races' power-up pictures.
#pragma once

class CatalogueWriter;

void AddPanelPictures(CatalogueWriter& writer);
