// The main menu (page 1): the base page the game enters after start-up and
// after every game. It plays the intro once per run, resets what the last
// game left, offers the seven choices (campaign, new game, random world,
// load, tutorial, credits, quit), shows the few settings the host of a
// network game shares, and runs the automatic start the command line asks
// for. The shared settings live outside g for the whole run; they change
// only through their game messages, which only the host may send.
#pragma once
#include <cstdint>

struct GameRules;

struct MenuSettings {
    uint8_t check17 = 0;    // renaming a side asks for a name (else army pictures)
    uint8_t slider25 = 34;  // side-property point limit; 34 and up: none
    uint8_t check23 = 1;    // computer sides' property points equalised
    // "Shared data folder": shown only. No message sets it and ticking the
    // box changes nothing; the data-folder resolver's VRKData\ switch
    // (setDataOverride, game/state/data_dir.h) is a switch of its own.
    uint8_t check22 = 0;
    uint8_t introPending = 1;
    uint8_t entered = 0;
    uint8_t startPending = 0;  // the host's start waits for the version check
    int introRequests = 0;  // times the intro was asked for (tests)
};
extern MenuSettings gMenu;
void resetMainMenu();

inline constexpr int kMainMenuPage = 1;
inline constexpr const char* kIntroIniFile = "INTRO.INI";
inline constexpr const char* kMenuVersion = "1.02";

// Enters the menu: the intro (once, one player, no INTRO.INI), the reset of
// the last game, the page at the display's width with its backdrop, the
// controls from the settings, then the command line's automatic start (on
// the first entry, or on every entry with novers). 0, or the screen
// stack's status when page 1 cannot open.
int openMainMenuScreen();
// Refills the labels: the seven captions when asked, the player line, the
// version, the slider's text and the rules lines; the caption under (x, y)
// in the hover colour when both are not negative.
void fillMainMenu(bool captions, int x, int y);
// The slider's text for a point limit (label 26).
const char* sidePointsText(int value);

// Handlers of the menu's messages; each stores its value, sets its control
// and redraws when page 1 is on top.
void msgSetMenuCheck17(int value);
void msgSetMenuSlider25(int value);
void msgSetMenuCheck23(int value);
void msgSetMenuState(const GameRules& rules);
void msgEnterMainMenu();
void msgPlayerQuits();

// On the host or one machine: the rules to the other machines, then the
// command line's menu values and its automatic start (a random world, or
// the scenario it names when that name is acceptable). In a network game
// whose machines check their versions it only marks all that pending.
void autoStartFromCommandLine();
// What autoStartFromCommandLine sends, at once.
void sendMenuStateAndStart();
// Handler of RequestMenuState (303): every machine closes its top popup;
// the host sends its menu state, or the pending start with its own.
void msgRequestMenuState();
// One machine: the tutorial scenario with its hints, started at once.
void startTutorial();
