#pragma once
// The wave bar on the HUD: the level's waves as a row of blocks. The current wave's block is
// wide and fills as its zombies die; the others share the rest of the strip, finished ones
// green. The label "Wave #N" sits under the current block, a chest marker at its left edge
// stands for the previous wave's reward (closed while unclaimed, open once collected) and one
// at its right edge for the current wave's (lit when the wave is won). After a won wave the
// strip slides on to the next block.
//
// Everything is placed from the strip's left end: a block's anchored X is its centre, and the
// blocks lie side by side in creation order without gaps, so the blocks, the label and the
// markers want anchors at the strip's left edge.
//
// Pitfall: the strip is built from scratch only by InitProgressBar; afterwards the current
// block is the child of `blocksWrapper` whose index is PlayerData's waveNumber.
#include <cstdint>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/prefab.h"

namespace eh::ui {
class Image;
class RectTransform;
class Text;
}  // namespace eh::ui

namespace eh::game {

class WaveProgressBlock;

class WaveProgressBar : public Component {
 public:
  Ref<ui::Text> waveNumberText;              // "Wave #" and the current wave's number (from 1)
  PrefabRef progressBlockPrefab;             // carries a WaveProgressBlock
  Ref<GameObject> blocksWrapper;             // the blocks' parent, the strip itself
  Ref<ui::RectTransform> rightChestWrapper;  // the current wave's reward
  Ref<ui::RectTransform> leftChestWrapper;   // the previous wave's reward
  Ref<GameObject> leftChestClosed;
  Ref<GameObject> leftChestOpened;
  Ref<ui::Image> rightChestLight;  // enabled once the current wave is won
  Ref<WaveProgressBlock> currentBlock;
  float width = 660;               // [UI units] the whole strip [Limit: > 0]
  float widthOfCurrentWave = 200;  // [UI units] the current block [Limit: > 0, <= width]

  // Builds the strip for `_wavesAmount` waves with wave `_currentWave` (from 0) current: the
  // blocks, the label and the markers. With no waves there are no blocks.
  void InitProgressBar(int32_t _wavesAmount, int32_t _currentWave);
  // Fills the current block to `_progress` [0..1]; exactly 1 also lights the right marker.
  void UpdateProgress(float _progress);
  // After a won wave, once waveNumber has moved on: the old block shrinks, the new one widens
  // over 0.5 s; the label and the markers hide and come back at the new block 1 s later.
  void MoveToNextWave(int32_t _wavesAmount);
  // The previous wave's chest was opened: its marker shows open.
  void ChestOpened();
  // The current block's red background shows.
  void WaveStarted();

  // [UI units] The width of a block that is not current, for `_wavesAmount` waves: the rest of
  // the strip shared out; 0 with fewer than two waves (there is no other block).
  float OtherBlockWidth(int32_t _wavesAmount) const;

 private:
  Routine ActivateTextAndChests(int32_t _wavesAmount);
  void ShowLeftChest(bool _opened);
  void SetMarkersActive(bool _active);
  WaveProgressBlock* BlockAt(int32_t index) const;
};

// The label's text for the wave of index `_waveNumber` (from 0): "Wave #" and its number from 1.
std::string WaveLabel(int32_t _waveNumber);

}  // namespace eh::game
