/*
 * Restarts the label's countdown and punch on every pickup, and destroys the whole object from the
 * fixed step once the countdown runs out.
 */
#include "game/player/player_resource_info.h"

#include <string>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/tween/transform_tweens.h"
#include "engine/ui/text.h"

namespace eh::game {

void PlayerResourceInfo::Start() { timeToDeath = kLifetime; }

void PlayerResourceInfo::FixedUpdate() {
  timeToDeath -= time().fixedDeltaTime;
  if (CountdownOver(timeToDeath)) scene().Destroy(gameObject());
}

void PlayerResourceInfo::SetText(ResourceType _type, int32_t _amount) {
  ui::Text* label = text.get();
  Transform& t = label ? label->transform() : transform();
  punch_.Kill();
  // A punch killed midway can leave the label off scale, so the next one starts from 1.
  t.SetLocalScale(1);
  punch_ = tween::PunchScale(t, vec3(0.3f), 0.1f, 1, 1);
  // Compares with the previous kind, so currentType is updated afterwards: 3 then 2 of one kind
  // shows +5.
  amount = _type == currentType ? amount + _amount : _amount;
  currentType = _type;
  if (label) label->SetText("+" + std::to_string(amount) + "<sprite index=" + std::to_string(Index(_type)) + ">");
  timeToDeath = kLifetime;
}

}  // namespace eh::game
