// The hero details (popup 34): a hero of the selected stack, opened from
// the unit information's row, with its level, experience, movement, effects
// and values, and the six stack commands of the unit information. It acts
// as a press-and-release menu: the release that opened it leaves it open.
#pragma once

inline constexpr int kHeroDetailsLayout = 34;
inline constexpr int kHeroDetailsScreen = 34;

// Row `row` of the selected stack's panel list; nothing for an army that is
// no hero. Centred on (x, y) when both are 0 or more. True when it opened.
bool openHeroDetailsScreen(int x, int y, int row);
// Closes the popup, then runs the stack command of control 16-21 (others
// only close).
void runHeroDetailsCommand(int id);
