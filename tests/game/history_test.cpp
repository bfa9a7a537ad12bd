// The history: the best-event slots, the records appended at each turn's
// end, the readers over them (stored rows, then the present one) and the
// history's part of a saved game.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/platform/files.h"
#include "game/state/best_events.h"
#include "game/state/history.h"
#include "game/state/turn_order_record.h"
#include "tests/game/world_fixture.h"

namespace {

// A world with two sides in play, an empty best-event table and no history file. endTurns writes
// the history through appendHistoryRecord and file() hands back its raw bytes; the tests then
// compare those bytes, or what the readers make of them, with figures worked out from the turn
// number.
class History : public testenv::World {
protected:
    void SetUp() override {
        World::SetUp();
        clearBestEvents();
        plat::removeFile(kHistoryFile);
        for (int s = 2; s < kSidesWithNeutral; ++s) g.Side[s].present = g.Side[s].playing = 0;
        // The order of the three calls matters: the tests look for first in column 0 and third in
        // column 2 of each owner row.
        first = addCity(1, 1, 0);
        second = addCity(5, 5, 1);
        third = addCity(9, 9, 1);
    }

    // Turns 1..n end, each with the gold and the events it is given.
    void endTurns(int n) {
        // Turn t gets t % 3 events, so turns 1 to 5 carry 1, 2, 0, 1 and 2. Event e has value 5 +
        // e and goes to side e % 2, so a side gets at most one event a turn and none is pushed out
        // of its slots.
        for (int t = 1; t <= n; ++t) {
            setCurrentTurn(t);
            g.Side[0].gold = 100 * t;
            g.Side[1].gold = 10 * t;
            if (t == 4) g.City[third].status = 0;  // razed in turn 4
            for (int e = 0; e < t % 3; ++e) recordBestEvent(5 + e, e % 2, 0, "event", t, e, -1);
            ASSERT_TRUE(appendHistoryRecord());
        }
        // The current turn has to stand one past the last stored one, so that the readers give n
        // stored rows and then the present as row n.
        setCurrentTurn(n + 1);
    }

    std::vector<uint8_t> file() {
        std::vector<uint8_t> bytes;
        plat::readWholeFile(kHistoryFile, bytes, kHistoryMaxBytes);
        return bytes;
    }

    int first = 0, second = 0, third = 0;
};

TEST_F(History, EachSideKeepsItsTwoGreatestEvents) {
    struct Offer {
        int value;
        const char* text;
    };
    // The slots are not sorted; an offer replaces the smaller slot if it is greater than that.
    // With 5 then 7, the 5 fills slot 0 and the 7 beats the 0 in slot 1. A following 6 beats the 5
    // but not the 7, which leaves 6 and 7.
    struct Case {
        std::vector<Offer> offers;
        int slot0, slot1;
    } const cases[] = {
        {{{5, "a"}}, 5, 0},
        {{{5, "a"}, {7, "b"}}, 5, 7},
        {{{5, "a"}, {7, "b"}, {6, "c"}}, 6, 7},  // the smaller slot gives way
        {{{5, "a"}, {5, "b"}}, 5, 5},            // equal: slot 1 was the smaller
        {{{5, "a"}, {5, "b"}, {5, "c"}}, 5, 5},  // no longer greater than either
        {{{3, "a"}, {4, "b"}, {1, "c"}}, 3, 4},
    };
    for (const Case& c : cases) {
        clearBestEvents();
        for (const Offer& o : c.offers) recordBestEvent(o.value, 2, 1, o.text, 3, 4, 5);
        EXPECT_EQ(gBestEvents[2][0].value, c.slot0);
        EXPECT_EQ(gBestEvents[2][1].value, c.slot1);
    }
    clearBestEvents();
    recordBestEvent(5, 2, 1, "a name far longer than sixteen", 3, 4, 5);
    // Fifteen characters and the terminating zero make up the sixteen bytes the text may take.
    EXPECT_EQ(std::strlen(gBestEvents[2][0].text), 15u) << "kept within its field";
    // Neither the neutral side 8 nor side -1 has a row in the table. A 9 that landed in the first
    // slot of some side would break the limit of 5 checked below.
    recordBestEvent(9, 8, 0, "neutral", 0, 0, 0);
    recordBestEvent(9, -1, 0, "none", 0, 0, 0);
    for (auto& side : gBestEvents) EXPECT_LE(side[0].value, 5);
}

TEST_F(History, RecordsHoldTheHeadOwnersAndEventsAndTheTableIsCleared) {
    endTurns(5);
    const std::vector<uint8_t> bytes = file();
    size_t at = 0;
    for (int t = 1; t <= 5; ++t) {
        SCOPED_TRACE(t);
        HistoryTurnHead head;
        ASSERT_TRUE(tavr::loadRecord(head, bytes.data() + at, bytes.size() - at));
        EXPECT_EQ(head.eventCount, t % 3);
        // The head takes 72 bytes, the three cities one byte each and an event 28, so the five
        // records are 103, 131, 75, 103 and 131 bytes long. Turn 3 with its count of 0 also shows
        // that turn 2's events were cleared once stored.
        EXPECT_EQ(head.length, 72 + 3 + 28 * (t % 3));
        EXPECT_EQ(head.turn, t);
        EXPECT_EQ(head.gold[0], 100 * t);
        EXPECT_EQ(head.gold[2], 0) << "a side not in play";
        EXPECT_EQ(head.cities[1], t >= 4 ? 1 : 2);
        EXPECT_EQ(bytes[at + 72 + 2], t >= 4 ? kHistoryCityGone : 1);
        // The stored length is the step to the next record, so a wrong one would spoil the heads
        // that follow or the final comparison with the file's size.
        at += head.length;
    }
    EXPECT_EQ(at, bytes.size());
    for (auto& side : gBestEvents)
        for (const BestEventRecord& e : side) EXPECT_EQ(e.value, 0);
}

TEST_F(History, ReadersGiveTheStoredTurnsThenThePresent) {
    endTurns(5);
    // These two changes come after the last append, so they may show in row 5, the present, but
    // not in row 4, which still has the old owner.
    g.Side[0].gold = 777;
    g.City[first].owner = 1;
    const int rows = 6;
    std::vector<uint8_t> owners(size_t(rows) * 3);
    readHistoryCityOwners(owners.data(), rows);
    EXPECT_EQ(owners[0 * 3 + 2], 1);
    EXPECT_EQ(owners[2 * 3 + 2], 1);
    EXPECT_EQ(owners[3 * 3 + 2], kHistoryCityGone) << "razed in turn 4";
    EXPECT_EQ(owners[5 * 3 + 2], kHistoryCityGone);
    EXPECT_EQ(owners[4 * 3 + 0], 0);
    EXPECT_EQ(owners[5 * 3 + 0], 1) << "the present row";

    std::vector<int32_t> gold(size_t(rows) * 8), counts(size_t(rows) * 8);
    readHistoryGold(gold.data(), rows);
    readHistoryCityCounts(counts.data(), rows);
    for (int t = 0; t < 5; ++t) EXPECT_EQ(gold[t * 8], 100 * (t + 1));
    EXPECT_EQ(gold[5 * 8], 777);
    EXPECT_EQ(counts[4 * 8 + 1], 1);

    // The events come as one block a row: a head of three 16-bit numbers (block length, event
    // count, row), then 28 bytes an event. Here the blocks are 34, 62, 6, 34, 62 and 6 bytes long;
    // the present row has none because nothing was recorded after turn 5.
    const std::vector<uint8_t> events = readHistoryEvents();
    size_t at = 0;
    for (int row = 0; row < rows; ++row) {
        SCOPED_TRACE(row);
        ASSERT_LE(at + 6, events.size());
        const int count = row < 5 ? (row + 1) % 3 : 0;
        EXPECT_EQ(tavr::getU16(&events[at]), 6 + 28 * count);
        EXPECT_EQ(tavr::getU16(&events[at + 2]), count);
        EXPECT_EQ(tavr::getU16(&events[at + 4]), row);
        at += 6 + 28 * size_t(count);
    }
    EXPECT_EQ(at, events.size());
}

TEST_F(History, OnTurnOneTheReadersGiveOnlyThePresent) {
    setCurrentTurn(1);
    // No turn has ended yet, so these 200 bytes are no history and must not reach the rows.
    testenv::writeFile("HISTORY.DAT", std::string(200, '\x07'));
    // Filled with -1, so that a row the reader left alone would not pass for a value it wrote.
    std::vector<int32_t> gold(8, -1);
    g.Side[1].gold = 55;
    readHistoryGold(gold.data(), 1);
    EXPECT_EQ(gold[1], 55);
    std::vector<uint8_t> owners(3);
    readHistoryCityOwners(owners.data(), 1);
    EXPECT_EQ(owners, (std::vector<uint8_t>{0, 1, 1}));
}

TEST_F(History, ReadersStopAtTheFirstRecordThatDoesNotFit) {
    endTurns(3);
    std::vector<uint8_t> bytes = file();
    const uint16_t firstLength = tavr::getU16(bytes.data());
    // The second record's length is spoiled in three ways: 0 would make no step forward, 71 is one
    // less than the head alone, and 60000 runs past the end of the file.
    for (uint16_t bad : {uint16_t(0), uint16_t(71), uint16_t(60000)}) {
        SCOPED_TRACE(bad);
        std::vector<uint8_t> spoiled = bytes;
        tavr::putU16(&spoiled[firstLength], bad);
        ASSERT_TRUE(plat::writeFileAtomic(kHistoryFile, spoiled.data(), spoiled.size()));
        std::vector<int32_t> gold(4 * 8, -1);
        readHistoryGold(gold.data(), 4);
        EXPECT_EQ(gold[0], 100) << "the record before it";
        EXPECT_EQ(gold[8], 0) << "the neutral value from the bad one on";
        // The third record is itself intact, but it can't be found without a good length before
        // it, so its row is neutral too.
        EXPECT_EQ(gold[16], 0);
        EXPECT_FALSE(historyBytesFit(spoiled.data(), spoiled.size(), 3));
    }
    EXPECT_TRUE(historyBytesFit(bytes.data(), bytes.size(), 3));
    // With four cities the first record would need 72 + 4 + 28 = 104 bytes, and it says 103.
    EXPECT_FALSE(historyBytesFit(bytes.data(), bytes.size(), 4)) << "another number of cities";
    EXPECT_FALSE(historyBytesFit(bytes.data(), bytes.size() - 1, 3));
}

TEST_F(History, TheSavedPartCarriesTheFileAndTheTableBack) {
    endTurns(2);
    // Recorded after the last append, so this event is in the table but not in the file; it comes
    // back only if the table is saved as well.
    recordBestEvent(9, 1, 0, "kept", 1, 2, 3);
    std::vector<uint8_t> part;
    saveHistory(part);
    const std::vector<uint8_t> before = file();
    // The part is a 32-bit file length, the file's bytes and then the table. The offsets used
    // below rest on this, hence the fatal check.
    ASSERT_EQ(part.size(), 4 + before.size() + kBestEventTableBytes);
    EXPECT_EQ(tavr::getU32(part.data()), before.size());

    BestEventRecord table[8][kBestEventSlots];
    std::memcpy(table, part.data() + 4 + before.size(), sizeof table);
    // Both are wiped before the load, so what is found afterwards must have come from the saved
    // part.
    clearBestEvents();
    plat::removeFile(kHistoryFile);
    ASSERT_TRUE(loadHistory(std::vector<uint8_t>(part.begin() + 4, part.begin() + 4 + long(before.size())), table));
    EXPECT_EQ(file(), before);
    EXPECT_EQ(gBestEvents[1][0].value, 9);

    ASSERT_TRUE(loadHistory({}, table));
    EXPECT_FALSE(plat::fileExists(kHistoryFile)) << "no history in the save: none after the load";
}

}  // namespace
