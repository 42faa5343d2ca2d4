// Sound and scrolling content the game cannot work with is refused at load, naming the rule.
#include "ambience_fixture.h"

namespace eh::game {
namespace {

// One level that must be refused. The objects and the registry fields are JSON fragments placed
// into an otherwise working level, so each case should break just the rule whose message it names.
struct BrokenCase {
  const char* name;
  const char* objects;   // the level's sound objects
  const char* registry;  // GameData's fields for them
  const char* error;     // part of the message
};

// A correct sound manager on its own source: the dot names the object itself. It serves the case
// where the objects are fine and only the registration is left out.
constexpr const char* kSounds = R"({"name": "Sounds", "components": [
    {"type": "AudioSource"}, {"type": "GameAudioManager", "audioSource": "."}]})";

// Joins the level-writing fixture with the parameter, so each broken level runs as a test of its
// own with a fresh fixture.
class BrokenAmbience : public test::AmbienceFixture, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenAmbience, IsReportedAtLoad) {
  // The level must be written before Start, which loads it. The empty first argument leaves out
  // building slots, since the sound objects are what is tested.
  WriteEconomyLevel("", GetParam().objects, GetParam().registry);
  Start(1);
  // The expected text is a part of the message, so wording around it may change without breaking
  // the case.
  ExpectLevelError(GetParam().error);
}

// The case names become test names, so they must be unique and hold only letters and digits. Cases
// that register nothing pass a null `cameraMovement` to keep the registry fragment a valid field.
// In MaterialPastTheRenderers the renderer has one material, so 0 is the sole valid index and 2 is
// refused; the negative case tests the other end of that range.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenAmbience,
    ::testing::Values(
        BrokenCase{"SoundsNotRegistered", kSounds, R"("cameraMovement": null)",
                   "GameData's gameAudioManager must name the level's GameAudioManager"},
        BrokenCase{"SoundsWithoutSource", R"({"name": "Sounds", "components": [{"type": "GameAudioManager"}]})",
                   R"("gameAudioManager": "Sounds")", "GameAudioManager 'Sounds' needs its audioSource"},
        BrokenCase{"LoopingEventSource", R"({"name": "Sounds", "components": [
                     {"type": "AudioSource", "loop": true}, {"type": "GameAudioManager", "audioSource": "."}]})",
                   R"("gameAudioManager": "Sounds")", "its audioSource must not loop"},
        BrokenCase{"MusicSourceElsewhere", R"({"name": "Speaker", "components": [{"type": "AudioSource"}]},
                   {"name": "Music", "components": [{"type": "MusicManager", "audioSource": "Speaker"}]})",
                   R"("musicManager": "Music")", "its audioSource must be on its object or below"},
        BrokenCase{"MusicNotRegistered", R"({"name": "Music", "components": [
                     {"type": "AudioSource"}, {"type": "MusicManager", "audioSource": "."}]})",
                   R"("cameraMovement": null)", "GameData's musicManager must name the level's MusicManager"},
        BrokenCase{"UnknownClip", R"({"name": "Sounds", "components": [
                     {"type": "AudioSource"}, {"type": "GameAudioManager", "audioSource": ".",
                      "buildingBuilt": "building_bilt"}]})",
                   R"("gameAudioManager": "Sounds")", "no sound clip named 'building_bilt'"},
        BrokenCase{"ScrollWithoutRenderer", R"({"name": "Belt", "components": [{"type": "UVscroll"}]})",
                   R"("cameraMovement": null)", "UVscroll on 'Belt' needs a MeshRenderer"},
        BrokenCase{"MaterialPastTheRenderers", R"({"name": "Belt", "components": [
                     {"type": "MeshRenderer"}, {"type": "UVscroll", "materialId": 2}]})",
                   R"("cameraMovement": null)", "materialId 2 names no material of its renderer (0 to 0)"},
        BrokenCase{"NegativeMaterial", R"({"name": "Belt", "components": [
                     {"type": "MeshRenderer"}, {"type": "UVscroll", "materialId": -1}]})",
                   R"("cameraMovement": null)", "materialId"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace eh::game
