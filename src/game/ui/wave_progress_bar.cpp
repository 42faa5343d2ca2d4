/*
 * Builds the HUD's strip of wave blocks and moves it from wave to wave. InitProgressBar lays out
 * the blocks, label and chest markers; UpdateProgress and WaveStarted then act on currentBlock
 * alone. MoveToNextWave swaps widths between the old and new block and starts a routine that later
 * puts the label and markers back. PlayerData's waveNumber must have advanced before that call,
 * because it picks the new block by index.
 */
#include "game/ui/wave_progress_bar.h"

#include <vector>

#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/player_data.h"
#include "game/ui/wave_progress_block.h"

namespace eh::game {
namespace {

constexpr float kLabelY = -45;      // [UI units] the label under the strip
constexpr float kMarkerY = 60;      // [UI units] the chest markers over it
// Longer than the blocks' 0.5 s slide, so the markers are placed from blocks that have come to
// rest.
constexpr double kMarkersBack = 1;  // [s] after the slide starts, the label and markers return

void Place(ui::RectTransform* rect, vec2 at) {
  if (rect) rect->SetAnchoredPosition(at);
}

}  // namespace

std::string WaveLabel(int32_t _waveNumber) { return "Wave #" + std::to_string(_waveNumber + 1); }

// With the default widths and 5 waves, each other block gets (660 - 200) / 4 = 115, and 200 + 4 *
// 115 fills the strip exactly.
float WaveProgressBar::OtherBlockWidth(int32_t _wavesAmount) const {
  // A level of one wave has no other block to share the rest of the strip.
  return _wavesAmount >= 2 ? (width - widthOfCurrentWave) / static_cast<float>(_wavesAmount - 1) : 0.0f;
}

void WaveProgressBar::InitProgressBar(int32_t _wavesAmount, int32_t _currentWave) {
  const float W = widthOfCurrentWave;
  const float w = OtherBlockWidth(_wavesAmount);
  // Cleared first, so it stays empty if no block is built for the current wave.
  currentBlock.Reset();
  if (GameObject* wrapper = blocksWrapper.get()) {
    // Detached at once: destruction waits for the end of the frame, and the current block is
    // found by its index among the children.
    const std::vector<Transform*> old = wrapper->transform().children();
    for (Transform* block : old) {
      block->gameObject().SetActive(false);
      block->SetParent(nullptr, false);
      scene().Destroy(block->gameObject());
    }
    float left = 0;
    for (int32_t i = 0; progressBlockPrefab && i < _wavesAmount; ++i) {
      GameObject& copy = scene().Instantiate(*progressBlockPrefab, &wrapper->transform());
      auto* block = copy.GetComponent<WaveProgressBlock>();
      const float blockWidth = i == _currentWave ? W : w;
      if (block) {
        block->SetWidth(blockWidth);
        // Positions are centres, hence the half width. With 5 waves and wave 1 current, the first
        // three centres are 57.5, 215 and 372.5.
        block->SetPosition(left + blockWidth / 2);
        if (i == _currentWave) {
          currentBlock = block;
          block->SetProgress(0);
        } else if (i < _currentWave) {
          if (GameObject* green = block->greenFinal.get()) green->SetActive(true);
        } else {
          block->SetProgress(0);
        }
      }
      // Advances even when the copy carries no WaveProgressBlock, so later blocks keep their
      // places.
      left += blockWidth;
    }
  }
  if (ui::Text* label = waveNumberText.get()) {
    label->SetText(WaveLabel(_currentWave));
    // The blocks before the current one are all w wide, so its centre is W / 2 plus one w for
    // each: 100 + 115 = 215 for wave 1.
    Place(label->gameObject().GetComponent<ui::RectTransform>(), {W / 2 + _currentWave * w, kLabelY});
    label->gameObject().SetActive(true);
  }
  Place(leftChestWrapper.get(), {w * _currentWave, kMarkerY});
  Place(rightChestWrapper.get(), {W + w * _currentWave, kMarkerY});
  if (ui::Image* light = rightChestLight.get()) light->SetEnabled(false);
  SetMarkersActive(true);
  // The first wave has no previous reward to show. This must come after SetMarkersActive(true),
  // which turns both markers on.
  if (_currentWave == 0) {
    if (ui::RectTransform* left = leftChestWrapper.get()) left->gameObject().SetActive(false);
  }
  // A reward above 0 is still unclaimed, so the chest then shows closed.
  ShowLeftChest(PlayerData::Get().waveChestReward <= 0);
}

void WaveProgressBar::UpdateProgress(float _progress) {
  if (WaveProgressBlock* block = currentBlock.get()) block->SetProgress(_progress);
  // An exact comparison: 0.99 leaves the light as it is.
  if (_progress == 1) {
    if (ui::Image* light = rightChestLight.get()) light->SetEnabled(true);
  }
}

void WaveProgressBar::MoveToNextWave(int32_t _wavesAmount) {
  const float W = widthOfCurrentWave;
  const float w = OtherBlockWidth(_wavesAmount);
  if (ui::Text* label = waveNumberText.get()) label->gameObject().SetActive(false);
  WaveProgressBlock* next = BlockAt(PlayerData::Get().waveNumber);
  const float p2 = next ? next->position() : 0;
  // Should both be the same block, it must not be told to shrink just before it is told to widen.
  if (WaveProgressBlock* old = currentBlock.get(); old && old != next) {
    const float p = old->position();
    old->SetWidthAnim(w);
    // Keeps the left edge still while the block shrinks: from centre 215 and width 200 to centre
    // 172.5 and width 115, the edge stays at 115.
    old->SetPositionAnim(p - W / 2 + w / 2);
  }
  if (next) {
    next->SetWidthAnim(W);
    // Keeps the right edge still while the block widens: from centre 372.5 and width 115 to centre
    // 330 and width 200, the edge stays at 430. Blocks further right need no move.
    next->SetPositionAnim(p2 - W / 2 + w / 2);
    // Comes after SetWidthAnim, which has already set currentWidth to W, so the empty fill is
    // measured against the final width.
    next->SetProgress(0);
  }
  currentBlock = next;
  ShowLeftChest(false);
  SetMarkersActive(false);
  StartRoutine(ActivateTextAndChests(_wavesAmount));
}

void WaveProgressBar::ChestOpened() { ShowLeftChest(true); }

void WaveProgressBar::WaveStarted() {
  if (WaveProgressBlock* block = currentBlock.get()) block->WaveStarted();
}

Routine WaveProgressBar::ActivateTextAndChests(int32_t _wavesAmount) {
  co_await Wait(kMarkersBack);
  // Read again after the wait, so the label shows the wave that is current by then.
  const int32_t wave = PlayerData::Get().waveNumber;
  if (ui::Text* label = waveNumberText.get()) {
    Place(label->gameObject().GetComponent<ui::RectTransform>(),
          {OtherBlockWidth(_wavesAmount) * wave + widthOfCurrentWave / 2, kLabelY});
    label->SetText(WaveLabel(wave));
    label->gameObject().SetActive(true);
  }
  if (WaveProgressBlock* block = currentBlock.get()) {
    const float x = block->position();
    // Prefers the width on screen to the stored target, so the markers meet the visible edges.
    const float s = block->blockTransform ? block->blockTransform->sizeDelta().x : block->currentWidth;
    Place(leftChestWrapper.get(), {x - s / 2, kMarkerY});
    Place(rightChestWrapper.get(), {x + s / 2, kMarkerY});
  }
  if (ui::Image* light = rightChestLight.get()) light->SetEnabled(false);
  SetMarkersActive(true);
}

void WaveProgressBar::ShowLeftChest(bool _opened) {
  if (GameObject* open = leftChestOpened.get()) open->SetActive(_opened);
  if (GameObject* closed = leftChestClosed.get()) closed->SetActive(!_opened);
}

void WaveProgressBar::SetMarkersActive(bool _active) {
  if (ui::RectTransform* left = leftChestWrapper.get()) left->gameObject().SetActive(_active);
  if (ui::RectTransform* right = rightChestWrapper.get()) right->gameObject().SetActive(_active);
}

WaveProgressBlock* WaveProgressBar::BlockAt(int32_t index) const {
  GameObject* wrapper = blocksWrapper.get();
  // Past the last wave this gives null, and MoveToNextWave then leaves the bar without a current
  // block.
  if (!wrapper || index < 0 || static_cast<size_t>(index) >= wrapper->transform().childCount()) return nullptr;
  return wrapper->transform().GetChild(static_cast<size_t>(index)).gameObject().GetComponent<WaveProgressBlock>();
}

}  // namespace eh::game
