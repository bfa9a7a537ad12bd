// The map commands the keyboard runs on the main game screen, and the stack
// shortcuts on the digit keys.
//
// Contract: while the main game screen is on top every key event is offered
// to `handleMapCommandKey` first. In a network game a key pressed while the
// current side is not a human side of this machine is swallowed. The nine
// shifted digits of a US keyboard (! @ # $ % ^ & * () store the current
// side's selected stack in slots 0-8 of `g.StackShortcut`; the digits 1-9
// select it again; both come before the bindings. Then the lowest command
// bound to the key (key_bindings.h) runs when its condition holds; a key that
// runs a command is taken even when the condition fails. Every command has
// its screen or action (a command whose condition fails, as the undo with
// nothing to undo, does nothing). Every change of the
// game a command makes is a request or message to the host; the shortcuts
// are this machine's own and written directly.
#pragma once

// The map commands, numbered as KEYS.T3 lists them.
enum MapCommand : int {
    kCmdNextStack = 0,
    kCmdSkipStack = 1,
    kCmdHoldStack = 2,
    kCmdMove = 3,
    kCmdMoveAll = 4,
    kCmdDeselect = 5,
    kCmdGroupWholeStack = 6,
    kCmdEndTurn = 7,
    kCmdCentreOnStack = 8,
    kCmdCentreOnCapital = 9,
    kCmdScrollLeft = 10,
    kCmdScrollRight = 11,
    kCmdScrollUp = 12,
    kCmdScrollDown = 13,
    kCmdScrollLeft5 = 14,
    kCmdScrollRight5 = 15,
    kCmdScrollUp5 = 16,
    kCmdScrollDown5 = 17,
    kCmdArmyTypeOrder = 18,
    kCmdDisbandStack = 19,
    kCmdClearDestination = 20,
    kCmdArmyStack = 21,
    kCmdRaze = 22,
    kCmdVectorTarget = 23,
    kCmdRuinReport = 40,
    kCmdSiteInfo = 41,
    kCmdVectoringOverview = 64,
    kCmdCityInformation = 65,
    kCmdSearchRuin = 24,
    kCmdHeroList = 26,
    kCmdHeroReport = 28,
    kCmdHeroItems = 30,
    kCmdArmyTypesReport = 45,
    kCmdHeroTypesReport = 46,
    kCmdHeroAbilities = 66,
    kCmdHeroEffects = 29,
    kCmdHeroEffectsToo = 42,
    kCmdItemList = 47,
    kCmdHistoryReplay = 43,
    kCmdEventHistory = 27,
    kCmdArmiesReport = 32,
    kCmdCityHistory = 33,
    kCmdTurnHistory = 35,
    kCmdGoldHistory = 36,
    kCmdSideTally = 37,
    kCmdOverallReport = 38,
    kCmdProductionReport = 39,
    kCmdScenarioInfo = 44,
    kCmdCampaignStepText = 48,
    kCmdCampaignText = 49,
    kCmdIntroText = 50,
    kCmdHelpText = 51,
    kCmdAbout = 56,
    kCmdSaveGame = 57,
    kCmdAskForQuest = 25,
    kCmdQuest = 31,
    kCmdDiplomacy = 34,
    kCmdOptionsSummary = 53,
    kCmdPreferences = 54,
    kCmdQuickSave = 58,
    kCmdLoadGame = 59,
    kCmdCityScreen = 63,
    kCmdResign = 55,
    kCmdAbandonGame = 60,
    kCmdQuitProgram = 61,
    kCmdMessageLine = 68,
    kCmdChat = 52,
    kCmdPlayers = 62,
    kCmdPlayerControl = 67,
    kCmdVectorStackToCity = 69,
    kCmdMinimise = 70,
    kCmdUndoMove = 71,
    kCmdArrangeCityArmies = 72,
};

// 1 when the key was taken (a shortcut, a bound command whether or not its
// condition held, or any key swallowed in a network game); 0 when nothing is
// bound to it.
int handleMapCommandKey(int key);
// 1 when the key is one of the 18 shortcut keys (whatever it did), else 0.
int handleStackShortcutKey(int key);

// The slot (0-8) a shortcut key stores into or recalls from, or -1.
int shortcutStoreSlot(int key);
int shortcutRecallSlot(int key);
