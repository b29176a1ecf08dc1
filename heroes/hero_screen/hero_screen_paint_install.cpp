// The hero screen's unit rows and the retinue viewer's slots paint their owner-drawn elements
// through the interface's paint callback, while their screen is open.
#include <cstdint>

#include "heroes/hero_screen/hero_screen.h"
#include "heroes/hero_screen/retinue_viewer.h"
#include "interface/paint_handlers.h"

void InstallHeroScreenPaint() {
    RegisterPaintHandler(heroscreen::RetinueFigurePaint, [](const int32_t* record) {
        if (IsHeroScreenOpen()) DrawRetinueRowUnits(record);
    });
    RegisterPaintHandler(heroscreen::LowerFigurePaint, [](const int32_t* record) {
        if (IsHeroScreenOpen()) DrawCandidateRowUnits(record);
    });
    RegisterPaintHandler(viewercontrol::SlotPaint, [](const int32_t* record) {
        if (IsRetinueViewerOpen()) DrawRetinueSlot(record[1]);
    });
    RegisterPaintHandler(viewercontrol::SelectedPaint, [](const int32_t*) {
        if (IsRetinueViewerOpen()) DrawSelectedRetinueUnit();
    });
}
