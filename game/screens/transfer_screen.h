// The repair of a network game's tables (popup 123, screen 223): label 2
// names the machines the host repairs (text 353), label 3 says what this
// machine does meanwhile (text 354: the host sends, a repaired machine
// receives, the others wait), label 4 the time since it opened ("0:07",
// rewritten every tenth tick). The check's end closes it.
#pragma once
#include <string>

inline constexpr int kTransferLayout = 123;
inline constexpr int kTransferScreen = 223;

bool openTransferDialog();
void refreshTransferDialog();
// Label 2's text for these targets as seen by player `own` (tests).
std::string transferTargetsText(const int* targets, int count, int own);
