#pragma once
// Builds scene objects from their JSON description:
//   { "name": "Tree", "tag": "Untagged", "layer": 8, "active": true,
//     "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": 1,
//     "template": "harvest/tree",      // a copy of a template, the keys here override it
//     "model": [ ...shapes... ],
//     "components": [ { "type": "Tree", "maxHealth": 3 } ],
//     "children": [ ... ] }
#include "content/read_context.h"
#include "engine/core/scene.h"

namespace eh::content {

// Builds the object `j` under `parent`; nullptr when `j` is not an object description.
// References found on the way wait in `c.refs` (see ResolveRefs).
GameObject* BuildObject(Scene& scene, const Json& j, Transform* parent, ReadContext& c);

// Resolves every waiting reference, reporting the ones that lead nowhere, and empties `refs`.
void ResolveRefs(Scene& scene, std::vector<PendingRef>& refs, std::vector<std::string>& errors);

}  // namespace eh::content
