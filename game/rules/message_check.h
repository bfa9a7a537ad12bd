// The checks every game message passes before it reaches a handler: its
// length for its row, its sender, and each field by the row's check. A
// message from a peer is data like any file; nothing of it is used until
// the whole of it has passed.
#pragma once
#include <cstdint>

#include "game/rules/message_catalogue.h"

namespace msgcat {

// The length a message of this row must arrive with, given the first bytes
// of its payload (a count, or a text), or -1 when the payload cannot give
// one (a count out of range, a text without its NUL). The wire pads a
// payload with zeros to a multiple of 4, so a delivered length may exceed
// it by up to 3.
int expectedLength(const Row& row, const uint8_t* payload, int length);

// Null when the payload fits its row for this sender and this many players
// in the session; otherwise why it does not. `payload` holds at least 348
// bytes, zero past `length`.
const char* checkMessage(const Row& row, const uint8_t* payload, int length, int sender, int players);

// The numeric value of a field (sign-extended from 16 bits, 32-bit as it is,
// a byte unsigned).
int32_t fieldValue(const Field& f, const uint8_t* payload, int element = 0);

}  // namespace msgcat
