/*
 * Counts what happens in a game run by the play harness and prints one line of totals per finished
 * turn. Once switched on, `watchAutoplayGame` hooks the machine's message observer and the
 * square-effect hook; messages then raise the counters by id, while captures and conquests come
 * from comparing city owners with a remembered copy. `summariseAutoplayTurn` takes a last look at
 * the owners and prints. All of it shares `gSummary`, so the summary must be switched on before
 * the game's screen opens.
 */
#include "game/frontend/autoplay_summary.h"

#include <cstdio>
#include <cstring>

#include "game/rules/move.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/side.h"

namespace {

constexpr int kSumRequestStackMove = 331;
constexpr int kSumBattleDone = 336;
constexpr int kSumSearchRuinResult = 433;
constexpr int kSumCastSpell = 437;
constexpr int kSumRazeCity = 464;
constexpr int kSumSetQuest = 479;
constexpr int kSumProduceArmy = 431;  // only ever the host's yes to a mercenary offer

struct Summary {
    bool on = false;
    bool watching = false;
    int lastTurn = 0;  // the last turn summed up
    AutoplayCounts counts;
    uint8_t owner[kCities] = {};
};
Summary gSummary;

// Clamps the record's city count to 0..kCities, so a bad count cannot run a loop past the arrays.
int sumCities() { return g.nCity < 0 ? 0 : g.nCity > kCities ? kCities : g.nCity; }

// Owners that changed since the last look: a neutral city taken is a
// capture, a side's a conquest.
void noteOwners() {
    Summary& s = gSummary;
    if (!s.watching) return;
    for (int c = 0; c < sumCities(); ++c) {
        // Neutral to side 3 is a capture and side 3 to side 5 a conquest. Side 5 to neutral counts
        // as nothing but is still remembered, so a later retaking is a capture. A city that
        // changes hands twice between two looks counts once.
        const uint8_t now = g.City[c].owner, was = s.owner[c];
        if (now == was) continue;
        if (now < kSides) {
            if (was == kNeutralSide) ++s.counts.captures;
            else if (was < kSides) ++s.counts.conquests;
        }
        s.owner[c] = now;
    }
}

void sumObserve(int id, int, const uint8_t*, int) {
    AutoplayCounts& n = gSummary.counts;
    switch (id) {
        case kSumRequestStackMove: ++n.moves; break;
        case kSumBattleDone: ++n.battles; break;
        case kSumSearchRuinResult: ++n.ruins; break;
        case kSumCastSpell: ++n.spells; break;
        case kSumRazeCity: ++n.razed; break;
        case kSumSetQuest: ++n.quests; break;
        case kSumProduceArmy: ++n.mercenaries; break;
        default: break;
    }
    // Looks after any message, counted or not, since ownership may change under an id that is not
    // in the switch.
    noteOwners();
}

void sumSquareEffect(int) { ++gSummary.counts.sites; }

}  // namespace

int parseAutoplaySummary(const char* text, std::string* error) {
    if (!text || !*text || std::strcmp(text, "0") == 0) return 0;
    if (std::strcmp(text, "1") == 0) return 1;
    if (error) *error = "THN3_AUTOPLAY_SUMMARY must be 0 or 1, not \"" + std::string(text) + "\"";
    return -1;
}

void setAutoplaySummary(bool on) {
    // Takes the hooks out before the state is wiped. The observer is cleared just when it is still
    // this one, so another installed since stays.
    if (gSummary.watching) {
        if (gMachine.observer == sumObserve) gMachine.observer = nullptr;
        setSquareEffectHook(nullptr);
    }
    gSummary = Summary{};
    gSummary.on = on;
}

bool autoplaySummaryOn() { return gSummary.on; }

void watchAutoplayGame() {
    Summary& s = gSummary;
    if (!s.on) return;
    s.watching = true;
    gMachine.observer = sumObserve;
    setSquareEffectHook(sumSquareEffect);
    // Taking the owners as they stand keeps differences brought in by a load from counting as
    // conquests; counters and `lastTurn` are left alone.
    for (int c = 0; c < kCities; ++c) s.owner[c] = c < sumCities() ? g.City[c].owner : 0;
}

std::string autoplaySummaryLine(int turn, const AutoplayCounts& n) {
    int cities[kSidesWithNeutral] = {};
    for (int c = 0; c < sumCities(); ++c)
        if (g.City[c].status > 0 && g.City[c].owner < kSidesWithNeutral) ++cities[g.City[c].owner];
    std::string line = "autoplay-turn: turn=" + std::to_string(turn) + " cities=";
    for (int s = 0; s < kSidesWithNeutral; ++s) line += (s ? "," : "") + std::to_string(cities[s]);
    char rest[240];
    std::snprintf(rest, sizeof rest,
                  " captures=%d conquests=%d moves=%d battles=%d ruins=%d sites=%d quests=%d spells=%d razed=%d"
                  " mercenaries=%d",
                  n.captures, n.conquests, n.moves, n.battles, n.ruins, n.sites, n.quests, n.spells, n.razed,
                  n.mercenaries);
    return line + rest;
}

const AutoplayCounts& autoplayCounts() { return gSummary.counts; }

void summariseAutoplayTurn(int turn) {
    Summary& s = gSummary;
    // A turn at or below the last one printed is dropped, so a game loaded back to an earlier turn
    // does not print its line twice.
    if (!s.on || turn <= s.lastTurn) return;
    noteOwners();
    s.lastTurn = turn;
    std::fprintf(stdout, "%s\n", autoplaySummaryLine(turn, s.counts).c_str());
    std::fflush(stdout);
}
