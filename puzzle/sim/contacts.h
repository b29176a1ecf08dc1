// Contacts between blocks and the lighting (energising) of same-coloured blocks, run for every
// body after the centres and axes of a step are refreshed.
#pragma once

// Tests one body (A) against every other: lights A (and neighbours) when the colour rule is met,
// and pushes A's points back out of the other bodies' outlines by velocity impulses.
void CollideBody(int body);
