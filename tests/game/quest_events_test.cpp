// The events of play against a side's quest, the count toward a quest offer,
// the end of a quest as the side's player sees it, and the turn-start
// question of a quest whose target is no longer fought.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/rules/city_actions.h"
#include "game/rules/quest_messages.h"
#include "game/rules/turn_calls.h"
#include "game/state/quests.h"
#include "tests/game/quest_fixture.h"
#include "tests/support/recording_presenter.h"

namespace {

// Plays single events against one quest of side 0 and reads the verdict from g.questResult[0],
// where 0 leaves the quest open, 1 is success and 2 failure. SetUp places possible targets of
// several sorts, and setQuest writes the quest record straight into g.Quest[0], so quest
// generation plays no part. The tests call checkQuestEvent, isQuestDue, finishQuest and
// recheckQuestTarget directly, in place of the turn loop. What the player would see is read from
// the recording presenter, whose call list keeps growing until a test clears it.
class QuestEvents : public testenv::QuestWorld {
protected:
    // The base SetUp comes first because it makes the map and the hero that setQuest points at.
    // Side 0 is made human so that a result stays in g.questResult until finishQuest is called;
    // tests of a computer side set control to 0 themselves. Ownership is rebuilt last, once the
    // city stands.
    void SetUp() override {
        QuestWorld::SetUp();
        shows.install();
        g.Side[0].control = kControlHuman;
        city = addCity(10, 10, 1);
        ruin = addRuin(20, 20, "R");
        // The site takes the next slot by hand and is blanked first, so its state starts at 0,
        // which is unsearched.
        site = g.nSite++;
        g.Site[site] = SiteRecord{};
        g.Site[site].x = 30;
        g.Site[site].y = 5;
        item = addItem("Orb");
        enemyHero = addHero(1, 40, 20, 9);
        rebuildMapOwnership();
    }
    // Replacing the whole record also zeroes count and done, so one test can run several quests in
    // turn. The result is cleared with it, because a quest that already has one is not examined
    // further.
    void setQuest(int kind, int target, int targetSide = 0, int amount = 0) {
        QuestRecord& q = g.Quest[0];
        q = QuestRecord{};
        q.active = 1;
        q.heroArmy = int16_t(hero);
        q.kind = int16_t(kind);
        q.target = int16_t(target);
        q.targetSide = int16_t(targetSide);
        q.amount = int16_t(amount);
        g.questResult[0] = 0;
    }
    bool called(const char* name) const {
        return std::find(shows.calls.begin(), shows.calls.end(), name) != shows.calls.end();
    }
    testenv::RecordingPresenter shows;
    int city = 0, ruin = 0, site = 0, item = 0, enemyHero = 0;
};

// A city covers 2 x 2 squares from its corner, so the one at (10, 10) reaches (11, 11). A hero
// there is inside it, (12, 12) touches it diagonally and (13, 11) is two columns past its edge:
// kind 1 wants the hero inside, while kind 2 accepts the touching square but not the one farther
// off.
TEST_F(QuestEvents, EachEventCountsOnlyForItsKinds) {
    const int soldier = addArmy(1, 11, 11, 4);
    // In the value column 0 stands for the quest's own target, -1 for the enemy hero and -2 for
    // the soldier; other numbers are passed as they are, so the 5 of "another city taken" is a
    // city index that is not the target's.
    struct Case {
        const char* what;
        int kind, event;
        int x, y, value;
        int result;
    } cases[] = {
        {"taken city, kind 7", 7, 3, 0, 0, 0, 1},
        {"taken city, kind 8 fails", 8, 3, 0, 0, 0, 2},
        {"another city taken", 7, 3, 0, 0, 5, 0},
        {"razed city, kind 8", 8, 4, 0, 0, 0, 1},
        {"lost city, kind 7 fails", 7, 4, 0, 0, 0, 2},
        {"hero in the own city (kind 1)", 1, 5, 11, 11, 0, 1},
        {"hero beside the city, kind 1", 1, 5, 12, 11, 0, 0},
        {"hero beside the city, kind 2", 2, 5, 12, 12, 0, 1},
        {"hero two squares off, kind 2", 2, 5, 13, 11, 0, 0},
        {"hero on the site", 6, 5, 30, 5, 0, 1},
        {"site searched", 10, 6, 0, 0, 0, 1},
        {"ruin searched", 4, 7, 0, 0, 0, 1},
        {"ruin searched, kind 10", 10, 7, 0, 0, 0, 0},
        {"the target hero slain", 11, 2, 0, 0, -1, 1},
        {"another army slain, kind 11", 11, 2, 0, 0, -2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The target is an index whose table depends on the kind: a city for 1, 2, 7 and 8, a ruin
        // for 4, a site for 6 and 10, and the enemy hero's army for 11.
        const int target = c.kind == 1 || c.kind == 2 || c.kind == 7 || c.kind == 8 ? city
                           : c.kind == 4                                            ? ruin
                           : c.kind == 6 || c.kind == 10                            ? site
                                                                                    : enemyHero;
        setQuest(c.kind, target, 1);
        const int value = c.value == -1 ? enemyHero : c.value == -2 ? soldier : c.value == 0 ? target : c.value;
        checkQuestEvent(c.event, hero, c.x, c.y, value, 0);
        EXPECT_EQ(g.questResult[0], c.result);
    }
    // An event of another army of the side is no event of the quest.
    setQuest(7, city);
    // Event and city are those of the first case, which succeeds; the acting army is the one
    // difference. The quest hero is still in use, so the quest does not fail either.
    checkQuestEvent(3, addArmy(0, 3, 3), 0, 0, city, 0);
    EXPECT_EQ(g.questResult[0], 0);
}

TEST_F(QuestEvents, RazingTheTargetCityWithTheQuestHeroSucceeds) {
    // The owner is written directly, so the map's ownership has to be rebuilt before the city is
    // razed as side 0's own.
    g.City[city].owner = 0;
    rebuildMapOwnership();
    setQuest(8, city);
    // The hero reaches the raze through side 0's selection, since the call itself is given the
    // city and two zeros. Success here shows that razing raises the quest event by itself, without
    // the test calling checkQuestEvent.
    select(0, {hero});
    gStackSelection[0].hero = int16_t(hero);
    msgRazeCity(city, 0, 0);
    EXPECT_EQ(g.City[city].status, 0);
    EXPECT_EQ(g.questResult[0], 1);
}

// Three kinds keep a running total in count, each with its own step and goal. For kind 3 the step
// is the gold in the event's value: 300 of 500 leaves the quest open, and 200 more reaches the
// amount exactly, which is enough.
TEST_F(QuestEvents, RunningTotalsCountGoldAndTheSlain) {
    setQuest(3, 0, 0, 500);
    checkQuestEvent(8, hero, 0, 0, 300, 0);
    EXPECT_EQ(g.Quest[0].count, 300);
    EXPECT_EQ(g.questResult[0], 0);
    checkQuestEvent(8, hero, 0, 0, 200, 0);
    EXPECT_EQ(g.questResult[0], 1);

    // Kind 12: armies of the target type and side, one each.
    const int pike = addArmy(1, 5, 5, 4), other = addArmy(1, 5, 6, 3), mine = addArmy(2, 5, 7, 4);
    // Here target 4 is an army type and not an index. The army called other has the right side but
    // type 3, and mine has type 4 but belongs to side 2, so neither counts. The pike matches both
    // and adds one, whether through event 9 or event 2.
    setQuest(12, 4, 1, 2);
    checkQuestEvent(2, hero, 0, 0, other, 0);
    checkQuestEvent(2, hero, 0, 0, mine, 0);
    EXPECT_EQ(g.Quest[0].count, 0);
    checkQuestEvent(9, hero, 0, 0, pike, 0);
    EXPECT_EQ(g.Quest[0].count, 1);
    checkQuestEvent(2, hero, 0, 0, pike, 0);
    EXPECT_EQ(g.questResult[0], 1);

    // Kind 5: two for an army the hero slays, one for one slain defending.
    setQuest(5, 0, 1, 2);
    // Event 9 adds 1 and event 2 adds 2, so count runs 1, 3, 4. With an amount of 2 the quest is
    // still open at 3 and succeeds at 4, twice the amount. The army type does not matter to this
    // kind, as type 3 counts beside type 4.
    checkQuestEvent(9, hero, 0, 0, pike, 0);
    checkQuestEvent(2, hero, 0, 0, other, 0);
    EXPECT_EQ(g.Quest[0].count, 3);
    EXPECT_EQ(g.questResult[0], 0);
    checkQuestEvent(9, hero, 0, 0, pike, 0);
    EXPECT_EQ(g.questResult[0], 1);
    // Once succeeded, nothing more is examined.
    checkQuestEvent(9, hero, 0, 0, pike, 0);
    // One more event 9 would have made it 5.
    EXPECT_EQ(g.Quest[0].count, 4);
}

// Covers the check made with event 0, which looks at the state of the world and not at a deed. It
// can leave a quest open or even complete it: a hero already standing in the side's own city
// fulfils kind 1 without moving.
TEST_F(QuestEvents, TheTurnStartTestFailsQuestsThatCanNoLongerBeDone) {
    struct Case {
        const char* what;
        int kind;
        std::function<int()> world;  // the target
        int result;
    } cases[] = {
        {"a searched ruin", 4, [this] { g.Ruin[ruin].searched = 1; return ruin; }, 2},
        {"an unsearched ruin", 4, [this] { g.Ruin[ruin].searched = 0; return ruin; }, 0},
        {"the target city is the side's own", 7, [this] { g.City[city].owner = 0; return city; }, 2},
        {"the target city lies razed", 8, [this] { g.City[city].owner = 1; g.City[city].status = 0; return city; }, 2},
        {"a searched site", 10, [this] { g.Site[site].state = 1; return site; }, 2},
        {"an item nowhere", 9, [this] { g.Item[item].setState(kItemNowhere); return item; }, 2},
        {"an item in a ruin", 9, [this] { g.Item[item].setState(kItemInRuin); return item; }, 0},
        {"the target side out of play", 5, [] { g.Side[1].playing = 0; return 0; }, 2},
        {"the target hero gone", 11, [this] { g.Army[enemyHero].setInUse(false); return enemyHero; }, 2},
        {"the hero stands in the own city", 1, [this] { g.City[city].owner = 0; g.Army[hero].x = 11;
                                                      g.Army[hero].y = 10; return city; }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes what earlier cases changed in the city, the side and both heroes. Ruin, site and
        // item are not restored here, so a case that uses one has to set its state itself.
        g.City[city].owner = 1;
        g.City[city].status = 1;
        g.Side[1].playing = 1;
        g.Army[enemyHero].setInUse(true);
        g.Army[hero].x = g.Army[hero].y = 2;
        // The world is arranged before the quest is set, because the case hands back the target to
        // put into it.
        const int target = c.world();
        setQuest(c.kind, target, 1, 1);
        // Event 0 comes with no army, square or value. The last argument is 1, yet the result can
        // still be read afterwards because side 0 is human; for a computer side it would be
        // finished and cleared at once.
        checkQuestEvent(0, 0, -1, -1, 0, 1);
        EXPECT_EQ(g.questResult[0], c.result);
    }
}

TEST_F(QuestEvents, AQuestWhoseHeroIsGoneFailsAtAnyEvent) {
    setQuest(7, city);
    const int other = addArmy(0, 3, 3);
    g.Army[hero].setInUse(false);
    // The acting army is not the quest's hero, so the event would otherwise be ignored. The
    // missing hero is noticed before that and fails the quest, and the call returns true.
    EXPECT_TRUE(checkQuestEvent(5, other, 3, 3, 0, 0));
    EXPECT_EQ(g.questResult[0], 2);
    // No quest, nothing happens.
    g.Quest[0] = QuestRecord{};
    g.questResult[0] = 0;
    EXPECT_FALSE(checkQuestEvent(0, 0, -1, -1, 0, 1));
    EXPECT_EQ(g.questResult[0], 0);
}

TEST_F(QuestEvents, AComputerSidesResultIsFinishedAtOnce) {
    g.Side[0].control = 0;
    setQuest(3, 0, 0, 100);
    int cleared = 0;
    g.Quest[0].count = 0;
    checkQuestEvent(8, hero, 0, 0, 150, 0);
    EXPECT_EQ(g.questResult[0], 1) << "without the flag it waits";
    EXPECT_EQ(g.Quest[0].active, 1);
    // The result is taken back but count stays at 150, already past the amount of 100, so a single
    // gold piece is enough to make the quest succeed again, this time with the flag set.
    g.questResult[0] = 0;
    checkQuestEvent(8, hero, 0, 0, 1, 1);
    cleared = g.Quest[0].active == 0;
    EXPECT_TRUE(cleared) << "RequestClearQuest went and came back";
    EXPECT_EQ(g.questResult[0], 0);
}

// Each call of isQuestDue stands for one turn start. The tenth call in a row returns true, stores
// kQuestDue and puts the counter back to 0. The blocked cases also end at 0, so it is the return
// value and the stored result that tell them from an offer.
TEST_F(QuestEvents, TheTurnCounterOffersAQuestEveryTenthTurn) {
    struct Case {
        const char* what;
        std::function<void()> world;
        int turns;
        bool due;
        int counter;
    } cases[] = {
        {"ten turns with a hero", [] {}, 10, true, 0},
        {"nine", [] {}, 9, false, 9},
        {"the option off", [] { g.Options.byte[7] = 0; }, 10, false, 0},
        {"the game over", [] { g.gameOver = 1; }, 10, false, 0},
        {"a surrender accepted", [] { g.surrenderAccepted = 1; }, 10, false, 0},
        {"an active quest resets it", [] { g.Quest[0].active = 1; }, 10, false, 0},
        {"no hero", [this] { g.Army[hero].setInUse(false); }, 10, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All that a case may switch off is restored before its world function runs; done
        // afterwards, it would wipe out the case.
        g.Options.byte[7] = 0x40;
        g.gameOver = g.surrenderAccepted = 0;
        g.Quest[0] = QuestRecord{};
        g.Army[hero].setInUse(true);
        g.questTurnCounter[0] = 0;
        g.questResult[0] = 0;
        c.world();
        bool due = false;
        // The last call's answer is the one kept, so the case of nine turns ends on false with the
        // counter at 9.
        for (int t = 0; t < c.turns; ++t) due = isQuestDue(0);
        EXPECT_EQ(due, c.due);
        EXPECT_EQ(g.questResult[0], c.due ? kQuestDue : 0);
        EXPECT_EQ(g.questTurnCounter[0], c.counter);
    }
    // A quest set in between starts the count again.
    g.Options.byte[7] = 0x40;
    g.Army[hero].setInUse(true);
    g.Quest[0] = QuestRecord{};
    g.questTurnCounter[0] = 0;
    // Five calls bring the counter to 5, and the next one finds an active quest and drops it to 0.
    for (int t = 0; t < 5; ++t) isQuestDue(0);
    g.Quest[0].active = 1;
    isQuestDue(0);
    EXPECT_EQ(g.questTurnCounter[0], 0);
}

TEST_F(QuestEvents, FinishingShowsTheSidesPlayerAndClearsTheQuest) {
    struct Case {
        const char* what;
        int control;
        int result;
        bool rewardOpens;
        const char* shown;  // the presenter's call, or null
        bool cleared;
        int timeout;
    } cases[] = {
        {"an offer due: a notice closing after 5 s", kControlHuman, kQuestDue, false, "openNoticeScreen", false, 50},
        {"an offer due, computer: nothing", 0, kQuestDue, false, nullptr, false, 0},
        {"failed: the notice, then cleared", kControlHuman, kQuestFailed, false, "openNoticeScreen", true, 0},
        {"failed, computer", 0, kQuestFailed, false, nullptr, true, 0},
        {"succeeded: the reward choice clears it", kControlHuman, kQuestSucceeded, true, "openRewardChoiceScreen",
         false, 0},
        {"succeeded without a reward screen", kControlHuman, kQuestSucceeded, false, "openRewardChoiceScreen", true,
         0},
        {"succeeded, computer: its reward, cleared", 0, kQuestSucceeded, false, nullptr, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g.Side[0].control = int16_t(c.control);
        // The result goes in after setQuest, which clears it.
        setQuest(3, 0, 0, 100);
        g.questResult[0] = uint8_t(c.result);
        shows.calls.clear();
        shows.notices.clear();
        // Decides whether the presenter reports the reward screen as open. If it does, the quest
        // stays active for the choice to clear later; if not, finishQuest has to clear it itself,
        // or the side would keep a finished quest.
        shows.rewardChoiceOpens = c.rewardOpens;
        finishQuest(0);
        EXPECT_EQ(g.questResult[0], 0);
        EXPECT_EQ(g.Quest[0].active == 0, c.cleared);
        if (c.shown) {
            EXPECT_TRUE(called(c.shown));
        }
        EXPECT_FALSE(called("openNoticeScreen") && !c.shown);
        // Timeouts count tenths of a second, so the offer's 5 s are 50, while the failure notice
        // has 0.
        if (!shows.notices.empty()) {
            EXPECT_EQ(shows.notices[0].timeout, c.timeout);
        }
    }
    // A failure after the game is over goes without its notice.
    g.Side[0].control = kControlHuman;
    // The game being over silences the notice, but the quest must still be cleared.
    g.gameOver = 1;
    setQuest(3, 0, 0, 100);
    g.questResult[0] = kQuestFailed;
    shows.calls.clear();
    finishQuest(0);
    EXPECT_FALSE(called("openNoticeScreen"));
    EXPECT_EQ(g.Quest[0].active, 0);
}

TEST_F(QuestEvents, AQuestAgainstASideNoLongerFoughtIsAskedAbout) {
    setQuest(7, city, 1);
    // At war: it fits.
    EXPECT_FALSE(recheckQuestTarget(0));
    EXPECT_FALSE(called("openQuestionScreen"));
    // At peace: the human side is asked; without a screen the start goes on.
    setRelation(0, 1, 0);
    EXPECT_FALSE(recheckQuestTarget(0));
    EXPECT_TRUE(called("openQuestionScreen"));
    // No: kept as done; yes: cleared.
    gTurnCalls.holdScreens = true;
    // The recording presenter gives no answer of its own, so the test passes the player's: 0 for
    // no, 1 for yes.
    onQuestTargetAnswer(0);
    EXPECT_EQ(g.Quest[0].active, 1);
    EXPECT_EQ(g.Quest[0].done, 1);
    EXPECT_FALSE(recheckQuestTarget(0)) << "a done quest is not asked about again";
    // A fresh record has done at 0 again, without which the quest would not be asked about a
    // second time.
    setQuest(7, city, 1);
    recheckQuestTarget(0);
    onQuestTargetAnswer(1);
    EXPECT_EQ(g.Quest[0].active, 0);
    // gTurnCalls is global and would carry the setting on into later checks.
    gTurnCalls.holdScreens = false;
    // A computer side's quest is cleared at once.
    g.Side[0].control = 0;
    setQuest(11, enemyHero, 1);
    // The question asked earlier is still in the list and would make the next check fail. Sides 0
    // and 1 are still at peace here, so the target is again one no longer fought.
    shows.calls.clear();
    EXPECT_FALSE(recheckQuestTarget(0));
    EXPECT_FALSE(called("openQuestionScreen"));
    EXPECT_EQ(g.Quest[0].active, 0);
}

}  // namespace
