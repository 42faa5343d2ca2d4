// The target list and work: what the player works on when it stops, where the blows land, and
// the tool in hand.
#include "game/player/player_fixture.h"

namespace eh::game {
namespace {

using test::kEmptyHands;
using test::PlayerFixture;
using test::TestHarvestable;

bool Shown(GameObject& tool) { return tool.activeSelf(); }

// Each harvestable gets a frame of its own so that the order of entry is fixed: First is listed
// before Second, which makes Second the newest and so the target. Work starts only once a walk
// ends, hence the short step before the checks on the chop.
TEST_F(PlayerFixture, WorksOnTheNewestTargetAndTheNextBlowGoesToTheOtherWithoutTurning) {
  StartLevel();
  TestHarvestable& first = AddHarvestable("First", {1.2f, 0, 0}, 5);
  runner().Frame();
  TestHarvestable& second = AddHarvestable("Second", {0, 0, 1.2f}, 2);
  runner().Frame();
  ASSERT_EQ(controller().targets.size(), 2u);
  EXPECT_EQ(controller().targetObject.get(), &second.gameObject());

  Walk({0, -0.2f}, 0.04);  // a step that stays in reach of both
  ASSERT_TRUE(controller().isInteracting);
  EXPECT_EQ(controller().previousType, ObjectType::TREE);
  EXPECT_EQ(second.playerController.get(), &controller());
  test::ExpectNear(player().transform().forward(), vec3(0, 0, 1), 1e-3f, "faces the tree it works on");
  // Kept from before the felling and compared for exact equality at the end, so even a slight turn
  // towards First would fail the test.
  const quat facing = player().transform().rotation();

  // Blows land at 0.5 s into each 1 s chop; the second one fells it.
  runner().Advance(1.6);
  // The 1.6 s take in the blows at 0.5 and 1.5 s, which use up the 2 that Second can take. The
  // further 1.0 s reaches 2.6 s and adds just the blow at 2.5 s, so First must count exactly one.
  EXPECT_EQ(Blows("First"), 0);
  EXPECT_EQ(controller().targets.size(), 1u) << "the felled tree left the list";
  EXPECT_EQ(controller().targetObject.get(), &first.gameObject());
  runner().Advance(1.0);
  EXPECT_EQ(Blows("First"), 1) << "the next blow lands on the other tree";
  EXPECT_EQ(animator().stateName(), "chop");
  EXPECT_EQ(player().transform().rotation(), facing) << "without turning to it";
}

// A tree that takes 1 blow is gone at 0.5 s, which leaves the list empty while the chop is still
// running. Losing the last target does not end the work; the next walk does.
TEST_F(PlayerFixture, BlowsAfterTheLastTargetLandOnNothingUntilTheNextWalk) {
  StartLevel();
  AddHarvestable("Tree", {0, 0, 1.2f}, 1);
  runner().Frame();
  Walk({0, -0.2f}, 0.04);
  runner().Advance(0.6);
  ASSERT_EQ(Blows("Tree"), 1);  // and gone
  EXPECT_TRUE(controller().targets.empty());
  EXPECT_FALSE(controller().targetObject);
  // From 0.6 to 2.6 s two more blows come due, at 1.5 and 2.5 s, with no target to land on. They
  // must neither fail nor end the chop.
  runner().Advance(2.0);
  EXPECT_EQ(animator().stateName(), "chop") << "the chop goes on with empty blows";
  EXPECT_TRUE(controller().isInteracting);
  Push({1, 0});
  runner().Frame();
  EXPECT_FALSE(controller().isInteracting);
  EXPECT_FALSE(animator().GetBool("isChopping"));
  Release();
  runner().Frame();
  EXPECT_FALSE(controller().isInteracting) << "nothing in reach to start on";
  // The animator's state is read a frame later than its bool, which gives it time to act on the
  // change.
  runner().Frame();
  EXPECT_EQ(animator().stateName(), "idle");
}

// A disabled volume sends no exit report, so A is still listed when it enters again. The second
// entry must neither add a duplicate nor move A to the end: the list stays A, B and the target
// stays B.
TEST_F(PlayerFixture, ReenteringAHarvestableAlreadyListedChangesNothing) {
  StartLevel();
  TestHarvestable& a = AddHarvestable("A", {1, 0, 0}, 3);
  runner().Frame();
  TestHarvestable& b = AddHarvestable("B", {-1, 0, 0}, 3);
  runner().Frame();
  // Switched off and on, A's volume leaves silently and enters again.
  auto* volume = a.gameObject().GetComponent<Collider>();
  volume->SetEnabled(false);
  runner().Frame();
  volume->SetEnabled(true);
  runner().Frame();
  ASSERT_EQ(controller().targets.size(), 2u);
  EXPECT_EQ(controller().targets[0].get(), &a.gameObject());
  EXPECT_EQ(controller().targetObject.get(), &b.gameObject());
}

// The list starts as A, B, C. Taking out B from the middle leaves C as the target; taking out C
// then has to fall back to A, not to B, which is already gone. With A removed as well there is no
// target at all.
TEST_F(PlayerFixture, RemovingATargetLeavesTheNewestRemainingAsTheTarget) {
  StartLevel();
  TestHarvestable& a = AddHarvestable("A", {1, 0, 0}, 3);
  runner().Frame();
  TestHarvestable& b = AddHarvestable("B", {-1, 0, 0}, 3);
  runner().Frame();
  TestHarvestable& c = AddHarvestable("C", {0, 0, 1}, 3);
  runner().Frame();
  controller().RemoveTarget(Ref<GameObject>(b.gameObject()));
  EXPECT_EQ(controller().targetObject.get(), &c.gameObject());
  controller().RemoveTarget(Ref<GameObject>(b.gameObject()));  // not listed: nothing changes
  EXPECT_EQ(controller().targets.size(), 2u);
  controller().RemoveTarget(Ref<GameObject>(c.gameObject()));
  EXPECT_EQ(controller().targetObject.get(), &a.gameObject());
  controller().RemoveTarget(Ref<GameObject>(a.gameObject()));
  EXPECT_FALSE(controller().targetObject);
}

// B is destroyed while its entry is still between A and C. When C is removed, the search for the
// newest has to pass over the dead entry, and a size of 1 shows that this entry has been cleared
// out too.
TEST_F(PlayerFixture, AHarvestableDestroyedWithoutLeavingTheListIsSkipped) {
  StartLevel();
  TestHarvestable& a = AddHarvestable("A", {1, 0, 0}, 3);
  runner().Frame();
  TestHarvestable& b = AddHarvestable("B", {-1, 0, 0}, 3);
  runner().Frame();
  TestHarvestable& c = AddHarvestable("C", {0, 0, 1}, 3);
  runner().Frame();
  scene().Destroy(b.gameObject());  // gone without telling the player: no exit report either
  runner().Frame();
  controller().RemoveTarget(Ref<GameObject>(c.gameObject()));
  EXPECT_EQ(controller().targetObject.get(), &a.gameObject()) << "the destroyed one is not the newest any more";
  EXPECT_EQ(controller().targets.size(), 1u);
}

// Unlike a volume that is merely switched off and on, the stump is first taken off the list, so
// its return counts as a new entry. The order goes from Stump, Tree to Tree, Stump, and the chop
// begun on Tree continues on Stump, since a blow goes to the target of the moment.
TEST_F(PlayerFixture, AHarvestableThatRecoversInReachIsWorkedOnNext) {
  StartLevel();
  TestHarvestable& stump = AddHarvestable("Stump", {1, 0, 0}, 3);
  runner().Frame();
  TestHarvestable& tree = AddHarvestable("Tree", {-1, 0, 0}, 3);
  runner().Frame();
  Walk({0, 0.2f}, 0.04);
  ASSERT_EQ(controller().targetObject.get(), &tree.gameObject());
  // The stump is felled and grows back: it leaves the list and enters again as the newest.
  controller().RemoveTarget(Ref<GameObject>(stump.gameObject()));
  auto* volume = stump.gameObject().GetComponent<Collider>();
  volume->SetEnabled(false);
  runner().Frame();
  volume->SetEnabled(true);
  runner().Frame();
  EXPECT_EQ(controller().targetObject.get(), &stump.gameObject());
  runner().Advance(1.0);
  EXPECT_EQ(Blows("Stump"), 1) << "the running chop's next blow lands on it";
  EXPECT_EQ(Blows("Tree"), 0);
}

TEST_F(PlayerFixture, LeavingAVolumeDropsTheTarget) {
  StartLevel();
  TestHarvestable& tree = AddHarvestable("Tree", {1.2f, 0, 0}, 3);
  runner().Frame();
  ASSERT_EQ(controller().targetObject.get(), &tree.gameObject());
  // Walking out of the volume does report an exit, so here the list empties without any call to
  // RemoveTarget.
  Walk({-1, 0}, 0.5);
  EXPECT_TRUE(controller().targets.empty());
  EXPECT_FALSE(controller().isInteracting) << "stopped with nothing in reach";
}

struct WorkCase {
  ObjectType type;
  const char* animation;  // the bool that runs
  const char* state;
  const char* tool;
};

TEST_F(PlayerFixture, EachKindOfHarvestableGetsItsAnimationAndTool) {
  const WorkCase cases[] = {
      {ObjectType::TREE, "isChopping", "chop", "Hand/Axe"},
      {ObjectType::ROCK, "isMining", "mine", "Hand/Pickaxe"},
      {ObjectType::VEIN, "isMining", "mine", "Hand/Pickaxe"},
  };
  StartLevel();
  float x = 0;
  for (const WorkCase& c : cases) {
    SCOPED_TRACE(NameOf(c.type));
    // Each kind is tried 10 units further along x (10, 20, 30), so the harvestable of the round
    // before is out of reach and cannot be picked as the target.
    x += 10;
    player().transform().SetPosition({x, 0, 0});
    AddHarvestable(std::string(NameOf(c.type)), {x, 0, 1.2f}, 100, c.type);
    runner().Frame();
    Walk({0, 0.2f}, 0.04);
    EXPECT_TRUE(animator().GetBool(c.animation));
    EXPECT_EQ(controller().previousType, c.type);
    EXPECT_TRUE(Shown(part(c.tool)));
    EXPECT_FALSE(Shown(part("Hand/Pistol")));
    runner().Frame();
    EXPECT_EQ(animator().stateName(), c.state);
    Push({1, 0});
    runner().Frame();
    EXPECT_FALSE(animator().GetBool(c.animation)) << "walking stops work";
    EXPECT_EQ(controller().previousType, ObjectType::NONE);
  }
}

TEST_F(PlayerFixture, ASpentHarvestableIsDroppedAndNotWorkedOn) {
  StartLevel();
  TestHarvestable& rock = AddHarvestable("Rock", {0, 0, 1.2f}, 3, ObjectType::ROCK);
  // Cleared before the first frame, so the rock is already spent when the player meets it. The end
  // of the walk, which would otherwise start the mining, drops it from the list instead.
  rock.active = false;
  runner().Frame();
  Walk({0, -0.2f}, 0.04);
  EXPECT_FALSE(controller().isInteracting);
  EXPECT_FALSE(animator().GetBool("isMining"));
  EXPECT_TRUE(controller().targets.empty());
  EXPECT_EQ(rock.playerController.get(), &controller()) << "it is still told who looked at it";
}

TEST_F(PlayerFixture, TheToolIsPutAwayAfterItWasLastTakenNotAfterTheLastBlow) {
  StartLevel();
  AddHarvestable("Tree", {0, 0, 1.2f}, 100);
  runner().Frame();
  // Coming into reach while standing starts no work, so no tool has been taken yet.
  EXPECT_TRUE(controller().isEmptyHands);
  Walk({0, -0.2f}, 0.04);
  ASSERT_TRUE(Shown(part("Hand/Axe")));
  // The two advances lie on either side of the limit: 0.1 s before kEmptyHands the axe is still
  // out, 0.1 s after it the axe is away.
  runner().Advance(kEmptyHands - 0.1);
  EXPECT_TRUE(Shown(part("Hand/Axe")));
  runner().Advance(0.2);
  EXPECT_FALSE(Shown(part("Hand/Axe"))) << "blows do not restart the timer";
  EXPECT_TRUE(controller().isEmptyHands);
  EXPECT_TRUE(controller().isInteracting) << "the work goes on with empty hands";
  runner().Advance(1);
  EXPECT_GE(Blows("Tree"), 2);
}

// The kick needs no walk beforehand, unlike work on a harvestable: entering the volume is enough.
// It also ends by itself, back in idle within 0.6 s.
TEST_F(PlayerFixture, AChestInReachIsKickedAndNeverListed) {
  StartLevel();
  GameObject& chest = scene().CreateObject("Chest");
  chest.SetLayer(21);
  chest.transform().SetPosition({-1, 0, 0});
  auto& volume = chest.AddComponent<SphereCollider>();
  volume.SetRadius(1);
  volume.SetTrigger(true);
  runner().Frame();
  EXPECT_TRUE(controller().targets.empty());
  test::ExpectNear(player().transform().forward(), vec3(-1, 0, 0), 1e-4f, "turned to the chest");
  runner().Frame();
  EXPECT_EQ(animator().stateName(), "kick");
  runner().Advance(0.6);
  EXPECT_EQ(animator().stateName(), "idle");
}

TEST_F(PlayerFixture, OtherLayersInReachAreIgnored) {
  StartLevel();
  // These are trigger spheres like the chest's, so it is the layer that has to keep them off the
  // list. One accepted by mistake would be enough to fail the test.
  for (int layer : {0, 6, 11, 23}) {
    GameObject& o = scene().CreateObject("Other" + std::to_string(layer));
    o.SetLayer(layer);
    o.AddComponent<SphereCollider>().SetTrigger(true);
  }
  runner().Frame();
  EXPECT_TRUE(controller().targets.empty());
}

}  // namespace
}  // namespace eh::game
