// The game's program hooks, called by the shell in this order: initProgram
// before the window exists, openProgram on the first timer tick, exitProgram
// at the end; and the quit query the game registers with the engine.
#pragma once
#include <cstdint>

#include "game/state/program_state.h"

// The command line as one text (the shell rebuilds it from its arguments).
void setProgramCommandLine(const char* text);

// 1 to go on; 0 ends the program (the network set-up failed or was left).
int initProgram();
// 0 when the game is open; otherwise the failed step for the start-up error
// box (a main menu that does not open reports the resource file, 7).
int openProgram();
void exitProgram();

// The receive callback the game gives the network session: game messages
// and session events. 0 (dropped) until start-up has finished, else 1;
// only the host's reject (-7) is acted on before that, as the launcher's
// waiting room takes it (the game was under way when this machine joined).
struct MsgRecord;
int receiveGameMessage(MsgRecord* msg);

// The removed hook of the program (game/rules/session_events.h): the host
// turned this machine away. A run without a window ends here, status 1 and
// the reason on the standard error ("thn3: ...", under the play harness its
// "autoplay: ..." line); with a window the box or notice said it and the
// quit that follows ends the program.
void endRunTurnedAway(const char* text);

// The quit query: closes the popups, leaves the network session and always agrees.
int canCloseGame();
// The music-disc filter: the game's own disc has 19 tracks.
int acceptsMusicDisc(int16_t tracks);

// Start-up state kept outside g: game/state/program_state.h.

// Whether free space of `root` and the current drive calls for the warning.
bool diskSpaceIsLow(uint64_t freeOnRoot, uint64_t freeHere);

struct xStringResource;
// The game's string resources (the launcher's texts, the warnings of the
// start, the window's title).
const xStringResource* gameStringResources();
