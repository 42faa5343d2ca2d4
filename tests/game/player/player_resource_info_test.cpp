/*
 * Checks the label that PlayerCanvas shows for resources just gained. The fixture writes the
 * label's template and a small level whose PlayerData points at the canvas; the test then calls
 * BalanceChanged and reads the text back through the canvas. Gains of one kind are summed, another
 * kind restarts the sum, and the label goes away after a time without gains.
 */
#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "game/level_fixture.h"
#include "game/player/player_canvas.h"
#include "game/player/player_resource_info.h"

namespace eh::game {
namespace {

struct LabelTest : ::testing::Test, test::LevelFixture {
  LabelTest() {
    WriteTemplate("ui/collected", R"({"components": [{"type": "PlayerResourceInfo", "text": "./Text"}],
      "children": [{"name": "Text", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]})");
    std::string level = test::SmallLevel("", R"({"name": "Canvas", "components": [{"type": "Canvas", "renderMode": "World"},
      {"type": "PlayerCanvas", "playerResourceInfoPrefab": "ui/collected"}]})");
    const std::string anchor = R"("type": "PlayerData",)";
    // Puts the reference right behind the PlayerData type in the level's JSON text, which links
    // the balance changes to the canvas.
    level.insert(level.find(anchor) + anchor.size(), R"( "playerCanvas": "Canvas",)");
    WriteLevel(1, level);
    Start(1);
    // An EXPECT because GoogleTest's fatal assertions cannot be used in a constructor.
    EXPECT_TRUE(levelErrors().empty()) << levelErrors().front();
  }
  PlayerCanvas& canvas() { return *scene().Find("Canvas")->GetComponent<PlayerCanvas>(); }
  std::string Shown() {
    PlayerResourceInfo* label = canvas().resourcePlayerInfo.get();
    return label ? label->text->text() : "(none)";
  }
};

TEST_F(LabelTest, PickupsOfOneKindAddUpAndAnotherKindStartsAgain) {
  data().BalanceChanged(ResourceType::WOOD, 1);
  runner().Advance(0.5);
  data().BalanceChanged(ResourceType::WOOD, 2);
  EXPECT_EQ(Shown(), "+3<sprite index=1>");
  data().BalanceChanged(ResourceType::STONE, 1);
  EXPECT_EQ(Shown(), "+1<sprite index=2>") << "the same label, counting the new kind";
  Ref<PlayerResourceInfo> label = canvas().resourcePlayerInfo;

  data().BalanceChanged(ResourceType::GOLD, -4);
  EXPECT_EQ(Shown(), "+1<sprite index=2>") << "spending shows nothing";
  // The two advances end at 1.48 s and 1.52 s, either side of the 1.5 s lifetime.
  runner().Advance(1.48);
  EXPECT_TRUE(label);
  runner().Advance(0.04);
  EXPECT_FALSE(label) << "gone 1.5 s after the last pickup";
  data().BalanceChanged(ResourceType::STONE, 2);
  EXPECT_EQ(Shown(), "+2<sprite index=2>") << "a new label at its own amount";
}

}  // namespace
}  // namespace eh::game
