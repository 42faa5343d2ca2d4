// The game killed at any moment while the player pays into a zone: at the next start every
// resource is in exactly one place, carried or paid.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "economy_fixture.h"

namespace eh::game {
namespace {

using test::BuildingJson;
using test::SlotJson;

constexpr int32_t kCarried = 5;  // wood at the start
// The campfire asks 3 wood to build and 9 to upgrade.
const std::vector<std::string> kPrices = {"[3]", "[9]", "[0]"};
constexpr int32_t kBuildPrice = 3;

struct KillTest : test::EconomyFixture {
  void WriteLevel() {
    WriteEconomyLevel(SlotJson("Campfire", 0, BuildingJson("Campfire", "CAMPFIRE", R"(["WOOD"])", kPrices)));
  }
  vec3 inZone() { return building("Campfire", "Campfire").buildingArea->transform().position() + vec3(0, 0, 0.3f); }

  // The child: pays for ever, at about a fifth of real time, until it is killed.
  [[noreturn]] void PayUntilKilled(const std::string& path) {
    UseSaveFile(path);
    store().Save("resourcesBalance", save::IntList{0, kCarried, 0, 0, 0, 0});
    Start(1);
    if (!levelErrors().empty()) _exit(3);
    PlacePlayer(inZone());
    for (;;) {
      runner().Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
  }
};

TEST_F(KillTest, EveryResourceIsCarriedOrPaidNeverBothNorNeither) {
  WriteLevel();
  std::mt19937 random(7);
  std::uniform_int_distribution<int> delayMs(20, 500);
  for (int round = 0; round < 10; ++round) {
    const int delay = delayMs(random);
    SCOPED_TRACE(Format("round {}, killed after {} ms", round, delay));
    const std::string path = dir().str() + "/save" + std::to_string(round) + ".db";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) PayUntilKilled(path);
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped on its own, exit code " << WEXITSTATUS(status);

    UseSaveFile(path);
    if (!store().Exists("resourcesBalance")) continue;  // killed before the level had started
    Restart();
    const game::Building& campfire = building("Campfire", "Campfire");
    const int32_t paid = Paid("Campfire").empty() ? 0 : Paid("Campfire")[0];
    const int32_t spent = campfire.buildingLevel >= 1 ? kBuildPrice : 0;
    EXPECT_EQ(Balance(ResourceType::WOOD) + paid + spent, kCarried)
        << "balance " << Balance(ResourceType::WOOD) << ", paid " << paid << ", level " << campfire.buildingLevel;
  }
}

}  // namespace
}  // namespace eh::game
