// The help menu (popup 32, command cell 5 of the main screen) and the game
// menu (popup 88, command cell 4): drop-down menus opened at the press on
// their cell. Each entry is a hot area with a label; one table per menu
// gives each entry's opener and when it can be used (by the game's state:
// network or not, host, turn lock, options). The campaign's texts are greyed
// while no campaign runs, the introduction while the scenario has none.
//
// Contract: the menu follows the command menus' rule (command_menu.h): the
// release of the opening press arms it, a release over a usable entry runs
// it, one over a greyed entry or elsewhere closes it, and after two ticks
// a drag from the press onto an entry runs that entry at once. The menu
// closes before the entry runs, so the entry's screen opens in its place.
// In the help menu a hot area and its label may follow different rules (a
// label lit for an entry that this machine cannot use in a network game).
#pragma once
#include <cstdint>

inline constexpr int32_t kHelpMenuLayout = 32;
inline constexpr int32_t kHelpMenuScreen = 32;
inline constexpr int32_t kHelpMenuPlacedBy = 31;
inline constexpr int32_t kGameMenuLayout = 88;
inline constexpr int32_t kGameMenuScreen = 88;

// Opened centred on (x, y), or centred on the display with either below 0.
// 0, or the screen stack's status.
uint16_t openHelpScreen(int32_t x, int32_t y);
uint16_t openGameMenuScreen(int32_t x, int32_t y);

// The labels' texts (when asked) and colours, the entry under the local
// point (x, y) lit.
void fillHelpMenu(bool setTexts, int32_t x, int32_t y);
void fillGameMenu(bool setTexts, int32_t x, int32_t y);

// Closes the menu on top and runs the entry of the hot area; an id that is
// no entry only closes it.
void runHelpMenuEntry(int32_t hotArea);
void runGameMenuEntry(int32_t hotArea);

// What the help menu's entries depend on.
struct HelpMenuState {
    bool locked = false;   // the turn order is locked
    bool network = false;  // a network game of several players
    bool host = true;      // this machine is player 0
    bool over = false;     // the game is over
    bool option = false;   // an e-mail game (option byte 3 bit 0)
    int players = 1;       // the session's players
};
HelpMenuState currentHelpMenuState();
// Whether an entry's hot area is usable, and whether its label is lit
// (the entry's screen built and its rule met). False for an id that is no
// entry.
bool helpEntryUsable(int32_t hotArea, const HelpMenuState& s);
bool helpEntryLit(int32_t hotArea, const HelpMenuState& s);
// Whether a game menu entry is usable now.
bool gameEntryUsable(int32_t hotArea);

// The campaign's texts: the current step's text (text 129 with the step's
// number as title) and the campaign's introduction CAMPN.TXT, each in the
// picture viewer; nothing when no campaign runs or its file cannot be read
// (the introduction from the game menu goes without the file, titled by
// the campaign's folder).
void openCampaignStepText();
void openCampaignIntroText(bool needFile);

// The scenario's introduction (INTRO.TXT of the scenario folder) in the
// text viewer; closing it resumes the start of the side's turn at stage 5
// when `resume` is set. True when it opened.
bool openIntroTextViewer(int resume);
