// The hire dialog (popup 16) on the kit: a free hero cannot be declined, a
// paid one can; the sex buttons change the figure and the name; a new name
// typed is the one asked for; Hire sends the offer and the side's turn start
// goes on. A picture of the dialog goes to the test output.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/text_table.h"
#include "engine/gfx/font_list.h"
#include "engine/net/net_session.h"
#include "engine/ui/control.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/label.h"
#include "engine/ui/screen_stack.h"
#include "game/frontend/game_reset.h"
#include "game/frontend/main_menu.h"
#include "game/rules/dispatch.h"
#include "game/rules/heroes.h"
#include "game/rules/turn_order.h"
#include "game/screens/hire_hero_screen.h"
#include "game/state/game_record.h"
#include "game/state/game_rules.h"
#include "game/state/machine_context.h"
#include "game/state/map_file.h"
#include "game/state/record_io.h"
#include "game/state/world_lookups.h"
#include "tests/integration/kit_game_screens.h"
#include "tests/integration/screen_input.h"
#include "tests/support/keep_screenshot.h"

namespace {

using screeninput::activate;
using screeninput::pump;

using screentest::KitGameScreens;

// Drives the real dialog through the screen stack and judges it by the messages sent and by the
// game record. Each test fills the pending offer with offer(), opens the dialog, pumps, then
// activates controls by id. What the dialog sends reaches recordAndDispatch, which notes the id in
// g_sent and lets the game's own dispatcher apply the message, so the request and its effect can
// both be checked. The list is shared by the tests, so SetUp clears it.
std::vector<int> g_sent;
// The id is noted before the message is dispatched, so anything sent while it is being handled
// comes later in the list.
int recordAndDispatch(MsgRecord* m) {
    g_sent.push_back(m->id);
    return dispatchGameMessage(m);
}

class HireHeroScreen : public KitGameScreens {
protected:
    // Opens the kit step by step instead of through openKitGame, so that the recording receiver
    // stands where the plain dispatcher would. The inherited TearDown clears the receiver again.
    void SetUp() override {
        KitScreens::SetUp();
        resetGameGlobals();
        registerMessageHandlers();
        openEngine();
        ASSERT_TRUE(xTextTable.xLoad());
        g_sent.clear();
        xNetSession.receive = recordAndDispatch;
        ASSERT_EQ(openMainMenuScreen(), 0);
        // A side with a city, its hero sets named, no name lists.
        gMapHeader = mapHeaderFor(16, 12, 4);
        g.Side[0].present = g.Side[0].playing = 1;
        g.Side[0].control = kControlHuman;
        g.Side[0].gold = 2000;
        g.nCity = 1;
        CityRecord& c = g.City[0];
        c.x = c.y = 4;
        c.status = 1;
        c.owner = 0;
        rec::setName(c.name, "Harrowgate");
        g.Side[0].capital = 0;
        g.Side[0].homeCity = -1;  // the turn start that follows opens no city
        rebuildMapOwnership();
        for (int k = 0; k < kHeroSetsPerSide; ++k) {
            HeroSetRecord& set = g.HeroSet[k];
            rec::setName(set.maleName, "Lord");
            rec::setName(set.femaleName, "Lady");
            // Even entries are male and all called Godric, odd ones female and all called Elswyth,
            // so the name expected for a sex is the same whichever entry is drawn.
            for (int n = 0; n < 10; ++n) {
                rec::setName(set.names[n].name, n % 2 ? "Elswyth" : "Godric");
                set.names[n].female = uint8_t(n % 2);
            }
        }
        setDefaultRules(nullptr);
        gTurnOrder.currentSide = 0;
    }
    // Gives -9 when the id is not on the screen or is no xcControl, so a missing control fails the
    // comparison with 0 (enabled) or 2 (disabled) instead of crashing the test.
    static int16_t stateOf(int32_t id) {
        auto* c = dynamic_cast<xcControl*>(xScreenStack.xFindCtrl(id));
        return c ? c->state : -9;
    }
    // Must run before openHireHeroDialog. The whole record is reset first, so fields not set here,
    // such as the sex, do not carry over when a test makes a second offer.
    void offer(int price, int allies) {
        HeroOffer& o = pendingHeroOffer();
        o = HeroOffer{};
        o.side = 0;
        o.city = 0;
        o.x = o.y = 4;
        rec::setName(o.name, "Godric");
        o.heroClass = 1;
        o.price = int16_t(price);
        o.allyCount = int16_t(allies);
        o.allyType = int16_t(allies ? 9 : 0);
        o.identity = 77;
        // A price of 0 stands for the side's initial hero on turn 1; any other price is an offer
        // on turn 5 with initialHero cleared.
        setCurrentTurn(price ? 5 : 1);
        g.Side[0].initialHero = price ? 0 : 1;
    }
};

TEST_F(HireHeroScreen, AFreeHeroCannotBeDeclinedAndIsHiredWithTheNameTyped) {
    offer(0, 0);
    ASSERT_TRUE(openHireHeroDialog());
    pump();
    EXPECT_EQ(xScreenStack.xGetScreenId(), kHireHeroLayout);
    EXPECT_EQ(stateOf(17), 2) << "decline disabled";
    testenv::keepScreenshot("hire_hero_free");
    activate(17);
    EXPECT_EQ(xScreenStack.xGetScreenId(), kHireHeroLayout) << "still open";

    // The offer itself says Godric, so a hero called Aldhelm can only have got the name from this
    // entry.
    xSetEntryText(13, "Aldhelm");
    activate(16);
    EXPECT_NE(xScreenStack.xGetScreenId(), kHireHeroLayout);
    ASSERT_FALSE(g_sent.empty());
    // Only the first id is checked, because hiring lets the turn start go on and more messages may
    // follow.
    EXPECT_EQ(g_sent.front(), 328);
    // SetUp places no army, so a hero found here is the hired one. Without one the index stays -1
    // and the assertion below stops the test before it is used.
    int hero = -1;
    for (int a = 1; a < g.nArmy; ++a)
        if (g.Army[a].inUse() && g.Army[a].isHero()) hero = a;
    ASSERT_GT(hero, 0) << "the request was answered and the hero created";
    EXPECT_STREQ(g.Hero[g.Army[hero].heroIndex()].name, "Aldhelm");
    EXPECT_EQ(g.Side[0].initialHero, 0);
}

// The offer's sentence with a long city's name is longer than a line of the
// popup: it wraps between words onto the next line, every line inside the
// popup, no word lost.
TEST_F(HireHeroScreen, ALongOfferWrapsAtAWordInsideThePopup) {
    rec::setName(g.City[0].name, "Thornhollow Reach");
    // The flag doubles as the ally count: the first pass is free without allies, the second costs
    // 400 and brings one.
    for (int paid = 0; paid < 2; ++paid) {
        offer(paid ? 400 : 0, paid);
        ASSERT_TRUE(openHireHeroDialog());
        pump();
        const xcScreen* popup = xScreenStack.xCurrentScreen();
        ASSERT_NE(popup, nullptr);
        std::string joined;
        int used = 0;
        // Labels 2 to 5 hold the sentence; the empty ones are skipped so that used counts just the
        // lines filled.
        for (int32_t id = 2; id <= 5; ++id) {
            auto* l = dynamic_cast<xcLabel*>(xScreenStack.xFindCtrl(id));
            ASSERT_NE(l, nullptr);
            if (!l->text[0]) continue;
            ++used;
            // Lines are joined by one space, so a word split across two lines or dropped would
            // make the result differ from the full sentence.
            joined += (joined.empty() ? "" : " ") + std::string(l->text);
            EXPECT_LE(l->anchorX + xGetTextWidth(l->text, l->fontId), popup->width - xcLabel::kEdgeMargin)
                << "line " << id << ": " << l->text;
            EXPECT_EQ(l->xShownText(), l->text) << "drawn whole";
        }
        const std::string city = "Thornhollow Reach";
        if (!paid) {
            EXPECT_EQ(joined, "A hero in " + city + " offers to serve you for nothing.");
            EXPECT_EQ(used, 2) << "the sentence takes two lines";
        } else {
            // Searching backwards from position 0 can match only at the start, which makes this a
            // test of the opening words.
            EXPECT_EQ(joined.rfind("A hero has come to " + city + ".", 0), 0u) << joined;
        }
        testenv::keepScreenshot(paid ? "hire_hero_long_paid" : "hire_hero_long_free");
        // Empties the stack so that the second pass builds the dialog anew from its own offer.
        xScreenStack.xCloseAll();
    }
}

TEST_F(HireHeroScreen, ThePaidHeroMayBeDeclinedAndTheSexButtonsRenameIt) {
    offer(1200, 2);
    ASSERT_TRUE(openHireHeroDialog());
    pump();
    EXPECT_EQ(stateOf(17), 0);
    EXPECT_EQ(stateOf(19), 0) << "allies shown";
    // Button 15 chooses the female figure and 14 the male one; the record and the entry field must
    // both follow.
    activate(15);
    EXPECT_EQ(shownHeroOffer().sex, 1);
    EXPECT_STREQ(shownHeroOffer().name, "Elswyth");
    char name[16] = {};
    xGetEntryText(13, name, sizeof name);
    EXPECT_STREQ(name, "Elswyth");
    testenv::keepScreenshot("hire_hero_paid");
    activate(14);
    EXPECT_EQ(shownHeroOffer().sex, 0);
    EXPECT_STREQ(shownHeroOffer().name, "Godric");
    activate(17);
    EXPECT_NE(xScreenStack.xGetScreenId(), kHireHeroLayout);
    for (int id : g_sent) EXPECT_NE(id, 328) << "nothing asked for";
    // The side could have paid 1200 out of its 2000, so unchanged gold shows that declining
    // charged nothing.
    EXPECT_EQ(g.Side[0].gold, 2000);
}

}  // namespace
