#pragma once
// Bonus bubbles: while the arena is shown one is spawned every 5 to 24 s; it
// drifts for 16 s and, touched, pops and gives its bonus once: energy for the
// bar, seconds off the tournament, a gem, or bonus win chance.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace clutch {

class AnimationController;
class BattleScreen;
class LiveMatch;
class PhysicsBody;
class SpriteView;
class StoreUpgrades;
class TouchButton;
class Tournaments;

struct ConsumablesTuning {
    std::int32_t spawnWaitMin_s = 5;
    std::int32_t spawnWaitMaxExclusive_s = 25;
    float spawnMinX = -11.0f;
    float spawnMaxX = 11.0f;
    double bubbleLifetime_s = 16.0;
    double poppedLifetime_s = 1.0;
    double gemFlight_s = 1.0;
    float gemIconScale = 0.4608f;
    float strengthBonus = 0.5f;
};

// On the parent of every bubble: spawns them and carries out their bonuses.
class Consumables : public ComponentBase<Consumables> {
public:
    enum Kind : std::int32_t { kEnergy = 0, kClock = 1, kGem = 2, kStrength = 3 };

    // The arena the bonuses go to, and what they are worth.
    Consumables(BattleScreen& battle, StoreUpgrades& upgrades, Tournaments& tournaments)
        : BattleScreenObj(battle), storeUpgrades(upgrades), tournamentsScript(tournaments) {}

    ConsumablesTuning tuning;
    // One icon per kind (ids of `iconSet`), indexed by kind: its length is
    // the number of kinds.
    std::vector<std::int32_t> spriteRegularConsumables;
    const char* iconSet = "bubbles";
    BattleScreen& BattleScreenObj;
    StoreUpgrades& storeUpgrades;
    Tournaments& tournamentsScript;
    LiveMatch* liveMatch = nullptr;  // the arena's live match, told of every bubble that gave its bonus
    SceneElement* bubbleObj = nullptr;  // the template, a hidden child of this element

    void onShown() override;
    void onHidden() override;

    void CreateBubble(std::int32_t waitSeconds);
    // One bubble now, outside the chain (tools and benchmarks).
    void SpawnBubble() { spawn(); }
    void SelectedRegularBubble(std::int32_t indexNum, SceneElement& bubbleTouched);
    bool CanShowStrengthBubble() const;

    std::int32_t gemsInFlight() const { return gems_in_flight_; }

private:
    std::int32_t nextWait();
    void spawn();

    std::int32_t gems_in_flight_ = 0;
};

class BubbleInfo : public CopyableComponent<BubbleInfo> {
public:
    explicit BubbleInfo(Consumables& owner) : consumables(owner) {}
    Consumables& consumables;
    std::int32_t consumableId = 0;
    SpriteView* icon = nullptr;  // the kind's picture; a copy points at its own

    void remapReferences(const CloneMap& map) override;
    void SetConsumable();
    std::int32_t GetConsumableId() const { return consumableId; }
};

class BubbleTouched : public CopyableComponent<BubbleTouched> {
public:
    static constexpr const char* kFloat = "playBubbleAnimation";
    static constexpr const char* kExplosion = "playExplosion";

    explicit BubbleTouched(Consumables& owner) : consumables(owner) {}
    Consumables& consumables;
    // The bubble's own parts, bound on the template; a copy points at its own.
    BubbleInfo* info = nullptr;
    SpriteView* shell = nullptr;
    SpriteView* icon = nullptr;
    TouchButton* uiItem = nullptr;
    AnimationController* ani = nullptr;
    bool hasBeenTouchedOnce = false;
    Vec3 posStart{};

    void onCreated() override;
    void onFirstFrame() override;
    void onShown() override;
    void remapReferences(const CloneMap& map) override;
    void OnClick();
};

class BubbleMoveRandomly : public CopyableComponent<BubbleMoveRandomly> {
public:
    PhysicsBody* rb = nullptr;
    float accelerationTime = 2.0f;
    float maxSpeed = 5.0f;
    Vec2 movement{};
    float timeLeft = 0.0f;

    void onCreated() override;
    void onFrame(float dt_s) override;
    void onPhysicsStep(float step_s) override;
};

}  // namespace clutch
