// The scenario choice (dialog 2), opened by the main menu's New Game: a list
// of worlds (the default world, random scenarios, the world files of
// WORLD\), the scenarios of the chosen world that have room for every player
// of the session, and a summary of the selected one. Choose (or a double
// click on a scenario) sends ChooseScenario with its folder and whether it
// lies in RANDSCEN.
#pragma once
#include <string>
#include <vector>

inline constexpr int kScenarioSelectDialog = 2;
// The default world: scenarios without WORLD.DAT belong to it, and text 4
// names it so.
inline constexpr const char* kDefaultWorld = "Realm";

// A world file's line in the world lists of the scenario and campaign
// choices.
struct WorldFileLine {
    std::string text;  // its display name, shown and compared with WORLD.DAT
    std::string id;    // its identifier
};
// The world files of WORLD\ and its folders (readWorldFiles) in the order
// found, leaving out any of the
// default world (named `defaultText`, text 4, or kDefaultWorld), which the
// lists show as their first line already.
std::vector<WorldFileLine> otherWorldFiles(const std::string& defaultText);

struct ScenarioChoiceLine {
    std::string folder;  // the folder under SCENARIO or RANDSCEN
    std::string name;    // shown in the list
};

// The scenarios listed for a world line (0 the default world, 1 random
// scenarios, 2.. the world files in the order shown) with `players` players:
// each SCENARIO.DAT directly in SCENARIO\<folder>\ (RANDSCEN\<folder>\ on
// line 1) whose folder is an acceptable scenario name, whose present sides
// are at least `players` and whose world matches, in the order of the search.
std::vector<ScenarioChoiceLine> listScenariosForWorld(int worldLine, int players);
// The world lines as shown: text 4/0, text 7/0, then each world file's name.
std::vector<std::string> worldLineTexts();

// 0, or the screen stack's status when the dialog cannot open.
int openScenarioSelectScreen();
// The folder the dialog would choose now (empty while none is selected).
const std::string& chosenScenarioFolder();
