/*
 * Loads a small level whose HUD holds balance entries, changes the player's balance and checks
 * what the entries show. A change goes through BalanceChanged and reaches the entry's
 * ResourceBlock, which sets the amount text, the entry's visibility and the punch of its icon. The
 * save and the level have to be written before Start, because the first look of the HUD comes from
 * them. One test uses an entry for each resource type, the other a single stretched entry to
 * measure its width.
 */
#include <gtest/gtest.h>

#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/level_fixture.h"
#include "game/ui/gui_controller.h"
#include "game/ui/resource_block.h"

namespace eh::game {
namespace {

// Builds one entry per resource type, named E and the type's index, which is how Entry finds it
// again. The "./Icon" and "./Amount" paths start at the entry itself, so the same text serves each
// of them.
std::string Hud() {
  std::string entries;
  for (int i = 0; i < kResourceTypeCount; ++i) {
    entries += std::string(i ? "," : "") + R"({"name": "E)" + std::to_string(i) +
               R"(", "components": [{"type": "ResourceBlock", "icon": "./Icon", "amount": "./Amount"}],
        "children": [{"name": "Icon", "components": [{"type": "RectTransform"}]},
                     {"name": "Amount", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]})";
  }
  return R"({"name": "HUD", "components": [{"type": "Canvas"}, {"type": "GUIController", "resourcesBlock": "./Balance"}],
    "children": [{"name": "Balance", "children": [)" +
         entries + "]}]}";
}

struct BalanceBlockTest : ::testing::Test, test::LevelFixture {
  GameObject& Entry(ResourceType t) { return *scene().Find("HUD/Balance/E" + std::to_string(Index(t))); }
  std::string Shown(ResourceType t) { return Entry(t).GetComponent<ResourceBlock>()->amount->text(); }
};

TEST_F(BalanceBlockTest, OnlyResourcesThePlayerHoldsAreShown) {
  // The list is ordered by resource index: gold at 0 holds nothing and wood at 1 holds 12, so one
  // start covers both a hidden and a shown entry.
  store().Save("resourcesBalance", save::IntList{0, 12, 0, 0, 0, 0});
  WriteLevel(1, test::SmallLevel("", Hud()));
  Start(1);
  ASSERT_TRUE(levelErrors().empty()) << levelErrors().front();
  EXPECT_FALSE(Entry(ResourceType::GOLD).activeSelf());
  EXPECT_TRUE(Entry(ResourceType::WOOD).activeSelf()) << "shown at start-up from the loaded balance";
  EXPECT_EQ(Shown(ResourceType::WOOD), "12");

  data().BalanceChanged(ResourceType::GOLD, 1);
  EXPECT_TRUE(Entry(ResourceType::GOLD).activeSelf()) << "the first unit shows the entry";
  EXPECT_EQ(Shown(ResourceType::GOLD), "1");
  data().BalanceChanged(ResourceType::GOLD, -1);
  EXPECT_FALSE(Entry(ResourceType::GOLD).activeSelf()) << "spent to 0: hidden again";
  // 12 - 20 leaves -8, so hiding has to test for an amount above zero, not just for zero.
  data().BalanceChanged(ResourceType::WOOD, -20);
  EXPECT_FALSE(Entry(ResourceType::WOOD).activeSelf()) << "below 0 is hidden too";
  EXPECT_EQ(Shown(ResourceType::WOOD), "12") << "a hidden entry keeps its last text";

  // Each new amount punches the icon, which ends exactly at its own size.
  Transform& icon = Entry(ResourceType::STONE).GetComponent<ResourceBlock>()->icon->transform();
  data().BalanceChanged(ResourceType::STONE, 2);
  // Two frames land inside the punch; the 0.1 s after them must be enough to finish it. The end is
  // compared exactly, since a small leftover would add up over many changes.
  runner().Frames(2);
  EXPECT_GT(std::abs(icon.localScale().x - 1), 0.01f) << "mid-punch";
  runner().Advance(0.1);
  EXPECT_EQ(icon.localScale(), vec3(1));

  // Wood still stands at -8 here, so the call has to lift it above zero as well for its entry to
  // appear.
  GUIController::guiController->CheatResources();
  for (int i = 0; i < kResourceTypeCount; ++i) EXPECT_TRUE(Entry(ResourceAt(i)).activeSelf());
  EXPECT_EQ(Shown(ResourceType::INGOT), "100");
}

// An entry whose amount label stretches across it is as wide as its margins and the amount.
TEST_F(BalanceBlockTest, AnEntryFitsItsAmount) {
  // The label is stretched between margins of 92 on the left and 16 on the right, so its width
  // follows the entry's.
  WriteLevel(1, test::SmallLevel("", R"({"name": "HUD", "components": [{"type": "Canvas"},
      {"type": "GUIController", "resourcesBlock": "./Balance"}],
    "children": [{"name": "Balance", "children": [{"name": "Gold", "components": [
      {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "sizeDelta": [250, 84]},
      {"type": "ResourceBlock", "icon": "./Icon", "amount": "./Amount"}],
      "children": [{"name": "Icon", "components": [{"type": "RectTransform"}]},
                   {"name": "Amount", "components": [
                     {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "offsetMin": [92, 0],
                      "offsetMax": [-16, 0]},
                     {"type": "Text", "fontSize": 46, "bold": true}]}]}]}]})"));
  Start(1);
  ASSERT_TRUE(levelErrors().empty()) << levelErrors().front();
  GameObject& gold = *scene().Find("HUD/Balance/Gold");
  auto* box = gold.GetComponent<ui::RectTransform>();
  ui::Text& amount = *gold.GetComponent<ResourceBlock>()->amount;
  float last = 0;
  for (int32_t value : {6, 250, 12345}) {
    SCOPED_TRACE(value);
    // BalanceChanged takes a difference, so the wanted value is turned into one: 6, then 244, then
    // 12095.
    data().BalanceChanged(ResourceType::GOLD, value - data().resourcesBalance[0]);
    const float text = amount.PreferredSize().x;
    ASSERT_GT(text, 0) << "the font is loaded";
    EXPECT_FLOAT_EQ(box->sizeDelta().x, 92 + 16 + text);
    EXPECT_EQ(box->sizeDelta().y, 84) << "the height stays";
    EXPECT_GT(box->sizeDelta().x, last) << "more digits, a wider entry";
    last = box->sizeDelta().x;
    // The entry's width less its margins, 92 + 16 + text - 108, must leave the label just the
    // text's width.
    const ui::Rect label = amount.gameObject().GetComponent<ui::RectTransform>()->rect();
    EXPECT_NEAR(label.width(), text, 1e-3) << "the amount has exactly the room it needs";
  }
}

}  // namespace
}  // namespace eh::game
