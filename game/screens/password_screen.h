// The password screen (popup 76, control list 276): before an e-mail game's
// save loads, the player of its side to move types that side's password
// into the hidden entry 6 (at most 15 characters). OK (4) is usable unless
// the side has a password and the entry is empty; it checks the text: a
// wrong one keeps the screen and says so (text 206 variant 5), a right one
// closes it and loads the file (LoadGame). Cancel (5, Esc) closes it. A side
// without a password takes the text typed at its first load as its own.
#pragma once

inline constexpr int kPasswordLayout = 76;
inline constexpr int kPasswordScreen = 276;
inline constexpr int kPasswordEntry = 6;
inline constexpr int kPasswordOk = 4;
inline constexpr int kPasswordCancel = 5;

// Reads the file's side to move and its password (as a load checks the
// file) and opens the screen; when the file cannot be read, or is not an
// e-mail game, nothing opens and the file is loaded as it is (the load
// refuses what it must). `mode` is the load mode (saved_game.h).
void openPasswordScreen(const char* name, int mode);
