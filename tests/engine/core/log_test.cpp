// Held log lines: passed on in order once released, gone when the hold ends unreleased.
#include "engine/core/log.h"

#include <gtest/gtest.h>

namespace eh {
namespace {

TEST(LogHold, ReleasedLinesFollowInOrderAndUnreleasedOnesAreDropped) {
  LogCapture capture;
  {
    LogHold hold;
    LogInfo("navmesh built");
    LogWarn("a warning of the build");
    EXPECT_TRUE(capture.lines().empty()) << "held back while the hold lives";
    hold.Release();
    LogInfo("after the release");
  }
  EXPECT_EQ(capture.lines(),
            (std::vector<std::string>{"navmesh built", "a warning of the build", "after the release"}));
  EXPECT_EQ(capture.Count("a warning", LogLevel::Warn), 1) << "each line keeps its level";

  {
    LogHold hold;
    LogError("level1.json: /objects/3: a broken rule");
  }
  LogInfo("the capture hears lines again");
  EXPECT_EQ(capture.Count("broken rule"), 0);
  EXPECT_EQ(capture.Count("hears lines again"), 1);
}

}  // namespace
}  // namespace eh
