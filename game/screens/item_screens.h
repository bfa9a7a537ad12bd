// The item catalogue (layout 105, a whole-screen popup): every item of the
// game, one row each with its picture, name, value and effects; a right
// click on a row describes the item. And the item description (layout 73):
// one item's name, picture, effects and text at a point of the screen,
// closed by any click outside its controls or a right-button release.
#pragma once
#include <string>

inline constexpr int kItemListLayout = 105;
inline constexpr int kItemInfoLayout = 73;

// The catalogue; false when it could not open.
bool openItemListScreen();
// The description of `item`, centred on (x, y) when both are 0 or more,
// else where the layout puts it; false for an item outside the table or a
// popup that could not open.
bool openItemInfoScreen(int item, int x, int y);

// The description's effect lines: (control 6) one effect; (3, 4) two.
struct ItemEffectLines {
    std::string single, first, second;
};
ItemEffectLines itemEffectLines(int item);

// The hero items screen (layout 71, screen 76, whole-screen): the side's
// heroes on the map one at a time, each with the items it carries, one of
// which it may sell for half its value (SellItem 402). The report map marks
// the heroes (mode 19) and a click on it picks the nearest. The screen acts
// for the side it opened for.
inline constexpr int kHeroItemsLayout = 71;
inline constexpr int kHeroItemsScreen = 76;

// For the current side, showing the leader of its selected stack when that
// is a hero, else its first hero; false when it has no hero on the map or
// the popup could not open.
bool openHeroItemsScreen();
// The army of the n-th (from 0) hero on the map of the side the screen
// shows (before it opens: the current side); -1 none.
int findNthHero(int n);
// A battle was fought on (x, y): the screen closes, with a word in the
// status line, when it shows the hero standing there; a covered screen
// does so when it is uncovered.
void closeHeroItemsAt(int x, int y);
// The side sold an item: the open screen for that side lists afresh.
void refreshHeroItemsScreen(int side);

// The items a hero army carries as the screen lists them (in item order,
// without its side's colour artifacts): how many, and the item of a row
// (-1 none).
int heroItemCount(int army);
int heroItemAt(int army, int row);
// Of the side's heroes on the map, the position of the first one nearest
// (the most squares in either direction) to (x, y); -1 when it has none.
int nearestHeroOfSide(int side, int x, int y);
// The hero the open screen shows, its position among the side's heroes and
// the selected row (-1 none).
struct HeroItemsShown {
    int side = -1, army = -1, position = 0, count = 0, row = -1, rows = 0;
};
HeroItemsShown heroItemsShown();
