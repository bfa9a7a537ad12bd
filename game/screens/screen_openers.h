// One table of the screens that the map pointer, the main screen's command
// grid and the command menus open, a named slot for each. A slot holds the
// opener of its screen; an empty slot opens nothing and the menu entry that
// leads to it is shown disabled.
//
// Contract: `openScreenByTable` calls the slot's opener with the event's
// point (where a popup opens; -1 for the layout's place) and a square of
// the map (-1 when the screen needs none) and answers whether a screen was
// there to open. The table starts with every slot filled but the network
// status (a network game fills that one); tests may fill or empty a slot
// (`setScreenOpener`) and put the table back (`resetScreenOpeners`).
#pragma once

enum ScreenSlot : int {
    kSlotBattleOdds,          // screen 29: the odds of an attack on a square
    kSlotCityScreen,          // screen 22: a city (by its square; none: the side's first)
    kSlotSearchRuin,          // the selected hero searches the ruin it stands on
    kSlotSquareInfo,          // screen 37: what stands on a square
    kSlotRuinReport,          // screen 64
    kSlotSiteInfo,            // screen 65
    kSlotDiplomacy,           // dialog 85: the current side's relations
    kSlotDiplomacyOverview,   // dialog 83: every side's relations
    kSlotBattleReports,       // screen 94
    kSlotReportsMenu,         // command cell 1: screen 59
    kSlotReportsPopup,        // command cell 3: screen 35
    kSlotGameMenu,            // command cell 4: screen 88
    kSlotHelpScreen,          // command cell 5: screen 32
    kSlotArmyTypeOrder,       // screen 104
    kSlotArmyStack,           // screen 14: the selected stack's armies
    kSlotRazePlace,           // screen 55: raze the city, else the site, at a square
    kSlotVectorTarget,        // screen 119
    kSlotVectoringOverview,   // screen 23
    kSlotCityInformation,     // screen 51 (by a city's square; none: the first)
    kSlotSiteOffer,           // screen 56: the offer of the site at a square
    kSlotCityHistory,         // screen 63
    kSlotQuestRequest,        // screen 39: the selected hero asks for a quest
    kSlotHeroSpells,          // screen 57
    kSlotHeroList,            // screen 19
    kSlotMapLocation,         // screen 38: the map-location popup for a square
    kSlotHeroEffects,         // screen 58
    kSlotProductionReport,    // the production report (reports menu)
    kSlotHeroReport,          // the hero report (hero command menu)
    kSlotCurrentQuest,        // the side's quest (hero command menu)
    kSlotHeroItems,           // the hero items screen (hero command menu)
    kSlotHeroAbilities,       // the hero abilities screen (hero command menu)
    kSlotNetStatus,           // screen 134: the links to the other machines (Ctrl+Backspace)
    kScreenSlots,
};

// Where the screen opens and for which square.
struct OpenerPlace {
    int x = -1, y = -1;              // the pointer on the screen
    int squareX = -1, squareY = -1;  // a square of the map
};

using ScreenOpenerFn = void (*)(const OpenerPlace& place);

// True when the slot holds an opener.
bool hasScreenOpener(int slot);
// Calls the slot's opener; false (nothing done) for an empty slot.
bool openScreenByTable(int slot, const OpenerPlace& place = {});
// Fills (or, with null, empties) a slot.
void setScreenOpener(int slot, ScreenOpenerFn fn);
// The table as the program starts with it.
void resetScreenOpeners();
