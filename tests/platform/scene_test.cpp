// The scene's hook order, named calls, routines, removal and copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/scene.h"
#include "platform/single_instance.h"
#include "platform/timed_routine.h"

namespace clutch {
namespace {

// Steps a small scene by hand at a fixed sixtieth of a second and checks which hooks, timed calls
// and routines ran, and in what order. A typical test builds elements under the root, attaches
// components, starts the scene, then alternates between running frames and comparing a shared log
// of hook calls. Since each step passes its own duration, delays are checked by counting frames:
// 60 of them make one second. Hooks caused by showing, hiding or copying are expected straight
// after the call, while first-frame, per-frame and removal hooks need a frame to run.
constexpr double kFrame = 1.0 / 60.0;

// Logs every hook it gets to a shared list, prefixed by its name.
class Recorder : public CopyableComponent<Recorder> {
public:
    Recorder(std::vector<std::string>* log, std::string id) : log_(log), id_(std::move(id)) {}
    void onCreated() override { note("created"); }
    void onShown() override { note("shown"); }
    void onFirstFrame() override { note("first"); }
    void onFrame(float) override { note("frame"); }
    void onHidden() override { note("hidden"); }
    void onRemoved() override { note("removed"); }
    void onAppPause(bool p) override { note(p ? "paused" : "resumed"); }
    // Joins the two parts with a colon, so id "p" and "created" give "p:created", the form used in
    // the expected lists.
    void note(const std::string& what) { log_->push_back(id_ + ":" + what); }

    // Borrowed, not owned. A copied recorder writes to the same list under the same id, so a
    // clone's hooks read exactly like the original's.
    std::vector<std::string>* log_;
    std::string id_;
    // Not owned; the copy test points it once inside the copied subtree and once outside it.
    SceneElement* ref = nullptr;
    // Replaces ref with the matching copy when its target was cloned too, and leaves it alone
    // otherwise. Without this a copy would go on pointing into the original's children.
    void remapReferences(const CloneMap& map) override { remapRef(ref, map); }
};

struct SceneFixture : ::testing::Test {
    // Declared before the scene, which is given its address: members are built in order and
    // destroyed in reverse, so it outlives the scene.
    InputState input;
    Scene scene{"test", Services{.input = &input}};
    std::vector<std::string> log;

    // All recorders made here share one log, which lets a test compare order across elements and
    // not just within one.
    Recorder& rec(SceneElement& e, const std::string& id) { return e.addComponent<Recorder>(&log, id); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) scene.frame(kFrame);
    }
    // Empties the log as it reads it, so each expectation covers only the hooks since the previous
    // call. Tests also call it just to drop setup entries.
    std::vector<std::string> take() {
        auto out = log;
        log.clear();
        return out;
    }
};

using Log_ = std::vector<std::string>;

// Starting handles one element fully (created, then shown) before going to its child. The first
// frame instead goes through the whole tree per hook: every onFirstFrame comes before any onFrame,
// so "c:first" precedes "p:frame".
TEST_F(SceneFixture, StartRunsCreatedThenShownParentFirstAndFirstFrameBeforeFrames) {
    auto& parent = scene.root().addChild("parent");
    auto& child = parent.addChild("child");
    rec(parent, "p");
    rec(child, "c");
    scene.start();
    EXPECT_EQ(take(), (Log_{"p:created", "p:shown", "c:created", "c:shown"}));
    frames(2);
    EXPECT_EQ(take(), (Log_{"p:first", "c:first", "p:frame", "c:frame", "p:frame", "c:frame"}));
}

TEST_F(SceneFixture, InactiveAtStartIsCreatedOnlyWhenFirstShown) {
    auto& hidden = scene.root().addChild("hidden");
    hidden.setActive(false);
    rec(hidden, "h");
    scene.start();
    frames(3);
    EXPECT_TRUE(take().empty());
    // Activation runs the postponed onCreated and then onShown inside this call; onFirstFrame
    // still waits for the next frame.
    hidden.setActive(true);
    EXPECT_EQ(take(), (Log_{"h:created", "h:shown"}));
    frames(1);
    EXPECT_EQ(take(), (Log_{"h:first", "h:frame"}));
    hidden.setActive(false);
    hidden.setActive(true);
    frames(1);
    // Created and first frame happen once; shown and hidden every time.
    EXPECT_EQ(take(), (Log_{"h:hidden", "h:shown", "h:frame"}));
}

TEST_F(SceneFixture, HidingAParentHidesTheSubtreeAndShowingAChildUnderHiddenParentDoesNothing) {
    auto& parent = scene.root().addChild("parent");
    auto& child = parent.addChild("child");
    rec(child, "c");
    scene.start();
    take();
    parent.setActive(false);
    EXPECT_EQ(take(), (Log_{"c:hidden"}));
    // The child's own flag goes off and on while its parent stays hidden. Its effective state
    // never changes, so no hook may run, and it ends with its own flag on.
    child.setActive(false);
    child.setActive(true);
    EXPECT_TRUE(take().empty());
    EXPECT_FALSE(child.activeInHierarchy());
    // The child is shown again only because its own flag was left on above; created does not
    // repeat.
    parent.setActive(true);
    EXPECT_EQ(take(), (Log_{"c:shown"}));
}

TEST_F(SceneFixture, PauseReachesCreatedComponentsEvenWhenHidden) {
    auto& a = scene.root().addChild("a");
    auto& never = scene.root().addChild("never");
    // Inactive from before the start, so its recorder is never created and must hear nothing of
    // the pause.
    never.setActive(false);
    rec(a, "a");
    rec(never, "n");
    scene.start();
    // Hidden after being created, which is the case that must still receive both pause and resume.
    a.setActive(false);
    take();
    scene.appPause(true);
    scene.appPause(false);
    EXPECT_EQ(take(), (Log_{"a:paused", "a:resumed"}));
}

// Single-instance rule: the first registers, a later one removes its element.
class Single : public ComponentBase<Single> {
public:
    void onCreated() override { claimSingleInstance(*this); }
};

TEST_F(SceneFixture, SingleInstanceFirstRegistersDuplicateRemovesItsOwnElement) {
    auto& first = scene.root().addChild("first");
    auto& second = scene.root().addChild("second");
    Single& one = first.addComponent<Single>();
    second.addComponent<Single>();
    // Added after the duplicate Single on the same element, to show that removing the element also
    // stops its neighbours from running frames.
    rec(second, "dup");
    scene.start();
    EXPECT_EQ(scene.instanceOf<Single>(), &one);
    frames(1);
    EXPECT_EQ(scene.find("second"), nullptr);
    EXPECT_NE(scene.find("first"), nullptr);
    // The duplicate element's other component never ran a frame.
    for (const auto& line : log) EXPECT_NE(line, "dup:frame");
    // Once the registered one is gone, a newcomer may register.
    first.remove();
    // The registration is checked after a full frame because removal only completes at the end of
    // one.
    frames(1);
    EXPECT_EQ(scene.instanceOf<Single>(), nullptr);
    // The scene is already running, so adding the component runs onCreated at once and it is
    // registered without another frame.
    Single& later = scene.root().addChild("later").addComponent<Single>();
    EXPECT_EQ(scene.instanceOf<Single>(), &later);
}

class Keeper : public SingleInstance<Keeper> {
public:
    void onCreated() override { claimInstance(); }
};

TEST_F(SceneFixture, AManagerIsFoundThroughItsOwnSceneAndAMissingOneIsAnError) {
    EXPECT_EQ(single_instance_detail::typeName(typeid(Keeper)), "Keeper");
    // Names read without the library's demangler: a class's own name, anything
    // else as the compiler wrote it.
    EXPECT_EQ(single_instance_detail::typeName(typeid(SceneElement)), "SceneElement");
    EXPECT_EQ(single_instance_detail::typeName(typeid(int)), typeid(int).name());
    EXPECT_EQ(single_instance_detail::typeName(typeid(std::vector<int>)), typeid(std::vector<int>).name());
    try {
        // The lookup throws instead of returning null, so reaching the next line is itself the
        // failure.
        Keeper::In(scene);
        ADD_FAILURE() << "no Keeper yet";
    } catch (const MissingInstance& e) {
        EXPECT_EQ(std::string(e.what()), "scene \"test\" has no Keeper");
    }
    // Its element comes before "second" under the root, so its onCreated runs first and it wins
    // the registration.
    Keeper& kept = scene.root().addChild("first").addComponent<Keeper>();
    Keeper& copy = scene.root().addChild("second").addComponent<Keeper>();
    // A second scene alive at the same time shows that registration is kept per scene: its Keeper
    // neither clashes with nor replaces the one above.
    Scene other("other", Services{});
    Keeper& theirs = other.root().addChild("keeper").addComponent<Keeper>();
    scene.start();
    other.start();
    EXPECT_EQ(&Keeper::In(scene), &kept);
    EXPECT_EQ(&Keeper::In(other), &theirs);
    EXPECT_TRUE(kept.isRegisteredInstance());
    // Reading the losing Keeper works here because no frame has run since the start; removed
    // elements stay in the tree until a frame ends.
    EXPECT_FALSE(copy.isRegisteredInstance());
}

TEST_F(SceneFixture, RemovalTakesEffectAtTheEndOfTheFrame) {
    auto& a = scene.root().addChild("a");
    rec(a, "a");
    scene.start();
    frames(1);
    take();
    a.remove();
    // remove() hides the element immediately, but onRemoved waits for the end of the frame, so
    // code running in between can still find it.
    EXPECT_EQ(take(), (Log_{"a:hidden"}));
    EXPECT_NE(scene.find("a"), nullptr);  // still in the tree until the frame ends
    frames(1);
    EXPECT_EQ(take(), (Log_{"a:removed"}));
    EXPECT_EQ(scene.find("a"), nullptr);
}

TEST_F(SceneFixture, DelayedRemovalWaitsItsTime) {
    auto& fx = scene.root().addChild("fx");
    scene.start();
    fx.removeAfter(2.4);
    // 143 frames fall short of 2.4 s and 145 make 2.417 s. The exact boundary, frame 144, is
    // skipped so that rounding in the summed time cannot decide the result.
    frames(143);  // 2.383 s
    EXPECT_NE(scene.find("fx"), nullptr);
    frames(2);
    EXPECT_EQ(scene.find("fx"), nullptr);
}

// Asked twice, or together with its parent in one frame, an element still
// goes once, and its hooks hear of it once.
TEST_F(SceneFixture, AnElementAskedToGoTwiceOrWithItsParentGoesOnce) {
    const struct {
        const char* what;
        std::function<void(SceneElement& parent, SceneElement& child)> ask;
    } cases[] = {
        {"the same delay twice",
         [](SceneElement&, SceneElement& child) {
             child.removeAfter(0.5);
             child.removeAfter(0.5);
         }},
        {"parent then child",
         [](SceneElement& parent, SceneElement& child) {
             parent.removeAfter(0.5);
             child.removeAfter(0.5);
         }},
        {"child then parent",
         [](SceneElement& parent, SceneElement& child) {
             child.removeAfter(0.5);
             parent.removeAfter(0.5);
         }},
        {"now and later",
         [](SceneElement& parent, SceneElement& child) {
             child.removeAfter(0.5);
             parent.remove();
         }},
    };
    // The cases share one scene, so each must leave no "parent" or "child" behind for the next
    // one's name lookups.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto& parent = scene.root().addChild("parent");
        auto& child = parent.addChild("child");
        rec(parent, "parent");
        rec(child, "child");
        scene.start();
        frames(1);
        take();
        c.ask(parent, child);
        // 40 frames are 0.667 s, enough for the 0.5 s requests to fall due, including one whose
        // element has already gone with its parent.
        frames(40);
        const Log_ log = take();
        EXPECT_EQ(std::count(log.begin(), log.end(), "child:removed"), 1);
        EXPECT_EQ(scene.find("child"), nullptr);
        // Asking only for the child, as the first case does, leaves the parent in place; it is
        // cleared here before the next case adds another.
        if (scene.find("parent")) {
            scene.find("parent")->remove();
            frames(1);
            take();
        }
    }
}

// Has no behaviour of its own: it owns the scheduled calls and routines under test, and their
// callbacks change its counters.
class Ticker : public ComponentBase<Ticker> {
public:
    int ticks = 0;
    int other = 0;
};

TEST_F(SceneFixture, NamedCallsFireOnTimeCatchUpAndSurviveHiding) {
    auto& e = scene.root().addChild("e");
    Ticker& t = e.addComponent<Ticker>();
    scene.start();
    t.schedule("EverySecond", 0.0, 1.0, [&] { ++t.ticks; });
    frames(1);
    EXPECT_EQ(t.ticks, 1);  // first call at once
    frames(58);
    EXPECT_EQ(t.ticks, 1);
    // This is frame 60, where one second has passed since scheduling and the second call falls
    // due.
    frames(1);
    EXPECT_EQ(t.ticks, 2);
    e.setActive(false);
    frames(60);
    EXPECT_EQ(t.ticks, 3);  // hiding does not cancel
    // Time jumps from 2 s to 7 s, so the calls due at 3, 4, 5, 6 and 7 s all run in this one
    // frame, taking the count from 3 to 8.
    scene.frame(5.0);       // a hitch: every due call fires
    EXPECT_EQ(t.ticks, 8);
}

TEST_F(SceneFixture, CancelByNameEndsEveryInstanceAndTwiceIsHarmless) {
    auto& e = scene.root().addChild("e");
    Ticker& t = e.addComponent<Ticker>();
    scene.start();
    t.schedule("EverySecond", 0.5, 1.0, [&] { ++t.ticks; });
    // The same name again adds a second call rather than replacing the first, so both run at 0.5 s
    // and the count below is 2.
    t.schedule("EverySecond", 0.5, 1.0, [&] { ++t.ticks; });
    t.schedule("Other", 0.5, 1.0, [&] { ++t.other; });
    frames(31);
    EXPECT_EQ(t.ticks, 2);
    t.cancelScheduled("EverySecond");
    t.cancelScheduled("EverySecond");
    EXPECT_FALSE(t.isScheduled("EverySecond"));
    frames(120);
    EXPECT_EQ(t.ticks, 2);
    // 151 frames are 2.517 s, so the untouched call ran at 0.5, 1.5 and 2.5 s.
    EXPECT_EQ(t.other, 3);
}

TEST_F(SceneFixture, CallbacksMayCancelAndRescheduleThemselves) {
    auto& e = scene.root().addChild("e");
    Ticker& t = e.addComponent<Ticker>();
    scene.start();
    // Like a row tick that restarts its glide call from inside the tick.
    t.schedule("EverySecond", 0.0, 1.0, [&] {
        ++t.ticks;
        // Cancelling first keeps a single Glide alive; scheduling alone would add another on every
        // tick. On the first tick there is nothing to cancel, which is allowed.
        t.cancelScheduled("Glide");
        t.schedule("Glide", 0.0, 0.05, [&] { ++t.other; });
    });
    frames(59);
    EXPECT_EQ(t.ticks, 1);
    // Calls every 0.05 s starting at once give 20 within 59 frames, the last one 0.95 s after the
    // first.
    EXPECT_EQ(t.other, 20);
    frames(1);
    EXPECT_EQ(t.ticks, 2);
    // One EverySecond and one Glide: the restarted call replaced the old one instead of piling up.
    EXPECT_EQ(scene.scheduler().activeCount(), 2u);
}

TEST_F(SceneFixture, RemovingTheOwnerCancelsItsCalls) {
    auto& e = scene.root().addChild("e");
    Ticker& t = e.addComponent<Ticker>();
    scene.start();
    t.schedule("EverySecond", 0.0, 1.0, [&] { ++t.ticks; });
    e.remove();
    frames(120);
    // Asks the scheduler rather than the ticker, since the component goes with its element. A call
    // left behind would still hold a reference to it.
    EXPECT_EQ(scene.scheduler().activeCount(), 0u);
}

TEST_F(SceneFixture, RoutineWaitsAndEndsWhenItsElementIsHidden) {
    auto& e = scene.root().addChild("e");
    Ticker& t = e.addComponent<Ticker>();
    scene.start();
    std::vector<std::string> steps;
    t.startRoutine(TimedRoutine()
                       .then([&] { steps.push_back("now"); })
                       .wait(0.0)
                       .then([&] { steps.push_back("next frame"); })
                       .wait(0.05)
                       .then([&] { steps.push_back("after 0.05"); })
                       .waitUntil([&] { return t.ticks > 0; })
                       .then([&] { steps.push_back("condition"); }));
    // Steps up to the first wait run inside startRoutine itself, before any frame. The zero wait
    // that follows still gives up control until the next frame.
    EXPECT_EQ(steps, (Log_{"now"}));
    frames(1);
    EXPECT_EQ(steps.size(), 2u);
    frames(2);
    EXPECT_EQ(steps.size(), 2u);  // 0.033 s after the wait began
    // The third frame after the wait began brings it to 0.05 s.
    frames(1);
    EXPECT_EQ(steps.back(), "after 0.05");
    frames(5);
    EXPECT_EQ(steps.size(), 3u);
    // The condition is polled once per frame, so the routine continues on the next frame and not
    // at this assignment.
    t.ticks = 1;
    frames(1);
    EXPECT_EQ(steps.back(), "condition");

    bool ran = false;
    t.startRoutine(TimedRoutine().wait(1.0).then([&] { ran = true; }));
    // Hiding ends the routine for good: showing the element again straight away does not resume
    // it, even though no frame ran in between.
    e.setActive(false);
    e.setActive(true);
    frames(120);
    EXPECT_FALSE(ran);
    EXPECT_EQ(scene.runningRoutineCount(), 0u);
}

TEST_F(SceneFixture, RoutineEndsWhenItsElementIsRemoved) {
    auto& e = scene.root().addChild("e");
    Ticker& t = e.addComponent<Ticker>();
    scene.start();
    bool ran = false;
    t.startRoutine(TimedRoutine().wait(0.5).then([&] { ran = true; }));
    e.remove();
    frames(60);
    EXPECT_FALSE(ran);
}

TEST_F(SceneFixture, EachFrameWhileRunsUntilItsBodySaysStop) {
    auto& e = scene.root().addChild("e");
    Ticker& t = e.addComponent<Ticker>();
    scene.start();
    int calls = 0;
    bool after = false;
    t.startRoutine(TimedRoutine().eachFrameWhile([&] { return ++calls < 4; }).then([&] { after = true; }));
    EXPECT_EQ(calls, 1);
    frames(3);
    // The body ran once at the start and once in each of three frames. The fourth call returns
    // false, and the next step runs in that same frame.
    EXPECT_EQ(calls, 4);
    EXPECT_TRUE(after);
}

TEST_F(SceneFixture, CopyTakesChildrenAndComponentsAndRemapsInnerReferences) {
    auto& card = scene.root().addChild("Card");
    auto& outside = scene.root().addChild("outside");
    auto& icon = card.addChild("icon");
    icon.setLocalPosition({1, 2, 0});
    Recorder& r = rec(card, "card");
    r.ref = &icon;
    Recorder& r2 = rec(icon, "icon");
    r2.ref = &outside;
    scene.start();
    take();
    auto& list = scene.root().addChild("list");
    SceneElement& copy = card.clone(&list);
    EXPECT_EQ(copy.parent(), &list);
    ASSERT_NE(copy.findChild("icon"), nullptr);
    EXPECT_EQ(copy.findChild("icon")->localPosition(), (Vec3{1, 2, 0}));
    Recorder* copied = copy.getComponent<Recorder>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->ref, copy.findChild("icon"));  // inside: follows the copy
    EXPECT_EQ(copy.findChild("icon")->getComponent<Recorder>()->ref, &outside);  // outside: kept
    // The copy starts like a new element: created and shown, parent first.
    EXPECT_EQ(take(), (Log_{"card:created", "card:shown", "icon:created", "icon:shown"}));
    // The copy keeps its original's name, so a lookup by name now gives both.
    EXPECT_EQ(scene.findAll("Card").size(), 2u);
}

// A component that is never copied, like every manager and screen.
class Screen : public ComponentBase<Screen> {};

TEST_F(SceneFixture, AnElementHoldingAComponentThatIsNeverCopiedCannotBeCopied) {
    auto& card = scene.root().addChild("Card");
    rec(card, "card");
    // The component sits two levels below the copied element, so the whole subtree has to be
    // checked before anything is made, and the error must give the path to it.
    card.addChild("parts").addChild("screen").addComponent<Screen>();
    auto& list = scene.root().addChild("list");
    scene.start();
    take();
    try {
        card.clone(&list);
        FAIL() << "copied";
    } catch (const NotCopyable& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Screen on Card/parts/screen is never copied (a ComponentBase): its element cannot be copied");
    }
    // Nothing was made, not even the parts that could be copied.
    EXPECT_EQ(list.childCount(), 0u);
    EXPECT_EQ(scene.findAll("Card").size(), 1u);
    EXPECT_TRUE(take().empty());
}

// getComponent remembers its answers: one asked before the component came,
// a base class asked for a derived one, and a copy asking of its own.
class Named : public CopyableComponent<Named> {};
// Derives from Recorder without adding anything, to check that a lookup by base type finds a
// derived component.
class Special : public Recorder {
public:
    using Recorder::Recorder;
};

TEST_F(SceneFixture, ComponentsAreFoundByTypeBeforeAndAfterOneIsAdded) {
    auto& e = scene.root().addChild("e");
    // Asked while there is no such component, so that a remembered empty answer would be caught
    // once one is added.
    EXPECT_EQ(e.getComponent<Named>(), nullptr);
    EXPECT_EQ(e.getComponent<Recorder>(), nullptr);
    Named& named = e.addComponent<Named>();
    EXPECT_EQ(e.getComponent<Named>(), &named) << "an answer of none is not kept past an addition";
    EXPECT_EQ(e.getComponent<Recorder>(), nullptr);
    scene.start();
    Special& special = e.addComponent<Special>(&log, "s");
    EXPECT_EQ(e.getComponent<Recorder>(), &special) << "a derived class answers for its base";
    EXPECT_EQ(e.getComponent<Special>(), &special);
    EXPECT_EQ(e.getComponent<const Named>(), &named);
    EXPECT_EQ(e.getComponent<Component>(), &named) << "the first of the type";
    Recorder& plain = e.addComponent<Recorder>(&log, "r");
    EXPECT_EQ(e.getComponent<Recorder>(), &special) << "still the first one";
    EXPECT_EQ(e.getComponents<Recorder>(), (std::vector<Recorder*>{&special, &plain}));
    SceneElement& copy = e.clone();
    // The copy keeps the component order, so its first two entries are the counterparts of named
    // and special. It must give its own, not answers remembered by the original.
    EXPECT_EQ(copy.getComponent<Named>(), copy.components()[0].get());
    EXPECT_EQ(copy.getComponent<Recorder>(), copy.components()[1].get());
    EXPECT_NE(copy.getComponent<Recorder>(), &special);
}

TEST_F(SceneFixture, ACopyMadeInsideItsOwnSubtreeCopiesTheSubtreeOnce) {
    // A floating text copied as a child of its own template, as the effects do.
    auto& text = scene.root().addChild("text");
    text.addChild("shadow").addChild("glyph");
    scene.start();
    // The new parent is also the source. Children must be taken as they were before the copy was
    // attached, or the copy would include itself without end.
    SceneElement& copy = text.clone(&text);
    EXPECT_EQ(copy.parent(), &text);
    ASSERT_EQ(text.childCount(), 2u);
    EXPECT_EQ(copy.childCount(), 1u);
    EXPECT_EQ(copy.child(0)->childCount(), 1u);
    EXPECT_EQ(scene.findAll("glyph").size(), 2u);
    // Into a grandchild too.
    SceneElement& deep = text.clone(text.findChild("shadow"));
    EXPECT_EQ(deep.parent(), text.findChild("shadow"));
    // The original, the first copy, the deep copy, and the first copy's counterpart inside the
    // deep copy.
    EXPECT_EQ(scene.findAll("text").size(), 4u);  // the first copy is in what it copies
}

TEST_F(SceneFixture, TemplatesStayOutOfTheSceneUntilCopied) {
    auto& t = scene.addTemplate("CoinBurst");
    // Belongs to the template, so its hooks stay silent through the start; only the copy made from
    // it logs anything.
    rec(t, "tpl");
    scene.start();
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(scene.find("CoinBurst"), nullptr);
    SceneElement* copy = scene.instantiate("CoinBurst", scene.root());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(take(), (Log_{"tpl:created", "tpl:shown"}));
    // An unknown template name gives null rather than an exception, so callers must check the
    // result.
    EXPECT_EQ(scene.instantiate("Missing", scene.root()), nullptr);
}

TEST_F(SceneFixture, WorldPositionFollowsParentsScaleAndMove) {
    auto& parent = scene.root().addChild("parent");
    parent.setLocalPosition({10, 0, 0});
    parent.setLocalScale({2, 2, 1});
    auto& child = parent.addChild("child");
    child.setLocalPosition({1, 1, 0});
    // The parent's scale applies to the child's offset before its position is added: 10 + 2 * 1 =
    // 12 and 0 + 2 * 1 = 2.
    EXPECT_EQ(child.worldPosition(), (Vec3{12, 2, 0}));
    child.setWorldPosition({0, 0, 0});
    // The inverse of the above: (0 - 10) / 2 = -5, so the setter stores a local position that
    // lands on the requested world point.
    EXPECT_EQ(child.localPosition(), (Vec3{-5, 0, 0}));
}

}  // namespace
}  // namespace clutch
