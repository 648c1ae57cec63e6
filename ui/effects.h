#pragma once
// Small behaviours placed on screen elements that work on their own: idle
// animations, press fades, fade-ins, faded looks, spins, random arena
// particles, self-removing particles, scroll-length refreshes.
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace clutch {

class AnimationController;
class ParticleEffect;
class ScrollArea;
class SpriteView;
class TouchButton;

// Sets "playAnimation" for 5 s after a random whole-second pause of 0..11 s,
// over and over, until the element is first hidden.
class PlayAnimationRandomly : public ComponentBase<PlayAnimationRandomly> {
public:
    AnimationController* ani = nullptr;
    void onFirstFrame() override;

private:
    void cycle();
};

class ButtonFadeOnOff : public ComponentBase<ButtonFadeOnOff> {
public:
    TouchButton* uiItem = nullptr;
    SpriteView* spriteItem = nullptr;
    Color notSelectedColor = Color::white(255);
    Color selectedColor = Color::white(200);
    bool isActive = true;
    void onFirstFrame() override;
};

// Each showing: from transparent to white at 0.8 over 1.2 s.
class FadeInSprite : public ComponentBase<FadeInSprite> {
public:
    void onShown() override;
};

class FadedImg : public ComponentBase<FadedImg> {
public:
    bool isTab = false;
    void onCreated() override;
};

// Spins about the vertical axis at 100 degrees a second.
class Rotate : public CopyableComponent<Rotate> {
public:
    Vec3 angle{};
    void onFirstFrame() override;
    void onFrame(float dt_s) override;
};

class ScreenPlayParticleRandomly : public ComponentBase<ScreenPlayParticleRandomly> {
public:
    static constexpr int secondsToWaitMin = 3;
    static constexpr int secondsToWaitMax = 15;

    std::vector<SceneElement*> particleObj;  // templates
    SceneElement* screen = nullptr;
    SceneElement* playersBackOfHead = nullptr;
    std::vector<SceneElement*> playersParticleObj;
    int numOfParticles = 0;
    void onFirstFrame() override;
    void onShown() override;
    void onHidden() override;
    void PlayParticleRandomly();

private:
    void scheduleRandomly();
};

// Removes its element once its particles have had time to finish.
class ParticlePlayOnce : public CopyableComponent<ParticlePlayOnce> {
public:
    ParticleEffect* ps = nullptr;
    ParticlePlayOnce() = default;
    ParticlePlayOnce(const ParticlePlayOnce& o) : CopyableComponent(o) {}
    void onFirstFrame() override;
};

class OnEnableMeasureContent : public ComponentBase<OnEnableMeasureContent> {
public:
    ScrollArea* scrollableArea = nullptr;
    void onShown() override;
};

}  // namespace clutch
