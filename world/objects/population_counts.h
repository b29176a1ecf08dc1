#pragma once

// Gives the object registry's population count the units' costs and the buildings' housing
// from the type tables.
void InstallPopulationCounts();
