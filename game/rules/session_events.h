// The session's events as the game takes them (-8..-4), handed on by the
// receive dispatcher.
//
// -7: the host turned this machine away (it joined a game already under
// way, taken at its launcher's waiting room, or the host removed it): the
// session is left, the player is told (text 15 before the game's start-up
// has finished, text 16 after) and the program ends; a removed hook set,
// it is told the text first and ends the program its own way. The session
// believes -7 only from the host.
// -6: the session is lost: every other player is taken as having left.
// A leave that leaves this machine alone in a game under way (the last
// other player left, or the session was lost) makes the game one machine's:
// a turn this machine had asked to end starts the next one here, nothing
// waits for other machines, its turns are still saved as the network game's
// were, and the player is told once (text 332) where the game goes on
// (`tellAloneIfDue`), never at the game's end: by name, the players who
// left of their own accord, else that the connection is lost. Left alone
// before its game opened, the machine tells it when the next game opens.
// -5: this machine became the host; -4 (value: the player's index): a
// player left. Both come when the host leaves; the new host's step (text 331
// and the move timer) runs once, whichever comes first; a machine left alone
// is not told it is the host.
// -8: nothing.
#pragma once
#include <string>

void handleSessionEvent(int event, int value);

// The player of a machine the others left hears it now, unless the game
// has ended or is about to (its end due) or stopped: the main screen's tick
// while the turn loop is not running, and the loop at each change of side.
void tellAloneIfDue();
// What that notice says: the players who left of their own accord, by name
// ("Bob and Cy have left the game; you play on alone."), or, where one was
// lost, that the connection to the others is lost.
std::string aloneNotice();
// A new game opens: a leave that left this machine alone before it (in its
// set-up, at the menu) is told at its first tick.
void beginGameAfterLeaves();
// The main screen's timer, whatever is on top: the host's leave while a
// popup stands over the main screen is said over the popup (a notice that
// closes by itself), the status line being hidden.
void tellHostLeftIfDue();

// What must forget a player who left, called after the sides and the turn
// order have been updated for it: the ended-turn marks, the turn-start
// check, the production wait, the own move request, the pending battle and
// move-all are built in; the other modules that keep per-player state (the
// computer turn's and a battle's barriers, the turn wait, the set-up and
// launcher screens, ...) add theirs, each once.
using PlayerLeftHook = void (*)(int player);
void addPlayerLeftHook(PlayerLeftHook hook);

// Told the text of the removal as the host turns this machine away, once
// the session is left (the program without a window ends there with its
// reason); null: the box or notice and the quit alone.
using RemovedHook = void (*)(const char* text);
void setRemovedHook(RemovedHook hook);

// The string resources the removal's messages use.
constexpr int kErrorCaptionString = 1;
constexpr int kGameStartedString = 15;
constexpr int kRemovedByHostString = 16;
