/*
 * Holds a received message against its catalogue row and gives the reason for the first failure,
 * or null. checkMessage tests the sender, then the length through expectedLength, then the fields
 * in row order, and last the relation rules, which need several fields and the sender together.
 * Single numbers go through numberCheck, and carried records through recordChecks, which hands
 * each to the test for its type. Several limits, such as the number of armies or cities, come from
 * the live game record, so the same payload can pass at one moment and fail at another.
 */
#include "game/rules/message_check.h"

#include <cstring>

#include "engine/core/le.h"
#include "game/rules/hero_hire.h"
#include "game/rules/ruin_search.h"
#include "game/state/army_table.h"
#include "game/state/carried_records.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/game_rules.h"
#include "game/state/map_file.h"
#include "game/state/side_queries.h"
#include "game/state/spell.h"
#include "game/state/world_lookups.h"
#include "game/rules/diplomacy.h"

namespace msgcat {

namespace {

// Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
int paddedTo4(int n) { return (n + 3) & ~3; }

bool onMap(int x, int y) { return x >= 0 && y >= 0 && x < gMapHeader.width && y < gMapHeader.height; }

// Copies the bytes into a local T before testing them, because a payload offset need not meet T's
// alignment. It reads sizeof(T) bytes from p, whatever width the field declares.
template <class T>
bool recordFits(const uint8_t* p, bool (*fits)(const T&)) {
    T r;
    std::memcpy(&r, p, sizeof r);
    return fits(r);
}

bool recordChecks(RecordKind k, const uint8_t* p) {
    switch (k) {
        case RecordKind::Army: return recordFits<ArmyRecord>(p, armyRecordFits);
        case RecordKind::City: return recordFits<CityRecord>(p, cityRecordFits);
        case RecordKind::Rules: return recordFits<GameRules>(p, gameRulesFit);
        case RecordKind::Options: return recordFits<GameOptions>(p, gameOptionsFit);
        case RecordKind::SpellEffects: return recordFits<SpellEffects>(p, spellEffectsFit);
        case RecordKind::HeroOffer: return recordFits<HeroOffer>(p, heroOfferFits);
        case RecordKind::Quest: return recordFits<QuestRecord>(p, questRecordFits);
        case RecordKind::RuinSearch: return recordFits<RuinSearchRecord>(p, ruinSearchFits);
        case RecordKind::ArmySet: return recordFits<ArmySetRecord>(p, armySetRecordFits);
        case RecordKind::None: break;
    }
    // A field with no record kind, or a kind without a case above, fails rather than passing
    // untested.
    return false;
}

// A number against a numeric check; `sender` and `players` for the player checks.
const char* numberCheck(Check c, int32_t v, const Field& f, int sender, int players) {
    switch (c) {
        case Check::Any:
        case Check::SquareY:  // checked with its x
            return nullptr;
        case Check::Range: return v >= f.lo && v <= f.hi ? nullptr : "a value out of range";
        case Check::Side: return v >= 0 && v <= 7 ? nullptr : "a side out of range";
        case Check::SideOrNeutral: return v >= 0 && v <= 8 ? nullptr : "a side out of range";
        case Check::Army:
            // The range tests must come before armyInUse, which takes the number as a slot. Slot 0
            // is refused, and the kArmySlots bound holds whatever nArmy says.
            return v >= 1 && v < g.nArmy && v < kArmySlots && armyInUse(v) ? nullptr : "an army not in use";
        case Check::HeroArmy:
            return v >= 1 && v < g.nArmy && v < kArmySlots && armyInUse(v) && g.Army[v].isHero() &&
                           g.Army[v].heroIndex() < kHeroes
                       ? nullptr
                       : "not a hero army in use";
        case Check::ArmySlot: return v >= 1 && v < kArmySlots ? nullptr : "an army slot out of range";
        case Check::City: return v >= 0 && v < g.nCity && v < kCities ? nullptr : "a city out of range";
        case Check::StartPlace:
            if (hiddenMapOn()) return v >= 0 && v <= 8 ? nullptr : "a ninth out of range";
            return v >= 0 && v < g.nCity && v < kCities ? nullptr : "a city out of range";
        case Check::CityOrNone:
            // A byte field is read unsigned, so a -1 sent in one byte arrives here as 255.
            if (v == -1 || v == 255) return nullptr;
            return v >= 0 && v < g.nCity && v < kCities ? nullptr : "a city out of range";
        case Check::Hero: return v >= 0 && v < kHeroes ? nullptr : "a hero out of range";
        case Check::Item: return v >= 0 && v < g.nItem && v < kItems ? nullptr : "an item out of range";
        case Check::Ruin: return v >= 0 && v < g.nRuin && v < kRuins ? nullptr : "a ruin out of range";
        case Check::Site: return v >= 0 && v < g.nSite && v < kSites ? nullptr : "a site out of range";
        case Check::SpellSlot: return v >= 0 && v < kActiveSpells ? nullptr : "a spell slot out of range";
        case Check::Player: return v >= 0 && v < players && v < 8 ? nullptr : "a player not seated";
        case Check::SenderPlayer: return v == sender ? nullptr : "a player other than the sender";
        // Kinds that are not single numbers end here, and so does a new kind until it gets its own
        // case.
        default: return "a field of no numeric kind";
    }
}

// Relations change only at the word of a side's own player: 405 and 442 for
// the first side, 406 for either of the pair, and only to war or to what the
// resolution of the played side's proposals would send now. On one machine
// every side is the sender's.
const char* relationsCheck(const Row& row, const uint8_t* p, int sender, int players) {
    if (row.id != 405 && row.id != 406 && row.id != 442) return nullptr;
    const int side = int16_t(tavr::getU16(p)), other = int16_t(tavr::getU16(p + 2));
    // 442 is exempt: its two words may be equal.
    if (row.id != 442 && side == other) return "relations of a side toward itself";
    const bool all = players <= 1;
    const bool first = all || sidePlayedBy(side, sender);
    if (row.id != 406) return first ? nullptr : "relations of a side another player plays";
    const bool second = all || sidePlayedBy(other, sender);
    if (!first && !second) return "relations between sides another player plays";
    const int value = int16_t(tavr::getU16(p + 4));
    // The last argument is the side whose proposals are weighed. A sender who plays both sides
    // needs only one of them to fit.
    if ((first && diplomacyProposalFits(side, other, value, side)) ||
        (second && diplomacyProposalFits(side, other, value, other)))
        return nullptr;
    return "a state no proposal asks for";
}

}  // namespace

// Arrays are handled before the width switch because their width is the whole room, not the size
// of one value. For an array at offset 4, element 3 is read from byte 10.
int32_t fieldValue(const Field& f, const uint8_t* p, int element) {
    if (f.check == Check::Array) return int16_t(tavr::getU16(p + f.offset + 2 * element));
    switch (f.width) {
        case 1: return p[f.offset];
        case 4: return int32_t(tavr::getU32(p + f.offset));
        default: return int16_t(tavr::getU16(p + f.offset));
    }
}

int expectedLength(const Row& row, const uint8_t* p, int length) {
    switch (row.size.kind) {
        case SizeKind::Fixed: return row.size.bytes;
        case SizeKind::Counted: {
            if (length < 2) return -1;
            // Read as signed, so 0xFFFF becomes -1 and is refused. With 6-byte records, a count of
            // 3 gives 2 + 18 = 20 bytes.
            int count = int16_t(tavr::getU16(p));
            if (count < 0 || count > row.size.maxCount) return -1;
            return row.sizeFor(count);
        }
        case SizeKind::Text: {
            // The search for the NUL stays within both the delivered bytes and the field's room;
            // "abc" gives 4.
            int room = length < row.size.bytes ? length : row.size.bytes;
            const void* end = room > 0 ? std::memchr(p, 0, size_t(room)) : nullptr;
            if (!end) return -1;
            return int(static_cast<const uint8_t*>(end) - p) + 1;
        }
    }
    return -1;
}

const char* checkMessage(const Row& row, const uint8_t* p, int length, int sender, int players) {
    if (sender < 0 || sender >= players || sender >= 8) return "a sender not seated";
    if (row.hostOnly() && sender != 0) return "only the host sends it";
    if (row.id == kRelayed) {
        // A relayed message has no exact length to match, only this minimum; its row's fields are
        // still checked below.
        if (length < 4) return "a bad length";
    } else {
        int want = expectedLength(row, p, length);
        if (want < 0) return row.size.kind == SizeKind::Text ? "a text without its end" : "a count out of range";
        // Leaves room for the padding and no more: where 6 bytes are wanted, 6 to 8 pass and 9
        // fails.
        if (length < want || length > paddedTo4(want)) return "a bad length";
    }
    const FieldList& fl = row.fields;
    for (int i = 0; i < fl.count; ++i) {
        const Field& f = fl.field[i];
        const char* why = nullptr;
        switch (f.check) {
            case Check::Text:
            case Check::Name:
            case Check::FileName: {
                const char* t = reinterpret_cast<const char*>(p + f.offset);
                size_t room = f.width;
                // In other rows the field's own width bounds the search, so a text cannot borrow
                // the NUL of a later field.
                if (row.size.kind == SizeKind::Text) room = size_t(length);  // already ended within its room
                const void* end = std::memchr(t, 0, room);
                if (!end) {
                    why = "a text without its end";
                } else if (f.check == Check::Name) {
                    // The cast matters where char is signed: byte 0xE9 would be -23 and count as a
                    // control character.
                    for (const char* c = t; *c && !why; ++c)
                        if (static_cast<unsigned char>(*c) < 0x20) why = "a control character in a name";
                } else if (f.check == Check::FileName && *t && !isPlainName(t)) {
                    // An empty file name passes, since only a non-empty one must be plain.
                    why = "a file name that leaves its folder";
                }
                break;
            }
            case Check::Record:
                if (!recordChecks(f.record, p + f.offset)) why = "a carried record that does not fit";
                break;
            case Check::Refused: why = "a record no check covers yet"; break;
            case Check::Opaque: break;
            case Check::Array: {
                // The count comes from another field of the same row; without one, all values are
                // checked. With room for 8 and a count of 3, the last five stay unchecked, so a
                // handler must not rely on them.
                int n = f.countField >= 0 ? fieldValue(fl.field[f.countField], p) : f.repeat;
                if (n < 0 || n > f.repeat) {
                    why = "a count out of range";
                    break;
                }
                for (int k = 0; k < n && !why; ++k)
                    why = numberCheck(f.element, fieldValue(f, p, k), f, sender, players);
                break;
            }
            case Check::SquareX:
            case Check::SquareXOrNone: {
                int32_t x = fieldValue(f, p);
                // The y is taken from the two bytes after x, not looked up in the field list, so a
                // row must place it there. When x is -1 and that is allowed, y is not tested at
                // all.
                int32_t y = int16_t(tavr::getU16(p + f.offset + 2));
                if (!(f.check == Check::SquareXOrNone && x == -1) && !onMap(x, y)) why = "a square off the map";
                break;
            }
            default: why = numberCheck(f.check, fieldValue(f, p), f, sender, players); break;
        }
        if (why) return why;
    }
    // Runs last, so the row's own field checks have passed before the two sides are weighed
    // against the sender.
    return relationsCheck(row, p, sender, players);
}

// The pointer leads into the constant kRows table, so it stays valid for the whole run and is not
// the caller's to free.
const Row* findRow(int id) {
    int i = rowIndex(id);
    return i < 0 ? nullptr : &kRows[i];
}

}  // namespace msgcat
