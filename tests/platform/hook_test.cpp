// Hooks: a filled hook passes its call through; an empty one called is an
// error naming the hook and its element, never a skip; the scene's empty
// hooks can be listed before anything calls them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/hook.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace clutch {
namespace {

struct ScoreHooks : HookSet {
    explicit ScoreHooks(Component& owner) : HookSet(owner, "ScoreHooks") {}
    Hook<void(int points)> Scored{*this, "Scored"};
    Hook<int()> Best{*this, "Best"};
};

class Score : public ComponentBase<Score> {
public:
    ScoreHooks hooks{*this};
};

struct HookFixture : ::testing::Test {
    Scene scene{"test", Services{}};
    Score& score = scene.root().addChild("menus").addChild("score").addComponent<Score>();
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
    }
};

TEST_F(HookFixture, AFilledHookPassesTheCallThroughAndItsAnswerBack) {
    int got = 0;
    score.hooks.Scored = [&got](int points) { got += points; };
    score.hooks.Best = [] { return 42; };
    score.hooks.Scored(3);
    score.hooks.Scored(4);
    EXPECT_EQ(got, 7);
    EXPECT_EQ(score.hooks.Best(), 42);
    // Filled again, the new call replaces the old one.
    score.hooks.Best = [] { return 7; };
    EXPECT_EQ(score.hooks.Best(), 7);
}

TEST_F(HookFixture, AnEmptyHookCalledThrowsNamingTheHookAndItsElementAndLogsIt) {
    const std::string expected =
        "hook ScoreHooks.Best on menus/score was called while empty: the builder of the screen it calls into did "
        "not fill it";
    try {
        score.hooks.Best();
        FAIL() << "an empty hook answered";
    } catch (const MissingHook& e) {
        EXPECT_EQ(std::string(e.what()), expected);
    }
    const auto& lines = Log::all();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "ERROR: " + expected), lines.end());
    // Emptied again (a hook set to nothing), it is an error again.
    score.hooks.Scored = [](int) {};
    score.hooks.Scored = nullptr;
    EXPECT_THROW(score.hooks.Scored(1), MissingHook);
}

TEST_F(HookFixture, TheEmptyHooksOfATreeAreListedWithTheirElements) {
    Score& other = scene.root().addChild("arena").addComponent<Score>();
    EXPECT_EQ(emptyHooks(scene.root()),
              (std::vector<std::string>{"ScoreHooks.Scored on menus/score", "ScoreHooks.Best on menus/score",
                                        "ScoreHooks.Scored on arena", "ScoreHooks.Best on arena"}));
    score.hooks.Scored = [](int) {};
    score.hooks.Best = [] { return 0; };
    other.hooks.Best = [] { return 0; };
    EXPECT_EQ(emptyHooks(scene.root()), (std::vector<std::string>{"ScoreHooks.Scored on arena"}));
    other.hooks.Scored = [](int) {};
    EXPECT_TRUE(emptyHooks(scene.root()).empty());
}

}  // namespace
}  // namespace clutch
