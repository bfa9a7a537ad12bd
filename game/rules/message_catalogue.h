// The catalogue of game messages: one row per id, read by everything that
// sends, checks, relays or applies a message. The rows themselves are the
// list in message_table.h; this header gives their shape, the builders the
// list is written with, and the look-ups.
//
// A row holds the payload's size (fixed, a leading count of records, or a
// text ended within its field), which machines act on it, the answer a host
// sends to a request, where a dice seed lies, whether the sender flushes,
// whether only the host may send it, and every field: its byte offset, its
// width and its check. Senders (message_senders.h) and the handlers' typed
// reads (dispatch.h) are generated from the rows, never written per id.
#pragma once
#include <cstddef>
#include <cstdint>

namespace msgcat {

enum class SizeKind : uint8_t {
    Fixed,    // exactly `bytes`
    Counted,  // a 16-bit count at +0 (0..maxCount), then count records of `element` bytes
    Text,     // a NUL-ended text of at most `bytes` with its NUL; strlen + 1 travels
};

struct SizeSpec {
    SizeKind kind;
    uint16_t bytes;     // fixed size; the text field's room; a counted message's header
    uint16_t element;   // counted: bytes of one record
    uint16_t maxCount;  // counted: the most records
};

constexpr SizeSpec fixed(int n) { return {SizeKind::Fixed, uint16_t(n), 0, 0}; }
constexpr SizeSpec counted(int element, int maxCount) {
    return {SizeKind::Counted, 2, uint16_t(element), uint16_t(maxCount)};
}
constexpr SizeSpec textSize(int room) { return {SizeKind::Text, uint16_t(room), 0, 0}; }

enum class Acts : uint8_t {
    All,      // every machine applies it
    Host,     // a request: only the host acts, by sending the answer
    NonHost,  // every machine but the host applies it
    Sender,   // only the machine whose player index is the sender acts
};

enum class Check : uint8_t {
    Any,            // a number taken as it is
    Range,          // lo..hi
    Side,           // 0..7
    SideOrNeutral,  // 0..8
    Army,           // 1..g.nArmy - 1, in use
    HeroArmy,       // an army in use that is a hero
    ArmySlot,       // 1..999: a slot a carried army record may fill
    City,           // 0..g.nCity - 1
    CityOrNone,     // a city, or -1 / 255 for none
    StartPlace,     // a city, or with the hidden map a ninth of the map 0..8
    Hero,           // 0..39
    Item,           // 0..g.nItem - 1
    Ruin,           // 0..g.nRuin - 1
    Site,           // 0..g.nSite - 1
    SpellSlot,      // 0..39
    Player,         // a seated player index (0..players - 1, below 8)
    SenderPlayer,   // a seated player index equal to the message's sender
    SquareX,        // with the next field (its y): a square on the map
    SquareXOrNone,  // as SquareX, or x = -1
    SquareY,        // checked with the x before it
    Text,           // a NUL within the field
    Name,           // a NUL within the field and no control characters
    FileName,       // a NUL within the field and a plain name (resolveGamePath's rule)
    Record,         // a carried record, checked by its owner (`record`)
    Opaque,         // bytes no check knows yet; no handler reads them
    Refused,        // a record whose checks are not written yet: the message is dropped
    Array,          // `repeat` 16-bit values (the first `count` of them checked by `element`)
};

enum class RecordKind : uint8_t { None, Army, City, Rules, Options, SpellEffects, HeroOffer, Quest, RuinSearch, ArmySet };

struct Field {
    uint16_t offset = 0;
    uint16_t width = 2;  // bytes: 1, 2 or 4 for numbers; the field's room otherwise
    Check check = Check::Any;
    int32_t lo = 0, hi = 0;  // Range
    RecordKind record = RecordKind::None;
    Check element = Check::Any;  // Array: the check of each counted value
    int8_t countField = -1;      // Array: the field that holds how many values are used
    uint8_t repeat = 0;          // Array: number of values in the field

    // True for a field that a sender takes as one numeric argument.
    constexpr bool isNumber() const {
        return check != Check::Text && check != Check::Name && check != Check::FileName && check != Check::Record &&
               check != Check::Opaque && check != Check::Refused && check != Check::Array;
    }
    constexpr bool isText() const { return check == Check::Text || check == Check::Name || check == Check::FileName; }
};

constexpr int kMaxFields = 8;

struct FieldList {
    uint8_t count = 0;
    Field field[kMaxFields] = {};
};

template <class... F>
constexpr FieldList fields(F... f) {
    static_assert(sizeof...(F) <= kMaxFields, "too many fields in a row");
    FieldList l;
    ((l.field[l.count++] = f), ...);
    return l;
}

// Field builders, by what the field holds.
constexpr Field num(int off, Check c = Check::Any, int width = 2) {
    Field f;
    f.offset = uint16_t(off);
    f.width = uint16_t(width);
    f.check = c;
    return f;
}
constexpr Field value(int off) { return num(off); }
constexpr Field byteValue(int off) { return num(off, Check::Any, 1); }
constexpr Field value32(int off) { return num(off, Check::Any, 4); }
constexpr Field range(int off, int lo, int hi, int width = 2) {
    Field f = num(off, Check::Range, width);
    f.lo = lo;
    f.hi = hi;
    return f;
}
constexpr Field side(int off) { return num(off, Check::Side); }
constexpr Field side8(int off) { return num(off, Check::SideOrNeutral); }
constexpr Field army(int off) { return num(off, Check::Army); }
constexpr Field heroArmy(int off) { return num(off, Check::HeroArmy); }
constexpr Field city(int off) { return num(off, Check::City); }
constexpr Field item(int off) { return num(off, Check::Item); }
constexpr Field ruin(int off) { return num(off, Check::Ruin); }
constexpr Field site(int off) { return num(off, Check::Site); }
constexpr Field spellSlot(int off) { return num(off, Check::SpellSlot); }
constexpr Field player(int off, int width = 2) { return num(off, Check::Player, width); }
constexpr Field senderPlayer(int off, int width = 2) { return num(off, Check::SenderPlayer, width); }
constexpr Field squareX(int off) { return num(off, Check::SquareX); }
constexpr Field squareXOrNone(int off) { return num(off, Check::SquareXOrNone); }
constexpr Field squareY(int off) { return num(off, Check::SquareY); }
constexpr Field bytesOf(int off, int room, Check c) {
    Field f;
    f.offset = uint16_t(off);
    f.width = uint16_t(room);
    f.check = c;
    return f;
}
constexpr Field text(int off, int room) { return bytesOf(off, room, Check::Text); }
constexpr Field name(int off, int room) { return bytesOf(off, room, Check::Name); }
constexpr Field fileName(int off, int room) { return bytesOf(off, room, Check::FileName); }
constexpr Field opaque(int off, int room) { return bytesOf(off, room, Check::Opaque); }
constexpr Field refused(int off, int room) { return bytesOf(off, room, Check::Refused); }
constexpr Field record(int off, int room, RecordKind k) {
    Field f = bytesOf(off, room, Check::Record);
    f.record = k;
    return f;
}
constexpr Field array(int off, int repeat, Check element, int countField) {
    Field f = bytesOf(off, 2 * repeat, Check::Array);
    f.repeat = uint8_t(repeat);
    f.element = element;
    f.countField = int8_t(countField);
    return f;
}
// An array whose counted values each lie in lo..hi.
constexpr Field rangedArray(int off, int repeat, int lo, int hi, int countField) {
    Field f = array(off, repeat, Check::Range, countField);
    f.lo = lo;
    f.hi = hi;
    return f;
}

// Row flags.
constexpr uint8_t kHostOnly = 1;      // dropped unless the host sent it
constexpr uint8_t kFlush = 2;         // the sender follows it with Flush and 16 pumps
constexpr uint8_t kOwnSender = 4;     // its sender is written by hand (it departs from the fields)
constexpr uint8_t kSeedFromHost = 8;  // the seed counts only when player 0 sent it
constexpr uint8_t kDirect = 16;       // straight from its sender to every machine, never through the relay

constexpr int16_t kNoAnswer = 0;
constexpr int8_t kNoSeed = -1;

struct Row {
    int16_t id;
    const char* name;
    SizeSpec size;
    Acts acts;
    int16_t answer;  // Acts::Host: the id the host answers with
    int8_t seedAt;   // payload offset of a 32-bit dice seed, or kNoSeed
    uint8_t flags;
    FieldList fields;

    constexpr bool hostOnly() const { return flags & kHostOnly; }
    constexpr bool flush() const { return flags & kFlush; }
    // The bytes a sender sends for `count` records or a text of `textLength`.
    constexpr int sizeFor(int count) const {
        return size.kind == SizeKind::Counted ? 2 + size.element * count : size.bytes;
    }
};

// Ids outside the game's messages.
constexpr int16_t kFirstSessionEvent = -8;
constexpr int16_t kLastSessionEvent = -4;
constexpr int16_t kRelayed = 300;
constexpr int16_t kFlushId = 304;
constexpr int16_t kLastMessage = 521;

constexpr Acts kAll = Acts::All;
constexpr Acts kHost = Acts::Host;
constexpr Acts kNonHost = Acts::NonHost;
constexpr Acts kSender = Acts::Sender;

}  // namespace msgcat

#include "game/rules/message_table.h"

namespace msgcat {

#define THN3_MESSAGE_ROW(id, Name, size, acts, answer, seed, flags, fieldList) \
    Row{id, #Name, size, acts, answer, seed, flags, fieldList},
// Every row, by rising id.
inline constexpr Row kRows[] = {THN3_GAME_MESSAGES(THN3_MESSAGE_ROW)};
#undef THN3_MESSAGE_ROW
constexpr int kRowCount = int(sizeof kRows / sizeof kRows[0]);

// The index of an id's row in kRows, or -1 when the id has none.
constexpr int rowIndex(int id) {
    for (int i = 0; i < kRowCount; ++i)
        if (kRows[i].id == id) return i;
    return -1;
}

// The row of an id, or null when the id has none.
const Row* findRow(int id);

}  // namespace msgcat
