// The headless play harness: with THN3_AUTOPLAY=N, `thn3 -a -s"NAME"` plays
// the scenario NAME with every side on the computer until turn N ends or the
// game does, prints one line
//
//     autoplay: scenario=NAME turns=T winner=W checksum=XXXXXXXX
//
// on standard output and ends with status 0. It is test infrastructure, not
// a game option: the road for end-to-end games and the computer player's
// benchmark.
//
// In a network game a client runs under the harness the same way, given the
// same -a -s"NAME" (the host's command line chooses the scenario; the
// client's names its line): it accepts the host's offer of the scenario's
// files, and once the set-up page is live and the host's set-up has come it
// claims its side= and sends PlayerReady (310); the host goes on from the
// scenario check (dialog 112) once all agree and offers its copy when it
// may. A network game with no human side in play ends at once, so each
// machine names a side of its own (-side=S); the harness ends that side's
// turns at once, as a player pressing End Turn would.
//
// Contract: the game starts the ordinary way, through the main menu's
// automatic start and the new-game set-up, which under the harness sends
// what the set-up page will send: SetGameOptions (318) with option preset
// THN3_AUTOPLAY_PRESET (1 by default; turn time limit off), RequestSideControl (307) handing every present side
// to the computer with control THN3_AUTOPLAY_KIND (then the command line's
// side=, when given, to this machine's player), SetGameLimit (363) with the last turn N, and PlayerReady
// (310). Once the main game screen is up, hints, the map animation, the
// stack-move animation and the battle display are off. A check on every tick
// of the 100 ms timer (engine timer slot 3) ends the run when turn N has
// ended or the game is over and its end is on the screen (the game-over
// dialog, the notice that no realm is left, or nothing over the page); it
// answers notices and a fallen realm's notice by their buttons meanwhile;
// and it ends a run whose side and turn have not
// changed for `kAutoplayStallMs` of virtual time (status 4, the reason on
// standard error). A game that cannot start ends the run with status 1 and
// its reason, and so does a network game that stopped because its machines
// no longer agree ("stopped: " and the player's notice). T is the number of turns played, W the one side left in play
// (else -1), the checksum the low 32 bits of `computeStateDigest`.
#pragma once
#include <cstdint>
#include <string>

// Exit statuses of a run under the harness.
enum AutoplayStatus : int {
    kAutoplayDone = 0,
    kAutoplayNoStart = 1,   // the scenario could not be started, or the game could not go on
    kAutoplayBadUsage = 2,  // THN3_AUTOPLAY or the platform is wrong
    kAutoplayStalled = 4,   // the watchdog ended the run
};

// Virtual time a run may spend without a change of side or turn.
constexpr uint32_t kAutoplayStallMs = 300000;
// The engine timer slot of the harness's check.
constexpr int kAutoplayTimerSlot = 3;

// THN3_AUTOPLAY's value: the last turn, 1..32767; 0 with `error` set when
// the text is not such a number.
int parseAutoplayTurns(const char* text, std::string* error);

// THN3_AUTOPLAY_SAVE's value: the turn T (2..last turn) at whose start the
// game is saved as AUTOPLAY and loaded again; 0 with `error` set otherwise.
int parseAutoplaySaveTurn(const char* text, int lastTurn, std::string* error);
// At the turn loop's change to turn T, before its first side plays:
// SaveGame("AUTOPLAY", 0), then LoadGame("AUTOPLAY", 0). A save that leaves
// no SAVES\AUTOPLAY.SAV ends the run with status 1.
void startAutoplaySave(int turn);
constexpr const char* kAutoplaySaveName = "AUTOPLAY";

// THN3_AUTOPLAY_DIVERGE's value: the turn T (2..last turn) at whose change
// this machine, a client of a network game, adds 1 to the gold of the first
// side in play and tells nobody (the state check that follows finds and
// repairs it); 0 with `error` set otherwise. A run where the machine is the
// host, or plays alone, when turn T comes ends with status 2.
int parseAutoplayDivergeTurn(const char* text, int lastTurn, std::string* error);
void startAutoplayDiverge(int turn);

// In a network game the harness prints a line at each state check's end on
// this machine, before the result line:
//
//     autoplay-check: turn=T kind=K repaired=R digest=XXXXXXXX
//
// T the turn, K the check's kind, R 1 when a repair (TransferBlock) came in
// the check, else 0, and the digest as the result line's checksum, taken
// once a repaired machine's tables are in place.
std::string autoplayCheckLine(int turn, int kind, bool repaired, uint64_t digest);

// THN3_AUTOPLAY_KIND's value: the control 0..2 RequestSideControl hands
// every side (2 when the variable is not set); -1 with `error` set otherwise.
int parseAutoplayKind(const char* text, std::string* error);
constexpr int kAutoplayDefaultKind = 2;
// THN3_AUTOPLAY_PRESET's value: the option preset 0..4 SetGameOptions
// carries (1 when the variable is not set); -1 with `error` set otherwise.
int parseAutoplayPreset(const char* text, std::string* error);
constexpr int kAutoplayDefaultPreset = 1;
// The preset the harness's set-up sends (after `startAutoplay`).
void setAutoplayPreset(int preset);
// THN3_AUTOPLAY_PASS's value: sides 0..7 separated by commas, as a mask of
// the sides that start their turns and pass; -1 with `error` set otherwise.
int parseAutoplayPass(const char* text, std::string* error);
// THN3_AUTOPLAY_TRACE's value: 1 writes the computer player's trace to
// standard error, 0 does not; -1 with `error` set otherwise.
int parseAutoplayTrace(const char* text, std::string* error);
// THN3_AUTOPLAY_EMAIL's value: the e-mail game's name, a plain name of 1-8
// characters that names files as it stands; false with `error` set
// otherwise.
bool parseAutoplayEmail(const char* text, std::string* error);
// Plays an e-mail game named `name` (after `startAutoplay`): every present
// side is human here, with invented player names and addresses and a new
// game id. Each human turn, past its banner, ends by End Turn; at each
// hand-over the harness presses the dialog's button, loads the turn file
// just written through the password screen, types "pw<side>" and OK.
void setAutoplayEmail(const char* name);
// The harness's choices beyond the last turn: the control handed to every
// side, the passing sides, the trace. Called after `startAutoplay`.
void setAutoplayPlay(int kind, int passMask, bool trace);
// A trace line as the harness writes it: "ai: S TEXT".
std::string autoplayTraceLine(int side, const char* text);

// Turns the harness on for this run with the last turn N (1..32767) and
// installs its check on the engine timer. The program's main calls it
// before the shell runs.
void startAutoplay(int lastTurn);
bool autoplayActive();
int autoplayLastTurn();
// Off, with nothing recorded (tests, the reset of the game's globals).
void resetAutoplay();

// The new-game set-up under the harness (the set-up page calls it in place
// of the command line's values): the options, side and limit messages, then
// PlayerReady.
void sendAutoplaySetup();
// A client's set-up under the harness, once the host's has come (the last
// turn it sets is this machine's N): the side of the command line's side=,
// when given, to this machine's player, then PlayerReady. False, sending
// nothing, while the host's set-up has not come.
bool sendAutoplayClientSetup();
// The fast settings of a game under the harness; the main game screen calls
// it (through its opened hook) before the turn loop first runs.
void applyAutoplaySettings(int resume);
// Those settings, whether or not the harness runs (the benchmark of a
// round of play sets them too): no hints, no map or stack-move animation,
// no battle shown.
void setAutoplayFastSettings();

// A start that failed: ends the run with kAutoplayNoStart and the reason.
// Nothing when the harness is off or the run has already ended.
void failAutoplayStart(const std::string& reason);

// The check run on every tick: the end of the game or of turn N, a game
// that never started, the watchdog.
void autoplayTick();

// The result line (without its line feed) for a scenario, the turns
// played, the winner and the state digest.
std::string autoplayLine(const char* scenario, int turns, int winner, uint64_t digest);
// The one side 0..7 left in play, else -1.
int autoplayWinner();
// Turns played when the game is looked at: turn N when the limit has
// passed, else the turn in progress.
int autoplayTurnsPlayed();

// The outcome, once the run has ended: its status, the line for standard
// output (empty on a failure) and the reason for standard error (empty on
// success).
struct AutoplayOutcome {
    bool ended = false;
    int status = kAutoplayDone;
    std::string line;
    std::string reason;
};
const AutoplayOutcome& autoplayOutcome();
// Writes the outcome to its stream once (the line, or "autoplay: " and the
// reason) and answers its status. The program's main calls it after the
// shell's run; a run that never ended answers kAutoplayNoStart.
int reportAutoplayOutcome();
