/*
 * Runs the coin effect as a chain of tweens. The delayed entry point schedules the burst and tells
 * the panel at once how long to wait; the burst launches a number of icon copies, each of which
 * spreads out, flies to the target and triggers sound and pulse on arrival. Each stage starts from
 * the completion callback of the one before. Awake has to record the target's scale before the
 * first pulse.
 */
#include "economy/currency_animation_handler.h"

#include "economy/currency_panel_view.h"
#include "platform/random.h"
#include "platform/runtime.h"
#include "platform/tween/tweens.h"
#include "platform/ui.h"
#include "views/tween_helper.h"
#include "feedback/sfx_manager.h"
#include "core/keys.h"

namespace CurrencySystem {

namespace {

// A copy of the reference icon: its rectangle and image, under the same parent.
engine::SceneObject* CopyIcon(const engine::Transform& reference) {
    const engine::SceneObject& source = reference.gameObject();
    engine::SceneObject* copy = engine::CreateObject(source.name(), reference.parent());
    // Kept inactive while it is being assembled; LaunchIcon activates the finished copy.
    copy->SetActive(false);
    copy->setTag(source.tag());
    copy->setLayer(source.layer());
    if (const auto* rect = source.GetComponent<engine::RectTransform>()) {
        auto* r = copy->AddComponent<engine::RectTransform>();
        r->anchorMin = rect->anchorMin;
        r->anchorMax = rect->anchorMax;
        r->pivot = rect->pivot;
        r->sizeDelta = rect->sizeDelta;
    }
    if (const auto* image = source.GetComponent<engine::Image>()) {
        auto* i = copy->AddComponent<engine::Image>();
        i->sprite = image->sprite;
        i->color = image->color;
        i->type = image->type;
        i->preserveAspect = image->preserveAspect;
        // Flying coins must not catch the player's taps.
        i->raycastTarget = false;
    }
    copy->transform().setLocalRotation(reference.localRotation());
    copy->transform().setLocalScale(reference.localScale());
    return copy;
}

// An interface object's world position follows its layout once the layout has been read.
engine::Vec3 WorldPosition(engine::Transform& tr) {
    // Sync applies the layout to the transform first; otherwise the position read below could be
    // out of date.
    if (auto* rect = tr.gameObject().GetComponent<engine::RectTransform>()) rect->Sync();
    return tr.position();
}

}  // namespace

void CurrencyAnimationHandler::Awake() {
    if (engine::Transform* target = targetCurrencyIconOnScene.get())
        targetIconInitScale = target->localScale();
}

void CurrencyAnimationHandler::ClaimCurrencyGroupAnimationDelayed(float delayTime) {
    engine::tween::DelayedCall(
        delayTime, [this] { ClaimCurrencyGroupAnimation(); }, false)
        .SetTarget(*this);
    // The wait equals the earliest arrival: a 0.5 s delay with the default durations gives 0.5 + 1
    // + 2 = 3.5 s. The random flight delay can add up to 0.2 s for single icons.
    if (CurrencyPanelView* panel = currencyPanelView.get())
        panel->UpdateCurrencyOnSuccess(delayTime + explodeAnimDuration + moveToTargetAnimDuration);
}

void CurrencyAnimationHandler::ClaimCurrencyGroupAnimation() {
    engine::Transform* reference = refCurrencyIconOnScene.get();
    engine::Transform* start = animStartPoint.get();
    // A missing reference or start point means no icons, but the delayed entry point has notified
    // the panel regardless.
    if (!reference || !start) return;
    const engine::Vec3 p = start->localPosition();
    for (int i = 0; i < levelEndClaimedIconCount; ++i) LaunchIcon(*reference, p);
}

void CurrencyAnimationHandler::LaunchIcon(engine::Transform& reference, engine::Vec3 p) {
    engine::SceneObject* icon = CopyIcon(reference);
    icon->SetActive(true);
    engine::Transform& tr = icon->transform();
    // Starts at zero size and grows to the reference's scale over the same time as the burst.
    tr.setLocalScale(engine::Vec3(0.0f));
    tr.setLocalPosition(p);
    const engine::Vec3 r = engine::Random::InsideUnitSphere();

    engine::tween::Scale(tr, reference.localScale(), explodeAnimDuration);
    // With p.x = 10, r.x = 0.5, a force of 100 and an offset of 5, the target x is 10 + 50 - 5 =
    // 55. The depth is flattened to 0.
    const engine::Vec3 burst(p.x + r.x * explodeAnimForceAmount - goldPosOffset.x,
                             p.y + r.y * explodeAnimForceAmount - goldPosOffset.y, 0.0f);
    // The callbacks run later, when the icon or this handler may be gone, so they hold references
    // and look them up again instead of keeping raw pointers.
    engine::Ref<engine::SceneObject> iconRef(icon);
    engine::Ref<CurrencyAnimationHandler> self(this);
    engine::tween::LocalMove(tr, burst, explodeAnimDuration)
        .SetEase(explosionEase)
        .OnComplete([iconRef, self] {
            CurrencyAnimationHandler* handler = self.get();
            engine::SceneObject* flying = iconRef.get();
            if (!handler || !flying) return;
            engine::Transform* target = handler->targetCurrencyIconOnScene.get();
            if (!target) {
                engine::Destroy(flying);
                return;
            }
            // The destination is read once, when the burst ends. The random delay staggers icons
            // that finished bursting together.
            engine::tween::Move(flying->transform(), WorldPosition(*target),
                                handler->moveToTargetAnimDuration)
                .SetEase(handler->moveToTargetEase)
                .SetDelay(engine::Random::Range(0.0f, kMaxFlightDelay))
                .OnComplete([iconRef, self] {
                    // Done before the handler check, so an arrived icon is removed even if the
                    // handler no longer exists.
                    if (engine::SceneObject* arrived = iconRef.get())
                        engine::Destroy(arrived, kIconLingerTime);
                    CurrencyAnimationHandler* h = self.get();
                    if (!h) return;
                    ::Managers::SFXManager::Play(Keys::SoundKeywords::COIN);
                    // Passes the scale stored in Awake, since close arrivals can find the target
                    // still in mid-pulse.
                    if (engine::Transform* t = h->targetCurrencyIconOnScene.get())
                        Corvane::UIViewManager::TweenHelper::PunchTransformAnim(*t, h->targetIconInitScale,
                                                                                kPunchForce, kPunchDuration);
                });
        });
}

}  // namespace CurrencySystem
