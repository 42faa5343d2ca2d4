#pragma once
// String pulling: the shortest line through a corridor of portals, as its corner points.
#include <vector>

#include "engine/core/math.h"

namespace eh::nav {

// Fills `out` with `start`, each corner of the taut line from `start` to `end` through the
// portals, then `end`. `left[i]` and `right[i]` are the ends of portal i as seen walking from
// start to end; `start` lies in the corridor's first polygon and `end` in its last. Points
// closer than a hair to the previous one are left out, so a start on the end gives one point.
// Works in x and z; the corners keep the portal ends' heights.
void StringPull(vec3 start, vec3 end, const vec3* left, const vec3* right, int portalCount, std::vector<vec3>& out);

}  // namespace eh::nav
