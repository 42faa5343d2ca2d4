#include "game/gathering/chest.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/haptics/haptics.h"
#include "engine/physics/collider.h"
#include "engine/tween/sequence.h"
#include "engine/tween/transform_tweens.h"
#include "game/core/game_data.h"
#include "game/core/haptic_pulse.h"
#include "game/core/player_data.h"
#include "game/defence/wave_controller.h"
#include "game/gathering/loot_throw.h"
#include "game/gathering/resource_item.h"

namespace eh::game {
namespace {
// The opening's timeline, from the moment the chest is opened [s].
constexpr float kSoundAt = 0.45f;
constexpr float kPopAt = 1;
constexpr float kDestroyAt = 2;
constexpr float kPopGrowScale = 1.4f;
constexpr float kPopGrowDuration = 0.1f;
constexpr float kPopShrinkDuration = 0.25f;  // gone from view 1.35 s after opening

// A coin's jump out of the chest.
constexpr float kCoinJumpMinHeight = 1;    // [m]
constexpr float kCoinJumpMaxHeight = 2;    // [m]
constexpr float kCoinJumpDuration = 0.5f;  // [s]
}  // namespace

bool Chest::OnAnimationEvent(std::string_view function) {
  if (function != "SpawnCoins") return false;
  SpawnCoins();
  return true;
}

void Chest::Open() {
  if (opened_) return;
  opened_ = true;
  if (Collider* c = colider.get()) c->SetEnabled(false);
  if (anim::Animator* a = animator.get()) a->SetTrigger("Open");
  StartRoutine(Die());
}

Routine Chest::Die() {
  // Each step waits for its time since the opening, so frame-long waits do not add up.
  const double openedAt = time().time;
  auto since = [&] { return static_cast<float>(time().time - openedAt); };
  if (!chestID.empty()) PlayerData::Get().ChestOpened(chestID, coinsAmount);
  co_await Wait(kSoundAt - since());
  if (PlayerData::Get().sound) {
    if (audio::AudioSource* source = audioSource.get()) source->Play();
    HapticPulse(engine(), haptics::HapticPreset::MediumImpact);  // with sound only, and vibration on
  }
  co_await Wait(kPopAt - since());
  scene().Destroy(gameObject(), kDestroyAt - since());
  Transform& t = transform();
  tween::Sequence(gameObject())
      .Append(tween::Scale(t, kPopGrowScale, kPopGrowDuration))
      .Append(tween::Scale(t, 0, kPopShrinkDuration));
}

void Chest::SpawnCoins() {
  int32_t coins = coinsAmount;
  if (chestID.empty()) {
    coins = PlayerData::Get().waveChestReward;
    // Cleared whatever it held: an empty wave chest is opened all the same.
    if (WaveController* waves = GameData::Get().waveController.get()) waves->ChestOpened();
  }
  ThrowCoins(coins);
}

void Chest::ThrowOutLeftCoins(int32_t _coins) { ThrowCoins(_coins); }

void Chest::ThrowCoins(int32_t coins) {
  if (coins <= 0) return;
  const GameData& registry = GameData::Get();
  const Prefab* coin = registry.lootResourcePrefabs.empty() ? nullptr : registry.lootResourcePrefabs[0].get();
  if (!coin) {
    LogError("chest '{}' has {} coins to throw out, but GameData lists no gold loot template (lootResourcePrefabs[0])",
             gameObject().name(), coins);
    return;
  }
  const vec3 from = transform().position();
  for (int32_t i = 0; i < coins; ++i) {
    const vec3 to = RandomLandingPoint(random(), from);
    const float height = random().Range(kCoinJumpMinHeight, kCoinJumpMaxHeight);
    GameObject& thrown = ThrowOut(scene(), *coin, from, to, height, kCoinJumpDuration);
    if (auto* item = thrown.GetComponent<ResourceItem>()) item->chestID = chestID;
  }
}

}  // namespace eh::game
