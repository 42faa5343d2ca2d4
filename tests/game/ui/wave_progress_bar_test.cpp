// The wave bar: the strip's geometry for a level's waves, the current block's fill and looks,
// the chest markers, and the slide to the next wave.
#include "game/ui/wave_progress_bar.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/level_fixture.h"
#include "game/ui/wave_progress_block.h"

namespace eh::game {
namespace {

// Builds a level that holds little more than a wave strip and a block template, both from JSON
// text, and checks the strip's layout in canvas units. StartWithBar writes the template and the
// level before starting. The tests then call InitProgressBar to lay out the blocks, UpdateProgress
// to fill the current one and MoveToNextWave to slide on, and read the results from the blocks'
// rectangles, the markers and the label. The last test starts levels with bad settings and looks
// at the load error instead.
constexpr const char* kBlock = R"({"name": "Block", "components": [
    {"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5]},
    {"type": "WaveProgressBlock", "blockTransform": ".", "orangeProgress": "./Orange", "greenFinal": "./Green",
     "redBg": "./Red"}],
  "children": [{"name": "Red", "active": false},
               {"name": "Orange", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                                  "sizeDelta": [0, 0]}]},
               {"name": "Green", "active": false}]})";

// The fields are pasted as raw text behind the component's last property, so they must be empty or
// begin with a comma, as in `, "width": 0`.
std::string Bar(const std::string& fields = "") {
  return R"({"name": "Bar", "components": [{"type": "Canvas"}], "children": [
    {"name": "Strip", "components": [{"type": "RectTransform", "sizeDelta": [660, 42]},
      {"type": "WaveProgressBar", "waveNumberText": "./Label", "progressBlockPrefab": "test/block",
       "blocksWrapper": "./Blocks", "rightChestWrapper": "./Right", "leftChestWrapper": "./Left",
       "leftChestClosed": "./Left/Closed", "leftChestOpened": "./Left/Opened", "rightChestLight": "./Right/Light")" +
         fields + R"(}],
     "children": [
      {"name": "Blocks", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                         "sizeDelta": [0, 0]}]},
      {"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
      {"name": "Left", "components": [{"type": "RectTransform"}], "children": [{"name": "Closed"}, {"name": "Opened"}]},
      {"name": "Right", "components": [{"type": "RectTransform"}],
       "children": [{"name": "Light", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}]}]})";
}

struct WaveBarTest : ::testing::Test, test::LevelFixture {
  // The block template has to be on disk before Start, because the level's bar refers to it by
  // name.
  void StartWithBar(const std::string& fields = "") {
    WriteTemplate("test/block", kBlock);
    WriteLevel(1, test::SmallLevel("", Bar(fields)));
    Start(1);
    ASSERT_TRUE(levelErrors().empty()) << levelErrors().front();
  }
  WaveProgressBar& bar() { return *scene().Find("Bar/Strip")->GetComponent<WaveProgressBar>(); }
  // Finds a block by its child index, which relies on the wrapper holding the blocks in wave
  // order, from left to right. The index must be below blockCount().
  WaveProgressBlock& block(size_t i) {
    return *bar().blocksWrapper->transform().GetChild(i).gameObject().GetComponent<WaveProgressBlock>();
  }
  size_t blockCount() { return bar().blocksWrapper->transform().childCount(); }
  float width(size_t i) { return block(i).blockTransform->sizeDelta().x; }
  float centre(size_t i) { return block(i).position(); }
  vec2 at(const char* child) {
    return bar().transform().Find(child)->gameObject().GetComponent<ui::RectTransform>()->anchoredPosition();
  }
  bool shown(const char* child) { return bar().transform().Find(child)->gameObject().activeSelf(); }
  bool lit() { return bar().rightChestLight->enabled(); }
  std::string label() { return bar().waveNumberText->text(); }
};

TEST_F(WaveBarTest, FiveWavesShareTheStripAroundTheCurrentBlock) {
  StartWithBar();
  struct Case {
    int32_t current;
    std::vector<float> widths;
  };
  // The current block takes 200 of the strip's 660 and the other four share the rest: (660 - 200)
  // / 4 = 115. Only the position of the wide block changes between the cases.
  const Case cases[] = {{0, {200, 115, 115, 115, 115}}, {2, {115, 115, 200, 115, 115}}, {4, {115, 115, 115, 115, 200}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    data().waveNumber = c.current;
    bar().InitProgressBar(5, c.current);
    // The second and third cases lay out a bar that already has five blocks, so a rebuild that
    // kept the old ones would give ten.
    ASSERT_EQ(blockCount(), 5u) << "the strip is rebuilt, not added to";
    float left = 0;
    for (size_t i = 0; i < 5; ++i) {
      EXPECT_FLOAT_EQ(width(i), c.widths[i]) << i;
      EXPECT_FLOAT_EQ(centre(i), left + c.widths[i] / 2) << "blocks lie side by side from the left end: " << i;
      left += c.widths[i];
      EXPECT_EQ(block(i).greenFinal->activeSelf(), static_cast<int32_t>(i) < c.current) << "finished waves: " << i;
      EXPECT_FALSE(block(i).redBg->activeSelf()) << i;
    }
    EXPECT_FLOAT_EQ(left, 660);
    // Compares addresses: the bar must point at the very block that stands at the current wave's
    // index.
    EXPECT_EQ(bar().currentBlock.get(), &block(static_cast<size_t>(c.current)));
    EXPECT_EQ(label(), "Wave #" + std::to_string(c.current + 1));
    // The blocks before the current one are all 115 wide, so its left edge lies at 115 times its
    // index. For wave 2 that gives 230, with the label at the centre, 330, and the right marker at
    // 430.
    EXPECT_EQ(at("Label"), vec2(100 + 115.0f * c.current, -45)) << "under the current block";
    EXPECT_EQ(at("Left"), vec2(115.0f * c.current, 60)) << "at the current block's left edge";
    EXPECT_EQ(at("Right"), vec2(200 + 115.0f * c.current, 60)) << "at its right edge";
    EXPECT_FALSE(lit());
  }
}

TEST_F(WaveBarTest, TheLeftMarkerShowsThePreviousWavesChest) {
  StartWithBar();
  struct Case {
    int32_t wave;
    int32_t pendingReward;
    bool shown, open;
  };
  // A reward still pending shows the chest closed, and 0 shows it opened. On wave 0 the marker
  // itself is hidden, but its children keep their own flags, so the opened state can still be
  // checked.
  const Case cases[] = {{0, 0, false, true}, {2, 30, true, false}, {2, 0, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "wave " << c.wave << ", reward " << c.pendingReward);
    data().waveNumber = c.wave;
    data().waveChestReward = c.pendingReward;
    bar().InitProgressBar(5, c.wave);
    EXPECT_EQ(shown("Left"), c.shown) << "no previous wave, no marker";
    EXPECT_TRUE(shown("Right"));
    EXPECT_EQ(shown("Left/Opened"), c.open);
    EXPECT_EQ(shown("Left/Closed"), !c.open);
  }
  bar().ChestOpened();
  EXPECT_TRUE(shown("Left/Opened"));
  EXPECT_FALSE(shown("Left/Closed"));
}

TEST_F(WaveBarTest, TheCurrentBlockFillsAndOnlyAFullWaveLightsTheChest) {
  StartWithBar();
  bar().InitProgressBar(5, 0);
  WaveProgressBlock& current = block(0);
  ui::RectTransform& fill = *current.orangeProgress;
  struct Case {
    float progress;
    float right;  // the fill's right edge offset
    bool red, green, light;
  };
  // The right offset is minus the unfilled part of the 200 wide block: -200 at 0, -100 at 0.5 and
  // -0.2 at 0.999. At 1 it stays at -0.2 while green and the chest's light come on, and 0.999 must
  // not bring on either.
  const Case cases[] = {{0, -200, false, false, false},
                        {0.5f, -100, true, false, false},
                        {0.999f, -0.2f, true, false, false},
                        {1, -0.2f, true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.progress);
    bar().UpdateProgress(c.progress);
    EXPECT_NEAR(fill.offsetMax().x, c.right, 1e-3);
    EXPECT_EQ(current.redBg->activeSelf(), c.red);
    EXPECT_EQ(current.greenFinal->activeSelf(), c.green);
    EXPECT_EQ(lit(), c.light);
  }
  // Called on the block directly, past the bar, to show that going back to 0 clears both colours
  // even after a full wave.
  current.SetProgress(0);
  EXPECT_FALSE(current.redBg->activeSelf()) << "an empty block shows neither red";
  EXPECT_FALSE(current.greenFinal->activeSelf()) << "nor green";
  current.WaveStarted();
  EXPECT_TRUE(current.redBg->activeSelf()) << "a started wave shows red at once";
}

TEST_F(WaveBarTest, AfterAWonWaveTheStripSlidesOnAndTheLabelAndMarkersFollowASecondLater) {
  StartWithBar();
  // With no reward pending, InitProgressBar shows the left chest opened, so the closed chest seen
  // after the move comes from MoveToNextWave.
  data().waveChestReward = 0;
  bar().InitProgressBar(5, 0);
  bar().UpdateProgress(1);
  // The wave number moves on before the slide is asked for, since the label has to read "Wave #2"
  // when it returns.
  data().waveNumber = 1;
  bar().MoveToNextWave(5);
  EXPECT_EQ(bar().currentBlock.get(), &block(1));
  EXPECT_FALSE(shown("Label"));
  EXPECT_FALSE(shown("Left"));
  EXPECT_FALSE(shown("Right"));
  EXPECT_TRUE(shown("Left/Closed")) << "the chest just won waits";
  // At 0.6 s the slide is over but the label is still hidden; 0.5 s more passes the 1 s mark at
  // which label and markers return.
  runner().Advance(0.6);
  EXPECT_FLOAT_EQ(width(0), 115);
  EXPECT_FLOAT_EQ(centre(0), 57.5f) << "the old block shrank with its left edge in place";
  EXPECT_FLOAT_EQ(width(1), 200);
  EXPECT_FLOAT_EQ(centre(1), 215) << "the new block widened from the old one's right edge";
  // The first two blocks swap widths and still add up to 315, so the third keeps its centre at 315
  // + 57.5 = 372.5.
  EXPECT_FLOAT_EQ(centre(2), 372.5f) << "the rest stay";
  EXPECT_FALSE(shown("Label"));
  runner().Advance(0.5);
  EXPECT_TRUE(shown("Label"));
  EXPECT_EQ(label(), "Wave #2");
  EXPECT_EQ(at("Label"), vec2(215, -45));
  EXPECT_EQ(at("Left"), vec2(115, 60));
  EXPECT_EQ(at("Right"), vec2(315, 60));
  EXPECT_TRUE(shown("Left"));
  EXPECT_TRUE(shown("Right"));
  EXPECT_FALSE(lit()) << "the new wave's chest is not won yet";
}

TEST_F(WaveBarTest, ALevelOfOneWaveHasOneBlockAndNoDivisionByZero) {
  StartWithBar();
  // One wave leaves no other blocks to share the remaining 460, and a plain division by waves - 1
  // would divide by zero. For no waves it would give -460, so both counts must return 0.
  EXPECT_EQ(bar().OtherBlockWidth(1), 0);
  EXPECT_EQ(bar().OtherBlockWidth(0), 0);
  bar().InitProgressBar(1, 0);
  ASSERT_EQ(blockCount(), 1u);
  EXPECT_FLOAT_EQ(width(0), 200);
  EXPECT_FLOAT_EQ(centre(0), 100);
  EXPECT_EQ(at("Right"), vec2(200, 60));
  bar().UpdateProgress(0.5f);
  EXPECT_TRUE(std::isfinite(block(0).orangeProgress->offsetMax().x));
  // No waves empties the strip, so index 0 has no block to stand for.
  bar().InitProgressBar(0, 0);
  EXPECT_EQ(blockCount(), 0u);
  bar().UpdateProgress(1);  // no current block: nothing to fill, nothing breaks
  EXPECT_TRUE(lit());
}

TEST(WaveBarContent, AStripTooNarrowForItsCurrentBlockOrABlockTemplateWithoutABlockIsRefused) {
  struct Case {
    const char* what;
    const char* fields;
    const char* block;
    const char* error;
  };
  // A current block of 320 in a strip of 300 would leave -20 for the others. The error column
  // holds only a fragment, which must occur in the first error reported.
  const Case cases[] = {
      {"current block wider than the strip", R"(, "width": 300, "widthOfCurrentWave": 320)", kBlock,
       "widthOfCurrentWave"},
      {"no strip", R"(, "width": 0)", kBlock, "width is the whole strip"},
      {"template without a block", "", R"({"name": "Block", "components": [{"type": "RectTransform"}]})",
       "needs a WaveProgressBlock"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs a fixture of its own, because every one starts a different level 1 and reads
    // the errors of that start.
    test::LevelFixture f;
    f.WriteTemplate("test/block", c.block);
    f.WriteLevel(1, test::SmallLevel("", Bar(c.fields)));
    f.Start(1);
    ASSERT_FALSE(f.levelErrors().empty());
    EXPECT_NE(f.levelErrors().front().find(c.error), std::string::npos) << f.levelErrors().front();
  }
}

}  // namespace
}  // namespace eh::game
