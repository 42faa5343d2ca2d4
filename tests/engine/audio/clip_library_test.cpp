// The clip library: recipes by name, each clip known by its shape at once and made at most once,
// when first needed or on worker threads ahead of that.
#include "engine/audio/clip_library.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "engine/audio/clip_test.h"
#include "engine/core/log.h"

namespace eh::audio {
namespace {

// Counts frames, not samples: 0.1 s gives 4410 frames and, in stereo, 8820 samples. Rounding as
// ToneClip does keeps shape and samples equal, so a recipe given the same length needs no fitting.
ClipShape ShapeOf(double seconds, bool loopable = false) {
  return {.frames = static_cast<size_t>(std::lround(seconds * 44100)), .loopable = loopable};
}

TEST(ClipLibrary, UnknownNameIsAnErrorNamingIt) {
  ClipLibrary library;
  library.Add("chop", ShapeOf(0.1), [] { return test::ToneClip("chop", 0.1); });
  LogCapture capture;
  EXPECT_EQ(library.Find("chopp"), nullptr);
  EXPECT_EQ(capture.Count("no clip named 'chopp' (known clips: chop)", LogLevel::Error), 1);
}

TEST(ClipLibrary, AClipIsTimedAtOnceAndMadeOnceWhenItsSamplesAreFirstNeeded) {
  ClipLibrary library;
  std::atomic<int> made = 0;
  library.Add("tick", ShapeOf(0.25, true), [&] {
    ++made;
    return test::ToneClip("tick", 0.25, true);
  });
  const ClipPtr a = library.Find("tick");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->name(), "tick");
  EXPECT_NEAR(a->length(), 0.25, 1e-9);
  EXPECT_TRUE(a->loopable());
  EXPECT_FALSE(a->ready());
  EXPECT_EQ(made, 0);
  EXPECT_EQ(library.synthesized(), 0u);

  // The first call to pcm() runs the recipe on this thread. Two samples per frame, left and right.
  EXPECT_EQ(a->pcm().size(), 2 * a->frames());
  EXPECT_TRUE(a->ready());
  EXPECT_EQ(library.Find("tick"), a);
  // The clip is ready by now, so this must pass over it; made staying at 1 proves it.
  library.SynthesizeAll();
  EXPECT_EQ(made, 1);
  EXPECT_EQ(library.synthesized(), 1u);
}

// The game has timed the clip by its shape already: samples of another length are fitted to it.
TEST(ClipLibrary, SamplesOfAnotherLengthAreFittedToTheShapeWithAWarning) {
  ClipLibrary library;
  // Recipe and shape disagree on purpose. 0.3 s renders 13230 frames and is cut to the promised
  // 4410; the clip below renders 4410 and is filled up to 13230, so its last sample is 0.
  library.Add("long", ShapeOf(0.1), [] { return test::ToneClip("long", 0.3); });
  library.Add("short", ShapeOf(0.3), [] { return test::ToneClip("short", 0.1); });
  LogCapture capture;
  const ClipPtr longer = library.Find("long");
  const ClipPtr shorter = library.Find("short");
  EXPECT_EQ(longer->pcm().size(), 2 * ShapeOf(0.1).frames);
  EXPECT_EQ(shorter->pcm().size(), 2 * ShapeOf(0.3).frames);
  EXPECT_EQ(shorter->pcm().back(), 0) << "padded with silence";
  EXPECT_EQ(capture.Count("clip 'long' came out 13230 frames long, not the 4410", LogLevel::Warn), 1);
  EXPECT_EQ(capture.Count("clip 'short' came out", LogLevel::Warn), 1);
  EXPECT_EQ(library.Make("long")->frames(), 13230u) << "Make gives the clip as its recipe renders it";
}

TEST(ClipLibrary, BackgroundSynthesisMakesTheLongestFirstAndEachClipOnce) {
  ClipLibrary library;
  std::mutex mutex;
  std::vector<std::string> order;
  std::atomic<int> made = 0;
  for (const auto& [name, seconds] : {std::pair{"short", 0.05}, {"music", 2.0}, {"middle", 0.5}}) {
    // Name and seconds are copied into the recipe because it runs after the loop variables are
    // gone; the counters and the list outlive it and are taken by reference.
    library.Add(name, ShapeOf(seconds), [&, name = std::string(name), seconds = seconds] {
      ++made;
      std::lock_guard lock(mutex);
      order.push_back(name);
      return test::ToneClip(name.c_str(), seconds);
    });
  }
  library.Find("short")->pcm();  // needed before the background starts
  // A single worker makes the order predictable. With short already made, 2.0 s of music comes
  // before the 0.5 s of middle.
  library.SynthesizeInBackground(1);
  // The time limit turns a stuck worker into failed expectations instead of a test that hangs.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (library.synthesized() < 3 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(made, 3);
  EXPECT_EQ(library.synthesized(), 3u);
  // The recipes append to order under this mutex, so it is read under it too.
  std::lock_guard lock(mutex);
  EXPECT_EQ(order, (std::vector<std::string>{"short", "music", "middle"}));
}

}  // namespace
}  // namespace eh::audio
