// The scenario loader: turns the files of the chosen scenario folder and the
// type files its sides name into a new game. It fills g, the map, the
// terrain table and the save header, resets every subsystem's per-game
// state, reports its progress on the progress screen and opens the main
// game screen.
//
// Contract: the front end has chosen the scenario (its folder name), the
// sides (filled from SIDES.DAT), the game options and g.scenarioKind before
// loadScenario runs. The load draws only the shared dice, so machines seeded
// alike build the same game. A failing stage leaves g, the map, the terrain
// table, the save header and the summonable types as they were before the
// load; the notice then shows the reader's text and the stage's text.
#pragma once
#include <cstdint>

#include "game/state/side.h"

// Texts of the loader: text 223 (variant 0 the progress caption, the others
// the stages' progress lines) and text 490 (variant 0 the notice's title,
// 1..19, 27 and 28 the stages' error texts, 20..26 the readers' codes).
constexpr int kLoadProgressText = 223;
constexpr int kLoadErrorTitle = 0;

// Error variants of text 490 by stage.
enum LoadStageError : int {
    kLoadedOk = 0,
    kStageCombatOptions = 1,
    kStageTerrain = 2,
    kStageMisc = 3,
    kStageSideSets = 4,
    kStageFlags = 5,
    kStageCityTypes = 6,
    kStageMap = 7,
    kStageCities = 8,
    kStageCityIni = 9,
    kStageRuinTypes = 10,
    kStageRuins = 11,
    kStageSiteTypes = 12,
    kStageSites = 13,
    kStageMarkMap = 14,
    kStageArmyIni = 15,
    kStageHeroIni = 16,
    kStageComputerPlayer = 17,
    kStageDiplomIni = 18,
    kStageViews = 19,
    // After the readers' codes: the stages that fail only on a file there
    // but refused (which a scenario may otherwise lack).
    kStageItems = 27,
    kStageHeader = 28,
};

// Told of a load that failed, with the reason (the shared error text), as
// soon as it is known and before the notice that shows it waits for OK.
using LoadFailureFn = void (*)(const char* reason);

// Loads the scenario: 1 when the game is loaded and the main game screen is
// open, 0 after the error notice (the game stays in the front end), which
// opens once `failed` (when given) has been told.
int loadScenario(LoadFailureFn failed = nullptr);

// The reading of the scenario without the progress screen, the views and
// the main screen around it (tests and the benchmark call it): the stages
// from the combat options to the special mode. 0 when loaded, else the
// failing stage's error variant, with the reader's text in the shared error
// text. Nothing is put back on failure.
int loadScenarioCore();

// Step 1 of the load: the save header emptied and its game type and number
// set, the two words after it, the start-city moves, g.StackShortcut, the
// game-end flags of a game that ended before, the promised gold and the
// error text cleared, the host's settings applied.
void resetForNewGame();
// The game type of a new game from the options, the session and the
// campaign: 0 one machine, 1 e-mail, 2 network, 3 campaign.
int16_t newGameType();

// Sides 0-7 not present are out of play, sides of control 3 neither present
// nor in play; for all nine sides the army-type order back to 0..16, the
// whole map known unless the map is hidden, the per-turn marks cleared.
void initSideStates();

// Step 7: every present side's flag picture (and always the neutral side's)
// from the FLAGS folder into bitmap 95 + side; a side that names none keeps
// the bitmap's own picture. 1, or 0 with code 24 and the flag's name.
constexpr int kBitmapFlags = 95;
int loadFlagPictures();
// The same for the given side records (the editor's).
int loadFlagPictures(const SideRecord (&sides)[kSidesWithNeutral]);


// Two per-side byte arrays the load clears at step 3, outside g.
struct LoaderSideMarks {
    uint8_t first[kSidesWithNeutral];
    uint8_t second[kSidesWithNeutral];
};
extern LoaderSideMarks gLoaderSideMarks;
