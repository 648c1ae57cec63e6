// The switch from one scene to the next: a load in stages with its switch
// held back, the elements that survive it with everything they run, and the
// director the hosts share.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/headless_host.h"
#include "platform/hit_test.h"
#include "platform/log.h"
#include "platform/memory_pref_store.h"
#include "platform/scene.h"
#include "platform/scene_director.h"
#include "platform/scene_loader.h"
#include "platform/single_instance.h"
#include "platform/timed_routine.h"
#include "platform/touch_button.h"

namespace clutch {
namespace {

// Drives scene loading from the single loader up to the host, with time advanced by hand in frames
// of a sixtieth of a second. A load runs its stages one step at a time, then its build, and then
// holds the finished scene until the switch is allowed. The director does the same by scene name,
// moving on by one step after each frame, and carries kept elements into the new scene. The last
// test has a component request a reset during a frame and checks the relaunched host. Shared logs
// and flags owned by each test record what ran and in which order.
constexpr double kFrame = 1.0 / 60.0;

// --- SceneLoader in stages --------------------------------------------------

SceneBuild stagedBuild(int stages, std::vector<std::string>* done, const std::string& name = "next") {
    SceneBuild b;
    // Each stage copies its own number, so it still reports the right one when it runs later. The
    // list is held by pointer and must outlive the load.
    for (int i = 0; i < stages; ++i) b.stages.push_back([done, i] { done->push_back("stage" + std::to_string(i)); });
    // The name is copied because the build runs after this function has returned.
    b.build = [done, name] {
        done->push_back("build");
        return std::make_unique<Scene>(name, Services{});
    };
    return b;
}

// Progress is 0.9 times the steps done over the stages plus one, the build being the extra step.
// With two stages that gives 0.3, 0.6 and 0.9; with none, the build alone goes straight to 0.9.
// The last tenth comes when the switch is allowed.
TEST(SceneLoaderStages, ProgressFollowsEachStageAndHoldsAtNinetyPercent) {
    const struct {
        int stages;
        std::vector<float> progress;  // after begin, then after each step
    } cases[] = {
        {0, {0.0f, 0.9f}},
        {1, {0.0f, 0.45f, 0.9f}},
        {2, {0.0f, 0.3f, 0.6f, 0.9f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stages);
        std::vector<std::string> done;
        SceneLoader loader;
        ASSERT_TRUE(loader.begin("next", stagedBuild(c.stages, &done)));
        for (std::size_t i = 0; i < c.progress.size(); ++i) {
            // The first pass checks the state right after begin, so the index equals the number of
            // steps taken.
            if (i > 0) loader.step();
            EXPECT_NEAR(loader.progress(), c.progress[i], 1e-6) << "step " << i;
            EXPECT_EQ(done.size(), i) << "one stage per step";
        }
        EXPECT_FALSE(loader.isDone());
        loader.allowSwitch();
        EXPECT_EQ(loader.progress(), 1.0f);
        ASSERT_NE(loader.takeScene(), nullptr);
    }
}

TEST(SceneLoaderStages, AStageOrABuildThatThrowsFailsTheLoadWithWhatItSaid) {
    for (const bool in_stage : {true, false}) {
        SCOPED_TRACE(in_stage ? "stage" : "build");
        SceneBuild b;
        // Counts runs of the stage placed after the one that throws; it must stay at zero.
        int later = 0;
        if (in_stage) {
            b.stages.push_back([] { throw std::runtime_error("/content/rows.json: rows[0]: field \"name\""); });
            b.stages.push_back([&later] { ++later; });
            b.build = [] { return std::make_unique<Scene>("next", Services{}); };
        } else {
            b.build = []() -> std::unique_ptr<Scene> {
                throw std::runtime_error("/content/rows.json: rows[0]: field \"name\"");
            };
        }
        SceneLoader loader;
        ASSERT_TRUE(loader.begin("next", std::move(b)));
        // Empties the log so that the count below covers this load alone.
        Log::takeNew();
        // The first step already fails in both cases, since the second one has no stages before
        // its build. The other three steps must neither run anything nor log a second line.
        for (int i = 0; i < 4; ++i) loader.step();
        EXPECT_TRUE(loader.hasFailed());
        EXPECT_FALSE(loader.isLoading());
        EXPECT_EQ(loader.failure(), "/content/rows.json: rows[0]: field \"name\"");
        EXPECT_EQ(later, 0) << "nothing runs after the stage that failed";
        // Allowing the switch on a failed load must not bring out a scene.
        loader.allowSwitch();
        EXPECT_EQ(loader.takeScene(), nullptr);
        const auto lines = Log::takeNew();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("\"next\""), std::string::npos) << lines[0];
        // A new load clears the failure.
        ASSERT_TRUE(loader.begin("next", [] { return std::make_unique<Scene>("next", Services{}); }));
        EXPECT_EQ(loader.failure(), "");
    }
}

TEST(SceneLoaderStages, CancelDropsTheLoadBuiltOrNot) {
    std::vector<std::string> done;
    SceneLoader loader;
    ASSERT_TRUE(loader.begin("next", stagedBuild(1, &done)));
    loader.step();
    loader.cancel();
    EXPECT_FALSE(loader.isLoading());
    EXPECT_EQ(loader.progress(), 0.0f);
    // One stage is done and the build is still to come, so a step that ignored the cancel would
    // add "build" to the list.
    loader.step();
    EXPECT_EQ(done, std::vector<std::string>{"stage0"}) << "a cancelled load builds nothing more";
    EXPECT_TRUE(loader.begin("next", stagedBuild(0, &done)));
}

// --- survivors ------------------------------------------------------------

// A component that runs one of everything a scene keeps for it.
class Busy : public ComponentBase<Busy> {
public:
    explicit Busy(std::vector<std::string>* log) : log_(log) {}
    // Called by the test at 0.5 s, so the first tick is due at 1.0 s and the routine at 1.25 s on
    // the first scene's clock.
    void start() {
        schedule("Tick", 0.5, 1.0, [this] { log_->push_back("tick " + when()); });
        startRoutine(TimedRoutine().wait(0.75).then([this] { log_->push_back("routine " + when()); }));
        scene().tweens().run(element(), TweenSequence().move({10.0f, 0.0f, 0.0f}, 1.0));
    }
    void onSceneChanged() override { log_->push_back("changed in " + scene().name()); }
    // Gives the time in hundredths of a second, rounded by adding a half before the cut, so 0.3999
    // s still reads as 40. The scene is looked up at the moment of the call, which shows where a
    // carried call really ran.
    std::string when() const {
        return scene().name() + "@" + std::to_string(static_cast<int>(scene().time() * 100 + 0.5));
    }

    std::vector<std::string>* log_;
};

class Manager : public SingleInstance<Manager> {
public:
    // Claims its place on creation, so a second one in the same scene meets the holder at once.
    void onCreated() override { claimInstance(); }
};

class Dies : public ComponentBase<Dies> {
public:
    explicit Dies(bool* gone) : gone_(gone) {}
    // Sets the test's flag on destruction, so the flag has to outlive the component.
    ~Dies() override { *gone_ = true; }
    bool* gone_;
};

TEST(SceneSurvivors, AKeptElementGoesOnInTheNextSceneWithItsCallsRoutinesTweensAndRegistration) {
    std::vector<std::string> log;
    bool left_behind_gone = false;
    Busy* busy = nullptr;
    Manager* first_manager = nullptr;
    SceneElement* kept = nullptr;
    auto first = [&](const Services& s) {
        SceneBuild b;
        // The services are copied because the build runs in a later step than the call that made
        // it; the test's own variables are shared by reference so that it can read the pointers
        // afterwards.
        b.build = [&, s] {
            auto scene = std::make_unique<Scene>("first", s);
            kept = &scene->root().addChild("kept");
            kept->setKeepAcrossScenes(true);
            kept->setLocalPosition({1.0f, 2.0f, 0.0f});
            busy = &kept->addComponent<Busy>(&log);
            first_manager = &kept->addComponent<Manager>();
            SceneElement& fading = kept->addChild("fading");
            // Set at time 0 and due at 1.5 s. The switch comes at 0.6 s, which leaves 0.9 s to run
            // in the next scene.
            fading.removeAfter(1.5);
            // Not marked to be kept, so it must be destroyed along with the first scene.
            scene->root().addChild("left").addComponent<Dies>(&left_behind_gone);
            return scene;
        };
        return b;
    };
    auto second = [&](const Services& s) {
        SceneBuild b;
        b.build = [s] {
            auto scene = std::make_unique<Scene>("second", s);
            // Its own manager, created at start: the survivor's stays the one.
            scene->root().addChild("own").addComponent<Manager>();
            return scene;
        };
        return b;
    };
    SceneDirector director({{"first", first}, {"second", second}});
    director.launch(Services{});
    Scene* a = director.scene();
    for (int i = 0; i < 30; ++i) a->frame(kFrame);  // 0.5 s in
    busy->start();
    for (int i = 0; i < 6; ++i) a->frame(kFrame);  // 0.6 s
    ASSERT_TRUE(director.loadInBackground("second"));
    director.afterFrame();  // built, held
    EXPECT_EQ(director.scene(), a);
    director.allowSwitch();
    director.afterFrame();  // the switch
    Scene* b = director.scene();
    // The old pointer serves only for comparison from here on, because the scene it pointed to has
    // been replaced.
    ASSERT_NE(b, a);
    EXPECT_EQ(b->name(), "second");
    EXPECT_TRUE(left_behind_gone);
    // No tick or routine was due in the 0.1 s since the start, so the scene change is the sole
    // entry, and it already names the new scene.
    EXPECT_EQ(log, std::vector<std::string>{"changed in second"});
    log.clear();

    ASSERT_EQ(&kept->scene(), b);
    EXPECT_EQ(b->root().child(b->root().childCount() - 1), kept) << "at the end of the new root";
    EXPECT_EQ(b->instanceOf<Manager>(), first_manager);
    EXPECT_TRUE(b->root().findChild("own")->isBeingRemoved()) << "the new scene's duplicate removes itself";
    // What was due in 0.4 s (the call) and 0.65 s (the routine) is due then
    // on the new clock; the tween goes on from where it was.
    const float x_before = kept->localPosition().x;
    // The tween has run 0.1 s of its 1.0 s from x = 1 towards x = 10, so the position must lie
    // strictly between the two.
    EXPECT_GT(x_before, 1.0f);
    EXPECT_LT(x_before, 10.0f);
    // One second on the new clock covers the tick at 0.40 s (frame 24), the routine at 0.65 s
    // (frame 39), and the tween's end and the removal, both at 0.9 s.
    for (int i = 0; i < 60; ++i) b->frame(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"tick second@40", "routine second@65"}));
    EXPECT_NEAR(kept->localPosition().x, 10.0f, 1e-4);
    EXPECT_FALSE(kept->findChild("fading")) << "its removal came due on the new clock";
}

// A survivor's buttons are touched in the scene it moves to, and no longer
// in the one it left.
TEST(SceneSurvivors, AKeptButtonIsTouchedWhereItWentAndNotWhereItWas) {
    Scene a("first", Services{});
    SceneElement& kept = a.root().addChild("kept");
    kept.setKeepAcrossScenes(true);
    kept.addChild("button").addComponent<TouchButton>();
    a.start();
    const Vec2 centre = CameraView{}.worldToScreen({0, 0});
    ASSERT_EQ(hitTest(a, centre), kept.findChild("button"));
    Scene b("second", Services{});
    // Adopts without a director, before the second scene starts, so both scenes stay alive and the
    // old one can still be asked what it hits.
    b.adoptSurvivors(a);
    b.start();
    EXPECT_EQ(hitTest(b, centre), kept.findChild("button"));
    EXPECT_EQ(hitTest(a, centre), nullptr);
    // The old root's count of hit areas has to drop along with the button, not just the result of
    // the hit test.
    EXPECT_EQ(a.root().hitAreasBelow(), 0u);
}

TEST(SceneDirector, LoadsByNameInStagesAndReportsAFailure) {
    std::vector<std::string> done;
    auto first = [](const Services& s) {
        SceneBuild b;
        b.build = [s] { return std::make_unique<Scene>("first", s); };
        return b;
    };
    auto broken = [](const Services&) {
        SceneBuild b;
        b.stages.push_back([] { throw std::runtime_error("content.json: no field \"x\""); });
        // Never reached, because the stage before it throws.
        b.build = [] { return std::unique_ptr<Scene>(); };
        return b;
    };
    auto staged = [&done](const Services&) { return stagedBuild(2, &done, "staged"); };
    SceneDirector director({{"first", first}, {"broken", broken}, {"staged", staged}});
    Services services;
    director.launch(services);
    ASSERT_NE(director.scene(), nullptr);
    EXPECT_EQ(director.scene()->name(), "first");
    EXPECT_TRUE(director.scene()->isStarted());

    Log::takeNew();
    // An unknown name is turned down at once with a single log line, and no load begins.
    EXPECT_FALSE(director.loadInBackground("nowhere"));
    EXPECT_EQ(Log::takeNew().size(), 1u);

    ASSERT_TRUE(director.loadInBackground("broken"));
    director.afterFrame();
    EXPECT_EQ(director.loadFailure(), "content.json: no field \"x\"");
    EXPECT_EQ(director.scene()->name(), "first") << "the running scene stays";

    ASSERT_TRUE(director.loadInBackground("staged"));
    // Beginning another load clears the failure of the last one.
    EXPECT_EQ(director.loadFailure(), "");
    director.afterFrame();
    director.afterFrame();
    // Two of three steps are done: 0.9 times 2/3 is 0.6.
    EXPECT_NEAR(director.loadProgress(), 0.6f, 1e-6);
    director.afterFrame();
    EXPECT_NEAR(director.loadProgress(), 0.9f, 1e-6);
    // Stages and build are finished, so this call finds only a switch that is not yet allowed.
    director.afterFrame();
    EXPECT_EQ(director.scene()->name(), "first") << "held until allowed";
    director.allowSwitch();
    director.afterFrame();
    EXPECT_EQ(director.scene()->name(), "staged");
    EXPECT_TRUE(director.scene()->isStarted());
    // The new scene can load again; a drop ends it and its load.
    ASSERT_TRUE(director.loadInBackground("first"));
    director.drop();
    EXPECT_EQ(director.scene(), nullptr);
    EXPECT_EQ(director.loadProgress(), 0.0f);
}

// --- the reset, a host operation -----------------------------------------------

// Writes its key when the app pauses, as the income rows do.
class WritesOnPause : public ComponentBase<WritesOnPause> {
public:
    void onAppPause(bool paused) override {
        // Serves as a witness: had the reset paused the scene after the wipe, this key would be
        // found in the store.
        if (paused) scene().services().prefs->setInt("written_at_pause", 1);
    }
};

// Asks for the reset from a click, inside a frame.
class ResetsWhenClicked : public ComponentBase<ResetsWhenClicked> {
public:
    // The request comes from a component of the very scene the reset drops, so the drop has to
    // wait until the frame is over.
    void onFrame(float) override {
        if (armed) {
            armed = false;
            scene().services().app->resetGame();
        }
    }
    bool armed = false;
};

TEST(HostReset, DropsTheSceneWithoutAPauseWipesTheSaveAndStartsAtTheFirstScene) {
    int launches = 0;
    HeadlessHost host(HeadlessHost::Config{}, std::make_unique<MemoryPrefStore>(), [&launches](const Services& s) {
        ++launches;
        auto scene = std::make_unique<Scene>("first", s);
        scene->root().addChild("writer").addComponent<WritesOnPause>();
        scene->root().addChild("button").addComponent<ResetsWhenClicked>();
        return scene;
    });
    // Gives the wipe something to remove, so that the empty store at the end means something.
    host.prefs()->setFloat("Earnings", 123.0f);
    host.launch();
    host.frames(2);
    // Set on this one component; the relaunched scene builds a new one that is not armed, so the
    // reset does not repeat itself.
    host.scene()->root().findChild("button")->getComponent<ResetsWhenClicked>()->armed = true;
    host.frame();  // the click's frame ends, then the reset
    EXPECT_EQ(launches, 2);
    EXPECT_TRUE(host.isRunning());
    EXPECT_EQ(host.scene()->frameCount(), 0u) << "a new launch";
    EXPECT_TRUE(host.prefs()->entries().empty()) << "nothing written back over the wiped save";
    EXPECT_FALSE(host.app().reset_requested);
}

}  // namespace
}  // namespace clutch
