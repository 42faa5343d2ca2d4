#pragma once
// Small builders for physics tests: objects with one collider, and a component that writes
// every contact report it hears into a shared log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/runner.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace eh::test {

using ContactLog = std::vector<std::string>;

// Logs "<label> <event> <other object's name>".
class ContactRecorder : public Component {
 public:
  ContactRecorder(ContactLog& log, std::string label) : log_(log), label_(std::move(label)) {}
  void OnTriggerEnter(Collider& c) override { Note("enter", c); }
  void OnTriggerStay(Collider& c) override { Note("stay", c); }
  void OnTriggerExit(Collider& c) override { Note("exit", c); }
  void OnCollisionEnter(Collision& c) override {
    Note("hit", *c.collider);
    lastCollision = c;
  }
  Collision lastCollision;

 private:
  void Note(const char* what, Collider& c) { log_.push_back(label_ + " " + what + " " + c.gameObject().name()); }
  ContactLog& log_;
  std::string label_;
};

inline GameObject& MakeBox(Scene& s, const std::string& name, vec3 position, vec3 size, bool trigger = false) {
  GameObject& o = s.CreateObject(name);
  o.transform().SetPosition(position);
  auto& c = o.AddComponent<BoxCollider>();
  c.SetSize(size);
  c.SetTrigger(trigger);
  return o;
}

inline GameObject& MakeSphere(Scene& s, const std::string& name, vec3 position, float radius, bool trigger = false) {
  GameObject& o = s.CreateObject(name);
  o.transform().SetPosition(position);
  auto& c = o.AddComponent<SphereCollider>();
  c.SetRadius(radius);
  c.SetTrigger(trigger);
  return o;
}

// A sphere on a body; kinematic bodies float where they are put.
inline Rigidbody& MakeBall(Scene& s, const std::string& name, vec3 position, float radius, bool kinematic) {
  GameObject& o = MakeSphere(s, name, position, radius);
  auto& rb = o.AddComponent<Rigidbody>();
  rb.SetKinematic(kinematic);
  return rb;
}

// Only the lines of one label, without the label.
inline ContactLog Heard(const ContactLog& log, const std::string& label) {
  ContactLog out;
  for (const std::string& line : log) {
    if (line.rfind(label + " ", 0) == 0) out.push_back(line.substr(label.size() + 1));
  }
  return out;
}

inline void ExpectNear(vec3 a, vec3 b, float tolerance, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, tolerance) << what;
  EXPECT_NEAR(a.y, b.y, tolerance) << what;
  EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

}  // namespace eh::test
