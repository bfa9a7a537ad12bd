// Phrases typed into the message line of a game on one machine. A phrase
// the rules know acts and empties the line, so that it is not sent on as a
// chat line. No phrase is known yet: every line passes through unchanged.
#pragma once

// `line` is a zero-terminated buffer the caller owns; emptied when used.
// True when the line was a phrase.
bool handleCheatPhrase(char* line);
