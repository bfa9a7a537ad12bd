// The preferences dialog (78) and the combat options dialog (26) on the
// kit, driven by clicks: what OK and Cancel keep, the music switch acting at
// once, the slider that shows 10 - delay, what a network client may not
// change, and the options sent on. Screenshots of both go to the test output.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/le.h"
#include "engine/core/text_table.h"
#include "engine/net/net_session.h"
#include "engine/ui/control.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/label.h"
#include "engine/ui/screen_stack.h"
#include "engine/ui/slider.h"
#include "game/frontend/setup_messages.h"
#include "game/rules/preference_messages.h"
#include "game/state/combat_options.h"
#include "game/screens/combat_options_dialog.h"
#include "game/frontend/game_reset.h"
#include "game/frontend/main_menu.h"
#include "game/state/preferences.h"
#include "game/screens/preferences_dialog.h"
#include "game/rules/dispatch.h"
#include "game/screens/sound_cues.h"
#include "tests/integration/screen_fixture.h"
#include "tests/support/keep_screenshot.h"

namespace {

using screentest::KitScreens;

// Dialog 78 (440 x 330) and 26 (440 x 300) centred on 640 x 480.
constexpr int k78X = 100, k78Y = 75, k26X = 100, k26Y = 90;
struct Point {
    int x, y;
};
// Click targets are written relative to the dialog's top-left corner and shifted to screen
// coordinates here, so a moved dialog needs only its origin changed. For example kMusic, (28, 90)
// in dialog 78, is clicked at (128, 165).
constexpr Point at78(int x, int y) { return {k78X + x, k78Y + y}; }
constexpr Point at26(int x, int y) { return {k26X + x, k26Y + y}; }
constexpr Point kMusic = at78(28, 90), kFastest = at78(248, 134), kPrefsOk = at78(70, 303),
                kPrefsCancel = at78(220, 303), kCombatButton = at78(370, 303);
constexpr Point kFlagZero = at26(28, 68), kModeA3 = at26(248, 134), kCombatOk = at26(170, 279),
                kCombatCancel = at26(290, 279);

// The first 14 payload bytes of each message 414 that reached the session's receive hook, oldest
// first. SetUp empties it, so a test counts only its own messages.
std::vector<std::vector<uint8_t>> g_shared;
// Stands in as the session's receive hook. It copies the payload before passing the message on,
// and returns the dispatcher's own result, so the game still handles everything it would without
// the test listening.
int capture(MsgRecord* m) {
    if (m->id == 414) g_shared.emplace_back(m->payload, m->payload + 14);
    return dispatchGameMessage(m);
}

// A media output without sound: it only remembers which ids were started and not yet stopped. An
// id never played reads as not playing, because the map creates it as false.
struct Music final : MediaOutput {
    std::map<int32_t, bool> on;
    int kindOf(int32_t) override { return 0; }
    bool isPlaying(int32_t id) override { return on[id]; }
    void play(int32_t id) override { on[id] = true; }
    void playSound(int32_t, int32_t, int32_t) override {}
    void stop(int32_t id) override { on[id] = false; }
};

class OptionDialogs : public KitScreens {
protected:
    // The main menu is opened last and lies under the dialogs, which is why the tests expect
    // kMainMenuPage once OK or Cancel has closed one.
    void SetUp() override {
        KitScreens::SetUp();
        resetGameGlobals();
        registerMessageHandlers();
        registerSetupHandlers();
        g_shared.clear();
        setMediaOutput(&music);
        openEngine();
        ASSERT_TRUE(xTextTable.xLoad());
        xNetSession.receive = capture;
        // The tests read and write PREF.DAT and COMBAT.DAT by relative path in this directory;
        // only the directory is made here, not the files.
        std::filesystem::create_directories("DATA");
        gPreferences = defaultPreferences();
        ASSERT_EQ(openMainMenuScreen(), 0);
    }
    // Undoes the global state in turn: screens close while the text table is still loaded, and the
    // media output is detached before the fixture's music member is destroyed. The player index
    // and count go back to 0 and 1 because some tests pose as a network host or client.
    void TearDown() override {
        xScreenStack.xCloseAll();
        xTextTable.xFree();
        xNetSession.receive = nullptr;
        xNetSession.ownIndex = 0;
        xNetSession.playerCount = 1;
        setMediaOutput(nullptr);
        resetGameGlobals();
        KitScreens::TearDown();
    }
    static void click(Point p) {
        // What opening and refreshing posted is read first: the queue is short.
        for (int i = 0; i < 100; ++i) xCheckEvent();
        xInput.xLeftDown(p.x, p.y, 0);
        xInput.xLeftUp(p.x, p.y, 0);
        // Handles what the click itself posted, so the caller can check its effect right after
        // click returns.
        for (int i = 0; i < 100; ++i) xCheckEvent();
    }
    // Gives -9 when the id is missing or is no xcControl. The tests expect 0 or 2, so a lost
    // control fails the comparison instead of crashing on a null pointer.
    static int16_t stateOf(int32_t id) {
        auto* c = dynamic_cast<xcControl*>(xScreenStack.xFindCtrl(id));
        return c ? c->state : -9;
    }
    static xcSlider* slider(int32_t id) { return dynamic_cast<xcSlider*>(xScreenStack.xFindCtrl(id)); }
    Music music;
};

TEST_F(OptionDialogs, PreferencesOkAppliesAndSaves) {
    // Music has to be running first, or the later check for id 0 would pass without the switch
    // doing anything.
    playMusic(0, 0, 0);
    ASSERT_NE(currentMusicId(), 0);
    ASSERT_EQ(openPreferencesScreen(), 0);
    EXPECT_EQ(xScreenStack.xGetScreenId(), kPreferencesDialog);
    testenv::keepScreenshot("dialog_78");
    EXPECT_EQ(xGetCtrlCheck(7), 1);
    EXPECT_EQ(slider(15)->value, 6);
    EXPECT_EQ(slider(14)->value, 9);

    click(kMusic);
    EXPECT_EQ(currentMusicId(), 0) << "music off stops the music at once";
    click(kFastest);
    EXPECT_EQ(animationSpeed(gPreferences), 3);
    click(kPrefsOk);
    EXPECT_EQ(xScreenStack.xGetScreenId(), kMainMenuPage);
    EXPECT_EQ(gAnimationPair.stepPixels, 6) << "applied";
    EXPECT_FALSE(preferredMediaLevels().musicOn);
    const std::string file = testenv::readFile("DATA/PREF.DAT");
    ASSERT_EQ(file.size(), 16u) << "saved";
    // The cast matters where char is signed: 0xFD would then read as -3 and never equal 253.
    EXPECT_EQ(uint8_t(file[0]), 0xFD) << "music off, speed 3";
}

TEST_F(OptionDialogs, PreferencesCancelRestoresAndReapplies) {
    const Preferences before = gPreferences;
    // Puts the unchanged preferences into effect first, so that the step of 12 pixels checked at
    // the end is theirs; the fastest speed would give 6.
    applyPreferences(gPreferences);
    ASSERT_EQ(openPreferencesScreen(), 0);
    click(kMusic);
    click(kFastest);
    EXPECT_FALSE(preferredMediaLevels().musicOn) << "the switch took effect at once";
    click(kPrefsCancel);
    EXPECT_EQ(xScreenStack.xGetScreenId(), kMainMenuPage);
    EXPECT_EQ(std::memcmp(&gPreferences, &before, sizeof before), 0);
    EXPECT_TRUE(preferredMediaLevels().musicOn) << "re-applied";
    EXPECT_EQ(gAnimationPair.stepPixels, 12);
    EXPECT_FALSE(std::filesystem::exists("DATA/PREF.DAT")) << "Cancel saves nothing";
}

TEST_F(OptionDialogs, AClientMayNotChangeTheHostsShare) {
    // Two players and own index 1 make this machine a client. State 2 is then expected on the
    // controls it may not use and 0 on those left open to it.
    xNetSession.playerCount = 2;
    xNetSession.ownIndex = 1;
    ASSERT_EQ(openPreferencesScreen(), 0);
    for (int id : {9, 10, 11, 12, 3}) EXPECT_EQ(stateOf(id), 2) << id;
    for (int id : {4, 5, 6, 7, 8, 22, 24, 25, 13, 1, 2}) EXPECT_EQ(stateOf(id), 0) << id;
    click(kCombatButton);
    EXPECT_EQ(xScreenStack.xGetScreenId(), kCombatOptionsScreen);
    for (int id : {2, 3, 4, 5, 8, 9, 10, 11, 13, 14, 15, 16, 17, 18, 19}) EXPECT_EQ(stateOf(id), 2) << id;
    // The slider is checked through its own enabled flag, not through the control state used for
    // the others.
    EXPECT_FALSE(slider(20)->enabled);
    for (int id : {23, 24}) EXPECT_EQ(stateOf(id), 0) << id;
}

TEST_F(OptionDialogs, CombatOkSavesAndSendsTheOptionsOn) {
    xNetSession.playerCount = 2;  // the host of a network game
    ASSERT_EQ(openCombatOptionsScreen(), 0);
    testenv::keepScreenshot("dialog_26");
    EXPECT_EQ(slider(20)->value, 4) << "10 - delay 6";
    EXPECT_EQ(xGetCtrlCheck(19), 1);
    click(kFlagZero);
    click(kModeA3);
    click(kCombatOk);
    EXPECT_EQ(xScreenStack.xGetScreenId(), kMainMenuPage);
    // The explicit length 13 is needed because the text starts with a zero byte and would
    // otherwise end up empty. Byte 0 is the flag just clicked off, byte 7 is mode A, now 3, and
    // byte 11 is the delay, still 6.
    EXPECT_EQ(testenv::readFile("DATA/COMBAT.DAT"), std::string("\0\1\1\1\1\1\0\3\0\1\0\6\0", 13));
    // Exactly one message for one OK; the assert also guards the index on the next line.
    ASSERT_EQ(g_shared.size(), 1u);
    EXPECT_EQ(g_shared[0][8], 3) << "mode A";
}

TEST_F(OptionDialogs, CombatCancelReadsTheFileBack) {
    // Values that differ from what the clicks set: flag 0 on, mode A 1 and delay 3, which the
    // slider shows as 10 - 3 = 7.
    testenv::writeFile("DATA/COMBAT.DAT", std::string("\1\0\1\0\1\0\1\1\0\2\0\3\0", 13));
    ASSERT_TRUE(loadCombatOptions(gCombatOptions));
    ASSERT_EQ(openCombatOptionsScreen(), 0);
    EXPECT_EQ(slider(20)->value, 7);
    click(kFlagZero);
    click(kModeA3);
    // The click already changed the live options, so the values found after Cancel must have been
    // restored.
    EXPECT_EQ(gCombatOptions.flag[0], 0);
    click(kCombatCancel);
    EXPECT_EQ(xScreenStack.xGetScreenId(), kMainMenuPage);
    EXPECT_EQ(gCombatOptions.flag[0], 1);
    EXPECT_EQ(int(gCombatOptions.modeA), 1);
    EXPECT_EQ(int(gCombatOptions.delay), 3);
    EXPECT_TRUE(g_shared.empty());
}

// Each show check of dialog 26 says what its flag does: its words (its
// caption, or the label on its row right of it) name the battles the battle display reads the
// flag for, so that a player who unticks "Computer against computer" or the
// whole "Battle screen" gets what the box says.
TEST_F(OptionDialogs, EachShowCheckNamesTheBattlesItsFlagShows) {
    ASSERT_EQ(openCombatOptionsScreen(), 0);
    xcScreen* s = xScreenStack.xCurrentScreen();
    ASSERT_NE(s, nullptr);
    // The box's words: its caption, or a label beside it where they do not
    // fit a caption.
    auto labelBeside = [&](int32_t id) {
        // A missing box yields "?" and a box without words "none"; neither equals an expected
        // label, so both show up as failures naming the check.
        auto* box = dynamic_cast<xcCheckBox*>(xScreenStack.xFindCtrl(id));
        if (!box) return std::string("?");
        if (box->caption[0]) return std::string(box->caption);
        for (int i = 0; i < s->xElementCount(); ++i) {
            auto* l = dynamic_cast<xcLabel*>(s->xElementAt(i));
            // A label counts as beside the box when its anchor lies from 2 pixels above to 4 below
            // the box's top and right of its left edge. With a top of 100 that is 98 to 104. The
            // first match in element order wins.
            if (l && l->anchorY >= box->xTop() - 2 && l->anchorY <= box->xTop() + 4 && l->anchorX > box->xLeft())
                return std::string(l->text);
        }
        return std::string("none");
    };
    const struct {
        int32_t check;
        const char* label;
    } rows[] = {{19, "Battle screen"},
                {13, "Human against human"},
                {14, "Human against computer"},
                {15, "Human against neutral"},
                {16, "Computer against human"},
                {17, "Computer against computer"},
                {18, "Computer against neutral"}};
    for (const auto& r : rows) EXPECT_EQ(labelBeside(r.check), r.label) << "check " << r.check;
}

}  // namespace
