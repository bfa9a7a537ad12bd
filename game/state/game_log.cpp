/*
 * Writes a plain-text log of a game: a header naming the players, then one block per turn with a
 * line for each human side in play. addStat gathers the figures in per-side counters, and
 * writeTurn prints them and starts the next turn's. Turn 1 goes through writeHeader first, which
 * also clears the counters. addStat and writeTurn do nothing unless enabled is set.
 */
#include "game/state/game_log.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "engine/core/file.h"
#include "engine/core/le.h"
#include "engine/net/net_session.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"

GameLog gGameLog;

// Puts every member back to its default, including the file name and the enabled switch, which
// clearCounters leaves alone.
void GameLog::reset() { *this = GameLog{}; }

namespace {

bool inPlay(int side) { return g.Side[side].present && g.Side[side].playing; }
bool human(int side) { return g.Side[side].control == kControlHuman; }

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
    // Text past 255 characters is cut, so callers format a line at a time and append it to a
    // string.
    char buf[256];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    return buf;
}

}  // namespace

void GameLog::clearCounters() {
    for (int s = 0; s < 8; ++s) {
        minutes[s] = 0;
        totalIn[s] = totalOut[s] = 0;
        turnIn[s] = turnOut[s] = 0;
        abilityPoints[s] = 0;
    }
    lastTurn = 0;
}

void GameLog::addStat(int16_t index, int16_t kind, int32_t amount) {
    if (!enabled) return;
    // For kind 1 the index is a network player, not a side, and amount is ignored: the first human
    // side of that player gains one minute. The other kinds take a side 0 to 7.
    if (kind == 1) {
        for (int s = 0; s < 8; ++s) {
            if (g.Side[s].netPlayer == index && human(s)) {
                ++minutes[s];
                return;
            }
        }
        return;
    }
    if (index < 0 || index >= 8) return;
    switch (kind) {
        case 2:
            turnOut[index] = int16_t(turnOut[index] + amount);
            totalOut[index] += amount;
            break;
        case 3: abilityPoints[index] = int16_t(abilityPoints[index] + amount); break;
        case 4:
            turnIn[index] = int16_t(turnIn[index] + amount);
            totalIn[index] += amount;
            break;
        default: break;
    }
}

void GameLog::writeHeader() {
    xcFile f;
    if (f.xOpen(fileName, xFILE_WRITE, 0)) {
        std::string text = "****** NEW GAME STARTED ******\n\n";
        text += format("Scenario Code = <%s>\n", scenarioName());
        text += format("Players: %d    My Index: %d\n", xGetNumPlayers(), xGetOwnPlayer() + 1);
        for (int s = 0; s < 8; ++s) {
            if (!inPlay(s)) continue;
            std::string name = tavr::fieldText(g.Side[s].name, sizeof g.Side[s].name);
            if (human(s)) {
                int player = g.Side[s].netPlayer;
                // Without the callback only this machine's own name is known, and other players
                // get an empty one. A null from the callback is printed as empty too.
                const char* who = playerNames ? playerNames(player)
                                  : player == xGetOwnPlayer() ? xNetSession.ownName
                                                              : "";
                std::string whoText = who ? tavr::fieldText(who, 32) : "";
                text += format("   Side %d (%s): HUMAN played by <%s> index=%d\n", s + 1, name.c_str(),
                               whoText.c_str(), player);
            } else {
                text += format("   Side %d (%s): AI\n", s + 1, name.c_str());
            }
        }
        f.xWriteText(text.c_str(), 0x8000);
        f.xClose();
    }
    // Runs even when the file could not be opened, so the counters start from zero either way.
    clearCounters();
}

void GameLog::writeTurn(int16_t turn) {
    if (!enabled || turn == lastTurn) return;
    // The header has to stand before the turn block. It also clears the counters, so the lines of
    // turn 1 show 0 for everything but the gold in hand.
    if (turn == 1) writeHeader();
    xcFile f;
    if (f.xOpen(fileName, xFILE_APPEND, 0)) {
        std::string text = format("\n\n*** TURN %d ***\n\n", turn);
        for (int s = 0; s < 8; ++s) {
            if (!inPlay(s) || !human(s)) continue;
            text += format("   Side %d: APs=%-3d Min=%-2d GP=%5ld GP(In=%-5d Out=%-5d) TotalGP(In=%-7ld Out=%-7ld)\n",
                           s + 1, abilityPoints[s], minutes[s], long(g.Side[s].gold), turnIn[s], turnOut[s],
                           long(totalIn[s]), long(totalOut[s]));
        }
        f.xWriteText(text.c_str(), 0x8000);
        f.xClose();
    }
    // Only the per-turn gold counters start again; minutes, ability points and totals run on as
    // sums since the header. Storing the turn makes a second call for it write nothing.
    for (int s = 0; s < 8; ++s) turnIn[s] = turnOut[s] = 0;
    lastTurn = turn;
}
