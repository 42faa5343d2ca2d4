#include "content/bindings/bindings.h"
#include "game/gathering/chest.h"

namespace eh::content {

void BindGathering(ComponentRegistry& r) {
  using game::Chest;
  auto& ch = r.Register<Chest>("Chest");
  ch.Add("chestID", &Chest::chestID);
  ch.Add("coinsAmount", &Chest::coinsAmount).AtLeast(0);
}

}  // namespace eh::content
