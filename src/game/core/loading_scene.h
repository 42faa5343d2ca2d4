#pragma once
// The loading scene's bar: loads the level the save names ("currentScene", 1 on a first start)
// and moves the bar's mask with the load's progress.
#include "engine/core/game_object.h"

namespace eh::ui {
class RectTransform;
}

namespace eh::game {

class LoadingScene : public Component {
 public:
  Ref<ui::RectTransform> mask;  // over the bar's fill; its right edge moves with the progress
  float width = 400;            // [UI units] the right edge's travel from empty to full
  float currentRight = 0;       // not read by the game

  void Start() override;

  void LoadScene(int32_t sceneID);
  Routine LoadSceneAsync(int32_t sceneID);

  // The mask's right offset at load progress `progress` (0 to 0.9 while loading).
  void ShowProgress(float progress);
};

}  // namespace eh::game
