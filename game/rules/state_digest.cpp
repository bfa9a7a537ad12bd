/*
 * Measures the game state in two ways and explains where two states part. The checksum XORs words
 * straight from the live g, while the digest path first copies the state into a StateSnapshot,
 * blanks there what may differ between machines, then hashes the copy part by part.
 * describeStateDifference walks two such snapshots in the same order: g, map header, cells, turn
 * order, dice. kLocal drives both the blanking and the list given to callers, so the two can't
 * disagree on which members are local.
 */
#include "game/rules/state_digest.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "engine/core/le.h"
#include "game/rules/turn_order.h"
#include "game/state/map_file.h"

namespace {

// Words are read as little-endian whatever the machine, so the value can be compared between
// machines. Up to three bytes left over at the end are ignored. Equal words cancel out: two
// identical records add nothing.
uint32_t xorWords(const void* block, size_t bytes) {
    const auto* p = static_cast<const uint8_t*>(block);
    uint32_t x = 0;
    for (size_t i = 0; i + 4 <= bytes; i += 4) x ^= tavr::getU32(p + i);
    return x;
}

// Keeps a count read from the record inside its table: -1 becomes 0, and 300 with room for 256
// becomes 256.
size_t fitted(int count, int room) { return size_t(count < 0 ? 0 : count > room ? room : count); }

// Works on a copy of each army's first 20 bytes, so g is not changed. Bytes 5-9 and 14-18 are
// cleared and so can differ without changing the result. Byte 19 is replaced by a value that
// depends on the slot, which lets two armies trading places show up, unlike records of the other
// tables.
uint32_t armyPart(const GameRecord& r) {
    uint32_t x = 0;
    size_t n = fitted(r.nArmy, kArmySlots);
    for (size_t i = 0; i < n; ++i) {
        uint8_t b[20];
        std::memcpy(b, &r.Army[i], 20);
        for (int k = 5; k <= 9; ++k) b[k] = 0;
        for (int k = 14; k <= 18; ++k) b[k] = 0;
        uint32_t type = tavr::getU16(b + 12);
        // The type's low five bits, its next four bits, byte 0 and the slot number are multiplied.
        // Type 67 gives 3 and 2; with byte 0 at 5 in slot 9 the product is 270. Its low byte is
        // 14, and clearing bit 2 leaves 10 for byte 19. Slot 0 always gives 0.
        uint32_t v = (type & 31) * ((type >> 5) & 15) * uint32_t(b[0]) * uint32_t(i & 0xFF);
        b[19] = uint8_t(v & 0xFF & ~4u);
        x ^= xorWords(b, 20);
    }
    return x;
}

template <class T>
constexpr size_t elementSize() {
    if constexpr (std::is_array_v<T>) return sizeof(std::remove_extent_t<T>);
    else return sizeof(T);
}

// Offset and size are in bytes from the start of GameRecord. An element smaller than size marks an
// array, whose differing index can then be named; for an array of arrays that is the outer index.
struct Member {
    const char* name;
    size_t offset;
    size_t size;
    size_t element;
};

#define M(x) \
    Member { #x, offsetof(GameRecord, x), sizeof(GameRecord::x), elementSize < decltype(GameRecord::x)>() }
// The order here decides which difference is named first. The digest hashes g as a whole, so a
// member left out of this list would still change the digest, but a difference in it alone would
// go unnamed.
const Member kMembers[] = {M(Side),
                           M(currentSide),
                           M(pendingGold),
                           M(medalNotice),
                           M(questWait),
                           M(questTurnCounter),
                           M(sideReserve),
                           M(nCity),
                           M(City),
                           M(Options),
                           M(startArmiesPlaced),
                           M(optionsSpare),
                           M(nArmyType),
                           M(nGroup3Type),
                           M(nGroup4Type),
                           M(nSpecialType),
                           M(nHeroSet),
                           M(ArmyType),
                           M(HeroSet),
                           M(nArmy),
                           M(Army),
                           M(Hero),
                           M(nRuin),
                           M(Ruin),
                           M(ruinType),
                           M(nSite),
                           M(Site),
                           M(siteType),
                           M(nItem),
                           M(Item),
                           M(guardian),
                           M(Quest),
                           M(questResult),
                           M(Diplomacy),
                           M(cityKindName),
                           M(ActiveSpell),
                           M(ProductionReport),
                           M(startingHero),
                           M(SideTally),
                           M(diplomacyPairValue),
                           M(goldPrefix),
                           M(goldSuffix),
                           M(randomScenario),
                           M(revealSwitch),
                           M(scenarioKind),
                           M(goalCity),
                           M(goalHolder),
                           M(goalTurns),
                           M(bonusLimit),
                           M(miscFlags),
                           M(miscValue),
                           M(scenarioName),
                           M(itemCounter),
                           M(manaShortfall),
                           M(surrenderTaken),
                           M(EmailGame),
                           M(Password),
                           M(viewingSide),
                           M(armySetName),
                           M(hintFlags),
                           M(surrender),
                           M(surrenderPending),
                           M(surrenderSide),
                           M(surrenderShown),
                           M(surrenderAccepted),
                           M(gameEndDue),
                           M(gameOver),
                           M(StackShortcut),
                           M(campaignFlag),
                           M(campaignName),
                           M(campaignScenario),
                           M(difficultyPreset),
                           M(gameLimitKind),
                           M(gameLimitValue),
                           M(emailGameId),
                           M(emailWins),
                           M(emailLosses),
                           M(emailHumanSides),
                           M(cityType),
                           M(battleReportSide),
                           M(battleReport),
                           M(turnSeed),
                           M(eliminationTurn),
                           M(reserve),
                           M(AiSide)};
#undef M

// g's members that only this machine holds: its view, its own reports and
// notices, its computer player's working state, its e-mail tallies.
#define L(x) \
    Member { #x, offsetof(GameRecord, x), sizeof(GameRecord::x), 0 }
// A member added here drops out of the digest and joins machineLocalMembers at once. The element
// size stays 0 because these entries are used just as byte ranges.
const Member kLocal[] = {
    L(currentSide),  L(viewingSide),  L(questResult),   L(questTurnCounter), L(ProductionReport),   L(hintFlags),
    L(Password),     L(emailWins),    L(emailLosses),   L(AiSide),           L(diplomacyPairValue), L(battleReportSide),
    L(battleReport), L(startingHero), L(manaShortfall), L(medalNotice),      L(StackShortcut),
};
#undef L

constexpr uint16_t kViewBits = kCellViewBits;
constexpr size_t kArmyAiBytes = 5;        // army bytes 20-24
constexpr uint16_t kArmyAiMarks = 0x3C03;  // army marks bits 0-1 and 10-13

// FNV-1a: each byte is XORed in before the multiplication, which wraps at 64 bits, so the position
// of a byte matters. Passing the result on as h chains blocks as if their bytes lay end to end.
uint64_t fnv(uint64_t h, const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace

// Counted tables are read up to their count, so stale records behind it have no effect; Hero,
// Quest and ActiveSpell are read whole. Machines compare this value, so a change to the tables or
// ranges must reach all of them together.
uint32_t computeStateChecksum() {
    const GameRecord& r = g;
    uint32_t x = xorWords(r.City, fitted(r.nCity, kCities) * sizeof(CityRecord));
    x ^= xorWords(r.Hero, sizeof r.Hero);
    x ^= xorWords(r.Quest, sizeof r.Quest);
    x ^= xorWords(r.Site, fitted(r.nSite, kSites) * sizeof(SiteRecord));
    x ^= xorWords(r.Ruin, fitted(r.nRuin, kRuins) * sizeof(RuinRecord));
    // Covers the first kSides records; the neutral side's record behind them takes no part.
    x ^= xorWords(r.Side, kSides * sizeof(SideRecord));
    x ^= xorWords(r.Item, fitted(r.nItem, kItems) * sizeof(ItemRecord));
    x ^= xorWords(r.ActiveSpell, sizeof r.ActiveSpell);
    return x ^ armyPart(r);
}

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. Offsets count from the start of a GameRecord.
const std::vector<RecordBytes>& machineLocalMembers() {
    static const std::vector<RecordBytes> list = [] {
        std::vector<RecordBytes> out;
        for (const Member& m : kLocal) out.push_back({m.offset, m.size});
        return out;
    }();
    return list;
}

// The caller owns the snapshot. All blanking is done on the copy, so taking one leaves the running
// game as it was.
std::unique_ptr<StateSnapshot> takeStateSnapshot() {
    auto s = std::make_unique<StateSnapshot>();
    std::memset(s.get(), 0, sizeof *s);
    std::memcpy(&s->g, &g, sizeof g);
    auto* bytes = reinterpret_cast<uint8_t*>(&s->g);
    for (const Member& m : kLocal) std::memset(bytes + m.offset, 0, m.size);
    // The computer player's bytes of each army (its home city and orders)
    // and its marks are the host's alone, as the checksum leaves them out.
    for (ArmyRecord& a : s->g.Army) {
        // The run starts at aiCity and goes on over the fields behind it, so a change to that part
        // of ArmyRecord must be matched in kArmyAiBytes.
        std::memset(&a.aiCity, 0, kArmyAiBytes);
        // Marks of 0x1405 become 0x0004: bits 0, 10 and 12 go, bit 2 stays. Every slot is treated,
        // even those past nArmy, because the digest hashes the whole table.
        a.marks = uint16_t(a.marks & ~kArmyAiMarks);
    }
    // The hatred each computer side keeps of the others is rebuilt by the
    // host's computer player alone.
    for (DiplomacyRecord& d : s->g.Diplomacy) std::memset(d.firstValue, 0, sizeof d.firstValue);
    s->mapHeader = gMapHeader;
    std::memcpy(s->mapCells, gMapCells, sizeof gMapCells);
    for (MapCell& c : s->mapCells) c.marks = uint16_t(c.marks & ~kViewBits);
    // The turn order is copied field by field. A new field counts only once it is added here, in
    // stateDigestOf and in describeStateDifference.
    std::memcpy(s->order, gTurnOrder.order, sizeof s->order);
    s->count = gTurnOrder.count;
    std::memcpy(s->nextOrder, gTurnOrder.nextOrder, sizeof s->nextOrder);
    s->nextCount = gTurnOrder.nextCount;
    s->turn = gTurnOrder.turn;
    s->lastTurn = gTurnOrder.lastTurn;
    DiceState d = xGetDiceState();
    s->diceSeed = d.seed;
    s->diceFirstRoll = d.firstRoll ? 1 : 0;
    return s;
}

uint64_t stateDigestOf(const StateSnapshot& s) {
    // The standard 64-bit FNV starting value. Parts are hashed one at a time, so padding between
    // the snapshot's members stays out. Changing their order changes every digest.
    uint64_t h = 14695981039346656037ull;
    h = fnv(h, &s.g, sizeof s.g);
    h = fnv(h, &s.mapHeader, sizeof s.mapHeader);
    h = fnv(h, s.mapCells, sizeof s.mapCells);
    h = fnv(h, s.order, sizeof s.order);
    h = fnv(h, &s.count, sizeof s.count);
    h = fnv(h, s.nextOrder, sizeof s.nextOrder);
    h = fnv(h, &s.nextCount, sizeof s.nextCount);
    h = fnv(h, &s.turn, sizeof s.turn);
    h = fnv(h, &s.lastTurn, sizeof s.lastTurn);
    h = fnv(h, &s.diceSeed, sizeof s.diceSeed);
    return fnv(h, &s.diceFirstRoll, sizeof s.diceFirstRoll);
}

// Copies the whole record and map on each call; the snapshot is freed once its hash is taken.
uint64_t computeStateDigest() { return stateDigestOf(*takeStateSnapshot()); }

std::string formatStateDigest(uint64_t digest) {
    char text[9];
    // A digest of 0x1234567800ABCDEF prints as 00ABCDEF, so two digests that differ just in their
    // upper half look the same.
    std::snprintf(text, sizeof text, "%08X", unsigned(digest & 0xFFFFFFFFu));
    return text;
}

// Expects snapshots from takeStateSnapshot; with raw copies of g, the local members would be
// reported as differences too.
std::string describeStateDifference(const StateSnapshot& a, const StateSnapshot& b) {
    const auto* pa = reinterpret_cast<const uint8_t*>(&a.g);
    const auto* pb = reinterpret_cast<const uint8_t*>(&b.g);
    for (const Member& m : kMembers) {
        if (std::memcmp(pa + m.offset, pb + m.offset, m.size) == 0) continue;
        std::string name = std::string("g.") + m.name;
        if (m.element < m.size) {
            // The search needs no bound, because the comparison of the whole member has already
            // found a difference. With 4-byte elements and the first differing byte at 13, it
            // stops at index 3.
            size_t i = 0;
            while (std::memcmp(pa + m.offset + i * m.element, pb + m.offset + i * m.element, m.element) == 0) ++i;
            name += "[" + std::to_string(i) + "]";
        }
        return name;
    }
    if (std::memcmp(&a.mapHeader, &b.mapHeader, sizeof a.mapHeader) != 0) return "map header";
    for (int i = 0; i < kMapCellArea; ++i) {
        if (std::memcmp(&a.mapCells[i], &b.mapCells[i], sizeof(MapCell)) == 0) continue;
        // The headers are equal by now, so a's shift serves both. A shift outside 0..14 is
        // replaced by 7 to keep the arithmetic valid. With shift 7, cell 900 is column 900 & 127 =
        // 4 and row 900 >> 7 = 7.
        int shift = a.mapHeader.rowShift >= 0 && a.mapHeader.rowShift < 15 ? a.mapHeader.rowShift : 7;
        return "map cell (" + std::to_string(i & ((1 << shift) - 1)) + ", " + std::to_string(i >> shift) + ")";
    }
    if (std::memcmp(a.order, b.order, sizeof a.order) || a.count != b.count ||
        std::memcmp(a.nextOrder, b.nextOrder, sizeof a.nextOrder) || a.nextCount != b.nextCount || a.turn != b.turn ||
        a.lastTurn != b.lastTurn)
        return "turn order";
    if (a.diceSeed != b.diceSeed || a.diceFirstRoll != b.diceFirstRoll) return "dice";
    return "";
}
