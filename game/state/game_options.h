// GameOptions: the 42 bytes of options chosen for one game, g.Options. The
// bytes are numbered from 0; each reader gives its bits their meaning.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#pragma pack(push, 1)
struct GameOptions {
    uint8_t byte[26];
    int16_t startBudget[8];  // per side 0-7
};
#pragma pack(pop)

static_assert(sizeof(GameOptions) == 42);
static_assert(offsetof(GameOptions, startBudget) == 26);

struct ExtraOptions;

// What a read of an options file found.
enum class OptionsFileRead {
    Whole,       // read, every value in its range: the record holds it
    Missing,     // no such file
    Unreadable,  // there, but not a plain file that reads
    WrongSize,   // another size than the record's
    OutOfRange,  // the right size, with a value outside its range
};

// The options files (DATA\OPTIONS.DAT and .NET, a scenario's or campaign's
// OPT.DAT and OPT<n>.DAT) hold the record whole. The one reader: the record
// is set only for Whole; `problem`, when given, gets for the other results
// what is wrong, in words ("it holds 41 bytes where the options are 42").
OptionsFileRead readGameOptionsFile(const char* name, int32_t kind, GameOptions& out,
                                    std::string* problem = nullptr);
// The first value of a record that lies outside its range (a preset number
// that is none, a mode or choice past its last value, a per-side flag other
// than 0 or 1, a count past the cities, a budget below 0 or not a multiple
// of 5), named; null when all fit.
const char* findBadGameOptions(const GameOptions& options);
// The writer; false when the file cannot be written.
bool writeGameOptionsFile(const char* name, int32_t kind, const GameOptions& options);
// DATA\OPT101.DAT and .NET hold the extra options whole: false (the record
// untouched) when the file is missing or shorter.
bool readExtraOptionsFile(const char* name, int32_t kind, ExtraOptions& out);
bool writeExtraOptionsFile(const char* name, int32_t kind, const ExtraOptions& extra);
