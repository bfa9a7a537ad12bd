// The set-up page of a new game (page 2, screen 7): every new game passes
// it after its scenario is chosen. It shows the scenario's eight sides and
// lets the players decide who plays each (a human, one of three computer
// kinds, or nobody), rename them, give them shields and properties, pick an
// option preset, a difficulty, a game limit and a turn time limit, and
// declare themselves ready. Every change travels as a game message, so all
// machines stay alike; only the host changes the shared settings, and a
// player changes only the sides the page lets it change
// (`setupChangeAllowed`). When every player is ready the options are kept,
// the computer sides get their army sets, and the scenario loads.
//
// The page's flags live per machine in `MachineContext::setupPage`.
#pragma once
#include <cstdint>

inline constexpr int kSetupPage = 2;
inline constexpr int kSetupScreen = 7;  // the page's screen number (its control list)

// Picture animation of one side: the queued sequences and the running one.
struct SidePictureQueue {
    int16_t count = 0;
    bool running = false;
    int16_t queue[16] = {};
    int16_t frame = 0;
};

struct SetupPageState {
    bool waiting = false;     // a new game waits for its players to be ready
    bool live = false;        // SetupScreenReady arrived: the controls may be used
    bool pageOpen = false;    // the page waits for every player to open it
    bool pageShown = false;   // page 2 is loaded
    bool readySent = false;   // the host sent SetupScreenReady for this opening
    bool ownReady = false;
    bool mayChangeControls = true;
    bool hostSettingsShown = false;
    bool startCityDone = false;
    bool refillPending = false;
    bool autoplayPending = false;  // the play harness's set-up waits for the next tick
    bool hostCheckPending = false; // the host's check came before news of a player who left
    uint8_t opened[8] = {};
    uint8_t ready[8] = {};
    int ticks = 0;
    SidePictureQueue anim[8];
};
// This machine's page state, made on first use.
SetupPageState& setupState();

// A scenario name a player or a peer may choose: at most 11 characters and
// a plain name by the game's path rules.
bool scenarioNameAcceptable(const char* name);
// Handler of ChooseScenario (flag, name): stores the name and the random
// flag (1: the folder lies in RANDSCEN), switches the hints off and opens
// the set-up page (in a network game the scenario check, dialog 112, which
// opens the page once every machine holds the host's copy); a refused name
// or a flag other than 0 or 1 is logged and nothing happens.
void msgChooseScenario(int flag, const char* name);

// Opens page 2 for the chosen scenario: the sides from SIDES.DAT, the
// options of the last game, the layout by the display's width, then
// SetupScreenOpened. 0, or the screen stack's status (the sides that could
// not be read give 1 and open nothing).
int openGameSetupScreen();
// Marks the new game as waiting and sends PlayerReady with a new dice seed
// (the page's Ready; the tutorial, without the page).
void sendReadyForGame();
// Whether a new game waits for PlayerReady; closing forgets it.
bool setupOpen();
void closeGameSetup();
// Refills and refreshes the page when it is on top, else marks it for a
// refill when it is uncovered.
void refreshSetupPage(bool pictures);

// Handlers of the page's messages.
void msgPlayerReady(int player);  // 310 with its sender, 311 with -1
void msgCheckPlayersReady();
// The scenario loads now (the start-city choice of a game whose human sides
// take turns by e-mail, over); a failure leaves the page.
void startSetupGame();
void msgSetupScreenOpened(int player);
void msgSetupScreenReady();
void msgSetPlayerName(int side, const char* name);
void msgSetSideControl(int player, int side, int control);
void msgSetDifficultyPreset(int preset);
void msgSetGameLimit(int kind, int value);
void msgLeaveSetup();
// The handlers of 309, 316 and 505, which first ask whether the sender may
// change the side, and the page's own registrations.
void registerSetupPageHandlers();

// Player-left hooks: the ready flags (and the opened flags, while the page
// is shown) of the players after `player` move down one, and the check runs
// again.
void dropPlayerFromSetup(int player);
void dropPlayerFromSetupScreen(int player);

// The next control of the side's button: past off it wraps to human for a
// player without a human side (or alone in the session), else to kind 0.
int nextSideControl(int side);
// The page's texts (tests read them as the labels show them).
const char* turnTimeText(int limit);
const char* gameLimitText(int kind, int value);
// The animation sequence that a change of control from `from` to `to`
// (player `player` holding a human side) queues.
int controlChangeSequence(int from, int fromPlayer, int to, int toPlayer);
// Appends a sequence to the side's queue (the last entry overwritten when
// full) and advances every side's animation by one tick.
void queueSidePicture(int side, int sequence);
void advanceSidePictures();

// The command line's thirteen option bytes and option short written into
// the options' bits (byte 5 bit 6 cleared, every other bit kept).
struct GameOptions;
void applyCommandLineOptions(GameOptions& options);
