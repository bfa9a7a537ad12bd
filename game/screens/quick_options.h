// The quick options (popup 117), opened by a right click on the strategic
// map: three switches of what the strategic map shows (the own cities, the
// other realms' cities, the ruins), acting at once and saved with Close.
#pragma once

inline constexpr int kQuickOptionsLayout = 117;

// Centred on the point when both are 0 or more, else where the layout puts
// it. 0, or the screen stack's status.
int openQuickOptionsScreen(int x, int y);
