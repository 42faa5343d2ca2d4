/*
 * Checks the label that shows a resource's icon tag next to a number, built by hand as a bare
 * object with a text child and no level around it. Set stores an amount and shows or hides the
 * whole label by its sign, while SetStorage writes stock over capacity and leaves that amount
 * alone. Blink plays a short scale punch on the text. The text object is shared by every check, so
 * its starting word tells whether a call wrote to it at all.
 */
#include "game/economy/building_area_resource_item.h"

#include <gtest/gtest.h>

#include "engine/core/runner.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace eh::game {
namespace {

struct LabelTest : ::testing::Test {
  Runner runner;
  BuildingAreaResourceItem* item = nullptr;
  ui::Text* text = nullptr;

  LabelTest() {
    GameObject& label = runner.scene().CreateObject("Label");
    label.AddComponent<ui::RectTransform>();
    GameObject& textObject = runner.scene().CreateObject("Text", &label.transform());
    text = &textObject.AddComponent<ui::Text>();
    text->SetText("before");
    item = &label.AddComponent<BuildingAreaResourceItem>();
    item->text = text;
  }
};

struct SetCase {
  ResourceType type;
  int32_t amount;
  const char* text;  // nullptr: hidden, text left as it was
};

class LabelSet : public LabelTest, public ::testing::WithParamInterface<SetCase> {};

TEST_P(LabelSet, ShowsTheIconTagAndTheAmountOrHidesTheLabel) {
  const SetCase& c = GetParam();
  item->Set(c.type, c.amount);
  EXPECT_EQ(item->amount, c.amount);
  EXPECT_EQ(item->gameObject().activeSelf(), c.text != nullptr);
  EXPECT_EQ(text->text(), c.text ? c.text : "before");
}

// Zero and a negative amount both hide the label, yet the amount itself is stored as given, -3
// included.
INSTANTIATE_TEST_SUITE_P(Cases, LabelSet,
                         ::testing::Values(SetCase{ResourceType::GOLD, 15, "<sprite index=0> 15"},
                                           SetCase{ResourceType::PLANK, 1, "<sprite index=4> 1"},
                                           SetCase{ResourceType::INGOT, 250, "<sprite index=5> 250"},
                                           SetCase{ResourceType::WOOD, 0, nullptr},
                                           SetCase{ResourceType::STONE, -3, nullptr}));

TEST_F(LabelTest, AHiddenLabelComesBackWithTheNextPositiveAmount) {
  item->Set(ResourceType::ORE, 0);
  item->Set(ResourceType::ORE, 2);
  EXPECT_TRUE(item->gameObject().activeSelf());
  EXPECT_EQ(text->text(), "<sprite index=3> 2");
}

TEST_F(LabelTest, StorageTextShowsStockOverCapacityAndNeverHides) {
  // Leaves an amount of 7 behind, so that the storage text, with its 5 and 3, can be seen not to
  // touch it.
  item->Set(ResourceType::WOOD, 7);
  item->SetStorage(ResourceType::WOOD, 5, 3);
  EXPECT_EQ(text->text(), "<sprite index=1> 3/5");
  EXPECT_EQ(item->amount, 7) << "amount is Set's alone";
  item->SetStorage(ResourceType::WOOD, 5, 0);
  EXPECT_EQ(text->text(), "<sprite index=1> 0/5");
  EXPECT_TRUE(item->gameObject().activeSelf());
}

TEST_F(LabelTest, BlinkPunchesTheTextFromItsOwnSize) {
  Transform& t = text->transform();
  t.SetLocalScale(0.5f);  // left over from something else
  item->Blink();
  runner.Frame();
  EXPECT_GT(std::abs(t.localScale().x - 1.0f), 0.01f) << "punching";
  EXPECT_GT(t.localScale().x, 0.85f) << "around 1, not the old size";
  // This one starts in mid-swing. Were the punch to take the current scale as its base, the text
  // would settle at a wrong size; it must end at exactly 1.
  item->Blink();  // a second landing before the first punch is over
  runner.Advance(0.06);
  EXPECT_EQ(t.localScale(), vec3(1));
}

}  // namespace
}  // namespace eh::game
