#include "game/rules/state_check.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/debug_log.h"
#include "engine/core/le.h"
#include "engine/core/timer.h"
#include "engine/pump.h"
#include "game/rules/dispatch.h"
#include "game/state/map_file.h"
#include "game/state/world_lookups.h"
#include "game/state/game_presenter.h"
#include "game/state/machine_context.h"
#include "game/rules/message_senders.h"
#include "game/rules/game_stop.h"
#include "game/rules/repair_map_cells.h"
#include "game/rules/repair_turn_place.h"
#include "game/rules/state_digest.h"
#include "game/rules/saved_game.h"
#include "game/rules/turn_calls.h"
#include "game/rules/turn_loop.h"
#include "game/rules/turn_order.h"
#include "game/rules/turn_wait.h"
#include "game/state/game_record.h"
#include "game/state/side.h"
#include "game/state/treasury.h"
#include "game/state/turn_order_record.h"

namespace {

constexpr int kPlayers = kSides;
constexpr int kTableKinds = 9;
// The pieces of the game record's other shared values follow the tables,
// then the next turn's order.
constexpr int kSharedValuesKind = kTableKinds;
constexpr int kNextOrderKind = kTableKinds + 1;
// Then where the turn stands on the host and its state's digest
// (repair_turn_place.h), sent last, after the squares of the cities, ruins
// and sites (repair_map_cells.h).
constexpr int kTurnPlaceKind = kTableKinds + 2;
constexpr int kMapCellsKind = kTableKinds + 3;
constexpr int kExploredKind = kTableKinds + 4;
constexpr int kPieceKinds = kTableKinds + 5;
// The next turn's order as it travels: eight 16-bit sides, then their count,
// then a bit for each side the computer does not play again this turn (its
// player left after its human turn).
constexpr size_t kNextOrderBytes = 19;
constexpr int kPieceBytes = 256;
// The scenario kind whose goal city decides the game.
constexpr int kGoalCityKind = 4;

// The nine tables a repair carries, in the order they travel: where each
// lies in a game record, its record size and capacity, and its count (null
// for the tables of a fixed length).
struct RepairTable {
    size_t offset;
    size_t recordSize;
    int capacity;
    int16_t GameRecord::*count;
};
const RepairTable kRepairTables[kTableKinds] = {
    {offsetof(GameRecord, Army), sizeof(ArmyRecord), kArmySlots, &GameRecord::nArmy},
    {offsetof(GameRecord, City), sizeof(CityRecord), kCities, &GameRecord::nCity},
    {offsetof(GameRecord, Hero), sizeof(HeroRecord), kHeroes, nullptr},
    {offsetof(GameRecord, Quest), sizeof(QuestRecord), kSides, nullptr},
    {offsetof(GameRecord, Site), sizeof(SiteRecord), kSites, &GameRecord::nSite},
    {offsetof(GameRecord, Ruin), sizeof(RuinRecord), kRuins, &GameRecord::nRuin},
    {offsetof(GameRecord, Side), sizeof(SideRecord), kSides, nullptr},
    {offsetof(GameRecord, Item), sizeof(ItemRecord), kItems, &GameRecord::nItem},
    {offsetof(GameRecord, ActiveSpell), sizeof(ActiveSpellRecord), kActiveSpells, nullptr},
};

// The records a table holds in `r` (its count cut to the capacity, or the
// whole of a fixed table).
int tableRecords(const GameRecord& r, const RepairTable& t) {
    if (!t.count) return t.capacity;
    const int n = r.*t.count;
    return n < 0 ? 0 : std::min(n, t.capacity);
}

// The game record's shared values outside the nine tables: every byte of g
// but the tables and their counts, the members each machine holds for
// itself, and the scenario's army types and hero sets (set up from the
// scenario, and changed in play only by messages every machine applies).
// What a partly received turn of the computer leaves apart there (the
// counter of the ruins a step may teach, the tallies, the relations, the
// gold promised) travels with a repair, so that a repaired machine holds the
// host's record whole. Sorted runs of bytes.
const std::vector<RecordBytes>& sharedValueRuns() {
    static const std::vector<RecordBytes> runs = [] {
        std::vector<uint8_t> carried(sizeof(GameRecord), 1);
        auto drop = [&](size_t offset, size_t size) { std::fill_n(carried.begin() + long(offset), size, 0); };
        // Where each table's count lies, read off a record.
        const auto probe = std::make_unique<GameRecord>();
        const auto* base = reinterpret_cast<const uint8_t*>(probe.get());
        for (const RepairTable& t : kRepairTables) {
            drop(t.offset, size_t(t.capacity) * t.recordSize);
            if (t.count)
                drop(size_t(reinterpret_cast<const uint8_t*>(&((*probe).*t.count)) - base), sizeof(int16_t));
        }
        for (const RecordBytes& m : machineLocalMembers()) drop(m.offset, m.size);
        drop(offsetof(GameRecord, nArmyType), offsetof(GameRecord, nArmy) - offsetof(GameRecord, nArmyType));
        std::vector<RecordBytes> out;
        for (size_t i = 0; i < carried.size();) {
            if (!carried[i]) {
                ++i;
                continue;
            }
            size_t end = i;
            while (end < carried.size() && carried[end]) ++end;
            out.push_back({i, end - i});
            i = end;
        }
        return out;
    }();
    return runs;
}

size_t sharedValueBytes() {
    size_t n = 0;
    for (const RecordBytes& b : sharedValueRuns()) n += b.size;
    return n;
}

// The shape of a piece kind as a repair stages it: the nine tables, then
// the shared values and the next turn's order, each one record of a fixed
// length.
RepairTable pieceShape(int kind) {
    if (kind == kSharedValuesKind) return RepairTable{0, sharedValueBytes(), 1, nullptr};
    if (kind == kNextOrderKind) return RepairTable{0, kNextOrderBytes, 1, nullptr};
    if (kind == kTurnPlaceKind) return RepairTable{0, kTurnPlaceBytes, 1, nullptr};
    if (kind == kMapCellsKind) return RepairTable{0, kRepairCellBytes, repairCellRoom(), nullptr};
    if (kind == kExploredKind) return RepairTable{0, kExploredRunBytes, exploredRunRoom(), nullptr};
    return kRepairTables[kind];
}

}  // namespace

// A repair as a target receives it (empty elsewhere), a table a kind.
struct StagedTable {
    std::vector<uint8_t> bytes;  // the whole table's room
    int records = 0;             // the count announced, cut to the capacity
    size_t received = 0;         // bytes written from the table's start
    bool begun = false;
};
struct StateRepair {
    StagedTable table[kPieceKinds];
    int lastKind = -1;
};

// The reports of one set of check kinds, a slot a player. A round is open
// on a machine from its own report (every machine reports when the check
// starts at its point of the message order, before any other report of the
// round reaches it) to the round's end; a report that finds no round open
// belongs to one that has ended and is not kept, so it can never complete
// the next round in a player's place.
struct StateCheckSet {
    bool open = false;
    bool reported[kSides] = {};
    int32_t value[kSides] = {};
};

// One machine's checks: kinds 0 and 2 share the first set, every other kind
// the second.
struct StateCheckState {
    StateCheckSet set[2];
    int kind = 1;
    // A player at or below this machine's index left while a round was
    // open: the host may have refused its report, which names the index it
    // had, or the report went to a host that left before relaying it.
    bool resendDue = false;
    // This machine's report of a check has gone out and the check's end
    // has not come: a check it waits for even when its own report never
    // came back through a host that left.
    bool awaitingEnd = false;
    // The host left while this machine awaited an end: its report goes
    // again every kAgainMs until the end comes (the first may reach the new
    // host before the leave does there, under an index it does not know
    // yet). When it went last.
    bool againUntilEnd = false;
    uint32_t lastAgainMs = 0;
    // The host runs the end of a round it closed itself (its own 470, and
    // a repair's 472, are applied inside their sending).
    bool ending = false;
    // A player left while reports were coming in: the reports straddle the
    // leave (some taken before it changed the sides, some after), so this
    // check's differences are only logged; the next check compares again.
    bool straddled = false;
    // The repair under way: its targets, whether this machine is one, and
    // what it has received.
    int targets[kSides] = {};
    int targetCount = 0;
    bool isTarget = false;
    std::shared_ptr<StateRepair> repair;
    bool lastApplied = false;
    bool blockCame = false;  // a TransferBlock came in the check under way
    // The checks ended here, and the last turn the host checked without a
    // TurnStart.
    int ends = 0;
    int requestTurn = -1;
    // The turn and the state digest of this machine's report of the check
    // under way, taken where every machine reports (a leave or a host's
    // repeat that comes before the end changes the state here and not
    // elsewhere); the end hook is given them.
    bool reportTaken = false;
    int reportTurn = 0;
    uint64_t reportDigest = 0;
    // The players whose reports the host had when it ended the last turn
    // start's check (one that never reported never had that TurnStart).
    bool startReported[kSides] = {};
    // This machine took over from a host that left: the first check it
    // compares that repairs (not a turn start's, not one the leave
    // straddled) repairs every other machine, whose checksums may agree
    // while what lies outside them differs (a turn of the computer the old
    // host sent to some machines in part).
    bool repairAllDue = false;
    // This machine took over with a check under way: it ends that check
    // once the whole leave has been applied here (`stateCheckAfterLeave`).
    bool endAsNewHostDue = false;
    // It took over a turn start's check that a player had not reported (the
    // old host's TurnStart may have reached this machine alone): the round
    // stays open for that report, and its end repairs every other machine.
    // When it was taken over.
    bool hostLeftInRound = false;
    uint32_t tookOverMs = 0;
    // The last repair put in place here left a state whose digest is not
    // the host's.
    bool apartAfterRepair = false;
    // The last repair was refused for where the turn stands (this turn's
    // order or the next turn's): no host that plays by its own sends one
    // this game cannot have.
    bool placeRefused = false;
    // The check ending now leaves this machine apart (its game stops next).
    bool endsApart = false;
    // On the host: the repairing checks running at which each player's
    // value differed from the host's (a check where it agreed ends the run).
    int apartRuns[kPlayers] = {};
};

namespace {

StateCheckEndHook gCheckEndHook = nullptr;

StateCheckState& st() {
    if (!gMachine.stateCheck) gMachine.stateCheck = std::make_shared<StateCheckState>();
    return *gMachine.stateCheck;
}

// A report sent again after the host left, until the check's end comes.
constexpr uint32_t kAgainMs = 3000;
// How long a machine that took over a turn start's check waits for a
// player's report before it ends the check without it.
constexpr uint32_t kTakeOverWaitMs = 60000;

StateCheckSet& setOf(int kind) { return st().set[kind == 0 || kind == 2 ? 0 : 1]; }
StateCheckSet& current() { return setOf(st().kind); }

// Every player reports, a player whose sides are all out of play too (each
// machine answers the check's start as it comes): its state is compared
// like any other, and a difference there is repaired.
void compareOnHost() {
    if (ownPlayer() != 0) return;
    StateCheckSet& c = current();
    if (!c.open) return;
    const int players = playerCount() < kPlayers ? playerCount() : kPlayers;
    for (int p = 0; p < players; ++p)
        if (!c.reported[p]) return;
    int differ[kPlayers];
    bool valueDiffers[kPlayers] = {};
    int count = 0;
    for (int p = 1; p < players; ++p)
        if (c.value[p] != c.value[0]) {
            valueDiffers[p] = true;
            xLog(0, "state check %d: player %d has %08X, the host %08X\n", st().kind, p, unsigned(c.value[p]),
                 unsigned(c.value[0]));
            differ[count++] = p;
        }
    const bool straddledHere = st().straddled;
    // A turn start's check the host left in: a machine that had the old
    // host's TurnStart only after the leave applied the two in the other
    // order, and its state differs in what the leave changed; every machine
    // takes this machine's state, and each check line of the round is of it.
    const bool hostLeft = st().hostLeftInRound;
    st().hostLeftInRound = false;
    bool repairAll = hostLeft;
    if (hostLeft && players > 1) {
        xLog(0, "state check %d: the host left in this check; the new host repairs every machine\n", st().kind);
        count = 0;
        for (int p = 1; p < players; ++p) differ[count++] = p;
    } else if (st().repairAllDue && !straddledHere && players > 1) {
        // Its own turn start's check too: every machine has applied the
        // leave before it reports there (a machine drops a TurnStart of the
        // new host until it knows of the leave), and the computer sides,
        // which play next, must start from one state.
        xLog(0, "state check %d: the first check since this machine took over repairs every machine\n", st().kind);
        repairAll = true;
        count = 0;
        for (int p = 1; p < players; ++p) differ[count++] = p;
    }
    // Marked done before the send: 470 is applied inside it; a report that
    // comes after it belongs to this round and is not kept.
    if (st().kind == 1) std::copy(std::begin(c.reported), std::end(c.reported), std::begin(st().startReported));
    for (bool& r : c.reported) r = false;
    c.open = false;
    const bool straddled = st().straddled;
    st().straddled = false;
    // The turn start's own check (kind 1) only logs, but where it repairs
    // every machine (above): its reports may fall on either side of a
    // player's leave that reaches the machines at different moments; the
    // turn's check (kind 0), at the release of the wait that follows,
    // repairs.
    st().ending = true;
    const bool repairs = count > 0 && (repairAll || (!straddled && st().kind != 1));
    // A machine that differs again at check after check is one the repairs
    // do not bring back: the game stops on every machine rather than going
    // on apart.
    int beyondRepair = -1;
    for (int p = 1; p < players; ++p) {
        int& runs = st().apartRuns[p];
        if (!valueDiffers[p]) runs = 0;
        else if (repairs && ++runs >= kRepairRunsToStop && beyondRepair < 0) beyondRepair = p;
    }
    if (beyondRepair > 0) {
        xLog(0, "state check %d: player %d has needed a repair at %d checks running\n", st().kind, beyondRepair,
             kRepairRunsToStop);
        st().ending = false;
        stopGameApart(beyondRepair);
        return;
    }
    if (!repairs) {
        sendTransferProgress();
    } else {
        // A turn start's check leaves the next turn's check to repair every
        // machine too: the computer sides this machine plays first as host
        // may leave on the others what their checksums do not see.
        if (st().kind != 1) st().repairAllDue = false;
        // The line of a round that repairs every machine is of the state
        // this machine sends.
        if (repairAll) st().reportTaken = false;
        sendTransferBlock(count, differ);
    }
    st().ending = false;
    xTimer.xWait(1, 0, 0);
}

// The host ends the round under way without comparing: it took over from
// a host that left while the round was open, so the reports straddle the
// leave (only logged anyway), and the players whose reports went to the
// old host alone, or who had its end already, would never report again.
void endRoundAsNewHost() {
    StateCheckState& s = st();
    StateCheckSet& c = current();
    xLog(0, "state check %d: the host left mid-check; the new host ends it\n", s.kind);
    if (s.kind == 1) std::copy(std::begin(c.reported), std::end(c.reported), std::begin(s.startReported));
    for (bool& r : c.reported) r = false;
    c.open = false;
    s.straddled = false;
    // Ended here alone: a machine still waiting for this round's end reports
    // again and has the end sent again then, matched to its kind; sent to
    // every machine now, the end would reach one that has the old host's
    // TurnStart and awaits that check's end, which would take it for its own.
    s.ending = true;
    msgTransferProgress();
    s.ending = false;
}

// One list of a repair in pieces of at most `step` bytes (an empty list
// still goes as one piece of length 0), each piece with the count `count`
// and followed by a time unit in which the machine breathes (the pieces go
// out meanwhile). False when a quit is pending.
bool sendRepairPieces(int kind, const uint8_t* bytes, size_t total, int count, size_t step) {
    size_t pos = 0;
    do {
        const size_t n = std::min(total - pos, step);
        uint8_t piece[kPieceBytes] = {};
        if (n) std::memcpy(piece, bytes + pos, n);
        sendTransferData(kind, int(n), count, piece);
        pos += n;
        presenter().refreshTransferScreen();
        xTimer.xWait(1, 0, 1);
        if (xQuitPending()) return false;
    } while (pos < total);
    return true;
}

// The host's tables, then the other shared values, the next turn's order,
// the squares, and where the turn stands.
void sendRepairTables() {
    const auto* record = reinterpret_cast<const uint8_t*>(&g);
    for (int kind = 0; kind < kTableKinds; ++kind) {
        const RepairTable& t = kRepairTables[kind];
        const int records = tableRecords(g, t);
        if (!sendRepairPieces(kind, record + t.offset, size_t(records) * t.recordSize, records, kPieceBytes)) return;
    }
    std::vector<uint8_t> values;
    values.reserve(sharedValueBytes());
    for (const RecordBytes& b : sharedValueRuns()) values.insert(values.end(), record + b.offset, record + b.offset + b.size);
    if (!sendRepairPieces(kSharedValuesKind, values.data(), values.size(), 1, kPieceBytes)) return;
    {
        uint8_t order[kNextOrderBytes] = {};
        for (int i = 0; i < 8; ++i) tavr::putU16(order + 2 * i, uint16_t(gTurnOrder.nextOrder[i]));
        tavr::putU16(order + 16, uint16_t(gTurnOrder.nextCount));
        order[18] = TurnOrder::sidesPlayedAsHuman();
        if (!sendRepairPieces(kNextOrderKind, order, sizeof order, 1, kPieceBytes)) return;
    }
    // The map's squares the tables do not make, each list in whole
    // records a piece (a run is never cut between two).
    const std::pair<int, std::vector<uint8_t>> lists[] = {{kMapCellsKind, writeRepairCells()},
                                                         {kExploredKind, writeExploredRuns()}};
    for (const auto& [kind, bytes] : lists) {
        const size_t recordSize = pieceShape(kind).recordSize;
        const int count = int(bytes.size() / recordSize);
        if (!sendRepairPieces(kind, bytes.data(), bytes.size(), count, kPieceBytes / recordSize * recordSize)) return;
    }
    {
        uint8_t piece[kPieceBytes] = {};
        writeTurnPlace(piece);
        sendTransferData(kTurnPlaceKind, int(kTurnPlaceBytes), 1, piece);
    }
    sendTransferEnd();
    xTimer.xWait(1, 0, 0);
}

// Where this machine's tables differ from the host's staged ones: the
// first differing record of each table and the byte within it, so that a
// repair's log names what drifted.
void logRepairDifferences(const StateRepair& r) {
    static const char* const kNames[kTableKinds] = {"armies", "cities", "heroes", "quests",       "sites",
                                                    "ruins",  "sides",  "items",  "lasting spells"};
    const auto* own = reinterpret_cast<const uint8_t*>(&g);
    for (int kind = 0; kind < kTableKinds; ++kind) {
        const RepairTable& d = kRepairTables[kind];
        const StagedTable& t = r.table[kind];
        const int mine = tableRecords(g, d);
        if (mine != t.records) xLog(0, "state repair: %s: %d records here, %d at the host\n", kNames[kind], mine,
                                    t.records);
        const size_t bytes = size_t(std::min(mine, t.records)) * d.recordSize;
        for (size_t i = 0; i < bytes; ++i)
            if (own[d.offset + i] != t.bytes[i]) {
                xLog(0, "state repair: %s differ first at record %zu byte %zu (%02X here, %02X at the host)\n",
                     kNames[kind], i / d.recordSize, i % d.recordSize, own[d.offset + i], t.bytes[i]);
                break;
            }
    }
    const StagedTable& values = r.table[kSharedValuesKind];
    if (!values.begun) return;
    size_t at = 0;
    for (const RecordBytes& b : sharedValueRuns()) {
        for (size_t i = 0; i < b.size; ++i)
            if (own[b.offset + i] != values.bytes[at + i]) {
                xLog(0, "state repair: the game's other values differ first at byte %zu of the record (%02X here, "
                        "%02X at the host)\n",
                     b.offset + i, own[b.offset + i], values.bytes[at + i]);
                return;
            }
        at += b.size;
    }
}

// The next turn's order as it travels, with the sides the computer does
// not play again this turn.
struct NextOrder {
    int16_t sides[8];
    int16_t count;
    uint8_t played;
};

// The next turn's order: exactly the sides in play, each once, -1 past its
// count (a side left out would never play again, and an order of none ends
// every turn at once), in the order every machine makes for a network turn
// (`networkTurnOrder`: the humans first, each group in index order), which
// this machine works out from the host's sides.
const char* nextOrderRefusal(const GameRecord& r, const NextOrder& order) {
    if (order.count < 0 || order.count > 8) return "the next turn's order";
    uint32_t listed = 0;
    for (int i = 0; i < order.count; ++i) {
        const int s = order.sides[i];
        if (s < 0 || s >= kSides || !r.Side[s].present || !r.Side[s].playing || (listed >> s & 1u))
            return "the next turn's order";
        listed |= 1u << s;
    }
    int16_t made[8];
    if (networkTurnOrder(r.Side, made) != order.count || !std::equal(made, made + 8, order.sides))
        return "the next turn's order";
    return nullptr;
}

// What makes a repaired record one the rules cannot play, though every
// index fits: a side's gold outside the treasury's range (0..kMaxGold), a
// goal city or holder that does not exist (in a game its goal city
// decides), or sides played this turn that this machine cannot confirm:
// each must be a side now under the computer whose player left in this
// turn here, or one this machine marked itself (a side named that has not
// played would lose its turn on every machine). `order` is null when the
// next turn's order did not come. Null when the record holds.
const char* findSenselessRepair(const GameRecord& r, const NextOrder* order, uint8_t mayHavePlayed) {
    for (const SideRecord& side : r.Side)
        if (side.present && (side.gold < 0 || side.gold > kMaxGold)) return "a side's gold";
    if (r.scenarioKind == kGoalCityKind) {
        if (r.goalCity < -1 || r.goalCity >= r.nCity) return "the goal city";
        if (r.goalHolder != -1 && (r.goalHolder < 0 || r.goalHolder >= kSides || !r.Side[r.goalHolder].present))
            return "the goal city's holder";
    }
    if (!order) return nullptr;
    for (int s = 0; s < kSides; ++s) {
        if (!(order->played >> s & 1u)) continue;
        if (!r.Side[s].present || r.Side[s].control == kControlHuman || !(mayHavePlayed >> s & 1u))
            return "the sides played this turn";
    }
    return nullptr;
}

// The sides that may have been human at the host's turn change, a bit a
// side: human here, or handed to the computer here in this turn or the
// last (a leave reaches the host and this machine on either side of their
// turn changes).
unsigned humansThen() {
    unsigned sides = unsigned(gMachine.handedOverThisTurn | gMachine.handedOverLastTurn);
    for (int s = 0; s < kSides; ++s)
        if (g.Side[s].control == kControlHuman) sides |= 1u << s;
    return sides;
}

// The staged tables put in place at once, when they hold: every table
// whole, and the record they make with the rest of g passing a load's
// checks and one the rules can play.
bool applyStagedRepair(const StateRepair& r) {
    for (int kind = 0; kind < kTableKinds; ++kind) {
        const StagedTable& t = r.table[kind];
        if (!t.begun || t.received != size_t(t.records) * kRepairTables[kind].recordSize) {
            xLog(0, "state repair: table %d came incomplete (%zu bytes)\n", kind, t.received);
            return false;
        }
    }
    // The shared values: whole when they came (a host that sends the nine
    // tables alone leaves them as they are here).
    const StagedTable& values = r.table[kSharedValuesKind];
    if (values.begun && values.received != sharedValueBytes()) {
        xLog(0, "state repair: the game's other values came incomplete (%zu bytes)\n", values.received);
        return false;
    }
    // The next turn's order: whole and of sides when it came.
    const StagedTable& order = r.table[kNextOrderKind];
    int16_t nextOrder[8] = {};
    int16_t nextCount = 0;
    uint8_t played = 0;
    if (order.begun) {
        if (order.received != kNextOrderBytes) {
            xLog(0, "state repair: the next turn's order came incomplete (%zu bytes)\n", order.received);
            return false;
        }
        for (int i = 0; i < 8; ++i) nextOrder[i] = tavr::getI16(order.bytes.data() + 2 * i);
        nextCount = tavr::getI16(order.bytes.data() + 16);
        played = order.bytes[18];
        bool fits = nextCount >= 0 && nextCount <= 8;
        for (int i = 0; i < 8; ++i) fits = fits && nextOrder[i] >= -1 && nextOrder[i] < kSides;
        if (!fits) {
            xLog(0, "state repair: refused, the next turn's order does not hold\n");
            st().placeRefused = true;
            return false;
        }
    }
    // Where the turn stands on the host: whole when it came.
    const StagedTable& place = r.table[kTurnPlaceKind];
    if (place.begun && place.received != kTurnPlaceBytes) {
        xLog(0, "state repair: refused, the turn's place does not hold\n");
        return false;
    }
    logRepairDifferences(r);
    auto next = std::make_unique<GameRecord>();
    std::memcpy(next.get(), &g, sizeof g);
    auto* bytes = reinterpret_cast<uint8_t*>(next.get());
    for (int kind = 0; kind < kTableKinds; ++kind) {
        const RepairTable& d = kRepairTables[kind];
        const StagedTable& t = r.table[kind];
        const size_t room = size_t(d.capacity) * d.recordSize;
        std::memset(bytes + d.offset, 0, room);
        std::memcpy(bytes + d.offset, t.bytes.data(), t.received);
        if (d.count) (*next).*d.count = int16_t(t.records);
    }
    if (values.begun) {
        size_t at = 0;
        for (const RecordBytes& b : sharedValueRuns()) {
            std::memcpy(bytes + b.offset, values.bytes.data() + at, b.size);
            at += b.size;
        }
    }
    NextOrder came{};
    std::copy(std::begin(nextOrder), std::end(nextOrder), std::begin(came.sides));
    came.count = nextCount;
    came.played = played;
    const char* bad = findBadCount(*next);
    if (!bad) bad = findBadIndex(*next, gMapHeader.width, gMapHeader.height);
    // Where the turn stands: this turn's order and the next turn's, which a
    // host that plays by them never sends otherwise.
    const char* badPlace = nullptr;
    if (!bad && order.begun) badPlace = nextOrderRefusal(*next, came);
    if (!bad && !badPlace && place.begun) badPlace = turnPlaceRefusal(place.bytes.data(), *next, humansThen());
    if (!bad) bad = badPlace;
    if (!bad)
        bad = findSenselessRepair(*next, order.begun ? &came : nullptr,
                                  uint8_t(gMachine.handedOverThisTurn | TurnOrder::sidesPlayedAsHuman()));
    // The squares of the host's cities, ruins and sites: whole and of the
    // tables that came when they came.
    const StagedTable& cells = r.table[kMapCellsKind];
    if (!bad && cells.begun) {
        if (cells.received != size_t(cells.records) * kRepairCellBytes) bad = "the map's squares";
        else bad = repairCellsRefusal(*next, cells.bytes.data(), cells.records);
    }
    const StagedTable& explored = r.table[kExploredKind];
    if (!bad && explored.begun) {
        if (explored.received != size_t(explored.records) * kExploredRunBytes) bad = "the explored squares";
        else bad = exploredRunsRefusal(explored.bytes.data(), explored.records);
    }
    if (bad) {
        xLog(0, "state repair: refused, %s does not hold\n", bad);
        st().placeRefused = badPlace != nullptr;
        return false;
    }
    std::memcpy(&g, next.get(), sizeof g);
    if (order.begun) {
        if (std::memcmp(gTurnOrder.nextOrder, nextOrder, sizeof nextOrder) != 0 || gTurnOrder.nextCount != nextCount)
            xLog(0, "state repair: the next turn's order differs\n");
        std::memcpy(gTurnOrder.nextOrder, nextOrder, sizeof nextOrder);
        gTurnOrder.nextCount = nextCount;
        // The host's word on which sides have played this turn: a machine
        // that had TurnStart only after a player's leave did not mark that
        // player's side.
        if (played != TurnOrder::sidesPlayedAsHuman()) xLog(0, "state repair: the sides played this turn differ\n");
        TurnOrder::setSidesPlayedAsHuman(played);
    }
    rebuildMapOwnership();
    if (explored.begun) applyExploredRuns(explored.bytes.data(), explored.records);
    if (cells.begun) applyRepairCells(g, cells.bytes.data());
    if (place.begun) {
        applyTurnPlace(place.bytes.data());
        // The host's whole state is here now, or the repair left something
        // apart that it does not carry: said, and the next check, which
        // compares digests, finds it again.
        const uint64_t here = computeStateDigest(), host = turnPlaceDigest(place.bytes.data());
        st().apartAfterRepair = here != host;
        if (here != host)
            xLog(0, "state repair: the state here still differs from the host's (%s here, %s at the host)\n",
                 formatStateDigest(here).c_str(), formatStateDigest(host).c_str());
    }
    return true;
}

}  // namespace

void msgStateChecksum(int player, int32_t checksum, int kind) {
    StateCheckState& s = st();
    if (kind == -1) kind = s.kind;
    StateCheckSet& c = setOf(kind);
    if (player < 0) {
        // Nobody marked: the host compares again (a player left).
    } else if (player == ownPlayer()) {
        // A client's report sent again, coming back through the host after
        // the round it was for ended here, opens nothing.
        if (ownPlayer() != 0 && !c.open && !s.awaitingEnd) return;
        // This machine's own report opens its round (a turn start's round
        // is open from TurnStart on) and says which check is under way.
        s.kind = kind;
        if (!c.open) c = StateCheckSet{};
        c.open = true;
    } else if (!c.open) {
        // A report of a round that has ended here (a report sent again
        // after the first one counted, or one of a start this machine
        // never had): kept, it would complete the next round in its
        // player's place with a value of the last.
        if (ownPlayer() != 0) return;
        // A turn start's report while this host's turn goes on: the check
        // is of a TurnStart this host never had, sent by a host that left
        // (its player had ended the turn there); the host takes that end,
        // and its own TurnStart follows once every player has ended.
        if (kind == 1 && takeTurnStartReportAsEnd(player)) return;
        xLog(0, "state check %d: a late report of player %d ignored\n", kind, player);
        // Its machine may wait for the end of that round still: an end sent
        // by a host that left before it reached every machine. The end goes
        // out again while no round is open here (a machine that has it, or
        // has no check under way, ignores it; the host's own stream puts it
        // before any later round's start).
        if (&c == &current() && !s.set[0].open && !s.set[1].open && !s.awaitingEnd && s.ends > 0) {
            xLog(0, "state check %d: its end again\n", kind);
            sendTransferProgress();
        }
        return;
    }
    if (player >= 0 && player < kPlayers) {
        c.reported[player] = true;
        c.value[player] = checksum;
    }
    if (&c == &current()) compareOnHost();
}

void msgTransferProgress() {
    presenter().closeEveryPopup();
    StateCheckState& s = st();
    const bool repairedHere = s.isTarget && s.repair && s.lastApplied;
    // An end from the host: the reports this machine saw (the host relays
    // each before its end) are the ones the host had.
    if (!s.ending && s.kind == 1)
        std::copy(std::begin(current().reported), std::end(current().reported), std::begin(s.startReported));
    ++s.ends;
    current() = StateCheckSet{};
    s.straddled = false;
    s.hostLeftInRound = false;
    s.isTarget = false;
    s.targetCount = 0;
    s.repair.reset();
    const bool repaired = s.blockCame;
    s.blockCame = false;
    s.resendDue = false;
    s.awaitingEnd = false;
    s.againUntilEnd = false;
    if (gCheckEndHook) {
        // A repair put the host's tables in place here: the state is the
        // one the host reported. A machine that never reported takes it now.
        const bool now = !s.reportTaken || repairedHere;
        gCheckEndHook(s.kind, repaired, now ? currentTurn() : s.reportTurn, now ? computeStateDigest() : s.reportDigest);
    }
    s.reportTaken = false;
    const bool apart = s.endsApart;
    s.endsApart = false;
    if (s.kind == 0) {
        // A state known to be apart is not saved: the game stops.
        if (!apart) autoSaveTurn();
        startTurnTimer(0);
    } else if (s.kind == 1) {
        requestTurnLoopRun(1);
    }
}

void msgTransferProgressReceived() {
    const StateCheckState& s = st();
    if (!s.ending && !current().open && !s.awaitingEnd) {
        xLog(0, "state check: an end with no check under way here ignored\n");
        return;
    }
    msgTransferProgress();
}

void msgTransferBlock(int count, const int16_t* players) {
    StateCheckState& s = st();
    if (!presenter().mainScreenOpen() || count < 0 || count > kPlayers || !players) return;
    for (int i = 0; i < count; ++i)
        if (players[i] < 1 || players[i] >= playerCount()) {
            xLog(0, "state repair: target %d is no player\n", players[i]);
            return;
        }
    presenter().closeEveryPopup();
    s.blockCame = true;
    s.targetCount = count;
    s.isTarget = false;
    for (int i = 0; i < count; ++i) {
        s.targets[i] = players[i];
        s.isTarget = s.isTarget || players[i] == ownPlayer();
    }
    s.repair.reset();
    if (s.isTarget) s.repair = std::make_shared<StateRepair>();
    presenter().openTransferScreen();
    if (ownPlayer() == 0) sendRepairTables();
}

void msgTransferData(int kind, int length, int count, const uint8_t* data) {
    StateCheckState& s = st();
    if (!s.isTarget || !s.repair || kind < 0 || kind >= kPieceKinds || !data) return;
    StateRepair& r = *s.repair;
    const RepairTable d = pieceShape(kind);
    StagedTable& t = r.table[kind];
    if (kind != r.lastKind) {
        // A new table begins: its count is the announced one, cut to the
        // table's room (a fixed table keeps its length).
        t = StagedTable{};
        t.bytes.assign(size_t(d.capacity) * d.recordSize, 0);
        const bool counted = d.count || kind == kMapCellsKind || kind == kExploredKind;
        t.records = counted ? std::clamp(count, 0, d.capacity) : d.capacity;
        t.begun = true;
        r.lastKind = kind;
    }
    const size_t room = size_t(t.records) * d.recordSize;
    const size_t n = std::min(size_t(std::clamp(length, 0, kPieceBytes)), room - std::min(room, t.received));
    std::memcpy(t.bytes.data() + t.received, data, n);
    t.received += n;
    presenter().refreshTransferScreen();
}

void msgTransferEnd() {
    StateCheckState& s = st();
    std::shared_ptr<StateRepair> repair = s.repair;
    // In place before the check's end, whose per-turn save keeps them.
    bool apart = false;
    if (s.isTarget && repair) {
        s.apartAfterRepair = false;
        s.placeRefused = false;
        s.lastApplied = applyStagedRepair(*repair);
        if (s.lastApplied) xLog(0, "state repair: the host's tables are in place\n");
        apart = (s.lastApplied && s.apartAfterRepair) || s.placeRefused;
    }
    s.endsApart = apart;
    msgTransferProgress();
    presenter().refreshTopScreen();
    // The host's whole state came and this machine still holds another: it
    // would play on apart. Or the host's place in the turn is none its game
    // can have: this machine, named as apart, cannot take the host's state,
    // and its own would have it wait for sides the host does not play.
    if (apart) stopGameApart(ownPlayer());
}

bool isTransferTarget() { return st().isTarget; }
bool lastTransferApplied() { return st().lastApplied; }

int transferTargets(int* out, int room) {
    const StateCheckState& s = st();
    const int n = std::min(s.targetCount, room);
    for (int i = 0; i < n && out; ++i) out[i] = s.targets[i];
    return n;
}

namespace {
void transferBlockHandler(const GameMessage& m) {
    // Counted: a 16-bit count, then that many 16-bit player indices (the
    // dispatcher has held the count to the row's room).
    const int count = int16_t(m.payload[0] | m.payload[1] << 8);
    if (count < 0 || count > kPlayers || m.length < 2 + 2 * count) return;
    int16_t players[kPlayers];
    for (int i = 0; i < count; ++i) players[i] = int16_t(m.payload[2 + 2 * i] | m.payload[3 + 2 * i] << 8);
    msgTransferBlock(count, players);
}
void transferDataHandler(const GameMessage& m) {
    const int kind = int16_t(m.payload[0] | m.payload[1] << 8);
    const int length = int16_t(m.payload[2] | m.payload[3] << 8);
    const int count = int16_t(m.payload[4] | m.payload[5] << 8);
    msgTransferData(kind, length, count, m.payload + 6);
}
}  // namespace

void registerStateRepairHandlers() {
    setMessageHandler(471, transferBlockHandler);
    setMessageHandler(472, [](const GameMessage&) { msgTransferEnd(); });
    setMessageHandler(473, transferDataHandler);
}

void dropPlayerFromChecksum(int player) {
    if (player < 0 || player >= kPlayers) return;
    // The host left: a repair it was sending will not end.
    if (player == 0 && st().targetCount > 0) {
        xLog(0, "state repair: the host left, the repair under way is dropped\n");
        st().isTarget = false;
        st().targetCount = 0;
        st().repair.reset();
        st().blockCame = false;
    }
    for (StateCheckSet& c : st().set) {
        for (int p = player; p + 1 < kPlayers; ++p) {
            c.reported[p] = c.reported[p + 1];
            c.value[p] = c.value[p + 1];
        }
        c.reported[kPlayers - 1] = false;
        c.value[kPlayers - 1] = 0;
    }
    int* runs = st().apartRuns;
    for (int p = player; p + 1 < kPlayers; ++p) runs[p] = runs[p + 1];
    runs[kPlayers - 1] = 0;
    bool* started = st().startReported;
    for (int p = player; p + 1 < kPlayers; ++p) started[p] = started[p + 1];
    started[kPlayers - 1] = false;
    // This machine's index moved down with the others above the leaver, or
    // its report went to a host that left.
    StateCheckState& s = st();
    if (player == 0 && ownPlayer() == 0) s.repairAllDue = true;
    const bool underWay = current().open || s.awaitingEnd;
    if (player == 0 && ownPlayer() == 0 && underWay) {
        s.endAsNewHostDue = true;
        return;
    }
    if (underWay && player <= ownPlayer()) s.resendDue = true;
    if (underWay && player == 0) s.againUntilEnd = true;
    // Only a check under way is compared again.
    if (current().open) {
        s.straddled = true;
        msgStateChecksum(-1, 0, -1);
    }
}

void stateCheckAfterLeave() {
    StateCheckState& s = st();
    if (!s.endAsNewHostDue) return;
    s.endAsNewHostDue = false;
    if (ownPlayer() != 0 || !(current().open || s.awaitingEnd)) return;
    // A turn start's check a player has not reported here: it may never
    // have had the old host's TurnStart (its request to end the turn brings
    // it again), or its report went to the old host alone (it reports
    // again). The round waits for it, so that its state is compared and
    // mended; a player that had the old host's end already reports nothing,
    // and the round ends after kTakeOverWaitMs.
    StateCheckSet& c = current();
    const int players = std::min(playerCount(), kPlayers);
    int missing = -1;
    for (int p = 1; p < players && missing < 0; ++p)
        if (!c.reported[p]) missing = p;
    if (s.kind == 1 && c.open && missing > 0) {
        xLog(0, "state check 1: the host left mid-check; the new host waits for player %d's report\n", missing);
        c.reported[0] = true;
        c.value[0] = int32_t(stateCheckValue());
        s.straddled = false;
        s.hostLeftInRound = true;
        s.tookOverMs = xGetMs();
        return;
    }
    endRoundAsNewHost();
}

void reportOwnChecksum(int kind) {
    StateCheckState& s = st();
    s.resendDue = false;
    s.awaitingEnd = true;
    if (kind >= 0) s.kind = kind;
    if (gCheckEndHook) {
        s.reportTaken = true;
        s.reportTurn = currentTurn();
        s.reportDigest = computeStateDigest();
    }
    sendStateChecksum(ownPlayer(), int32_t(stateCheckValue()), kind);
}

void reportTurnStartChecksum() { reportOwnChecksum(1); }

void resendTurnStartChecksum() {
    StateCheckState& s = st();
    if (s.hostLeftInRound && int32_t(xGetMs() - s.tookOverMs) >= int32_t(kTakeOverWaitMs)) {
        s.hostLeftInRound = false;
        xLog(0, "state check 1: a report did not come\n");
        if (current().open) endRoundAsNewHost();
    }
    if (s.againUntilEnd && s.awaitingEnd && int32_t(xGetMs() - s.lastAgainMs) >= int32_t(kAgainMs)) s.resendDue = true;
    if (!s.resendDue) return;
    s.resendDue = false;
    if (!current().open && !s.awaitingEnd) return;
    s.lastAgainMs = xGetMs();
    // Computed again: the leave changed the sides here after the check
    // started, where the host had it before.
    xLog(0, "state check %d: the checksum again as player %d\n", s.kind, ownPlayer());
    sendStateChecksum(ownPlayer(), int32_t(stateCheckValue()), s.kind);
}

void endCheckBeforeTurnStart() {
    // The turn's check this machine reported to is over where TurnStart
    // comes from (a host sends it only once that check has ended): its end
    // went with a host that left before it reached this machine. Ended here
    // first, it keeps its line and its save.
    const StateCheckState& s = st();
    if (!s.awaitingEnd || s.kind == 1 || ownPlayer() == 0) return;
    xLog(0, "state check %d: TurnStart came before its end; it ends here\n", s.kind);
    msgTransferProgress();
}

void beginTurnStartCheck() {
    StateCheckState& s = st();
    s.kind = 1;
    s.set[1] = StateCheckSet{};
    s.set[1].open = true;
}

bool turnStartCheckOpen() { return st().set[1].open; }

bool turnStartReported(int player) { return player >= 0 && player < kPlayers && st().startReported[player]; }

bool turnStartCheckUnderWay() {
    StateCheckState& s = st();
    if (s.kind != 1 || !s.set[1].open) return false;
    for (bool r : s.set[1].reported)
        if (r) return true;
    return false;
}

bool turnStartCheckAwaits(int player) {
    return turnStartCheckUnderWay() && player >= 0 && player < kPlayers && !st().set[1].reported[player];
}

void checkTurnWithoutTurnStart() {
    if (ownPlayer() != 0 || playerCount() < 2) return;
    for (int s = 0; s < kSides; ++s)
        if (g.Side[s].present && g.Side[s].playing && g.Side[s].control == kControlHuman) return;
    if (st().requestTurn == currentTurn()) return;
    st().requestTurn = currentTurn();
    const int ends = st().ends;
    const int players = playerCount();
    xLog(0, "state check: turn %d has no turn start; the host asks for the checksums\n", currentTurn());
    sendRequestStateChecksum();
    while (st().ends == ends && playerCount() == players && !xQuitPending()) {
        if (gMachine.pump) gMachine.pump();
        else xPumpMessage(0);
    }
}

int stateCheckEnds() { return st().ends; }

uint32_t stateCheckValue() { return uint32_t(computeStateDigest()); }

bool stateApartAfterRepair() { return st().apartAfterRepair; }

void setStateCheckEndHook(StateCheckEndHook hook) { gCheckEndHook = hook; }

bool checksumReported(int player) { return player >= 0 && player < kPlayers && current().reported[player]; }

void resetStateCheck() { st() = StateCheckState{}; }
