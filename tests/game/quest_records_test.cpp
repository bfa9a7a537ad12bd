// The quest records as SetQuest (479) and ClearQuest (480) write them on
// every machine: a new quest replaces the old whole, a cleared record reads
// as zeros; an item quest shows its ruin; the notices and the quest screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "game/rules/quest_messages.h"
#include "game/state/game_record.h"
#include "game/state/world_lookups.h"
#include "tests/game/quest_fixture.h"
#include "tests/support/recording_presenter.h"

namespace {

// Applies quest messages straight to the shared world g and reads the outcome back from the quest
// records, the ruins' known bits and what a recording presenter was told. The presenter is
// installed once the base world is set up and taken out before that world is torn down. It only
// adds to its lists, so a test that loops must clear them before each row.
class QuestRecords : public testenv::QuestWorld {
protected:
    void SetUp() override {
        QuestWorld::SetUp();
        shown.install();
    }
    void TearDown() override {
        shown.uninstall();
        QuestWorld::TearDown();
    }
    int calls(const char* name) const { return int(std::count(shown.calls.begin(), shown.calls.end(), name)); }
    // The record leaves active at 0 because msgSetQuest sets it itself; a comparison with the
    // stored record has to allow for that one field.
    QuestRecord quest(int kind, int target) const {
        QuestRecord q{};
        q.heroArmy = int16_t(hero);
        q.kind = int16_t(kind);
        q.target = int16_t(target);
        q.amount = 300;
        q.level = 2;
        return q;
    }
    testenv::RecordingPresenter shown;
};

TEST_F(QuestRecords, ANewQuestReplacesTheOldWholeAndAClearedOneReadsAsZeros) {
    QuestRecord first = quest(7, 3);
    first.count = 5;
    first.done = 1;
    // A result left from an earlier quest, so the return to kQuestNone below is the message's
    // doing.
    g.questResult[0] = kQuestFailed;
    msgSetQuest(0, first);
    EXPECT_EQ(g.Quest[0].active, 1);
    EXPECT_EQ(g.Quest[0].done, 1);
    EXPECT_EQ(g.questResult[0], kQuestNone);
    const QuestRecord second = quest(3, 0);
    msgSetQuest(0, second);
    // Count and done were set in the first quest and are zero here, so the byte comparison fails
    // if the message merges instead of replacing.
    QuestRecord expected = second;
    expected.active = 1;
    EXPECT_EQ(std::memcmp(&g.Quest[0], &expected, sizeof expected), 0) << "nothing of the first stays";
    msgClearQuest(0, 1);
    const QuestRecord zero{};
    EXPECT_EQ(std::memcmp(&g.Quest[0], &zero, sizeof zero), 0);
    // Sides outside 0..7 change nothing.
    const auto before = g.Quest[7];
    // 8 and -1 are the nearest indices outside the range on either side.
    msgSetQuest(8, first);
    msgSetQuest(-1, first);
    msgClearQuest(8, 0);
    EXPECT_EQ(std::memcmp(&g.Quest[7], &before, sizeof before), 0);
}

TEST_F(QuestRecords, AnItemQuestShowsTheSideTheRuinItsItemLiesIn) {
    const int ruin = addRuin(30, 20, "Crypt");
    const int inRuin = addItem("amulet");
    g.Item[inRuin].setState(kItemInRuin);
    g.Item[inRuin].holder = int16_t(ruin);
    const int onMap = addItem("ring");
    g.Item[onMap].setState(kItemOnMap);
    struct Case {
        const char* what;
        int kind, item;
        // known is side 0's bit before the message and learnt the same bit after it, so a ruin
        // already known stays known.
        bool knowledge, known, learnt;
    } cases[] = {
        {"an item in a ruin", 9, inRuin, true, false, true},
        {"without ruin knowledge", 9, inRuin, false, false, false},
        {"a ruin already known", 9, inRuin, true, true, true},
        {"an item on the map", 9, onMap, true, false, false},
        {"another kind", 4, inRuin, true, false, false},
        {"an item index outside the table", 9, 40, true, false, false},
    };
    for (const Case& c : cases) {
        // The whole byte is written again for each row, so no row inherits the option from the one
        // before.
        g.Options.byte[7] = uint8_t(0x40 | (c.knowledge ? kOptionRuinKnowledge : 0));
        g.Ruin[ruin].knownBy = uint8_t(c.known ? 1 : 0);
        msgSetQuest(0, quest(c.kind, c.item));
        EXPECT_EQ((g.Ruin[ruin].knownBy & 1) != 0, c.learnt) << c.what;
    }
}

// One notice a quest, at the hero's square, naming the city the hero stands
// in when there is one.
TEST_F(QuestRecords, OneNoticeNamesTheHeroAndItsCityAndAHumanCurrentSideSeesTheQuest) {
    struct Case {
        const char* what;
        int control, current;
        bool inCity, screen;
    } cases[] = {
        {"a human current side", -1, 0, false, true},
        {"in a city", -1, 0, true, true},
        {"a human side whose turn it is not", -1, 1, false, false},
        {"a computer side", 0, 0, false, false},
    };
    for (const Case& c : cases) {
        shown.calls.clear();
        shown.eventKinds.clear();
        shown.eventTexts.clear();
        shown.eventValues.clear();
        g.nCity = 0;
        if (c.inCity) addCity(1, 1, 0);  // its block holds the hero's square (2, 2)
        g.Side[0].control = int16_t(c.control);
        g.currentSide = c.current;
        msgSetQuest(0, quest(7, 0));
        EXPECT_EQ(shown.eventKinds, std::vector<int>{3}) << c.what;
        // The value is the city's index, 0 as nCity was just reset, or -1 in the open.
        EXPECT_EQ(shown.eventValues, std::vector<int>{c.inCity ? 0 : -1}) << c.what;
        // The notice names the hero (its row reads "NAME took a quest in CITY").
        const std::string name = rec::nameOf(g.Hero[g.Army[hero].heroIndex()].name);
        // With an empty name the next comparison would accept a notice that names nobody.
        EXPECT_FALSE(name.empty());
        EXPECT_EQ(shown.eventTexts, std::vector<std::string>{name}) << c.what;
        shown.eventTexts.clear();
        // The screen needs both a human side 0 and its turn; the notice comes in all four rows.
        EXPECT_EQ(calls("openQuestScreen"), c.screen ? 1 : 0) << c.what;
    }
}

}  // namespace
