// A side's resignation on one machine: what Resign (440) takes from the side
// and from whom it takes nothing, and the resign question, whose yes resigns
// the current side and ends its turn at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game/rules/resign.h"
#include "game/rules/state_digest.h"
#include "game/rules/turn_loop.h"
#include "game/screens/resign.h"
#include "tests/game/turn_world.h"
#include "tests/support/text_table_file.h"

namespace {

using testenv::kComputerControl;
using testenv::kHumanControl;

// The event kind expected as the last entry in the presenter's list once a side has resigned.
constexpr int kResignNotice = 23;

// Keeps what the question asked and its answer function.
class Asker : public testenv::RecordingPresenter {
public:
    void openQuestionScreen(const char* title, const char* const* lines, int count, QuestionAnswerFn fn,
                            int callOnNo) override {
        // The base recorder runs first, so the call is still logged like any other before the
        // question's parts are kept.
        RecordingPresenter::openQuestionScreen(title, lines, count, fn, callOnNo);
        // The title replaces whatever an earlier question left, and the lines follow it, so a
        // question of three lines gives four strings.
        asked.assign(1, title);
        for (int i = 0; i < count; ++i) asked.push_back(lines[i]);
        answer = fn;
        onNo = callOnNo;
    }
    std::vector<std::string> asked;
    QuestionAnswerFn answer = nullptr;
    // Starts at -1, so that 0 can only come from a question that was really opened.
    int onNo = -1;
};

class Resign : public testenv::TurnWorld {
protected:
    void SetUp() override {
        TurnWorld::SetUp();
        // Rows are numbered from 0, so 332 rows reach past the highest one filled here, 326. The
        // rows not named stay empty.
        std::vector<std::vector<std::string>> t(332);
        t[290] = {"Resign"};
        t[291] = {"Give up?", "Your cities go to the neutrals", "and your armies are gone."};
        t[326] = {"The turn is over.", "Waiting for the other players..."};
        testenv::writeFile("TAVRTEXT.TEX", testenv::tableFile(t));
        // The table already held is dropped first, so the texts read later are the ones just
        // written.
        xTextTable.xFree();
        ASSERT_EQ(xTextTable.xLoad("TAVRTEXT.TEX"), 1);
    }

    // Two human sides and a computer side, a city each (side s at (1 + 3s,
    // 2)); side 0 also holds a second city, two armies and a hero, side 1
    // one army.
    void build() {
        buildSides({{kHumanControl}, {kHumanControl}, {kComputerControl}});
        secondCity = addCity(20, 6, 0, 2);
        armies = {addArmy(0, 2, 5), addArmy(0, 2, 5), addHero(0, 8, 8, 0)};
        otherArmy = addArmy(1, 5, 5);
        // Gives side 0 a selected stack, so the later check for leader 0 has something to see
        // cleared.
        select(0, {armies[0], armies[1]});
        rebuildMapOwnership();
    }
    // Counts from slot 1, because army number 0 stands for no army, as in a selection without a
    // leader. Each true comparison adds 1.
    static int armiesOf(int side) {
        int n = 0;
        for (int a = 1; a < g.nArmy; ++a) n += armyInUse(a) && g.Army[a].owner() == side;
        return n;
    }

    int secondCity = -1, otherArmy = 0;
    std::vector<int> armies;
};

// Each row rebuilds the world, makes its one change and calls msgResign directly. A refused row
// must leave both the state and the presenter's calls untouched. An accepted one loses its armies
// in either mode, and its cities only in mode 0.
TEST_F(Resign, AHumanSideInPlayLosesItsArmiesAndWithMode0ItsCities) {
    struct Case {
        const char* what;
        int side, mode;
        void (*change)();
        bool resigns, razes;
        int top;  // the screen on top
    } const cases[] = {
        {"a human side, mode 0", 0, 0, [] {}, true, true, 0},
        {"with the main screen on top", 0, 0, [] {}, true, true, kMainGameScreen},
        {"another mode keeps the cities", 0, 1, [] {}, true, false, 0},
        {"a computer side", 2, 0, [] {}, false, false, 0},
        {"a side out of play", 0, 0, [] { g.Side[0].playing = 0; }, false, false, 0},
        {"a side not present", 0, 0, [] { g.Side[0].present = 0; }, false, false, 0},
        {"the neutrals", kNeutralSide, 0, [] {}, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build();
        c.change();
        presentation.calls.clear();
        presentation.eventKinds.clear();
        presentation.top = c.top;
        // Taken after the row's own change, so that clearing playing or present does not itself
        // show up as a difference.
        const auto before = takeStateSnapshot();
        // A copy and not a reference, since it has to keep side 1's city as it was while the live
        // record may be written.
        const CityRecord other = g.City[1];

        msgResign(c.side, c.mode);

        if (!c.resigns) {
            EXPECT_EQ(describeStateDifference(*before, *takeStateSnapshot()), "");
            EXPECT_TRUE(presentation.calls.empty());
            continue;
        }
        EXPECT_EQ(armiesOf(0), 0);
        EXPECT_EQ(gStackSelection[0].leader, 0);
        // One flag decides all three checks. With mode 0 the record's owner and the map square
        // both turn neutral and status becomes 0; with mode 1 both still name side 0 and status
        // stays other than 0.
        for (int city : {0, secondCity}) {
            EXPECT_EQ(g.City[city].owner, c.razes ? kNeutralSide : 0) << city;
            EXPECT_EQ(g.City[city].status == 0, c.razes) << city;
            EXPECT_EQ(mapCellAt(g.City[city].x, g.City[city].y)->owner(), c.razes ? kNeutralSide : 0) << city;
        }
        EXPECT_FALSE(g.Hero[0].inPlay());
        // Nothing of another side is touched.
        EXPECT_TRUE(armyInUse(otherArmy));
        // Compares the whole record byte by byte, so a change in any field of side 1's city would
        // show.
        EXPECT_EQ(std::memcmp(&g.City[1], &other, sizeof other), 0);
        EXPECT_EQ(presentation.eventKinds.back(), kResignNotice);
        const bool redrawn =
            std::find(presentation.calls.begin(), presentation.calls.end(), "redrawStrategicMap") != presentation.calls.end();
        // The map is redrawn exactly when the main screen is on top; with top 0 the resignation
        // must not ask for it.
        EXPECT_EQ(redrawn, c.top == kMainGameScreen);
        EXPECT_TRUE(std::find(presentation.calls.begin(), presentation.calls.end(), "leaveAndQuit") ==
                    presentation.calls.end())
            << "a game on one machine goes on";
    }
}

TEST_F(Resign, TheQuestionsYesResignsTheCurrentSideAndEndsItsTurn) {
    build();
    TurnOrder::reset();
    // The answer function takes no side, it acts on the current one. The loop must therefore have
    // started side 0's turn before the question opens.
    ASSERT_EQ(runTurnLoop(), 1);
    ASSERT_EQ(g.currentSide, 0);
    Asker asker;
    asker.install();

    openResignQuestion();
    EXPECT_EQ(asker.asked, (std::vector<std::string>{"Resign", "Give up?", "Your cities go to the neutrals",
                                                     "and your armies are gone."}));
    EXPECT_EQ(asker.onNo, 0) << "no is not answered";
    ASSERT_NE(asker.answer, nullptr);

    // Taken once the question is open, so only the effect of the no is compared.
    const auto before = takeStateSnapshot();
    asker.answer(0);
    EXPECT_EQ(describeStateDifference(*before, *takeStateSnapshot()), "") << "a no changes nothing";

    // The same stored function is called a second time. This works as a fresh answer because the
    // no before it left the state as it was.
    asker.answer(1);
    EXPECT_EQ(armiesOf(0), 0);
    EXPECT_EQ(g.City[0].owner, kNeutralSide);
    EXPECT_EQ(g.City[secondCity].owner, kNeutralSide);
    EXPECT_NE(g.currentSide, 0) << "the turn has passed on";
    EXPECT_TRUE(armyInUse(otherArmy));
}

}  // namespace
