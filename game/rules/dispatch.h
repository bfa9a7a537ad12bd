// The dispatcher of game messages: `dispatchGameMessage` is the receive
// callback of the network session. It copies the delivered record (zero past
// its length), checks it against its catalogue row (message_check.h), and
// only then acts: session events go to `handleSessionEvent`; a request is
// answered by the host alone; a copy meant for the other machines is applied
// only there; a seeded message seeds the dice; everything else goes to the
// handler registered for its id. A message that fails a check, or an id
// without a row, is dropped and logged and changes nothing; a checked
// message without a handler is logged and changes nothing.
//
// The host relay (a network game of more than one player): a client's
// message that acts on every machine is not applied where it is sent. The
// host checks it and sends it on as Relayed (300: origin, id, payload),
// transmitting before applying, and every machine applies its content with
// the origin as sender, in the host's order. Such a message coming straight
// from another client is dropped.
//
// Handlers register against their id in one line, `on<id, function>()`:
// the function's parameters are read from the row's fields in order
// (numbers as their C++ type, texts as const char*, records as a const
// reference to the packed record).
#pragma once
#include <cstdint>
#include <type_traits>
#include <utility>

#include "game/rules/message_catalogue.h"
#include "game/rules/message_check.h"

struct MsgRecord;

struct GameMessage {
    int16_t id;
    int16_t sender;
    int32_t length;
    const uint8_t* payload;  // the dispatcher's copy: 348 bytes, zero past length
};

using MessageHandler = void (*)(const GameMessage&);

// The receive callback of the session.
int dispatchGameMessage(MsgRecord* msg);
// Applies a record with this payload length as if the session delivered it.
void dispatchGameMessage(const MsgRecord& msg, int32_t length);

void setMessageHandler(int id, MessageHandler handler);
MessageHandler messageHandler(int id);
// Registers every handler the game has (message_handlers.cpp); repeated
// calls change nothing.
void registerMessageHandlers();

// Messages dropped by a check since start (tests).
long droppedMessageCount();
// Tests: the dispatcher's log lines start a fresh allowance.
void resetDispatchLogLimits();

namespace msgcat {

template <class T>
T readArg(const GameMessage& m, const Field& f) {
    if constexpr (std::is_same_v<T, const char*>) {
        return reinterpret_cast<const char*>(m.payload + f.offset);
    } else if constexpr (std::is_integral_v<T>) {
        return T(fieldValue(f, m.payload));
    } else {
        using R = std::remove_cv_t<std::remove_reference_t<T>>;
        static_assert(std::is_reference_v<T> && alignof(R) == 1,
                      "a record is read as a const reference to a packed record");
        return *reinterpret_cast<const R*>(m.payload + f.offset);
    }
}

template <class T>
constexpr bool argFits(const Field& f) {
    if constexpr (std::is_same_v<T, const char*>) return f.isText();
    else if constexpr (std::is_integral_v<T>) return f.isNumber();
    else return f.check == Check::Record || f.check == Check::Refused || f.check == Check::Opaque;
}

template <int Id, auto F, class Sig>
struct Invoker;

template <int Id, auto F, class R, class... A>
struct Invoker<Id, F, R (*)(A...)> {
    static constexpr const Row& row = kRows[rowIndex(Id)];
    static_assert(sizeof...(A) <= row.fields.count, "the handler takes more values than the message holds");
    template <size_t... I>
    static constexpr bool fits(std::index_sequence<I...>) {
        return (argFits<A>(row.fields.field[I]) && ...);
    }
    static_assert(fits(std::index_sequence_for<A...>{}), "a handler parameter of another kind than its field");
    template <size_t... I>
    static void callWith(const GameMessage& m, std::index_sequence<I...>) {
        F(readArg<A>(m, row.fields.field[I])...);
    }
    static void call(const GameMessage& m) { callWith(m, std::index_sequence_for<A...>{}); }
};

}  // namespace msgcat

// Registers `F` for message `Id`, its parameters read from the row's fields.
template <int Id, auto F>
void on() {
    static_assert(msgcat::rowIndex(Id) >= 0, "no such message");
    setMessageHandler(Id, &msgcat::Invoker<Id, F, decltype(F)>::call);
}
