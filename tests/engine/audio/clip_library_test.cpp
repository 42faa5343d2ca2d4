// The clip library: recipes by name, each clip made once, on first use.
#include "engine/audio/clip_library.h"

#include <gtest/gtest.h>

#include "engine/audio/clip_test.h"
#include "engine/core/log.h"

namespace eh::audio {
namespace {

TEST(ClipLibrary, UnknownNameIsAnErrorNamingIt) {
  ClipLibrary library;
  library.Add("chop", [] { return test::ToneClip("chop", 0.1); });
  LogCapture capture;
  EXPECT_EQ(library.Find("chopp"), nullptr);
  EXPECT_EQ(capture.Count("no clip named 'chopp' (known clips: chop)", LogLevel::Error), 1);
}

TEST(ClipLibrary, SynthesizesEachClipOnceOnFirstUse) {
  ClipLibrary library;
  int made = 0;
  library.Add("tick", [&] {
    ++made;
    return test::ToneClip("tick", 0.1);
  });
  EXPECT_EQ(made, 0);
  const ClipPtr a = library.Find("tick");
  const ClipPtr b = library.Find("tick");
  EXPECT_EQ(made, 1);
  EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace eh::audio
