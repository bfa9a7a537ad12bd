/*
 * Keeps two running counts per game and side, held in g and mirrored in both tally files. Reading
 * parses a whole file into records, finds the one matching name and id, and takes the greater
 * count of the two files. An update starts from that greater count, sets it in g first, then
 * builds a record from g and rewrites each readable file, so a file that lagged catches up. The
 * human-side functions work apart from the files: one stores a head count in g.emailHumanSides,
 * the other compares a new count with it.
 */
#include "game/rules/email_tally.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "engine/core/debug_log.h"
#include "engine/core/le.h"
#include "engine/platform/files.h"
#include "game/rules/turn_calls.h"
#include "game/state/game_record.h"
#include "game/state/record_io.h"

namespace {

struct TallyFile {
    bool readable = false;  // absent counts as readable and empty
    std::vector<EmailTallyRecord> records;
};

// Existence is checked first, because a failed read alone could not tell an absent file, which may
// be created, from one that must be left alone.
TallyFile readTallyFile(const char* path) {
    TallyFile f;
    if (!plat::fileExists(path)) {
        f.readable = true;
        return f;
    }
    std::vector<uint8_t> bytes;
    if (!plat::readWholeFile(path, bytes, kTallyMaxBytes)) return f;
    f.readable = true;
    f.records = parseTallyRecords(bytes);
    return f;
}

// The termination test comes first: strcasecmp would otherwise run past the 12 bytes of an unended
// name.
bool tallyMatches(const EmailTallyRecord& r, const char* name, int32_t id) {
    return rec::nameTerminated(r.gameName) && r.gameId == id && strcasecmp(r.gameName, name) == 0;
}

EmailTallyRecord* findTally(std::vector<EmailTallyRecord>& records, const char* name, int32_t id) {
    for (EmailTallyRecord& r : records)
        if (tallyMatches(r, name, id)) return &r;
    return nullptr;
}

// Any `which` other than kTallyLoads lands on the changes, so callers check it first.
int16_t* countOf(EmailTallyRecord& r, int side, int which) {
    return which == kTallyLoads ? &r.loads[side] : &r.changes[side];
}

std::string gameNameOf(const EmailGameRecord& block) {
    return rec::nameOf(block.gameName);
}

bool validSide(int side) { return side >= 0 && side < kSides; }

}  // namespace

std::vector<EmailTallyRecord> parseTallyRecords(const std::vector<uint8_t>& bytes) {
    std::vector<EmailTallyRecord> records(bytes.size() / sizeof(EmailTallyRecord));
    tavr::ByteReader in(bytes.data(), bytes.size());
    for (EmailTallyRecord& r : records) in.record(r);
    return records;
}

int readResultCount(const char* name, int32_t id, int side, int which) {
    if (!name || !validSide(side) || (which != kTallyLoads && which != kTallyChanges)) return 0;
    int best = 0;
    for (const char* path : kTallyFiles) {
        TallyFile f = readTallyFile(path);
        if (EmailTallyRecord* r = findTally(f.records, name, id)) best = std::max(best, int(*countOf(*r, side, which)));
    }
    return best;
}

void updateResultsFile(const EmailGameRecord& block, int side, int which) {
    noteTurnCall("updateResultsFile");
    if (!validSide(side)) return;
    const std::string name = gameNameOf(block);
    const int32_t id = g.emailGameId;
    const bool counts = which == kTallyLoads || which == kTallyChanges;
    if (counts) {
        // With 3 in one file and 5 in the other, both get 6. At 32767 the count stays put, since
        // one more would not fit int16_t.
        const int n = std::min(readResultCount(name.c_str(), id, side, which) + 1, 32767);
        (which == kTallyLoads ? g.emailWins : g.emailLosses)[side] = int16_t(n);
    }
    // Built after the count went into g, so it already carries the new value.
    EmailTallyRecord mine{};
    rec::setName(mine.gameName, name.c_str());
    mine.gameId = id;
    std::memcpy(mine.loads, g.emailWins, sizeof mine.loads);
    std::memcpy(mine.changes, g.emailLosses, sizeof mine.changes);

    for (const char* path : kTallyFiles) {
        TallyFile f = readTallyFile(path);
        if (!f.readable) {
            xLog(0, "e-mail tally: %s cannot be read; left as it is\n", path);
            continue;
        }
        if (EmailTallyRecord* r = findTally(f.records, name.c_str(), id)) {
            // A found record takes over this one count; its counts for other sides and the other
            // kind stay as the file had them.
            if (counts) *countOf(*r, side, which) = *countOf(mine, side, which);
        } else {
            f.records.push_back(mine);
        }
        std::vector<uint8_t> bytes;
        tavr::ByteWriter out(bytes);
        for (const EmailTallyRecord& r : f.records) out.record(r);
        if (!plat::writeFileAtomic(path, bytes.data(), bytes.size()))
            xLog(0, "e-mail tally: %s could not be written\n", path);
    }
}

// Overwrites g's counts, so a game with no record in either file ends with zeros.
void refreshEmailTally() {
    const std::string name = gameNameOf(g.EmailGame);
    for (int s = 0; s < kSides; ++s) {
        g.emailWins[s] = int16_t(readResultCount(name.c_str(), g.emailGameId, s, kTallyLoads));
        g.emailLosses[s] = int16_t(readResultCount(name.c_str(), g.emailGameId, s, kTallyChanges));
    }
}

int countHumanSides() {
    int n = 0;
    for (int s = 0; s < kSides; ++s) n += g.Side[s].present && g.Side[s].control == kControlHuman;
    g.emailHumanSides = int16_t(n);
    return n;
}

// Compares without storing, so asking does not clear the change; countHumanSides does.
bool humanSidesChanged() {
    int n = 0;
    for (int s = 0; s < kSides; ++s) n += g.Side[s].present && g.Side[s].control == kControlHuman;
    return n != g.emailHumanSides;
}
