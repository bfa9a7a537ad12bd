/*
 * Checks how ruins get their guardians and contents at set-up, how sides come to know of ruins,
 * and how a move is undone. The set-up tests write a small RUIN.DAT, place ruins whose fileIndex
 * picks a record, run setUpRuinContents and read the results from g.Ruin. Marks in gItemSetup hold
 * items and ruins that are already decided, so tests that run set-up in a loop clear them before
 * each pass. The knowledge tests depend on option bits in g.Options. The undo tests take a
 * snapshot, change the world and then ask for it back.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "game/state/fog.h"
#include "game/state/game_rules.h"
#include "game/state/ruin_setup.h"
#include "game/state/ruin_site_files.h"
#include "tests/game/world_fixture.h"

namespace {

using testenv::World;

// Helpers that make each test's ruin file as narrow as possible, so the random set-up has only one
// content to choose and the result can be checked exactly.
class Ruins : public World {
protected:
    // A RUIN.DAT record that allows exactly the choices given.
    static RuinFileRecord onlyChoice(int choice, int16_t guardian = -2) {
        RuinFileRecord r{};
        std::strcpy(r.name, "Barrow");
        // A choice of -2 asks for no guardian, -1 leaves it to the difficulty, and 0 to 7 name one
        // directly.
        r.guardianChoice = guardian;
        // The place in this list is the choice number used throughout the tests, so 0 is mana, 5
        // nothing and 6 the reward.
        uint8_t* allow[7] = {&r.allowMana, &r.allowGold, &r.allowItem, &r.allowSage,
                             &r.allowAllies, &r.allowNothing, &r.allowReward};
        *allow[choice] = 1;
        return r;
    }
    static void writeRuins(const std::vector<RuinFileRecord>& recs) { ASSERT_TRUE(writeRuinFile(recs)); }
    // n ruins on the map, ruin i reading RUIN.DAT record i % records.
    static void placeRuins(int n, int records) {
        // The count is reset so that numbering starts at 0 again and ruin i really is g.Ruin[i],
        // also on a second call in one test.
        g.nRuin = 0;
        // Sixteen ruins go in a row, so ruin 49 stands at (1, 3). With one record every ruin reads
        // record 0.
        for (int i = 0; i < n; ++i) g.Ruin[addRuin(i % 16, i / 16, "R")].fileIndex = int16_t(i % records);
    }
};

// Reads with no ruin file first, then with one of two records. An index below 0 or past the count
// falls back to the same defaults as a file that is not there.
TEST_F(Ruins, SetUpRecordsAndTheirDefaults) {
    RuinFileRecord r;
    readRuinSetup(0, r);
    EXPECT_EQ(r.guardianChoice, -1);
    EXPECT_EQ(r.allowMana, 0);
    EXPECT_TRUE(r.allowGold && r.allowItem && r.allowSage && r.allowAllies);
    EXPECT_FALSE(r.allowNothing || r.allowReward || r.valuable);
    // This option bit lets mana into the defaults, where it is otherwise left out, and sets the
    // third flag byte.
    g.Options.byte[7] = 0x80;
    readRuinSetup(0, r);
    EXPECT_EQ(r.allowMana, 1);
    EXPECT_EQ(r.flags[2], 1);

    // The first record differs from the defaults in every field checked below, so reading it
    // cannot be mistaken for falling back.
    RuinFileRecord a = onlyChoice(5, 6), b = onlyChoice(0, 12);
    writeRuins({a, b});
    readRuinSetup(0, r);
    EXPECT_EQ(r.allowNothing, 1);
    EXPECT_EQ(r.allowGold, 0);
    EXPECT_EQ(r.guardianChoice, 6);
    readRuinSetup(1, r);
    EXPECT_EQ(r.guardianChoice, -1);  // 12 is no choice
    readRuinSetup(2, r);              // past the count: defaults
    EXPECT_EQ(r.allowGold, 1);
    readRuinSetup(-1, r);
    EXPECT_EQ(r.allowGold, 1);
}

// The file is a count of two bytes followed by the records. A record is used only if the count
// covers it and all its bytes are there; otherwise the defaults are given whole, never a partly
// filled record.
TEST_F(Ruins, AShortOrLyingRuinFileGivesTheDefaults) {
    RuinFileRecord rec = onlyChoice(5, 3);
    std::string one(reinterpret_cast<const char*>(&rec), sizeof rec);
    // Writes the count as its two raw bytes, the form the file has at its start.
    auto count = [](int16_t n) { return std::string(reinterpret_cast<const char*>(&n), 2); };
    struct Case {
        const char* what;
        std::string bytes;
        // The index asked for. In the case of count 3 it is 1, inside the stated count but past
        // the single record that follows.
        int n;
        bool read;
    } cases[] = {
        {"one byte", "\x01", 0, false},
        {"count only", count(1), 0, false},
        {"count beyond the records", count(3) + one, 1, false},
        {"record cut short", count(1) + one.substr(0, 100), 0, false},
        {"negative count", count(-2) + one, 0, false},
        {"whole", count(1) + one, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeScenarioFile("RUIN.DAT", c.bytes);
        RuinFileRecord r;
        readRuinSetup(c.n, r);
        // The record allows nothing and names guardian 3, while the defaults have 0 and -1 there,
        // so the two checks tell the sources apart.
        EXPECT_EQ(r.allowNothing, c.read ? 1 : 0);
        EXPECT_EQ(r.guardianChoice, c.read ? 3 : -1);
    }
}

// Guardians are ranked by strength and each difficulty draws from a stretch of that ranking.
// Guardians 1 and 3 share strength 10, and the lower number comes first.
TEST_F(Ruins, GuardiansByDifficultyComeFromTheirPlacesInStrengthOrder) {
    const int16_t strength[8] = {50, 10, 70, 10, 30, 90, 20, 60};
    // ascending: 1, 3, 6, 4, 0, 7, 2, 5
    const int byPosition[8] = {1, 3, 6, 4, 0, 7, 2, 5};
    for (int i = 0; i < 8; ++i) g.guardian[i].strength = strength[i];
    writeRuins({onlyChoice(1, -1)});
    struct Case {
        // First and last place in the ranking, both included. Difficulty 3 takes places 3 to 7,
        // which are guardians 4, 0, 7, 2 and 5.
        int difficulty, lo, hi;
    } cases[] = {{0, 0, 1}, {1, 0, 4}, {2, 0, 7}, {3, 3, 7}, {4, 6, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.difficulty);
        placeRuins(50, 1);
        clearItemSetupMarks();
        setUpRuinContents(c.difficulty);
        std::set<int> seen;
        for (int i = 0; i < 50; ++i) seen.insert(g.Ruin[i].guardian);
        // The end of a range is not part of it, hence the + 1: places 0 to 1 give the set of
        // guardians 1 and 3.
        std::set<int> allowed(byPosition + c.lo, byPosition + c.hi + 1);
        for (int gu : seen) EXPECT_TRUE(allowed.count(gu)) << gu;
        // Together with the loop above this shows that the two sets are equal: nothing outside was
        // drawn and, over 50 ruins, nothing inside was missed.
        EXPECT_EQ(seen.size(), allowed.size());
    }
}

// The file names guardian 4 each time. Sage and allies replace it with -2, while the other
// contents keep it.
TEST_F(Ruins, EachChoiceGivesItsContent) {
    struct Case {
        int choice;
        uint8_t content;
        int16_t guardian;
    } cases[] = {{0, kRuinMana, 4}, {1, kRuinGold, 4}, {3, kRuinSage, -2}, {4, kRuinAllies, -2},
                 {5, kRuinNothing, 4}, {6, kRuinReward, 4}, {2, kRuinGold, 4}};  // no items: gold
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        RuinFileRecord f = onlyChoice(c.choice, 4);
        // Every case carries a reward, but it is looked at only for choice 6, the one that copies
        // it into the ruin.
        std::strcpy(f.rewardName, "Relic");
        f.rewardValue[2] = 77;
        writeRuins({f});
        placeRuins(1, 1);
        clearItemSetupMarks();
        setUpRuinContents(2);
        EXPECT_EQ(g.Ruin[0].content, c.content);
        EXPECT_EQ(g.Ruin[0].guardian, c.guardian);
        if (c.choice == 6) {
            EXPECT_STREQ(g.Ruin[0].rewardName, "Relic");
            EXPECT_EQ(int(g.Ruin[0].rewardValue[2]), 77);
        }
    }
}

// All the allow bytes are 0 here. The file's guardian choice of -2 ends up as -1 in the ruin.
TEST_F(Ruins, NoChoiceAllowedMeansGold) {
    RuinFileRecord f{};
    f.guardianChoice = -2;
    writeRuins({f});
    placeRuins(1, 1);
    setUpRuinContents(0);
    EXPECT_EQ(g.Ruin[0].content, kRuinGold);
    EXPECT_EQ(g.Ruin[0].guardian, -1);
}

// The ally number also decides whether the ruin is hidden: 10 and 11 are, 8 and 9 are not. A
// valuable ruin draws only from the hidden pair.
TEST_F(Ruins, AlliesAreEightOrNineInTheOpenAndTenOrElevenHidden) {
    for (bool valuable : {false, true}) {
        SCOPED_TRACE(valuable);
        RuinFileRecord f = onlyChoice(4);
        f.valuable = valuable;
        writeRuins({f});
        placeRuins(50, 1);
        // Keeps marks from the first pass of the loop out of the second.
        clearItemSetupMarks();
        setUpRuinContents(1);
        std::set<int> counts;
        for (int i = 0; i < 50; ++i) {
            const RuinRecord& r = g.Ruin[i];
            counts.insert(r.itemOrAllies);
            EXPECT_EQ(r.hidden, r.itemOrAllies >= 10) << int(r.itemOrAllies);
        }
        const std::set<int> want = valuable ? std::set<int>{10, 11} : std::set<int>{8, 9, 10, 11};
        EXPECT_EQ(counts, want);
    }
}

// Three ruins ask for an item and only the sword can be given. The first ruin takes it, and the
// other two fall back to gold.
TEST_F(Ruins, AnItemGoesIntoOneRuinOnly) {
    int sword = addItem("sword", 1);
    addItem("artgreen", 3);
    int crown = addItem("crown", 2);
    // Marked as placed already, so set-up must pass the crown over.
    gItemSetup.itemPlaced[crown] = 1;  // placed by ITEM.INI
    writeRuins({onlyChoice(2)});
    placeRuins(3, 1);
    setUpRuinContents(2);
    EXPECT_EQ(g.Ruin[0].content, kRuinItem);
    EXPECT_EQ(g.Ruin[0].itemOrAllies, sword);
    EXPECT_EQ(g.Ruin[0].hidden, 0);
    EXPECT_EQ(g.Item[sword].state(), kItemInRuin);
    // For an item in a ruin the holder is the ruin's number, here 0.
    EXPECT_EQ(g.Item[sword].holder, 0);
    EXPECT_EQ(g.Ruin[1].content, kRuinGold);
    EXPECT_EQ(g.Ruin[2].content, kRuinGold);
}

// The sword with value 1 is passed over and the crown with value 2 is taken. The ruin is hidden as
// well, unlike the one that got the sword in the test before.
TEST_F(Ruins, AValuableRuinTakesOnlyValuableItemsAndHides) {
    addItem("sword", 1);
    int crown = addItem("crown", 2);
    RuinFileRecord f = onlyChoice(2);
    f.valuable = 1;
    writeRuins({f});
    placeRuins(1, 1);
    setUpRuinContents(2);
    EXPECT_EQ(g.Ruin[0].content, kRuinItem);
    EXPECT_EQ(g.Ruin[0].itemOrAllies, crown);
    EXPECT_EQ(g.Ruin[0].hidden, 1);
}

// Ruin 0 has both marks set, so the file's nothing and guardian 3 do not reach it: guardian 6
// stays, and only the artifact is turned into gold with its item number cleared. Ruin 1 has no
// marks and takes both from the file.
TEST_F(Ruins, DecidedRuinsKeepTheirLotAndArtifactsBecomeGold) {
    int art = addItem("artwhite");
    writeRuins({onlyChoice(5, 3)});
    placeRuins(2, 1);
    g.Ruin[0].content = kRuinItem;
    g.Ruin[0].itemOrAllies = uint8_t(art);
    g.Ruin[0].guardian = 6;
    gItemSetup.ruinContentDecided[0] = 1;
    gItemSetup.ruinGuardianDecided[0] = 1;
    setUpRuinContents(2);
    EXPECT_EQ(g.Ruin[0].content, kRuinGold);
    EXPECT_EQ(g.Ruin[0].itemOrAllies, 0);
    EXPECT_EQ(g.Ruin[0].guardian, 6);
    EXPECT_EQ(g.Ruin[1].content, kRuinNothing);
    EXPECT_EQ(g.Ruin[1].guardian, 3);
}

// The match minds upper and lower case, and no match or a null name gives -1. Grotto is 1 because
// ruins are numbered from 0 in the order added.
TEST_F(Ruins, RuinsByName) {
    addRuin(1, 1, "Old Keep");
    addRuin(2, 2, "Grotto");
    EXPECT_EQ(findRuinByName("Grotto"), 1);
    EXPECT_EQ(findRuinByName("grotto"), -1);
    EXPECT_EQ(findRuinByName(nullptr), -1);
}

TEST_F(Ruins, ARevealedRuinIsKnownAndExplored) {
    int r = addRuin(6, 6, "Grotto");
    // Without the ruin knowledge option the call leaves knownBy alone.
    revealRuinToSide(2, r, 0, "");
    EXPECT_EQ(g.Ruin[r].knownBy, 0);
    g.Options.byte[7] = kOptionRuinKnowledge;
    g.Options.byte[2] = kOptionHiddenMap;
    revealRuinToSide(2, r, 2, "word");
    // One bit per side, so side 2 is the value 4; the ruin and its map square hold the same mask.
    EXPECT_EQ(g.Ruin[r].knownBy, 1 << 2);
    EXPECT_EQ(cell(6, 6).ruinKnown(), 1 << 2);
    // Squares one step away, diagonals included, become explored; the square two steps away does
    // not.
    EXPECT_TRUE(cell(5, 5).exploredBy(2) && cell(7, 7).exploredBy(2));
    EXPECT_FALSE(cell(8, 6).exploredBy(2));
    // Side 8 and ruin 50 are both out of range, and neither call may change the mask.
    revealRuinToSide(8, r, 1, "");
    revealRuinToSide(2, 50, 1, "");
    EXPECT_EQ(g.Ruin[r].knownBy, 1 << 2);
}

// A counter lets through three calls in any ten in a row, so the total is 3 wherever it starts.
// Distance is columns plus rows: from (6, 7) to (5, 5) it is 1 + 2 = 3, just within the limit
// given last.
TEST_F(Ruins, ANearbyRuinIsLearntOnThreeCallsInTen) {
    g.Options.byte[7] = kOptionRuinKnowledge | kOptionLearnNearbyRuins;
    int r = addRuin(5, 5, "Grotto");
    addRuin(0, 0, "Far");
    int learnt = 0;
    for (int call = 0; call < 10; ++call) {
        // Forgotten before each call, so that every one of the ten could learn the ruin afresh.
        g.Ruin[r].knownBy = 0;
        if (learnNearbyRuin(1, 6, 7, 3)) {
            ++learnt;
            EXPECT_EQ(g.Ruin[r].knownBy, 1 << 1);
        }
    }
    EXPECT_EQ(learnt, 3);
    EXPECT_EQ(g.Ruin[1].knownBy, 0);

    g.Ruin[r].knownBy = 0;
    // With the learning option off, ten calls cover a full round of the counter and none may
    // succeed.
    g.Options.byte[7] = kOptionRuinKnowledge;
    for (int call = 0; call < 10; ++call) EXPECT_FALSE(learnNearbyRuin(1, 6, 7, 3));
    g.Options.byte[7] = kOptionRuinKnowledge | kOptionLearnNearbyRuins;
    for (int call = 0; call < 10; ++call) EXPECT_FALSE(learnNearbyRuin(1, 6, 8, 3));  // 4 away
}

// The snapshot is taken before the ruin is learnt. Undoing afterwards would put the stack back
// while the side kept what it had found out, so the snapshot has to go.
TEST_F(Ruins, LearningARuinDiscardsTheUndo) {
    g.Options.byte[7] = kOptionRuinKnowledge | kOptionLearnNearbyRuins;
    addRuin(5, 5, "Grotto");
    select(0, {addArmy(0, 5, 6)});
    takeMoveSnapshot();
    g.sideReserve[kRuinLearnCounterByte] = 9;  // the next call counts 0
    EXPECT_TRUE(learnNearbyRuin(0, 5, 6, 1));
    EXPECT_FALSE(canUndoMove());
}

TEST_F(Ruins, AtGameStartHiddenRuinsAreKnownInTheHomeArea) {
    // The left half is area 1 and the right half area 2. The home city at (1, 1) thus shares its
    // area with West but not with East.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) cell(x, y).setArea(x < 8 ? 1 : 2);
    g.Options.byte[7] = kOptionRuinKnowledge;
    int home = addCity(1, 1, 3);
    g.Side[3].homeCity = int16_t(home);
    int west = addRuin(5, 5, "West"), east = addRuin(12, 5, "East"), open = addRuin(4, 4, "Open");
    g.Ruin[west].hidden = g.Ruin[east].hidden = 1;
    // Old bits that must be wiped, since hidden ruins start from an empty mask. The open ruin
    // keeps its 0x40.
    g.Ruin[west].knownBy = g.Ruin[east].knownBy = 0x80;
    g.Ruin[open].knownBy = 0x40;
    initRuinKnowledge();
    EXPECT_EQ(g.Ruin[west].knownBy, 1 << 3);
    EXPECT_EQ(g.Ruin[east].knownBy, 0);
    EXPECT_EQ(g.Ruin[open].knownBy, 0x40);
    EXPECT_EQ(cell(5, 5).ruinKnown(), 1 << 3);
}

// A plain world is enough here, for the snapshot and the undo work on armies, heroes and the
// selection.
class MoveUndo : public World {};

TEST_F(MoveUndo, AnUndoPutsTheStackBackAndTakesTheBlessingBack) {
    // The hero goes from 10 to 15 below, which is exactly one blessing, and the undo must bring it
    // back to 10.
    gGameRules.XPForBlessing = 5;
    g.currentSide = 1;
    int hero = addHero(1, 3, 3, 0), soldier = addArmy(1, 3, 3);
    g.Hero[0].experience = 10;
    select(1, {hero, soldier});
    takeMoveSnapshot();
    ASSERT_TRUE(canUndoMove());
    StackSelection saved = gStackSelection[1];
    // Imitates the move by writing the records directly: new column, fewer moves left and flag 13
    // set.
    for (int id : {hero, soldier}) {
        g.Army[id].x = 4;
        g.Army[id].setMovesLeft(1);
        g.Army[id].setFlag(13, true);
    }
    g.Hero[0].experience = 15;
    // Changed on purpose, so that the byte comparison with the saved selection can only pass if
    // the undo restored it.
    gStackSelection[1].leaderX = 4;
    EXPECT_TRUE(undoLastMove());
    EXPECT_EQ(g.Army[hero].x, 3);
    EXPECT_EQ(g.Army[soldier].x, 3);
    EXPECT_FALSE(g.Army[soldier].flag(13));
    EXPECT_EQ(g.Hero[0].experience, 10);
    EXPECT_EQ(std::memcmp(&saved, &gStackSelection[1], sizeof saved), 0);
    EXPECT_TRUE(cell(3, 3).occupied());
    // A snapshot serves for one undo. A second attempt is refused and returns false.
    EXPECT_FALSE(canUndoMove());
    EXPECT_FALSE(undoLastMove());
}

TEST_F(MoveUndo, NoUndoAfterFogWasClearedOrInANetworkGame) {
    g.Options.byte[2] = kOptionFog;
    int a = addArmy(0, 3, 3);
    select(0, {a});
    takeMoveSnapshot();
    // There must be fog at the square, because it is the clearing that makes the snapshot invalid.
    cell(4, 4).setFogged(true);
    clearFogAround(4, 4, 0);
    EXPECT_FALSE(canUndoMove());
    EXPECT_FALSE(undoLastMove());

    // A new snapshot makes the undo possible again, so the refusals below are due to the network
    // game alone.
    takeMoveSnapshot();
    EXPECT_TRUE(canUndoMove());
    gNetworkGame = 1;
    EXPECT_FALSE(canUndoMove());
    EXPECT_FALSE(undoLastMove());
    // A snapshot asked for during a network game is not usable later, even after the flag has gone
    // back to 0.
    takeMoveSnapshot();
    gNetworkGame = 0;
    EXPECT_FALSE(canUndoMove());
}

}  // namespace
