#pragma once
// Every component kind content can name, grouped by the part of the game it belongs to.
#include "content/component_registry.h"

namespace eh::content {

void BindEngine(ComponentRegistry& r);
void BindPhysics(ComponentRegistry& r);
void BindAudio(ComponentRegistry& r);
void BindUi(ComponentRegistry& r);
void BindRender(ComponentRegistry& r);
void BindRenderScene(ComponentRegistry& r);
void BindCore(ComponentRegistry& r);
void BindCamera(ComponentRegistry& r);
void BindEconomy(ComponentRegistry& r);
void BindGathering(ComponentRegistry& r);
void BindPlayer(ComponentRegistry& r);
void BindAmbience(ComponentRegistry& r);
void BindAnalytics(ComponentRegistry& r);
void BindCampfire(ComponentRegistry& r);
void BindDefence(ComponentRegistry& r);
void BindHud(ComponentRegistry& r);
void BindTurrets(ComponentRegistry& r);
void BindTutorial(ComponentRegistry& r);

// All of the above: the registry the game and the validator read content with.
void BindAll(ComponentRegistry& r);

// The rules each subsystem asks of a whole level, beside its bindings; level_rules.cpp runs
// them all, in this order.
class LevelCheck;
void CheckCoreLevel(const LevelCheck& level);
void CheckEconomyLevel(const LevelCheck& level);
void CheckProductionLevel(const LevelCheck& level);
void CheckGatheringLevel(const LevelCheck& level);
void CheckAmbienceLevel(const LevelCheck& level);
void CheckCampfireLevel(const LevelCheck& level);
void CheckDefenceLevel(const LevelCheck& level);
void CheckHudLevel(const LevelCheck& level);
void CheckTurretLevel(const LevelCheck& level);
void CheckTutorialLevel(const LevelCheck& level);

}  // namespace eh::content
