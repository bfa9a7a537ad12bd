// E-mail turns: when the turn passes to a human side that another player
// plays, the game is saved as EMAIL\<base>.EML, a covering text for the next
// player is written beside it as EMAIL\<base>.TXT, and a dialog names both
// files before the game returns to the main menu.
#pragma once
#include <cstdint>
#include <string>

#include "game/state/email_game.h"

// Draws g.emailGameId from this machine's own generator (never the shared
// dice) and returns it; never 0.
int32_t newEmailGameId();

// The e-mail game's name when it can name files: terminated within its 9
// bytes and a plain name that `cleanFileName` would not change. Empty
// otherwise (a turn file from elsewhere may carry anything there).
std::string emailGameName();
std::string emailGameNameOf(const EmailGameRecord& block);

// The base name of a side's turn file: "<game>_P<side + 1>_T<turn>"; empty
// when the game's name cannot name a file.
std::string makeTurnFileName(int side, int turn);

// A turn file as the covering text and the dialog show it: the folder as it
// is on the disk, then the file, "EMAIL \ <base><extension>".
std::string emailShownFile(const std::string& baseName, const char* extension);

// The covering text for `side`'s player, lines ended by CR LF.
std::string emailCoveringText(int side, const std::string& baseName);

// Writes EMAIL\<base>.TXT for `side`'s player and opens the dialog naming
// the files (it enters the main menu when closed). False, and no dialog,
// when the covering file could not be written.
bool writeEmailTurn(int side, const std::string& baseName);

// The hand-over as the turn loop makes it: the game saved under
// `makeTurnFileName`, then `writeEmailTurn`. When either file could not be
// written the notice says so (text 206 variant 4) and nothing is announced:
// false.
bool handOverEmailTurn(int side);

// The base name of the last turn file this machine handed over (empty
// before the first).
const std::string& lastEmailTurnFile();

constexpr int kEmailTurnText = 206;  // 0-3 the covering text, 4 not written
constexpr int kEmailTurnNotWritten = 4;
constexpr int kEmailWrongPassword = 5;
