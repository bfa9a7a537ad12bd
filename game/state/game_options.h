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

struct ExtraOptions;

// The options files (DATA\OPTIONS.DAT and .NET, a scenario's or campaign's
// OPT.DAT and OPT<n>.DAT; DATA\OPT101.DAT and .NET for the extra options)
// hold the record whole. A reader gives false, the record untouched, when the
// file is missing or shorter; a writer false when the file cannot be written.
bool readGameOptionsFile(const char* name, int32_t kind, GameOptions& out);
// The first value of a record that lies outside its range (a preset number
// that is none, a mode or choice past its last value, a bit the options do
// not use, a per-side flag other than 0 or 1, a count past the cities, a
// budget below 0 or not a multiple of 5), named; null when all fit.
const char* findBadGameOptions(const GameOptions& options);
bool writeGameOptionsFile(const char* name, int32_t kind, const GameOptions& options);
bool readExtraOptionsFile(const char* name, int32_t kind, ExtraOptions& out);
bool writeExtraOptionsFile(const char* name, int32_t kind, const ExtraOptions& extra);
