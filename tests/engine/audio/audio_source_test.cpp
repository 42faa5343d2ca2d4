// An AudioSource keeps its playing state on the game's real-time clock, so the silent device
// of headless runs and SDL_mixer (on SDL's dummy driver here) give the same states.
#include "engine/audio/audio_source.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>

#include "engine/audio/clip_test.h"
#include "engine/audio/sdl_mixer_audio_device.h"
#include "engine/audio/silent_audio_device.h"
#include "engine/core/runner.h"

namespace eh::audio {
namespace {

using test::ToneClip;

// None registers no device at all, which differs from Silent, a device that opens voices without
// sound.
enum class Backend { None, Silent, Mixer };

std::string BackendName(const testing::TestParamInfo<Backend>& info) {
  switch (info.param) {
    case Backend::None:
      return "NoDevice";
    case Backend::Silent:
      return "Silent";
    case Backend::Mixer:
      return "SdlMixer";
  }
  // Reached only by a value outside the enum; without it the function could end without returning
  // a string.
  return "?";
}

// Runs each test below once per backend, so the same expectations on state and time hold with no
// device, a silent one and SDL_mixer. The pointers silent and mixer stay null unless their backend
// is the one running, which is why device-side checks stand behind `if (silent)`.
class AudioSourceTest : public testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    if (GetParam() == Backend::Mixer) {
      // SDL reads this variable when audio is opened, so it has to be set before Open. The dummy
      // driver needs no sound card.
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      auto device = SdlMixerAudioDevice::Open({});
      // A skip in SetUp also keeps the test body from running, so source being null at this point
      // does no harm.
      if (!device) GTEST_SKIP() << "SDL_mixer did not open on the dummy driver";
      // The raw pointer is taken before the move, which leaves the local device empty. From then
      // on the engine's service holds the device.
      mixer = device.get();
      runner.engine().SetService<AudioDevice>(std::move(device));
    } else if (GetParam() == Backend::Silent) {
      auto device = std::make_shared<SilentAudioDevice>();
      silent = device.get();
      runner.engine().SetService<AudioDevice>(std::move(device));
    }
    speaker = &runner.scene().CreateObject("Speaker");
    source = &speaker->AddComponent<AudioSource>();
  }

  Runner runner;  // 0.02 s frames
  GameObject* speaker = nullptr;
  AudioSource* source = nullptr;
  SilentAudioDevice* silent = nullptr;
  SdlMixerAudioDevice* mixer = nullptr;
};

TEST_P(AudioSourceTest, PlayingStateFollowsTheClipLength) {
  source->clip = ToneClip("chop", 0.4);
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  // 19 frames of 0.02 s. One more reaches 0.4 s, the exact length of the clip, where the source
  // must already count as stopped and its position must be back at 0.
  runner.Advance(0.38);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->playbackPosition(), 0.38, 1e-4);
  runner.Advance(0.02);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->playbackPosition(), 0.0);
}

TEST_P(AudioSourceTest, PlayRestartsFromTheBeginningAndCutsTheLastClip) {
  const ClipPtr first = ToneClip("collect", 0.3);
  const ClipPtr second = ToneClip("collect_gold", 0.3);
  source->clip = first;
  source->Play();
  runner.Advance(0.2);
  source->clip = second;
  EXPECT_EQ(source->playingClip(), first);  // changing the clip leaves the sound alone
  source->Play();
  EXPECT_EQ(source->playingClip(), second);
  // 0.2 s before the second Play and 0.2 s after it make 0.4 s, longer than either 0.3 s clip. The
  // source can only still be playing if Play set its clock back to the start.
  runner.Advance(0.2);
  EXPECT_TRUE(source->isPlaying());  // 0.2 s into the new clip, not 0.4 s into the old
  if (silent) {
    // One open voice means that the first one was closed when the second started; started() still
    // lists both.
    EXPECT_EQ(silent->openVoices(), 1u);
    ASSERT_EQ(silent->started().size(), 2u);
    EXPECT_EQ(silent->started()[1].clip, "collect_gold");
  }
}

TEST_P(AudioSourceTest, LoopPlaysUntilStopped) {
  source->clip = ToneClip("delivery_loop", 0.4, true);
  source->loop = true;
  source->Play();
  // 1.0 s is two whole loops of 0.4 s plus 0.2 s, the position expected below.
  runner.Advance(1.0);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->playbackPosition(), 0.2, 1e-4);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  if (silent) {
    EXPECT_EQ(silent->openVoices(), 0u);
  }
}

TEST_P(AudioSourceTest, ClockRunsOnWhileTheGameIsPaused) {
  // The wave-complete sound starts just before the popup sets the time scale to 0.
  source->clip = ToneClip("wave_complete", 0.5);
  source->Play();
  // With the time scale at 0, game time stands still. The clip must end after its 0.5 s
  // regardless, so the source cannot count scaled time.
  runner.time().timeScale = 0;
  runner.Advance(0.5);
  EXPECT_FALSE(source->isPlaying());
}

TEST_P(AudioSourceTest, InactiveOrDisabledSourcePlaysNothing) {
  source->clip = ToneClip("wave_started", 1.0);
  // Two separate ways to be off are tried: first the object is inactive while the component is
  // enabled, then the other way round. The silent device must not have been asked to start
  // anything in either case.
  speaker->SetActive(false);
  source->Play();
  EXPECT_FALSE(source->isPlaying());
  speaker->SetActive(true);
  source->SetEnabled(false);
  source->Play();
  EXPECT_FALSE(source->isPlaying());
  if (silent) {
    EXPECT_TRUE(silent->started().empty());
  }
}

TEST_P(AudioSourceTest, DeactivatingOrDisablingStopsTheSound) {
  source->clip = ToneClip("music_calm", 5.0, true);
  source->loop = true;
  source->Play();
  speaker->SetActive(false);  // music switched off
  EXPECT_FALSE(source->isPlaying());
  speaker->SetActive(true);
  EXPECT_FALSE(source->isPlaying());  // it does not resume by itself
  // The object is active again here, so this Play succeeds and the disabling that follows has a
  // sound to stop.
  source->Play();
  source->SetEnabled(false);
  EXPECT_FALSE(source->isPlaying());
  if (silent) {
    EXPECT_EQ(silent->openVoices(), 0u);
  }
}

TEST_P(AudioSourceTest, PlayOnAwakeStartsWheneverTheSourceIsEnabled) {
  auto& shot = runner.scene().CreateObject("Bullet");
  // Switched off before the source is added, so that the clip and playOnAwake are in place when
  // the source is first enabled. The sound then starts without a call to Play.
  shot.SetActive(false);
  auto& s = shot.AddComponent<AudioSource>();
  s.clip = ToneClip("shot", 0.3);
  s.playOnAwake = true;
  shot.SetActive(true);
  EXPECT_TRUE(s.isPlaying());
  // A projectile whose sound is switched off disables its source: no sound at all.
  s.SetEnabled(false);
  EXPECT_FALSE(s.isPlaying());
}

TEST_P(AudioSourceTest, VolumeIsClampedAndReachesTheDevice) {
  source->SetVolume(1.7f);
  EXPECT_EQ(source->volume(), 1.0f);
  // Set before Play, since the check reads the volume with which the voice was started.
  source->SetVolume(0.25f);
  source->clip = ToneClip("collect", 0.2);
  source->Play();
  if (silent) {
    EXPECT_EQ(silent->started().back().volume, 0.25f);
  }
}

// A run without sound never makes a clip's samples, and times it all the same.
TEST_P(AudioSourceTest, AClipNotMadeYetIsTimedByItsShapeAndMadeByNoOneButADevice) {
  int made = 0;
  // 17640 frames at 44100 a second are 0.4 s. The two advances therefore land just before the end,
  // at 0.38 s, and just after it, at 0.42 s. The recipe counts its runs, and that count must stay
  // 0 under SDL_mixer too, where the voice waits for samples instead of making them.
  source->clip = std::make_shared<const AudioClip>("collect", ClipShape{.frames = 17640}, [&] {
    ++made;
    return ToneClip("collect", 0.4)->pcm();
  });
  source->Play();
  runner.Advance(0.38);
  EXPECT_TRUE(source->isPlaying());
  runner.Advance(0.04);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(made, 0) << "the source reads the shape; only a device that sounds it needs samples";
  if (silent) {
    EXPECT_EQ(silent->started().back().clip, "collect");
  }
}

// The name function puts the backend into the test name, so a failure reads as SdlMixer or
// NoDevice instead of an index.
INSTANTIATE_TEST_SUITE_P(Backends, AudioSourceTest, testing::Values(Backend::None, Backend::Silent, Backend::Mixer),
                         BackendName);

TEST(SdlMixerAudioDevice, VoiceSoundsForTheClipAndStopEndsIt) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto device = SdlMixerAudioDevice::Open({});
  if (!device) GTEST_SKIP() << "SDL_mixer did not open on the dummy driver";
  // 2 s is long enough that neither voice should run out during the checks, so a voice that falls
  // silent was stopped.
  const ClipPtr clip = ToneClip("freeze", 2.0);
  // Both voices play the same clip but need ids of their own: stopping a must leave b sounding. An
  // id of 0 means that no voice was given.
  const VoiceId a = device->Play(clip, 1.0f, false);
  const VoiceId b = device->Play(clip, 0.5f, true);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_NE(a, b);
  EXPECT_TRUE(device->Sounding(a));
  device->Stop(a);
  EXPECT_FALSE(device->Sounding(a));
  EXPECT_TRUE(device->Sounding(b));
  device->Stop(a);  // twice is harmless
  device->StopAll();
  EXPECT_FALSE(device->Sounding(b));
}

// Samples still being made on a worker: the voice waits for them instead of holding up the frame,
// and starts in the first Update after they arrive; a one-shot whose time has passed meanwhile,
// or a voice stopped meanwhile, never sounds.
TEST(SdlMixerAudioDevice, AVoiceWaitsForItsSamplesAndStartsOnceTheyArrive) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto device = SdlMixerAudioDevice::Open({});
  if (!device) GTEST_SKIP() << "SDL_mixer did not open on the dummy driver";
  std::promise<void> go;
  // A shared future can be copied into the recipes below, and several of them may wait on it; a
  // plain future allows neither.
  std::shared_future<void> gate = go.get_future().share();
  const auto clipOf = [&](const char* name, double seconds, bool loop, bool gated) {
    // The shape uses the same rounding and rate as ToneClip, so the samples match the length
    // promised for them.
    const ClipShape shape{.frames = static_cast<size_t>(std::lround(seconds * 44100)), .loopable = loop};
    return std::make_shared<const AudioClip>(name, shape, [=] {
      if (gated) gate.wait();
      return ToneClip(name, seconds, loop)->pcm();
    });
  };
  const ClipPtr music = clipOf("music_calm", 2.0, true, true);
  const ClipPtr blip = clipOf("collect", 0.05, false, false);
  const ClipPtr stopped = clipOf("chop", 1.0, false, false);
  // The worker enters the recipe and blocks at the gate, so the samples of the music stay
  // unfinished until go is set.
  std::thread worker([&] { music->pcm(); });

  const VoiceId loop = device->Play(music, 0.8f, true);
  const VoiceId late = device->Play(blip, 1.0f, false);
  const VoiceId cut = device->Play(stopped, 1.0f, false);
  ASSERT_NE(loop, 0u);
  ASSERT_NE(late, 0u);
  device->Update();
  EXPECT_FALSE(device->Sounding(loop)) << "no samples yet";
  // Stopped while its samples are still missing, so the device has to forget a voice that has not
  // begun.
  device->Stop(cut);
  std::this_thread::sleep_for(std::chrono::milliseconds(80));
  // Both clips now have their samples. If they stay silent it is because one is too late and the
  // other was stopped, not because they are still waiting.
  blip->pcm();
  stopped->pcm();
  // The gate must open before the join, which would otherwise wait forever for a blocked worker.
  // After the join the music is certainly ready for the Update that follows.
  go.set_value();
  worker.join();
  device->Update();
  EXPECT_TRUE(device->Sounding(loop));
  EXPECT_FALSE(device->Sounding(late)) << "a 50 ms one-shot asked for 80 ms ago is over";
  EXPECT_FALSE(device->Sounding(cut));
  device->Stop(loop);
  EXPECT_FALSE(device->Sounding(loop));
}

TEST(OpenAudioDevice, HeadlessGivesTheSilentDevice) {
  const auto device = OpenAudioDevice({.headless = true});
  ASSERT_NE(device, nullptr);
  EXPECT_TRUE(device->silent());
}

}  // namespace
}  // namespace eh::audio
