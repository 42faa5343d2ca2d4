#pragma once
// Day and night. The campfire's light bar reports the fuel fraction it shows; this turns it
// into one of three lightings and animates the scene's main light, its ambient light and the
// darkening overlays on the screen towards it:
//
//   fuel            lighting      light colour, ambient, fog   overlays
//   above 0.25      day           dayLight, as authored        0
//   (0, 0.25]       almost dark   nightLight, night's          0.2
//   0               night         nightLight, night's          1
//
// The fog and the camera's background go with the ambient light, so the level's edge does not
// glow at night.
// Each change takes 1 s; the level starts at night at once, so it is dark until the campfire
// first reports its fuel (an unbuilt campfire never does). Night is left only by a report
// above 0.
//
// The overlays' opacity is their images' alpha; how dark a full overlay is belongs to its
// picture (a half-transparent shade keeps the base readable at night).
//
// Pitfalls: a transition starts only when the lighting changes, and kills the one under way,
// so a report every fixed step costs nothing. The day's ambient light, fog and background are
// the ones authored on the light, the fog and the camera, read when this wakes.
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/tween/tween.h"
#include "game/core/singleton.h"

namespace eh::render {
class Camera;
class FogSettings;
class Light;
}  // namespace eh::render
namespace eh::ui {
class Image;
}

namespace eh::game {

class LightController : public Component {
 public:
  static inline Ref<LightController> lightController;
  // The level's lighting.
  static LightController& Get() { return CheckedSingleton(lightController, "LightController"); }

  enum class Lighting { Day, AlmostDark, Night };

  Ref<render::Light> light;                        // authored; the scene's main light
  Ref<GameObject> flashlight;                      // authored; not used by the lighting
  std::vector<Ref<ui::Image>> sprites;             // authored; darkening overlays whose alpha is animated
  vec4 dayLight{1, 0.95f, 0.86f, 1};               // authored; the light's colour by day
  vec4 nightLight{0.3f, 0.36f, 0.6f, 1};           // authored; the light's colour by night and when almost dark
  vec4 nightAmbientSky{0.2f, 0.24f, 0.4f, 1};      // authored; ambient from above, by night and almost dark
  vec4 nightAmbientGround{0.14f, 0.13f, 0.2f, 1};  // authored; ambient from below, the same
  Ref<render::FogSettings> fog;                    // authored; the level's fog, or none
  Ref<render::Camera> sceneCamera;                 // authored; the camera whose background meets the fog
  vec4 nightFog{0.08f, 0.1f, 0.16f, 1};            // authored; fog and background by night and almost dark
  bool isNight = false;                            // the night state
  bool isAlmostDark = false;                       // the almost-dark state

  // Registers, and darkens the level at once.
  void Awake() override;

  // The campfire's fuel fraction [0..1]: night at 0, almost dark up to 0.25, day above.
  void SetCampfireProgress(float _progress);
  // Day (`_isActive`, over 1 s), or night: at once with `_isNow`, else over 1 s.
  void ToggleLight(bool _isActive, bool _isNow);
  // Almost dark, over 1 s.
  void AlmostDark();

  // The lighting shown, or being turned to.
  Lighting lighting() const { return shown_; }

 private:
  void Transition(Lighting to, float duration);
  void KillTransition();
  void SetFogColor(vec4 color);

  Lighting shown_ = Lighting::Day;
  vec4 dayAmbientSky_{1};
  vec4 dayAmbientGround_{1};
  vec4 dayFog_{1};
  vec4 dayBackground_{1};
  tween::Tween lightTween_, skyTween_, groundTween_, fogTween_, backgroundTween_;
  std::vector<tween::Tween> spriteTweens_;
};

}  // namespace eh::game
