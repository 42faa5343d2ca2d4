#pragma once
// Base of the joints that hold two rigid bodies together at an anchor: the body on this
// object and `connectedBody` (none: the joint holds to the world). Rag dolls chain body parts
// with them so a falling zombie stays in one piece.
//
// Its rest pose is how the two bodies stand when the joint is first enabled (for a template,
// the pose it was authored in) or when a setting of it last changed: its limits are angles
// from that pose. It holds while both bodies are in the world; when one is away (disabled,
// inactive, dormant) it waits, and holds again from the same rest pose when both are back, so
// a rag doll woken in the middle of a stride keeps its knees bending the right way.
// Without a Rigidbody on its object the joint does nothing and says so once. A joint on a
// dormant body is out of the world too (Rigidbody::SetDormantWhileKinematic).
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace eh {

class Rigidbody;
namespace physics {
class WorldState;
}

class Joint : public Component {
 public:
  enum class Kind : uint8_t { Hinge, ConeTwist };
  ~Joint() override;

  Kind kind() const { return kind_; }
  Rigidbody* connectedBody() const;
  void SetConnectedBody(Rigidbody* body);
  // [m] in this object's local space. Default: the object's origin.
  vec3 anchor() const { return anchor_; }
  void SetAnchor(vec3 localAnchor);
  // Unit direction in this object's local space: the hinge's turning axis, or the twist axis
  // of a cone-twist joint. Default x.
  vec3 axis() const { return axis_; }
  void SetAxis(vec3 localAxis);
  // The two bodies collide with each other. Default false.
  bool enableCollision() const { return enableCollision_; }
  void SetEnableCollision(bool on);

  void OnEnable() override;
  void OnDisable() override;

 protected:
  explicit Joint(Kind kind) : kind_(kind) {}
  // The world must remake the joint; the rest pose is taken again from the poses of now.
  void Changed();
  bool CheckDegrees(const char* field, float degrees, float low, float high) const;

  float limits_[3] = {0, 0, 0};  // degrees; meaning per kind
  bool useLimits_ = false;
  vec3 secondaryAxis_{0, 1, 0};

 private:
  friend class physics::WorldState;
  Kind kind_;
  Ref<Rigidbody> connected_;
  vec3 anchor_{0};
  vec3 axis_{1, 0, 0};
  bool enableCollision_ = false;

  // The rest pose: the joint's frame in this object's local space (from anchor and axes) and
  // the same frame as the connected body held it then, in its local space (in world space
  // when the joint holds to the world).
  quat LocalFrame() const;
  void TakeRestPose();

  vec3 restAnchor_{0};
  quat restFrame_{1, 0, 0, 0};
  bool restTaken_ = false;

  physics::WorldState* world_ = nullptr;
  int32_t slot_ = -1;
  bool warned_ = false;
  bool parked_ = false;  // enabled, but its body is dormant
};

}  // namespace eh
