#pragma once
// Base of the joints that hold two rigid bodies together at an anchor: the body on this
// object and `connectedBody` (none: the joint holds to the world). Rag dolls chain body parts
// with them so a falling zombie stays in one piece.
//
// The joint is made when both bodies are in the world, from the poses they have at that
// moment: that pose is its rest pose. Changing a setting remakes it from the poses of then.
// Without a Rigidbody on its object the joint does nothing and says so once.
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
  // The world must remake the joint.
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

  physics::WorldState* world_ = nullptr;
  int32_t slot_ = -1;
  bool warned_ = false;
};

}  // namespace eh
