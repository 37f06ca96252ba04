// The small developer components: the folder opener's refusals and its single argument, the spinning
// decoration, the hide-on-press object, the contact relay and the pointer hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "devtools/collidable_object.h"
#include "devtools/haptic_test.h"
#include "devtools/jump_to_directory.h"
#include "devtools/mouse_tracker_hand.h"
#include "devtools/rotating_menu_asset.h"
#include "devtools/set_active_false_on_global_mouse_click.h"
#include "feedback/haptic_manager.h"
#include "platform/animator.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/runtime.h"
#include "platform/sdk/recording.h"
#include "support/temp_dir.h"

using namespace Corvane::DevTools;
namespace fs = std::filesystem;

namespace {

// Replaces the program that opens folders with a script that records its arguments, so the tests
// can check exactly what was launched without opening a window.
class JumpToDirectoryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root = temp.path();
        // The blanks, the semicolon and the dollar sign would be split or expanded by a shell. The
        // name arrives intact only if it is handed over as a single plain argument.
        fs::create_directories(root / "a b; echo $HOME");
        std::ofstream(root / "file.txt") << "x";
        // A stand-in opener that writes down how many arguments it got and what they were.
        opener = root / "opener.sh";
        // The script writes the argument count on the first line and then each argument on its own
        // line, so one folder yields "1", a line break and the path.
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \""
                              << (root / "args.txt").string() << "\"\n";
        // The script is started as a program, which needs the execute permission.
        fs::permissions(opener, fs::perms::owner_all);
        JumpToDirectory::SetOpenerProgram(opener.string());
    }
    // The opener is set on the class, not on one object, so it would otherwise stay in force for
    // later tests.
    void TearDown() override { JumpToDirectory::SetOpenerProgram("xdg-open"); }
    // Returns an empty string when the script has not written its file.
    std::string Args() {
        std::ifstream in(root / "args.txt");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    test_support::TempDir temp{"jump-to-directory"};
    fs::path root, opener;
};

TEST_F(JumpToDirectoryTest, OnlyAnExistingListedFolderIsOpenedAsOneArgument) {
    engine::Runtime rt;
    auto* jump = engine::CreateObject("Jump")->AddComponent<JumpToDirectory>();
    const std::string odd = (root / "a b; echo $HOME").string();
    jump->dirPaths = {odd, (root / "file.txt").string()};

    jump->JumpToSelectedDir();
    // The opener runs as a separate process, so its output may be read only after this wait. The
    // result is the number of openers waited for.
    EXPECT_EQ(JumpToDirectory::WaitForOpeners(), 1);
    // The path handed over is the canonical one, so the expected value is resolved in the same way
    // in case the temporary folder lies behind a link.
    EXPECT_EQ(Args(), "1\n" + fs::canonical(odd).string() + "\n");

    engine::LogCapture log;
    // With the earlier output removed, the file can reappear only if one of the refused paths
    // below starts the opener.
    fs::remove(root / "args.txt");
    jump->selectedDirPath = DirPath::Path2;  // a file, not a folder
    jump->JumpToSelectedDir();
    EXPECT_FALSE(JumpToDirectory::JumpToDir((root / "missing").string()));
    EXPECT_FALSE(JumpToDirectory::JumpToDir(""));
    // The selection still points at the second entry while the list now has one, so the index must
    // be checked before use.
    jump->dirPaths.resize(1);  // Path2 is no longer listed
    jump->JumpToSelectedDir();
    EXPECT_EQ(JumpToDirectory::WaitForOpeners(), 0);
    EXPECT_FALSE(fs::exists(root / "args.txt"));
    // One warning for each refusal: the file, the missing folder, the empty path and the unlisted
    // selection.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 4);

    JumpToDirectory::SetOpenerProgram((root / "no-such-opener").string());
    // The folder itself is good here, so the false result reports that the program could not be
    // started.
    EXPECT_FALSE(JumpToDirectory::JumpToDir(odd));
}

// A full turn in 18 seconds is 20 degrees a second, so 4.5 seconds give 90 degrees. Turning
// clockwise makes that -90, which reads as 270. The tolerance of half a degree covers one extra
// frame, about 0.33 degrees.
TEST(RotatingMenuAsset, TurnsOnceIn18SecondsOfGameTime) {
    engine::Runtime rt;
    auto* spinner = engine::CreateObject("Spinner")->AddComponent<RotatingMenuAsset>();
    rt.Step(1.0f / 60);
    rt.Advance(4.5f);  // a quarter turn, clockwise about z
    EXPECT_NEAR(spinner->transform().eulerAngles().z, 270.0f, 0.5f);
    engine::Time::setTimeScale(0.0f);
    // Five more seconds would add 100 degrees if the rotation followed real time instead of game
    // time.
    rt.Advance(5.0f);
    EXPECT_NEAR(spinner->transform().eulerAngles().z, 270.0f, 0.5f);
}

TEST(SetActiveFalseOnGlobalMouseClick, HidesOnThePressFrameOnly) {
    engine::Runtime rt;
    auto* object = engine::CreateObject("Popup");
    object->AddComponent<SetActiveFalseOnGlobalMouseClick>();
    // One frame without input runs first, so the press on the next frame is a clear change from up
    // to down.
    rt.Step(1.0f / 60);
    rt.input().PointerDown({10, 10});
    rt.Step(1.0f / 60);
    EXPECT_FALSE(object->activeSelf());

    object->SetActive(true);  // the button is still held: no new press
    // A check for a held button instead of a new press would hide the object again within this
    // half second.
    rt.Advance(0.5f);
    EXPECT_TRUE(object->activeSelf());
}

TEST(CollidableObject, RemembersTheLastToucherAndForgetsOnAnyExit) {
    engine::Runtime rt;
    auto* relay = engine::CreateObject("Relay");
    // The collider has to be there before the relay component is added, which turns it into a
    // trigger, as the assertion below confirms.
    relay->AddComponent<engine::BoxCollider>();
    auto* collidable = relay->AddComponent<CollidableObject>();
    int entered = 0;
    collidable->triggerEnterActions.AddListener([&] { ++entered; });
    ASSERT_TRUE(relay->GetComponent<engine::BoxCollider>()->isTrigger);

    auto makeBody = [](const char* name, engine::Vec3 at) {
        auto* o = engine::CreateObject(name);
        o->transform().setPosition(at);
        o->AddComponent<engine::BoxCollider>();
        // The body makes the object take part in contacts, and being kinematic keeps gravity from
        // moving it away from the relay.
        o->AddComponent<engine::Rigidbody>()->isKinematic = true;
        return o;
    };
    auto* first = makeBody("First", {0, 0, 0});
    // Long enough for two fixed steps of 0.02 seconds, so the contact is found before the second
    // object appears.
    rt.Advance(0.05f);
    auto* second = makeBody("Second", {0.2f, 0, 0});
    rt.Advance(0.05f);
    // Entering counts once per object; the repeated stay reports do not raise the number.
    EXPECT_EQ(entered, 2);
    EXPECT_EQ(collidable->detectedObject.get(), second);

    // One physics step: second stays (reported first), first leaves, and the exit clears the slot.
    first->transform().setPosition({50, 0, 0});
    rt.Step(engine::Time::fixedDeltaTime());
    // The slot is emptied although the object that left is not the one remembered and the second
    // is still touching.
    EXPECT_FALSE(collidable->detectedObject);
    rt.Step(engine::Time::fixedDeltaTime());  // second's next stay reports it again
    EXPECT_EQ(collidable->detectedObject.get(), second);
}

TEST(MouseTrackerHand, CartoonHandFollowsThePointerAndDrivesTheAnimator) {
    engine::Runtime rt;
    MouseTrackerHand* hand = nullptr;
    engine::SceneObject *woman = nullptr, *cartoon = nullptr;
    {
        // The hand wakes when this scope closes, so the fields and child objects set up inside are
        // in place when it chooses which hand to show.
        engine::ConstructionScope scope;
        auto* object = engine::CreateObject("Hand");
        woman = engine::CreateObject("Woman", &object->transform());
        cartoon = engine::CreateObject("Cartoon", &object->transform());
        hand = object->AddComponent<MouseTrackerHand>();
        hand->disableOnMobile = false;
        hand->womanHand = &woman->transform();
        hand->cartoonHand = &cartoon->transform();
        hand->handAnimator = object->AddComponent<engine::Animator>();
        // An unusual scale serves as a marker: any write to the unused hand's scale would show up
        // in the last check.
        woman->transform().setLocalScale(engine::Vec3(2.0f));
    }
    EXPECT_FALSE(woman->activeSelf());
    EXPECT_TRUE(cartoon->activeSelf());
    rt.Step(1.0f / 60);
    rt.input().PointerDown({120, 340});
    rt.Step(1.0f / 60);
    // Pointer coordinates are used directly as the position, with z at 0.
    EXPECT_EQ(hand->transform().position(), engine::Vec3(120, 340, 0));
    EXPECT_TRUE(hand->handAnimator->GetBool("isClicked"));
    EXPECT_EQ(woman->transform().localScale(), engine::Vec3(2.0f));  // never touched
}

}  // namespace

namespace {

TEST(HapticTest, DigitKeysPlayTheTestHapticsAndLogTheirNames) {
    engine::Runtime rt;
    engine::Sdk::ResetToRecording();
    {
        engine::ConstructionScope scope;
        auto* manager = engine::CreateObject("Haptics")->AddComponent<Managers::HapticManager>();
        auto settings = std::make_shared<Managers::HapticSettings>();
        settings->hapticData.resize(3);
        settings->hapticData[0].hapticName = "Haptic1";
        settings->hapticData[0].hapticType = engine::HapticPreset::Success;
        settings->hapticData[1].hapticName = "Haptic2";
        settings->hapticData[2].hapticName = "ContinuousHaptic3";
        settings->hapticData[2].isContinuousHaptic = true;
        manager->hapticSettings = settings;
        engine::CreateObject("Tester")->AddComponent<HapticTest>();
    }
    rt.Step(1.0f / 60);
    engine::LogCapture log;
    rt.input().KeyDown(engine::KeyCode::Alpha1);
    // Both keys go down before the same step, so each key must be checked on its own; stopping at
    // the first match would lose the second haptic.
    rt.input().KeyDown(engine::KeyCode::Alpha3);
    rt.Step(1.0f / 60);
    // A cast to a reference throws if the recording SDK is not installed, so the test cannot pass
    // by looking at the wrong object.
    auto& haptics = dynamic_cast<engine::RecordingHaptics&>(engine::Sdk::Haptics());
    ASSERT_EQ(haptics.calls().size(), 2u);
    EXPECT_EQ(haptics.calls()[0].preset, engine::HapticPreset::Success);
    EXPECT_EQ(haptics.calls()[1].kind, "constant");
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "Tester Haptic1"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "Tester ContinuousHaptic"), 1);
    // The 2 key is not pressed, so the middle entry must stay silent.
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "Haptic2"), 0);
}

}  // namespace
