// The unit groups' answer to the world's question for a unit's control group
// (world/sprites/unit_group_source.h).
#pragma once

void InstallUnitGroupSource();
