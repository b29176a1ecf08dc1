// The owner-drawn elements of the game's screens and dialogs. The interface file gives such an
// element a paint id; the screen or dialog that owns the id registers the function that paints it
// when it is installed, and the interface's paint callback (InterfacePaintHook) hands it the
// element's paint record. An id nobody registered draws nothing.
#pragma once

#include <cstdint>

using PaintHandler = void (*)(const int32_t* record);

// Registers (or, with null, removes) the painter of a paint id; a later registration replaces an
// earlier one.
void RegisterPaintHandler(int32_t paintId, PaintHandler handler);
// The painter of a paint id, null for none.
PaintHandler FindPaintHandler(int32_t paintId);
