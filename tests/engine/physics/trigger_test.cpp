/*
 * Runs small scenes frame by frame and checks which trigger reports the components hear, and in
 * what order. A test sets up a zone and a visitor, hangs recorders that share one log on them,
 * lets the runner advance, and compares the log or one recorder's part of it. The reports follow
 * one pattern: an enter in the first step of contact, a stay in each later step, and an exit when
 * contact ends while both colliders remain in the world. A collider that leaves the world ends its
 * pairs without an exit. Changes made between calls to Frames show up in the reports of the next
 * frame.
 */
#include <gtest/gtest.h>

#include <functional>

#include "physics_scene.h"

namespace eh {
namespace {
using test::ContactLog;
using test::ContactRecorder;
using test::Heard;

// Walks its object along +x by `step` each frame, by one of the ways things move.
class Walker : public Component {
 public:
  enum class Way { BodyMovePosition, ControllerMove, TransformSet };
  Walker(Way way, float step) : way_(way), step_(step) {}
  void Update() override {
    // The target starts from where the object stands now, so a move that failed to take effect
    // would show up in the recorded places.
    const vec3 next = transform().position() + vec3(step_, 0, 0);
    switch (way_) {
      case Way::BodyMovePosition:
        GetComponent<Rigidbody>()->MovePosition(next);
        break;
      case Way::ControllerMove:
        // The controller takes a displacement, unlike the other two ways, which take the target
        // position.
        GetComponent<CharacterController>()->Move(vec3(step_, 0, 0));
        break;
      case Way::TransformSet:
        transform().SetPosition(next);
        break;
    }
  }

 private:
  Way way_;
  float step_;
};

// Logs the walker's x with every report, so the test can check where each one came.
class PlaceRecorder : public Component {
 public:
  // Entries go straight into the test's own list, in the order in which the reports arrive.
  explicit PlaceRecorder(std::vector<std::pair<std::string, float>>& log) : log_(log) {}
  void OnTriggerEnter(Collider&) override { log_.emplace_back("enter", transform().position().x); }
  void OnTriggerStay(Collider&) override { log_.emplace_back("stay", transform().position().x); }
  void OnTriggerExit(Collider&) override { log_.emplace_back("exit", transform().position().x); }

 private:
  std::vector<std::pair<std::string, float>>& log_;
};

struct WalkCase {
  const char* name;
  // It must return the object that carries the collider, because the recorders are added to it and
  // reports go to the collider's own object.
  std::function<GameObject&(Scene&)> makeWalker;  // a 0.5 m radius walker at x = -3.05
  Walker::Way way;
};

// The trigger spans x in [-1, 1]; a walker of radius 0.5 overlaps it while |x| <= 1.5.
TEST(Trigger, WalkingThroughGivesEnterThenStayEveryStepThenExit) {
  // The three ways of moving must give the same reports at the same places. The start at -3.05
  // keeps steps of 0.5 off the exact limits of contact: the walker stands at -1.55 and then -1.05
  // on the way in, and at 1.45 and then 1.95 on the way out. Each position is at least 0.05 from
  // the limit of 1.5, so rounding cannot tip a case.
  const std::vector<WalkCase> cases = {
      {"kinematic body, move-position",
       [](Scene& s) -> GameObject& {
         return test::MakeBall(s, "Walker", {-3.05f, 0, 0}, 0.5f, true).gameObject();
       },
       Walker::Way::BodyMovePosition},
      {"character controller",
       [](Scene& s) -> GameObject& {
         GameObject& o = s.CreateObject("Walker");
         o.transform().SetPosition({-3.05f, 0, 0});
         auto& cc = o.AddComponent<CharacterController>();
         cc.SetRadius(0.5f);
         cc.SetHeight(1);  // a ball
         return o;
       },
       Walker::Way::ControllerMove},
      {"kinematic body moved through its transform",
       [](Scene& s) -> GameObject& {
         return test::MakeBall(s, "Walker", {-3.05f, 0, 0}, 0.5f, true).gameObject();
       },
       Walker::Way::TransformSet},
  };
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.name);
    Runner runner;
    Scene& s = runner.scene();
    ContactLog log;
    GameObject& zone = test::MakeBox(s, "Zone", {0, 0, 0}, {2, 2, 2}, true);
    zone.AddComponent<ContactRecorder>(log, "zone");
    GameObject& walker = c.makeWalker(s);
    walker.AddComponent<ContactRecorder>(log, "walker");
    std::vector<std::pair<std::string, float>> places;
    walker.AddComponent<PlaceRecorder>(places);
    walker.AddComponent<Walker>(c.way, 0.5f);
    // The exit falls on the tenth step of 0.5, since -3.05 + 5 = 1.95. The frames after it would
    // reveal a stray stay or a second exit.
    runner.Frames(14);

    // The first place is four steps from the start: -3.05 + 4 * 0.5 = -1.05. A report sent before
    // the move was applied would carry the previous place and fail.
    const std::vector<std::pair<std::string, float>> expected = {{"enter", -1.05f}, {"stay", -0.55f}, {"stay", -0.05f},
                                                                 {"stay", 0.45f},   {"stay", 0.95f},  {"stay", 1.45f},
                                                                 {"exit", 1.95f}};
    // The loop indexes both lists by the expected size, so a difference in length has to stop the
    // test here.
    ASSERT_EQ(places.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(places[i].first, expected[i].first) << i;
      EXPECT_NEAR(places[i].second, expected[i].second, 1e-3) << i;
    }
    EXPECT_EQ(Heard(log, "zone"), (ContactLog{"enter Walker", "stay Walker", "stay Walker", "stay Walker",
                                              "stay Walker", "stay Walker", "exit Walker"}));
    EXPECT_EQ(Heard(log, "walker").size(), 7u) << "both sides hear every report";
  }
}

TEST(Trigger, PairsNeedATriggerAMoverAndMeetingLayers) {
  struct Case {
    const char* name;
    bool zoneIsTrigger;
    bool zoneHasBody;
    bool visitorIsTrigger;
    bool visitorHasBody;
    bool layersMeet;
    bool reports;
  };
  // A pair reports when at least one side is a trigger, at least one side has a body, and the
  // layers meet. Either side may supply the trigger or the body, and one object may supply both.
  // The last four rows each take away just one of these conditions, except the pair of two
  // triggers, which shows that a second trigger does not replace the missing body.
  const std::vector<Case> cases = {
      {"static trigger, body", true, false, false, true, true, true},
      {"static trigger, body that is a trigger too", true, false, true, true, true, true},
      {"static solid, trigger on a body", false, false, true, true, true, true},
      {"static trigger, static solid", true, false, false, false, true, false},
      {"static trigger, static trigger", true, false, true, false, true, false},
      {"two bodies, no trigger", false, true, false, true, true, false},
      {"static trigger, body, layers kept apart", true, false, false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Runner runner;
    Scene& s = runner.scene();
    LayerMatrix m;
    m.Set(8, 9, c.layersMeet);
    PhysicsWorld::Get(s).SetLayerMatrix(m);
    ContactLog log;
    GameObject& zone = test::MakeBox(s, "Zone", {0, 0, 0}, {2, 2, 2}, c.zoneIsTrigger);
    zone.SetLayer(8);
    zone.AddComponent<ContactRecorder>(log, "zone");
    // The visitor spans 0 to 1 along x, inside the zone's -1 to 1, so the solids overlap from the
    // start and the pairing rules alone decide.
    GameObject& visitor = test::MakeSphere(s, "Visitor", {0.5f, 0, 0}, 0.5f, c.visitorIsTrigger);
    visitor.SetLayer(9);
    visitor.AddComponent<ContactRecorder>(log, "visitor");
    // The pairs hold pointers, so the body is added to the real objects. Kinematic bodies keep the
    // two from being pushed apart or falling out of contact.
    for (auto [o, has] : {std::pair{&zone, c.zoneHasBody}, std::pair{&visitor, c.visitorHasBody}}) {
      if (has) o->AddComponent<Rigidbody>().SetKinematic(true);
    }
    runner.Frames(3);
    if (c.reports) {
      EXPECT_EQ(Heard(log, "zone"), (ContactLog{"enter Visitor", "stay Visitor", "stay Visitor"}));
      EXPECT_EQ(Heard(log, "visitor"), (ContactLog{"enter Zone", "stay Zone", "stay Zone"}));
    } else {
      // The message is built only when the check fails, so front() is not called on an empty log.
      EXPECT_TRUE(log.empty()) << log.front();
    }
  }
}

TEST(Trigger, LeavingTheWorldEndsSilentlyAndComingBackEntersAgain) {
  struct Case {
    const char* name;
    // Takes one side out of the world with false and brings it back with true. Both objects are
    // passed so that a case can pick either.
    std::function<void(GameObject& zone, GameObject& visitor, bool on)> toggle;
  };
  const std::vector<Case> cases = {
      {"trigger collider disabled",
       [](GameObject& z, GameObject&, bool on) { z.GetComponent<Collider>()->SetEnabled(on); }},
      {"visitor's collider disabled",
       [](GameObject&, GameObject& v, bool on) { v.GetComponent<Collider>()->SetEnabled(on); }},
      {"trigger object deactivated", [](GameObject& z, GameObject&, bool on) { z.SetActive(on); }},
      {"visitor deactivated", [](GameObject&, GameObject& v, bool on) { v.SetActive(on); }},
      {"parent of the trigger deactivated",
       [](GameObject& z, GameObject&, bool on) { z.transform().parent()->gameObject().SetActive(on); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Runner runner;
    Scene& s = runner.scene();
    ContactLog log;
    // The zone needs a parent for the last case, which deactivates the trigger from above. Its
    // recorder, and the one on the zone's child, also show that reports travel neither up nor down
    // the hierarchy.
    GameObject& holder = s.CreateObject("Holder");
    GameObject& zone = test::MakeBox(s, "Zone", {0, 0, 0}, {2, 2, 2}, true);
    zone.transform().SetParent(&holder.transform());
    holder.AddComponent<ContactRecorder>(log, "holder");  // not the collider's object: hears nothing
    s.CreateObject("Listener", &zone.transform()).AddComponent<ContactRecorder>(log, "child");
    zone.AddComponent<ContactRecorder>(log, "zone");
    Rigidbody& visitor = test::MakeBall(s, "Visitor", {0, 0, 0}, 0.5f, true);
    runner.Frames(2);
    ASSERT_EQ(Heard(log, "zone"), (ContactLog{"enter Visitor", "stay Visitor"}));

    c.toggle(zone, visitor.gameObject(), false);
    // Three frames without the collider would give a late exit time to appear.
    runner.Frames(3);
    c.toggle(zone, visitor.gameObject(), true);
    runner.Frames(2);
    EXPECT_EQ(Heard(log, "zone"), (ContactLog{"enter Visitor", "stay Visitor", "enter Visitor", "stay Visitor"}))
        << "no exit while away, a fresh enter on return";
    EXPECT_TRUE(Heard(log, "holder").empty());
    EXPECT_TRUE(Heard(log, "child").empty()) << "reports go to the collider's own object";
  }
}

TEST(Trigger, OffAndOnWithinOneFrameStillEntersAgain) {
  Runner runner;
  Scene& s = runner.scene();
  ContactLog log;
  GameObject& zone = test::MakeBox(s, "Zone", {0, 0, 0}, {2, 2, 2}, true);
  zone.AddComponent<ContactRecorder>(log, "zone");
  test::MakeBall(s, "Visitor", {0, 0, 0}, 0.5f, true);
  runner.Frames(2);
  // No frame runs between the two calls, so the next step finds the same overlap as before. The
  // pair has to be forgotten at the moment the zone leaves; comparing overlaps between steps would
  // yield a stay instead of the second enter.
  zone.SetActive(false);
  zone.SetActive(true);
  runner.Frames(1);
  EXPECT_EQ(Heard(log, "zone"), (ContactLog{"enter Visitor", "stay Visitor", "enter Visitor"}));
}

TEST(Trigger, DestroyedColliderSendsNoExit) {
  Runner runner;
  Scene& s = runner.scene();
  ContactLog log;
  GameObject& zone = test::MakeBox(s, "Zone", {0, 0, 0}, {2, 2, 2}, true);
  zone.AddComponent<ContactRecorder>(log, "zone");
  GameObject& holder = s.CreateObject("Holder");
  Rigidbody& visitor = test::MakeBall(s, "Visitor", {0, 0, 0}, 0.5f, true);
  // The visitor hangs under the holder so that it is destroyed through its parent and not by a
  // direct request.
  visitor.transform().SetParent(&holder.transform());
  runner.Frames(2);
  // It goes at the end of the next frame, after that frame's fixed step; on its way out it is
  // heard of no more, also when the destroy was asked of an object above it.
  s.Destroy(holder);
  runner.Frames(3);
  // The log ends at the stay from before the destroy: the visitor's last frame adds no stay, and
  // the frames after it add no exit.
  EXPECT_EQ(Heard(log, "zone"), (ContactLog{"enter Visitor", "stay Visitor"}));
}

TEST(Trigger, ReportsReachEveryEnabledComponentOfBothObjects) {
  Runner runner;
  Scene& s = runner.scene();
  ContactLog log;
  GameObject& zone = test::MakeBox(s, "Zone", {0, 0, 0}, {2, 2, 2}, true);
  zone.AddComponent<ContactRecorder>(log, "zone1");
  zone.AddComponent<ContactRecorder>(log, "zone2");
  zone.AddComponent<ContactRecorder>(log, "zoneOff").SetEnabled(false);
  Rigidbody& visitor = test::MakeBall(s, "Visitor", {0, 0, 0}, 0.5f, true);
  visitor.gameObject().AddComponent<ContactRecorder>(log, "visitor");
  runner.Frames(1);
  // The whole log is compared, so the order counts as well: first the zone's components in the
  // order they were added, then the visitor's. The disabled recorder leaves no entry.
  EXPECT_EQ(log, (ContactLog{"zone1 enter Visitor", "zone2 enter Visitor", "visitor enter Zone"}));
}

// Turns its object's collider off when it hears an enter, as a spent harvestable does.
class SwitchOffOnEnter : public Component {
 public:
  void OnTriggerEnter(Collider&) override { GetComponent<Collider>()->SetEnabled(false); }
};

TEST(Trigger, ColliderSwitchedOffByAReportHearsNoMoreOfIt) {
  Runner runner;
  Scene& s = runner.scene();
  ContactLog log;
  GameObject& zone = test::MakeBox(s, "Zone", {0, 0, 0}, {2, 2, 2}, true);
  // This component has to be added before the recorder. Handlers on one object run in the order
  // they were added, so the collider is already off when the recorder's turn comes, and the rest
  // of the report is dropped for both sides.
  zone.AddComponent<SwitchOffOnEnter>();
  zone.AddComponent<ContactRecorder>(log, "zone");
  Rigidbody& visitor = test::MakeBall(s, "Visitor", {0, 0, 0}, 0.5f, true);
  visitor.gameObject().AddComponent<ContactRecorder>(log, "visitor");
  runner.Frames(3);
  EXPECT_TRUE(log.empty()) << log.front();
  // Enabling the collider makes the next step enter afresh, and the same handler switches it off
  // before the visitor is told.
  zone.GetComponent<Collider>()->SetEnabled(true);
  runner.Frames(1);
  EXPECT_TRUE(Heard(log, "visitor").empty()) << "switched off again by its own enter";
}

TEST(Trigger, ReportsComeInTheOrderTheCollidersEnteredTheWorld) {
  // The scenario is a function so that it can run twice in separate worlds and show that the order
  // repeats.
  auto run = [] {
    Runner runner;
    Scene& s = runner.scene();
    ContactLog log;
    // Made in this order, placed so that the grid and the proxies would order them otherwise.
    const std::vector<std::pair<const char*, float>> zones = {{"C", 30}, {"A", -30}, {"B", 0}};
    std::vector<GameObject*> made;
    for (auto [name, x] : zones) made.push_back(&test::MakeBox(s, name, {x, 0, 0}, {2, 2, 2}, true));
    made[1]->SetActive(false);  // A leaves and comes back: its place in the order stays
    made[1]->SetActive(true);
    // At x = -60 the visitor is clear of the three zones, the nearest of which ends at -31, so the
    // first frame brings the colliders into the world without a report.
    Rigidbody& visitor = test::MakeBall(s, "Visitor", {-60, 0, 0}, 0.5f, true);
    visitor.gameObject().AddComponent<ContactRecorder>(log, "v");
    runner.Frames(1);
    // The zones and the visitor are brought together between two frames, so the three contacts
    // begin in the same step and nothing but the ordering rule separates them.
    for (auto [name, x] : zones) made[0]->scene().Find(name)->transform().SetPosition({0, 0, 0});
    visitor.transform().SetPosition({0, 0, 0});
    runner.Frames(1);
    return log;
  };
  const ContactLog first = run();
  // C, A, B is the order of creation. Sorting by name would give A, B, C, and so would sorting by
  // the original x.
  EXPECT_EQ(first, (ContactLog{"v enter C", "v enter A", "v enter B"}));
  EXPECT_EQ(run(), first);
}

TEST(Trigger, StepFromOneZoneIntoTheNextExitsBeforeItEnters) {
  Runner runner;
  Scene& s = runner.scene();
  ContactLog log;
  // Second spans x from 2 to 4 and First from -1 to 1. Were reports sorted by creation alone, the
  // enter of Second would come ahead of the exit from First.
  test::MakeBox(s, "Second", {3, 0, 0}, {2, 2, 2}, true);  // made first, still reported second
  test::MakeBox(s, "First", {0, 0, 0}, {2, 2, 2}, true);
  Rigidbody& visitor = test::MakeBall(s, "Visitor", {0, 0, 0}, 0.4f, true);
  visitor.gameObject().AddComponent<ContactRecorder>(log, "v");
  runner.Frames(1);
  // One step takes the visitor from inside First to inside Second, so the end of one contact and
  // the start of the other fall in the same step.
  visitor.MovePosition({3, 0, 0});
  runner.Frames(1);
  EXPECT_EQ(log, (ContactLog{"v enter First", "v exit First", "v enter Second"}));
}

TEST(Trigger, PartsOfOneRigNeverMeet) {
  Runner runner;
  Scene& s = runner.scene();
  ContactLog log;
  // The player: a body with a solid capsule and a trigger sphere on a child.
  GameObject& player = s.CreateObject("Player");
  player.AddComponent<CapsuleCollider>();
  player.AddComponent<Rigidbody>().SetKinematic(true);
  // This sphere overlaps the player's own capsule from the start, so silence shows that parts
  // under one body are not paired.
  GameObject& reach = test::MakeSphere(s, "Reach", {0, 0, 0}, 1.5f, true);
  reach.transform().SetParent(&player.transform());
  reach.AddComponent<ContactRecorder>(log, "player");
  // A zombie: a controller with a trigger on a child and a kinematic bone below.
  GameObject& zombie = s.CreateObject("Zombie");
  zombie.transform().SetPosition({10, 0, 0});
  zombie.AddComponent<CharacterController>();
  GameObject& hit = test::MakeSphere(s, "Hit", {10, 0, 0}, 1, true);
  hit.transform().SetParent(&zombie.transform());
  hit.AddComponent<ContactRecorder>(log, "zombie");
  GameObject& bone = test::MakeSphere(s, "Bone", {10, 0.5f, 0}, 0.3f);
  bone.transform().SetParent(&zombie.transform());
  // The bone has a body of its own and lies inside Hit, yet it still counts as part of the rig of
  // the controller above it.
  bone.AddComponent<Rigidbody>().SetKinematic(true);
  runner.Frames(2);
  EXPECT_TRUE(log.empty()) << log.front();

  // The move aims at x = 10 - 9 = 1, within the reach of 1.5. The children travel with the
  // controller, so the three parts enter in the same step, and they are reported in the order they
  // were made.
  zombie.GetComponent<CharacterController>()->Move({-9, 0, 0});
  runner.Frames(1);
  EXPECT_EQ(Heard(log, "player"), (ContactLog{"enter Zombie", "enter Hit", "enter Bone"}));
}

// The colliders stay in the world, so this is an ordinary end of contact.
TEST(Trigger, PairThatLosesItsOnlyMoverEndsWithAnExit) {
  Runner runner;
  Scene& s = runner.scene();
  ContactLog log;
  GameObject& zone = test::MakeBox(s, "Zone", {0, 0, 0}, {2, 2, 2}, true);
  zone.AddComponent<ContactRecorder>(log, "zone");
  Rigidbody& visitor = test::MakeBall(s, "Visitor", {0, 0, 0}, 0.5f, true);
  runner.Frames(1);
  // This disables the body and leaves the collider on. What remains is a static trigger with a
  // static solid, a pair that does not report, so it ends with one exit and the second frame stays
  // quiet.
  visitor.SetEnabled(false);
  runner.Frames(2);
  visitor.SetEnabled(true);
  runner.Frames(1);
  EXPECT_EQ(Heard(log, "zone"), (ContactLog{"enter Visitor", "exit Visitor", "enter Visitor"}));
}

TEST(Trigger, LayerChangeThatKeepsThemApartEndsThePairWithAnExit) {
  Runner runner;
  Scene& s = runner.scene();
  LayerMatrix m;
  m.Set(6, 8, false);
  PhysicsWorld::Get(s).SetLayerMatrix(m);
  ContactLog log;
  GameObject& zone = test::MakeBox(s, "Zone", {0, 0, 0}, {2, 2, 2}, true);
  zone.SetLayer(8);
  zone.AddComponent<ContactRecorder>(log, "zone");
  Rigidbody& visitor = test::MakeBall(s, "Visitor", {0, 0, 0}, 0.5f, true);
  runner.Frames(1);
  // The visitor moves from layer 0, which meets layer 8, to layer 6, which the matrix keeps apart
  // from it. The solids still overlap, so the exit comes from the layers alone.
  visitor.gameObject().SetLayer(6);
  runner.Frames(2);
  visitor.gameObject().SetLayer(0);
  runner.Frames(1);
  EXPECT_EQ(Heard(log, "zone"), (ContactLog{"enter Visitor", "exit Visitor", "enter Visitor"}));
}

TEST(Trigger, CollidersFollowScaleAndNewParents) {
  Runner runner;
  Scene& s = runner.scene();
  ContactLog log;
  GameObject& zone = test::MakeBox(s, "Zone", {0, 0, 0}, {2, 2, 2}, true);
  zone.AddComponent<ContactRecorder>(log, "zone");
  // The ball's near side is at 2.5 - 0.4 = 2.1, while the unscaled zone ends at x = 1.
  Rigidbody& visitor = test::MakeBall(s, "Visitor", {2.5f, 0, 0}, 0.4f, true);
  runner.Frames(1);
  EXPECT_TRUE(log.empty());

  zone.transform().SetLocalScale(1.3f);  // a scale pop reaches x = 1.3, still short of 2.1
  runner.Frames(1);
  EXPECT_TRUE(log.empty());
  zone.transform().SetLocalScale(2.2f);  // now it reaches 2.2
  runner.Frames(1);
  EXPECT_EQ(Heard(log, "zone"), (ContactLog{"enter Visitor"}));

  // Carried away under a parent far off.
  GameObject& cart = s.CreateObject("Cart");
  cart.transform().SetPosition({0, 0, 50});
  // With false the visitor keeps its local position, so it jumps to (2.5, 0, 50). Its collider
  // stays in the world, and the contact therefore ends with an exit.
  visitor.transform().SetParent(&cart.transform(), false);
  runner.Frames(1);
  EXPECT_EQ(Heard(log, "zone").back(), "exit Visitor");
  EXPECT_NEAR(visitor.GetComponent<Collider>()->bounds().center().z, 50, 1e-4);
}

}  // namespace
}  // namespace eh
