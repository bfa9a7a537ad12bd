// The history of a match: HISTORY.DAT in the game folder holds one record
// per finished turn (each side's gold, standing and city count, the owner of
// every city, the turn's best events), and the best-event table holds the
// two most notable events of the running turn for each side. The history
// travels inside saved games; the replay screen and the reports read it.
//
// Contract: HISTORY.DAT is always rewritten whole (a temporary renamed into
// place), so a failed write leaves the old file. Readers skip each record by
// its length and stop at the first one that does not fit the file; the rows
// they did not read keep their neutral value. The turn field of a record is
// not consulted: record i is turn i + 1.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/state/city.h"

#pragma pack(push, 1)
struct BestEventRecord {
    int16_t value;   // what the caller passes (the event's kind); 0 or less: empty
    int16_t side;
    int16_t second;  // a second number given by the event (a kind or another side)
    char text[16];
    int16_t x;       // -1 none
    int16_t y;       // -1 none
    int16_t extra;   // -1 none
};

// The fixed head of one turn's record.
struct HistoryTurnHead {
    uint16_t length;  // 72 + cities + 28 x events
    int16_t turn;
    int32_t gold[8];
    int16_t power[8];
    int16_t cities[8];
    int16_t eventCount;
    uint8_t spare[2];
};
#pragma pack(pop)
static_assert(sizeof(BestEventRecord) == 28);
static_assert(offsetof(BestEventRecord, text) == 6);
static_assert(offsetof(BestEventRecord, x) == 22);
static_assert(sizeof(HistoryTurnHead) == 72);
static_assert(offsetof(HistoryTurnHead, power) == 36);
static_assert(offsetof(HistoryTurnHead, cities) == 52);
static_assert(offsetof(HistoryTurnHead, eventCount) == 68);

constexpr const char* kHistoryFile = "HISTORY.DAT";
constexpr int kBestEventSlots = 2;
constexpr int kBestEventTableBytes = 8 * kBestEventSlots * int(sizeof(BestEventRecord));  // 448
// A record holds at most the 16 slots of the table.
constexpr int kMaxHistoryEvents = 16;
constexpr uint8_t kHistoryCityGone = 255;
constexpr uint8_t kHistoryNoOwner = 8;

// The running turn's best events, by side and slot.
extern BestEventRecord gBestEvents[8][kBestEventSlots];

// The length a record of `cities` cities and `events` events must have.
constexpr int historyRecordLength(int cities, int events) { return 72 + cities + 28 * events; }
// The largest HISTORY.DAT: a record of every city and 16 events for each turn
// a 16-bit turn number counts.
constexpr size_t kHistoryMaxBytes = size_t(32767) * size_t(historyRecordLength(kCities, kMaxHistoryEvents));

// At the end of a turn: one record for the turn that ends, appended to
// HISTORY.DAT (created anew on turn 1); the best-event table is cleared once
// it is written. False, the table kept, when the file cannot be written.
bool appendHistoryRecord();

// The history as a saved game holds it: the file's length, its bytes (0 and
// nothing without the file), then the 448-byte best-event table.
void saveHistory(std::vector<uint8_t>& out);
// Whether history bytes of a saved game fit a game of `cities` cities: every
// record of the right length for its event count (at most 16 events), and
// the last one ending at the end of the bytes.
bool historyBytesFit(const uint8_t* data, size_t n, int cities);
// Puts a saved game's history in place: HISTORY.DAT replaced by the bytes
// (removed when there are none) and the best-event table taken. False when
// the file could not be written (the table is taken all the same).
bool loadHistory(const std::vector<uint8_t>& data, const BestEventRecord (&table)[8][kBestEventSlots]);

// Readers, each given a buffer of `rows` = the current turn's rows: rows
// 0 .. T-2 from the file, row T-1 the present state. Owners: rows x g.nCity
// bytes (8 none, 255 a city gone); the others rows x 8 values.
void readHistoryCityOwners(uint8_t* grid, int rows);
void readHistoryGold(int32_t* grid, int rows);
void readHistoryPower(int32_t* grid, int rows);
void readHistoryCityCounts(int32_t* grid, int rows);
// Every turn's events as one block: per turn a 6-byte head (size 6 + 28 x
// count, count, row index) and its records, the running turn's best events
// last. Empty when HISTORY.DAT cannot be read.
std::vector<uint8_t> readHistoryEvents();
