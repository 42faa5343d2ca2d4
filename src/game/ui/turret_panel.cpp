/*
 * Refills the turret cards from the game data and runs the panel's hint animation only early in
 * the tutorial.
 */
#include "game/ui/turret_panel.h"

#include "engine/anim/animator.h"
#include "game/core/game_data.h"
#include "game/core/player_data.h"
#include "game/core/tutorial_state.h"
#include "game/ui/turret_card.h"

namespace eh::game {
void TurretPanel::Refresh() {
  const auto& cards = GameData::Get().turretsList;
  // Stops at the shorter list, so surplus cards keep their previous contents.
  for (size_t i = 0; i < turretCards.size() && i < cards.size(); ++i) {
    TurretCard* card = turretCards[i].get();
    if (card && cards[i]) card->Init(*cards[i]);
  }
  anim::Animator* a = animator.get();
  if (!a) return;
  if (tutorial::Running() && tutorial::Step() < tutorial::kPanelHintBefore) {
    a->SetEnabled(true);
    // Rebind follows enabling to start the animation over.
    a->Rebind();
  } else {
    a->SetEnabled(false);
  }
}

}  // namespace eh::game
