/*
 * Picks the level from the save, starts its load as a routine and redraws the bar once a frame
 * until the load is done. Problems with the saved value are logged and level 1 is loaded instead.
 */
#include "game/core/loading_scene.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/save/store.h"
#include "engine/ui/rect_transform.h"
#include "game/core/saving_manager.h"

namespace eh::game {

void LoadingScene::Start() {
  int32_t scene = 1;
  if (save::Store* store = engine().GetService<save::Store>()) {
    save::Loaded<int32_t> saved = store->Load<int32_t>(SavingManager::kCurrentScene);
    if (saved && *saved >= 1) {
      scene = *saved;
    } else if (saved) {
      // 0 would load this scene again, for ever; a level index is 1 or more.
      LogWarn("save key '{}' holds {}, which names no level; loading level 1", SavingManager::kCurrentScene, *saved);
    } else if (!saved.missing) {
      // A missing key is an ordinary first start and stays unlogged; only a value that could not
      // be read gets here.
      LogError("save key '{}' ignored: {}", SavingManager::kCurrentScene, saved.error);
    }
  }
  LoadScene(scene);
}

void LoadingScene::LoadScene(int32_t sceneID) { StartRoutine(LoadSceneAsync(sceneID)); }

Routine LoadingScene::LoadSceneAsync(int32_t sceneID) {
  std::shared_ptr<const AsyncSceneLoad> load = engine().LoadSceneAsync(sceneID);
  if (!load) co_return;  // logged by the engine
  while (!load->isDone()) {
    ShowProgress(load->progress());
    co_await NextFrame();
  }
}

void LoadingScene::ShowProgress(float progress) {
  // Load progress 0.9 counts as full. With width 400, progress 0.45 gives p = 0.5 and a right
  // offset of -200; 0.9 gives 0.
  const float p = std::clamp(progress / 0.9f, 0.0f, 1.0f);
  if (ui::RectTransform* m = mask.get()) {
    m->SetOffsetMax({-(1 - p) * width, m->offsetMax().y});
  }
}

}  // namespace eh::game
