// Every clip the game ships is checked as a player would hear it: there, short enough for what
// it marks, free of clipping and clicks, loops without a seam, music long enough not to nag.
#include "game/ambience/game_clips.h"

#include <gtest/gtest.h>

#include <future>
#include <map>

#include "engine/audio/clip_test.h"

namespace eh::game {
namespace {

using audio::ClipLibrary;
using audio::ClipPtr;
using audio::test::LoudestDb;
using audio::test::PeakOf;
using audio::test::SampleAt;

// The names content uses, and the longest each may run [s] for the moment it marks.
const std::map<std::string, double>& Purposes() {
  static const std::map<std::string, double> kPurposes = {
      {"collect", 0.5},  // several pickups a second
      {"collect_gold", 0.8},
      {"player_hit", 0.6},
      {"chop", 0.5},  // one per blow of the work animation
      {"mine", 0.5},
      {"delivery_loop", 1.0},  // loops while items fly, one every 0.1 s
      {"storage", 0.5},
      {"production", 1.2},
      {"chest_open", 2.0},  // the chest is gone 2 s after opening
      {"zombie_hit", 0.5},
      {"zombie_death", 1.5},
      {"freeze", 1.5},
      {"shot", 0.5},  // turrets fire several times a second
      {"rocket_explosion", 2.0},
      {"flame_loop", 3.0},
      {"firework_launch", 2.5},
      {"campfire_hit", 0.8},
      {"campfire_destroyed", 2.5},
      {"building_built", 2.2},
      {"building_upgraded", 2.2},
      {"wave_started", 2.5},
      {"wave_complete", 3.0},
      {"wave_failed", 3.2},
      {"level_complete", 4.0},
      {"area_purchased", 1.0},  // the unlock sound follows on the same source at 0.45 s
      {"area_unlocked", 2.2},
      {"turret_selected", 0.6},
  };
  return kPurposes;
}

const char* const kMusic[] = {"music_calm", "music_wave"};
const char* const kLoops[] = {"delivery_loop", "flame_loop", "music_calm", "music_wave"};

bool IsLoop(const std::string& name) {
  return std::find(std::begin(kLoops), std::end(kLoops), name) != std::end(kLoops);
}

// Every clip as its recipe makes it, made once for the whole program, side by side: the music
// takes a moment.
const std::map<std::string, ClipPtr>& Made() {
  static const std::map<std::string, ClipPtr> made = [] {
    const ClipLibrary library = GameClips();
    std::vector<std::pair<std::string, std::future<ClipPtr>>> jobs;
    for (const std::string& name : library.Names()) {
      jobs.emplace_back(name, std::async(std::launch::async, [&library, name] { return library.Make(name); }));
    }
    std::map<std::string, ClipPtr> clips;
    for (auto& [name, job] : jobs) clips[name] = job.get();
    return clips;
  }();
  return made;
}

ClipPtr Made(const std::string& name) {
  auto it = Made().find(name);
  return it == Made().end() ? nullptr : it->second;
}

TEST(GameClips, LibraryHoldsExactlyTheClipsContentNames) {
  std::vector<std::string> expected;
  for (const auto& [name, limit] : Purposes()) expected.push_back(name);
  expected.insert(expected.end(), std::begin(kMusic), std::end(kMusic));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(GameClips().Names(), expected);
}

// The game times a clip by the shape it is known by, made or not: it must be the one its
// recipe renders, and the samples the game plays are the recipe's.
TEST(GameClips, EachClipIsKnownByTheShapeItsRecipeRenders) {
  const ClipLibrary library = GameClips();
  for (const std::string& name : library.Names()) {
    SCOPED_TRACE(name);
    const ClipPtr known = library.Find(name);
    const ClipPtr made = Made(name);
    ASSERT_NE(known, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(known->frames(), made->frames()) << "its line in game_clips.cpp wants .frames = " << made->frames();
    EXPECT_EQ(known->loopable(), made->loopable());
    EXPECT_EQ(known->sampleRate(), made->sampleRate());
  }
  EXPECT_EQ(library.synthesized(), 0u) << "knowing a clip makes none";
  EXPECT_EQ(library.Find("collect")->pcm(), Made("collect")->pcm());
  EXPECT_EQ(library.synthesized(), 1u);
}

TEST(GameClips, EveryClipIsAudibleShortEnoughAndFreeOfClipping) {
  for (const auto& [name, made] : Made()) {
    SCOPED_TRACE(name);
    const ClipPtr clip = Made(name);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), name);
    EXPECT_EQ(clip->loopable(), IsLoop(name));
    EXPECT_GT(LoudestDb(*clip), -30.0f) << "too quiet to hear over the game";
    if (auto it = Purposes().find(name); it != Purposes().end()) {
      EXPECT_GT(clip->length(), 0.05);
      EXPECT_LE(clip->length(), it->second);
    }

    // Clipping shows as samples at full scale, usually several in a row.
    const float peak = PeakOf(*clip);
    EXPECT_LT(peak, 0.95f);
    int run = 0, longestRun = 0;
    for (int16_t s : clip->pcm()) {
      run = std::abs(static_cast<int>(s)) >= 32000 ? run + 1 : 0;
      longestRun = std::max(longestRun, run);
    }
    EXPECT_LT(longestRun, 2);

    // No DC: it would thump when the clip starts and wastes headroom.
    double sum = 0;
    for (int16_t s : clip->pcm()) sum += s;
    EXPECT_LT(std::abs(sum / static_cast<double>(clip->pcm().size()) / 32768.0), 0.002);
  }
}

TEST(GameClips, OneShotsStartAndEndWithoutAClick) {
  for (const auto& [name, limit] : Purposes()) {
    if (IsLoop(name)) continue;
    SCOPED_TRACE(name);
    const ClipPtr clip = Made(name);
    const size_t last = clip->frames() - 1;
    for (int c = 0; c < 2; ++c) {
      EXPECT_LT(std::abs(SampleAt(*clip, 0, c)), 0.01f);
      EXPECT_LT(std::abs(SampleAt(*clip, last, c)), 0.01f);
    }
  }
}

TEST(GameClips, LoopsJoinWithoutASeam) {
  for (const char* name : kLoops) {
    SCOPED_TRACE(name);
    const ClipPtr clip = Made(name);
    // The jump from the last frame to the first must look like any other step of the clip.
    float typical = 0;
    for (size_t i = 1; i < clip->frames(); ++i) {
      typical = std::max(typical, std::abs(SampleAt(*clip, i, 0) - SampleAt(*clip, i - 1, 0)));
    }
    for (int c = 0; c < 2; ++c) {
      const float seam = std::abs(SampleAt(*clip, 0, c) - SampleAt(*clip, clip->frames() - 1, c));
      EXPECT_LE(seam, 0.5f * typical);
    }
  }
}

TEST(GameClips, MusicRunsAtLeastTwentySecondsBeforeItRepeats) {
  for (const char* name : kMusic) {
    SCOPED_TRACE(name);
    const ClipPtr clip = Made(name);
    EXPECT_GE(clip->length(), 20.0);

    // Compare the opening two seconds with every later stretch that starts within the first
    // 20 s: a track that is really a shorter loop played over again would match one of them.
    constexpr size_t kStep = 8;  // every 8th frame is plenty to tell music apart
    const size_t window = 2 * 44100 / kStep;
    std::vector<float> mono(clip->frames() / kStep);
    for (size_t i = 0; i < mono.size(); ++i) mono[i] = SampleAt(*clip, i * kStep, 0) + SampleAt(*clip, i * kStep, 1);
    double energy = 0;
    for (size_t i = 0; i < window; ++i) energy += mono[i] * mono[i];
    double closest = 1e9;
    const size_t from = 44100 / kStep, to = std::min(mono.size(), 20 * 44100 / kStep);
    for (size_t lag = from; lag < to; lag += 441 / kStep + 1) {
      double diff = 0;
      for (size_t i = 0; i < window; ++i) {
        const double d = mono[i] - mono[(lag + i) % mono.size()];
        diff += d * d;
      }
      closest = std::min(closest, diff / energy);
    }
    EXPECT_GT(closest, 0.1) << "a stretch within the first 20 s repeats the opening";
  }
}

}  // namespace
}  // namespace eh::game
