// Sound effects: the player's sound setting, name and key look-ups, and the listener.
#include <gtest/gtest.h>

#include "feedback/sfx_manager.h"
#include "feedback_fixture.h"
#include "platform/input.h"

using Managers::SFXManager;
using Marlune::Config::AudioClipInfo;
using Marlune::Config::SoundConfig;

namespace {

class SfxTest : public feedback_test::FeedbackTest {
  protected:
    // A camera tagged "MainCamera" at (1, 2, 3) and a manager with the given table.
    SFXManager* Make(std::vector<AudioClipInfo> sounds, bool withCamera = true) {
        if (withCamera) {
            auto* cam = engine::CreateObject("Main Camera");
            cam->setTag("MainCamera");
            cam->transform().setPosition({1, 2, 3});
        }
        engine::ConstructionScope scope;
        auto* sfx = engine::CreateObject("Sound")->AddComponent<SFXManager>();
        auto config = std::make_shared<SoundConfig>();
        config->allSounds = std::move(sounds);
        sfx->soundConfig = config;
        return sfx;
    }
    // One press and release of a key, each in its own frame.
    void Press(engine::KeyCode key) {
        rt.input().KeyDown(key);
        rt.Step(1.0f / 60);
        rt.input().KeyUp(key);
        rt.Step(1.0f / 60);
    }
    // Clip names (file names without extension) of the plays so far.
    std::vector<std::string> Played() {
        std::vector<std::string> out;
        for (const auto& p : audio().plays()) out.push_back(p.clip);
        return out;
    }
    const std::string click = feedback_test::SoundFile("click.wav");
    const std::string button = feedback_test::SoundFile("ui_button_click.wav");
    const std::string clickName = "click", buttonName = "ui_button_click";
};

TEST_F(SfxTest, NamedPlayFollowsTheSoundSettingButTheKeyHookDoesNot) {
    struct Case {
        const char* name;
        int setting;  // -1: key absent
        bool namedPlays;
    };
    for (const Case& c : {Case{"absent", -1, true}, Case{"on", 1, true}, Case{"off", 0, false}}) {
        SCOPED_TRACE(c.name);
        store().DeleteAll();
        audio().Clear();
        if (c.setting >= 0) store().SetBool("SoundsEnabled", c.setting == 1);
        SFXManager* sfx = Make({{"Click", 0.8f, "Alpha4", click}});

        sfx->PlayClipAtPointByName("Click");
        ASSERT_EQ(audio().plays().size(), c.namedPlays ? 1u : 0u);
        if (c.namedPlays) {
            EXPECT_FLOAT_EQ(audio().plays()[0].volume, 0.8f);
            EXPECT_EQ(audio().plays()[0].position, engine::Vec3(1, 2, 3));
        }

        audio().Clear();
        Press(engine::KeyCode::Alpha4);
        EXPECT_EQ(Played(), std::vector<std::string>{clickName});
        engine::DestroyImmediate(&sfx->gameObject());
    }
}

TEST_F(SfxTest, TheSettingIsReadAtEveryPlay) {
    SFXManager* sfx = Make({{"Click", 1.0f, "None", click}});
    sfx->PlayClipAtPointByName("Click");
    store().SetBool("SoundsEnabled", false);
    sfx->PlayClipAtPointByName("Click");
    store().SetBool("SoundsEnabled", true);
    sfx->PlayClipAtPointByName("Click");
    EXPECT_EQ(audio().plays().size(), 2u);
}

TEST_F(SfxTest, FirstEntryOfANameWinsAndNamesAreCaseSensitive) {
    SFXManager* sfx = Make({{"Click", 0.5f, "Alpha4", click},
                            {"Click", 0.9f, "Alpha4", button},
                            {"UI_ButtonClick", 1.0f, "None", button},
                            {"NoClip", 1.0f, "None", ""}});
    engine::LogCapture log;
    sfx->PlayClipAtPointByName("Click");
    sfx->PlayClipAtPointByName("click");
    sfx->PlayClipAtPointByName("Unknown");
    sfx->PlayClipAtPointByName("NoClip");
    EXPECT_EQ(Played(), std::vector<std::string>{clickName});
    EXPECT_TRUE(log.lines().empty());

    // By key, both entries that share it play, in table order.
    audio().Clear();
    Press(engine::KeyCode::Alpha4);
    EXPECT_EQ(Played(), (std::vector<std::string>{clickName, buttonName}));
}

TEST_F(SfxTest, AMissingListenerIsReportedAtCreationAndAtEveryKeyPlay) {
    engine::LogCapture log;
    SFXManager* sfx = Make({{"Click", 1.0f, "Alpha4", click}}, /*withCamera=*/false);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "MainCamera"), 1);

    sfx->PlayClipAtPointByName("Click");  // nowhere to play: silent
    Press(engine::KeyCode::Alpha4);
    Press(engine::KeyCode::Alpha4);
    EXPECT_TRUE(audio().plays().empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "listener"), 3);
}

}  // namespace
