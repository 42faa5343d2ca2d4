/*
 * Checks how a LayoutGroup places the children of a 600x100 row. Children are added with positions
 * of their own, the layout runs through a frame or a direct Arrange() call, and InRow reads the
 * result in the row's frame, whose origin is the row's centre.
 */
#include "engine/ui/layout_group.h"

#include "ui_fixture.h"

namespace eh::ui {
namespace {

using testing::UiFixture;

struct LayoutGroupTest : UiFixture {
  GameObject* row = nullptr;
  LayoutGroup* layout = nullptr;

  LayoutGroupTest() {
    row = &Element("Row", {.size = {600, 100}});
    layout = &row->AddComponent<LayoutGroup>();
  }
  // The anchors and the position (7, 9) are deliberately not where the layout wants the child, so
  // a child it failed to move would miss the expected values.
  RectTransform& Add(const char* name, glm::vec2 size, glm::vec2 pivot = glm::vec2(0.5f)) {
    return *Element(name, {.anchorMin = {0, 0}, .anchorMax = {0, 0}, .pivot = pivot, .position = {7, 9}, .size = size},
                    row)
                .GetComponent<RectTransform>();
  }
  // The child's rectangle in the row's frame, as the canvas lays it out.
  Rect InRow(const RectTransform& r) {
    // LocalRect is relative to the child's pivot, and mapping the origin through LocalToParent
    // gives where that pivot lies in the row. Their sum is the same for every pivot.
    const Rect parent = row->GetComponent<RectTransform>()->rect();
    const Rect local = r.LocalRect(parent);
    const glm::vec2 at = r.LocalToParent(parent).Apply(glm::vec2(0));
    return {local.min + at, local.max + at};
  }
};

// Three widths and two gaps make 100 + 200 + 100 + 20 = 420, so the row starts at -210. Without B
// it is 100 + 100 + 10 = 210, starting at -105.
TEST_F(LayoutGroupTest, CentresTheActiveChildrenInARowAndClosesUpOverHiddenOnes) {
  layout->spacing = 10;
  RectTransform& a = Add("A", {100, 40});
  RectTransform& b = Add("B", {200, 40}, {0, 1});  // a pivot in a corner changes nothing
  RectTransform& c = Add("C", {100, 40});
  runner.Frame();
  EXPECT_FLOAT_EQ(InRow(a).min.x, -210);
  EXPECT_FLOAT_EQ(InRow(b).min.x, -100);
  EXPECT_FLOAT_EQ(InRow(b).max.x, 100);
  EXPECT_FLOAT_EQ(InRow(c).max.x, 210);
  EXPECT_FLOAT_EQ(InRow(b).center().y, 0) << "centred across the row too";

  b.gameObject().SetActive(false);
  runner.Frame();
  EXPECT_FLOAT_EQ(InRow(a).min.x, -105);
  EXPECT_FLOAT_EQ(InRow(c).max.x, 105);
  // This is B's upper-left pivot measured from the row's centre, so the layout has replaced the
  // lower-left anchors as well as the position.
  EXPECT_EQ(b.anchoredPosition(), glm::vec2(-100, 20)) << "the hidden one keeps where it was last put";
}

// Heights 60 + 20 with no spacing set make 80, centred as 40 down to -40.
TEST_F(LayoutGroupTest, ColumnsRunDownFromTheTop) {
  layout->direction = LayoutGroup::Direction::Vertical;
  RectTransform& top = Add("Top", {50, 60});
  RectTransform& bottom = Add("Bottom", {50, 20}, {0.5f, 0});
  scene().CreateObject("Plain", &row->transform());  // no RectTransform: skipped
  layout->Arrange();
  EXPECT_FLOAT_EQ(InRow(top).max.y, 40);
  EXPECT_FLOAT_EQ(InRow(top).min.y, -20);
  EXPECT_FLOAT_EQ(InRow(bottom).min.y, -40);
}

}  // namespace
}  // namespace eh::ui
