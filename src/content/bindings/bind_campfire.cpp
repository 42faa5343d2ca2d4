// The campfire in content: its burning and health, the gauge of its logs on the HUD, its
// indicator kept on screen, and the day and night its fuel drives.
//   {"type": "Campfire", "building": ".", "storage": "./Storage", "lightBar": "/HUD/LightBar",
//    "burnSpeed": 20, "healthByLevel": [40, 60, 90, 130],
//    "fireParticlesByLevel": [null, "Levels/Level1/Fire", "Levels/Level2/Fire", "Levels/Level3/Fire"],
//    "destroyedSound": "campfire_destroyed", "getDamageSound": "campfire_hit", "audioSource": "."}
//   {"type": "LightBar", "logsAmount": "./Logs", "logProgresBar": "./Log/Fill", "redBg": "./Red",
//    "activeCampfireIcon": "./Lit", "inactiveCampfireIcon": "./Out", "arrow": "./Dial/Needle",
//    "warningAnim": "./Red"}
//   {"type": "CampfireMainCanvas", "pointsToCheck": ["../Levels", "../ProgressCanvas"]}
//   {"type": "LightController", "light": "/Sun", "sprites": ["/Night/Shade"],
//    "dayLight": "#fff1dc", "nightLight": "#5a6aa0", "nightAmbientSky": "#2c3550",
//    "nightAmbientGround": "#1e1c28", "fog": "/Sun", "sceneCamera": "/CameraRig/MainCamera",
//    "nightFog": "#1a2030"}
#include <cmath>

#include "content/bindings/audio_records.h"
#include "content/bindings/bindings.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/camera.h"
#include "engine/render/fog_settings.h"
#include "engine/render/light.h"
#include "engine/render/particle_system.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ambience/light_controller.h"
#include "game/defence/campfire.h"
#include "game/defence/campfire_main_canvas.h"
#include "game/defence/light_bar.h"
#include "game/economy/building.h"
#include "game/economy/storage.h"
#include "game/ui/health_progress_bar.h"

namespace eh::content {

void BindCampfire(ComponentRegistry& r) {
  using game::Campfire;
  auto& fire = r.Register<Campfire>("Campfire");
  fire.Add("building", &Campfire::building);
  fire.Add("lightBar", &Campfire::lightBar);
  fire.Add("progressCanvas", &Campfire::progressCanvas);
  fire.Add("logEatingProgressBar", &Campfire::logEatingProgressBar);
  fire.Add("blackSmoke", &Campfire::blackSmoke);
  fire.Add("brokenParticles", &Campfire::brokenParticles);
  fire.Add("campfireProgressBar", &Campfire::campfireProgressBar);
  fire.Add("animator", &Campfire::animator);
  fire.Add("warningIcon", &Campfire::warningIcon);
  fire.Add("progressBar", &Campfire::progressBar);
  fire.Add("storage", &Campfire::storage);
  fire.Add("burnSpeed", &Campfire::burnSpeed);
  fire.Add("fireParticlesByLevel", &Campfire::fireParticlesByLevel);
  fire.Add("upgradeAreaModel", &Campfire::upgradeAreaModel);
  fire.Add("fixAreaModel", &Campfire::fixAreaModel);
  fire.Add("needsToBeHideWhenBroken", &Campfire::needsToBeHideWhenBroken);
  fire.Add("healthByLevel", &Campfire::healthByLevel);
  fire.Add("audioSource", &Campfire::audioSource);
  fire.Add("destroyedSound", &Campfire::destroyedSound);
  fire.Add("getDamageSound", &Campfire::getDamageSound);
  fire.Add("normalWaypoint", &Campfire::normalWaypoint);
  fire.Add("noLogsWaypoint", &Campfire::noLogsWaypoint);
  fire.Add("zombieWaypoint", &Campfire::zombieWaypoint);
  fire.Add("storageBoxCollider", &Campfire::storageBoxCollider);
  fire.Add("storageSphereCollider", &Campfire::storageSphereCollider);
  fire.AddRule([](const Campfire& f, ReadContext& c) {
    if (!(f.burnSpeed > 0) || !std::isfinite(f.burnSpeed)) c.Error("burnSpeed must be above 0 (seconds per log)");
    if (f.healthByLevel.empty()) c.Error("a campfire needs healthByLevel, an entry for every building level from 0");
    for (size_t i = 0; i < f.healthByLevel.size(); ++i) {
      // A health of 0 starts the campfire broken, and one broken at level 0 can never be built.
      if (!(f.healthByLevel[i] > 0) || !std::isfinite(f.healthByLevel[i]))
        c.Error("healthByLevel entry " + std::to_string(i) + " must be above 0");
    }
  });

  using game::LightBar;
  auto& bar = r.Register<LightBar>("LightBar");
  bar.Add("logsAmount", &LightBar::logsAmount);
  bar.Add("logProgresBar", &LightBar::logProgresBar);
  bar.Add("redBg", &LightBar::redBg);
  bar.Add("activeCampfireIcon", &LightBar::activeCampfireIcon);
  bar.Add("inactiveCampfireIcon", &LightBar::inactiveCampfireIcon);
  bar.Add("arrow", &LightBar::arrow);
  bar.Add("warningAnim", &LightBar::warningAnim);

  using game::CampfireMainCanvas;
  auto& indicator = r.Register<CampfireMainCanvas>("CampfireMainCanvas");
  indicator.Add("pointsToCheck", &CampfireMainCanvas::pointsToCheck);

  using game::LightController;
  auto& lighting = r.Register<LightController>("LightController");
  lighting.Add("light", &LightController::light);
  lighting.Add("flashlight", &LightController::flashlight);
  lighting.Add("sprites", &LightController::sprites);
  lighting.Add("dayLight", &LightController::dayLight);
  lighting.Add("nightLight", &LightController::nightLight);
  lighting.Add("nightAmbientSky", &LightController::nightAmbientSky);
  lighting.Add("nightAmbientGround", &LightController::nightAmbientGround);
  lighting.Add("fog", &LightController::fog);
  lighting.Add("sceneCamera", &LightController::sceneCamera);
  lighting.Add("nightFog", &LightController::nightFog);
}

}  // namespace eh::content
