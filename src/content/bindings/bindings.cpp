/*
 * Passes one ComponentRegistry through each subsystem's bind function in turn, so a single BindAll
 * call gathers all their bindings together.
 */
#include "content/bindings/bindings.h"

namespace eh::content {

void BindAll(ComponentRegistry& r) {
  BindEngine(r);
  BindPhysics(r);
  BindAudio(r);
  BindUi(r);
  BindRender(r);
  BindRenderScene(r);
  BindCore(r);
  BindCamera(r);
  BindEconomy(r);
  BindGathering(r);
  BindPlayer(r);
  BindAmbience(r);
  BindAnalytics(r);
  BindCampfire(r);
  BindDefence(r);
  BindHud(r);
  BindTurrets(r);
  BindTutorial(r);
}

}  // namespace eh::content
