// The e-mail game block g.EmailGame: the game's name and each side's player
// name and address (index = side).
#pragma once
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct EmailGameRecord {
    char gameName[9];
    char playerName[8][32];
    char address[8][64];
};
#pragma pack(pop)

static_assert(sizeof(EmailGameRecord) == 777);
static_assert(offsetof(EmailGameRecord, playerName) == 9);
static_assert(offsetof(EmailGameRecord, address) == 265);
