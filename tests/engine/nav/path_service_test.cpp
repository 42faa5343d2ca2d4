// When and to whom the path service delivers, in its batched (normal) mode.
#include "engine/nav/path_service.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/log.h"
#include "engine/core/runner.h"
#include "engine/nav/nav_fixture.h"
#include "engine/nav/nav_mesh_obstacle.h"
#include "engine/nav/path_requester.h"

namespace eh::nav {
namespace {

// Asks for a path to `target` on every fixed step, as a zombie does, and keeps every answer.
class Walker : public Component {
 public:
  vec3 target{0};
  bool askEveryStep = true;
  std::vector<PathResult> answers;
  // Entry i of both lists belongs to the same request as long as every request is answered in
  // turn; replaced or cancelled requests leave askedAt longer.
  std::vector<int64_t> askedAt, answeredAt;  // fixed step numbers
  std::function<void(Walker&)> onAnswer;

  // Needs the PathRequester to be on the object already, which is why AddWalker adds it first.
  // Tests call Ask right after AddWalker, before any frame, so this must have run by then.
  void Awake() override { requester = GetComponent<PathRequester>(); }
  void FixedUpdate() override {
    if (askEveryStep) Ask();
  }
  void Ask() { Ask(target); }
  void Ask(vec3 to) {
    askedAt.push_back(time().fixedStepCount);
    // The callback holds a bare `this`, so it must not be called once the walker is destroyed. The
    // ObjectDestroyed case below relies on the requester to drop it.
    requester->Request(transform().position(), to, [this](PathResult p) {
      answeredAt.push_back(time().fixedStepCount);
      answers.push_back(std::move(p));
      // Comes last, so that the hook sees the new answer already counted and may ask again.
      if (onAnswer) onAnswer(*this);
    });
  }

  PathRequester* requester = nullptr;
};

class PathServiceTest : public ::testing::Test {
 protected:
  void SetUp() override { service.SetNavMesh(test::MustBuild(test::OpenGround())); }

  Walker& AddWalker(vec3 at, vec3 target, bool everyStep = true) {
    GameObject& o = runner.scene().CreateObject("Walker");
    o.transform().SetPosition(at);
    o.AddComponent<PathRequester>();
    auto& w = o.AddComponent<Walker>();
    // Set after Awake but before the first fixed step, which is when the target is first read.
    w.target = target;
    w.askEveryStep = everyStep;
    return w;
  }

  // Must be declared before service, whose initialiser looks it up in this runner's scene.
  Runner runner;  // 0.02 s frames and fixed steps: one step per frame
  PathService& service = PathService::Of(runner.scene());
};

TEST_F(PathServiceTest, AnswersARequestFromFixedUpdateInTheSameStep) {
  Walker& w = AddWalker({-5, 0, 0}, {5, 0, 2});
  runner.Frames(5);
  ASSERT_EQ(w.answers.size(), 5u);
  // Compares the lists entry by entry: each answer came in the very step that asked for it, not
  // one step late.
  EXPECT_EQ(w.answeredAt, w.askedAt);
  for (const PathResult& p : w.answers) {
    ASSERT_FALSE(p->error);
    EXPECT_LT(test::Distance2D(p->waypoints.back(), {5, 0, 2}), 0.01f);
  }
}

TEST_F(PathServiceTest, AnswersOtherRequestsByTheNextFixedStep) {
  Walker& w = AddWalker({-5, 0, 0}, {5, 0, 2}, false);
  runner.Frame();
  // The last fixed step is over, so the request just waits: nothing is delivered inside the call,
  // and isPending stays true until the next step answers it.
  w.Ask();  // between frames, as from Update or a timed routine
  EXPECT_TRUE(w.answers.empty());
  EXPECT_TRUE(w.requester->isPending());
  runner.Frame();
  ASSERT_EQ(w.answers.size(), 1u);
  EXPECT_EQ(w.answeredAt[0], w.askedAt[0] + 1);
  EXPECT_FALSE(w.requester->isPending());
}

// A request made while answers are being delivered must join the next batch. If it joined the
// current one, a receiver that asks again each time could keep a single step going without end.
TEST_F(PathServiceTest, AnswersAskingAgainFromTheCallbackInTheNextStep) {
  Walker& w = AddWalker({-5, 0, 0}, {5, 0, 2}, false);
  w.onAnswer = [](Walker& self) {
    if (self.answers.size() < 3) self.Ask();
  };
  w.Ask();
  // More frames than the three answers need, so a fourth, unwanted answer would show up too.
  runner.Frames(5);
  ASSERT_EQ(w.answers.size(), 3u);
  EXPECT_EQ(w.answeredAt[1], w.answeredAt[0] + 1);
  EXPECT_EQ(w.answeredAt[2], w.answeredAt[1] + 1);
}

TEST_F(PathServiceTest, AnswersOnlyTheLatestOfRequestsMadeBeforeTheStep) {
  Walker& w = AddWalker({-5, 0, 0}, {5, 0, 2}, false);
  int firstCalls = 0;
  // Both requests go through one requester, so the second replaces the first and the first
  // callback is never called. The targets lie far apart, at z = -5 and z = 9, so the last waypoint
  // tells which request was answered.
  w.requester->Request({-5, 0, 0}, {5, 0, -5}, [&](PathResult) { ++firstCalls; });
  w.Ask({0, 0, 9});
  runner.Frame();
  EXPECT_EQ(firstCalls, 0);
  ASSERT_EQ(w.answers.size(), 1u);
  EXPECT_LT(test::Distance2D(w.answers[0]->waypoints.back(), {0, 0, 9}), 0.01f);
}

struct StopListening {
  const char* name;
  std::function<void(Walker&)> stop;
};

class PathServiceStops : public PathServiceTest, public ::testing::WithParamInterface<StopListening> {};

TEST_P(PathServiceStops, DeliveringToRequestersThatStoppedListening) {
  Walker& w = AddWalker({-5, 0, 0}, {5, 0, 2}, false);
  Walker& other = AddWalker({-5, 0, 3}, {5, 0, 2}, false);
  // One case destroys the walker, after which `w` must not be touched. The Ref gives null then,
  // and the check on its answers is skipped.
  Ref<Walker> ref(w);
  w.Ask();
  // A second walker in the same batch shows that dropping one receiver does not cost the others
  // their answer.
  other.Ask();
  GetParam().stop(w);  // after asking, before the answer
  runner.Frames(3);
  if (Walker* alive = ref.get()) {
    EXPECT_TRUE(alive->answers.empty());
  }
  EXPECT_EQ(other.answers.size(), 1u) << "the others still get theirs";
}

// Four ways to stop, from the explicit call to losing the whole object. None of them tells the
// service directly; each acts through the requester or its object.
INSTANTIATE_TEST_SUITE_P(
    Cases, PathServiceStops,
    ::testing::Values(StopListening{"Unregister", [](Walker& w) { w.requester->Unregister(); }},
                      StopListening{"RequesterDisabled", [](Walker& w) { w.requester->SetEnabled(false); }},
                      StopListening{"ObjectDeactivated", [](Walker& w) { w.gameObject().SetActive(false); }},
                      StopListening{"ObjectDestroyed", [](Walker& w) { w.scene().Destroy(w.gameObject()); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PathServiceTest, LetsAReceiverKeepAResultAfterLaterOnesArrive) {
  Walker& w = AddWalker({-5, 0, 0}, {5, 0, 2});
  runner.Frame();
  ASSERT_EQ(w.answers.size(), 1u);
  const PathResult kept = w.answers[0];
  // A copy of the points themselves. `kept` is just a handle to the path, so comparing it with
  // another handle would not reveal a path that had been overwritten.
  const std::vector<vec3> before = kept->waypoints;
  // Leaves `kept` as the test's one handle on the first path. The ten later answers have another
  // target, so reusing the path while it is still held would change its waypoints.
  w.answers.clear();  // the receiver's own copies go
  w.target = {-3, 0, -9};
  runner.Frames(10);
  EXPECT_EQ(kept->waypoints, before);
}

// A crowd drops one result and gets one on every step: the dropped ones come back as new answers.
TEST_F(PathServiceTest, RecyclesTheResultsItsReceiversDropped) {
  Walker& w = AddWalker({-5, 0, 0}, {5, 0, 2});
  runner.Frame();
  ASSERT_EQ(w.answers.size(), 1u);
  // Used for its address alone. It is not followed after the clear below, when the path may
  // already be on its way to another answer.
  const Path* first = w.answers[0].get();
  w.answers.clear();
  runner.Frame();
  ASSERT_EQ(w.answers.size(), 1u);
  // The same address means the dropped path was filled again instead of a new one being allocated.
  // The checks after it make sure nothing of the old answer is left in it.
  EXPECT_EQ(w.answers[0].get(), first);
  EXPECT_FALSE(w.answers[0]->error);
  EXPECT_LT(test::Distance2D(w.answers[0]->waypoints.back(), {5, 0, 2}), 0.01f) << "with this answer's waypoints";
}

TEST_F(PathServiceTest, AResultOutlivesTheServiceThatGaveIt) {
  Walker& w = AddWalker({-5, 0, 0}, {5, 0, 2});
  runner.Frame();
  ASSERT_EQ(w.answers.size(), 1u);
  const PathResult kept = w.answers[0];
  const std::vector<vec3> before = kept->waypoints;
  // From here on `w` and `service` refer to destroyed objects, so nothing but the kept result and
  // its copy may be used.
  runner.engine().ResetScene();  // the scene, its service and its pool go
  EXPECT_EQ(kept->waypoints, before);
}

TEST(PathServiceWithoutNavMesh, AnswersWithAnErrorAndWarnsOnce) {
  Runner runner;
  LogCapture log;
  std::vector<PathResult> got;
  PathService& service = PathService::Of(runner.scene());
  // Asked of the service itself, without a requester, so the second request does not replace the
  // first and both get an answer.
  service.Request({0, 0, 0}, {1, 0, 1}, [&](PathResult p) { got.push_back(p); });
  service.Request({0, 0, 0}, {2, 0, 1}, [&](PathResult p) { got.push_back(p); });
  runner.Frame();
  ASSERT_EQ(got.size(), 2u);
  // The callback still runs and gets a path that carries the failure, so a receiver is not left
  // waiting. The warning is logged once for the two requests, not once for each.
  for (const PathResult& p : got) {
    EXPECT_TRUE(p->error);
    EXPECT_EQ(p->failure, PathFailure::kNoNavMesh);
  }
  EXPECT_EQ(log.Count("no navmesh", LogLevel::Warn), 1);
}

TEST(PathServiceThreads, GiveTheSameAnswersInTheSameOrderAsTheMainThreadAlone) {
  struct Run {
    std::vector<std::pair<int, std::vector<vec3>>> answers;  // requester, waypoints
  };
  // Plays one fixed script from the same seeds with the given number of workers, so the two runs
  // can differ in nothing but the threads.
  auto run = [](int workers) {
    Runner runner;
    PathService& service = PathService::Of(runner.scene());
    service.SetNavMesh(test::MustBuild(test::Cluttered(5)));
    service.Configure({.workerThreads = workers});
    Run out;
    Random random(9);
    std::vector<PathRequester*> requesters;
    for (int i = 0; i < 400; ++i) {
      requesters.push_back(&runner.scene().CreateObject("r").AddComponent<PathRequester>());
    }
    for (int step = 0; step < 4; ++step) {
      // Half head for one shared place, the rest for places of their own.
      const vec3 shared{random.Range(-18.0f, 18.0f), 0, random.Range(-18.0f, 18.0f)};
      for (int i = 0; i < 400; ++i) {
        const vec3 from{random.Range(-19.0f, 19.0f), 0, random.Range(-19.0f, 19.0f)};
        // Odd requesters take the shared place and draw no numbers for it. That is harmless
        // because both runs skip the same draws.
        const vec3 to = i % 2 ? shared : vec3(random.Range(-19.0f, 19.0f), 0, random.Range(-19.0f, 19.0f));
        // Appends in order of delivery, so the comparison at the end covers the order as well as
        // the paths.
        requesters[static_cast<size_t>(i)]->Request(
            from, to, [&out, i](PathResult p) { out.answers.emplace_back(i, p->waypoints); });
      }
      // Each round needs its own frame: a second request from the same requester before the step
      // would replace the first.
      runner.Frame();
    }
    return out;
  };
  const Run alone = run(0);
  const Run shared = run(3);
  // 400 requesters times 4 rounds; an error would count too, with its empty waypoints. The next
  // check compares the floats exactly, without a tolerance.
  ASSERT_EQ(alone.answers.size(), 1600u);
  EXPECT_EQ(alone.answers, shared.answers);
}

// A batch big enough for the workers is solved while the physics steps. A fence put up in
// between (from a trigger report, say) waits for that batch: its answers are the ones of the
// navmesh they were asked on, and the next step's go round the fence.
TEST(PathServiceObstacles, AChangeWhileABatchIsOutWaitsForItAndCountsFromTheNextStep) {
  // Stands in for a gameplay change in the middle of a step. It runs at the place of the physics
  // in the system order and acts once each time it is armed.
  class PutUpFence : public SceneSystem {
   public:
    using SceneSystem::SceneSystem;
    void FixedStep(const Time&) override {
      if (!armed) return;
      armed = false;
      NavMesh& mesh = *PathService::Of(scene()).navMesh();
      // Spans z from -12 to 12 on ground that reaches 15 either way, so there is a way round both
      // ends but none straight across for requests between z = -8 and 8.
      ASSERT_TRUE(mesh.AddObstacle(Obstacle::Box(99, {0, 1, 0}, {0.3f, 1, 12})));
      vec3 near;
      mesh.NearestPoint({0, 0, 0}, near);  // a query applies the change at once
    }
    bool armed = false;
  };
  Runner runner;
  PathService& service = PathService::Of(runner.scene());
  service.SetNavMesh(test::MustBuild(test::OpenGround()));
  service.Configure({.workerThreads = 3});
  auto& fence = runner.scene().GetOrAddSystem<PutUpFence>(system_order::kPhysics);
  std::vector<PathRequester*> requesters;
  std::vector<std::vector<vec3>> answers(300);
  for (int i = 0; i < 300; ++i) {
    requesters.push_back(&runner.scene().CreateObject("r").AddComponent<PathRequester>());
  }
  // From the left half straight across the line x = 0 to the right half.
  auto ask = [&] {
    for (int i = 0; i < 300; ++i) {
      const float z = -8 + 16.0f * static_cast<float>(i) / 300;
      requesters[static_cast<size_t>(i)]->Request({-10, 0, z}, {10, 0, z}, [&answers, i](PathResult p) {
        answers[static_cast<size_t>(i)] = p->waypoints;
      });
    }
  };
  auto straight = [&] {
    // Two waypoints are just start and end, so no corner. The second round overwrites the first,
    // and an answer that failed to arrive would leave its old two points here and be counted as
    // straight.
    int n = 0;
    for (const auto& w : answers) n += w.size() == 2;
    return n;
  };
  ask();
  // Armed after asking, so the fence goes up during the same step that takes the waiting requests.
  fence.armed = true;
  runner.Frame();
  EXPECT_EQ(straight(), 300) << "asked before the fence: straight across";
  ask();
  runner.Frame();
  EXPECT_EQ(straight(), 0) << "asked after: round the fence";
}

TEST(PathServiceObstacles, AFenceLeavesTheNavmeshWhenItsObjectIsDeactivated) {
  Runner runner;
  PathService& service = PathService::Of(runner.scene());
  BuildInput in = test::OpenGround();
  // The ring gets ids 20 to 23. All four walls are part of the build, and the component below
  // takes charge of the one at index 1, id 21.
  test::AddFenceRing(in, 20, 4);
  service.SetNavMesh(test::MustBuild(in));
  GameObject* area = nullptr;
  {
    auto scope = runner.scene().Build();  // as the level loader does: fields set before OnEnable
    area = &runner.scene().CreateObject("LockedArea");
    // A child of the area, so it is switched off and on with its parent, without being touched
    // itself.
    GameObject& fence = runner.scene().CreateObject("Fence", &area->transform());
    fence.AddComponent<NavMeshObstacle>().obstacle = in.obstacles[1];  // the wall at -x
  }

  GameObject& zombie = runner.scene().CreateObject("Zombie");
  // Outside the ring on the side of the wall that will open, so the way in is nearly straight.
  zombie.transform().SetPosition({-12, 0, 0.5f});
  zombie.AddComponent<PathRequester>();
  Walker& w = zombie.AddComponent<Walker>();
  w.target = {0, 0, 0};

  runner.Frames(3);
  ASSERT_FALSE(w.answers.empty());
  EXPECT_TRUE(w.answers.back()->partial) << "the fence is closed";

  area->SetActive(false);  // the area is unlocked
  // Remembered so that the check after the frame cannot be met by an answer from before the
  // unlocking.
  const size_t before = w.answers.size();
  runner.Frame();
  ASSERT_GT(w.answers.size(), before);
  EXPECT_FALSE(w.answers.back()->partial) << "the very next path goes in";
  EXPECT_LT(test::Distance2D(w.answers.back()->waypoints.back(), {0, 0, 0}), 0.01f);

  area->SetActive(true);
  runner.Frame();
  EXPECT_TRUE(w.answers.back()->partial) << "and the fence is back";
}

}  // namespace
}  // namespace eh::nav
