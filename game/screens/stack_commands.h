// Which stack commands the current side may give now: one answer that the
// main screen's stack buttons, the command menus (screens 31, 36) and the
// whole-stack key all ask.
//
// Contract: `getStackCommandStates` only reads the game. Every flag but 11
// is false while the turn order is locked; flags 1-10, 13 and 16 need a
// selected stack of the turn order's side. The six stack buttons read their
// flags by name.
#pragma once

enum StackCommandFlag : int {
    kStackNextExists = 0,      // a next stack to offer
    kStackSkip = 1,
    kStackHold = 2,
    kStackDeselect = 3,
    kStackMove = 4,            // the leader has a destination
    kStackClearDestination = 5,
    kStackJoin = 6,            // the shown armies are not all in one group
    kStackArmyScreen = 7,
    kStackRaze = 8,            // a standing city or a live site the razing option allows
    kStackSplit = 9,           // two neighbouring shown armies share a group
    kStackVectorTarget = 10,   // the stack stands in a standing city
    kStackUndoMove = 11,       // the single-player move undo is there
    kStackPlaceInfo = 12,      // a city, or a site that is used up, under the leader
    kStackDisband = 13,
    kStackMoveAll = 14,
    kStackTypeOrder = 15,
    kStackCentre = 16,
    kStackCommandFlags = 17,
};

struct StackCommandStates {
    bool flag[kStackCommandFlags] = {};
    bool operator[](int n) const { return n >= 0 && n < kStackCommandFlags && flag[n]; }
    // The stack buttons' names.
    bool next() const { return flag[kStackNextExists]; }
    bool skip() const { return flag[kStackSkip]; }
    bool hold() const { return flag[kStackHold]; }
    bool deselect() const { return flag[kStackDeselect]; }
    bool move() const { return flag[kStackMove]; }
    bool join() const { return flag[kStackJoin]; }
    bool split() const { return flag[kStackSplit]; }
};

// For the turn order's side (the current side when the order names none).
// The shown stack (`gShownStack`) gives the armies flags 6 and 9 look at.
StackCommandStates getStackCommandStates();

// The hero command menu's availability (screen 35, game/screens/
// reports_menu.cpp), in its entries' order: ruin search, quest request,
// hero spells, hero list, chronicle, hero report, current quest, hero list,
// heroes' effects, hero items, hero abilities. The stack popup's hero
// entries follow flags 0-3 and 8.
struct HeroMenuStates {
    static constexpr int kFlags = 11;
    bool flag[kFlags] = {};
    bool operator[](int n) const { return n >= 0 && n < kFlags && flag[n]; }
};
HeroMenuStates getHeroMenuStates();
