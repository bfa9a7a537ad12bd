// The host's removal of a player (popup 125), opened by key 11 (Ctrl+K) on
// the main menu's pages in a network game: labels 4 onward name players 2
// to n, each with its remove button (11 + k puts player k + 1 out through
// the session's removal notice, closes the popup and plays sound cue 10);
// Close (1). Only the host opens it.
#pragma once

inline constexpr int kRemovePlayerLayout = 125;
inline constexpr int kRemovePlayerScreen = 125;
inline constexpr int kRemovePlayerKey = 11;

// True when it opened (the host of a game of two or more).
bool openRemovePlayerScreen();
