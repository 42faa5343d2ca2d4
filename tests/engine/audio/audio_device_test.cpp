// Opening the output device tells the player in one line what came of it. On a machine without
// a sound card SDL's ALSA backend prints a screenful of its own to stderr; none of it shows.
#include "engine/audio/audio_device.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "engine/core/log.h"

namespace eh::audio {
namespace {

// Everything written to file descriptor 2 while `run` runs.
std::string StderrOf(const std::function<void()>& run) {
  std::fflush(stderr);
  std::FILE* scratch = std::tmpfile();
  if (!scratch) return "(no scratch file)";
  const int saved = dup(STDERR_FILENO);
  dup2(fileno(scratch), STDERR_FILENO);
  run();
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  std::rewind(scratch);
  std::string text;
  char chunk[512];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, scratch)) > 0;) text.append(chunk, n);
  std::fclose(scratch);
  return text;
}

TEST(OpenAudioDevice, TheDefaultDeviceOrNoneIsOneLineAndNoBackendNoise) {
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  const std::string savedDriver = driver ? driver : "";
  unsetenv("SDL_AUDIODRIVER");  // the machine's own device, as a player runs the game

  LogCapture log;
  bool silent = false;
  const std::string noise = StderrOf([&] {
    const std::shared_ptr<AudioDevice> device = OpenAudioDevice({});
    ASSERT_NE(device, nullptr);
    silent = device->silent();
  });
  if (driver) setenv("SDL_AUDIODRIVER", savedDriver.c_str(), 1);

  EXPECT_EQ(noise, "") << "only the log speaks, and the test's log capture holds it";
  EXPECT_EQ(log.Count("audio:", LogLevel::Info), 1);
  if (silent) {
    EXPECT_EQ(log.Count("audio: no sound device (", LogLevel::Warn), 1);
    EXPECT_EQ(log.Count("the game plays silently", LogLevel::Warn), 1);
  } else {
    EXPECT_EQ(log.Count("audio: playing through", LogLevel::Info), 1);
  }
}

}  // namespace
}  // namespace eh::audio
