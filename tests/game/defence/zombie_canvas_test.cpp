// A zombie's health bar: its white strip trails the red fill the way the player's orange one
// does (one mechanism, trailing_strip.h).
#include "defence_fixture.h"

namespace eh::game {
namespace {

struct ZombieBar : test::DefenceFixture {
  void SetUp() override { StartDefence(); }
};

TEST_F(ZombieBar, TheWhiteStripWaitsHalfASecondThenSlidesToTheFillAndStops) {
  ZombieMovement& z = AddZombie({12, 0, 12});
  z.maxHealth = z.health = 100;
  runner().Frame();
  z.GetDamage(40, 0, vec3(0), false);
  ZombieCanvas& bar = *z.canvas;
  auto strip = [&] { return bar.whiteMask->offsetMax().x; };
  EXPECT_FLOAT_EQ(bar.redMask->offsetMax().x, -40);
  runner().Advance(0.48);
  EXPECT_EQ(strip(), 0) << "the lost part stays visible";
  ASSERT_TRUE(runner().RunUntil([&] { return strip() < 0; }, 0.1));
  const float before = strip();
  runner().Frame();
  EXPECT_NEAR(before - strip(), 50 * 0.02f, 1e-4f) << "at whiteSpeed";
  runner().Advance(1.2);
  EXPECT_EQ(strip(), bar.redMask->offsetMax().x) << "stops exactly at the fill";
  EXPECT_FALSE(bar.white.isMoving);
}

}  // namespace
}  // namespace eh::game
