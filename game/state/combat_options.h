// How battles are shown: which parts of the battle display appear, two
// display modes and the step delay. Kept outside g in DATA\COMBAT.DAT on the
// host; in a network game only the host (own player 0) reads and writes it,
// the other machines receive the host's values with the preferences.
#pragma once
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct CombatOptions {
    uint8_t flag[7];
    int16_t modeA;  // 0..3
    int16_t modeB;  // 0..3
    int16_t delay;  // 0..10; the dialog's slider shows 10 - delay
};
#pragma pack(pop)
static_assert(sizeof(CombatOptions) == 13, "DATA\\COMBAT.DAT holds the record as it lies in memory");
static_assert(offsetof(CombatOptions, modeA) == 7);
static_assert(offsetof(CombatOptions, delay) == 11);

inline constexpr const char* kCombatOptionsFile = "DATA\\COMBAT.DAT";

// The options of this program run; start-up defaults until a file is read.
extern CombatOptions gCombatOptions;
// Flags 1, 1, 1, 1, 1, 1, 0; mode A 2; mode B 1; delay 6.
CombatOptions defaultCombatOptions();

// On the host: reads the file field by field over the record (a short file
// leaves the fields it lacks unchanged; modes are held to 0..3 and the
// delay to 0..10); false when it cannot be opened. Elsewhere true, nothing read.
bool loadCombatOptions(CombatOptions& options);
// On the host: writes the 13 bytes (create or replace); false when it cannot
// be written. Elsewhere true, nothing written.
bool saveCombatOptions(const CombatOptions& options);
