#pragma once
// `emberhold --demo render`: a small campsite at dusk that shows what the renderer does: lit
// low-poly models sharing meshes, soft shadows, fog at the edge, fire and smoke, a world-space
// bar over the player and a HUD panel with an icon. Until the UI toolkit draws the HUD, the
// panel is a hand-made draw list.
//
// Objects a render test looks up: "Sun" (the light), "CameraRig/MainCamera",
// "CameraRig/UiCamera", "Crate" (a box in full light), "Oak/Canopy" (a ball of leaves with open
// ground under its shadow), "Player".
#include "engine/core/scene.h"
#include "engine/render/screen.h"
#include "engine/render/ui_draw_list.h"

namespace eh::app {

void BuildRenderDemo(Scene& scene);

// The demo's UI for this frame: a HUD panel with a coin icon and a bar (screen space) and a
// health bar over the player (world space, facing the camera).
void BuildRenderDemoUi(Scene& scene, const render::Screen& screen, render::UiDrawList& out);

}  // namespace eh::app
