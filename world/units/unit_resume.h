// Passes of the registry over every active side's units: after a saved game is loaded they find
// their order targets again and go on with their orders; after a host change the network stamps
// start afresh.
#pragma once

// For every side that is present and not out: each unit looks its order targets up again by id
// and, when it has orders and this machine runs it, starts its current order again.
void ResumeOrdersAfterLoad();
// For every side that is present and not out: the units' three network stamps and the
// buildings' stamps are cleared.
void ResetSyncStamps();
