/*
 * Measures the active children in a first pass and places them in a second, because centring the
 * line needs its full length before the first position is known.
 */
#include "engine/ui/layout_group.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace eh::ui {

void LayoutGroup::Arrange() {
  const int axis = direction == Direction::Horizontal ? 0 : 1;
  const int across = 1 - axis;
  std::vector<RectTransform*> items;
  float length = 0;
  for (Transform* child : transform().children()) {
    if (!child->gameObject().activeSelf()) continue;
    auto* rect = child->gameObject().GetComponent<RectTransform>();
    if (!rect) continue;
    length += rect->sizeDelta()[axis] + (items.empty() ? 0 : spacing);
    items.push_back(rect);
  }
  // Rows run along +x; columns run down, along -y.
  const float sign = axis == 0 ? 1.0f : -1.0f;
  // Two items 100 wide with spacing 10 give length 210, so at starts at -105 and centred pivots
  // land on -55 and 55.
  float at = -0.5f * length;
  for (RectTransform* rect : items) {
    const float size = rect->sizeDelta()[axis];
    const float pivot = axis == 0 ? rect->pivot().x : 1.0f - rect->pivot().y;
    glm::vec2 position;
    position[axis] = sign * (at + size * pivot);
    // Cancels the pivot's shift: height 40 with pivot y 0 gives -20, so the item spans -20 to 20.
    position[across] = rect->sizeDelta()[across] * (rect->pivot()[across] - 0.5f);
    rect->SetAnchors(glm::vec2(0.5f), glm::vec2(0.5f));
    rect->SetAnchoredPosition(position);
    at += size + spacing;
  }
}

}  // namespace eh::ui
