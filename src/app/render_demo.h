#pragma once
// `emberhold --demo render`: a small campsite at dusk that shows what the renderer does: lit
// low-poly models sharing meshes, soft shadows, fog at the edge, fire and smoke, a world-space
// bar over the player and a HUD panel (the UI toolkit's canvas) whose label has an inline icon.
// Night falls 1.1 s in, over 0.4 s (`--seconds 1.6` shows it), and lasts until 5.5 s in, in
// days of eight seconds: the sun, the sky and the haze go dark and the campfire's point light
// carries the camp.
//
// Objects a render test looks up: "Sun" (the light), "CameraRig/MainCamera",
// "CameraRig/UiCamera", "Crate" (a box in full light), "Oak/Canopy" (a ball of leaves with open
// ground under its shadow), "Player", "Hud/Panel/Label" (the label with the inline icon),
// "Campfire/Glow" (the fire's point light).
#include "engine/core/scene.h"
#include "engine/render/screen.h"
#include "engine/render/ui_draw_list.h"

namespace eh::app {

void BuildRenderDemo(Scene& scene);

// The demo's UI for this frame: the HUD canvas (screen space) and a health bar over the player
// (world space, facing the camera).
void BuildRenderDemoUi(Scene& scene, const render::Screen& screen, render::UiDrawList& out);

}  // namespace eh::app
