// CurrencyAnimationHandler: the level-end reward effect. Gold icons burst out of a start point and fly
// into the panel's gold icon, which pulses at each arrival; the panel pays the reward at once and counts
// its label up as the first icons arrive. Started from an event list of the level-end screen (the win
// panel's enable list).
#pragma once

#include "platform/component.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/tween/ease.h"

namespace CurrencySystem {

class CurrencyPanelView;

class CurrencyAnimationHandler : public engine::Behaviour {
  public:
    static constexpr float kMaxFlightDelay = 0.2f;
    static constexpr float kIconLingerTime = 0.15f;
    static constexpr float kPunchForce = 0.2f;
    static constexpr float kPunchDuration = 0.2f;

    engine::Ref<CurrencyPanelView> currencyPanelView;
    int levelEndClaimedIconCount = 0;
    engine::Ref<engine::Transform> animStartPoint;  // its local position is used
    // An inactive icon that is copied; its local scale is the icons' full size.
    engine::Ref<engine::Transform> refCurrencyIconOnScene;
    engine::Ref<engine::Transform> targetCurrencyIconOnScene;
    float explodeAnimForceAmount = 1.0f;  // radius of the burst
    float explodeAnimDuration = 1.0f;
    float moveToTargetAnimDuration = 2.0f;
    engine::Ease explosionEase = engine::Ease::OutQuad;
    engine::Ease moveToTargetEase = engine::Ease::InOutQuad;
    engine::Vec3 goldPosOffset{0.0f};  // x and y are subtracted from each burst target
    engine::Vec3 targetIconInitScale{1.0f};

    // Reads the target icon's resting scale.
    void Awake() override;

    // The burst after delayTime seconds of game time; the reward is paid now and counted from the moment
    // the first icons can arrive.
    void ClaimCurrencyGroupAnimationDelayed(float delayTime);
    void ClaimCurrencyGroupAnimation();

  private:
    void LaunchIcon(engine::Transform& reference, engine::Vec3 startLocal);
};

}  // namespace CurrencySystem
