// The road from a chosen scenario into the game on one machine, standing in
// for the new-game set-up page until it exists: ChooseScenario stores the
// name and, with one player, the sides are read, the options loaded (or
// preset 0), the command line's set-up values sent, and PlayerReady sent
// with a new dice seed; PlayerReady loads the scenario. In a network game
// the choice is stored and nothing more happens yet.
#pragma once

struct GameOptions;

// A scenario name a player or a peer may choose: at most 11 characters and
// a plain name by the game's path rules.
bool scenarioNameAcceptable(const char* name);

// Handler of ChooseScenario (flag, name): stores the name and the random
// flag (1: the folder lies in RANDSCEN) and switches the hints off; a refused
// name or a flag other than 0 or 1 is logged and nothing happens.
void msgChooseScenario(int flag, const char* name);
// The set-up of a new game on one machine, without its page.
void openGameSetupScreen();
// Marks the new game as waiting for its player and sends PlayerReady with
// a new dice seed.
void sendReadyForGame();
// Whether a new game waits for PlayerReady; closing forgets it.
bool setupOpen();
void closeGameSetup();
// Handler of PlayerReady: the dispatcher has taken the seed; while a new
// game waits, loads the scenario.
void msgPlayerReady(int seed);

// Handlers of the set-up messages the stand-in sends.
void msgSetDifficultyPreset(int preset);
void msgSetGameLimit(int kind, int value);
void msgSetSideControl(int player, int side, int control);

// The command line's thirteen option bytes and option short written into
// the options' bits (byte 5 bit 6 cleared, every other bit kept).
void applyCommandLineOptions(GameOptions& options);
