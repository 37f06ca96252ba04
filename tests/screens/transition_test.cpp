// Entry and exit transitions of interface objects: the start state on every activation, scale, slide and
// fade, hiding through the view manager, the slide positions, the two missing-input warnings, and the
// punch pulse.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/screen.h"
#include "platform/tween/tweens.h"
#include "views/tween_helper.h"
#include "views/ui_object_transition.h"
#include "screens/view_manager.h"
#include "screens_world.h"

namespace screens_test {
namespace {

using namespace Corvane::UIViewManager;
using engine::Vec3;

// Plays transitions on the runtime clock and samples scale, position, alpha and the active flag on
// either side of the moment each should change. The fixture's Panel call builds a panel under the
// canvas together with a view manager that lists its view, so a test can run a transition directly
// or through Hide and Show. The view and manager pointers follow the latest Panel call, and a test
// that builds several panels destroys the earlier one first. The punch test needs no panel and
// works on a bare object.
class PanelView : public ViewBase {};

class TransitionTest : public ScreensTest {
  protected:
    // The canvas has to exist before the first Panel call, which parents the new panel to its
    // transform.
    TransitionTest() { canvas = &Canvas(); }

    // A 200 x 100 panel in the middle of the canvas, with a view and a transition authored by `author`.
    UIObjectTransition& Panel(const std::function<void(UIObjectTransition&)>& author, bool active = true) {
        // The scope lasts until the function returns, so the panel wakes with its size, view and
        // authored fields in place.
        engine::ConstructionScope scope;
        engine::SceneObject* object = engine::CreateObject("Panel", &canvas->transform());
        object->SetActive(active);
        auto* rect = object->AddComponent<engine::RectTransform>();
        rect->sizeDelta = {200.0f, 100.0f};
        view = object->AddComponent<PanelView>();
        auto* transition = object->AddComponent<UIObjectTransition>();
        author(*transition);
        views = &Make<ViewManager>("ViewManager", true, [&](ViewManager& m) { m.views = {view}; });
        return *transition;
    }
    float Scale(const UIObjectTransition& t) { return t.transform().localScale().x; }
    bool Active(const UIObjectTransition& t) { return t.gameObject().activeSelf(); }

    engine::SceneObject* canvas = nullptr;
    PanelView* view = nullptr;
    ViewManager* views = nullptr;
};

TEST_F(TransitionTest, AScaleInAndScaleOutViewHiddenAndShownThroughTheViewManager) {
    UIObjectTransition& t = Panel([](UIObjectTransition& t) {
        t.turnOnAtStart = true;
        t.turnOnDelayTime = 0.2f;
        t.turnOnScaleValue = 1.5f;
    });
    // The start state applies on activation, before any frame has run.
    EXPECT_EQ(Scale(t), 0.0f);
    // At 0.15 s the 0.2 s delay still holds the scale at 0; by 0.75 s the scale-in has reached its
    // authored 1.5.
    rt.Advance(0.15f);
    EXPECT_EQ(Scale(t), 0.0f);
    rt.Advance(0.6f);
    EXPECT_EQ(Scale(t), 1.5f);

    views->Hide(*view);
    rt.Advance(0.55f);
    EXPECT_EQ(Scale(t), 0.0f);
    EXPECT_TRUE(Active(t));  // a scale-out leaves the object active

    // The object was never deactivated, yet showing it must reset the scale and run the delay
    // again.
    views->Show(*view);
    EXPECT_EQ(Scale(t), 0.0f);
    rt.Advance(0.15f);
    EXPECT_EQ(Scale(t), 0.0f);
    rt.Advance(0.6f);
    EXPECT_EQ(Scale(t), 1.5f);
}

TEST_F(TransitionTest, AScaleInWithASlideOutComesBackToItsRestingPlace) {
    UIObjectTransition& t = Panel([](UIObjectTransition& t) {
        t.turnOnTransition = TransitionType::Scale;
        t.turnOffTransition = TransitionType::Slide;
        t.slideOutTo = SlideDirection::Up;
    });
    const Vec3 rest = t.initPos;
    // The resting place is the middle of the 540 x 960 screen. Sliding up adds the panel's own
    // height of 100 to the screen height of 960.
    EXPECT_EQ(rest, Vec3(270.0f, 480.0f, 0.0f));
    EXPECT_EQ(t.afterSlidePos, rest + Vec3(0.0f, 100.0f + 960.0f, 0.0f));
    rt.Advance(1.0f);
    EXPECT_EQ(Scale(t), 0.0f);  // no turn-on by itself: it waits in its start state

    t.TurnOnTransition();
    rt.Advance(0.55f);
    EXPECT_EQ(Scale(t), 1.0f);

    views->Hide(*view);
    rt.Advance(0.3f);
    EXPECT_TRUE(Active(t));
    EXPECT_GT(t.transform().position().y, rest.y);
    rt.Advance(0.25f);
    EXPECT_FALSE(Active(t));  // deactivated when the slide ends
    // The slide puts the panel back at rest when it ends; otherwise the next scale-in would grow
    // off screen.
    EXPECT_EQ(t.transform().position(), rest);

    views->Show(*view);
    t.TurnOnTransition();
    rt.Advance(0.55f);
    EXPECT_EQ(Scale(t), 1.0f);
    EXPECT_EQ(t.transform().position(), rest);

    // Shown again in the middle of a slide-out: the slide stops and the object stays active.
    views->Hide(*view);
    // The slide is cut off after 0.2 s. The full second that follows outlasts it, so a slide still
    // running would have deactivated the object by the check.
    rt.Advance(0.2f);
    views->Show(*view);
    rt.Advance(1.0f);
    EXPECT_TRUE(Active(t));
}

TEST_F(TransitionTest, SlidesStartAndEndAFullScreenAwayOnTheirSide) {
    struct Case {
        SlideDirection direction;
        Vec3 offset;
    };
    // Vertical slides move by 960 + 100 = 1060 and horizontal ones by 540 + 200 = 740, with the
    // other axis unchanged.
    for (const Case& c :
         {Case{SlideDirection::Up, {0.0f, 1060.0f, 0.0f}}, Case{SlideDirection::Down, {0.0f, -1060.0f, 0.0f}},
          Case{SlideDirection::Right, {740.0f, 0.0f, 0.0f}},
          Case{SlideDirection::Left, {-740.0f, 0.0f, 0.0f}}}) {
        SCOPED_TRACE(static_cast<int>(c.direction));
        UIObjectTransition& t = Panel([&](UIObjectTransition& t) {
            t.turnOnTransition = TransitionType::Slide;
            t.slideInFrom = c.direction;
            t.turnOffTransition = TransitionType::Slide;
            t.slideOutTo = c.direction;
            t.turnOnAtStart = true;
            t.turnOnDelayTime = 0.1f;
        });
        EXPECT_EQ(t.beforeSlidePos, t.initPos + c.offset);
        EXPECT_EQ(t.afterSlidePos, t.initPos + c.offset);
        // The panel already waits off screen during its 0.1 s delay.
        EXPECT_EQ(t.transform().position(), t.beforeSlidePos);
        rt.Advance(0.65f);
        EXPECT_EQ(t.transform().position(), t.initPos);
        engine::DestroyImmediate(&t.gameObject());
    }
}

TEST_F(TransitionTest, MissingCustomPointsAndImagesAreWarnedAbout) {
    engine::SceneObject* point = engine::CreateObject("Point");
    point->transform().setPosition(Vec3(5.0f, 6.0f, 0.0f));
    UIObjectTransition& custom = Panel([&](UIObjectTransition& t) {
        t.turnOnTransition = TransitionType::Slide;
        t.slideInFrom = SlideDirection::Custom;
        t.slideOutTo = SlideDirection::Custom;
        // Only the slide-in point is left unset, so exactly one warning is due.
        t.customSlideOutPoint = &point->transform();
    });
    EXPECT_EQ(
        log.Count(engine::LogLevel::Warning, "Assign a 'customSlideInPoint' to use custom slide mode !"), 1);
    EXPECT_EQ(custom.transform().position(), custom.initPos);  // not moved
    // A custom point is used as the position itself, not as an offset from rest.
    EXPECT_EQ(custom.afterSlidePos, Vec3(5.0f, 6.0f, 0.0f));
    engine::DestroyImmediate(&custom.gameObject());

    log.Clear();
    UIObjectTransition& fade = Panel([](UIObjectTransition& t) {
        t.turnOnTransition = TransitionType::Fade;
        t.turnOffTransition = TransitionType::Fade;
    });
    EXPECT_EQ(Scale(fade), 1.0f);
    // Each call warns once, and the total of two shows that activation adds no warning of its own.
    fade.TurnOnTransition();
    fade.TurnOffTransition();
    EXPECT_EQ(log.Count(engine::LogLevel::Warning,
                        "If you want to fade this object, you need to add image component on it!"),
              2);

    // With an image: alpha 0 at the start, up to turnOnFadeValue, and down over turnOffDuration.
    auto* image = fade.gameObject().AddComponent<engine::Image>();
    // Switching the object off and on runs the activation again, which can now set the alpha of
    // the added image to 0.
    fade.gameObject().SetActive(false);
    fade.turnOnFadeValue = 0.8f;
    fade.turnOffDuration = 1.0f;
    fade.gameObject().SetActive(true);
    EXPECT_EQ(image->color.a, 0.0f);
    fade.TurnOnTransition();
    rt.Advance(0.55f);
    EXPECT_FLOAT_EQ(image->color.a, 0.8f);
    fade.TurnOffTransition();
    // With a 1 s fade-out the image is still partly visible at 0.55 s and fully clear at 1.05 s.
    rt.Advance(0.55f);
    EXPECT_GT(image->color.a, 0.0f);
    rt.Advance(0.5f);
    EXPECT_EQ(image->color.a, 0.0f);
    EXPECT_TRUE(Active(fade));
}

TEST_F(TransitionTest, APunchStopsTheRunningTweenAndEndsOnTheRestingScale) {
    engine::SceneObject* icon = engine::CreateObject("Icon");
    engine::tween::Scale(icon->transform(), Vec3(5.0f), 1.0f);
    rt.Advance(0.3f);
    TweenHelper::PunchTransformAnim(icon->transform(), Vec3(2.0f), 0.2f, 0.2f);
    // The punch sets the resting scale within the call, dropping whatever size the interrupted
    // tween had reached.
    EXPECT_EQ(icon->transform().localScale(), Vec3(2.0f));
    float widest = 0.0f;
    // Fifteen frames last 0.25 s, just past the 0.2 s punch.
    for (int i = 0; i < 15; ++i) {
        rt.Step(kFrame);
        widest = std::max(widest, std::abs(icon->transform().localScale().x - 2.0f));
    }
    EXPECT_GT(widest, 0.05f);
    // The swing stays within 0.2 of the resting scale, 2 x 0.2 = 0.4, plus a small margin for
    // float rounding.
    EXPECT_LE(widest, 0.4f + 1e-4f);
    EXPECT_EQ(icon->transform().localScale(), Vec3(2.0f));
    // The first tween had 0.7 s left when the punch came, so this wait would expose it if it were
    // still running.
    rt.Advance(1.0f);
    EXPECT_EQ(icon->transform().localScale(), Vec3(2.0f));  // the earlier scale-up is gone
}

}  // namespace
}  // namespace screens_test
