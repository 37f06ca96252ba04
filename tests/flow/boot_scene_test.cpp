// The boot scene's loader (both modes, the hold, the bar and its text), the first-launch record and
// the loading overlay.
#include <gtest/gtest.h>

#include <memory>

#include "flow/load_next_scene.h"
#include "flow/loading_controller.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/save/memory_save_store.h"
#include "platform/ui_widgets.h"

namespace flow_test {
namespace {

using Marlune::Managers::LoadNextScene;

constexpr float kFrame = 1.0f / 60.0f;

TEST(LoadNextScenePercent, RoundsHalvesToTheEvenPercent) {
    EXPECT_EQ(LoadNextScene::PercentText(0.9f + 0.1f), "100%");
    EXPECT_EQ(LoadNextScene::PercentText(0.345f + 0.1f), "44%");
    EXPECT_EQ(LoadNextScene::PercentText(0.555f + 0.1f), "66%");
    EXPECT_EQ(LoadNextScene::PercentText(0.3f + 0.1f), "40%");
    EXPECT_EQ(LoadNextScene::PercentText(0.0f), "0%");
}

class BootScene : public ::testing::Test {
  protected:
    void SetUp() override {
        store = std::make_shared<engine::MemorySaveStore>();
        engine::SaveStore::SetCurrent(store);
        runtime.RegisterScene(0, "Boot", [this](engine::Scene&) {
            auto* loaderObject = engine::CreateObject("LoadNextScene");
            loader = loaderObject->AddComponent<LoadNextScene>();
            loader->loadMode = mode;
            if (withBar) {
                bar = engine::CreateObject("Bar")->AddComponent<engine::Image>();
                bar->fillAmount = 0.0f;
                text = engine::CreateObject("Text")->AddComponent<engine::Text>();
                loader->progressBar = bar;
                loader->progressText = text;
            }
        });
        runtime.RegisterScene(1, "Next", [](engine::Scene&) { engine::CreateObject("NextSceneMarker"); });
    }
    void TearDown() override { engine::SaveStore::SetCurrent(nullptr); }

    // Builds the boot scene; its loader starts with the following frame.
    void Boot() {
        runtime.LoadScene(0);
        runtime.Step(kFrame);
        ASSERT_EQ(runtime.activeScene().buildIndex(), 0);
    }
    // Frames until the next scene is active; the real time they took.
    double SecondsUntilNextScene(double limit = 5.0) {
        double start = runtime.time().unscaledTime;
        while (runtime.activeScene().buildIndex() != 1 && runtime.time().unscaledTime - start < limit)
            runtime.Step(kFrame);
        return runtime.time().unscaledTime - start;
    }

    std::shared_ptr<engine::MemorySaveStore> store;
    engine::Runtime runtime;
    LoadNextScene::LoadMode mode = LoadNextScene::LoadMode::LoadNextSceneAsync;
    bool withBar = true;
    LoadNextScene* loader = nullptr;
    engine::Image* bar = nullptr;
    engine::Text* text = nullptr;
};

TEST_F(BootScene, AnInstantLoadIsHeldForOneSecondAndEndsOnAFullBar) {
    Boot();
    engine::Ref<engine::Image> barRef(bar);
    engine::Ref<engine::Text> textRef(text);
    runtime.Advance(0.5f);
    EXPECT_EQ(runtime.activeScene().buildIndex(), 0);
    EXPECT_FLOAT_EQ(bar->fillAmount, 1.0f);  // the background load is long at 0.9
    EXPECT_EQ(text->text, "100%");

    double seconds = SecondsUntilNextScene() + 0.5;
    EXPECT_GE(seconds, 1.0);
    EXPECT_LT(seconds, 1.25);
    EXPECT_NE(runtime.Find("NextSceneMarker"), nullptr);
    EXPECT_FALSE(barRef);  // the boot scene is gone
}

TEST_F(BootScene, TheBarFollowsTheProgressOfASlowerLoad) {
    Boot();
    // The first update comes 50 ms in: by then the background load reports 0.9 (three frames at 0.3).
    runtime.Step(kFrame);
    runtime.Step(kFrame);
    EXPECT_FLOAT_EQ(bar->fillAmount, 0.0f);  // nothing written before the first wait ends
    EXPECT_TRUE(text->text.empty());
    runtime.Advance(0.05f);
    EXPECT_GT(bar->fillAmount, 0.0f);
    EXPECT_EQ(text->text, LoadNextScene::PercentText(bar->fillAmount));
}

TEST_F(BootScene, WithoutABarTheLoadIsStillHeldAndNoTextIsWritten) {
    withBar = false;
    Boot();
    double seconds = SecondsUntilNextScene();
    EXPECT_GE(seconds, 1.0);
    EXPECT_LT(seconds, 1.25);
}

TEST_F(BootScene, ImmediateModeLoadsTheNextSceneAtTheEndOfTheFirstFrame) {
    mode = LoadNextScene::LoadMode::LoadNextSceneImmediately;
    Boot();
    runtime.Step(kFrame);
    EXPECT_EQ(runtime.activeScene().buildIndex(), 1);
}

TEST_F(BootScene, TheFirstLaunchIsRecordedOnceAndLaterLaunchesLeaveIt) {
    Boot();
    EXPECT_FALSE(store->HasKey("notFirstOpen"));
    runtime.Step(kFrame);  // the loader starts: load requested, then the check
    EXPECT_TRUE(store->GetBool("notFirstOpen", false));

    store->SetBool("notFirstOpen", false);  // any stored value means "opened before"
    int writes = 0;
    store->AddWriteListener(
        [&](const std::string&, engine::SaveType, const engine::SaveValue&) { ++writes; });
    runtime.LoadScene(0);
    runtime.Advance(0.1f);
    EXPECT_EQ(writes, 0);
    EXPECT_FALSE(store->GetBool("notFirstOpen", true));
}

TEST(LoadingController, HidesItsPanelWhenTheBarIsFull) {
    engine::Runtime runtime;
    auto* panel = engine::CreateObject("LoadingPanel");
    panel->SetActive(false);
    auto* bar = engine::CreateObject("LoadingBar", &panel->transform())->AddComponent<engine::Image>();
    bar->fillAmount = 0.6f;
    auto* controller = engine::CreateObject("Loading")->AddComponent<Marlune::Managers::LoadingController>();
    controller->loadingPanel = panel;
    controller->loadingBar = bar;
    controller->loadingDuration = 2.0f;

    runtime.Step(kFrame);  // Start
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_LT(bar->fillAmount, 0.01f);
    runtime.Advance(1.9f);
    EXPECT_TRUE(panel->activeSelf());
    runtime.Advance(0.15f);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FLOAT_EQ(bar->fillAmount, 1.0f);
}

}  // namespace
}  // namespace flow_test
