// The senders of game messages, `send` + the message's name, generated from
// the catalogue: each takes the row's fields in order (numbers as whole
// numbers, texts as NUL-ended strings, cut to their field and zero-filled,
// records as pointers, null for zeros) and sends the row's size. A sender
// that flushes follows its message with Flush (304) and 16 pumps. A client's
// message that the host relays is applied when the relay comes back; outside
// a dispatch the sender pumps (a bounded number of times, ending on a quit)
// until it has. The rows marked kOwnSender depart from their fields and have
// the senders declared at the end, written by hand.
#pragma once
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "engine/core/le.h"
#include "game/rules/message_catalogue.h"

struct ArmyRecord;
struct CityRecord;
struct SpellRecord;
struct StackPanelList;

namespace msgcat {

constexpr int kPayloadRoom = 348;

// Sends a packed payload under its row's rules (flush, relay wait).
void sendPacked(const Row& row, const uint8_t* payload, int length);

inline void putField(uint8_t* buf, const Field& f, int32_t v) {
    if (f.width == 1) buf[f.offset] = uint8_t(v);
    else if (f.width == 4) tavr::putU32(buf + f.offset, uint32_t(v));
    else tavr::putU16(buf + f.offset, uint16_t(v));
}
inline void putField(uint8_t* buf, const Field& f, const char* text) {
    if (!text) return;
    size_t n = std::strlen(text);
    if (n > size_t(f.width) - 1) n = size_t(f.width) - 1;
    std::memcpy(buf + f.offset, text, n);  // the rest of the field stays zero
}
inline void putField(uint8_t* buf, const Field& f, const void* bytes) {
    if (bytes) std::memcpy(buf + f.offset, bytes, f.width);
}

template <class T>
void putArg(uint8_t* buf, const Field& f, T a) {
    if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) putField(buf, f, int32_t(a));
    else if constexpr (std::is_convertible_v<T, const char*>) putField(buf, f, static_cast<const char*>(a));
    else putField(buf, f, static_cast<const void*>(a));
}

template <class T>
constexpr bool senderArgFits(const Field& f) {
    if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) return f.isNumber();
    else if constexpr (std::is_convertible_v<T, const char*>) return f.isText();
    else return f.check == Check::Record || f.check == Check::Opaque || f.check == Check::Refused;
}

template <int Id, class... A, size_t... I>
constexpr bool senderArgsFit(std::index_sequence<I...>) {
    return (senderArgFits<A>(kRows[rowIndex(Id)].fields.field[I]) && ...);
}

template <int Id, class... A>
void sendGenerated(A... a) {
    constexpr const Row& row = kRows[rowIndex(Id)];
    static_assert(!(row.flags & kOwnSender), "this message has its own sender: call it with its own types");
    static_assert(row.size.kind == SizeKind::Fixed, "only fixed messages have generated senders");
    static_assert(sizeof...(A) == row.fields.count, "a sender takes one argument per field");
    static_assert(senderArgsFit<Id, A...>(std::index_sequence_for<A...>{}),
                  "an argument of another kind than its field");
    uint8_t buf[kPayloadRoom] = {};
    int i = 0;
    (putArg(buf, row.fields.field[i++], a), ...);
    sendPacked(row, buf, row.size.bytes);
}

}  // namespace msgcat

#define THN3_MESSAGE_SENDER(id_, Name_, size_, acts_, answer_, seed_, flags_, fields_)                             \
    template <class... A>                                                                                          \
    requires(!(msgcat::kRows[msgcat::rowIndex(id_)].flags & msgcat::kOwnSender)) inline void send##Name_(A... a) { \
        msgcat::sendGenerated<id_>(a...);                                                                          \
    }
THN3_GAME_MESSAGES(THN3_MESSAGE_SENDER)
#undef THN3_MESSAGE_SENDER

// The senders written by hand.
void sendPlayerReady();  // the value is a fresh seed
void sendTurnStart();
// The turn's TurnStart once more, with the seed the first one brought
// (g.turnSeed), for a player that missed it: every machine that has it
// already ignores the repeat.
void sendTurnStartAgain();
// PlayerEndsTurn (488) from the host for `player`'s `side`, unasked: a
// player whose report of a turn start shows it ended its turn through a host
// that left before telling this one.
void sendPlayerEndsTurn(int side, int player);
void sendRequestRegroupArmies(int side, int count, const int* armies, const int* groups, int value);
void sendRegroupArmies(int side, int count, const int* armies, const int* groups, int value);
void sendStackMove(int count, const void* steps);  // count records of 12 bytes
void sendReorderStack(const StackPanelList& list);  // the stack dialog's list, little-endian
void sendArmyTypeOrder(int side, const int16_t* values);  // 15 order values
void sendAttackOrder(int side, int x, int y);      // x, y, side and a fresh seed
void sendRequestCastSpell(int caster, const SpellRecord& spell, int32_t value);
void sendQuerySaveFile(const char* name);
void sendArmyRecord(int index, const ArmyRecord* record);  // only with 2 players or more
void sendCityRecord(int index, const CityRecord* record);
// With the flag clear: sent when progress is 0 or at least the percent the
// computer turn's progress shows; with it set, when limit is below it.
void sendComputerProgress(int progress, int flag, int limit);
void sendTransferBlock(int count, const int* players);
// Kind 3 carries `value` bytes of data (at most 240); kind 2 a file's size
// and its name; kinds 1 (the file count) and 0 (the end) the value alone.
void sendScenarioFileData(int32_t kind, int32_t value, const void* data);
