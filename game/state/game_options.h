// GameOptions: the 42 bytes of options chosen for one game, g.Options. The
// bytes are numbered from 0; each reader gives its bits their meaning.
#pragma once
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct GameOptions {
    uint8_t byte[26];
    int16_t startBudget[8];  // per side 0-7
};
#pragma pack(pop)

static_assert(sizeof(GameOptions) == 42);
static_assert(offsetof(GameOptions, startBudget) == 26);
