// Weighing a fight on the kit: the odds' verdict assembled from a verdict
// file by the average, the file refused when missing, short, long or named
// outside its folder, the odds screen (29) opened on a fixture attack with
// the shared dice and the rules' battle records left as they were; the
// strength screen (111) and its lines, text 491 without a slaying; and the
// battle reports (94): previous and next wrap round, the attacker's shields
// painted only while a report is shown. Pictures of the odds and the
// strength at 640, 800 and 1024 wide, and of the reports with and without a
// report, go to the test output.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "engine/core/dice.h"
#include "engine/core/event.h"
#include "engine/core/text_table.h"
#include "engine/engine_reset.h"
#include "engine/gfx/display.h"
#include "engine/ui/control.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/label.h"
#include "engine/ui/screen_stack.h"
#include "game/frontend/game_reset.h"
#include "game/frontend/main_menu.h"
#include "game/rules/battle.h"
#include "game/screens/battle_odds.h"
#include "game/map/strategic_map_view.h"
#include "game/screens/battle_reports.h"
#include "game/state/army_table.h"
#include "game/state/battle_report.h"
#include "game/state/battle_reports.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/map_file.h"
#include "game/state/record_io.h"
#include "game/state/stack_selection_record.h"
#include "game/state/text_format.h"
#include "game/state/world_lookups.h"
#include "tests/integration/screen_fixture.h"
#include "tests/support/keep_screenshot.h"

namespace {

using screentest::KitScreens;

constexpr int kBattleOddsScreen = 29, kStackStrengthScreen = 111, kBattleReportsScreen = 94;

constexpr int kVerdictBytes = int(sizeof(VerdictFile));

// A verdict file whose strings name themselves: "O0".."O3", "J", the
// closings "C0".."C10".
void sampleVerdicts(VerdictFile& file) {
    file = VerdictFile{};
    auto put = [&](int i, const std::string& s) { std::memcpy(file.text[i], s.data(), s.size()); };
    for (int i = 0; i < 4; ++i) put(i, "O" + std::to_string(i));
    put(4, "J");
    for (int i = 0; i <= 10; ++i) put(8 + i, "C" + std::to_string(i));
}

TEST(BattleOddsVerdict, TheAverageChoosesOpeningJoinAndClosing) {
    VerdictFile file;
    sampleVerdicts(file);
    const struct {
        int average;
        const char* verdict;
    } cases[] = {
        {0, "O0 J C0"}, {1, "O1 J C1"}, {3, "O1 J C3"}, {4, "O1 J C4"},
        {5, "O2 C5"},  // an even chance needs no joining phrase
        {6, "O2 J C6"}, {9, "O2 J C9"}, {10, "O3 J C10"},
        {-3, "O0 J C0"}, {14, "O3 J C10"},  // held to 0..10
    };
    for (const auto& c : cases) EXPECT_EQ(battleOddsVerdict(file, c.average), c.verdict) << c.average;
    // A string that fills its 64 bytes is cut at 63 and never runs into the next.
    std::memset(file.text[0], 'x', kVerdictStringSize);
    EXPECT_EQ(battleOddsVerdict(file, 0), std::string(63, 'x') + " J C0");
}

class OddsScreens : public KitScreens {
protected:
    void open(int width, int height) {
        // The engine afresh, so that the display takes the new size.
        xScreenStack.xCloseAll();
        xResetEngineState();
        resetGameGlobals();
        openEngine(width, height);
        ASSERT_TRUE(xTextTable.xLoad());
        ASSERT_EQ(openMainMenuScreen(), 0);
        registerGamePaths();
        gMapHeader = mapHeaderFor(16, 12, 4);
        for (int s : {0, 1}) {
            g.Side[s].present = g.Side[s].playing = 1;
            g.Side[s].control = s == 0 ? kControlHuman : 0;
        }
        rec::setName(g.Side[0].name, "Northmarch");
        rec::setName(g.Side[1].name, "Ashen Isles");
        rec::setName(g.Side[0].pictureName, "TESTADV");
        g.currentSide = 0;
        g.viewingSide = 0;
        rebuildMapOwnership();
        // Side 0's two armies at (4, 4), side 1's one at (5, 4).
        std::memset(gStackSelection, 0, sizeof gStackSelection);
        StackSelection& sel = gStackSelection[0];
        sel.army[0] = int16_t(army(0, 4, 4, 6));
        sel.army[1] = int16_t(army(0, 4, 4, 4));
        sel.count = 2;
        sel.leader = sel.army[0];
        army(1, 5, 4, 3);
        rebuildMapOwnership();
        std::filesystem::create_directories("ADVISOR");
        sampleVerdicts(verdicts);
        writeVerdicts(kVerdictBytes);
    }
    void TearDown() override {
        xScreenStack.xCloseAll();
        xTextTable.xFree();
        resetGameGlobals();
        KitScreens::TearDown();
    }
    static int army(int side, int x, int y, int strength) {
        ArmyRecord* a = allocArmy(side);
        EXPECT_NE(a, nullptr);
        a->x = int16_t(x);
        a->y = int16_t(y);
        a->setType(0);
        a->setStrength(strength);
        a->setHits(2);
        a->setBaseMoves(12);
        return armyIndexOf(a);
    }
    // The first `size` bytes of the verdicts (past 1,216: zeros).
    void writeVerdicts(size_t size) {
        std::string bytes(reinterpret_cast<const char*>(&verdicts), std::min<size_t>(size, sizeof verdicts));
        bytes.resize(size, '\0');
        testenv::writeFile("ADVISOR/TESTADV.AVR", bytes);
    }
    static std::string labelText(int32_t id) {
        auto* l = dynamic_cast<xcLabel*>(xScreenStack.xFindCtrl(id));
        return l ? std::string(l->text) : "?";
    }
    static void send(int32_t type, int32_t id) {
        xcEvent ev;
        ev.xSet(type, id, 0, 0, 0, 0, 0);
        xScreenStack.xDispatchEvent(&ev);
    }
    VerdictFile verdicts{};
};

TEST_F(OddsScreens, TheOddsOpenOnlyWithAWholeVerdictFileAndTouchNothingShared) {
    open(640, 480);
    if (HasFatalFailure()) return;
    const int depth = xScreenStack.depth;
    struct Refused {
        const char* what;
        size_t size;
        const char* picture;
    } refused[] = {
        {"a short file", kVerdictBytes - 1, "TESTADV"},
        {"a long file", kVerdictBytes + 1, "TESTADV"},
        {"no file", 0, "NOADV"},
        {"a name leaving its folder", kVerdictBytes, "..\\X"},
    };
    for (const Refused& r : refused) {
        writeVerdicts(r.size);
        rec::setName(g.Side[0].pictureName, r.picture);
        EXPECT_FALSE(openBattleOddsScreen(5, 4)) << r.what;
        EXPECT_EQ(xScreenStack.depth, depth) << r.what;
    }

    writeVerdicts(kVerdictBytes);
    rec::setName(g.Side[0].pictureName, "TESTADV");
    xSetSeed(4321);
    const uint32_t seed = xGetSeed();
    const BattleState before = battleState();
    ASSERT_TRUE(openBattleOddsScreen(5, 4));
    EXPECT_EQ(xScreenStack.xGetScreenId(), kBattleOddsScreen);
    EXPECT_EQ(xGetSeed(), seed) << "the trials draw from this machine's own generator";
    EXPECT_EQ(std::memcmp(&before, &battleState(), sizeof before), 0) << "the rules' battle records stay as they were";
    const int average = shownBattleOddsAverage();
    ASSERT_GE(average, 0);
    ASSERT_LE(average, 10);
    EXPECT_EQ(shownBattleOddsText(), battleOddsVerdict(verdicts, average));
    send(xEV_ACTIVATED, 3);
    EXPECT_EQ(xScreenStack.depth, depth) << "Close leaves";
}

TEST_F(OddsScreens, TheStrengthTellsTheStacksPowersInOrderOrText491) {
    open(640, 480);
    if (HasFatalFailure()) return;
    const std::string none = xTextTable.xGetText(491, 0);
    ASSERT_FALSE(none.empty());
    auto slay = [](int race) { return kSbSlaying + race; };
    StackBonusRecord plain{};
    plain.v[kSbLeadership] = 3;  // the badges' values are not these lines'
    StackBonusRecord powers{};
    powers.v[kSbHitsReduction] = 1;
    powers.v[kSbLightning] = 2;
    powers.v[slay(0)] = 1;  // 403
    powers.v[slay(7)] = 2;  // 410, told before 408
    powers.v[slay(5)] = 3;  // 408
    powers.v[slay(4)] = -1;  // nothing below 1
    auto item = [](int text, int percent) {
        return std::string(xTextTable.xGetText(text, 1)) + ": " + std::to_string(percent) + "%";
    };
    const struct {
        const char* what;
        StackBonusRecord bonus;
        StackStrengthLines want;
    } cases[] = {
        {"no powers", plain, {"", none, ""}},
        {"powers", powers,
         {formatTextNumber(xTextTable.xGetText(412, 0), 1) + ", " + formatTextNumber(xTextTable.xGetText(397, 0), 2),
          item(403, 10) + ", " + item(408, 30), item(410, 20)}},
    };
    for (const auto& c : cases) {
        const StackStrengthLines got = stackStrengthLines(c.bonus);
        EXPECT_EQ(got.specials, c.want.specials) << c.what;
        EXPECT_EQ(got.slayingsLeft, c.want.slayingsLeft) << c.what;
        EXPECT_EQ(got.slayingsRight, c.want.slayingsRight) << c.what;
    }

    // Without a selected stack nothing opens; with one, the screen shows
    // the stack's own record and a key closes it.
    const int depth = xScreenStack.depth;
    const StackSelection kept = gStackSelection[0];
    gStackSelection[0].leader = 0;
    EXPECT_FALSE(openStackStrengthScreen(100, 100));
    EXPECT_EQ(xScreenStack.depth, depth);
    gStackSelection[0] = kept;
    ASSERT_TRUE(openStackStrengthScreen(100, 100));
    EXPECT_EQ(xScreenStack.xGetScreenId(), kStackStrengthScreen);
    StackBonusRecord want{};
    computeStackBonuses(0, 4, 4, want);
    EXPECT_EQ(std::memcmp(&want, &shownStackBonuses(), sizeof want), 0);
    EXPECT_EQ(labelText(15), stackStrengthLines(want).slayingsLeft);
    xcEvent key;
    key.xSet(xEV_KEY, 'q', 0, 0, 0, 0, 0);
    xScreenStack.xDispatchEvent(&key);
    EXPECT_EQ(xScreenStack.depth, depth) << "any key but the screenshot's closes";
}

TEST_F(OddsScreens, PicturesOfTheOddsAndTheStrengthAtEachWidth) {
    for (int width : {640, 800, 1024}) {
        SCOPED_TRACE(width);
        open(width, width * 3 / 4);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(openBattleOddsScreen(5, 4));
        ASSERT_EQ(xDisplay.width, width);
        testenv::keepScreenshot("odds_" + std::to_string(width));
        xScreenStack.xClosePopup();
        ASSERT_TRUE(openStackStrengthScreen(-1, -1));
        testenv::keepScreenshot("strength_" + std::to_string(width));
        xScreenStack.xClosePopup();
    }
}

// The reports of side 0: three battles at (2, 2), (6, 3) and (9, 9).
class ReportScreens : public OddsScreens {
protected:
    void addReports(int n) {
        clearBattleReports();
        const int at[3][2] = {{2, 2}, {6, 3}, {9, 9}};
        for (int i = 0; i < n; ++i) {
            BattleReport& r = g.battleReport[i];
            r.inUse = 1;
            r.attacker = 1;
            r.defender = 0;
            r.x = int16_t(at[i][0]);
            r.y = int16_t(at[i][1]);
            for (int k = 0; k < 8; ++k) r.figure[k] = -234;
            std::snprintf(r.attackerName, sizeof r.attackerName, "Raider%d", i);
        }
        g.battleReportSide[0].count = int16_t(n);
        g.battleReportSide[0].lastSlot = int16_t(n > 0 ? n - 1 : 0);
    }
    // Whether anything but the popup's ground is painted where control id
    // stands.
    static bool painted(int32_t id) {
        xcScreenElement* e = xScreenStack.xFindCtrl(id);
        if (!e) return false;
        const uint8_t* p = xDisplay.xPixels();
        const int x0 = xScreenStack.originX + e->xLeft(), y0 = xScreenStack.originY + e->xTop();
        const uint8_t ground = p[size_t(y0) * size_t(xDisplay.pitch) + size_t(x0)];
        for (int y = y0; y < y0 + 36; ++y)
            for (int x = x0; x < x0 + 31; ++x)
                if (p[size_t(y) * size_t(xDisplay.pitch) + size_t(x)] != ground) return true;
        return false;
    }
};

TEST_F(ReportScreens, PreviousAndNextWrapRoundAndShieldsShowOnlyWithAReport) {
    open(640, 480);
    if (HasFatalFailure()) return;
    addReports(0);
    ASSERT_TRUE(openBattleReportsScreen());
    EXPECT_EQ(xScreenStack.xGetScreenId(), kBattleReportsScreen);
    EXPECT_EQ(battleReportShown(), -1);
    EXPECT_EQ(labelText(8), xTextTable.xGetText(240, 0));
    EXPECT_FALSE(painted(9));
    EXPECT_FALSE(painted(10));
    testenv::keepScreenshot("battle_reports_none");
    xScreenStack.xClosePopup();

    addReports(3);
    ASSERT_TRUE(openBattleReportsScreen());
    EXPECT_EQ(battleReportShown(), 2) << "opens on the report added last";
    EXPECT_TRUE(painted(9));
    EXPECT_TRUE(painted(10));
    testenv::keepScreenshot("battle_reports_three");
    const struct {
        int32_t button;
        int shown;
    } presses[] = {{6, 0}, {6, 1}, {5, 0}, {5, 2}, {6, 0}};
    for (const auto& p : presses) {
        send(xEV_ACTIVATED, p.button);
        EXPECT_EQ(battleReportShown(), p.shown) << "after button " << p.button;
    }
    EXPECT_EQ(labelText(7), formatTextNumbers(xTextTable.xGetText(243, 0), {1, 3}));
}

// A press on the map (hot area 4, at 12, 40 in the popup) shows the report
// nearest the square under the pointer: the event's local point is the one
// within the map.
TEST_F(ReportScreens, APressOnTheMapShowsTheReportNearestThePointer) {
    open(800, 600);
    if (HasFatalFailure()) return;
    addReports(3);
    ASSERT_TRUE(openBattleReportsScreen());
    const struct {
        int x, y, shown;
    } presses[] = {{2, 2, 0}, {9, 9, 2}, {6, 3, 1}};
    for (const auto& p : presses) {
        SCOPED_TRACE(p.shown);
        int px = 0, py = 0;
        reportMap().mapToPixel(p.x, p.y, &px, &py);
        xcEvent ev;
        ev.xSet(xEV_HOT_PRESSED, 4, 0, px + 12, py + 40, px, py);
        xScreenStack.xDispatchEvent(&ev);
        EXPECT_EQ(battleReportShown(), p.shown);
    }
}

}  // namespace
