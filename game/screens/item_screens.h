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
