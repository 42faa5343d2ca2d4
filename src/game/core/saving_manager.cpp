/*
 * Keeps the PlayerData record and the save store in step, one key at a time. Each save call writes
 * the whole current value of its field, so a caller changes PlayerData first and saves second.
 * LoadGame goes the other way: it tries each key through TryLoad, falls back to a default, and
 * ends with a pass that forces counts into range. A save made before LoadGame writes whatever the
 * record holds at that moment over the stored progress.
 */
#include "game/core/saving_manager.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/core/player_data.h"

namespace eh::game {
namespace {
PlayerData& Data() { return PlayerData::Get(); }

// Every saved count (amounts, levels, waves, steps) lies in [0, kMaxCount]. The game only ever
// adds small amounts to them, so a value in range can never overflow; one outside it is damage.
constexpr int32_t kMaxCount = 1'000'000'000;

// Brings the counts of one key into range, with one line naming the key when any was not.
class CountRepair {
 public:
  // Only the view is kept and the destructor still reads it, so the key's text must outlive this
  // object.
  explicit CountRepair(std::string_view key) : key_(key) {}
  // Reporting here rather than at each repair gives one line for a whole container, however many
  // values were changed.
  ~CountRepair() {
    if (repaired_ > 0) {
      LogWarn("save key '{}': {} value{} outside 0 to {} taken as the nearest of the two", key_, repaired_,
              repaired_ == 1 ? "" : "s", kMaxCount);
    }
  }
  // The leaf of the recursion: -5 becomes 0 and 2'000'000'000 becomes 1'000'000'000, each adding
  // one to the tally, while 7 stays and adds nothing.
  void operator()(int32_t& count) {
    const int32_t fixed = std::clamp(count, 0, kMaxCount);
    repaired_ += fixed != count;
    count = fixed;
  }
  void operator()(save::IntList& counts) {
    for (int32_t& c : counts) (*this)(c);
  }
  // Values go back through the overloads, so a map of lists reaches the list version and then the
  // single count. The names are never checked or changed.
  template <class Map>
  void operator()(Map& map) {
    for (auto& [name, value] : map) (*this)(value);
  }

 private:
  std::string_view key_;
  int repaired_ = 0;
};

// The warning, if there is one, is written when `repair` goes out of scope on return.
template <class T>
void RepairCounts(std::string_view key, T& value) {
  CountRepair repair(key);
  repair(value);
}
}  // namespace

void SavingManager::Awake() { RegisterSingleton(savingManager, *this); }

// The store is looked up at each call and not held; it has to be registered with the engine before
// the first save or load.
save::Store& SavingManager::store() const {
  save::Store* s = engine().GetService<save::Store>();
  assert(s && "the run has no save store");
  return *s;
}

// On failure `out` keeps its old content, which is why LoadGame assigns a default after each
// failed call.
template <class T>
bool SavingManager::TryLoad(std::string_view key, T& out) const {
  save::Loaded<T> loaded = store().Load<T>(key);
  if (loaded) {
    out = *loaded;
    return true;
  }
  // A missing key is normal on a first start and stays silent; only a value that is there but
  // cannot be read is logged.
  if (!loaded.missing) LogError("save key '{}' ignored: {}", key, loaded.error);
  return false;
}
// The template's body is in this source file, so code elsewhere can link only against types
// instantiated here. Another type needs its own line.
template bool SavingManager::TryLoad<int32_t>(std::string_view, int32_t&) const;

// Writes what SavedBalance() returns, not the resourcesBalance field directly, converted to the
// list type that LoadGame reads back.
void SavingManager::SaveBalance() { store().Save(kResourcesBalance, save::IntList(Data().SavedBalance())); }
void SavingManager::SaveAllBuildingSlots() { store().Save(kBuildingSlots, Data().buildingSlots); }
void SavingManager::SaveBuildingLevels() { store().Save(kBuildingLevels, Data().buildingLevels); }
void SavingManager::SaveBuildingResourcesLoaded() {
  store().Save(kBuildingResourcesLoaded, Data().buildingResourcesLoaded);
}
void SavingManager::SaveLockedAreaResourcesLoaded() {
  store().Save(kLockedAreaResourcesLoaded, Data().lockedAreaResourcesLoaded);
}
void SavingManager::SaveBuildingResourcesProduced() {
  store().Save(kBuildingResourcesProduced, Data().buildingResourcesProduced);
}
void SavingManager::SaveWaveNumber() { store().Save(kWaveNumber, Data().waveNumber); }
void SavingManager::SaveStorageLoad() { store().Save(kBuildingStorageLoad, Data().buildingStorageLoad); }
void SavingManager::SaveChests() { store().Save(kOpenedChests, Data().openedChests); }
void SavingManager::SaveChestCoins() { store().Save(kChestCoins, Data().chestCoins); }
void SavingManager::SaveChestReward() { store().Save(kWaveChestReward, Data().waveChestReward); }
void SavingManager::SaveCampfireHealth() { store().Save(kCampfireHealth, Data().campfireHealth); }
void SavingManager::SaveUnlockAreas() { store().Save(kUnlockAreas, Data().unlockAreas); }
void SavingManager::SaveTutorial() { store().Save(kCurrentTutorialStep, Data().currentTutorialStep); }

void SavingManager::SaveSettings() {
  store().Save(kMusic, Data().music);
  store().Save(kSound, Data().sound);
  store().Save(kVibrations, Data().vibrations);
}

// Touches the store only: PlayerData keeps its values, and a later save call writes its key again.
// The next LoadGame finds these keys missing and takes the first-start path.
void SavingManager::ClearSaves() {
  // The list is written out by hand and not derived from kAllKeys, so a new progress key has to be
  // added here as well.
  for (std::string_view key :
       {kWaveNumber, kCampfireHealth, kResourcesBalance, kBuildingSlots, kBuildingLevels, kBuildingResourcesLoaded,
        kBuildingStorageLoad, kLockedAreaResourcesLoaded, kOpenedChests, kWaveChestReward, kBuildingResourcesProduced,
        kUnlockAreas, kChestCoins}) {
    store().Delete(key);
  }
}

void SavingManager::LoadGame(const LevelDefaults& defaults) {
  PlayerData& d = PlayerData::Get();

  // 1. Settings.
  if (!TryLoad(kMusic, d.music)) d.music = true;
  if (!TryLoad(kSound, d.sound)) d.sound = true;
  if (!TryLoad(kVibrations, d.vibrations)) d.vibrations = true;

  // 2. Waves completed.
  if (!TryLoad(kWaveNumber, d.waveNumber)) {
    d.waveNumber = 0;
    // Reads the record, so the default must be assigned first. It also runs when the stored value
    // did not decode, and then the default replaces that value in the store.
    SaveWaveNumber();
  }

  // 3. The campfire's health; a first start takes the scene campfire's health at level 0.
  if (!TryLoad(kCampfireHealth, d.campfireHealth)) d.campfireHealth = defaults.campfireHealth;

  // 4. Balance: always six entries.
  save::IntList balance;
  // Loaded into a local list so that the record receives it only once its length is right.
  if (TryLoad(kResourcesBalance, balance)) {
    if (balance.size() != static_cast<size_t>(kResourceTypeCount)) {
      LogWarn("save key '{}' has {} entries, not {}; padded or cut to fit", kResourcesBalance, balance.size(),
              kResourceTypeCount);
      // With six resource types, a saved 5, 3, 0, 2 becomes 5, 3, 0, 2, 0, 0, and a list of eight
      // loses its last two entries.
      balance.resize(static_cast<size_t>(kResourceTypeCount), 0);
    }
    d.resourcesBalance = balance;
  } else {
    d.resourcesBalance = EmptyBalance();
    SaveBalance();
  }

  // 5. Building levels; a first start lists every authored building at level 0.
  if (!TryLoad(kBuildingLevels, d.buildingLevels)) {
    // Entries left in the record would make emplace keep their old levels. When the key does load,
    // the authored buildings are not consulted, so the saved list stands as it is.
    d.buildingLevels.clear();
    for (const std::string& key : defaults.authoredBuildings) {
      // emplace leaves an existing entry alone and reports false, so a repeated key costs a log
      // line and nothing else.
      if (!d.buildingLevels.emplace(key, 0).second) {
        LogError("save key '{}': two authored buildings are keyed '{}'; listed once", kBuildingLevels, key);
      }
    }
    SaveBuildingLevels();
  }

  // 6. Buildings placed into slots.
  if (!TryLoad(kBuildingSlots, d.buildingSlots)) d.buildingSlots.clear();

  // 7. Paid-so-far lists, products and storages.
  if (!TryLoad(kBuildingResourcesLoaded, d.buildingResourcesLoaded)) d.buildingResourcesLoaded.clear();
  if (!TryLoad(kBuildingResourcesProduced, d.buildingResourcesProduced)) d.buildingResourcesProduced.clear();
  if (!TryLoad(kBuildingStorageLoad, d.buildingStorageLoad)) d.buildingStorageLoad.clear();
  if (!TryLoad(kLockedAreaResourcesLoaded, d.lockedAreaResourcesLoaded)) d.lockedAreaResourcesLoaded.clear();

  // 8. Opened level chests.
  if (!TryLoad(kOpenedChests, d.openedChests)) d.openedChests.clear();
  if (!TryLoad(kChestCoins, d.chestCoins)) d.chestCoins.clear();

  // 9. The rest.
  if (!TryLoad(kWaveChestReward, d.waveChestReward)) d.waveChestReward = 0;
  if (!TryLoad(kUnlockAreas, d.unlockAreas)) d.unlockAreas.clear();
  if (!TryLoad(kCurrentTutorialStep, d.currentTutorialStep)) d.currentTutorialStep = 0;

  // Counts out of range are repaired in memory; the file keeps them until their next save.
  RepairCounts(kWaveNumber, d.waveNumber);
  RepairCounts(kResourcesBalance, d.resourcesBalance);
  RepairCounts(kBuildingLevels, d.buildingLevels);
  RepairCounts(kBuildingResourcesLoaded, d.buildingResourcesLoaded);
  RepairCounts(kBuildingResourcesProduced, d.buildingResourcesProduced);
  RepairCounts(kBuildingStorageLoad, d.buildingStorageLoad);
  RepairCounts(kLockedAreaResourcesLoaded, d.lockedAreaResourcesLoaded);
  RepairCounts(kWaveChestReward, d.waveChestReward);
  RepairCounts(kChestCoins, d.chestCoins);
  // Settings, campfire health, building slots, opened chests and unlocked areas get no range
  // check. A new key that holds counts needs its own call in this block.
  RepairCounts(kCurrentTutorialStep, d.currentTutorialStep);
}

}  // namespace eh::game
