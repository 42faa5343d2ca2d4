#pragma once
// Whether the level runs its tutorial: the scene object of GameData's tutorial controller is
// active. Without a tutorial controller the level has none.
namespace eh::game {

bool TutorialRunning();

}  // namespace eh::game
