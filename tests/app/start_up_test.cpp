// What the game does between its launch and the first frame of the level: it builds what is
// about to play once, for play, its build being its check, and checks the rest of the content;
// a run without sound synthesizes no clip, and a run with sound hears the music.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "app/game_program.h"
#include "engine/audio/clip_library.h"
#include "engine/audio/silent_audio_device.h"
#include "engine/save/store.h"
#include "game/core/saving_manager.h"
#include "app/support/headless_game.h"
#include "support/temp_dir.h"

namespace eh::app {
namespace {

namespace fs = std::filesystem;
using eh::test::HeadlessGame;

// A copy of the shipped content, whose scene files' builds are counted.
void CopyContent(const fs::path& to) { fs::copy(ResolveAssetsDir({}), to, fs::copy_options::recursive); }

TEST(StartUp, BuildsWhatIsAboutToPlayOnceAndChecksTheRest) {
  struct Case {
    const char* what;
    std::optional<int> level;  // --level
    bool reset;
    std::optional<int> saved;  // "currentScene" in the save
    int playing;               // build index of the level that comes in
  };
  const Case cases[] = {
      {"first start", std::nullopt, false, std::nullopt, 1},
      {"the save names level 2", std::nullopt, false, 2, 2},
      {"--level 2", 2, false, 1, 2},
      {"--reset forgets the saved level", std::nullopt, true, 2, 1},
      {"past the last level, the levels repeat from 2", std::nullopt, false, 6, 6},
  };
  test::TempDir dir;
  const fs::path assets = dir.path() / "assets";
  CopyContent(assets);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string save = (dir.path() / (std::string(c.what) + ".db")).string();
    if (c.saved) save::Store::Open(save)->Save<int32_t>(game::SavingManager::kCurrentScene, *c.saved);
    AppOptions options;
    options.level = c.level;
    options.save = save;
    options.reset = c.reset;
    options.assets = assets.string();
    options.noAnalytics = true;
    HeadlessGame game(options);
    std::string error;
    ASSERT_TRUE(game.StartToTheLevel(error)) << error;
    EXPECT_EQ(game.engine().scene().buildIndex(), c.playing);
    EXPECT_LE(game.framesToTheLevel(), 1) << "the level was built before the first frame";
    game.Play(1.0);

    // Each scene file once: the one that plays by its own build, the others by their check.
    const content::Content& content = game.program().content();
    EXPECT_EQ(content.timesBuilt(content.LoadingScenePath()), 1);
    EXPECT_EQ(content.timesBuilt(content.LevelPath(1)), 1);
    EXPECT_EQ(content.timesBuilt(content.LevelPath(2)), 1);
    EXPECT_EQ(content.timesBuilt(content.LevelPath(3)), 1);
  }
}

TEST(StartUp, AHeadlessRunPlaysItsSoundsAndSynthesizesNone) {
  AppOptions options;
  options.save = ":memory:";
  options.autoplay = true;
  options.noAnalytics = true;
  HeadlessGame game(options);
  std::string error;
  ASSERT_TRUE(game.StartToTheLevel(error)) << error;
  game.Play(40.0);

  auto* device = dynamic_cast<audio::SilentAudioDevice*>(game.engine().GetService<audio::AudioDevice>());
  ASSERT_NE(device, nullptr);
  std::set<std::string> played;
  for (const auto& started : device->started()) played.insert(started.clip);
  EXPECT_TRUE(played.count("music_calm")) << "the level's music plays from its start";
  EXPECT_TRUE(played.count("chop") || played.count("mine")) << "the bot's work sounds";
  EXPECT_EQ(game.engine().GetService<audio::ClipLibrary>()->synthesized(), 0u);
}

// The windowed game with a sound device (SDL's disk driver writes what it hears to a file): the
// clips are made on worker threads while the game starts, and the level's music, asked for before
// it was made, comes in once it is.
TEST(StartUp, AWindowedRunWithSoundHearsTheMusic) {
#ifndef EH_XVFB_RUN
  GTEST_SKIP() << "needs xvfb-run";
#else
  test::TempDir dir;
  const fs::path heard = dir.path() / "heard.raw";
  // The GL driver keeps a few allocations to the end of the process (see the screenshot test).
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string cmd =
      "env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=disk "
      "SDL_DISKAUDIOFILE=" +
      heard.string() + " ASAN_OPTIONS='" + std::string(asan ? asan : "") + ":detect_leaks=0' " + EH_XVFB_RUN + " -a " +
      EH_EXECUTABLE + " --seconds 5 --save :memory: 2>&1";
  FILE* pipe = popen(cmd.c_str(), "r");
  std::string out;
  char buf[512];
  while (fgets(buf, sizeof buf, pipe)) out += buf;
  const int status = WEXITSTATUS(pclose(pipe));
  ASSERT_EQ(status, 0) << out;
  if (out.find("audio: playing through SDL_mixer (disk)") == std::string::npos) {
    GTEST_SKIP() << "SDL's disk audio driver did not open:\n" << out;
  }
  ASSERT_NE(out.find("scene 1: Level 1"), std::string::npos) << out;

  // 16-bit stereo at 44.1 kHz from the moment the device opened, just before the level was built.
  std::ifstream in(heard, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  constexpr size_t kSecond = 2 * 44100;
  ASSERT_GE(samples.size(), 3 * kSecond) << "the run lasted 5 s";
  const auto loud = [&](size_t from, size_t to) {
    int peak = 0;
    for (size_t i = from; i < std::min(to, samples.size()); ++i) peak = std::max(peak, std::abs(int{samples[i]}));
    return peak;
  };
  EXPECT_GT(loud(samples.size() - 3 * kSecond / 2, samples.size() - kSecond / 2), 1000) << "the music plays";
#endif
}

}  // namespace
}  // namespace eh::app
