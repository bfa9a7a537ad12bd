/*
 * Keeps a log of finished turns in one file and rebuilds tables from it. At a turn's end
 * appendHistoryRecord gathers side totals, city owners and the entries of gBestEvents, adds them
 * to the stored bytes and rewrites the file. The readers walk those bytes through eachRecord, then
 * add the running turn from live state as the last row or part. saveHistory and loadHistory carry
 * the file and gBestEvents together, since the running turn's events are not in the file yet.
 * historyBytesFit refuses a bad record outright, where eachRecord just stops at it.
 */
#include "game/state/history.h"

#include <cstring>

#include "engine/platform/files.h"
#include "game/state/best_events.h"
#include "game/state/game_record.h"
#include "game/state/side_queries.h"
#include "game/state/treasury.h"
#include "game/state/turn_order_record.h"

BestEventRecord gBestEvents[8][kBestEventSlots];

namespace {

// Clamped because the result bounds loops over g.City and sizes the owner rows.
int cityCount() { return g.nCity < 0 ? 0 : g.nCity > kCities ? kCities : g.nCity; }

// A status of 0 wins over the owner field, so a city that is gone reports 255 whatever owner it
// still carries.
uint8_t presentOwner(int city) {
    const CityRecord& c = g.City[city];
    return c.status == 0 ? kHistoryCityGone : c.owner;
}

// The test for a value above 0 must match the one used when events are written out; otherwise the
// stored count and length would disagree with the bytes that follow.
int eventsInTable() {
    int n = 0;
    for (auto& side : gBestEvents)
        for (const BestEventRecord& e : side) n += e.value > 0;
    return n;
}

// The stored file, or nothing.
std::vector<uint8_t> historyFile() {
    std::vector<uint8_t> bytes;
    // A failed read leaves no partial bytes behind, so callers treat a missing and an unreadable
    // file alike, as no records.
    if (!plat::readWholeFile(kHistoryFile, bytes, kHistoryMaxBytes)) bytes.clear();
    return bytes;
}

// Walks the records of the file that fit, at most `rows` of them.
template <class Fn>
void eachRecord(const std::vector<uint8_t>& file, int rows, Fn fn) {
    size_t at = 0;
    for (int row = 0; row < rows; ++row) {
        HistoryTurnHead head;
        if (!tavr::loadRecord(head, file.data() + at, file.size() - at)) return;
        // Requiring at least the head's size makes the walk advance on each pass, and lets
        // callbacks subtract the head from the length without wrapping below zero.
        if (head.length < sizeof head || head.length > file.size() - at) return;
        fn(row, head, file.data() + at, size_t(head.length));
        at += head.length;
    }
}

// Fills a grid of rows x 8 values: stored rows, then the present one.
template <class Stored, class Present>
void readSideValues(int32_t* grid, int rows, Stored stored, Present present) {
    if (!grid || rows <= 0) return;
    // Rows that the file does not reach stay zero.
    std::memset(grid, 0, sizeof(int32_t) * size_t(rows) * 8);
    eachRecord(historyFile(), rows - 1, [&](int row, const HistoryTurnHead& h, const uint8_t*, size_t) {
        for (int s = 0; s < 8; ++s) grid[row * 8 + s] = stored(h, s);
    });
    for (int s = 0; s < 8; ++s) grid[(rows - 1) * 8 + s] = present(s);
}

}  // namespace

bool appendHistoryRecord() {
    // These run before the loop below, which copies power and city counts out of gTally.
    countCitiesPerSide();
    computeSidePower();
    HistoryTurnHead head{};
    const int cities = cityCount();
    head.turn = int16_t(currentTurn());
    for (int s = 0; s < kSides; ++s) {
        // A side out of play keeps the zeros that head was initialised with.
        if (!sideInPlay(s)) continue;
        head.gold[s] = g.Side[s].gold;
        head.power[s] = gTally.power[s];
        head.cities[s] = gTally.cities[s];
    }
    head.eventCount = int16_t(eventsInTable());
    // With 40 cities and 3 events the length is 72 + 40 + 84 = 196. The same city count drives the
    // owner loop below, so length and contents agree.
    head.length = uint16_t(historyRecordLength(cities, head.eventCount));

    std::vector<uint8_t> file;
    // On turn 1 the buffer stays empty, which drops the records of an earlier match.
    if (currentTurn() > 1) file = historyFile();
    tavr::ByteWriter out(file);
    out.record(head);
    for (int c = 0; c < cities; ++c) out.u8(presentOwner(c));
    for (auto& side : gBestEvents)
        for (const BestEventRecord& e : side)
            if (e.value > 0) out.record(e);
    if (!plat::writeFileAtomic(kHistoryFile, file.data(), file.size())) return false;
    clearBestEvents();
    return true;
}

// The length is written even when it is 0, so the event table can be found behind it in either
// case.
void saveHistory(std::vector<uint8_t>& out) {
    const std::vector<uint8_t> file = historyFile();
    tavr::ByteWriter w(out);
    w.u32(uint32_t(file.size()));
    w.bytes(file.data(), file.size());
    w.bytes(gBestEvents, sizeof gBestEvents);
}

// Empty input passes, as a game without finished turns. For 10 cities, a record with 2 events must
// say 72 + 10 + 56 = 138; a length of 139 is refused even if the bytes are there.
bool historyBytesFit(const uint8_t* data, size_t n, int cities) {
    size_t at = 0;
    while (at < n) {
        HistoryTurnHead head;
        if (!tavr::loadRecord(head, data + at, n - at)) return false;
        if (head.eventCount < 0 || head.eventCount > kMaxHistoryEvents) return false;
        if (head.length != historyRecordLength(cities, head.eventCount) || head.length > n - at) return false;
        at += head.length;
    }
    return true;
}

bool loadHistory(const std::vector<uint8_t>& data, const BestEventRecord (&table)[8][kBestEventSlots]) {
    std::memcpy(gBestEvents, table, sizeof gBestEvents);
    if (data.empty()) {
        plat::removeFile(kHistoryFile);
        // Success is judged by the file's absence, so a file that was never there counts as
        // removed.
        return !plat::fileExists(kHistoryFile);
    }
    return plat::writeFileAtomic(kHistoryFile, data.data(), data.size());
}

void readHistoryCityOwners(uint8_t* grid, int rows) {
    const int cities = cityCount();
    if (!grid || rows <= 0) return;
    std::memset(grid, kHistoryNoOwner, size_t(rows) * size_t(cities));
    eachRecord(historyFile(), rows - 1, [&](int row, const HistoryTurnHead&, const uint8_t* rec, size_t length) {
        // This count also covers the event bytes behind the owners, which is why the loop is
        // bounded by the city count too.
        const size_t stored = length - sizeof(HistoryTurnHead);
        for (int c = 0; c < cities && size_t(c) < stored; ++c) grid[row * cities + c] = rec[sizeof(HistoryTurnHead) + c];
    });
    for (int c = 0; c < cities; ++c) grid[(rows - 1) * cities + c] = presentOwner(c);
}

void readHistoryGold(int32_t* grid, int rows) {
    readSideValues(
        grid, rows, [](const HistoryTurnHead& h, int s) { return h.gold[s]; },
        [](int s) { return sideInPlay(s) ? int32_t(g.Side[s].gold) : 0; });
}

// The last row takes gTally as it stands; nothing here recomputes it, so the tallies must be
// current before the call. The same holds for readHistoryCityCounts.
void readHistoryPower(int32_t* grid, int rows) {
    readSideValues(
        grid, rows, [](const HistoryTurnHead& h, int s) { return int32_t(h.power[s]); },
        [](int s) { return sideInPlay(s) ? int32_t(gTally.power[s]) : 0; });
}

void readHistoryCityCounts(int32_t* grid, int rows) {
    readSideValues(
        grid, rows, [](const HistoryTurnHead& h, int s) { return int32_t(h.cities[s]); },
        [](int s) { return sideInPlay(s) ? int32_t(gTally.cities[s]) : 0; });
}

std::vector<uint8_t> readHistoryEvents() {
    std::vector<uint8_t> block;
    // Without the file the block is empty, leaving out even the running turn's events.
    if (!plat::fileExists(kHistoryFile)) return block;
    const std::vector<uint8_t> file = historyFile();
    const int cities = cityCount();
    tavr::ByteWriter out(block);
    eachRecord(file, currentTurn() - 1, [&](int r, const HistoryTurnHead& h, const uint8_t* rec, size_t length) {
        // Events that the record's length does not hold are not read.
        const size_t room = length < sizeof h + size_t(cities) ? 0 : (length - sizeof h - size_t(cities)) / 28;
        // For 40 cities and a length of 196, room is (196 - 72 - 40) / 28 = 3, so a stored count
        // of 5 is cut to 3. The part's size and count use the cut number and stay consistent.
        const int count = h.eventCount < 0 ? 0 : int(size_t(h.eventCount) < room ? size_t(h.eventCount) : room);
        out.u16(uint16_t(6 + 28 * count));
        out.u16(uint16_t(count));
        out.u16(uint16_t(r));
        out.bytes(rec + sizeof h + cities, size_t(28 * count));
    });
    const int count = eventsInTable();
    out.u16(uint16_t(6 + 28 * count));
    out.u16(uint16_t(count));
    out.u16(uint16_t(currentTurn() - 1));
    for (auto& side : gBestEvents)
        for (const BestEventRecord& e : side)
            if (e.value > 0) out.record(e);
    return block;
}
