// The camera rig and the things that trail the player: the floating label of collected
// amounts and the ring on the ground.
#include "content/bindings/bindings.h"
#include "content/field_list.h"
#include "content/template_library.h"
#include "engine/render/camera.h"
#include "engine/ui/text.h"
#include "game/player/camera_movement.h"
#include "game/player/follow_player.h"
#include "game/player/player_canvas.h"
#include "game/player/player_circle.h"
#include "game/player/player_controller.h"
#include "game/player/player_movement.h"
#include "game/player/player_resource_info.h"

namespace eh::content {

// Registers five component types by the names content uses in "type". PlayerCircle is the one with
// a rule; the other four take their values without a range test here.
void BindCamera(ComponentRegistry& r) {
  using game::CameraMovement;
  auto& cm = r.Register<CameraMovement>("CameraMovement");
  cm.Add("player", &CameraMovement::player);
  cm.Add("speed", &CameraMovement::speed);
  // The key repeats the member's spelling, and content has to use exactly this form. Changing the
  // string would break any level that sets it.
  cm.Add("playerContrtoller", &CameraMovement::playerContrtoller);
  cm.Add("playerMovement", &CameraMovement::playerMovement);
  cm.Add("mainCamera", &CameraMovement::mainCamera);
  cm.Add("uiCamera", &CameraMovement::uiCamera);

  using game::FollowPlayer;
  auto& fp = r.Register<FollowPlayer>("FollowPlayer");
  fp.Add("speed", &FollowPlayer::speed);
  fp.Add("player", &FollowPlayer::player);

  using game::PlayerCanvas;
  auto& pc = r.Register<PlayerCanvas>("PlayerCanvas");
  pc.Add("player", &PlayerCanvas::player);
  pc.Add("speed", &PlayerCanvas::speed);
  pc.Add("playerResourceInfoPrefab", &PlayerCanvas::playerResourceInfoPrefab);

  using game::PlayerResourceInfo;
  auto& pri = r.Register<PlayerResourceInfo>("PlayerResourceInfo");
  pri.Add("text", &PlayerResourceInfo::text);

  using game::PlayerCircle;
  auto& circle = r.Register<PlayerCircle>("PlayerCircle");
  circle.Add("speed", &PlayerCircle::speed);
  circle.Add("player", &PlayerCircle::player);
  // The circle's speed is a duration, unlike a rate: by the message, 4 means a quarter turn per
  // second and a larger number turns more slowly. Zero or a negative value gives no usable turn,
  // so the rule refuses both.
  circle.AddRule([](const PlayerCircle& c, ReadContext& ctx) {
    if (c.speed <= 0) ctx.Error("speed is the seconds of one turn, above 0");
  });
}

}  // namespace eh::content
