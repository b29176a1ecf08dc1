// The sample mouse cursors: arrows drawn by the builder, and an animated busy cursor.
#pragma once

class CatalogueWriter;

// Adds the cursor picture and the cursor records 1 (normal), 2 (hover), 3 (pressed), 4 (normal,
// as the interface names it), 5 (busy, animated), 15 and 16 (the campaign map's choices). Call it
// after the numbered pictures are set: the cursor picture takes the next free number.
void AddSampleCursors(CatalogueWriter& writer);
