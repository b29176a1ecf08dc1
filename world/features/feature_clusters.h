// Dense clusters of plants and rocks: after a scenario is loaded, a feature of a clustering type
// with enough unmarked clustering neighbours below and left of it is marked dense, which changes
// how it is drawn.
#pragma once

// Feature types 0..22 and 29..38 cluster.
bool IsClusteringFeatureType(int typeIndex);
void MarkDenseFeatureClusters();
