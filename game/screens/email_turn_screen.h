// The e-mail hand-over dialog (popup 75): the turn is passed on; it names
// the next player (label 5) and address (6), the turn file (8) and its
// covering text (10), as "EMAIL \ <base>.EML" and ".TXT". Its button (2,
// the default, Enter) enters the main menu.
#pragma once

inline constexpr int kEmailTurnLayout = 75;
inline constexpr int kEmailTurnOkButton = 2;

bool openEmailTurnDialog(int side, const char* baseName);
