// The optional game log "thn3.log": the players of each game and, per turn,
// a statistics line for every human side. Off unless the command line asks.
#pragma once
#include <cstdint>

// The name of network player `index`, as the launcher learnt it.
using GameLogPlayerNameFn = const char* (*)(int index);

class GameLog {
public:
    void enable() { enabled = 1; }
    bool isEnabled() const { return enabled != 0; }
    // Kind 1: a minute of play for the human side of network player `index`;
    // 2: gold paid by side `index`; 3: ability points of side `index`;
    // 4: gold received by side `index`. Nothing while disabled.
    void addStat(int16_t index, int16_t kind, int32_t amount);
    // The block of `turn` (the turn order's current turn), once per turn;
    // turn 1 starts the file anew with the header.
    void writeTurn(int16_t turn);
    // The launcher tells the log where player names come from; without it
    // this machine's player has the session's own name and others none.
    void setPlayerNames(GameLogPlayerNameFn fn) { playerNames = fn; }
    // Back to the state at start (tests).
    void reset();

    uint8_t enabled = 0;
    const char* fileName = "thn3.log";
    int16_t minutes[8] = {};
    int32_t totalIn[8] = {};
    int32_t totalOut[8] = {};
    int16_t turnIn[8] = {};
    int16_t turnOut[8] = {};
    int16_t abilityPoints[8] = {};
    int16_t lastTurn = 0;
    GameLogPlayerNameFn playerNames = nullptr;

private:
    void writeHeader();
    void clearCounters();
};

extern GameLog gGameLog;
