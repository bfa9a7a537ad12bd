// The battle display (popup 25, screen 225) and the capture screen (popup
// 27, screen 227) on the kit at 640, 800 and 1024 wide: a fixture battle of
// six attackers against nine defenders played to its end draws every step,
// slides the defenders' second group in, closes and sends BattleDone once,
// leaving the game state, the shared dice and the rules' records as they
// were; Escape leaves at once and Space hurries; a battle whose show flag is
// clear is finished without a popup. The capture screen disables what the
// city cannot give, Enter takes only a usable suggestion, and its close sends
// BattleDone once. Pictures at the start, midway and at the result go to the
// test output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/dice.h"
#include "engine/core/event.h"
#include "engine/core/shell_queue.h"
#include "engine/core/timer.h"
#include "engine/core/text_table.h"
#include "engine/gfx/display.h"
#include "engine/net/net_session.h"
#include "engine/ui/control.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/label.h"
#include "engine/ui/screen_stack.h"
#include "game/frontend/game_reset.h"
#include "game/frontend/main_menu.h"
#include "game/rules/battle.h"
#include "game/rules/dispatch.h"
#include "game/rules/state_digest.h"
#include "game/screens/battle_screen.h"
#include "game/screens/capture_screen.h"
#include "game/state/army_table.h"
#include "game/state/combat_options.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/game_rules.h"
#include "game/state/machine_context.h"
#include "game/state/map_file.h"
#include "game/state/quests.h"
#include "game/state/record_io.h"
#include "game/screens/view_layout.h"
#include "game/state/stack_selection_record.h"
#include "game/state/turn_order_record.h"
#include "game/state/world_lookups.h"
#include "tests/integration/screen_fixture.h"
#include "tests/support/keep_screenshot.h"
#include "tests/support/shown_text.h"

namespace {

using screentest::KitScreens;

std::vector<int> gDone;
MessageHandler gDoneHandler = nullptr;
void countDone(const GameMessage& m) {
    gDone.push_back(int(int16_t(m.payload[0] | m.payload[1] << 8)));
    if (gDoneHandler) gDoneHandler(m);
}

// A key posted to the display after `gKeyAfter` ticks of the timer.
int gKeyTicks = 0, gKeyAfter = 0, gKey = 0;
void postKeyLater() {
    if (xScreenStack.xGetScreenId() != kBattleScreen || gKey == 0 || ++gKeyTicks != gKeyAfter) return;
    xcEvent ev{};
    ev.xSet(xEV_KEY, gKey, 0, 0, 0, 0, 0);
    ev.xPost();
}
void keyAfterTicks(int key, int ticks) {
    gKey = key;
    gKeyAfter = ticks;
    gKeyTicks = 0;
    xTimer.xSetCallback(3, postKeyLater, 1);
}

std::string gShotPrefix;
int gShotSteps = 0;
int gSlideStep = -1;
void keepSteps(const PlaybackStep& step) {
    ++gShotSteps;
    if (gShotSteps == 2) testenv::keepScreenshot(gShotPrefix + "_start");
    // Just after the defenders' second group has slid in.
    if (step.what == PlaybackWhat::Death && step.column == 1 && step.unit == 3 && gSlideStep < 0) {
        gSlideStep = gShotSteps;
        testenv::keepScreenshot(gShotPrefix + "_midway");
    }
    if (step.what == PlaybackWhat::Result) testenv::keepScreenshot(gShotPrefix + "_result");
}

class BattleScreens : public KitScreens {
protected:
    void open(int width, int height) {
        resetGameGlobals();
        registerMessageHandlers();
        if (messageHandler(336) != countDone) gDoneHandler = messageHandler(336);
        setMessageHandler(336, countDone);
        gDone.clear();
        openEngine(width, height);
        ASSERT_TRUE(xTextTable.xLoad());
        xNetSession.xReset();
        xNetSession.xStartSolo();
        xNetSession.receive = dispatchGameMessage;
        ASSERT_EQ(openMainMenuScreen(), 0);
        // The window timer's ticks reach the screens, as in the shell.
        xShellSetWindowProc([](const xShellMsg& m) {
            if (m.msg == xMSG_TIMER) xTimer.xTick();
        });
        xShellSetTimer(1, 100);
        gMapHeader = mapHeaderFor(16, 12, 4);
        setDefaultRules(nullptr);
        for (int s : {0, 1}) {
            g.Side[s].present = g.Side[s].playing = 1;
            g.Side[s].control = s == 0 ? kControlHuman : 0;
            g.Side[s].netPlayer = 0;
        }
        rec::setName(g.Side[0].name, "Northmarch");
        rec::setName(g.Side[1].name, "Ashen Isles");
        g.currentSide = gTurnOrder.currentSide = 0;
        g.viewingSide = 0;
        rebuildMapOwnership();
        gCombatOptions = defaultCombatOptions();
        gCombatOptions.modeA = 3;
        gCombatOptions.modeB = 3;
        gCombatOptions.delay = 0;
        setBattleDisplayStepHook(nullptr);
        gShotSteps = 0;
        gSlideStep = -1;
        fixtureBattle();
    }
    void TearDown() override {
        xTimer.xSetCallback(3, nullptr, 0);
        setBattleDisplayStepHook(nullptr);
        xScreenStack.xCloseAll();
        xTextTable.xFree();
        xNetSession.receive = nullptr;
        resetGameGlobals();
        KitScreens::TearDown();
    }

    // Side 0's six attackers against side 1's nine defenders at (6, 5): the
    // first attacker fells four defenders (the second group slides in), a
    // strike of two, lightning, acid at 1; the attackers win and plunder.
    static void fixtureBattle() {
        BattleState& b = battleState();
        BattleRecord& r = b.record[0];
        r = BattleRecord{};
        r.attackerSide = 0;
        r.defenderSide = 1;
        r.city = -1;
        r.targetX = 6;
        r.targetY = 5;
        r.attackerCount = 6;
        r.defenderCount = 9;
        for (int i = 0; i < 15; ++i) {
            BattleUnit& u = r.unit[i < 6 ? i : kBattleAttackers + i - 6];
            u.type = uint8_t(i % 5);
            u.shownStrength = int8_t(4 + i % 5);
            u.shownHits = int8_t(2 + i % 3);
            u.medals = uint8_t(i % 3);
        }
        r.unit[kBattleAttackers + 7].shownStrength = 1;
        BattleResult& res = b.result[0];
        res = BattleResult{};
        res.outcome = 1;
        res.city = -1;
        res.plunder = 120;
        const int codes[] = {2, 3, 0, 0, 5, 3, 0, 0, 0, 14, 5, 3, 5, 3, 0, 1, 5, 3, 22, 0, 5,
                             3, 12, 5, 3, 0, 0, 5, 3, 13, 5, 3, 1, 1, 4, 2, 0, 0, 5, 6};
        int n = 0;
        for (int c : codes) res.events[n++] = uint8_t(c);
        b.attackerBonus[0] = StackBonusRecord{};
        b.attackerBonus[0].v[kSbLeadership] = 2;
        b.attackerBonus[0].v[kSbFear] = 1;
        b.defenderBonus[0] = StackBonusRecord{};
        b.defenderBonus[0].v[kSbFortify] = 3;
        b.defenderBonus[0].v[kSbChaos] = 4;
        b.finalBonus[0] = FinalBonusRecord{};
        b.finalBonus[0].v[0] = 1;
        b.finalBonus[0].v[1] = -2;
    }
    static std::string labelText(int32_t id) {
        auto* l = dynamic_cast<xcLabel*>(xScreenStack.xFindCtrl(id));
        return l ? std::string(l->text) : "?";
    }
};

TEST_F(BattleScreens, AFixtureBattlePlaysToItsEndAndChangesNothing) {
    for (int width : {640, 800, 1024}) {
        SCOPED_TRACE(width);
        open(width, width * 3 / 4);
        if (HasFatalFailure()) return;
        gShotPrefix = "battle_" + std::to_string(width);
        setBattleDisplayStepHook(keepSteps);
        const BattleRecord recordBefore = battleState().record[0];
        const BattleResult resultBefore = battleState().result[0];
        const uint64_t digest = computeStateDigest();
        const DiceState dice = xGetDiceState();
        std::string error;
        ASSERT_TRUE(host().loadScript("wait 60000\n", &error)) << error;  // time for the ticks
        ASSERT_TRUE(openBattleDisplay(0));
        EXPECT_FALSE(battleDisplayOpen());
        EXPECT_NE(xScreenStack.xGetScreenId(), kBattleScreen) << "closed at the result (end mode 3)";
        EXPECT_EQ(gDone, (std::vector<int>{0}));
        // Every step shown, the defenders' second group slid in.
        const std::vector<PlaybackStep>& steps = battleDisplaySteps();
        ASSERT_FALSE(steps.empty());
        EXPECT_EQ(steps.back().what, PlaybackWhat::Result);
        EXPECT_TRUE(steps.back().won);
        EXPECT_EQ(battleDisplayPlayback().current(1), 9);
        EXPECT_GT(gSlideStep, 0);
        // Nothing the rules own has moved.
        EXPECT_EQ(computeStateDigest(), digest);
        EXPECT_EQ(xGetDiceState().seed, dice.seed);
        EXPECT_EQ(std::memcmp(&battleState().record[0], &recordBefore, sizeof recordBefore), 0);
        EXPECT_EQ(std::memcmp(&battleState().result[0], &resultBefore, sizeof resultBefore), 0);
        TearDown();
        KitScreens::SetUp();
    }
}

// What the screen showed outside the main map when the first step was drawn,
// against the picture before the display opened.
shown::Picture gBeforeBattle;
int gChangedOutsideMap = -1;
void countChangedOutsideMap(const PlaybackStep&) {
    if (gChangedOutsideMap >= 0) return;
    const ViewRect m = gameViewLayoutFor(xDisplay.width)->map;
    gChangedOutsideMap = shown::differingPixels(gBeforeBattle, shown::takePicture(),
                                                {0, 0, xDisplay.width, xDisplay.height}, {m.x, m.y, m.w, m.h});
    testenv::keepScreenshot("battle_over_map_" + std::to_string(xDisplay.width));
}

// At 1024 wide the main map has room for the display: it and its shadow
// stand over the map, and the status panel and the overview beside it
// stay as they were while the battle shows.
TEST_F(BattleScreens, TheDisplayAndItsShadowStayOverTheMapWhereTheyFit) {
    open(1024, 768);
    if (HasFatalFailure()) return;
    gBeforeBattle = shown::takePicture();
    gChangedOutsideMap = -1;
    setBattleDisplayStepHook(countChangedOutsideMap);
    std::string error;
    ASSERT_TRUE(host().loadScript("wait 60000\n", &error)) << error;
    ASSERT_TRUE(openBattleDisplay(0));
    EXPECT_EQ(gChangedOutsideMap, 0) << "pixels outside the map changed while the battle showed";
}

TEST_F(BattleScreens, TheBonusSummaryAndTheResultLine) {
    open(640, 480);
    if (HasFatalFailure()) return;
    gCombatOptions.modeB = 0;  // a human side alone: the result waits for the player
    setBattleDisplayStepHook([](const PlaybackStep& s) {
        if (s.what != PlaybackWhat::Result) return;
        xcEvent ev{};
        ev.xSet(xEV_KEY, 32, 0, 0, 0, 0, 0);  // Space at the result closes
        ev.xPost();
    });
    std::string error;
    ASSERT_TRUE(host().loadScript("wait 60000\n", &error)) << error;
    ASSERT_TRUE(openBattleDisplay(0));
    EXPECT_TRUE(battleDisplayFinished());
    EXPECT_EQ(gDone.size(), 1u);
}

// What the result line said and how many of its pixels were drawn, read
// when the result came up.
std::string gResultLine;
int gResultInk = -1;
void readResultLine(const PlaybackStep& step) {
    if (step.what != PlaybackWhat::Result) return;
    auto* line = dynamic_cast<xcLabel*>(xScreenStack.xFindCtrl(34));
    if (!line) return;
    gResultLine = line->text;
    gResultInk = 0;
    const uint8_t* px = xDisplay.xPixels();
    for (int y = line->y1; y <= line->y2; ++y)
        for (int x = line->x1; x <= line->x2; ++x) {
            int ax = x, ay = y;
            xScreenStack.xLocalToScreen(&ax, &ay);
            if (px && ax >= 0 && ay >= 0 && ax < xDisplay.width && ay < xDisplay.height)
                gResultInk += px[size_t(ay) * size_t(xDisplay.pitch) + size_t(ax)] == uint8_t(line->colour);
        }
}

std::string lowered(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Every machine shows the current side's battles, so the result line is read
// by the attacker, the defender and sides that only watch: it names the side
// of the battle that won and speaks to no one in particular.
TEST_F(BattleScreens, TheResultLineIsTrueForEveryoneWhoWatches) {
    open(1024, 768);
    if (HasFatalFailure()) return;
    setBattleDisplayStepHook(readResultLine);
    struct Case {
        int attacker, defender;
        bool attackerWins;
        const char* what;
    };
    const Case cases[] = {
        {1, 2, false, "two computer sides, the human side 0 watching; the attack fails"},
        {1, 2, true, "two computer sides, the human side 0 watching; the attack wins"},
        {0, 1, false, "the human attacker's attack fails"},
        {0, 1, true, "the human attacker wins"},
        {1, 0, true, "the human defender is beaten"},
    };
    g.Side[2].present = g.Side[2].playing = 1;
    g.Side[2].control = 0;
    rec::setName(g.Side[2].name, "Greywater");
    std::string error;
    ASSERT_TRUE(host().loadScript("wait 600000\n", &error)) << error;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fixtureBattle();
        BattleState& b = battleState();
        b.record[0].attackerSide = uint8_t(c.attacker);
        b.record[0].defenderSide = uint8_t(c.defender);
        b.result[0].outcome = c.attackerWins ? 1 : 0;
        b.result[0].plunder = 0;
        uint8_t* end = std::find(std::begin(b.result[0].events), std::end(b.result[0].events), uint8_t(6));
        ASSERT_NE(end, std::end(b.result[0].events));
        *end = c.attackerWins ? 6 : 7;
        b.record[c.attacker] = b.record[0];
        b.result[c.attacker] = b.result[0];
        b.attackerBonus[c.attacker] = b.attackerBonus[0];
        b.defenderBonus[c.attacker] = b.defenderBonus[0];
        b.finalBonus[c.attacker] = b.finalBonus[0];
        g.currentSide = gTurnOrder.currentSide = int16_t(c.attacker);
        gResultLine.clear();
        gResultInk = -1;
        ASSERT_TRUE(openBattleDisplay(c.attacker));
        const std::string line = lowered(gResultLine);
        EXPECT_GT(gResultInk, 20) << "the line is drawn: " << gResultLine;
        EXPECT_EQ(line.find("your"), std::string::npos) << gResultLine;
        EXPECT_EQ(line.find("you "), std::string::npos) << gResultLine;
        EXPECT_NE(line.find(c.attackerWins ? "attackers" : "defenders"), std::string::npos)
            << "names who won: " << gResultLine;
    }
}

TEST_F(BattleScreens, EscapeLeavesAtOnceAndAClearShowFlagShowsNothing) {
    open(640, 480);
    if (HasFatalFailure()) return;
    gCombatOptions.modeA = 0;  // waits for a click
    std::string error;
    ASSERT_TRUE(host().loadScript("wait 60000\n", &error)) << error;
    keyAfterTicks(27, 5);
    ASSERT_TRUE(openBattleDisplay(0));
    EXPECT_FALSE(battleDisplayStarted());
    EXPECT_TRUE(battleDisplaySteps().empty());
    EXPECT_EQ(gDone, (std::vector<int>{0}));

    // Human against computer (flag 2) clear: no popup; the finish is the caller's.
    gDone.clear();
    gCombatOptions.flag[2] = 0;
    EXPECT_FALSE(openBattleDisplay(0));
    EXPECT_NE(xScreenStack.xGetScreenId(), kBattleScreen);
    EXPECT_TRUE(gDone.empty());
}

// The dialog's "Battle screen" (flag 0) off hides every battle, whoever
// fights and whatever the six pair flags say; the battle is the same either
// way: nothing the rules own moves, the shared dice included.
TEST_F(BattleScreens, TheBattleScreenSwitchOffShowsNoBattle) {
    open(800, 600);
    if (HasFatalFailure()) return;
    const struct {
        int attacker, defender;
        int16_t attackerControl, defenderControl;
    } pairs[] = {{0, 1, -1, 2}, {0, 1, 2, 2}, {0, 1, 2, -1}, {0, 8, 2, 2}, {0, 8, -1, 2}};
    for (const auto& p : pairs) {
        SCOPED_TRACE(testing::Message() << p.attacker << " (" << int(p.attackerControl) << ") against " << p.defender
                                        << " (" << int(p.defenderControl) << ")");
        g.Side[p.attacker].control = p.attackerControl;
        if (p.defender < kSides) g.Side[p.defender].control = p.defenderControl;
        battleState().record[0].defenderSide = uint8_t(p.defender);
        gCombatOptions = defaultCombatOptions();
        for (uint8_t& f : gCombatOptions.flag) f = 1;
        gCombatOptions.flag[0] = 0;
        gDone.clear();
        const uint64_t digest = computeStateDigest();
        const DiceState dice = xGetDiceState();
        EXPECT_FALSE(openBattleDisplay(0));
        EXPECT_FALSE(battleDisplayOpen());
        EXPECT_NE(xScreenStack.xGetScreenId(), kBattleScreen);
        EXPECT_EQ(computeStateDigest(), digest);
        EXPECT_EQ(xGetDiceState().seed, dice.seed);
    }
}

// The start waits a moment for the player, who may click to start at once:
// that click starts the fight, and only a later one closes the screen. Escape
// in the wait still leaves.
TEST_F(BattleScreens, AClickInTheStartWaitStartsTheFightWithoutClosingIt) {
    open(640, 480);
    if (HasFatalFailure()) return;
    gCombatOptions.modeA = 2;  // the default: a human side alone waits 1.5 s
    gCombatOptions.delay = 1;
    std::string error;
    ASSERT_TRUE(host().loadScript("wait 500\nclick 320 300\nwait 60000\n", &error)) << error;
    ASSERT_TRUE(openBattleDisplay(0));
    ASSERT_FALSE(battleDisplaySteps().empty()) << "the battle closed before its first step";
    EXPECT_EQ(battleDisplaySteps().back().what, PlaybackWhat::Result);
    EXPECT_EQ(gDone, (std::vector<int>{0}));

    gDone.clear();
    fixtureBattle();
    keyAfterTicks(27, 5);
    ASSERT_TRUE(openBattleDisplay(0));
    EXPECT_TRUE(battleDisplaySteps().empty());
    EXPECT_NE(xScreenStack.xGetScreenId(), kBattleScreen);
    EXPECT_EQ(gDone, (std::vector<int>{0}));
}

TEST_F(BattleScreens, SpaceHurriesThePlaybackToItsEnd) {
    open(640, 480);
    if (HasFatalFailure()) return;
    gCombatOptions.delay = 6;
    std::string error;
    ASSERT_TRUE(host().loadScript("wait 60000\n", &error)) << error;
    keyAfterTicks(32, 15);
    ASSERT_TRUE(openBattleDisplay(0));
    EXPECT_EQ(battleDisplayDelay(), 0);
    EXPECT_EQ(battleDisplaySteps().back().what, PlaybackWhat::Result);
    EXPECT_EQ(gDone.size(), 1u);
}

// The capture screen, driven by the timer: after `gCaptureAfter` ticks the
// events of `gCaptureEvents` are posted, one a tick.
std::vector<xcEvent> gCaptureEvents;
size_t gCaptureNext = 0;
int gCaptureTicks = 0;
int16_t gPillageState = -9, gSackState = -9, gRazeState = -9;
void driveCapture() {
    if (xScreenStack.xGetScreenId() != kCaptureScreen) return;
    if (++gCaptureTicks == 2) {
        auto state = [](int32_t id) {
            auto* c = dynamic_cast<xcControl*>(xScreenStack.xFindCtrl(id));
            return c ? c->state : int16_t(-9);
        };
        gPillageState = state(8);
        gSackState = state(9);
        gRazeState = state(10);
        testenv::keepScreenshot("capture_640");
    }
    if (gCaptureTicks >= 3 && gCaptureNext < gCaptureEvents.size()) gCaptureEvents[gCaptureNext++].xPost();
}
xcEvent captureEvent(int32_t type, int32_t id) {
    xcEvent ev{};
    ev.xSet(type, id, 0, 0, 0, 0, 0);
    return ev;
}

TEST_F(BattleScreens, TheCaptureScreenOffersWhatTheCityAllowsAndSendsBattleDoneOnce) {
    open(640, 480);
    if (HasFatalFailure()) return;
    g.nCity = 1;
    CityRecord& c = g.City[0];
    c = CityRecord{};
    c.x = c.y = 6;
    c.status = 1;
    c.owner = 0;  // taken
    rec::setName(c.name, "Harrowgate");
    const int hero = allocArmy(0) ? 1 : 0;
    ASSERT_GT(hero, 0);
    g.Army[hero].setType(kHeroArmyType);
    g.Army[hero].setHeroIndex(0);
    rec::setName(g.Hero[0].name, "Aldwin");
    gStackSelection[0] = StackSelection{};
    gStackSelection[0].leader = gStackSelection[0].hero = int16_t(hero);
    gStackSelection[0].army[0] = int16_t(hero);
    gStackSelection[0].count = 1;
    QuestRecord& q = g.Quest[0];
    q = QuestRecord{};
    q.active = 1;
    q.heroArmy = int16_t(hero);
    q.kind = 8;  // raze this city
    q.target = 0;
    g.Options.byte[7] = 0;  // razing not allowed

    // The suggestion follows the hero's quest.
    struct Suggest {
        int kind, target, want;
    } const suggestions[] = {{8, 0, kCaptureRaze}, {8, 1, kCaptureNone}, {3, 5, kCapturePillage},
                             {7, 0, kCaptureOccupy}, {7, 1, kCaptureNone}, {4, 0, kCaptureNone}};
    for (const Suggest& t : suggestions) {
        q.kind = int16_t(t.kind);
        q.target = int16_t(t.target);
        EXPECT_EQ(getCaptureSuggestion(0, 0), t.want) << t.kind << " " << t.target;
    }
    q.kind = 8;
    q.target = 0;

    BattleRecord& r = battleState().record[0];
    r.city = 0;
    r.unit[1].type = kHeroArmyType;
    r.unit[1].army = int16_t(hero);
    r.attackerCount = 2;
    BattleResult& res = battleState().result[0];
    res.city = 0;
    // Enter asks for the raze the quest wants, which the options forbid, and
    // Escape is not handled: the screen stays until Occupy; keeping the city
    // fails the quest to destroy it.
    gCaptureEvents = {captureEvent(xEV_KEY, 13), captureEvent(xEV_KEY, 27), captureEvent(xEV_ACTIVATED, 7)};
    gCaptureNext = 0;
    gCaptureTicks = 0;
    xTimer.xSetCallback(3, driveCapture, 1);
    std::string error;
    ASSERT_TRUE(host().loadScript("wait 60000\n", &error)) << error;
    ASSERT_TRUE(openVictoryScreen(r, res));
    EXPECT_EQ(gCaptureNext, 3u) << "Enter and Escape left the screen open";
    EXPECT_EQ(gPillageState, 2) << "no production, nothing to pillage";
    EXPECT_EQ(gSackState, 2);
    EXPECT_EQ(gRazeState, 2) << "razing is off";
    EXPECT_EQ(gDone, (std::vector<int>{0}));
    EXPECT_FALSE(captureScreenOpen());
    EXPECT_EQ(g.questResult[0], 2) << "the city kept: a quest to destroy it failed";

    // A quest to take the city: Enter occupies at once and completes it.
    gDone.clear();
    g.questResult[0] = 0;
    q.kind = 7;
    gCaptureEvents = {captureEvent(xEV_KEY, 13)};
    gCaptureNext = 0;
    gCaptureTicks = 0;
    ASSERT_TRUE(openVictoryScreen(r, res));
    EXPECT_EQ(gDone, (std::vector<int>{0}));
    EXPECT_EQ(g.questResult[0], 1);
}

}  // namespace
