// The e-mail game tally: on the computer where a turn is played, per game
// and side, how many times the side's turn was loaded here and how many of
// its turns ended after the number of human sides had changed since the
// load. Kept twice, in DATA\THN3.REG and PICTS\PICTS.DAT (48-byte records,
// no header); the greater count of the two stands. g carries the present
// game's counts in every turn file: g.emailWins holds the load counts,
// g.emailLosses the change counts.
//
// Contract: a file that exists but cannot be read is left alone (never
// deleted); an absent one is created. A file is rewritten whole through a
// temporary. A partial last record and a record whose name is not ended
// within its 12 bytes never match (the latter is kept as it lies; the
// former is dropped at the next rewrite).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/state/email_game.h"

#pragma pack(push, 1)
struct EmailTallyRecord {
    char gameName[12];
    int32_t gameId;
    int16_t loads[8];
    int16_t changes[8];
};
#pragma pack(pop)
static_assert(sizeof(EmailTallyRecord) == 48);

enum TallyKind : int { kTallyLoads = 0, kTallyChanges = 1 };

constexpr const char* kTallyFiles[2] = {"DATA\\THN3.REG", "PICTS\\PICTS.DAT"};
// The largest tally file read: a record for each of 65,536 games.
constexpr size_t kTallyMaxBytes = size_t(65536) * sizeof(EmailTallyRecord);

// The whole records of a tally file's bytes (a partial last one dropped).
std::vector<EmailTallyRecord> parseTallyRecords(const std::vector<uint8_t>& bytes);

// The greater of the two files' counts of `which` for the game and side
// (0 where a file or record is missing, and for any other `which`).
int readResultCount(const char* name, int32_t id, int side, int which);

// Adds one to the side's count of `which`: the new count (one more than
// `readResultCount`) goes into g and into both files, in the game's record
// or a new one built from g's counts. Any other `which` writes the record
// as it is.
void updateResultsFile(const EmailGameRecord& block, int side, int which);

// g's counts of the present game taken afresh from the files (an e-mail
// save does this before it writes).
void refreshEmailTally();

// The present human sides, counted now and kept in g.emailHumanSides.
int countHumanSides();
// Whether the present human sides now differ from the kept count.
bool humanSidesChanged();
