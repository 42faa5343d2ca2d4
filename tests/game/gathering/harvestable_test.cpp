// Trees, rocks and ore veins: hits, debris, loot, the spent state and regrowth.
#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "game/gathering/gathering_fixture.h"
#include "game/gathering/loot_throw.h"
#include "game/gathering/resource_piece.h"

namespace eh::game {
namespace {

using test::GatheringFixture;

GameObject& Group(InteractableObject& h, size_t index) { return h.pieces->transform().GetChild(index).gameObject(); }

// A group counts as released when none of its pieces has a kinematic body, so one piece still held
// makes it false and an empty group would give true. Each child needs a Rigidbody, as the result
// of the lookup is used unchecked.
bool Released(GameObject& group) {
  for (Transform* piece : group.transform().children()) {
    if (piece->gameObject().GetComponent<Rigidbody>()->isKinematic()) return false;
  }
  return true;
}

// One harvestable template with the type and loot expected of it. Both cases run in one scene and
// their loot is counted by resource type, so they need different loot: a second WOOD case would
// start with three logs already there.
struct KindCase {
  const char* templateName;
  ObjectType type;
  ResourceType loot;
};

TEST_F(GatheringFixture, ThreeHitsOfAMaxHealthThreeObjectThrowThreeItemsReleaseEachGroupAndSpendIt) {
  const KindCase cases[] = {
      {"test/tree", ObjectType::TREE, ResourceType::WOOD},
      {"test/rock", ObjectType::VEIN, ResourceType::ORE},
  };
  StartGathering();
  float x = 0;
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.templateName);
    x += 10;
    InteractableObject& h = PlaceHarvestable(c.templateName, {x, 0, 0});
    EXPECT_EQ(h.objectType, c.type);
    ASSERT_EQ(h.health, 3) << "whole from the start";
    EXPECT_TRUE(h.IsActive());
    EXPECT_FALSE(h.pieces);
    EXPECT_TRUE(h.full->activeSelf());

    for (int hit = 1; hit <= 3; ++hit) {
      SCOPED_TRACE("hit " + std::to_string(hit));
      // The state is read right after the call, before a frame runs, so Interact itself has to
      // take the health, throw the item and swap the models.
      h.Interact();
      EXPECT_EQ(h.health, 3 - hit);
      EXPECT_EQ(Loot(c.loot).size(), static_cast<size_t>(hit)) << "one item per hit";
      ASSERT_TRUE(h.pieces) << "the broken model replaces the intact one at the first hit";
      EXPECT_FALSE(h.full->activeSelf());
      // After hit 2, for example, groups 0 and 1 must be loose (0 < 2, 1 < 2) while group 2 is
      // still held (2 < 2 is false).
      for (size_t g = 0; g < 3; ++g) EXPECT_EQ(Released(Group(h, g)), g < static_cast<size_t>(hit)) << "group " << g;
      runner().Frame();
    }
    EXPECT_FALSE(h.IsActive());
    EXPECT_TRUE(h.isRecovering);
    // The frame that ends the third pass of the loop has already taken 0.02 s off the count.
    EXPECT_FLOAT_EQ(h.timeToRecover, test::kRecoveryTime - 0.02f) << "counting since the last hit";
    EXPECT_FALSE(h.triggerCollider->enabled());
    EXPECT_EQ(h.pieces->layer(), 6) << "the spent broken model moves to the debris layer";

    // A fourth hit must change nothing: neither a fourth item nor a health of -1.
    h.Interact();
    EXPECT_EQ(Loot(c.loot).size(), 3u) << "a spent object takes no more hits";
    EXPECT_EQ(h.health, 0);
  }
}

TEST_F(GatheringFixture, ABlowKnocksItsGroupLooseAndLeavesTheRestHanging) {
  StartGathering();
  InteractableObject& tree = PlaceHarvestable("test/tree", {0, 0, 0});
  tree.Interact();
  // Start positions are noted before time runs: group 0 was struck, groups 1 and 2 were not.
  std::vector<std::pair<Transform*, vec3>> hanging, loose;
  for (size_t g = 0; g < 3; ++g) {
    for (Transform* piece : Group(tree, g).transform().children()) {
      (g == 0 ? loose : hanging).emplace_back(piece, piece->position());
    }
  }
  runner().Advance(0.3);
  for (auto [piece, start] : loose) {
    EXPECT_GT(glm::distance(piece->position(), start), 0.2f) << piece->gameObject().name() << " flew off";
    EXPECT_TRUE(piece->gameObject().GetComponent<ResourcePiece>()->isDie);
  }
  for (auto [piece, start] : hanging) {
    // Compared exactly, since a piece that is still held must not drift or sag at all.
    EXPECT_EQ(piece->position(), start) << piece->gameObject().name() << " still hangs";
    EXPECT_FALSE(piece->gameObject().GetComponent<ResourcePiece>()->isDie);
  }
}

TEST_F(GatheringFixture, TheLastHitsDebrisGoesOneSecondLaterHalfwayThroughItsShrink) {
  StartGathering();
  InteractableObject& tree = PlaceHarvestable("test/tree", {0, 0, 0});
  tree.Interact();
  // The Ref turns false once its object is destroyed, so it can still be asked after the piece is
  // gone, when a plain reference would dangle.
  const Ref<GameObject> first(Group(tree, 0).transform().GetChild(0).gameObject());
  runner().Advance(1.9);
  ASSERT_TRUE(first) << "a loose piece shrinks for 2 s";
  EXPECT_LT(first->transform().localScale().x, 0.1f);
  // 1.9 s was just short of the 2 s shrink; 2.1 s is just past it.
  runner().Advance(0.2);
  EXPECT_FALSE(first) << "and is gone once it has shrunk away";

  // Hits two and three land with no frame between them, so the last group's shrink and the spent
  // model's removal are timed from the same moment.
  tree.Interact();
  tree.Interact();
  // A Ref of its own keeps following this broken model, whatever tree.pieces refers to later.
  const Ref<GameObject> broken = tree.pieces;
  const Ref<GameObject> last(Group(tree, 2).transform().GetChild(0).gameObject());
  runner().Advance(0.96);
  ASSERT_TRUE(broken);
  ASSERT_TRUE(last);
  const float scale = last->transform().localScale().x;
  EXPECT_GT(scale, 0);
  EXPECT_LT(scale, 1) << "mid-shrink";
  // 0.96 s and 0.06 s put the two looks on either side of the 1 s mark. The last pieces would need
  // about another second to shrink away, so they can only have gone along with their parent.
  runner().Advance(0.06);
  EXPECT_FALSE(broken) << "the spent broken model is gone 1 s after the last hit";
  EXPECT_FALSE(last) << "with every piece still on it";
}

TEST_F(GatheringFixture, RecoveryCountsFixedStepsAndStandsStillWhileThePauseLasts) {
  StartGathering();
  InteractableObject& tree = PlaceHarvestable("test/tree", {0, 0, 0});
  for (int i = 0; i < 3; ++i) tree.Interact();
  ASSERT_TRUE(tree.isRecovering);
  runner().Advance(2);
  EXPECT_NEAR(tree.timeToRecover, test::kRecoveryTime - 2, 1e-4f);

  runner().time().timeScale = 0;  // a popup
  const float frozen = tree.timeToRecover;
  // About 3 s of recovery are left here, so if the count ran during these 10 s the tree would be
  // whole again.
  runner().Advance(10);
  EXPECT_EQ(tree.timeToRecover, frozen);
  EXPECT_TRUE(tree.isRecovering);

  runner().time().timeScale = 1;
  runner().Advance(2.9);
  EXPECT_TRUE(tree.isRecovering) << "0.1 s to go";
  // 2 + 2.9 + 0.14 s makes 5.04 s of running time, just past the full 5 s; the paused 10 s do not
  // count.
  runner().Advance(0.14);
  EXPECT_FALSE(tree.isRecovering);
  EXPECT_TRUE(tree.IsActive());
  EXPECT_EQ(tree.health, 3);
  EXPECT_EQ(tree.timeToRecover, test::kRecoveryTime) << "ready for the next cycle";
  EXPECT_TRUE(tree.triggerCollider->enabled());
  EXPECT_TRUE(tree.full->activeSelf());

  tree.Interact();
  EXPECT_EQ(tree.health, 2) << "the next cycle starts whole";
  // Group 1 was knocked loose in the cycle before. Finding it held shows that the new cycle has a
  // fresh broken model.
  EXPECT_FALSE(Released(Group(tree, 1)));
}

// One regrowth to follow. At scale 1.4 the tree must start below 0.7, swing past 1.61 and come to
// rest at 1.4, not at 1.
struct RegrowCase {
  float scale;        // the level's size for the object
  bool hitDuringPop;  // a blow lands while it grows back
};

TEST_F(GatheringFixture, RegrowingPopsAndEndsOnTheObjectsOwnSize) {
  const RegrowCase cases[] = {{1, false}, {1.4f, false}, {0.8f, false}, {1, true}, {1.4f, true}};
  StartGathering();
  float x = 0;
  for (const RegrowCase& c : cases) {
    SCOPED_TRACE("scale " + std::to_string(c.scale) + (c.hitDuringPop ? ", hit while growing" : ""));
    x += 10;
    // A pointer carries the object out of the build scope, which has to close before the tree is
    // used.
    GameObject* made = nullptr;
    {
      auto scope = scene().Build();  // placed at its size before it wakes, as a level places it
      made = &Place("test/tree", {x, 0, 0});
      made->transform().SetLocalScale(c.scale);
    }
    GameObject& o = *made;
    InteractableObject& tree = *o.GetComponent<InteractableObject>();
    for (int i = 0; i < 3; ++i) tree.Interact();
    ASSERT_TRUE(runner().RunUntil([&] { return !tree.isRecovering; }, 6));
    // One frame lets the growth begin, so that the small starting size can be seen.
    runner().Frame();
    EXPECT_LT(o.transform().localScale().x, 0.5f * c.scale) << "grows in from small";
    if (c.hitDuringPop) tree.Interact();
    float largest = 0;
    for (int i = 0; i < 25; ++i) {
      runner().Frame();
      largest = std::max(largest, o.transform().localScale().x);
    }
    // The overshoot is not asked of a tree struck while growing; the final size is asked of both
    // kinds.
    if (!c.hitDuringPop) {
      EXPECT_GT(largest, 1.15f * c.scale) << "a little past its size on the way";
    }
    EXPECT_EQ(o.transform().localScale(), vec3(c.scale));
  }
}

TEST_F(GatheringFixture, LootJumpsOutOntoTheGroundWithinTwoMetres) {
  StartGathering();
  // A height other than zero tells landing at the source's height apart from landing at y = 0.
  const vec3 at(3, 0.5f, 4);
  InteractableObject& rock = PlaceHarvestable("test/rock", at);
  for (int i = 0; i < 3; ++i) rock.Interact();
  runner().Advance(0.5);
  for (ResourceItem* item : Loot(ResourceType::ORE))
    EXPECT_GT(item->transform().position().y, at.y + 1) << "in the air";
  // Now 1.06 s after the throw. The first look, at 0.5 s, caught the items in mid-jump.
  runner().Advance(0.56);
  for (ResourceItem* item : Loot(ResourceType::ORE)) {
    const vec3 p = item->transform().position();
    EXPECT_EQ(p.y, at.y) << "landed at the source's height";
    EXPECT_LE(glm::distance(vec2(p.x, p.z), vec2(at.x, at.z)), 2 + 1e-4f);
  }
}

// Samples the landing point without a scene. The fixed seed gives the same 2000 points on each
// run, so the statistical bounds below cannot fail by chance now and then.
TEST(RandomLandingPoint, LiesOnTheSourcesHeightWithinTwoMetresAllAround) {
  Random random(7);
  const vec3 from(-4, 1.5f, 9);
  vec2 sum(0);
  float farthest = 0;
  for (int i = 0; i < 2000; ++i) {
    const vec3 p = RandomLandingPoint(random, from);
    ASSERT_EQ(p.y, from.y);
    const vec2 offset(p.x - from.x, p.z - from.z);
    ASSERT_LE(glm::length(offset), 2 + 1e-5f);
    farthest = std::max(farthest, glm::length(offset));
    sum += offset;
  }
  // Points spread evenly over the disc would lie beyond 1.9 m about one time in ten, so a farthest
  // point nearer than that means the radius is not being used in full.
  EXPECT_GT(farthest, 1.9f);
  EXPECT_LT(glm::length(sum / 2000.0f), 0.1f) << "no side is favoured";
}

TEST_F(GatheringFixture, TheBlowsOfThePlayerFellATreeWhichThenLeavesItsTargetsAndReturnsWhole) {
  StartGathering({0, 0, 0});
  InteractableObject& tree = PlaceHarvestable("test/tree", {0, 0, 1.3f});
  // The player needs a frame to meet the tree's trigger before it can become the target.
  runner().Frame();
  ASSERT_EQ(controller().targetObject.get(), &tree.gameObject());
  Walk({0, 0.2f}, 0.04);
  ASSERT_TRUE(controller().isInteracting);
  EXPECT_EQ(tree.playerController.get(), &controller());

  // The test player's chop lands a blow 0.5 s into each 1 s loop.
  ASSERT_TRUE(runner().RunUntil([&] { return !tree.IsActive(); }, 4));
  EXPECT_TRUE(controller().targets.empty()) << "a spent tree leaves the player's targets";
  EXPECT_FALSE(controller().targetObject);
  // The player stands close enough to pick up logs meanwhile, so lying and collected ones are
  // added: one on the ground and two in the balance make 1 + 2 = 3.
  EXPECT_EQ(Loot(ResourceType::WOOD).size() + static_cast<size_t>(Balance(ResourceType::WOOD) / test::kLogAmount), 3u);

  ASSERT_TRUE(runner().RunUntil([&] { return tree.IsActive(); }, test::kRecoveryTime + 0.1));
  // The trigger is on again, but the player takes it up as a target only in a frame that follows.
  runner().Frame();
  EXPECT_EQ(controller().targetObject.get(), &tree.gameObject()) << "whole again in reach: the newest target";
}

}  // namespace
}  // namespace eh::game
