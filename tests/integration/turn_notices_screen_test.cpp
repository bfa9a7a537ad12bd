// The notices of a side's turn on the kit: the turn banner (screen 14), the
// map-revealed notice (15), the loss report (54), the gold notices and
// summaries (86, 87, 97, 98), the medal notice (93), the city's armies (120)
// and the colour slots (128). Pictures of them go to the test output.
#include <gtest/gtest.h>

#include <algorithm>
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
#include "game/frontend/game_reset.h"
#include "game/frontend/main_menu.h"
#include "game/rules/army_losses.h"
#include "game/rules/city_actions.h"
#include "game/rules/medals.h"
#include "game/rules/dispatch.h"
#include "game/rules/gold_transfers.h"
#include "game/rules/turn_banner.h"
#include "game/rules/turn_order.h"
#include "game/rules/turn_calls.h"
#include "game/screens/army_screens.h"
#include "game/screens/gold_transfer.h"
#include "game/screens/medal_screen.h"
#include "game/screens/turn_banner.h"
#include "game/state/army_table.h"
#include "game/state/game_record.h"
#include "game/state/game_rules.h"
#include "game/state/machine_context.h"
#include "game/state/record_io.h"
#include "game/state/turn_order_record.h"
#include "tests/integration/screen_fixture.h"
#include "tests/support/keep_screenshot.h"

namespace {

using screentest::KitScreens;

// Puts the game record into a known state, opens one turn notice on the kit's screen stack, reads
// its labels back and feeds it events, then checks which screen is on top and what the game did.
// Two global hooks report into vectors of the running fixture: gTurnCalls.log takes the names of
// turn calls, and observeSent takes messages by way of gSent. Both hooks must be set before a
// notice opens and cleared before the fixture goes.
std::vector<std::pair<int, std::vector<int16_t>>>* gSent = nullptr;
void observeSent(int id, int, const uint8_t* payload, int length) {
    if (!gSent) return;
    std::vector<int16_t> words;
    // The bound i + 1 < length keeps each two-byte read inside the payload: a length of 5 gives
    // the words at 0 and 2 and drops the last byte. A length of 0 still records the id, with an
    // empty list.
    for (int i = 0; i + 1 < length; i += 2) words.push_back(int16_t(tavr::getU16(payload + i)));
    gSent->push_back({id, words});
}

class TurnNotices : public KitScreens {
protected:
    void SetUp() override {
        KitScreens::SetUp();
        resetGameGlobals();
        registerMessageHandlers();
        openEngine();
        ASSERT_TRUE(xTextTable.xLoad());
        xNetSession.xReset();
        xNetSession.xStartSolo();
        xNetSession.receive = dispatchGameMessage;
        // The menu lies under the notices, so top() has another screen to report once one closes.
        // Here 0 means success, while the notices' open calls return true.
        ASSERT_EQ(openMainMenuScreen(), 0);
        for (int s = 0; s < 3; ++s) {
            g.Side[s].present = g.Side[s].playing = 1;
            g.Side[s].control = 0;
            // -1 stands for no city, since 0 is a valid index into g.City.
            g.Side[s].homeCity = g.Side[s].capital = -1;
            g.Side[s].gold = 1000;
            g.Side[s].const238 = int16_t(15 + s);
        }
        rec::setName(g.Side[0].name, "Ivory Court");
        rec::setName(g.Side[1].name, "Ember March");
        g.Side[0].control = kControlHuman;
        // The side on turn is held in two records and the viewing side beside them; all three must
        // agree on side 0, the one side set to human control.
        g.currentSide = g.viewingSide = gTurnOrder.currentSide = 0;
        // The banner tests expect this number in their texts.
        setCurrentTurn(3);
        gGameRules.MedalsForRegulars = 1;
        gTurnCalls.log = &log;
        gSent = &sent;
        gMachine.observer = observeSent;
    }
    void TearDown() override {
        // The hooks come off first, because closing the popups and resetting the session below can
        // still run game code, and the vectors they point to end with the fixture.
        gSent = nullptr;
        gMachine.observer = nullptr;
        gTurnCalls.log = nullptr;
        while (xScreenStack.depth > 0) xScreenStack.xClosePopup();
        xTextTable.xFree();
        xNetSession.receive = nullptr;
        xNetSession.xReset();
        resetGameGlobals();
        KitScreens::TearDown();
    }
    // Dispatches straight to the screen stack instead of queueing as xPost does, so a test can
    // check the outcome on the next line.
    static void post(int32_t type, int32_t id, int32_t x = 0, int32_t y = 0) {
        xcEvent ev{};
        ev.xSet(type, id, 0, x, y, 0, 0);
        xScreenStack.xDispatchEvent(&ev);
    }
    static int top() { return xScreenStack.depth > 0 ? xScreenStack.xGetScreenId() : 0; }
    // A missing control and one that is not a label both give an empty string, so either fails a
    // comparison with real text instead of crashing.
    static std::string label(int32_t id) {
        auto* l = dynamic_cast<xcLabel*>(xScreenStack.xFindCtrl(id));
        return l ? std::string(l->text) : std::string();
    }
    // Counts one call name in the log as the mark of a started turn.
    int turnStarts() const { return int(std::count(log.begin(), log.end(), std::string("isQuestDue"))); }
    // True for one or more messages with this id; it does not check that there was exactly one.
    bool sentOne(int id) const {
        return std::count_if(sent.begin(), sent.end(), [id](const auto& m) { return m.first == id; }) > 0;
    }
    std::vector<std::string> log;
    std::vector<std::pair<int, std::vector<int16_t>>> sent;
};

TEST_F(TurnNotices, TheBannerNamesTheSideAndTurnAndTheFirstKeyStartsTheTurnOnce) {
    // A press made before the banner opened is dropped with the queue.
    xcEvent early{};
    early.xSet(xEV_LEFT_OUTSIDE, 1, 0, 5, 5, 5, 5);
    early.xPost();
    ASSERT_TRUE(openTurnBannerScreen());
    // Ten rounds of event handling would deliver the early press if it were still queued, and the
    // banner would be gone before its labels are read.
    for (int i = 0; i < 10; ++i) xCheckEvent();
    ASSERT_EQ(top(), kTurnBannerScreen);
    EXPECT_EQ(label(1), "Ivory Court");
    EXPECT_EQ(label(2), "Turn 3");
    testenv::keepScreenshot("turn_banner");
    EXPECT_EQ(turnStarts(), 0);
    post(xEV_LEFT_OUTSIDE, 0);  // a release is not a dismissal
    EXPECT_EQ(top(), kTurnBannerScreen);
    post(xEV_KEY, 32);
    EXPECT_NE(top(), kTurnBannerScreen);
    EXPECT_EQ(turnStarts(), 1);
    EXPECT_FALSE(sentOne(507)) << "one machine has no barrier";
    // A second dismissal reaching the banner's callback before it has gone.
    EXPECT_FALSE(takeTurnBannerDismissal());
}

TEST_F(TurnNotices, TheBannersLimitLine) {
    struct Case {
        int kind, value, minutes;
        std::string want;
    } cases[] = {
        {0, 0, 0, ""},
        {0, 40, 0, "Turn 3 of 40: the last turn ends the game."},
        {1, 6, 1, "Turn 3: 1 minute of play is left."},
        {1, 6, 0, "Turn 3: 0 minutes of play are left."},
        {1, 6, 5, "Turn 3: 5 minutes of play are left."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        g.gameLimitKind = int16_t(c.kind);
        g.gameLimitValue = int16_t(c.value);
        gTurnOrder.checkTime = 1000;
        // The extra 30000 ms shows that part minutes are dropped: for 5 minutes the end is 331000,
        // which leaves 330000 ms or five and a half minutes, and the line says 5. With 0 minutes,
        // half a minute is left and the line says 0.
        gTurnOrder.endTime = 1000 + c.minutes * 60000 + 30000;
        EXPECT_EQ(turnBannerLimitLine(), c.want);
    }
}

TEST_F(TurnNotices, TheMapRevealedNoticeGoesOnWithTheTurnAtItsButtonOrAKey) {
    ASSERT_TRUE(openMapRevealedDialog());
    EXPECT_EQ(top(), kMapRevealedLayout);
    testenv::keepScreenshot("map_revealed");
    post(xEV_KEY, 19);
    EXPECT_EQ(top(), kMapRevealedLayout) << "the screenshot key leaves it up";
    post(xEV_ACTIVATED, kMapRevealedButton);
    EXPECT_NE(top(), kMapRevealedLayout);
}

TEST_F(TurnNotices, TheLossReportCountsEvenNoArmy) {
    struct Case {
        int count;
        std::string want;
    } cases[] = {{0, "0 of your armies have left your service."},
                 {1, "One of your armies has left your service."},
                 {4, "4 of your armies have left your service."}};
    for (const Case& c : cases) {
        // Set before opening, as the text is built from this count. Only 1 takes the singular
        // wording; 0 is worded like 4.
        gArmyLossCount = c.count;
        ASSERT_TRUE(openArmyLossDialog());
        EXPECT_EQ(label(5), c.want);
        if (c.count == 4) testenv::keepScreenshot("army_losses");
        post(xEV_ACTIVATED, kArmyLossButton);
        EXPECT_NE(top(), kArmyLossLayout);
    }
}

TEST_F(TurnNotices, TheSendGoldSliderStopsAtWhatTheSideHasAndAtTwentyThousand) {
    g.Side[0].gold = 25000;
    ASSERT_TRUE(openSendGoldScreen(1));
    auto* slider = dynamic_cast<xcSlider*>(xScreenStack.xFindCtrl(4));
    ASSERT_NE(slider, nullptr);
    // With 25000 in the treasury the fixed cap is the lower bound, so it decides the maximum.
    EXPECT_EQ(slider->maximum, kSendGoldMost);
    post(xEV_ACTIVATED, 2);
    EXPECT_FALSE(sentOne(407)) << "closing without a change sends nothing";

    g.Side[0].gold = 700;
    // The promise leaves the treasury at once, 700 - 100 = 600, but can be taken back on the
    // screen, so the slider's maximum is 600 + 100 = 700.
    msgTransferGold(0, 1, 100);
    ASSERT_TRUE(openSendGoldScreen(1));
    EXPECT_EQ(sendGoldAmount(), 100);
    EXPECT_EQ(slider = dynamic_cast<xcSlider*>(xScreenStack.xFindCtrl(4)), slider);
    EXPECT_EQ(dynamic_cast<xcSlider*>(xScreenStack.xFindCtrl(4))->maximum, 700);
    xSetSliderPos(4, 300);
    // Stands for the event a player's drag would bring, so the screen takes up the new position.
    post(xEV_SLIDER, 4);
    EXPECT_EQ(sendGoldAmount(), 300);
    EXPECT_EQ(label(5), "Your treasury keeps 400.");  // 600 + 100 promised - 300
    testenv::keepScreenshot("send_gold");
    post(xEV_ACTIVATED, 2);
    // Indexed by sender, then receiver. The new amount replaces the promised 100 and is not added
    // to it, so the treasury ends at 700 - 300 = 400.
    EXPECT_EQ(g.pendingGold[0][1], 300);
    EXPECT_EQ(g.Side[0].gold, 400);
}

TEST_F(TurnNotices, TheGoldNoticeNamesTheSenderAndGoesOnWithTheTurn) {
    msgTransferGold(1, 0, 120);
    // The gift waits as pending gold until it is collected for side 0, which has to happen before
    // the notice can report it.
    ASSERT_TRUE(collectPendingGold(0));
    ASSERT_TRUE(openGoldReceivedDialog());
    EXPECT_EQ(label(4), "A gift from the realm of Ember March:");
    EXPECT_EQ(label(5), "120 has been added to your treasury.");
    testenv::keepScreenshot("gold_received");
    post(xEV_ACTIVATED, 1);
    EXPECT_NE(top(), kGoldReceivedLayout);
}

TEST_F(TurnNotices, TheSummariesCloseOnTheReleaseNotOnThePress) {
    for (int layout : {kGoldSummaryLayout, kTurnSummaryLayout}) {
        SCOPED_TRACE(layout);
        ASSERT_TRUE(layout == kGoldSummaryLayout ? openGoldSummaryScreen(300, 200) : openTurnSummaryScreen(300, 200));
        EXPECT_EQ(top(), layout);
        // In this event an id of 1 is the press and 0 the release.
        post(xEV_LEFT_OUTSIDE, 1);
        EXPECT_EQ(top(), layout) << "the press";
        testenv::keepScreenshot(layout == kGoldSummaryLayout ? "gold_summary" : "turn_summary");
        post(xEV_LEFT_OUTSIDE, 0);
        EXPECT_NE(top(), layout) << "the release";
    }
    // Opened without a position this time, and closed by a key, which needs no release after it.
    ASSERT_TRUE(openGoldSummaryScreen(-1, -1));
    EXPECT_EQ(label(4), "Treasury: 1000");
    post(xEV_KEY, 32);
    EXPECT_NE(top(), kGoldSummaryLayout);
}

TEST_F(TurnNotices, TheMedalNoticeNamesTheArmyTypeAndIsShownOnce) {
    ArmyRecord* a = allocArmy(0);
    ASSERT_NE(a, nullptr);
    a->setType(2);
    const int army = armyIndexOf(a);
    rec::setName(g.ArmyType[2].name, "Elven archers");
    // Awarding only leaves the medal pending; showPendingMedal opens the notice and uses the award
    // up, so the second call at the end finds none.
    msgAwardMedal(army);
    ASSERT_TRUE(showPendingMedal());
    EXPECT_EQ(top(), kMedalLayout);
    // The article follows the type's name: "An" before the vowel of "Elven".
    EXPECT_EQ(label(4), "An Elven archers has won a medal.");
    testenv::keepScreenshot("medal");
    post(xEV_ACTIVATED, kMedalOkButton);
    EXPECT_NE(top(), kMedalLayout);
    EXPECT_FALSE(showPendingMedal());
}

TEST_F(TurnNotices, TheCitysArmiesAndTheColourSlotsOpenAndClose) {
    g.nCity = 1;
    g.City[0].owner = 0;
    for (int k = 0; k < 25; ++k) {
        ArmyRecord* a = allocArmy(0);
        ASSERT_NE(a, nullptr);
        // An x of -1 together with transitCity marks an army as on its way to city 0. The lookup
        // matches on that x, so asking for -1 finds these armies, up to the number the screen
        // shows, and -2 finds none.
        a->x = -1;
        a->transitCity = 0;
    }
    EXPECT_EQ(int(armiesBoundFor(0, -1).size()), kCityArmiesShown);
    EXPECT_TRUE(armiesBoundFor(0, -2).empty());
    ASSERT_TRUE(openCityArmiesScreen(0));
    testenv::keepScreenshot("city_armies");
    post(xEV_ACTIVATED, 3);
    EXPECT_NE(top(), kCityArmiesLayout);

    // Button 13 steps the first slot on to the next value no other slot holds: 0 goes to 1, then 1
    // passes over 2 and 3 to 4. The third slot's -1 means no colour and reads "(none)".
    ASSERT_TRUE(openArmyEventScreen(5, {0, 2, -1, 3}));
    post(xEV_ACTIVATED, 13);
    EXPECT_EQ(armyEventSlots()[0], 1);
    post(xEV_ACTIVATED, 13);
    EXPECT_EQ(armyEventSlots()[0], 4) << "2 and 3 are held by other slots";
    EXPECT_EQ(label(5), "First colour");
    EXPECT_EQ(label(7), "(none)");
    testenv::keepScreenshot("colour_slots");
    post(xEV_ACTIVATED, 3);
    EXPECT_NE(top(), kArmyEventLayout);
    EXPECT_FALSE(sentOne(393)) << "Cancel sends nothing";
}

}  // namespace
