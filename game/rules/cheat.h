// Phrases typed into the message line of a game on one machine that is not
// an e-mail game and has exactly one human side playing: a phrase the rules
// know changes this machine's game in that side's favour, at once and
// without a message, and empties the line so that it is not sent on as a
// chat line. Any other line, and every line outside such a game, passes
// through unchanged. The phrases are compared without regard to case, in
// the order of their table, the first match acting; the spell phrase is
// compared on its first 11 characters and names its spell from the 13th.
#pragma once

// `line` is a zero-terminated buffer the caller owns; emptied when used.
// True when the line was a phrase.
bool handleCheatPhrase(char* line);

// The side the phrases would favour: the one human side playing, on one
// machine, outside an e-mail game; -1 otherwise.
int cheatSide();
