#include "game/ambience/uv_scroll.h"

#include <cmath>

#include "engine/core/time.h"

namespace eh::game {
namespace {

// The fraction of `turns` in [0, 1), worked out in double: t × speed grows without bound, and
// as a float it would step in ever coarser jumps (past 2^24 it stops moving at all).
float Wrap(double turns) {
  const auto f = static_cast<float>(turns - std::floor(turns));
  return f < 1.0f ? f : 0.0f;  // a fraction just under 1 can round up to 1 as a float
}

}  // namespace

void UVscroll::Awake() { rend = gameObject().GetComponent<render::MeshRenderer>(); }

void UVscroll::Update() {
  render::MeshRenderer* renderer = rend.get();
  if (renderer && materialId >= 0) {
    renderer->SetTextureOffset(OffsetAt(time().time), static_cast<size_t>(materialId));
  }
}

glm::vec2 UVscroll::OffsetAt(double t) const {
  return {Wrap(t * static_cast<double>(scrollSpeedX)), Wrap(t * static_cast<double>(scrollSpeedY))};
}

}  // namespace eh::game
