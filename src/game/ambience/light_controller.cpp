#include "game/ambience/light_controller.h"

#include "engine/render/light.h"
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
  if (!RegisterSingleton(lightController, *this)) return;
  if (const render::Light* sun = light.get()) {
    dayAmbientSky_ = sun->ambientSky;
    dayAmbientGround_ = sun->ambientGround;
  }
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
  if (to == shown_ && duration > 0) return;
  shown_ = to;
  KillTransition();
  const bool day = to == Lighting::Day;
  const vec4 color = day ? dayLight : nightLight;
  const vec4 sky = day ? dayAmbientSky_ : nightAmbientSky;
  const vec4 ground = day ? dayAmbientGround_ : nightAmbientGround;
  const float opacity = OverlayOpacity(to);
  render::Light* sun = light.get();
  if (duration <= 0) {
    if (sun) {
      sun->SetColor(color);
      sun->ambientSky = sky;
      sun->ambientGround = ground;
    }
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
  for (const Ref<ui::Image>& ref : sprites) {
    if (ui::Image* overlay = ref.get())
      spriteTweens_.push_back(tween::To(*overlay, &ui::Graphic::alpha, &ui::Graphic::SetAlpha, opacity, duration));
  }
}

void LightController::KillTransition() {
  lightTween_.Kill();
  skyTween_.Kill();
  groundTween_.Kill();
  for (tween::Tween& t : spriteTweens_) t.Kill();
  spriteTweens_.clear();
}

}  // namespace eh::game
