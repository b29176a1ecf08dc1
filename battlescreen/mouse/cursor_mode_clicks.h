// The presses and releases on the battlefield while a cursor mode is set, and the drag that lays
// out a wall chain. The same in both mouse schemes, for either button unless a mode says
// otherwise. Internal to the schemes.
#pragma once

struct MouseEvent;

// The press picks the mode's target, cell or place (the object under the pointer has been
// looked for); true when the record is to be executed.
bool CursorModePress(MouseEvent& e);
// Each drag step while a chain is laid out adds a piece at the pointer's cell.
void WallChainDrag(MouseEvent& e);
// The release builds the chain, or ends the mode (unless the press asked to keep it once).
bool CursorModeRelease(MouseEvent& e);
