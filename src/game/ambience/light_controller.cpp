/*
 * Turns fuel reports into one of three lightings and moves light, ambient, fog, background and
 * overlays to it together. SetCampfireProgress picks the state from two flags, and ToggleLight and
 * AlmostDark pass the choice to Transition, which alone writes or tweens the values. Awake has to
 * run first, because it stores the authored day colours that a later return to day needs.
 */
#include "game/ambience/light_controller.h"

#include "engine/render/camera.h"
#include "engine/render/fog_settings.h"
#include "engine/render/light.h"
#include "engine/render/render_world.h"
#include "engine/tween/property_tween.h"
#include "engine/ui/image.h"

namespace eh::game {
namespace {
constexpr float kAlmostDarkUpTo = 0.25f;  // fuel fraction
constexpr float kTransitionTime = 1;      // [s]

float OverlayOpacity(LightController::Lighting lighting) {
  switch (lighting) {
    case LightController::Lighting::Day:
      return 0;
    case LightController::Lighting::AlmostDark:
      return 0.2f;
    case LightController::Lighting::Night:
      break;
  }
  return 1;
}
}  // namespace

void LightController::Awake() {
  // A failed registration leaves the day colours unread and the lighting untouched.
  if (!RegisterSingleton(lightController, *this)) return;
  if (const render::Light* sun = light.get()) {
    dayAmbientSky_ = sun->ambientSky;
    dayAmbientGround_ = sun->ambientGround;
  }
  if (const render::FogSettings* f = fog.get()) dayFog_ = f->fog.color;
  if (const render::Camera* camera = sceneCamera.get()) dayBackground_ = camera->backgroundColor;
  // Must come after the reads above, since this overwrites the same fields with night values. It
  // leaves isNight false although night is shown.
  ToggleLight(false, true);
}

void LightController::SetCampfireProgress(float _progress) {
  if (_progress <= 0) {
    if (!isNight) {
      isNight = true;
      ToggleLight(false, false);
    }
    return;
  }
  // Both branches set isAlmostDark because it may be stale: going from 0.2 to 0 leaves it true, so
  // a jump to 0.6 has to clear it here.
  if (isNight) {
    isNight = false;
    if (_progress > kAlmostDarkUpTo) {
      ToggleLight(true, false);
      isAlmostDark = false;
    } else {
      isAlmostDark = true;
      AlmostDark();
    }
  }
  if (_progress <= kAlmostDarkUpTo && !isAlmostDark) {
    isAlmostDark = true;
    AlmostDark();
    return;
  }
  if (_progress > kAlmostDarkUpTo && isAlmostDark) {
    ToggleLight(true, false);
    isAlmostDark = false;
    return;
  }
  // Brings the first day after the dark start, when neither flag is set: a first report of 0.8
  // skips every branch above and lands here. Later day reports also get here, and Transition drops
  // them.
  if (!isAlmostDark) ToggleLight(true, false);
}

void LightController::ToggleLight(bool _isActive, bool _isNow) {
  if (_isActive) {
    Transition(Lighting::Day, kTransitionTime);
  } else {
    Transition(Lighting::Night, _isNow ? 0 : kTransitionTime);
  }
}

void LightController::AlmostDark() { Transition(Lighting::AlmostDark, kTransitionTime); }

void LightController::Transition(Lighting to, float duration) {
  // A zero duration gets past this test, so an immediate change is applied even when that lighting
  // is already shown or still being faded to.
  if (to == shown_ && duration > 0) return;
  shown_ = to;
  // Old tweens must stop before new values are set, or they would keep pulling the same fields to
  // the previous target.
  KillTransition();
  // Almost dark shares all of night's colours, so only the overlay opacity separates the two.
  const bool day = to == Lighting::Day;
  const vec4 color = day ? dayLight : nightLight;
  const vec4 sky = day ? dayAmbientSky_ : nightAmbientSky;
  const vec4 ground = day ? dayAmbientGround_ : nightAmbientGround;
  const vec4 fogColor = day ? dayFog_ : nightFog;
  const vec4 background = day ? dayBackground_ : nightFog;
  const float opacity = OverlayOpacity(to);
  render::Light* sun = light.get();
  render::FogSettings* f = fog.get();
  render::Camera* camera = sceneCamera.get();
  if (duration <= 0) {
    if (sun) {
      sun->SetColor(color);
      sun->ambientSky = sky;
      sun->ambientGround = ground;
    }
    if (f) SetFogColor(fogColor);
    if (camera) camera->backgroundColor = background;
    for (const Ref<ui::Image>& ref : sprites) {
      if (ui::Image* overlay = ref.get()) overlay->SetAlpha(opacity);
    }
    return;
  }
  if (sun) {
    lightTween_ = tween::To(*sun, &render::Light::color, &render::Light::SetColor, color, duration);
    skyTween_ = tween::To(*sun, &render::Light::ambientSky, sky, duration);
    groundTween_ = tween::To(*sun, &render::Light::ambientGround, ground, duration);
  }
  if (f) {
    // Goes through SetFogColor so that each step updates both copies of the colour.
    fogTween_ = tween::To(
        *f, [](const render::FogSettings& settings) { return settings.fog.color; },
        [this](render::FogSettings&, vec4 c) { SetFogColor(c); }, fogColor, duration);
  }
  if (camera) backgroundTween_ = tween::To(*camera, &render::Camera::backgroundColor, background, duration);
  for (const Ref<ui::Image>& ref : sprites) {
    if (ui::Image* overlay = ref.get())
      spriteTweens_.push_back(tween::To(*overlay, &ui::Graphic::alpha, &ui::Graphic::SetAlpha, opacity, duration));
  }
}

void LightController::KillTransition() {
  lightTween_.Kill();
  skyTween_.Kill();
  groundTween_.Kill();
  fogTween_.Kill();
  backgroundTween_.Kill();
  for (tween::Tween& t : spriteTweens_) t.Kill();
  // Transition appends one tween per overlay, so without this the list would grow with each
  // change.
  spriteTweens_.clear();
}

// The fog's own copy too: it is handed to the render world when the fog wakes, which may come
// after the level's dark start.
void LightController::SetFogColor(vec4 color) {
  render::FogSettings* f = fog.get();
  if (!f) return;
  f->fog.color = color;
  render::RenderWorld::Of(scene()).fog.color = color;
}

}  // namespace eh::game
