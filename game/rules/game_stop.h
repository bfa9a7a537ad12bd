// A network game whose machines no longer agree stops on every machine,
// never plays on apart. The machine that finds it (a repaired machine whose
// state still differs from the host's, or the host once the same machine has
// needed a repair at kRepairRunsToStop checks running, or a machine named
// in a repair that refuses the host's place in the turn) sends GameStops (475)
// naming that machine's player, and every machine, the finder too, tells its
// player (text 332) once and leaves the game: the session is left and the
// program ends. A client may name only itself; the host any player. The
// stop goes straight from its sender to every machine, and the host sends
// a client's stop on as its own; a stopping machine stays in the session
// until every other one has acknowledged what it sent (the link repeats
// it), at most kStopHeardMs, and the host until every other machine has
// left, at most twice that. Once stopped, a machine takes no further
// message or session event: it takes no host's place and writes no save.
//
// A machine whose session is lost while a network game is played (it no
// longer hears any other machine; text 332's second line) tells its player
// so and plays on alone.
#pragma once
#include <cstdint>
#include <string>

// The repairing checks running at which one machine has differed from the
// host before the game stops.
constexpr int kRepairRunsToStop = 3;
// How long a stopping machine waits for the others to acknowledge its stop.
constexpr uint32_t kStopHeardMs = 15000;

// This machine found the machines apart beyond repair (`player`'s state):
// every other machine is told, and this one stops.
void stopGameApart(int player);
// Whether the game stopped on this machine (tests, the play harness).
bool gameStoppedApart();
// Told to the play harness as the game stops, with the player's text.
using GameStopHook = void (*)(const char* text);
void setGameStopHook(GameStopHook hook);
// The game goes on here alone (the session was lost, or the others left):
// the player is told so, under text 332's title of playing alone.
void tellSessionLost(const std::string& text);
// Registers GameStops (475).
void registerGameStopHandler();

// The text of the notices.
constexpr int kGameStopText = 332;
constexpr int kAloneTitle = 2;
