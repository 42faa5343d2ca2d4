/*
 * Checks in which order components are woken, started, updated, disabled and destroyed, across
 * scene loads, activation, prefabs and delayed destruction. Most tests attach Recorders that write
 * their tag and the name of the hook into a shared HookLog, trigger one change, run a frame and
 * compare the whole log. The log is often cleared after the set-up so that only the change under
 * test shows. It has to be declared before the Runner: locals die in reverse order, and the runner
 * still records hooks while it is torn down.
 */
#include <gtest/gtest.h>

#include "engine/core/runner.h"
#include "recorder.h"

namespace eh {
namespace {
using test::HookLog;
using test::Of;
using test::Recorder;
using Hooks = std::vector<std::string>;

// Builds a scene of two objects in two slices; A's Awake checks that B already exists.
class TwoObjectBuilder : public SceneBuilder {
 public:
  explicit TwoObjectBuilder(HookLog& log) : log_(log) {}
  std::string name() const override { return "Two"; }
  // Each call builds one object and returns the progress so far; 1 tells the loader that the scene
  // is complete. The step counter lives in the builder, so a builder serves for one scene and each
  // load needs a fresh one.
  float Step(Scene& scene) override {
    if (step_++ == 0) {
      scene.CreateObject("A").AddComponent<Recorder>(log_, "a");
      return 0.5f;
    }
    scene.CreateObject("B").AddComponent<Recorder>(log_, "b");
    return 1.0f;
  }

 private:
  HookLog& log_;
  int step_ = 0;
};

TEST(Lifecycle, SceneLoadWakesEveryObjectBeforeAnyStart) {
  HookLog log;
  Runner runner;
  runner.engine().SetSceneProvider([&](int index) -> std::unique_ptr<SceneBuilder> {
    return index == 1 ? std::make_unique<TwoObjectBuilder>(log) : nullptr;
  });
  ASSERT_TRUE(runner.engine().LoadScene(1));
  // LoadScene builds both slices and wakes the scene before it returns. No Start appears yet,
  // since that waits for the first frame.
  EXPECT_EQ(log, (HookLog{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
  log.clear();
  runner.Frame();
  // The hooks run in passes over both objects, so b has started before a gets its first
  // FixedUpdate.
  EXPECT_EQ(log, (HookLog{"a.Start", "b.Start", "a.FixedUpdate", "b.FixedUpdate", "a.Update", "b.Update",
                          "a.LateUpdate", "b.LateUpdate"}));
  EXPECT_EQ(runner.scene().name(), "Two");
  EXPECT_EQ(runner.scene().buildIndex(), 1);
}

TEST(Lifecycle, AsyncLoadKeepsOldSceneRunningUntilSwap) {
  HookLog log;
  Runner runner;
  runner.engine().SetSceneProvider([&](int) { return std::make_unique<TwoObjectBuilder>(log); });
  runner.scene().CreateObject("Old").AddComponent<Recorder>(log, "old");
  runner.Frame();
  // Drops the old object's own Awake and Start, which would hide what the load does.
  log.clear();

  auto load = runner.engine().LoadSceneAsync(3);
  ASSERT_TRUE(load);
  runner.Frame();  // first slice: A built, not awake
  // The builder reported 0.5 and the load shows 0.5 * 0.9 = 0.45. The last tenth is kept for the
  // swap, so building alone does not bring the load to 1.
  EXPECT_FLOAT_EQ(load->progress(), 0.45f);
  EXPECT_FALSE(load->isDone());
  EXPECT_TRUE(Of(log, "a").empty());
  EXPECT_EQ(Of(log, "old"), (Hooks{"FixedUpdate", "Update", "LateUpdate"}));
  log.clear();
  runner.Frame();  // second slice finishes: the old scene goes, the new one wakes
  EXPECT_TRUE(load->isDone());
  EXPECT_EQ(load->progress(), 1.0f);
  // The old scene gets its full frame before it is taken down, and is destroyed before the new one
  // wakes. The new objects have no Start or Update here; those belong to the next frame.
  EXPECT_EQ(log, (HookLog{"old.FixedUpdate", "old.Update", "old.LateUpdate", "old.OnDisable", "old.OnDestroy",
                          "a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
  EXPECT_EQ(runner.scene().buildIndex(), 3);
}

// A prebuilt scene sleeps beside the current one until a load of its index swaps it in whole;
// loads of other indices build as usual and leave it waiting.
TEST(Lifecycle, PrebuiltSceneSleepsUntilItsLoadTakesItWithoutBuildingAgain) {
  HookLog log;
  Runner runner;
  int provided = 0;
  // Counts how often the provider is asked, which tells a scene built by a load from one that was
  // prebuilt.
  runner.engine().SetSceneProvider([&](int) {
    ++provided;
    return std::make_unique<TwoObjectBuilder>(log);
  });
  runner.scene().CreateObject("Old").AddComponent<Recorder>(log, "old");
  runner.Frame();
  // The builder is handed over directly, so the provider is not asked and provided stays at 0.
  runner.engine().PrebuildScene(3, std::make_unique<TwoObjectBuilder>(log));
  runner.Frame();
  EXPECT_TRUE(Of(log, "a").empty()) << "built, not awake";
  // The scene a runner begins with was loaded by no index and reports -1.
  EXPECT_EQ(runner.scene().buildIndex(), -1);

  ASSERT_TRUE(runner.engine().LoadScene(2));
  EXPECT_EQ(provided, 1) << "another index builds as usual";
  log.clear();

  auto load = runner.engine().LoadSceneAsync(3);
  ASSERT_TRUE(load);
  EXPECT_EQ(provided, 1) << "the prebuilt scene is not built again";
  // The prebuilt scene counts as fully built: 1.0 * 0.9, with just the swap left to do.
  EXPECT_FLOAT_EQ(load->progress(), 0.9f);
  runner.Frame();  // scene 2's first frame; the prebuilt scene swaps in at its end
  EXPECT_TRUE(load->isDone());
  EXPECT_EQ(runner.scene().buildIndex(), 3);
  ASSERT_GE(log.size(), 4u);
  // Scene 2 uses the same tags a and b, so its hooks in this frame look alike. Comparing the last
  // four entries picks out the waking of the prebuilt scene.
  EXPECT_EQ(HookLog(log.end() - 4, log.end()), (HookLog{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}))
      << "it wakes last, after scene 2 went";
  // The waking of scene 2 was cleared from the log above, so the single Awake left is that of the
  // prebuilt scene.
  EXPECT_EQ(std::count(log.begin(), log.end(), "a.Awake"), 1);

  ASSERT_TRUE(runner.engine().LoadScene(3));
  EXPECT_EQ(provided, 2) << "taken once: a second load of the index builds afresh";
}

TEST(Lifecycle, UnknownBuildIndexIsRefused) {
  Runner runner;
  // A provider that returns no builder refuses the index. Both kinds of load must report this to
  // the caller, as false and as null, and log one error each.
  runner.engine().SetSceneProvider([](int) { return nullptr; });
  LogCapture capture;
  EXPECT_FALSE(runner.engine().LoadScene(9));
  EXPECT_EQ(runner.engine().LoadSceneAsync(9), nullptr);
  EXPECT_EQ(capture.Count("build index 9", LogLevel::Error), 2);
}

TEST(Lifecycle, ActivationChangesTravelDownTheHierarchy) {
  HookLog log;
  Runner runner;
  Scene& s = runner.scene();
  GameObject& parent = s.CreateObject("P");
  parent.AddComponent<Recorder>(log, "p");
  GameObject& child = s.CreateObject("C", &parent.transform());
  child.AddComponent<Recorder>(log, "c");
  runner.Frame();
  log.clear();

  struct Case {
    const char* what;
    std::function<void()> act;
    HookLog expected;
  };
  // The rows depend on their order, since each starts from the state the one before it left. In
  // the second row the child is already off through its parent, so its own switch changes nothing
  // that a hook could report. It is remembered all the same: the third row wakes the parent alone.
  const Case cases[] = {
      {"parent off", [&] { parent.SetActive(false); }, {"p.OnDisable", "c.OnDisable"}},
      {"child off under inactive parent", [&] { child.SetActive(false); }, {}},
      {"parent on, child still off", [&] { parent.SetActive(true); }, {"p.OnEnable"}},
      {"child on", [&] { child.SetActive(true); }, {"c.OnEnable"}},
      {"same state again", [&] { child.SetActive(true); }, {}},
  };
  for (const Case& c : cases) {
    log.clear();
    c.act();
    EXPECT_EQ(log, c.expected) << c.what;
  }
  EXPECT_TRUE(child.activeInHierarchy());
}

TEST(Lifecycle, ObjectCreatedInactiveWakesOnFirstActivation) {
  HookLog log;
  Runner runner;
  GameObject& o = runner.scene().CreateObject("Late");
  // Switched off before the component is added, so that adding it does not wake it at once.
  o.SetActive(false);
  o.AddComponent<Recorder>(log, "x");
  runner.Frames(3);
  EXPECT_TRUE(log.empty());
  o.SetActive(true);
  // Awake and OnEnable run inside SetActive itself; Start still waits for the next frame.
  EXPECT_EQ(log, (HookLog{"x.Awake", "x.OnEnable"}));
  runner.Frame();
  EXPECT_EQ(log[2], "x.Start");
  // A second round of off and on may bring OnDisable and OnEnable again, but Awake and Start must
  // stay at one each.
  o.SetActive(false);
  o.SetActive(true);
  EXPECT_EQ(std::count(log.begin(), log.end(), "x.Awake"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "x.Start"), 1);
}

TEST(Lifecycle, DisabledComponentWakesButGetsNoFrameHooksUntilEnabled) {
  HookLog log;
  Runner runner;
  GameObject& o = runner.scene().CreateObject("O");
  {
    // Inside the scope the component is not woken yet, so it is already disabled when Awake comes.
    // Without the scope OnEnable could run before SetEnabled(false) and appear in the log.
    auto scope = runner.scene().Build();
    o.AddComponent<Recorder>(log, "x").SetEnabled(false);
  }
  runner.Frames(2);
  EXPECT_EQ(log, (HookLog{"x.Awake"}));
  o.GetComponent<Recorder>()->SetEnabled(true);
  runner.Frame();
  // Start was held back along with OnEnable and now comes in the same frame, ahead of the first
  // FixedUpdate.
  EXPECT_EQ(log, (HookLog{"x.Awake", "x.OnEnable", "x.Start", "x.FixedUpdate", "x.Update", "x.LateUpdate"}));
  log.clear();
  o.GetComponent<Recorder>()->SetEnabled(false);
  runner.Frame();
  EXPECT_EQ(log, (HookLog{"x.OnDisable"}));
}

TEST(Lifecycle, ComponentEnabledDuringUpdateStartsBeforeItsFirstUpdate) {
  HookLog log;
  Runner runner;
  GameObject& o = runner.scene().CreateObject("O");
  struct Enabler : Component {
    Component* target = nullptr;
    void Update() override {
      if (target) target->SetEnabled(true);
    }
  };
  auto& enabler = o.AddComponent<Enabler>();
  auto& rec = o.AddComponent<Recorder>(log, "x");
  rec.SetEnabled(false);
  // The target is set once the recorder is disabled, so the enabler's first Update is what
  // switches it on. By then the FixedUpdate pass of that frame is over, which is why the log
  // expected below has none.
  enabler.target = &rec;
  log.clear();
  runner.Frame();
  // Enabled inside this frame's Update pass: Start comes before LateUpdate, Update next frame.
  EXPECT_EQ(log, (HookLog{"x.OnEnable", "x.Start", "x.LateUpdate"}));
}

TEST(Lifecycle, DestroyHappensAtTheEndOfTheFrame) {
  HookLog log;
  Runner runner;
  Scene& s = runner.scene();
  GameObject& parent = s.CreateObject("P");
  parent.AddComponent<Recorder>(log, "p");
  GameObject& child = s.CreateObject("C", &parent.transform());
  child.AddComponent<Recorder>(log, "c");
  // A Ref turns empty when its object is destroyed, so it can be tested afterwards. The plain
  // references parent and child must not be used after the frame that removes them.
  Ref<GameObject> parentRef = parent;
  Ref<Recorder> childRec = child.GetComponent<Recorder>();
  runner.Frame();
  log.clear();

  s.Destroy(parent);
  EXPECT_TRUE(parentRef) << "still there until the frame ends";
  EXPECT_TRUE(parent.isDestroying());
  runner.Frame();
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRec);
  // Objects marked for destruction still get every hook of their last frame. Both are disabled
  // before either is destroyed, parent first, and the child goes along without a Destroy of its
  // own.
  EXPECT_EQ(log, (HookLog{"p.FixedUpdate", "c.FixedUpdate", "p.Update", "c.Update", "p.LateUpdate", "c.LateUpdate",
                          "p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"}));
  EXPECT_EQ(s.objectCount(), 0u);
  EXPECT_EQ(s.Find("C"), nullptr);
}

TEST(Lifecycle, DelayedDestroyCountsScaledTime) {
  Runner runner;
  Scene& s = runner.scene();
  Ref<GameObject> o = s.CreateObject("Debris");
  s.Destroy(*o, 1.0f);
  // 49 frames of 0.02 s, one short of the delay. The five paused seconds add nothing, so the
  // single frame after them completes the 1.0 s.
  runner.Advance(0.98);
  EXPECT_TRUE(o);
  runner.time().timeScale = 0;
  runner.Advance(5);
  EXPECT_TRUE(o) << "paused time does not count";
  runner.time().timeScale = 1;
  runner.Frame();
  EXPECT_FALSE(o);
}

TEST(Lifecycle, DestroyingAComponentLeavesItsObject) {
  HookLog log;
  Runner runner;
  GameObject& o = runner.scene().CreateObject("O");
  Ref<Recorder> rec = o.AddComponent<Recorder>(log, "x");
  runner.Frame();
  log.clear();
  runner.scene().Destroy(*rec);
  runner.Frame();
  EXPECT_FALSE(rec);
  // The object's list of components must drop the destroyed one as well, not just the Ref.
  EXPECT_EQ(o.GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(log.back(), "x.OnDestroy");
  EXPECT_EQ(runner.scene().objectCount(), 1u);
}

TEST(Lifecycle, RefsToDestroyedThingsStayEmptyWhenSlotsAreReused) {
  Runner runner;
  Scene& s = runner.scene();
  std::vector<Ref<GameObject>> old;
  for (int i = 0; i < 10; ++i) old.push_back(s.CreateObject("old"));
  for (auto& r : old) s.Destroy(*r);
  runner.Frame();
  // As many new objects as were destroyed, so that freed slots are likely to be taken again. An
  // old Ref that went by the slot alone would now point at a new object.
  for (int i = 0; i < 10; ++i) s.CreateObject("new");
  for (auto& r : old) EXPECT_FALSE(r);
  Ref<GameObject> empty;
  EXPECT_FALSE(empty);
  EXPECT_EQ(empty.get(), nullptr);
}

TEST(Lifecycle, InstantiateWakesTheWholeCopyAtOnce) {
  HookLog log;
  Runner runner;
  Scene& s = runner.scene();
  // Each Awake sees the complete copy: the root's looks up the child made after it.
  struct FindsChild : Component {
    bool sawChild = false;
    void Awake() override { sawChild = transform().Find("Child") != nullptr; }
  };
  // The function describes the prefab and runs for a copy. Nothing in it wakes until the copy is
  // complete, which is why the root can find a child that is created after its own component.
  PrefabRef prefab = MakePrefab("Turret", [&](GameObject& root) {
    root.AddComponent<FindsChild>();
    root.AddComponent<Recorder>(log, "root");
    Scene& sc = root.scene();
    sc.CreateObject("Child", &root.transform()).AddComponent<Recorder>(log, "child");
  });
  // A turn of 90 degrees about y makes the copy's forward point along +x, as checked below.
  GameObject& copy = s.Instantiate(*prefab, vec3(1, 2, 3), EulerDegrees(0, 90, 0));
  EXPECT_TRUE(copy.GetComponent<FindsChild>()->sawChild);
  // Waking goes object by object, with Awake and OnEnable together for the root before the child
  // gets its Awake.
  EXPECT_EQ(log, (HookLog{"root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable"}));
  EXPECT_EQ(copy.name(), "Turret");
  EXPECT_NEAR(copy.transform().position().x, 1, 1e-6);
  EXPECT_NEAR(copy.transform().forward().x, 1, 1e-6);
}

TEST(Lifecycle, FindByNameAndPath) {
  Runner runner;
  Scene& s = runner.scene();
  GameObject& level = s.CreateObject("Level");
  GameObject& slots = s.CreateObject("Slots", &level.transform());
  GameObject& slot = s.CreateObject("TURRET_Slot_1", &slots.transform());
  slot.SetActive(false);
  EXPECT_EQ(s.Find("TURRET_Slot_1"), &slot) << "inactive objects are found";
  EXPECT_EQ(s.Find("Level/Slots/TURRET_Slot_1"), &slot);
  // Slots exists but has a parent, so a path that begins with it does not match. A bare name, as
  // in the first lookup, is found at any depth.
  EXPECT_EQ(s.Find("Slots/TURRET_Slot_1"), nullptr) << "a path starts at a root";
  EXPECT_EQ(s.Find("Missing"), nullptr);
}

TEST(Lifecycle, GetComponentSearchesChildrenAndParents) {
  HookLog log;  // outlives the runner, whose teardown still records OnDestroy
  Runner runner;
  Scene& s = runner.scene();
  GameObject& root = s.CreateObject("Root");
  GameObject& child = s.CreateObject("Child", &root.transform());
  auto& rec = child.AddComponent<Recorder>(log, "c");
  EXPECT_EQ(root.GetComponentInChildren<Recorder>(), &rec);
  EXPECT_EQ(child.GetComponentInParent<Recorder>(), &rec);
  child.SetActive(false);
  // Without the flag an inactive object is passed over in the search downwards; passing true
  // brings it back in.
  EXPECT_EQ(root.GetComponentInChildren<Recorder>(), nullptr);
  EXPECT_EQ(root.GetComponentInChildren<Recorder>(true), &rec);
  EXPECT_EQ(root.GetComponentsInChildren<Recorder>(true).size(), 1u);
}

}  // namespace
}  // namespace eh

namespace eh {
namespace {

TEST(Lifecycle, AppPauseAndQuitReachOnlyLiveComponentsAndQuitComesOnce) {
  test::HookLog log;
  Runner runner;
  Scene& scene = runner.scene();
  scene.CreateObject("A").AddComponent<test::Recorder>(log, "a");
  scene.CreateObject("Off").AddComponent<test::Recorder>(log, "off");
  // The two silent cases differ: Off is an inactive object with an enabled component, this one a
  // disabled component on an active object. Neither may hear of pause or quit.
  scene.CreateObject("Disabled").AddComponent<test::Recorder>(log, "disabled").SetEnabled(false);
  scene.Find("Off")->SetActive(false);
  runner.Frame();
  log.clear();

  runner.engine().ApplicationPause(true);
  runner.engine().ApplicationPause(false);
  runner.engine().ApplicationQuit();
  // The second quit must add nothing to the log, so a caller may report it twice.
  runner.engine().ApplicationQuit();
  EXPECT_EQ(log, (test::HookLog{"a.Pause", "a.Resume", "a.Quit"}));
}

}  // namespace
}  // namespace eh
