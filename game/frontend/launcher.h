// The launcher: a small window of its own (600 x 400, never full screen)
// that the game shows before its display opens when NET.INI asks for a
// network start or lobby settings are given. The player chooses the screen
// size, plays on this machine, or creates, finds and joins a network game;
// the launcher then returns and the game opens. Its pages:
//
//   0 the screen size (always shown), 1 the start choice, 2 the player name,
//   3 the connection method, 4 the session list, 5 the waiting room,
//   6 waiting for the online service.
//
// While it is shown a scripted run sees it as screen 1100 + page and finds
// its controls by id (1001-1020).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/transport.h"
#include "game/frontend/zone_launcher.h"

enum LauncherControlId : int16_t {
    kLaunchSinglePlayer = 1001,
    kLaunchMultiPlayer = 1002,
    kLaunchOnlineService = 1003,
    kLaunch640 = 1004,
    kLaunch800 = 1005,
    kLaunch1024 = 1006,
    kLaunchCreateGame = 1010,
    kLaunchConnect = 1011,
    kLaunchCancel = 1012,
    kLaunchPlayerName = 1013,
    kLaunchSelect = 1014,
    kLaunchGameName = 1015,
    kLaunchMethods = 1016,
    kLaunchJoin = 1017,
    kLaunchSessions = 1018,
    kLaunchStartGame = 1019,
    kLaunchMatchmaking = 1020,
};

enum class LauncherKind : uint8_t { Radio, Button, DefaultButton, Edit, List };

struct LauncherControl {
    int16_t id = 0;
    LauncherKind kind = LauncherKind::Button;
    int16_t page = 0;
    std::string text;  // a caption, or an edit field's text (at most 79 characters)
    int x = 0, y = 0, w = 0, h = 0;
    bool checked = false;               // a radio
    std::vector<std::string> lines;     // a list's lines, sorted
    std::vector<int> tags;              // per line: the index of what it stands for
    int selected = -1;
    int top = 0;                        // the first line shown
    bool contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// One player of the waiting room.
struct LauncherPlayer {
    int32_t id = -1;
    std::string name;  // at most 40 characters
};

// A message posted to the launcher window.
struct LauncherPosted {
    uint32_t message = 0;
    int32_t wparam = 0, lparam = 0;
};

// A timer of the launcher window: a message every period.
struct LauncherTimer {
    uint32_t id = 0;
    uint32_t periodMs = 0;
    uint64_t dueMs = 0;
};

constexpr int kLauncherWidth = 600, kLauncherHeight = 400;
// The launcher window as the online service's calls name it, and its own timer.
constexpr ZoneWindow kLauncherWindow = 1;
constexpr uint32_t kLauncherTickTimer = 9;
// The waiting room holds a line a seat of the session, and its box has room
// for that many.
constexpr int kLauncherMaxJoined = 8;

struct LauncherState {
    int16_t page = -1;        // none shown yet
    int resolution = 0;       // 0 640 x 480, 1 800 x 600, 2 1024 x 768
    std::string playerName = "Your Name";
    std::string gameName = "Your Game";
    uint8_t isHost = 0;
    bool done = false;
    bool hostCancelled = false;
    // The waiting room's session was lost (the host put this machine out,
    // or no longer answered): said in a box, and the start choice shown.
    bool sessionLost = false;
    int lobbyRejoins = 0;  // a lobby start's joins again after such a loss
    bool receiving = false;
    bool searching = false;   // the session search runs ("Searching for games...")
    bool endProgram = false;  // Escape on page 1, or the window closed: the program ends with 0
    int startWhen = 0;        // lobby `start=N`: the host starts once N listed players have been heard
    int background = -1;      // the background picked on the first paint
    std::vector<LauncherControl> controls;  // page 0's radios, then the shown page's
    int16_t focus = 0;        // the control keys go to
    std::vector<LauncherPlayer> joined;     // the waiting room, in table order
    // The session service of this machine (lives for the run) and what the
    // lists' lines stand for.
    std::unique_ptr<plat::Transport> transport;
    std::vector<std::string> methods;
    std::vector<plat::SessionInfo> sessions;
    uint64_t lastTickMs = 0;
    // The online-service launcher while one runs, and the launcher window's
    // posted messages and timers besides its own tick.
    std::unique_ptr<ZoneLauncher> zone;
    std::vector<LauncherPosted> posted;
    std::vector<LauncherTimer> timers;
    int16_t lastClickId = 0;
    int lastClickLine = -1;
    uint64_t lastClickMs = 0;
};

extern LauncherState gLauncher;

// The session set-up callback: 0 after a choice (the game then opens), 17
// when the window cannot be made. Escape on page 1 or closing the window
// ends the program with status 0.
int runLauncher(const char* gameName, const char* playerName);

void showLauncherPage(int page);
LauncherControl* findLauncherControl(int id);
// A control's command (a click on a button or radio).
void launcherCommand(int id);
// A typed character: Enter, Escape, Backspace, text for the focused field.
void launcherChar(int ch);
// A virtual key (Up and Down move a list's selection).
void launcherKey(int vk);
// A list line double-clicked: "Select" on 1016, "Join" on 1018.
void launcherListActivated(int id);
// A left click at a window point, timed for double clicks.
void launcherClick(int x, int y, uint64_t ms);
// The 200 ms timer's work: on the waiting room, what the network brought.
void launcherTimerTick();
// The launcher window's messages: paint (the online service hears that the
// launcher is active), deactivation (xMSG_ACTIVATE with 0), timers, and the
// online service's 0x6000, 0x6010 and 0x6020.
void launcherWindowMessage(uint32_t message, int32_t wparam, int32_t lparam);
void launcherPostMessage(uint32_t message, int32_t wparam, int32_t lparam);
void launcherSetTimer(uint32_t id, uint32_t periodMs);
void launcherKillTimer(uint32_t id);
// Hands out the posted messages, then the timers due by `nowMs` (one
// message each, however late); true when there was one.
bool launcherDeliverDue(uint64_t nowMs);
// The system the online service is reached through; null: this machine's
// own (launcherZoneSystem()). Tests put a stand-in client behind it.
void setLauncherZoneSystem(ZoneSystem* system);
// Draws the window into an 8-bit surface of 600 x 400 (and its palette).
void paintLauncher(std::vector<uint8_t>& pixels, uint8_t palette[256][3]);
// Clean-up before the program ends from inside the launcher.
void closeLauncher();
// The program's launcher strings by number ("" when there is none).
const char* loadLauncherString(int id);
// Back to the state at start (tests).
void resetLauncher();
